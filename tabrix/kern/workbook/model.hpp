#pragma once
// The spreadsheet's data model: a Workbook holds its sheets in tab order; a
// Sheet holds its cells and everything else that belongs to one tab.
//
// Every workbook edit is preceded by a whole copy kept as an undo snapshot, so
// a copy must cost a few references per sheet: all per-position data lives in
// persistent ordered maps, texts and formulas are shared immutable values.
//
// [SECTION] cell records
// [SECTION] validations, conditional formats, filter
// [SECTION] Sheet
// [SECTION] Workbook

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shared/platform/persistent_map.hpp"
#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/shared_text.hpp"
#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/formula/node.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"  // Rgb
#include "tabrix/kern/workbook/objects.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] cell records
// ---------------------------------------------------------------------------

// Border styles: 0 thin, 1 medium, 2 thick, 3 double, 4 dashed, 5 dotted,
// and those a file may give, kept as read and drawn as the nearest of the
// first six: 6 hair, 7 medium dashed, 8 dash-dot, 9 medium dash-dot,
// 10 dash-dot-dot, 11 medium dash-dot-dot, 12 slanted dash-dot.
inline constexpr std::uint8_t kNoBorder = 255;
inline constexpr std::uint8_t kLastLineStyle = 12;
// The style a line is drawn in: one of the first six.
inline std::uint8_t drawn_line_style(std::uint8_t style) {
  constexpr std::uint8_t kNearest[] = {0, 1, 2, 3, 4, 5, 0, 4, 4, 4, 4, 4, 4};
  return style <= kLastLineStyle ? kNearest[style] : style;
}

struct Border {
  std::uint8_t style = kNoBorder;  // colour is meaningless without a line
  Rgb color;
  friend bool operator==(const Border&, const Border&) = default;
};

// Every field that is absent, false or 0 means the default applies.
struct CellStyle {
  std::optional<float> font_size;  // points
  Border border_top;
  Border border_bottom;
  Border border_left;
  Border border_right;
  // A line across the cell, as files give it: one line style for both
  // directions, drawn where the bits say (1 from top left to bottom right,
  // 2 from bottom left to top right). The program keeps it for the file.
  Border border_diagonal;
  std::uint8_t diagonals = 0;
  std::optional<SharedText> font_name;
  std::optional<SharedText> number_format;  // canonical code; absent is General
  std::optional<Rgb> text_color;
  std::optional<Rgb> fill_color;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool wrap = false;
  std::uint8_t v_align = 0;  // 0 bottom, 1 centre, 2 top
  std::uint8_t h_align = 0;  // 0 by value kind, 1 left, 2 centre, 3 right

  friend bool operator==(const CellStyle&, const CellStyle&) = default;
  // Every field at its default (borders compare by style only).
  bool is_default() const;
  static const CellStyle& default_style();
};

// A cell's style, shared by the cells that have the same one: copying it
// costs a reference count, and the default style takes no storage. Read it
// as a CellStyle; change it by assigning a new one.
class StyleRef {
 public:
  StyleRef() = default;
  StyleRef(const CellStyle& style);  // NOLINT: cells are built from styles
  StyleRef(const StyleRef& other) noexcept : rep_(other.rep_) {
    if (rep_) rep_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  StyleRef(StyleRef&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  StyleRef& operator=(StyleRef other) noexcept {
    std::swap(rep_, other.rep_);
    return *this;
  }
  ~StyleRef() {
    if (rep_ && rep_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep_;
  }

  const CellStyle& get() const { return rep_ ? rep_->style : CellStyle::default_style(); }
  operator const CellStyle&() const { return get(); }  // NOLINT
  const CellStyle& operator*() const { return get(); }
  const CellStyle* operator->() const { return &get(); }
  bool is_default() const { return rep_ == nullptr; }
  friend bool operator==(const StyleRef& a, const StyleRef& b) { return a.rep_ == b.rep_ || a.get() == b.get(); }

 private:
  struct Rep {
    std::atomic<std::uint32_t> refs{1};
    CellStyle style;
  };
  Rep* rep_ = nullptr;  // null: the default style
};

// A constant Value (the empty value is an empty cell) or a Formula, which
// holds no result of its own. 16 bytes: a formula is kept apart, shared by
// the copies of the content.
class CellContent {
 public:
  CellContent() = default;
  CellContent(Value value) : v_(std::move(value)) {}  // NOLINT
  CellContent(Formula formula);                       // NOLINT
  CellContent(const CellContent& other) noexcept : v_(other.v_) {
    if (is_formula()) box()->refs.fetch_add(1, std::memory_order_relaxed);
  }
  CellContent(CellContent&& other) noexcept : v_(std::move(other.v_)) {}
  CellContent& operator=(CellContent other) noexcept {
    std::swap(v_.kind_, other.v_.kind_);
    std::swap(v_.payload_, other.v_.payload_);
    return *this;
  }
  ~CellContent() { release(); }

  bool is_formula() const { return v_.kind_ == kFormulaKind; }
  bool is_empty() const { return v_.kind_ == ValueKind::Empty; }
  // The constant; the empty value for a formula.
  const Value& value() const { return is_formula() ? empty_value() : v_; }
  const Formula* formula() const { return is_formula() ? &box()->formula : nullptr; }
  // Constants by value kind and payload, formulas by canonical text.
  friend bool operator==(const CellContent& a, const CellContent& b);

  static const CellContent& empty_content();

 private:
  struct FormulaBox {
    std::atomic<std::uint32_t> refs{1};
    Formula formula;
  };
  static constexpr ValueKind kFormulaKind = ValueKind(0x7f);
  static const Value& empty_value();
  FormulaBox* box() const { return static_cast<FormulaBox*>(v_.payload_.other); }
  void release() noexcept;

  Value v_;
};

struct SheetCell {
  CellContent content;
  StyleRef style;
  friend bool operator==(const SheetCell&, const SheetCell&) = default;
};
static_assert(sizeof(SheetCell) == 24, "a cell is its content and a style reference");

// ---------------------------------------------------------------------------
// [SECTION] validations, conditional formats, filter
// ---------------------------------------------------------------------------

// A drop-down list validation: literal items, or a source formula in the
// canonical syntax beginning with "=" that names the choices.
struct ListValidation {
  std::vector<std::string> items;
  std::optional<std::string> source;
  Area area;
  // How other programs check an entry, as a file gave it; the program's own
  // lists allow blanks and refuse other entries.
  bool allow_blank = true;
  bool show_error = true;
  bool hide_drop_down = false;  // the file's showDropDown, which hides the arrow
  std::string error_style;      // "warning" or "information"; empty: other entries are refused
  friend bool operator==(const ListValidation&, const ListValidation&) = default;
};

// The style of a conditional-format rule.
struct DiffFormat {
  std::optional<Rgb> fill_color;
  std::optional<Rgb> text_color;
  bool bold = false;
  friend bool operator==(const DiffFormat&, const DiffFormat&) = default;
};

namespace cond {
struct CellIs {
  std::string op;  // "=", "<>", "<", ">", "<=", ">=" or "between"
  double first = 0;
  double second = 0;
  friend bool operator==(const CellIs&, const CellIs&) = default;
};
struct ContainsText {
  std::string text;
  friend bool operator==(const ContainsText&, const ContainsText&) = default;
};
struct DuplicateValues {
  friend bool operator==(const DuplicateValues&, const DuplicateValues&) = default;
};
struct Top10 {
  std::uint32_t rank = 10;
  bool bottom = false;
  friend bool operator==(const Top10&, const Top10&) = default;
};
struct ColorScale {
  Rgb low;
  std::optional<Rgb> mid;
  Rgb high;
  friend bool operator==(const ColorScale&, const ColorScale&) = default;
};
struct DataBar {
  Rgb color;
  friend bool operator==(const DataBar&, const DataBar&) = default;
};
}  // namespace cond

using CondKind = std::variant<cond::CellIs, cond::ContainsText, cond::DuplicateValues, cond::Top10,
                              cond::ColorScale, cond::DataBar>;

struct CondFormat {
  CondKind kind;
  DiffFormat style;
  Area area;
  friend bool operator==(const CondFormat&, const CondFormat&) = default;
};

struct FilterColumn {
  std::uint32_t col = 0;            // offset from the filter area's first column
  std::vector<std::string> values;  // the values chosen in the filter pop-up
  friend bool operator==(const FilterColumn&, const FilterColumn&) = default;
};

struct AutoFilter {
  std::vector<FilterColumn> columns;
  Area area;
  // How the filtered list was last sorted, as its file said, which other
  // programs show on the filter buttons.
  std::optional<KeptElement> sort_state;
  friend bool operator==(const AutoFilter&, const AutoFilter&) = default;
};

// ---------------------------------------------------------------------------
// [SECTION] Sheet
// ---------------------------------------------------------------------------

using CellMap = platform::PersistentMap<Pos, SheetCell>;
using TextMap = platform::PersistentMap<Pos, SharedText>;
using SizeMap = platform::PersistentMap<std::uint32_t, float>;
using StyleMap = platform::PersistentMap<std::uint32_t, StyleRef>;
using IndexSet = platform::PersistentSet<std::uint32_t>;

namespace detail {
struct AxisIndex;
// A sheet's cached geometry index for one axis. It remembers the maps it was
// built from and is rebuilt when they changed; copies of a sheet share it.
class AxisIndexSlot {
 public:
  AxisIndexSlot() = default;
  AxisIndexSlot(const AxisIndexSlot& other) : ptr_(other.ptr_.load()) {}
  AxisIndexSlot& operator=(const AxisIndexSlot& other) {
    ptr_.store(other.ptr_.load());
    return *this;
  }
  std::shared_ptr<const AxisIndex> load() const { return ptr_.load(); }
  void store(std::shared_ptr<const AxisIndex> index) const { ptr_.store(std::move(index)); }

 private:
  mutable std::atomic<std::shared_ptr<const AxisIndex>> ptr_;
};
}  // namespace detail

inline constexpr float kDefaultColumnWidth = 84.0f;
inline constexpr float kDefaultRowHeight = 22.0f;

// A window split into panes that scroll on their own, not frozen: the split
// positions in twentieths of a point, as a file gives them.
struct SplitPane {
  double x_split = 0;
  double y_split = 0;
  std::optional<Pos> top_left;  // the first cell of the lower right pane
  std::string active_pane;      // empty for none
  friend bool operator==(const SplitPane&, const SplitPane&) = default;
};

// A sheet's default sizes as a file gives them: column widths in characters,
// the row height in points. Any of them may be missing.
struct SheetDefaults {
  std::optional<double> base_col_width;
  std::optional<double> col_width;
  std::optional<double> row_height;
  bool custom_height = false;
  friend bool operator==(const SheetDefaults&, const SheetDefaults&) = default;
};

// What a file gave a sheet that the program neither shows nor edits but
// keeps, so that a save writes it back as it was read. A sheet made in the
// program has none of it.
struct SheetFileSettings {
  std::uint8_t state = 0;                 // 0 visible, 1 hidden, 2 very hidden; the program shows them all
  std::optional<Rgb> tab_color;
  std::optional<Pos> top_left;            // the first cell the view showed
  std::optional<SplitPane> split;
  std::optional<SheetDefaults> defaults;  // none: the program's own
  bool right_to_left = false;             // the sheet reads from the right (shown left to right here)
  // The sheet's properties (outline and page settings, code name) but the
  // tab colour above.
  std::optional<KeptElement> properties;
  // The print setup (print options, margins, page setup, header and footer,
  // page breaks) and the errors the sheet's checks ignore, in the order a
  // worksheet holds them.
  std::vector<KeptElement> print_setup;
  // The sheet's protection settings (the protection itself is not applied).
  std::optional<KeptElement> protection;
  // How the sheet was last sorted, which other programs offer to sort again.
  std::optional<KeptElement> sort_state;
  friend bool operator==(const SheetFileSettings&, const SheetFileSettings&) = default;
};

struct Sheet {
  // By row, then column. A position without a cell has its base style
  // (base_style below) and no content; a cell that is empty and has its
  // position's base style is never stored.
  CellMap cells;
  // Formats of whole rows and whole columns (and, through every column's,
  // of the whole sheet), as a sheet-wide edit leaves them: a position
  // without a cell shows its row's format, else its column's, else the
  // default. Entries are never the default style.
  StyleMap row_styles;
  StyleMap col_styles;
  SizeMap col_widths;
  SizeMap row_heights;
  IndexSet auto_height_rows;   // heights computed by row fitting, not set by the user
  IndexSet hidden_rows;
  IndexSet hidden_cols;
  TextMap notes;
  TextMap note_authors;        // the author a file gave a note, by its cell
  // Each note's text element as its file held it (runs and their formats),
  // written back while the note's text and author are as read.
  struct NoteAsRead {
    std::string text;
    std::string author;
    KeptElement element;
    friend bool operator==(const NoteAsRead&, const NoteAsRead&) = default;
  };
  std::shared_ptr<const std::map<Pos, NoteAsRead>> notes_as_read;
  // The drawing of the notes' boxes as read (place, size, shown or not),
  // written back while every note is as read.
  std::shared_ptr<const std::string> notes_drawing_as_read;
  TextMap links;
  std::string name;
  std::vector<Area> merges;
  std::vector<Table> tables;
  std::vector<Chart> charts;
  std::vector<TextBox> text_boxes;
  std::vector<ListValidation> validations;
  std::vector<CondFormat> conditional_formats;
  std::optional<AutoFilter> filter;
  std::uint32_t frozen_rows = 0;
  std::uint32_t frozen_cols = 0;
  bool show_gridlines = true;
  SheetFileSettings file_settings;

  detail::AxisIndexSlot row_index_cache;
  detail::AxisIndexSlot col_index_cache;

  // Stores the cell, or removes the position when the cell is empty and has
  // the position's base style.
  void put_cell(std::uint32_t row, std::uint32_t col, SheetCell cell);
  // Replaces the content; the style stays (a new cell takes its base style).
  void set_content(std::uint32_t row, std::uint32_t col, CellContent content);
  // Replaces the style; the content stays.
  void set_style(std::uint32_t row, std::uint32_t col, StyleRef style);
  const SheetCell* cell_at(std::uint32_t row, std::uint32_t col) const;
  const CellContent& content_at(std::uint32_t row, std::uint32_t col) const;
  const CellStyle& style_at(std::uint32_t row, std::uint32_t col) const;
  // The style a position has without a cell of its own: its row's, else
  // its column's, else the default (a null reference).
  const StyleRef& base_style(std::uint32_t row, std::uint32_t col) const;
  // Whether any row or column has a format of its own.
  bool has_line_styles() const { return !row_styles.empty() || !col_styles.empty(); }
  // The smallest area holding every stored cell; none without cells.
  std::optional<Area> used_area() const;
  // The first merge (list order) that contains the cell.
  std::optional<Area> merge_at(std::uint32_t row, std::uint32_t col) const;
  std::optional<std::size_t> table_index_at(std::uint32_t row, std::uint32_t col) const;
  // The rows from r0 to r1 the sheet's filter hides: hidden data rows of its
  // area while it hides values, in order. A copy and the status bar's
  // figures leave them out. Costs the hidden rows there.
  std::vector<std::uint32_t> filtered_rows(std::uint32_t r0, std::uint32_t r1) const;

  // Geometry (sheet length unit, 1/96 inch); hidden rows and columns measure 0.
  float column_width(std::uint32_t col) const;
  float row_height(std::uint32_t row) const;
  float column_offset(std::uint32_t col) const;
  float row_offset(std::uint32_t row) const;
  std::uint32_t column_at(float x) const;  // capped at the last column
  std::uint32_t row_at(float y) const;     // capped at the last row

  // A new sheet: empty maps and lists, gridlines shown.
  static Sheet named(std::string name);
};

// ---------------------------------------------------------------------------
// [SECTION] Workbook
// ---------------------------------------------------------------------------

struct DefinedName {
  std::string name;
  Formula formula;
};

// Parts of a file's package that the program neither shows nor edits but
// writes back as read. A workbook made in the program has none of them.
struct WorkbookFileParts {
  std::string theme;              // the theme part; empty: the program's standard theme
  std::string core_properties;    // title, subject, author, dates
  std::string custom_properties;  // the user's own named properties
  // Of the extended properties, what names people and places (Company,
  // Manager, HyperlinkBase); the rest the writer makes anew.
  std::vector<KeptElement> app_properties;
  // The font of cells without one of their own; the program shows its own.
  std::optional<KeptElement> default_font;
  // Data other programs file with the document (customXml/), by part name.
  std::vector<std::pair<std::string, std::string>> custom_xml;
  // Names the file's program keeps for itself (_xlnm.Print_Area and the
  // like), with the sheet each belongs to; none of them is shown.
  struct BuiltInName {
    std::string name;
    std::optional<std::string> sheet;  // the sheet's name, for a name of one sheet
    bool hidden = false;
    std::string text;
    friend bool operator==(const BuiltInName&, const BuiltInName&) = default;
  };
  std::vector<BuiltInName> built_in_names;
  friend bool operator==(const WorkbookFileParts&, const WorkbookFileParts&) = default;
};

struct Workbook {
  std::vector<Sheet> sheets;      // tab order; at least one in a workbook the program makes
  std::vector<DefinedName> names; // workbook-wide, in the order read or added
  std::vector<std::uint8_t> import_codes;  // the XLSX reader's; edits keep them unchanged
  // The first few cells whose formula the reader could not read (Sheet!B3).
  std::vector<std::string> unread_formula_cells;
  // The first few cells whose formula calls a function or a name the
  // program lacks (Sheet!B3): their results are not the file's.
  std::vector<std::string> uncomputed_formula_cells;
  // Cells whose text the reader cut to the longest a cell holds.
  std::uint64_t cut_cell_texts = 0;
  WorkbookFileParts file_parts;

  // One sheet named by next_sheet_name in the kernel language.
  static Workbook new_blank();
  // Sheet names compare case-insensitively (ASCII folding, then full lower case).
  std::optional<std::size_t> sheet_index_by_name(std::string_view name) const;
};

// "Blatt 1", "Sheet 2", ...: the first free default sheet name.
std::string next_sheet_name(const Workbook& workbook);
// "Tabelle 1", ...: the first name no table of any sheet has, byte for byte.
std::string next_table_name(const Workbook& workbook);
// As next_table_name, also skipping the names in `taken`.
std::string next_table_name(const Workbook& workbook, const std::vector<std::string>& taken);

// The computed value of a formula cell from the last recalculation, or null
// when there is none. Adapts the evaluator's results without tying the model
// to them.
using ComputedValues = std::function<const Value*(const CellKey&)>;

// The computed result of the cell when there is one, else its stored
// constant; a formula without a result and a cell not stored read as empty.
Value cell_value(const ComputedValues& computed, const Workbook& workbook, std::size_t sheet, std::uint32_t row,
                 std::uint32_t col);

}  // namespace tabrix_kern
