/*
 * Turns a named tool call with JSON arguments into a read or an edit of the open document and
 * answers with a German reply or a refusal. run_ai_tool first switches to the body and gives it at
 * least one paragraph, which the index helpers rely on. The editing tools check their arguments,
 * then call undo_step, then change the document, and finish with place_caret. Commands and new
 * documents are not carried out by the tools: they return a follow-up command, which
 * carry_out_tool_calls passes to the dispatcher before the next call runs.
 */
#include "vantrel/cloud/executor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "shared/platform/json.hpp"
#include "shared/platform/unicode.hpp"
#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/fragment.hpp"
#include "vantrel/doc/markdown.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/doc/table.hpp"

namespace vantrel_cloud {

namespace {

namespace vd = vantrel_doc;
using nlohmann::json;
using vantrel_editor::Editor;
using vd::DocPos;
using vd::Document;
using vd::Paragraph;

// Indexed by the numeric value of ParagraphStyle, so the order here has to follow the enum. The
// entries are also the keys handed to host.tr for the displayed name.
constexpr std::array<std::string_view, 11> kStyleKeys = {
    "Normal", "Title", "Subtitle", "Heading 1", "Heading 2", "Heading 3", "Quote", "Code", "TOC 1", "TOC 2", "TOC 3"};
// Runs parallel to the first eight entries of kStyleKeys; index 7 is "Code" there and "HTML
// Preformatted" here. parse_style_name loops over this shorter array, so its loop does not reach
// the TOC entries.
constexpr std::array<std::string_view, 8> kStyleWordNames = {
    "Normal", "Title", "Subtitle", "heading 1", "heading 2", "heading 3", "Quote", "HTML Preformatted"};

// ---- arguments: each counts only in its own JSON type

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, because an empty text is found at every position and
// the loop would not end.
std::string replace_all_text(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Needs a body with at least one paragraph; with none, the unsigned subtraction would wrap to a
// huge index.
std::size_t last_index(const Editor& e) { return e.document.body.size() - 1; }

// Belongs after the last refusal and before the first change: earlier, a refused call would leave
// an undo step without an edit; later, undo would miss part of the change.
void undo_step(Editor& e) { e.push_edit_step(); }

// The tools change e.document directly, so the edit is reported to the editor here, once the new
// caret is set.
void place_caret(Editor& e, DocPos at) {
  e.set_caret(at.para, at.offset);
  e.mark_edited();
}

// The stretch [first, end) that holds paragraph i together with its whole table.
std::pair<std::size_t, std::size_t> widen_to_tables(const Document& d, std::size_t first, std::size_t last) {
  // Only the two ends need a look, since a table lying between them is inside the stretch already.
  // With a table at paragraphs 4 to 7, first = 6 and last = 10 give lo = 4 and hi = 11.
  std::size_t lo = first, hi = last + 1;
  if (const auto& c = d.body[first].cell)
    if (auto r = vd::table_range(d.body, c->table)) lo = std::min(lo, r->first);
  if (const auto& c = d.body[last].cell)
    if (auto r = vd::table_range(d.body, c->table)) hi = std::max(hi, r->second);
  return {lo, hi};
}

// `end` may lie past the body, and the loop then stops at the last paragraph; delete_paragraphs
// relies on this when it asks about one paragraph beyond its range.
bool touches_table(const Document& d, std::size_t first, std::size_t end) {
  for (std::size_t i = first; i < end && i < d.body.size(); ++i)
    if (d.body[i].cell) return true;
  return false;
}

// Removes the paragraphs [first, end) and the tables they held; the body
// keeps a paragraph, and one after a trailing table.
void erase_paragraphs(Document& d, std::size_t first, std::size_t end) {
  // The table ids have to be collected before the erase, because afterwards the cells that name
  // them are gone. An id appears once per erased cell, which does no harm to the lookup below.
  std::vector<std::uint32_t> gone;
  for (std::size_t i = first; i < end; ++i)
    if (const auto& c = d.body[i].cell) gone.push_back(c->table);
  d.body.erase(first, end);
  std::erase_if(d.tables, [&](const vd::TableDef& t) {
    if (std::find(gone.begin(), gone.end(), t.id) == gone.end()) return false;
    // A definition goes only when no paragraph of its table is left in the body; a table that lost
    // just some of its cells keeps it.
    return !vd::table_range(d.body, t.id).has_value();
  });
  vd::ensure_trailing_paragraph(d);
}

// ---- insertion

DocPos ai_insert_position(Editor& e, const std::optional<std::string>& wo, std::optional<std::uint64_t> absatz) {
  // Prepares the place and returns the position to insert at. Except for "anfang" and an empty
  // last paragraph with "ende", this can change the document, so undo_step has to come first. A
  // missing or unknown `wo` counts as the cursor.
  Document& d = e.document;
  const std::string where = wo.value_or("cursor");
  if (where == "anfang") return {0, 0};
  if (where == "nach_absatz") {
    // The minimum is taken in 64 bits, so an oversized number becomes the last paragraph instead
    // of being cut down to some other index: 12 in a body of 5 paragraphs gives 4.
    std::size_t p = std::min<std::uint64_t>(absatz.value_or(e.selection.head.para), last_index(e));
    // Text after a cell goes after its table, so the table keeps its shape.
    if (const auto& c = d.body[p].cell) {
      auto r = vd::table_range(d.body, c->table);
      // The table's range is half open, so r->second is the first index behind it. For a cell in a
      // table at paragraphs 2 to 5 the new empty paragraph is inserted at 6.
      std::size_t at = r ? r->second : p + 1;
      d.body.insert(at, Paragraph::empty());
      return {at, 0};
    }
    // A split at the very end of the paragraph opens a new one behind it and leaves its text
    // whole.
    return vd::split_paragraph(d, p, d.body[p].char_len());
  }
  if (where == "ende") {
    std::size_t p = last_index(e);
    // An empty last paragraph is used as it is, so appending does not leave a blank line before
    // the new text.
    if (!d.body[p].is_empty()) return vd::split_paragraph(d, p, d.body[p].char_len());
    return {p, 0};
  }
  // The selection is brought into the document's bounds before its ends are used for deleting.
  // Text inserted at the cursor thus takes the place of whatever was selected.
  e.clamp_selection();
  auto [s, en] = e.ordered_selection();
  return vd::delete_range(d, s, en);
}

// Imports the Markdown as a document of its own, tidies it, and inserts it at `pos`. The result is
// the position behind the insertion, or `pos` itself when nothing remains to insert.
DocPos ai_insert_markdown(Editor& e, DocPos pos, std::string_view text) {
  Document frag = vd::import_markdown(text);
  // Blank paragraphs are dropped, but empty cells stay, because a table needs a paragraph for each
  // cell. A single paragraph is left alone even if empty. If several are all blank, the list ends
  // up empty and the function returns early below.
  if (frag.body.size() > 1) {
    std::vector<Paragraph> kept;
    for (const Paragraph& p : frag.body)
      if (!p.is_empty() || p.cell) kept.push_back(p);
    frag.body = vd::ParagraphList(std::move(kept));
  }
  for (std::size_t i = 0; i < frag.body.size(); ++i) {
    Paragraph& p = frag.body[i];
    for (auto& r : p.runs)
      if (r.format.font && *r.format.font == vd::kCodeFont) r.format.font.reset();
  }
  if (frag.body.empty()) return pos;
  // Has to happen before the insertion, while the target can still be seen to be empty. It lets a
  // heading or list item sent into a blank paragraph bring its own style, list and alignment. A
  // paragraph with text, or a table cell, is not restyled here.
  Paragraph& target = e.document.body[pos.para];
  if (target.is_empty() && !target.cell) {
    const Paragraph& first = frag.body.front();
    target.list = first.list;
    target.align = first.align;
    target.style = first.style;
  }
  return vd::insert_document(e.document, pos, frag);
}

// ---- the tools

ToolResultOr read_document(Editor& e, const json& args, const Host& host) {
  // Bounds past the end are pulled back to the last paragraph instead of being refused, unlike in
  // the editing tools. In a body of 10 paragraphs, von = 90 reads paragraph 9. If von is greater
  // than bis, no line is read and the reply holds only the command list.
  const std::size_t last = last_index(e);
  const std::size_t from = std::min<std::uint64_t>(platform::json::count_member(args, "von").value_or(0), last);
  const std::size_t to = std::min<std::uint64_t>(platform::json::count_member(args, "bis").value_or(last), last);
  std::vector<std::string> lines;
  for (std::size_t n = from; n <= to; ++n) lines.push_back(ai_paragraph_line(e.document, n, host));
  auto join = [&](std::size_t k) {
    std::string out;
    for (std::size_t i = 0; i < k; ++i) {
      if (i) out += '\n';
      out += lines[i];
    }
    return out;
  };
  std::string text = join(lines.size());
  // The limit covers the paragraph lines and the note; the command list is added afterwards and
  // does not count. Even a slight excess cuts the text to at most half of its lines.
  if (text.size() > kReadLimitBytes) {
    constexpr std::string_view note = "\n… (gekürzt: mit von/bis weiterlesen)";
    // Half the lines, then whole lines off the end until the text fits.
    std::size_t k = lines.size() / 2;
    std::size_t bytes = 0;
    // Counts what join would produce, with a line break before each line but the first: lines of
    // 10, 20 and 30 bytes make 10 + 21 + 31 = 62.
    for (std::size_t i = 0; i < k; ++i) bytes += lines[i].size() + (i ? 1 : 0);
    while (k > 0 && bytes + note.size() > kReadLimitBytes) {
      --k;
      // After the decrement, lines[k] is the line just dropped. Its line break was counted only if
      // it was not the first, so the subtraction mirrors the sum above.
      bytes -= lines[k].size() + (k ? 1 : 0);
    }
    text = join(k);
    text += note;
  }
  std::string commands;
  for (const auto& id : host.command_ids()) {
    if (!ai_command_allowed(id)) continue;
    if (!commands.empty()) commands += ", ";
    commands += id;
  }
  return ToolOutcome{text + "\n\nbefehle: " + commands, std::nullopt};
}

ToolResultOr insert_text_tool(Editor& e, const json& args) {
  auto md = platform::json::string_member(args, "markdown");
  if (!md) return std::unexpected("markdown fehlt");
  undo_step(e);
  // Finding the position may already split a paragraph or delete the selection, which is why the
  // undo step is taken before it.
  DocPos pos =
      ai_insert_position(e, platform::json::string_member(args, "wo"), platform::json::count_member(args, "absatz"));
  DocPos end = ai_insert_markdown(e, pos, *md);
  vd::ensure_trailing_paragraph(e.document);
  place_caret(e, end);
  return ToolOutcome{"Eingefügt.", std::nullopt};
}

ToolResultOr replace_paragraphs(Editor& e, const json& args) {
  auto a0 = platform::json::count_member(args, "absatz");
  if (!a0) return std::unexpected("absatz fehlt");
  const std::size_t n = e.document.body.size();
  auto a = check_paragraph_index(n, *a0);
  if (!a) return std::unexpected(a.error());
  // An end before the start is raised to the start, so absatz = 5 with bis_absatz = 2 means
  // paragraph 5 alone. An end past the body is refused, not shortened.
  auto b = check_paragraph_index(
      n, std::max(platform::json::count_member(args, "bis_absatz").value_or(*a), std::uint64_t(*a)));
  if (!b) return std::unexpected(b.error());
  auto md = platform::json::string_member(args, "markdown");
  if (!md) return std::unexpected("markdown fehlt");
  undo_step(e);
  Document& d = e.document;
  DocPos start;
  // A single cell can be refilled without changing the table's shape, so it takes the plain path
  // that deletes only its text.
  const bool one_cell = *a == *b && d.body[*a].cell;
  if (!one_cell && touches_table(d, *a, *b + 1)) {
    // Part of a table is replaced with the whole table, so none is left ragged.
    auto [lo, hi] = widen_to_tables(d, *a, *b);
    erase_paragraphs(d, lo, hi);
    // After the erase, lo is the index where the removed stretch began; the new empty paragraph
    // there receives the Markdown. For a table at 3 to 6 and a request for 4 to 8, paragraphs 3 to
    // 8 go and the text starts at 3.
    d.body.insert(lo, Paragraph::empty());
    start = {lo, 0};
  } else {
    start = vd::delete_range(d, {*a, 0}, {*b, d.body[*b].char_len()});
  }
  DocPos end = ai_insert_markdown(e, start, *md);
  vd::ensure_trailing_paragraph(d);
  place_caret(e, end);
  return ToolOutcome{fmt::format("Absatz {} ersetzt.", *a), std::nullopt};
}

ToolResultOr delete_paragraphs(Editor& e, const json& args) {
  auto v0 = platform::json::count_member(args, "von");
  if (!v0) return std::unexpected("von fehlt");
  const std::size_t n = e.document.body.size();
  auto v = check_paragraph_index(n, *v0);
  if (!v) return std::unexpected(v.error());
  auto b =
      check_paragraph_index(n, std::max(platform::json::count_member(args, "bis").value_or(*v), std::uint64_t(*v)));
  if (!b) return std::unexpected(b.error());
  undo_step(e);
  Document& d = e.document;
  DocPos at;
  // The check reaches one paragraph past the range, because the merge below would join that
  // paragraph to the deleted place, and it may be a cell. Deleting 2 to 3 in front of a table at 4
  // therefore erases just those two paragraphs, and the table moves up to 2 intact.
  if (touches_table(d, *v, *b + 2)) {
    // Tables go whole; plain merging would only empty their cells.
    auto [lo, hi] = widen_to_tables(d, *v, *b);
    erase_paragraphs(d, lo, hi);
    // When the erased stretch was at the end, lo can lie behind the last paragraph, so the
    // position is clamped.
    at = vd::clamp_pos(d, lo, 0);
  } else if (*b + 1 < n) {
    // Ending at the start of the next paragraph removes the last line break too, so no blank
    // paragraph remains. The last paragraph has no successor; in that case the branch below clears
    // the text and one empty paragraph stays.
    at = vd::delete_range(d, {*v, 0}, {*b + 1, 0});
  } else {
    at = vd::delete_range(d, {*v, 0}, {*b, d.body[*b].char_len()});
  }
  vd::ensure_trailing_paragraph(d);
  place_caret(e, at);
  return ToolOutcome{fmt::format("Absätze {} bis {} gelöscht.", *v, *b), std::nullopt};
}

ToolResultOr find_replace(Editor& e, const json& args) {
  auto query = platform::json::string_member(args, "suchen");
  if (!query) return std::unexpected("suchen fehlt");
  // Without "ersetzen" the matches are replaced by nothing, that is, deleted. Finding no match is
  // not a refusal: the reply then reports 0 replacements.
  const std::string replacement = platform::json::string_member(args, "ersetzen").value_or("");
  undo_step(e);
  const DocPos head = e.selection.head;
  std::size_t count = vd::replace_all(e.document, *query, replacement,
                                      platform::json::bool_member(args, "gross_klein").value_or(false));
  place_caret(e, head);
  return ToolOutcome{fmt::format("{} Mal ersetzt.", count), std::nullopt};
}

// Works on two levels: character formats go to the ranges found, paragraph attributes to the whole
// of paragraphs a to b. A `text` argument narrows only the first.
ToolResultOr format_tool(Editor& e, const json& args, const Host& host) {
  auto a0 = platform::json::count_member(args, "absatz");
  if (!a0) return std::unexpected("absatz fehlt");
  Document& d = e.document;
  const std::size_t n = d.body.size();
  auto a = check_paragraph_index(n, *a0);
  if (!a) return std::unexpected(a.error());
  auto b = check_paragraph_index(
      n, std::max(platform::json::count_member(args, "bis_absatz").value_or(*a), std::uint64_t(*a)));
  if (!b) return std::unexpected(b.error());

  // The ranges are found first, so a text that is not there changes nothing.
  std::vector<std::pair<DocPos, DocPos>> ranges;
  auto text = platform::json::string_member(args, "text");
  if (text && !text->empty()) {
    // The search covers the whole body, and a match counts when it starts within the requested
    // paragraphs.
    for (const auto& m : vd::find_all(d.body, *text, true))
      if (m.first.para >= *a && m.first.para <= *b) ranges.push_back(m);
    if (ranges.empty()) return std::unexpected(fmt::format("\"{}\" steht nicht in Absatz {} bis {}.", *text, *a, *b));
  } else {
    ranges.push_back({{*a, 0}, {*b, d.body[*b].char_len()}});
  }
  undo_step(e);
  const DocPos head = e.selection.head;

  // An argument that is missing or of the wrong type leaves its field without a value, which
  // differs from an explicit false.
  vantrel_editor::AiFormat f;
  f.bold = platform::json::bool_member(args, "fett");
  f.italic = platform::json::bool_member(args, "kursiv");
  f.underline = platform::json::bool_member(args, "unterstrichen");
  f.strike = platform::json::bool_member(args, "durchgestrichen");
  if (auto c = platform::json::string_member(args, "farbe")) f.color = vd::parse_hex_rgb(*c);
  if (auto c = platform::json::string_member(args, "hervorhebung")) f.highlight = vd::parse_hex_rgb(*c);
  f.size = platform::json::number_member(args, "groesse");
  f.font = platform::json::string_member(args, "schrift");
  for (const auto& [s, en] : ranges)
    vantrel_editor::format_range(d, s, en, [&f](vd::RunFormat& r) { vantrel_editor::apply_ai_format(r, f); });

  vantrel_editor::AiParagraph p;
  if (auto v = platform::json::string_member(args, "ausrichtung")) p.align = parse_alignment_name(*v);
  if (auto v = platform::json::string_member(args, "vorlage")) p.style = parse_style_name(*v, host);
  if (auto v = platform::json::string_member(args, "liste")) p.list = parse_list_name(*v);
  vantrel_editor::set_paragraph_attr_range(d, *a, *b, [&p](Paragraph& q) { vantrel_editor::apply_ai_paragraph(q, p); });
  place_caret(e, head);
  return ToolOutcome{"Formatiert.", std::nullopt};
}

// One row that is not a list, or one cell that is not a text, voids the whole argument. Rows may
// differ in length, and an empty list is returned as such, so the caller can refuse it with its
// own message.
std::optional<std::vector<std::vector<std::string>>> table_rows(const json& args) {
  const json* z = platform::json::member(args, "zeilen");
  if (!z || !z->is_array()) return std::nullopt;
  std::vector<std::vector<std::string>> rows;
  for (const json& row : *z) {
    if (!row.is_array()) return std::nullopt;
    std::vector<std::string> cells;
    for (const json& c : row) {
      if (!c.is_string()) return std::nullopt;
      cells.push_back(c.get<std::string>());
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

ToolResultOr insert_table_tool(Editor& e, const json& args) {
  auto rows = table_rows(args);
  if (!rows) return std::unexpected("zeilen: Liste von Zeilen mit Texten");
  // The widest row sets the number of columns; shorter rows leave their last cells empty. Rows of
  // 2, 3 and 1 texts give 3 columns.
  std::size_t cols = 0;
  for (const auto& r : *rows) cols = std::max(cols, r.size());
  if (rows->empty() || cols == 0) return std::unexpected("Die Tabelle ist leer.");
  if (rows->size() > kMaxAiTableRows || cols > kMaxAiTableCols)
    return std::unexpected(fmt::format("Die Tabelle ist zu groß (höchstens {} Zeilen und {} Spalten).",
                                       kMaxAiTableRows, kMaxAiTableCols));
  undo_step(e);
  Document& d = e.document;
  const auto wo = platform::json::string_member(args, "wo");
  const auto absatz = platform::json::count_member(args, "absatz");
  std::size_t p;
  // p is the paragraph the insertion would land in, worked out beforehand so that a cell is
  // noticed before anything changes. A missing `wo` equals none of the words and falls through to
  // the start of the selection.
  if (wo == "ende") p = last_index(e);
  else if (wo == "nach_absatz") p = std::min<std::uint64_t>(absatz.value_or(e.selection.head.para), last_index(e));
  else if (wo == "anfang") p = 0;
  else p = std::min(e.ordered_selection().first.para, last_index(e));
  DocPos pos;
  if (const auto& c = d.body[p].cell) {
    auto r = vd::table_range(d.body, c->table);
    std::size_t end = r ? r->second : p + 1;
    // Two blank paragraphs go behind the existing table: the first stays as a gap between the
    // tables, the second takes the new one. For a table at 2 to 5 they land at 6 and 7, and pos is
    // 7. The selection is not deleted on this path.
    d.body.insert(end, Paragraph::empty());
    d.body.insert(end, Paragraph::empty());
    pos = {end + 1, 0};
  } else {
    pos = ai_insert_position(e, wo, absatz);
  }
  const std::size_t first = vd::insert_table(d, pos.para, pos.offset, std::uint32_t(rows->size()), std::uint32_t(cols));
  // Cells are addressed as consecutive paragraphs, row by row: with first = 10 and 3 columns, row
  // 1, column 2 is paragraph 10 + 3 + 2 = 15. The first row is set in bold as a heading row.
  for (std::size_t r = 0; r < rows->size(); ++r) {
    vd::RunFormat f;
    f.bold = r == 0;
    for (std::size_t c = 0; c < (*rows)[r].size(); ++c)
      if (!(*rows)[r][c].empty()) vd::insert_text(d, first + r * cols + c, 0, (*rows)[r][c], f);
  }
  vd::ensure_trailing_paragraph(d);
  place_caret(e, {first, 0});
  return ToolOutcome{fmt::format("Tabelle mit {} Zeilen und {} Spalten eingefügt.", rows->size(), cols),
                     std::nullopt};
}

ToolResultOr header_footer(Editor& e, const json& args) {
  const std::string text = platform::json::string_member(args, "text").value_or("");
  const std::string align = platform::json::string_member(args, "ausrichtung").value_or("");
  vd::Alignment alignment = vd::Alignment::Left;
  if (align == "mitte" || align == "zentriert") alignment = vd::Alignment::Center;
  else if (align == "rechts") alignment = vd::Alignment::Right;

  vd::ParagraphList story;
  // Text of nothing but white space leaves the story empty, and assigning that below removes the
  // header or footer.
  if (text.find_first_not_of(" \t\r\n\f\v") != std::string::npos) {
    Paragraph p;
    p.runs.clear();
    p.align = alignment;
    std::string_view rest = text;
    while (!rest.empty()) {
      // Takes the nearer placeholder; one that is not found is npos, the largest value, and loses
      // the comparison. The two cannot match at the same place, as they differ after "seite". In
      // "Seite {seite} von {seiten}" the first is found at 6 and 6 + 7 characters are dropped; the
      // second is then at 5, and 5 + 8 use up the rest.
      std::size_t page = rest.find("{seite}"), pages = rest.find("{seiten}");
      std::size_t at = std::min(page, pages);
      if (at == std::string_view::npos) {
        p.runs.push_back(vd::TextRun::make(std::string(rest)));
        break;
      }
      if (at > 0) p.runs.push_back(vd::TextRun::make(std::string(rest.substr(0, at))));
      vd::TextRun field = vd::TextRun::make("1");
      const bool is_count = at == pages;
      field.field = is_count ? vd::FieldKind::NumPages : vd::FieldKind::Page;
      p.runs.push_back(std::move(field));
      rest.remove_prefix(at + (is_count ? 8 : 7));
    }
    if (p.runs.empty()) p.runs.push_back(vd::TextRun::make(""));
    story.push_back(std::move(p));
  }
  // Only the exact word "fusszeile" selects the footer; another value, or none, sets the header.
  const bool footer = platform::json::string_member(args, "wo") == "fusszeile";
  undo_step(e);
  const DocPos head = e.selection.head;
  (footer ? e.document.footer : e.document.header) = std::move(story);
  vd::ensure_trailing_paragraph(e.document);
  place_caret(e, head);
  return ToolOutcome{footer ? "Fußzeile gesetzt." : "Kopfzeile gesetzt.", std::nullopt};
}

std::string refused_command_text(std::string_view id) {
  return fmt::format("Den Befehl {} kann Talvo AI nicht ausführen.", id);
}

// Only decides and passes the id on. The reply already says the command was carried out;
// carry_out_tool_calls swaps it for a refusal if the dispatcher declines.
ToolResultOr command_tool(const json& args, const Host& host) {
  auto id = platform::json::string_member(args, "id");
  if (!id) return std::unexpected("id fehlt");
  bool allowed = false;
  if (starts_with(*id, "design.watermark.") || starts_with(*id, "design.color.")) {
    // Payload commands are not in the table; the editor says whether it reads the payload.
    allowed = vantrel_editor::ai_may_run(*id);
  } else if (ai_command_allowed(*id) && !starts_with(*id, "ai.")) {
    // The id must match a command of the host in full. Ids starting with "ai." are shut out above,
    // so "ai.new_document" is reached through its own tool and not through this one.
    for (const auto& known : host.command_ids()) allowed = allowed || known == *id;
  }
  if (!allowed) return std::unexpected(refused_command_text(*id));
  return ToolOutcome{fmt::format("Befehl {} ausgeführt.", *id), *id};
}

// Leaves the open document untouched and packs the request into a single command string, the id
// followed by a space and compact JSON. An unknown template name becomes 0.
ToolResultOr new_document(const json& args) {
  const std::string v = platform::json::string_member(args, "vorlage").value_or("");
  int number = v == "brief" ? 1 : v == "bericht" ? 2 : v == "protokoll" ? 3 : 0;
  json spec = json::object();
  spec["vorlage"] = number;
  spec["titel"] = platform::json::string_member(args, "titel").value_or("");
  spec["markdown"] = platform::json::string_member(args, "markdown").value_or("");
  // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
  // would throw.
  return ToolOutcome{"Neues Dokument angelegt.",
                     "ai.new_document " + spec.dump(-1, ' ', false, json::error_handler_t::replace)};
}

}  // namespace

std::expected<std::size_t, std::string> check_paragraph_index(std::size_t n, std::uint64_t i) {
  if (i < n) return std::size_t(i);
  // For n = 0 the upper bound is written as 0, since n - 1 would wrap around.
  return std::unexpected(fmt::format("Absatz {} gibt es nicht (0 bis {}).", i, n == 0 ? 0 : n - 1));
}

bool ai_command_allowed(std::string_view id) {
  // These are prefixes, so "edit.cut" also covers longer ids that begin with it. The array size
  // must equal the number of entries: a larger size would add empty texts, and an empty prefix
  // matches every id. "design.watermark_" ends in an underscore so that the "design.watermark."
  // payload commands are not caught.
  static constexpr std::array<std::string_view, 13> refused = {
      "app.",      "file.",     "help.",     "talvo.",         "tools.",          "edit.cut",          "edit.copy",
      "edit.paste", "view.zoom", "view.page_width", "view.one_page", "insert.picture", "design.watermark_"};
  for (auto p : refused)
    if (starts_with(id, p)) return false;
  return true;
}

// `n` must be a valid index; it is not checked here. The paragraph index stays zero-based, as the
// tools expect it, while list level, row and column are counted from 1. If host.tr returns its key
// unchanged, the cell at row 0, column 2 of table 5 begins "[7] (Normal, Tabelle 5 Zeile 1 Spalte
// 3) ".
std::string ai_paragraph_line(const Document& doc, std::size_t n, const Host& host) {
  const Paragraph& p = doc.body[n];
  const auto style = std::size_t(p.style) < kStyleKeys.size() ? std::size_t(p.style) : 0;
  std::string line = fmt::format("[{}] ({}", n, host.tr(kStyleKeys[style]));
  if (p.list)
    line += fmt::format("{} {}", p.list->kind == vd::ListKind::Bullet ? ", Aufzählung" : ", Nummerierung",
                        int(p.list->level) + 1);
  if (p.cell) line += fmt::format(", Tabelle {} Zeile {} Spalte {}", p.cell->table, p.cell->row + 1, p.cell->col + 1);
  line += ") ";
  std::string text;
  for (const auto& r : p.runs) text += r.text;
  line += replace_all_text(std::move(text), vd::kObjectReplacement, "[Bild]");
  return line;
}

// The comparison is exact, so "Rechts" with a capital is not recognised and, like other unknown
// words, yields left.
vd::Alignment parse_alignment_name(std::string_view s) {
  if (s == "mitte" || s == "center" || s == "zentriert") return vd::Alignment::Center;
  if (s == "right" || s == "rechts") return vd::Alignment::Right;
  if (s == "justify" || s == "blocksatz") return vd::Alignment::Justify;
  return vd::Alignment::Left;
}

std::optional<vd::ListKind> parse_list_name(std::string_view s) {
  if (s == "bullets" || s == "aufzaehlung" || s == "aufzählung") return vd::ListKind::Bullet;
  if (s == "numbers" || s == "nummerierung") return vd::ListKind::Numbered;
  return std::nullopt;
}

// Accepts the host's displayed name or the Word name, so "heading 2" matches at i = 4 and becomes
// ParagraphStyle(4). The cast depends on both arrays being in enum order. Other names are left to
// style_from_name.
std::optional<vd::ParagraphStyle> parse_style_name(std::string_view s, const Host& host) {
  for (std::size_t i = 0; i < kStyleWordNames.size(); ++i)
    if (platform::equal_ignoring_ascii_case(s, host.tr(kStyleKeys[i])) ||
        platform::equal_ignoring_ascii_case(s, kStyleWordNames[i]))
      return vd::ParagraphStyle(i);
  return vd::style_from_name(s);
}

ToolResultOr run_ai_tool(Editor& e, std::string_view name, const json& args, const Host& host) {
  // The tools index the body, so editing of another story ends here, even for a call that is
  // refused afterwards.
  e.set_story(vantrel_editor::Story::Body, e.story_page);
  if (e.document.body.empty()) e.document.body.push_back(Paragraph::empty());
  if (name == "dokument_lesen") return read_document(e, args, host);
  if (name == "text_einfuegen") return insert_text_tool(e, args);
  if (name == "absatz_ersetzen") return replace_paragraphs(e, args);
  if (name == "absaetze_loeschen") return delete_paragraphs(e, args);
  if (name == "formatieren") return format_tool(e, args, host);
  if (name == "tabelle_einfuegen") return insert_table_tool(e, args);
  if (name == "suchen_ersetzen") return find_replace(e, args);
  if (name == "befehl") return command_tool(args, host);
  if (name == "kopfzeile_fusszeile") return header_footer(e, args);
  if (name == "neues_dokument") return new_document(args);
  return std::unexpected(fmt::format(fmt::runtime(kUnknownToolText), name));
}

std::vector<talvo_konto_ui::ToolResult> carry_out_tool_calls(
    Editor& e, const std::vector<talvo_konto_ui::ToolCall>& calls, const Host& host,
    const std::function<bool(std::string_view)>& dispatch_command) {
  std::vector<talvo_konto_ui::ToolResult> out;
  // Each call adds exactly one result under its own id, and a refusal does not stop the later
  // calls. Those work on the document as the earlier calls and their commands left it, so
  // paragraph numbers may have shifted in between.
  for (const auto& call : calls) {
    auto r = run_ai_tool(e, call.name, call.args, host);
    if (!r) {
      out.push_back({call.id, r.error(), true});
      continue;
    }
    // With an empty dispatch_command the follow-up is skipped and the tool's own reply stands.
    if (r->follow_up_command && dispatch_command && !dispatch_command(*r->follow_up_command)) {
      out.push_back({call.id, refused_command_text(*r->follow_up_command), true});
      continue;
    }
    out.push_back({call.id, r->reply, false});
  }
  return out;
}

}  // namespace vantrel_cloud
