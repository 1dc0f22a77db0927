/*
 * Stores and looks up the cells of a sheet, shares styles and formulas by reference count, and
 * hands out free names for new sheets and tables. Content and style edits both end in put_cell,
 * which decides whether a position is stored or removed, so the cell map stays minimal. Lookups
 * that find no cell fall back to the row's style, then the column's, then shared empty objects.
 * cell_value joins a caller's computed results with the stored constants.
 */
#include "tabrix/kern/workbook/model.hpp"

#include <algorithm>
#include <unordered_set>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_kern {

// A border's colour is ignored when it has no line, and a diagonal counts only with both a line
// style and a direction bit: style 0 with diagonals 0 is still default. An optional that is set
// counts as a change whatever value it holds.
bool CellStyle::is_default() const {
  return !font_size && !font_name && !number_format && !text_color && !fill_color && !bold && !italic &&
         !underline && !strike && !wrap && v_align == 0 && h_align == 0 && border_top.style == kNoBorder &&
         border_bottom.style == kNoBorder && border_left.style == kNoBorder && border_right.style == kNoBorder &&
         (border_diagonal.style == kNoBorder || diagonals == 0);
}

const CellStyle& CellStyle::default_style() {
  static const CellStyle style;
  return style;
}

StyleRef::StyleRef(const CellStyle& style) {
  // A default style leaves rep_ null, which lets StyleRef::is_default test just the pointer. A
  // leftover colour on a border without a line is dropped here too.
  if (!style.is_default()) rep_ = new Rep{{1}, style};
}

CellContent::CellContent(Formula formula) {
  v_.kind_ = kFormulaKind;
  v_.payload_.other = new FormulaBox{{1}, std::move(formula)};
}

// Drops this content's share of the formula and leaves it empty; constants are left to Value.
void CellContent::release() noexcept {
  if (!is_formula()) return;
  if (box()->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete box();
  // The destructor of v_ runs after this, so it must find an ordinary empty value and not the
  // formula tag with a pointer already given up.
  v_.kind_ = ValueKind::Empty;
  v_.payload_.number = 0;
}

const Value& CellContent::empty_value() {
  static const Value empty;
  return empty;
}

const CellContent& CellContent::empty_content() {
  static const CellContent content;
  return content;
}

bool operator==(const CellContent& a, const CellContent& b) {
  if (a.is_formula() != b.is_formula()) return false;
  if (a.is_formula()) return a.formula()->same_text(*b.formula());
  const Value& x = a.value();
  const Value& y = b.value();
  if (x.kind() != y.kind()) return false;
  switch (x.kind()) {
    case ValueKind::Empty: return true;
    // Two NaNs count as equal, otherwise such a content would differ from its own copy.
    case ValueKind::Number: return x.as_number() == y.as_number() || (x.as_number() != x.as_number() && y.as_number() != y.as_number());
    case ValueKind::Text: return x.as_text() == y.as_text();
    case ValueKind::Bool: return x.as_bool() == y.as_bool();
    case ValueKind::Error: return x.as_error() == y.as_error();
  }
  return false;
}

// ---------------------------------------------------------------------------
// Sheet
// ---------------------------------------------------------------------------

void Sheet::put_cell(std::uint32_t row, std::uint32_t col, SheetCell cell) {
  if (row > kLastRow || col > kLastCol) return;  // no cell exists there
  if (cell.content.is_empty()) {
    const StyleRef& base = base_style(row, col);
    // An empty cell whose style differs from its row's or column's must stay: a default-styled
    // cell in a coloured row is what keeps that position uncoloured.
    if (base.is_default() ? cell.style.is_default() : cell.style == base) {
      cells.erase(Pos{row, col});
      return;
    }
  }
  cells.insert_or_assign(Pos{row, col}, std::move(cell));
}

void Sheet::set_content(std::uint32_t row, std::uint32_t col, CellContent content) {
  const SheetCell* old = cell_at(row, col);
  // Clearing a cell that has a style of its own keeps it stored; with the base style, put_cell
  // removes it.
  put_cell(row, col, SheetCell{std::move(content), old ? old->style : base_style(row, col)});
}

void Sheet::set_style(std::uint32_t row, std::uint32_t col, StyleRef style) {
  put_cell(row, col, SheetCell{content_at(row, col), std::move(style)});
}

const SheetCell* Sheet::cell_at(std::uint32_t row, std::uint32_t col) const { return cells.get(Pos{row, col}); }

const CellContent& Sheet::content_at(std::uint32_t row, std::uint32_t col) const {
  const auto* cell = cell_at(row, col);
  return cell ? cell->content : CellContent::empty_content();
}

const CellStyle& Sheet::style_at(std::uint32_t row, std::uint32_t col) const {
  const auto* cell = cell_at(row, col);
  return cell ? cell->style.get() : base_style(row, col).get();
}

const StyleRef& Sheet::base_style(std::uint32_t row, std::uint32_t col) const {
  // Static because the result is returned by reference.
  static const StyleRef none;
  if (!row_styles.empty())
    if (const StyleRef* r = row_styles.get(row)) return *r;
  if (!col_styles.empty())
    if (const StyleRef* c = col_styles.get(col)) return *c;
  return none;
}

std::optional<Area> Sheet::used_area() const {
  if (cells.empty()) return std::nullopt;
  Area area;
  // The map runs by row, then column, so the first key gives the top row and the last one visited
  // the bottom row; columns need the full scan.
  area.r0 = cells.begin()->first.row;
  area.c0 = kLastCol;
  area.c1 = 0;
  for (const auto& [pos, cell] : cells) {
    area.r1 = pos.row;
    area.c0 = std::min(area.c0, pos.col);
    area.c1 = std::max(area.c1, pos.col);
  }
  return area;
}

namespace {
bool contains(const Area& a, std::uint32_t row, std::uint32_t col) {
  return row >= a.r0 && row <= a.r1 && col >= a.c0 && col <= a.c1;
}
}  // namespace

std::vector<std::uint32_t> Sheet::filtered_rows(std::uint32_t r0, std::uint32_t r1) const {
  std::vector<std::uint32_t> out;
  // An area of one row is just the header, with no data rows to hide.
  if (!filter || filter->area.r1 <= filter->area.r0) return out;
  // A column without chosen values hides nothing, so rows in hidden_rows then don't count as
  // filtered.
  if (std::none_of(filter->columns.begin(), filter->columns.end(), [](const FilterColumn& c) { return !c.values.empty(); }))
    return out;
  // The header row is left out: for a filter on rows 4 to 20 and a request for 0 to 10, this gives
  // 5 to 10.
  const std::uint32_t first = std::max(r0, filter->area.r0 + 1), last = std::min(r1, filter->area.r1);
  if (first > last) return out;
  for (auto it = hidden_rows.lower_bound(first); it != hidden_rows.end() && *it <= last; ++it) out.push_back(*it);
  return out;
}

std::optional<Area> Sheet::merge_at(std::uint32_t row, std::uint32_t col) const {
  for (const auto& area : merges) {
    if (contains(area, row, col)) return area;
  }
  return std::nullopt;
}

// The first match in list order wins.
std::optional<std::size_t> Sheet::table_index_at(std::uint32_t row, std::uint32_t col) const {
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (contains(tables[i].area, row, col)) return i;
  }
  return std::nullopt;
}

Sheet Sheet::named(std::string name) {
  Sheet sheet;
  sheet.name = std::move(name);
  return sheet;
}

// ---------------------------------------------------------------------------
// Workbook
// ---------------------------------------------------------------------------

Workbook Workbook::new_blank() {
  Workbook workbook;
  workbook.sheets.push_back(Sheet::named(next_sheet_name(workbook)));
  return workbook;
}

std::optional<std::size_t> Workbook::sheet_index_by_name(std::string_view name) const {
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    if (sheet_names_equal(sheets[i].name, name)) return i;
  }
  return std::nullopt;
}

std::string next_sheet_name(const Workbook& workbook) {
  std::string base = pick_localized("Blatt", "Sheet", "Sayfa", "Arkusz");
  // Gaps are filled: with "Sheet 1" and "Sheet 3" present the result is "Sheet 2". The loop ends
  // because each sheet can block at most one number.
  for (std::uint64_t n = 1;; ++n) {
    std::string candidate = base + " " + std::to_string(n);
    if (!workbook.sheet_index_by_name(candidate)) return candidate;
  }
}

std::string next_table_name(const Workbook& workbook, const std::vector<std::string>& taken) {
  // The set holds views into `taken` and the workbook's table names, so neither may change while
  // it is in use.
  std::unordered_set<std::string_view> used(taken.begin(), taken.end());
  for (const auto& sheet : workbook.sheets) {
    for (const auto& table : sheet.tables) used.insert(table.name);
  }
  std::string base = pick_localized("Tabelle", "Table", "Tablo", "Tabela");
  for (std::uint64_t n = 1;; ++n) {
    std::string candidate = base + " " + std::to_string(n);
    if (!used.contains(candidate)) return candidate;
  }
}

std::string next_table_name(const Workbook& workbook) { return next_table_name(workbook, {}); }

Value cell_value(const ComputedValues& computed, const Workbook& workbook, std::size_t sheet, std::uint32_t row,
                 std::uint32_t col) {
  if (computed) {
    // A computed result wins even over a stored constant, and is asked for before the sheet index
    // is checked.
    if (const Value* value = computed(CellKey{sheet, row, col})) return *value;
  }
  if (sheet >= workbook.sheets.size()) return Value();
  const auto* cell = workbook.sheets[sheet].cell_at(row, col);
  if (!cell || cell->content.is_formula()) return Value();
  return cell->content.value();
}

}  // namespace tabrix_kern
