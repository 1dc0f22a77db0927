// The clipboard's HTML as a fragment. One walk over the parser's tree,
// without recursion: each element may change the run format and the
// paragraph kind for what it holds, block elements end the paragraph being
// built, and table cells collect their paragraphs until the table ends.
//
// Index:
//   [SECTION] input: encodings and the clipboard envelope
//   [SECTION] inline styles
//   [SECTION] the builder
//   [SECTION] the walk

#include "vantrel/doc/html_fragment.hpp"

#include <gumbo.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/html.hpp"

namespace vantrel_doc {

namespace {

// A pasted table's columns share the text width of a new document.
constexpr float kTextWidth = 595.2756f - 2 * 70.86614f;
// Stands for the monospaced look of code, kbd, samp and tt elements, which enter() turns into this
// font on the run.
constexpr std::string_view kCodeFont = "Courier New";

// ---------------------------------------------------------------------------
// [SECTION] input: encodings and the clipboard envelope
// ---------------------------------------------------------------------------

std::string from_utf16(std::string_view bytes, bool little) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
  };
  // Starts at 2 to step over the byte order mark, which page_text has already checked. An odd byte
  // at the end is dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // A high and a low unit make one character above FFFF: D83D DE00 gives 10000 + (3D << 10)
        // + 200 = 1F600, all in hex. The extra step skips the low unit.
        platform::append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner is no character and has no UTF-8 form, so U+FFFD takes its
    // place.
    platform::append_utf8(out, u >= 0xD800 && u < 0xE000 ? U'\uFFFD' : char32_t(u));
  }
  return out;
}

// The page as UTF-8, past an envelope of "Name:value" lines that names
// where the page starts.
std::string page_text(std::string_view bytes) {
  // The limit is applied to the raw bytes, before any conversion makes a copy of them.
  if (bytes.size() > kMaxHtmlImportBytes)
    bytes = bytes.substr(0, platform::char_boundary_at_or_before(bytes, kMaxHtmlImportBytes));
  std::string text;
  // The byte order mark decides the encoding. This has to come before the UTF-8 repair, which
  // would spoil UTF-16 text. Without a mark the bytes are read as UTF-8.
  if (bytes.starts_with("\xFF\xFE")) text = from_utf16(bytes, true);
  else if (bytes.starts_with("\xFE\xFF")) text = from_utf16(bytes, false);
  else text = platform::valid_utf8(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
  if (std::string_view(text).starts_with("Version:")) {
    const auto at = text.find("StartHTML:");
    if (at != std::string::npos) {
      std::size_t start = 0;
      // The 10 is the length of "StartHTML:". Stopping once start reaches the text's size keeps a
      // long row of digits from overflowing.
      for (std::size_t i = at + 10; i < text.size() && text[i] >= '0' && text[i] <= '9' && start < text.size(); ++i)
        start = start * 10 + std::size_t(text[i] - '0');
      // The offset must lie behind its own line and within the text, otherwise the text stays
      // whole. "StartHTML:0000000105" drops the first 105 bytes; "StartHTML:-1" reads no digit,
      // gives 0 and drops nothing.
      if (start > at && start < text.size()) text.erase(0, start);
    }
  }
  return text;
}

// ---------------------------------------------------------------------------
// [SECTION] inline styles
// ---------------------------------------------------------------------------

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The declarations of a style attribute that a fragment keeps.
void apply_style(std::string_view style, RunFormat& f, std::optional<Alignment>& align) {
  // f comes in holding the inherited format, and a declaration changes just the fields it names.
  // Later declarations win over earlier ones. align is left as it was when no text-align is found.
  std::size_t at = 0;
  while (at < style.size()) {
    std::size_t end = style.find(';', at);
    if (end == std::string_view::npos) end = style.size();
    const std::string_view decl = style.substr(at, end - at);
    // Moves on before the first continue, so a piece without a colon cannot hold the loop in
    // place.
    at = end + 1;
    const auto colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = lower_ascii(trim_ascii(decl.substr(0, colon)));
    const std::string value = lower_ascii(trim_ascii(decl.substr(colon + 1)));
    if (name == "font-weight") {
      // Weights from 600 up are bold and those beginning with 1 to 5 are not. A value in neither
      // list leaves the inherited weight.
      if (value == "bold" || value == "bolder" || value == "600" || value == "700" || value == "800" || value == "900")
        f.bold = true;
      else if (value == "normal" || value == "lighter" || (value.size() == 3 && value[0] >= '1' && value[0] <= '5'))
        f.bold = false;
    } else if (name == "font-style") {
      f.italic = value.starts_with("italic") || value.starts_with("oblique");
    } else if (name == "text-decoration" || name == "text-decoration-line") {
      // Lines add up: an underlined element inside a struck one keeps both. "none" takes away
      // both, including those that came from outside.
      if (value.find("underline") != std::string::npos) f.underline = true;
      if (value.find("line-through") != std::string::npos) f.strike = true;
      if (value == "none") f.underline = f.strike = false;
    } else if (name == "vertical-align") {
      if (value == "super") f.vert_align = VertAlign::Superscript;
      else if (value == "sub") f.vert_align = VertAlign::Subscript;
      else if (value == "baseline") f.vert_align = VertAlign::Baseline;
    } else if (name == "text-align") {
      if (value == "center") align = Alignment::Center;
      else if (value == "right" || value == "end") align = Alignment::Right;
      else if (value == "justify") align = Alignment::Justify;
      else if (value == "left" || value == "start") align = Alignment::Left;
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] the builder
// ---------------------------------------------------------------------------

// What an element hands to the text inside it.
struct Context {
  // Each frame of the walk holds its own copy, so leaving an element brings back the outer format
  // and style without any undoing.
  RunFormat format;
  ParagraphStyle style = ParagraphStyle::Normal;
  std::optional<ListInfo> list;
  Alignment align = Alignment::Left;
  bool pre = false;
  bool cell = false;  // inside a cell of the outermost table
};

// Holds a table until its end, because the number of columns is known only after the last row. The
// index into row_cells is the row, and its value is the column the next cell takes.
struct TableBuild {
  std::uint32_t id = 0;
  std::vector<Paragraph> paragraphs;
  std::vector<std::uint32_t> row_cells;  // cells of each row so far
  bool cell_has_paragraph = false;
};

// Collects text into one open paragraph, cur_, and files it when a block ends: into the table
// being built if it belongs to a cell, otherwise into out. A table's paragraphs reach out in
// end_table, so text within a table but outside its cells, such as a caption, comes before it.
class Builder {
 public:
  std::vector<Paragraph> out;
  std::vector<TableDef> tables;
  std::optional<TableBuild> table;
  // Set by enter() when a cell begins. put() reads it only when the context says it is inside a
  // cell, so an old value does no harm after the cell ends.
  CellRef cell;  // where paragraphs inside the current cell go
  bool too_many = false;

  void text(std::string_view s, const Context& c) {
    if (c.pre) {
      // Preformatted text keeps its blanks and line feeds; dropping CR turns CRLF into a single
      // line feed. The characters go in one at a time, and put() joins them into one run while the
      // format stays the same.
      for (char ch : s)
        if (ch != '\r') put(std::string_view(&ch, 1), c);
      return;
    }
    // A run of blanks is one space, in the format of the text it ends;
    // blanks at a paragraph's start and end are none.
    std::string piece;
    for (char32_t ch : platform::decode_utf8_lossy(s)) {
      if (ch == U' ' || ch == U'\t' || ch == U'\n' || ch == U'\r' || ch == U'\f') {
        // Looks back across the border between elements: while piece is empty, the paragraph so
        // far decides. "a " in bold followed by " b" therefore gives one blank, and "a", line
        // feed, tab, "b" gives "a b".
        if ((piece.empty() ? ends_in_text() : piece.back() != ' ')) piece.push_back(' ');
        continue;
      }
      // A no-break space is a blank the page keeps.
      platform::append_utf8(piece, ch == U'\u00A0' ? U' ' : ch);
    }
    if (!piece.empty()) put(piece, c);
  }

  void line_break(const Context& c) {
    put("\n", c);
    // Lets end_paragraph tell a block with nothing but a br, which is kept as an empty line, from
    // one with no content, which is dropped.
    broken_ = true;
  }

  // Ends the paragraph being built; one without text is dropped.
  void end_paragraph() {
    // Cleared even when no paragraph is open, so that a break does not carry over into the next
    // one.
    const bool broken = std::exchange(broken_, false);
    if (!cur_) return;
    Paragraph p = std::move(*cur_);
    cur_.reset();
    // A line break at the end shows nothing in a browser, but a block of
    // nothing else is an empty line (as pages write empty paragraphs).
    while (!p.runs.empty()) {
      RunText& t = p.runs.back().text;
      std::size_t keep = t.size();
      while (keep > 0 && (t[keep - 1] == ' ' || t[keep - 1] == '\n')) --keep;
      t.truncate(keep);
      if (!t.empty()) break;
      p.runs.pop_back();
    }
    if (p.runs.empty()) {
      if (!broken) return;
      // A kept paragraph has at least one run, empty if need be; the same is made sure of after
      // normalize_runs below.
      p.runs.push_back(TextRun::make(""));
    }
    p.normalize_runs();
    if (p.runs.empty()) p.runs.push_back(TextRun::make(""));
    // Only raises the flag. The walk stops at it and read_html_fragment then drops all that was
    // built in favour of plain text.
    if (++count_ > kMaxFragmentParagraphs) too_many = true;
    if (p.cell && table) {
      table->paragraphs.push_back(std::move(p));
      table->cell_has_paragraph = true;
    } else {
      out.push_back(std::move(p));
    }
  }

  void begin_table() { table = TableBuild{next_table_id_++, {}, {}, false}; }
  void begin_row() {
    if (table) table->row_cells.push_back(0);
  }
  // The row and column the next cell takes.
  std::optional<CellRef> begin_cell() {
    // A cell without a row before it opens row 0 by itself.
    if (!table) return std::nullopt;
    if (table->row_cells.empty()) table->row_cells.push_back(0);
    table->cell_has_paragraph = false;
    // The count is taken before it goes up, so the third cell of the second row gets row 1 and
    // column 2.
    return CellRef{table->id, std::uint32_t(table->row_cells.size() - 1), table->row_cells.back()++};
  }
  void end_cell(const CellRef& at) {
    // A cell without text still needs a paragraph, since a table exists in the document only as
    // paragraphs with a cell. end_paragraph must have run before, or the cell's last text would
    // not have set the flag yet.
    if (!table || table->cell_has_paragraph) return;
    Paragraph empty = Paragraph::empty();
    empty.cell = at;
    table->paragraphs.push_back(std::move(empty));
  }
  // Every row gets as many cells as the widest one; rows without cells go.
  void end_table() {
    if (!table) return;
    TableBuild t = std::move(*table);
    table.reset();
    // With row_cells of 2, 0 and 3 there are 3 columns, the rows get the numbers 0 and 1, and the
    // first row is given one empty cell at column 2.
    const std::uint32_t cols = t.row_cells.empty() ? 0 : *std::max_element(t.row_cells.begin(), t.row_cells.end());
    if (cols == 0 || t.paragraphs.empty()) return;
    std::vector<std::uint32_t> rows;  // renumbered, without empty rows
    // The 0 for an empty row is just a filler that keeps the indexes in step; the loop below skips
    // such rows before reading it.
    for (std::uint32_t r = 0, n = 0; r < t.row_cells.size(); ++r) rows.push_back(t.row_cells[r] ? n++ : 0);
    std::size_t i = 0;
    for (std::uint32_t r = 0; r < t.row_cells.size(); ++r) {
      if (!t.row_cells[r]) continue;
      // Cells begin in row order, so the paragraphs are sorted by row already and one index
      // running through them is enough. Each is compared by its old number before it gets the new
      // one.
      for (; i < t.paragraphs.size() && t.paragraphs[i].cell->row == r; ++i) {
        t.paragraphs[i].cell->row = rows[r];
        out.push_back(std::move(t.paragraphs[i]));
      }
      for (std::uint32_t c = t.row_cells[r]; c < cols; ++c) {
        Paragraph empty = Paragraph::empty();
        empty.cell = CellRef{t.id, rows[r], c};
        out.push_back(std::move(empty));
      }
    }
    TableDef def;
    def.id = t.id;
    // All columns are equally wide: with 3 of them each takes a third of about 453.5, some 151.2.
    def.widths.assign(cols, kTextWidth / float(cols));
    tables.push_back(std::move(def));
  }

 private:
  // The paragraph so far ends in a character that a blank may follow.
  bool ends_in_text() const {
    // False at a paragraph's start as well, which is how leading blanks are swallowed.
    if (!cur_ || cur_->runs.empty() || cur_->runs.back().text.empty()) return false;
    const char last = cur_->runs.back().text.back();
    return last != '\n' && last != ' ';
  }
  void put(std::string_view s, const Context& c) {
    if (!cur_) {
      if (s == " ") return;
      // The context of the first text settles style, list, alignment and cell for the whole
      // paragraph; text that joins it later brings only its run format.
      cur_ = Paragraph{};
      cur_->style = c.style;
      cur_->list = c.list;
      cur_->align = c.align;
      if (c.cell && table) cur_->cell = cell;
    }
    // Joining text of equal format keeps a paragraph from breaking into a run for each piece, or
    // in preformatted text for each character.
    if (!cur_->runs.empty() && cur_->runs.back().format == c.format) cur_->runs.back().text += s;
    else cur_->runs.push_back(TextRun::make(std::string(s), c.format));
  }

  // Empty between paragraphs. It is opened by the first text and not by the element, so nested
  // blocks without text leave no paragraphs behind.
  std::optional<Paragraph> cur_;
  bool broken_ = false;  // the paragraph holds a line break
  std::size_t count_ = 0;
  std::uint32_t next_table_id_ = 1;
};

// ---------------------------------------------------------------------------
// [SECTION] the walk
// ---------------------------------------------------------------------------

bool skipped(GumboTag t) {
  // The walk leaves these out with all they contain. They hold code, drawings or controls, whose
  // text is not part of the running text.
  switch (t) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_STYLE: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_TITLE: case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH: case GUMBO_TAG_IFRAME: case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_SELECT: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_BUTTON:
      return true;
    default: return false;
  }
}

// These end the open paragraph both when they begin and when they end, and only on them does an
// alignment take effect.
bool is_block(GumboTag t) {
  switch (t) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4:
    case GUMBO_TAG_H5: case GUMBO_TAG_H6: case GUMBO_TAG_LI: case GUMBO_TAG_UL: case GUMBO_TAG_OL:
    case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_PRE: case GUMBO_TAG_TABLE: case GUMBO_TAG_TR: case GUMBO_TAG_TD:
    case GUMBO_TAG_TH: case GUMBO_TAG_CAPTION: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD:
    case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER: case GUMBO_TAG_NAV:
    case GUMBO_TAG_ASIDE: case GUMBO_TAG_MAIN: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_CENTER: case GUMBO_TAG_HR: case GUMBO_TAG_BODY:
      return true;
    default: return false;
  }
}

// The view points into the parser's tree and is valid until gumbo_destroy_output. An attribute
// that is present but empty gives an empty view, not nullopt.
std::optional<std::string_view> attribute(const GumboElement& e, const char* name) {
  if (const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name)) return std::string_view(a->value);
  return std::nullopt;
}

// cell, table and list record what this element really began, so that leave() undoes just that. An
// inner table's frame has none of the table marks and ends nothing.
struct Frame {
  const GumboNode* node;
  unsigned next = 0;
  Context context;             // what the element's content takes
  std::optional<CellRef> cell;  // a cell of the outermost table began here
  bool table = false;           // the outermost table began here
  bool list = false;            // a list level began here
};

// Enters element `e`: the context for its content.
Context enter(const GumboElement& e, Context c, Builder& b, std::vector<ListKind>& lists, Frame& f) {
  const GumboTag t = e.tag;
  // Must come before the element changes anything: the text in front still belongs to the outer
  // block, and for a new table it must be filed before the table exists.
  if (is_block(t)) b.end_paragraph();
  switch (t) {
    case GUMBO_TAG_B: case GUMBO_TAG_STRONG: case GUMBO_TAG_TH: c.format.bold = true; break;
    case GUMBO_TAG_I: case GUMBO_TAG_EM: case GUMBO_TAG_CITE: case GUMBO_TAG_VAR: case GUMBO_TAG_DFN:
      c.format.italic = true;
      break;
    case GUMBO_TAG_U: case GUMBO_TAG_INS: c.format.underline = true; break;
    case GUMBO_TAG_S: case GUMBO_TAG_STRIKE: case GUMBO_TAG_DEL: c.format.strike = true; break;
    case GUMBO_TAG_SUP: c.format.vert_align = VertAlign::Superscript; break;
    case GUMBO_TAG_SUB: c.format.vert_align = VertAlign::Subscript; break;
    case GUMBO_TAG_CODE: case GUMBO_TAG_KBD: case GUMBO_TAG_SAMP: case GUMBO_TAG_TT:
      c.format.font = SharedText(std::string(kCodeFont));
      break;
    case GUMBO_TAG_A:
      if (auto href = attribute(e, "href"); href && safe_link_target(*href))
        c.format.link = SharedText(std::string(trim_ascii(*href)));
      break;
    case GUMBO_TAG_H1: c.style = ParagraphStyle::Heading1; break;
    case GUMBO_TAG_H2: c.style = ParagraphStyle::Heading2; break;
    case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6: c.style = ParagraphStyle::Heading3; break;
    case GUMBO_TAG_BLOCKQUOTE: c.style = ParagraphStyle::Quote; break;
    case GUMBO_TAG_PRE:
      c.style = ParagraphStyle::Code;
      c.pre = true;
      break;
    case GUMBO_TAG_UL: case GUMBO_TAG_OL:
      lists.push_back(t == GUMBO_TAG_OL ? ListKind::Numbered : ListKind::Bullet);
      f.list = true;
      break;
    case GUMBO_TAG_LI: {
      ListInfo item;
      // An li outside any list becomes a bullet at level 0. The level is the number of open lists
      // less one, capped at 8, so the tenth list inside another still gives 8.
      item.kind = lists.empty() ? ListKind::Bullet : lists.back();
      item.level = std::uint8_t(std::min<std::size_t>(lists.empty() ? 0 : lists.size() - 1, 8));
      c.list = item;
      c.style = ParagraphStyle::Normal;
      break;
    }
    case GUMBO_TAG_TABLE:
      // Tables do not nest: an inner table's text stays in the outer cell.
      if (!b.table) {
        b.begin_table();
        f.table = true;
      }
      break;
    case GUMBO_TAG_TR:
      // Inside a cell the row belongs to an inner table and must not add one to the outer.
      if (!c.cell) b.begin_row();
      break;
    case GUMBO_TAG_TD:
      if (!c.cell && b.table) {
        f.cell = b.begin_cell();
        b.cell = *f.cell;
        c.cell = true;
        // What surrounds the table does not reach into its cells: text in a table within a list
        // item or a quote is no list item or quote itself.
        c.list.reset();
        c.style = ParagraphStyle::Normal;
      }
      break;
    default: break;
  }
  // The switch gives th its bold type above; here it gets the same cell handling as td.
  if (t == GUMBO_TAG_TH && !c.cell && b.table) {
    f.cell = b.begin_cell();
    b.cell = *f.cell;
    c.cell = true;
    c.list.reset();
    c.style = ParagraphStyle::Normal;
  }
  std::optional<Alignment> align;
  if (auto a = attribute(e, "align")) {
    std::optional<Alignment> ignored;
    RunFormat unused;
    // The old align attribute takes the same values as text-align, so the style reader interprets
    // it, with a scratch format that is thrown away.
    apply_style("text-align:" + std::string(*a), unused, ignored);
    align = ignored;
  }
  // Read after the align attribute, so that a text-align in the style wins over it.
  if (auto style = attribute(e, "style")) apply_style(*style, c.format, align);
  if (align && is_block(t)) c.align = *align;
  return c;
}

void leave(const GumboElement& e, Builder& b, std::vector<ListKind>& lists, const Frame& f) {
  // The order matters: the last paragraph must be filed before end_cell asks whether the cell has
  // one, and the cell must be complete before end_table lays out the rows.
  if (is_block(e.tag)) b.end_paragraph();
  if (f.cell) b.end_cell(*f.cell);
  if (f.table) b.end_table();
  if (f.list && !lists.empty()) lists.pop_back();
}

// Past the bounds only the text is read, by the reader that keeps no tree.
std::optional<Document> plain_fragment(std::string_view text) {
  // import_html measures the nesting again and chooses its own way of reading. Formats, lists and
  // tables are lost here, but the text is kept.
  std::string plain = import_html(text);
  if (plain.empty()) return std::nullopt;
  return Document::from_plain_text(plain);
}

}  // namespace

std::optional<Document> read_html_fragment(std::string_view html) {
  const std::string text = page_text(html);
  if (html_nesting_bound(text) > kMaxHtmlDepth) return plain_fragment(text);
  // The tree refers to the bytes of text, so text must stay unchanged until the tree is destroyed.
  GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
  Builder b;
  std::vector<ListKind> lists;
  std::vector<Frame> stack{{parsed->document, 0, {}, {}, false, false}};
  bool too_deep = false;
  // Both bounds end the walk early with frames still on the stack; what was built by then is not
  // used.
  while (!stack.empty() && !too_deep && !b.too_many) {
    Frame& f = stack.back();
    // Only the document, elements and templates are ever pushed, so a node that is not the
    // document has an element's children.
    const GumboVector* children = f.node->type == GUMBO_NODE_DOCUMENT ? &f.node->v.document.children
                                                                      : &f.node->v.element.children;
    if (f.next >= children->length) {
      if (f.node->type != GUMBO_NODE_DOCUMENT) leave(f.node->v.element, b, lists, f);
      stack.pop_back();
      continue;
    }
    const auto* child = static_cast<const GumboNode*>(children->data[f.next++]);
    // A copy, because push_back below may move the frames and leave f dangling.
    const Context context = f.context;
    switch (child->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        b.text(child->v.text.text, context);
        break;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE: {
        const GumboElement& e = child->v.element;
        if (skipped(e.tag)) break;
        if (e.tag == GUMBO_TAG_BR) {
          b.line_break(context);
          break;
        }
        if (stack.size() >= kMaxHtmlDepth) {
          too_deep = true;
          break;
        }
        Frame next{child, 0, {}, {}, false, false};
        // enter() changes the builder and the list stack as well as giving the context. It runs
        // once for each frame pushed, and leave() answers it when that frame is popped.
        next.context = enter(e, context, b, lists, next);
        stack.push_back(next);
        break;
      }
      default: break;
    }
  }
  // Run once after the loop, whatever ended it. The builder made its own strings of text and
  // links, so its paragraphs outlive the tree.
  gumbo_destroy_output(&kGumboDefaultOptions, parsed);
  if (too_deep || b.too_many) return plain_fragment(text);
  // Files whatever is still open; both calls do nothing when there is no paragraph or table left.
  b.end_paragraph();
  b.end_table();
  // A page without any text gives nullopt, not an empty document, just as plain_fragment does.
  if (b.out.empty()) return std::nullopt;
  Document d;
  d.body = ParagraphList(std::move(b.out));
  d.tables = std::move(b.tables);
  return d;
}

}  // namespace vantrel_doc
