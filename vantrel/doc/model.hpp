#pragma once
// The text document of Vantrel as plain records.
//
// A document is a value: copying it copies everything except pictures and
// the short shared texts (font names, link targets), which are immutable and
// shared. Paragraph lists are copy-on-write underneath, so a copy (an undo
// snapshot, a document handed to another thread) shares every paragraph
// until one side changes it.
//
// Positions count characters (Unicode scalar values) over a paragraph's run
// texts; a picture is one character (U+FFFC). Counts are computed on demand.
//
// Index:
//   [SECTION] small value types
//   [SECTION] runs and paragraphs
//   [SECTION] paragraph list
//   [SECTION] document
//   [SECTION] helpers

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/platform/text_encoding.hpp"
#include "vantrel/doc/run_text.hpp"

namespace vantrel_doc {

// ---------------------------------------------------------------------------
// [SECTION] small value types
// ---------------------------------------------------------------------------

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  std::string to_hex() const;  // "FF0080": upper-case, red first, no "#"
  bool operator==(const Rgb&) const = default;
};

// An immutable text shared between copies (font names, link targets).
// Compares by content.
class SharedText {
 public:
  SharedText() : text_(std::make_shared<const std::string>()) {}
  SharedText(std::string s) : text_(std::make_shared<const std::string>(std::move(s))) {}
  SharedText(const char* s) : SharedText(std::string(s)) {}
  const std::string& str() const { return *text_; }
  operator std::string_view() const { return *text_; }
  bool operator==(const SharedText& o) const { return text_ == o.text_ || *text_ == *o.text_; }
  bool operator==(std::string_view o) const { return *text_ == o; }
  bool operator==(const char* o) const { return *text_ == o; }

 private:
  std::shared_ptr<const std::string> text_;
};

// Word files: properties the model has no field for, kept as the file wrote
// them so that saving writes them back (a right-to-left paragraph, a border,
// a double underline, a run's language). Each entry is one element of a
// paragraph's or run's properties: its local name and its markup with the
// "w" prefix, in name order. Shared underneath; compares by content.
class KeptElements {
 public:
  using Entry = std::pair<std::string, std::string>;
  bool empty() const { return !items_ || items_->empty(); }
  // The markup kept under this name; null when there is none.
  const std::string* find(std::string_view name) const;
  // Sets the entry of this name; empty markup removes it.
  void set(std::string_view name, std::string markup);
  // Whether the on/off property kept under this name is on: kept, with no
  // w:val or one other than "0", "off", "none" and "false".
  bool on(std::string_view name) const;
  std::span<const Entry> entries() const;
  bool operator==(const KeptElements& o) const;

 private:
  std::shared_ptr<const std::vector<Entry>> items_;
};

// The wording of a Word file's properties that fields hold too, kept as a
// memo for saving: the fields say what a paragraph is, so it never makes
// two paragraphs differ.
class StatedProps {
 public:
  void set(std::string_view name, std::string entry) { items_.set(name, std::move(entry)); }
  const std::string* find(std::string_view name) const { return items_.find(name); }
  std::span<const KeptElements::Entry> entries() const { return items_.entries(); }
  bool operator==(const StatedProps&) const { return true; }

 private:
  KeptElements items_;
};

enum class Alignment : std::uint8_t { Left = 0, Center = 1, Right = 2, Justify = 3 };
enum class VertAlign : std::uint8_t { Baseline = 0, Superscript = 1, Subscript = 2 };
enum class ListKind : std::uint8_t { Bullet = 0, Numbered = 1 };
enum class FieldKind : std::uint8_t { Page = 0, NumPages = 1 };
enum class TabAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };

enum class ParagraphStyle : std::uint8_t {
  Normal = 0, Title = 1, Subtitle = 2, Heading1 = 3, Heading2 = 4, Heading3 = 5,
  Quote = 6, Code = 7, TOC1 = 8, TOC2 = 9, TOC3 = 10,
};

struct TabStop {
  float pos = 0;
  TabAlign align = TabAlign::Left;
  bool leader = false;  // dot leader
  bool operator==(const TabStop&) const = default;
};

// A line height that Word files give in points instead of a factor.
struct LineHeight {
  float points = 0;
  bool exact = false;  // false: at least this high
  bool operator==(const LineHeight&) const = default;
};

// Text columns of the pages or of a Word section.
struct TextColumns {
  std::uint8_t count = 1;
  float space = 35.4f;  // pt between equal columns
  // Columns of their own widths, left to right: each one's width and the
  // space after it, pt; empty: `count` equal columns.
  std::vector<std::pair<float, float>> widths;
  bool line = false;  // a line between the columns
  bool operator==(const TextColumns&) const = default;
};

struct CellRef {
  std::uint32_t table = 0;  // TableDef::id
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  bool operator==(const CellRef&) const = default;
};

// How a numbered list from a Word file shows its numbers; the program's own
// lists choose by level.
enum class NumberFormat : std::uint8_t {
  ByLevel = 0, Decimal = 1, LowerLetter = 2, UpperLetter = 3, LowerRoman = 4, UpperRoman = 5, None = 6,
};

struct ListInfo {
  ListKind kind = ListKind::Bullet;
  std::uint8_t level = 0;  // 0 is the outermost level
  NumberFormat format = NumberFormat::ByLevel;
  // The label with "%1" to "%9" standing for the levels' numbers ("%1.%2)");
  // empty: the number and a full stop.
  SharedText pattern;
  // The Word file's list this paragraph belongs to (0: none): such a list
  // counts on across other paragraphs, apart from the file's other lists.
  std::uint32_t instance = 0;
  // Word files: the left indent of the item's text and the label's place
  // from it (negative hangs), pt, as the numbering or the paragraph gives
  // them. None: the program's own steps.
  std::optional<float> indent_left;
  float indent_first = 0;
  // Word files: the number each level counts from, the item's own level and
  // the ones its label names.
  std::array<std::uint32_t, 9> starts{1, 1, 1, 1, 1, 1, 1, 1, 1};
  // Bullets of a Word file whose level shows a text of its own (a check
  // box, a dash, an arrow): that text as the file has it, in `pattern`, and
  // the font the level names for it. A symbol font's characters stand at
  // its own codes and show as the font maps them (symbol_fonts.hpp). Off:
  // the program's bullet of the level.
  bool own_bullet = false;
  SharedText bullet_font;
  bool operator==(const ListInfo&) const = default;
};

// The bullet of a level of the program's own lists: •, ◦ and ▪ in turn.
std::string_view program_bullet(std::uint8_t level);
// What a bullet item shows before its text: its own text, as its font maps
// it, else the program's bullet of its level.
std::string bullet_label(const ListInfo& list);

// Room between a cell's edges and its text, pt.
struct CellMargins {
  float top = 0, left = 5.4f, bottom = 0, right = 5.4f;
  bool operator==(const CellMargins&) const = default;
};

// How a row's height in a Word file binds it.
enum class RowRule : std::uint8_t { AtLeast = 0, Exact = 1 };

struct RowHeight {
  float height = 0;  // pt
  RowRule rule = RowRule::AtLeast;
  bool operator==(const RowHeight&) const = default;
};

// One side's line of a cell.
struct BorderLine {
  float width = 0;  // pt; 0: no line
  Rgb color;
  bool operator==(const BorderLine&) const = default;
};

struct CellBorders {
  BorderLine top, left, bottom, right;
  bool operator==(const CellBorders&) const = default;
};

struct TableAsRead;

// Word files: a table's properties as the file wrote them (see
// TableAsRead), a memo for saving: it never makes two tables differ.
class TableMemo {
 public:
  TableMemo() = default;
  explicit TableMemo(std::shared_ptr<const TableAsRead> memo) : memo_(std::move(memo)) {}
  const TableAsRead* get() const { return memo_.get(); }
  bool operator==(const TableMemo&) const { return true; }

 private:
  std::shared_ptr<const TableAsRead> memo_;
};

struct TableDef {
  std::vector<float> widths;  // one column width in pt per column
  std::uint32_t id = 0;       // unique within the document, from 1
  // Columns of `widths` each cell covers, row by row; a row or cell missing
  // here covers one column.
  std::vector<std::vector<std::uint32_t>> spans;
  bool borders = true;  // lines around the cells
  // Where each cell's text stands in its row, row by row: 0 top, 1 centre,
  // 2 bottom; a row or cell missing here is at the top.
  std::vector<std::vector<std::uint8_t>> valigns;
  // The cells' margins; none: the program's own room around the text.
  std::optional<CellMargins> margins;
  // Cells with margins of their own, row by row; a row or cell missing here
  // or empty takes the table's.
  std::vector<std::vector<std::optional<CellMargins>>> cell_margins;
  // Each row's height, row by row; a row missing here is as tall as its text.
  std::vector<std::optional<RowHeight>> heights;
  // Rows a page break must not split, row by row; a row missing here may split.
  std::vector<bool> whole_rows;
  float indent = 0;  // from the text area's left edge to the table's, pt
  Alignment align = Alignment::Left;  // left, centred or right in the text area
  // Each cell's lines, row by row, as a Word file gives them; a cell missing
  // here has none. Empty: every cell is boxed when `borders` is set.
  std::vector<std::vector<CellBorders>> cell_borders;
  // Each cell's background, row by row; a cell missing here or empty has none.
  std::vector<std::vector<std::optional<Rgb>>> fills;
  // Rows at the top that Word repeats atop each page the table runs onto.
  std::uint32_t header_rows = 0;
  // Word files: what the table's, its rows' and its cells' properties hold
  // beyond the fields above, as read (a table style, a row's alignment); a
  // row missing here had no properties, a cell none beyond the fields.
  KeptElements kept;
  std::vector<std::optional<KeptElements>> row_kept;
  std::vector<std::vector<KeptElements>> cell_kept;
  TableMemo as_read;
  bool operator==(const TableDef&) const = default;
};

// What a Word file's table held as properties: saved as read while the
// table still has the fields it was read as and its rows the cells they
// had, so that what its style gives (banded rows, a header row's look,
// room in the cells, the lines) stays the style's and not the model's
// reading of it.
struct TableAsRead {
  TableDef fields;                    // as read, its id aside
  std::vector<std::uint32_t> cells;   // each row's cells
  std::string properties, grid;       // the table's tblPr and tblGrid
  std::vector<std::string> rows;      // each row's tblPrEx and trPr
  std::vector<std::vector<std::string>> cell_properties;  // each cell's tcPr
};

// What a reader dropped or simplified: a feature kind and a count. Kinds
// below 128 are the Word reader's; those from 128 on, the other readers'.
// A document with any note is saved only as a copy.
struct ImportNote {
  std::uint8_t kind = 0;
  std::uint64_t count = 0;
  bool operator==(const ImportNote&) const = default;
};

namespace note_kind {
// A file of a format Vantrel does not read, or a text in another encoding
// or with other line ends than it writes, shown as plain text.
inline constexpr std::uint8_t kShownAsText = 128;
// What a web page holds beyond its text and its lines, counted by element.
inline constexpr std::uint8_t kHeadings = 129;
inline constexpr std::uint8_t kLists = 130;
inline constexpr std::uint8_t kTables = 131;
inline constexpr std::uint8_t kPictures = 132;
inline constexpr std::uint8_t kLinks = 133;
inline constexpr std::uint8_t kFormatting = 134;  // character and paragraph looks, style sheets
inline constexpr std::uint8_t kEmbedded = 135;    // scripts, forms, media and frames
}  // namespace note_kind

// What a Word file holds that saving writes back as read but the pages
// here do not draw, or draw otherwise than the file does: named to the
// user, it needs no copy.
namespace undrawn_kind {
inline constexpr std::uint8_t kShapes = 0;       // a canvas, WordArt, shapes kept as read
inline constexpr std::uint8_t kPageBorders = 1;  // art, or lines other than plain ones
inline constexpr std::uint8_t kLineNumbers = 2;
}  // namespace undrawn_kind

// Word files: a page border's lines as the file gives them, top, left,
// bottom and right (a side without a line has width 0), each `space` pt
// from the page's edge, or from the text's where `from_text`.
struct PageBorderLines {
  std::array<BorderLine, 4> lines;
  std::array<float, 4> space{};
  bool from_text = true;
  bool operator==(const PageBorderLines&) const = default;
};

// The edges a floating picture's offsets are measured from.
enum class FloatFrom : std::uint8_t { Column = 0, Page = 1, Margin = 2, Paragraph = 3, Line = 4, Character = 5 };

// Word files: a picture floated over or under the text without wrapping it.
// It takes no room in its row and stands at (x, y) pt from the frames' left
// and top edges.
struct PictureFloat {
  float x = 0, y = 0;
  FloatFrom from_x = FloatFrom::Column, from_y = FloatFrom::Paragraph;
  bool behind = false;  // under the text
  // A header's or footer's picture the file wraps their text around; saving
  // keeps the wrapping.
  bool wraps = false;
  bool operator==(const PictureFloat&) const = default;
};

// An encoded picture; never changes once made, always held shared.
struct Picture {
  std::vector<std::uint8_t> data;
  std::string_view format;  // "png", "jpeg" or "gif"
  std::uint64_t hash = 0;   // SipHash-1-3 (zero key) over the byte count and the bytes
  float width = 0, height = 0;  // display size in pt
  std::optional<PictureFloat> floating;  // none: in its row
  // What the picture shows, for those who cannot see it, and its title.
  std::string description, title;

  // Recognises PNG, JPEG and GIF by their signature; null for anything else.
  static std::shared_ptr<const Picture> from_bytes(std::vector<std::uint8_t> bytes, float width,
                                                   float height);
};
using PicturePtr = std::shared_ptr<const Picture>;

// Word files: a picture's drawing as the file held it (its frame, crop,
// lines, a chart's or shape's own markup around its picture), written back
// while the picture keeps the size, place and words it was read with.
struct DrawingAsRead {
  // The markup in pieces; between two pieces stands the picture's
  // relationship id where `relationship` says so, else a drawing id, both
  // numbered by the writer.
  std::vector<std::string> pieces;
  std::vector<bool> relationship;
  // It names relationships of its part besides the picture's (a chart's
  // data, a link): only that part's package holds them.
  bool names_others = false;
  float width = 0, height = 0;
  std::optional<PictureFloat> floating;
  std::string description, title;
  bool matches(const Picture& p) const {
    return p.width == width && p.height == height && p.floating == floating && p.description == description &&
           p.title == title;
  }
  bool operator==(const DrawingAsRead&) const = default;
};

struct DocPos {
  std::size_t para = 0;
  std::size_t offset = 0;  // characters from the paragraph's start
  auto operator<=>(const DocPos&) const = default;
};

struct Selection {
  DocPos anchor;  // the end that stays put
  DocPos head;    // the caret
  bool empty() const { return anchor == head; }
  bool operator==(const Selection&) const = default;
};

// ---------------------------------------------------------------------------
// [SECTION] runs and paragraphs
// ---------------------------------------------------------------------------

struct RunFormat;

// Word files: markup around text that the model has no field for, kept as
// read: a bookmark, a field's code and end, a wrapper (a smart tag, a
// direction override, an insertion), or markup at a point (an equation, a
// shape, a deletion, a note's mark), which stands before the text that
// holds it. The runs inside hold it; saving writes its start before the
// first of them and its end after the last, so that it stays around its
// text as the text is edited, and writes it once.
struct Enclosure {
  // A field of its own element (fldSimple) is a wrapper that is a field.
  enum class Kind : std::uint8_t { Bookmark = 0, Field = 1, Wrapper = 2, Point = 3, SimpleField = 4 };
  Kind kind = Kind::Wrapper;
  std::string name;   // a bookmark's; its markup is made anew
  std::string start;  // before the text
  std::string end;    // after it
  std::uint32_t id = 0;  // unique within a document read: tells equal ones apart
  bool operator==(const Enclosure&) const = default;
};

// What a run lies in, outermost first; shared underneath, compares by content.
class Enclosures {
 public:
  using Item = std::shared_ptr<const Enclosure>;
  Enclosures() = default;
  explicit Enclosures(std::vector<Item> items)
      : items_(items.empty() ? nullptr : std::make_shared<std::vector<Item>>(std::move(items))) {}
  bool empty() const { return !items_ || items_->empty(); }
  std::span<const Item> items() const;
  bool holds(const Enclosure& e) const;
  void push(Item e);
  bool operator==(const Enclosures& o) const;

 private:
  // Shared between copies; grown in place while no copy holds it.
  std::shared_ptr<std::vector<Item>> items_;
};

// Word files: a run's properties as the file wrote them, with the format
// and the paragraph style they were read as. Saving writes them as read
// while the run keeps both, what restates its style's look included.
// Shared underneath; compares by content.
class PropsAsRead {
 public:
  PropsAsRead() = default;
  // Markup whose format is not known yet (see sealed).
  explicit PropsAsRead(std::string markup);
  bool empty() const { return !data_; }
  const std::string& markup() const;
  // The same markup, read as this format under this style.
  PropsAsRead sealed(const RunFormat& format, ParagraphStyle style) const;
  // The markup, when `format` (whatever it holds of this record) and
  // `style` are still those it was read as; null otherwise.
  const std::string* markup_for(const RunFormat& format, ParagraphStyle style) const;
  bool operator==(const PropsAsRead& o) const;

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

struct RunFormat {
  std::optional<float> size;  // pt
  std::optional<SharedText> font;
  std::optional<SharedText> link;  // hyperlink target
  std::optional<Rgb> color;
  std::optional<Rgb> highlight;
  float spacing = 0;  // extra character spacing, pt
  // Word files: letter pairs kern from this size on (pt); 0 never. None: as
  // the paragraph's style says.
  std::optional<float> kern;
  bool bold = false, italic = false, underline = false, strike = false, caps = false,
       small_caps = false;
  VertAlign vert_align = VertAlign::Baseline;
  KeptElements kept;  // Word files: what the fields above do not hold
  PropsAsRead as_read;
  Enclosures around;
  // Field by field; a NaN size or spacing is never equal.
  bool operator==(const RunFormat&) const = default;
  // Whether it holds anything beyond the default: what it was read as and
  // lies in aside.
  bool is_default() const;
};

// Text the file hides (Word's "vanish"): shown here, written back hidden,
// and never published where no hiding is kept.
inline bool hidden_text(const RunFormat& f) { return f.kept.on("vanish"); }

inline constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC

struct TextRun {
  RunText text;  // UTF-8; may hold TAB and LINE FEED
  RunFormat format;
  PicturePtr picture;               // set: the text is exactly U+FFFC
  std::optional<FieldKind> field;   // set: the text is a placeholder ("1")
  // Word files: the run's content as the file wrote it (a symbol font's
  // sign, a tab set from the margin), written back while the text is the
  // one it was read as. Shared; compares by content.
  struct ContentAsRead {
    std::string markup, text;
    bool operator==(const ContentAsRead&) const = default;
  };
  std::shared_ptr<const ContentAsRead> content_as_read;
  std::shared_ptr<const DrawingAsRead> drawing_as_read;  // with `picture`

  // A run of text without picture or field.
  static TextRun make(std::string text, RunFormat format = {});
  // This run with another text, without copying its own.
  TextRun with_text(RunText text) const;
  std::size_t char_len() const;
  bool operator==(const TextRun&) const;
};

struct Paragraph;

// What one edit did to a paragraph's text: bytes [byte, byte + removed) of
// run `run` of the paragraph it was made from became [byte, byte + added)
// here, and nothing else changed; `chars_before` characters of the
// paragraph stand before them. A reader that still holds that paragraph
// (the word count, the layout) takes the edit from it instead of comparing
// texts of megabytes.
struct TextSplice {
  std::size_t run = 0, byte = 0, removed = 0, added = 0;
  std::size_t chars_before = 0, removed_chars = 0;
};

// A paragraph's splices, kept only by the record the edit made: a copy, or
// the record written to again, has none. It names the record before by the
// stamp its list gave it (ParagraphList::stamp), which no other record ever
// has. Keys taken together in one frame leave a reader a record several
// edits on: the note also keeps, for the few records before that, the one
// splice that made this record from each, where the edits touch. A pointer
// wide while empty: every paragraph has one.
class SpliceNote {
 public:
  SpliceNote() = default;
  SpliceNote(const SpliceNote&) {}
  SpliceNote(SpliceNote&&) noexcept {}
  SpliceNote& operator=(const SpliceNote&) {
    clear();
    return *this;
  }
  SpliceNote& operator=(SpliceNote&&) noexcept {
    clear();
    return *this;
  }
  // The bytes an edit removed are kept up to kKeptBytes: enough for the
  // word count around a key, and nothing of a cut of megabytes.
  static constexpr std::size_t kKeptBytes = 4096;
  static constexpr std::size_t kKeptRecords = 4;
  // A note of the splice from the record stamped `from`, and of those
  // that `before` (that record's note) had, each followed by it.
  void set(std::uint64_t from, TextSplice splice, std::string_view removed, const SpliceNote* before = nullptr);
  void clear() { note_.reset(); }
  void swap(SpliceNote& o) noexcept { note_.swap(o.note_); }
  // The splice, for a reader whose record had this stamp.
  const TextSplice* from(std::uint64_t stamp) const {
    const Entry* e = entry(stamp);
    return e ? &e->splice : nullptr;
  }
  // The bytes it removed; none where they were too many to keep.
  std::optional<std::string_view> removed(std::uint64_t stamp) const {
    const Entry* e = entry(stamp);
    if (!e || !e->removed_kept) return std::nullopt;
    return std::string_view(e->removed);
  }
  bool operator==(const SpliceNote&) const { return true; }

 private:
  struct Entry {
    std::uint64_t from = 0;
    TextSplice splice;
    std::string removed;
    bool removed_kept = false;
  };
  const Entry* entry(std::uint64_t stamp) const {
    if (note_)
      for (const Entry& e : *note_)
        if (e.from == stamp) return &e;
    return nullptr;
  }
  std::unique_ptr<std::vector<Entry>> note_;  // the latest first
};

struct Paragraph {
  std::vector<TextRun> runs;
  std::vector<TabStop> tabs;
  std::optional<float> space_before;  // pt
  std::optional<float> space_after;   // pt
  std::optional<float> line_spacing;  // factor of single spacing
  std::optional<LineHeight> line_height;  // set: used instead of line_spacing
  std::optional<CellRef> cell;        // set: a paragraph of that table cell
  float indent_left = 0;              // pt
  float indent_first = 0;             // pt, relative to indent_left; negative hangs
  float indent_right = 0;             // pt, from the text area's right edge
  std::optional<ListInfo> list;
  // Set: the last paragraph of a Word section before the document's last,
  // with that section's text columns; and what that section's properties
  // hold beyond them, as read (its page setup, headers and footers).
  std::optional<TextColumns> section_end;
  KeptElements section_kept;
  bool page_break_before = false;
  // No single first or last line of the paragraph alone in a column (Word files).
  bool widow_control = false;
  // On the same page as the next paragraph (Word files).
  bool keep_with_next = false;
  // Markdown the reader took as it stands (a table row, a line of a code
  // block): written back as its text, lines in a row as one block.
  bool as_written = false;
  Alignment align = Alignment::Left;
  ParagraphStyle style = ParagraphStyle::Normal;
  KeptElements kept;  // Word files: what the fields above do not hold
  // Word files: properties the file states that the fields above hold too
  // (an alignment or spacing that restates the style's): each entry the
  // values it was read with and its markup (see docx/stated_props), written
  // back while the paragraph keeps those values.
  StatedProps stated;
  // Word files: the wrappers of blocks the paragraph lies in (a content
  // control, custom XML), outermost first; see Enclosure.
  Enclosures within;
  // Word files: the page break before it stood in the text as a break of
  // its own, not as the paragraph's property: at the start of its text
  // (kBreakAtStart), alone at the end of the paragraph before
  // (kBreakBefore), or alone in this one, before a table (kBreakAlone).
  std::uint8_t break_in_text = 0;
  static constexpr std::uint8_t kBreakAtStart = 1, kBreakBefore = 2, kBreakAlone = 3;
  // Word files: the bookmarks (link targets) that start in the paragraph.
  // One around text lies in its runs (Enclosure) and is saved around them;
  // one around no text stands at the paragraph's start. A name held twice
  // is one bookmark, at the first paragraph that holds it.
  std::vector<SharedText> bookmarks;
  // Not content: what the edit that made this record did (see TextSplice).
  SpliceNote splice;

  // One empty run in the default format.
  static Paragraph empty();
  static Paragraph from_text(std::string_view text, const RunFormat& format);
  static Paragraph with_style(ParagraphStyle style, std::string_view text);
  // Every attribute of `p`, no runs.
  static Paragraph empty_like(const Paragraph& p);
  // This paragraph with run `run`'s text replaced, the other runs copied.
  Paragraph with_run_text(std::size_t run, RunText text) const;

  std::string text() const;  // pictures give U+FFFC, fields their placeholder
  // The characters [from, to) of text(), without making the rest.
  std::string text_between(std::size_t from, std::size_t to) const;
  std::size_t char_len() const;
  // char_len, but no more than `limit`: costs what lies before it, so that
  // a caret near the start of a paragraph of megabytes counts little.
  std::size_t char_len_up_to(std::size_t limit) const;
  bool is_empty() const;  // no run has text; a picture run is not empty
  // Makes a run boundary at `offset`; returns the index of the run starting there
  // (the run count when the offset is at or past the end).
  std::size_t split_at(std::size_t offset);
  // The format text typed at `offset` takes: that of the character before it,
  // never a picture's, never with a link.
  RunFormat format_at(std::size_t offset) const;
  // Merges equal neighbours and drops empty runs (invariant 3).
  void normalize_runs();
  // Invariant 3 holds: normalize_runs would change nothing.
  bool runs_are_normal() const;

  bool operator==(const Paragraph&) const = default;
};

// ---------------------------------------------------------------------------
// [SECTION] paragraph list
// ---------------------------------------------------------------------------

class ParagraphStamps;

// A list of paragraphs with copy-on-write storage. Copying the list copies
// pointers; writing through a non-const accessor first gives the list its own
// copy of that paragraph when another list still shares it. Reads through a
// const list never copy, so read through `const&` where it matters.
class ParagraphList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Paragraph;
    using difference_type = std::ptrdiff_t;
    using pointer = const Paragraph*;
    using reference = const Paragraph&;
    const_iterator() = default;
    explicit const_iterator(std::vector<std::shared_ptr<Paragraph>>::const_iterator it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return it_->get(); }
    reference operator[](difference_type n) const { return *it_[n]; }
    const_iterator& operator++() { ++it_; return *this; }
    const_iterator operator++(int) { auto t = *this; ++it_; return t; }
    const_iterator& operator--() { --it_; return *this; }
    const_iterator operator--(int) { auto t = *this; --it_; return t; }
    const_iterator& operator+=(difference_type n) { it_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { it_ -= n; return *this; }
    friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
    friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
    friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.it_ - b.it_; }
    auto operator<=>(const const_iterator&) const = default;
    bool operator==(const const_iterator&) const = default;

   private:
    std::vector<std::shared_ptr<Paragraph>>::const_iterator it_;
  };

  ParagraphList() = default;
  ParagraphList(std::initializer_list<Paragraph> ps);
  explicit ParagraphList(std::vector<Paragraph> ps);

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Paragraph& operator[](std::size_t i) const { return *items_[i]; }
  Paragraph& operator[](std::size_t i);  // unshares paragraph i
  const Paragraph& front() const { return *items_.front(); }
  const Paragraph& back() const { return *items_.back(); }
  Paragraph& back() { return (*this)[items_.size() - 1]; }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

  void push_back(Paragraph p);
  void insert(std::size_t at, Paragraph p);
  void insert(std::size_t at, std::vector<Paragraph> ps);
  void erase(std::size_t at) { erase(at, at + 1); }
  void erase(std::size_t first, std::size_t last);  // [first, last)
  void clear() {
    items_.clear();
    stamps_.clear();
  }
  // Copies of the paragraphs [first, last).
  std::vector<Paragraph> slice(std::size_t first, std::size_t last) const;

  // Test seam: whether paragraph i of both lists is one shared record, which
  // nothing else shows (tests, benchmarks).
  bool shares(std::size_t i, const ParagraphList& other, std::size_t j) const {
    return items_[i] == other.items_[j];
  }

  // Paragraph i's record as it is now: every record and every write to one
  // gets a stamp no other has had, so an equal stamp is the same paragraph
  // unchanged, however long ago it was taken.
  std::uint64_t stamp(std::size_t i) const { return stamps_[i]; }
  // How many paragraphs at the front, respectively (of the rest) at the
  // back, are unchanged since `then` was taken from this list or a copy.
  std::size_t shared_front(const ParagraphStamps& then) const;
  std::size_t shared_back(const ParagraphStamps& then, std::size_t front) const;
  // Replaces bytes [byte, byte + removed) (`removed_chars` characters) of
  // run `run` of paragraph i with `text`, in one pass over the run's text
  // however long it is, and notes the splice for readers of the record
  // before (TextSplice). In place where no other list holds the record, or
  // only the open EditGuard's copy does.
  void splice_run_text(std::size_t i, std::size_t run, std::size_t byte, std::size_t removed, std::string_view text,
                       std::size_t chars_before, std::size_t removed_chars);
  // About the bytes of the records this list holds and `other` does not.
  std::size_t bytes_apart(const ParagraphList& other) const;
  // A handle on record i that does not keep it.
  std::weak_ptr<const Paragraph> watch(std::size_t i) const { return items_[i]; }
  // Replaces [first, last) with the records of other's [from, to), shared.
  void share(std::size_t first, std::size_t last, const ParagraphList& other, std::size_t from, std::size_t to);

  bool operator==(const ParagraphList& o) const;

 private:
  friend class ParagraphStamps;
  friend class EditGuard;
  // Whether the open guard's copy holds record i too.
  bool guarded(std::size_t i) const;
  std::vector<std::shared_ptr<Paragraph>> items_;
  std::vector<std::uint64_t> stamps_;  // by paragraph, see stamp()
};

// The stamps of a list's paragraphs, for a reader that only needs to know
// which of them changed since (the layout, the word count). It holds no
// record, so an edit may change in place a paragraph that the document
// alone holds.
class ParagraphStamps {
 public:
  ParagraphStamps() = default;
  explicit ParagraphStamps(const ParagraphList& list) : stamps_(list.stamps_) {}
  std::size_t size() const { return stamps_.size(); }
  std::uint64_t operator[](std::size_t i) const { return stamps_[i]; }
  // Replaces [first, last) with the stamps of list's [from, to).
  void share(std::size_t first, std::size_t last, const ParagraphList& list, std::size_t from, std::size_t to);

 private:
  friend class ParagraphList;
  std::vector<std::uint64_t> stamps_;
};

// ---------------------------------------------------------------------------
// [SECTION] document
// ---------------------------------------------------------------------------

// A paragraph style as the Word file it was read from defines it: document
// defaults and the style's chain resolved. Pages draw a paragraph of that
// style with this look, and paragraphs and runs hold only what differs.
struct FileStyle {
  SharedText id;  // the style's id in the file; empty: the file has no such style
  std::optional<SharedText> font;
  std::optional<float> size;  // pt
  std::optional<Rgb> color;
  bool bold = false, italic = false, underline = false;  // runs hold their own; saving needs these
  std::optional<float> kern;  // pt: letter pairs kern from this size on; none or 0: never
  std::vector<TabStop> tabs;
  float space_before = 0, space_after = 0;  // pt
  float line_spacing = 1;                   // factor of single spacing
  std::optional<LineHeight> line_height;    // set: used instead of line_spacing
  float indent_left = 0, indent_first = 0;  // pt
  float indent_right = 0;                   // pt
  Alignment align = Alignment::Left;
  bool widow_control = true;
  bool keep_with_next = false;
  bool list = false;  // its paragraphs are list items unless they say otherwise
  bool operator==(const FileStyle&) const = default;
};

// The styles of the Word file a document was read from; saving writes the
// part back as it was read.
struct FileStyles {
  SharedText part;                   // the file's styles part
  std::optional<SharedText> theme;   // its theme part, which the styles may name fonts from
  std::array<FileStyle, 11> styles;  // by ParagraphStyle
  // The looks of the file's styles that paragraphs keep by the file's name
  // (List Paragraph): saving writes those paragraphs against them.
  std::vector<FileStyle> named;
  const FileStyle* named_look(std::string_view id) const {
    for (const auto& f : named)
      if (f.id == id) return &f;
    return nullptr;
  }
  bool operator==(const FileStyles&) const = default;
};

// Word files: what the package holds beyond the parts saving makes from the
// model (font table, web settings, custom XML, notes, the glossary), and of
// the settings and document properties what the model does not read, kept
// as read so that saving writes it back. Never changes once read.
struct FilePackage {
  struct Part {
    std::string name;          // in the package, e.g. "word/fontTable.xml"
    std::string content_type;  // as the package declared it; empty: none
    std::string bytes;
    bool operator==(const Part&) const = default;
  };
  struct Relationship {
    std::string id;  // as read: kept markup may name it
    std::string type;
    std::string target;  // as written
    bool external = false;
    bool operator==(const Relationship&) const = default;
  };
  std::vector<Part> parts;  // their own relationship parts among them
  std::vector<Relationship> document_relationships;  // of the main document
  // Of the header and footer the model holds, those markup kept there names.
  std::vector<Relationship> header_relationships, footer_relationships;
  // The page's background as read where the model holds no colour (white).
  std::string background;
  // The main document's namespace declarations beyond the writer's own and
  // the prefixes it lets a reader ignore (mc:Ignorable), as attributes: kept
  // markup of extensions stays ignorable for readers that do not know them.
  std::string root_attributes;
  std::vector<Relationship> package_relationships;   // of the package (custom properties)
  // The settings as read, in two pieces: where the flag that shows a page
  // colour goes between them, unless the file sets it already.
  std::optional<std::pair<std::string, std::string>> settings;
  bool background_shown = false;
  // Word's compatibility mode the settings give; 0: none.
  int compat_mode = 0;
  // Document properties beyond the title, the author and the time of the
  // last save, each a self-contained element.
  std::vector<std::string> core, extended;
  // The numbering as read, in three pieces: the definitions of levels the
  // writer adds for lists of its own go between the first two, its lists
  // between the last two, numbered after the highest ids the file gives.
  std::optional<std::array<std::string, 3>> numbering;
  std::uint32_t numbering_abstracts = 0, numbering_lists = 0;
  // The file's lists by their number (ListInfo::instance) and level: its
  // own id and what the reader made of the level. A paragraph whose list
  // still reads so stays in the file's list.
  std::map<std::pair<std::uint32_t, std::uint8_t>, std::pair<std::string, ListInfo>> lists;
  bool operator==(const FilePackage&) const = default;
};

// A read package, shared by copies; compares by content.
class KeptPackage {
 public:
  KeptPackage() = default;
  explicit KeptPackage(FilePackage p) : package_(std::make_shared<const FilePackage>(std::move(p))) {}
  const FilePackage* get() const { return package_.get(); }
  const FilePackage* operator->() const { return package_.get(); }
  explicit operator bool() const { return package_ != nullptr; }
  bool operator==(const KeptPackage& o) const {
    return package_ == o.package_ || (package_ && o.package_ && *package_ == *o.package_);
  }

 private:
  std::shared_ptr<const FilePackage> package_;
};

struct WatermarkPicture {
  PicturePtr picture;
  bool washout = false;
  bool operator==(const WatermarkPicture&) const = default;
};

// A default-constructed Document is the new document: one empty paragraph,
// A4 portrait, margins 25/25/20/25 mm, Arial 11 pt.
struct Document {
  ParagraphList body{Paragraph::empty()};  // cell paragraphs stand here too
  std::vector<TableDef> tables;
  std::string title;
  std::string author;
  ParagraphList header;  // empty: no header
  ParagraphList footer;  // empty: no footer
  std::vector<ImportNote> import_notes;  // sorted by kind, then count; never saved
  // What the pages do not draw as the file does (undrawn_kind), sorted by
  // kind; never saved.
  std::vector<ImportNote> undrawn;
  // Read from a file of no known extension whose bytes are exactly its
  // text: saved under such a name as that text, not as a Word file.
  bool plain_text_file = false;
  // Text files: the encoding, byte-order mark and line ends the file was
  // read in, which saving keeps where the text still fits them.
  struct TextForm {
    platform::TextEncoding encoding = platform::TextEncoding::Utf8;
    bool mark = false;  // a UTF-8 file's byte-order mark
    std::string line_end = "\n";
    bool operator==(const TextForm&) const = default;
  };
  std::optional<TextForm> text_form;
  std::optional<std::string> watermark_text;
  std::optional<WatermarkPicture> watermark_picture;
  SharedText font{"Arial"};
  float margin_top = 70.86614f;
  float margin_right = 70.86614f;
  float margin_bottom = 56.69291f;
  float margin_left = 70.86614f;
  float page_width = 595.2756f;
  float page_height = 841.8898f;  // landscape when the width exceeds it
  std::optional<Rgb> page_color;
  float font_size = 11;
  bool page_border = false;
  // Word files: the page border's lines where the file gives lines; none:
  // the program's box where page_border is set.
  std::optional<PageBorderLines> page_border_lines;
  TextColumns columns;  // of the pages, or of the last section of a Word file
  // From the paper's top edge to the header and from its bottom edge to the
  // footer, pt.
  float header_distance = 35.43307f;
  float footer_distance = 35.43307f;
  std::optional<FileStyles> file_styles;  // none: the program's own styles
  // The language of the text, a tag as Word files store it ("de-DE");
  // empty: not known (see language.hpp).
  std::string language;
  // Word files: the package beyond the model, and what the last section's
  // properties hold beyond the page setup above (line numbers, page
  // borders as the file drew them, the grid), as KeptElements keeps them.
  KeptPackage package;
  KeptElements section_kept;

  // The last paragraph at its end.
  DocPos end_pos() const;
  // A self-contained fragment between two ordered positions, without the
  // markup kept from the file around its text (fragment.cpp).
  Document extract_range(DocPos start, DocPos end) const;
  // The body's text, paragraphs joined by LINE FEED, pictures left out (markdown.cpp).
  std::string plain_text() const;
  // The document without its hidden text (body, header and footer), for
  // what cannot keep it hidden (other formats, PDF, the clipboard); none
  // when it holds none.
  std::optional<Document> without_hidden_text() const;
  // The names of the body's bookmarks, which its internal links ("#name")
  // point to.
  std::set<std::string, std::less<>> bookmark_names() const;
  static Document from_plain_text(std::string_view text);
  // 255 none, else the alignment of a page-number footer (range_edit.cpp).
  void set_page_numbers(std::uint8_t setting);

  bool operator==(const Document&) const = default;
};

// Snapshots of a document that keep, instead of the paragraphs an edit
// changes in place, what each splice replaced (the undo steps): while one
// is open on this thread, a splice changes in place a record that only
// these snapshots (and the open EditGuard's copy) share with the document,
// and tells them what it replaced.
class Lender {
 public:
  // What a splice in place replaced: bytes [byte, byte + added) of run
  // `run` of the record at paragraph `at` (of the body, header or footer)
  // were `removed`.
  struct Lent {
    std::weak_ptr<const Paragraph> record;
    std::size_t at = 0, run = 0, byte = 0, added = 0;
    std::string removed;
  };
  // Puts back what one call of lent did.
  struct Taken {
    bool appended = false;
    Lent before;  // the entry merged into, as it was
  };
  // Opens this one on this thread until it is destroyed; they nest.
  Lender();
  virtual ~Lender();
  Lender(const Lender&) = delete;
  Lender& operator=(const Lender&) = delete;
  // How many snapshots hold `record` at paragraph `at` of a list; 0 where
  // another splice in place cannot be kept.
  virtual std::size_t holders(std::size_t at, const Paragraph* record) const = 0;
  virtual Taken lent(Lent splice) = 0;
  virtual void unlend(Taken taken) noexcept = 0;

 private:
  Lender* outer_;
};

// Keeps a document as it was while an edit runs that may fail for want of
// memory, so that the edit can be taken back whole. The copy shares the
// document's paragraphs, which would make every key copy the paragraph it
// types into, megabytes long as it may be. So while the guard is open on
// this thread, a splice changes in place a paragraph the copy alone shares
// with the document, and the guard keeps what it replaced: roll_back puts it
// back without allocating. Guards nest; the innermost is the open one.
class EditGuard {
 public:
  explicit EditGuard(const Document& doc);
  ~EditGuard();
  EditGuard(const EditGuard&) = delete;
  EditGuard& operator=(const EditGuard&) = delete;
  // The document as it was, every paragraph changed in place put back.
  Document roll_back() noexcept;

 private:
  friend class ParagraphList;
  struct Replaced {
    Paragraph* record;
    std::size_t run, byte, added;
    std::string removed;
    SpliceNote note;  // the record's before the splice
    Lender* lender;      // told of the splice, if any
    Lender::Taken taken;  // what it was told
  };
  Document before_;
  std::deque<Replaced> replaced_;  // never moves them: a note moved is empty
  EditGuard* outer_;
};

// ---------------------------------------------------------------------------
// [SECTION] helpers
// ---------------------------------------------------------------------------

// "Heading 2", "Überschrift 1", "Zitat" and the like; none for unknown names.
std::optional<ParagraphStyle> style_from_name(std::string_view name);
// "FF8000", "#ff8000", "##FF8000"; none for anything else.
std::optional<Rgb> parse_hex_rgb(std::string_view text);

struct TableGrid {
  std::size_t first = 0;  // index of the table's first paragraph
  std::size_t end = 0;    // index after its stretch
  // rows of cells of paragraphs (copies)
  std::vector<std::vector<std::vector<Paragraph>>> rows;
};
// A table read back as a grid; rows without cells are dropped.
TableGrid table_grid(const ParagraphList& paragraphs, std::uint32_t table_id);

// Largest table id in use plus one, or 1.
std::uint32_t next_table_id(const Document& doc);

}  // namespace vantrel_doc
