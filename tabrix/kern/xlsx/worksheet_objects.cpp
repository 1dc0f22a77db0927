// What a worksheet links to beside its cells: hyperlinks, table parts, notes
// (threaded comments become plain notes) and the controls of its VML drawings.

#include <map>

#include "tabrix/kern/xlsx/detail/worksheet_sections.hpp"

namespace tabrix_kern::xlsx::detail {

// ---------------------------------------------------------------------------
// [SECTION] hyperlinks, tables, notes
// ---------------------------------------------------------------------------

namespace {

constexpr std::uint64_t kMaxLinkCells = 10'000;
// A sheet may link every cell of a long list; the bound only stops files whose
// hyperlink elements repeat large areas.
constexpr std::uint64_t kMaxSheetLinkCells = 2'000'000;

}  // namespace

void read_hyperlinks(const XmlElement& root, const std::vector<Relationship>& rels, Sheet& sheet) {
  const XmlElement* links = root.child("hyperlinks");
  if (!links) return;
  std::uint64_t total = 0;
  std::optional<Area> last_area;
  std::string last_address;
  for (const XmlElement* link : links->children_named("hyperlink")) {
    std::string address;
    auto location = link->attr("location");
    const Relationship* rel = rel_by_id(rels, *link);
    if (rel) {
      address = rel->target;
      if (location) address.append("#").append(*location);
    } else if (location) {
      address = "#" + std::string(*location);
    } else {
      continue;
    }
    auto ref = link->attr("ref");
    if (!ref) continue;
    auto area = parse_area(*ref);
    if (!area) continue;
    // The same link repeated changes nothing.
    if (last_area == area && last_address == address) continue;
    last_area = area;
    last_address = address;
    // Kept as data only: the address is never opened here.
    SharedText shared(address);
    std::uint64_t done = 0;
    for (std::uint32_t r = area->r0; r <= area->r1 && done < kMaxLinkCells; ++r) {
      for (std::uint32_t c = area->c0; c <= area->c1 && done < kMaxLinkCells; ++c, ++done)
        sheet.links.insert_or_assign(Pos{r, c}, shared);
    }
    // However many hyperlink elements there are, the sheet's work is bounded.
    total += done;
    if (total >= kMaxSheetLinkCells) return;
  }
}

Read<void> read_tables(Package& package, const XmlElement& root, const std::vector<Relationship>& rels,
                       Sheet& sheet) {
  const XmlElement* parts = root.child("tableParts");
  if (!parts) return {};
  for (const XmlElement* part : parts->children_named("tablePart")) {
    const Relationship* rel = rel_by_id(rels, *part);
    if (!rel) continue;
    auto bytes = read_zip_part(package, rel->target, kTreePartBytes);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    if (!*bytes) continue;
    auto table_root = parse_xml(as_text(**bytes));
    if (!table_root) return std::unexpected(std::move(table_root.error()));
    auto name = table_root->attr("displayName");
    if (!name) name = table_root->attr("name");
    if (!name) continue;
    auto ref = table_root->attr("ref");
    auto area = ref ? parse_area(*ref) : std::nullopt;
    if (!area) continue;
    Table t;
    t.name = std::string(*name);
    t.area = *area;
    t.header_rows = attr_u32(table_root->attr("headerRowCount")).value_or(1);
    t.footer_rows = attr_u32(table_root->attr("totalsRowCount")).value_or(0);
    t.banded = true;
    t.title = true;
    if (const XmlElement* filter = table_root->child("autoFilter")) {
      t.filter_buttons = true;
      t.sort_state = read_sort_state(*filter);
    }
    sheet.tables.push_back(std::move(t));
  }
  return {};
}

namespace {

void append_run_text(const XmlElement& e, std::string& out) {
  if (e.name == "rPh") return;
  if (e.name == "t") {
    out.append(e.text);
    return;
  }
  for (const auto& c : e.children) append_run_text(c, out);
}

}  // namespace

Read<void> read_notes(Package& package, const std::vector<Relationship>& rels, const SheetReadContext& context,
                      Sheet& sheet, LossList& losses) {
  for (std::string_view suffix : {std::string_view("/comments"), std::string_view("/threadedComment")}) {
    bool threaded = suffix == "/threadedComment";
    for (const Relationship& rel : rels) {
      if (!rel.rel_type.ends_with(suffix)) continue;
      auto bytes = read_zip_part(package, rel.target, kTreePartBytes);
      if (!bytes) return std::unexpected(std::move(bytes.error()));
      if (!*bytes) continue;
      auto root = parse_xml(as_text(**bytes));
      if (!root) return std::unexpected(std::move(root.error()));
      if (threaded) {
        // A thread becomes one note, by its first comment's author: the
        // thread as such is named as lost.
        std::map<Pos, std::pair<std::string, std::string>> texts;  // text, author
        for (const XmlElement* tc : collect_named(*root, "threadedComment")) {
          auto ref = tc->attr("ref");
          auto pos = ref ? parse_cell_ref(*ref) : std::nullopt;
          if (!pos) continue;
          const XmlElement* text = tc->child("text");
          if (!text) continue;
          auto [it, fresh] = texts.try_emplace(Pos{pos->row, pos->col});
          if (!fresh) it->second.first.push_back('\n');
          it->second.first.append(text->text);
          if (fresh)
            if (auto person = context.persons.find(std::string(tc->attr("personId").value_or("")));
                person != context.persons.end())
              it->second.second = person->second;
        }
        if (!texts.empty()) add_loss(losses, ImportLoss::CommentThreads);
        for (auto& [pos, note] : texts) {
          sheet.notes.insert_or_assign(pos, SharedText(note.first));
          if (note.second.empty()) sheet.note_authors.erase(pos);
          else sheet.note_authors.insert_or_assign(pos, SharedText(note.second));
        }
        continue;
      }
      std::vector<std::string_view> authors;
      if (const XmlElement* a = root->child("authors"))
        for (const XmlElement* author : a->children_named("author")) authors.push_back(author->text);
      const XmlElement* list = root->child("commentList");
      if (!list) continue;
      auto as_read = std::make_shared<std::map<Pos, Sheet::NoteAsRead>>();
      for (const XmlElement* comment : list->children_named("comment")) {
        auto ref = comment->attr("ref");
        auto pos = ref ? parse_cell_ref(*ref) : std::nullopt;
        if (!pos) continue;
        const XmlElement* text = comment->child("text");
        if (!text) continue;
        std::string note;
        for (const auto& c : text->children) append_run_text(c, note);
        const Pos at{pos->row, pos->col};
        sheet.note_authors.erase(at);
        if (auto id = attr_usize(comment->attr("authorId")); id && *id < authors.size() && !authors[*id].empty()) {
          std::string prefix = std::string(authors[*id]) + ":";
          if (note.starts_with(prefix)) {
            note.erase(0, prefix.size());
            if (!note.empty() && note.front() == '\n') note.erase(0, 1);
          }
          // Kept to be saved under its author again.
          sheet.note_authors.insert_or_assign(at, SharedText(decode_x_escapes(authors[*id])));
        }
        sheet.notes.insert_or_assign(at, SharedText(decode_x_escapes(note)));
        const SharedText* author = sheet.note_authors.get(at);
        (*as_read)[at] = Sheet::NoteAsRead{std::string(sheet.notes.get(at)->view()),
                                           author ? std::string(author->view()) : std::string(),
                                           keep_element(*text, 3)};
      }
      if (!as_read->empty()) sheet.notes_as_read = std::move(as_read);
      // The boxes' drawing, where it stands alone: one that links to
      // pictures needs parts the program does not keep.
      const Relationship* vml = nullptr;
      std::size_t drawings = 0;
      for (const Relationship& r : rels)
        if (r.rel_type.ends_with("/vmlDrawing")) vml = &r, ++drawings;
      if (drawings == 1 && sheet.notes_as_read)
        if (auto drawing = read_zip_part(package, vml->target, kTreePartBytes); drawing && *drawing) {
          const std::string_view text = as_text(**drawing);
          if (text.find("relid") == std::string_view::npos && text.find("r:id") == std::string_view::npos)
            sheet.notes_drawing_as_read = std::make_shared<const std::string>(text);
        }
    }
  }
  return {};
}

// Whether the sheet's VML drawings hold anything but notes: form controls
// (buttons, check boxes, drop-downs) and shapes older files keep there. VML
// is often not well-formed XML, so its object types are looked up as text;
// a drawing that cannot be read holds nothing.
bool holds_controls(Package& package, const std::vector<Relationship>& rels) {
  for (const Relationship& rel : rels) {
    if (!rel.rel_type.ends_with("/vmlDrawing")) continue;
    auto bytes = read_zip_part(package, rel.target, kTreePartBytes);
    if (!bytes || !*bytes) continue;
    const std::string_view text = as_text(**bytes);
    constexpr std::string_view kKey = "ObjectType=";
    for (std::size_t at = text.find(kKey); at != std::string_view::npos; at = text.find(kKey, at + 1)) {
      std::string_view rest = text.substr(at + kKey.size());
      if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) continue;
      const char quote = rest.front();
      rest.remove_prefix(1);
      if (rest.substr(0, rest.find(quote)) != "Note") return true;
    }
  }
  return false;
}

}  // namespace tabrix_kern::xlsx::detail
