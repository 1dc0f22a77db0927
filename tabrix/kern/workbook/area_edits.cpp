#include "tabrix/kern/workbook/area_edits.hpp"

#include <algorithm>
#include <optional>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_kern {
namespace {

constexpr Localized4 kAreaTooLarge{
    "Die Auswahl ist zu groß: Diese Bearbeitung würde mehr als 2 Millionen Zellen füllen. Es wurde nichts geändert.",
    "The selection is too large: this edit would fill more than 2 million cells. Nothing was changed.",
    "Seçim çok büyük: Bu düzenleme 2 milyondan fazla hücreyi doldururdu. Hiçbir şey değiştirilmedi.",
    "Zaznaczenie jest za duże: ta zmiana wypełniłaby ponad 2 miliony komórek. Nic nie zostało zmienione.",
};

// Whether a cell would be removed at its position (Sheet::put_cell).
bool dropped(const Sheet& sheet, const Pos& pos, const SheetCell& cell) {
  if (!cell.content.is_empty()) return false;
  const StyleRef& base = sheet.base_style(pos.row, pos.col);
  return base.is_default() ? cell.style.is_default() : cell.style == base;
}

// The change applied to one style. An area holds few distinct styles, met
// again and again: the last few changed ones are kept, so cells that shared
// a style share the changed one.
class ChangedStyles {
 public:
  explicit ChangedStyles(const StyleChange& change) : change_(change) {}
  const StyleRef& operator()(const StyleRef& from) {
    for (std::size_t i = 0; i < kept_.size(); ++i)
      if (kept_[i].first == from) {
        if (i) std::swap(kept_[i], kept_[0]);
        return kept_[0].second;
      }
    CellStyle style = from;
    change_(style);
    if (kept_.size() == kKept) kept_.pop_back();
    kept_.insert(kept_.begin(), {from, StyleRef(style)});
    return kept_[0].second;
  }

 private:
  static constexpr std::size_t kKept = 8;
  const StyleChange& change_;
  std::vector<std::pair<StyleRef, StyleRef>> kept_;
};

// The keys of a line-style map within [first, last].
std::vector<std::uint32_t> keys_within(const StyleMap& map, std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> out;
  for (auto it = map.lower_bound(first); it != map.end() && it->first <= last; ++it) out.push_back(it->first);
  return out;
}

void set_line_style(StyleMap& map, std::uint32_t key, const StyleRef& style) {
  if (style.is_default())
    map.erase(key);
  else
    map.insert_or_assign(key, style);
}

const StyleRef& line_style(const StyleMap& map, std::uint32_t key) {
  static const StyleRef none;
  const StyleRef* found = map.get(key);
  return found ? *found : none;
}

}  // namespace

std::string area_too_large_message() { return pick_localized(kAreaTooLarge); }

std::uint64_t area_positions(const Area& a) {
  if (a.r1 < a.r0 || a.c1 < a.c0) return 0;
  return (std::uint64_t(a.r1) - a.r0 + 1) * (std::uint64_t(a.c1) - a.c0 + 1);
}

void put_cells(Sheet& sheet, std::vector<std::pair<Pos, SheetCell>> cells) {
  if (cells.empty()) return;
  std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Few against the sheet's cells: each into its place.
  if (cells.size() <= 64 || cells.size() * 8 < sheet.cells.size()) {
    for (auto& [pos, cell] : cells) sheet.put_cell(pos.row, pos.col, std::move(cell));
    return;
  }
  CellMap::Builder built;
  auto it = sheet.cells.begin();
  const auto end = sheet.cells.end();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i + 1 < cells.size() && cells[i + 1].first == cells[i].first) continue;  // the later one wins
    const Pos pos = cells[i].first;
    if (pos.row > kLastRow || pos.col > kLastCol) continue;
    for (; it != end && it->first < pos; ++it) built.append(it->first, it->second);
    if (it != end && it->first == pos) ++it;
    if (!dropped(sheet, pos, cells[i].second)) built.append(pos, std::move(cells[i].second));
  }
  for (; it != end; ++it) built.append(it->first, it->second);
  sheet.cells = built.finish();
}

std::expected<void, std::string> restyle_area(Sheet& sheet, const Area& a, const StyleChange& change) {
  if (a.r1 < a.r0 || a.c1 < a.c0) return {};
  ChangedStyles changed(change);
  const bool whole_rows = a.c0 == 0 && a.c1 == kLastCol;
  const bool whole_cols = a.r0 == 0 && a.r1 == kLastRow;
  const bool formats_empty = !changed(StyleRef()).is_default();
  const std::uint64_t width = std::uint64_t(a.c1) - a.c0 + 1, height = std::uint64_t(a.r1) - a.r0 + 1;
  const std::vector<std::uint32_t> styled_rows = keys_within(sheet.row_styles, a.r0, a.r1);
  const std::vector<std::uint32_t> styled_cols = keys_within(sheet.col_styles, a.c0, a.c1);

  // Positions without a cell that get one (line formats are bounded by the
  // sheet's length and not counted).
  std::uint64_t cost = 0;
  if (whole_rows && whole_cols) cost = 0;
  else if (whole_cols) cost = styled_rows.size() * width;  // a row's format beats the column's
  else if (whole_rows) cost = (height - styled_rows.size()) * styled_cols.size();
  else if (formats_empty) cost = area_positions(a);
  else cost = styled_rows.size() * width + styled_cols.size() * height;
  if (cost > kMaxAreaEditCells) return std::unexpected(area_too_large_message());

  // The cells, judged by the line formats as they were.
  std::vector<std::pair<Pos, SheetCell>> out;
  auto explicit_cell = [&](std::uint32_t r, std::uint32_t c, const StyleRef& base) {
    if (!sheet.cell_at(r, c)) out.emplace_back(Pos{r, c}, SheetCell{CellContent(), changed(base)});
  };
  if (!whole_rows && !whole_cols && formats_empty) {
    for (std::uint64_t r = a.r0; r <= a.r1; ++r)
      for (std::uint64_t c = a.c0; c <= a.c1; ++c) {
        const auto row = std::uint32_t(r), col = std::uint32_t(c);
        const SheetCell* stored = sheet.cell_at(row, col);
        out.emplace_back(Pos{row, col}, stored ? SheetCell{stored->content, changed(stored->style)}
                                               : SheetCell{CellContent(), changed(sheet.base_style(row, col))});
      }
  } else {
    for_each_cell_in(sheet, a, [&](const Pos& pos, const SheetCell& cell) {
      out.emplace_back(pos, SheetCell{cell.content, changed(cell.style)});
    });
    // Positions of a row with a format of its own, in the area's columns.
    auto rows_over_columns = [&] {
      for (std::uint32_t r : styled_rows)
        for (std::uint64_t c = a.c0; c <= a.c1; ++c) explicit_cell(r, std::uint32_t(c), line_style(sheet.row_styles, r));
    };
    // Positions of a column with a format of its own, in the area's rows
    // without one.
    auto columns_in_other_rows = [&] {
      std::size_t next = 0;
      for (std::uint64_t r = a.r0; r <= a.r1 && !styled_cols.empty(); ++r) {
        if (next < styled_rows.size() && styled_rows[next] == r) {
          ++next;
          continue;
        }
        for (std::uint32_t c : styled_cols) explicit_cell(std::uint32_t(r), c, line_style(sheet.col_styles, c));
      }
    };
    // Positions that show a row's or a column's format which the change of
    // the area's own lines does not reach get a cell of their own: a row's
    // beats the columns' formats whole columns get, and the rows' formats
    // whole rows get would hide the columns'.
    if (!whole_rows) rows_over_columns();
    if (!whole_cols) columns_in_other_rows();
  }

  // The formats of the whole lines: every column of the whole sheet (and
  // the rows that have their own), the columns of whole columns, the rows
  // of whole rows.
  if (whole_cols)
    for (std::uint64_t c = a.c0; c <= a.c1; ++c) {
      const auto col = std::uint32_t(c);
      set_line_style(sheet.col_styles, col, changed(line_style(sheet.col_styles, col)));
    }
  if (whole_rows && whole_cols) {
    for (std::uint32_t r : styled_rows) set_line_style(sheet.row_styles, r, changed(line_style(sheet.row_styles, r)));
  } else if (whole_rows) {
    for (std::uint64_t r = a.r0; r <= a.r1; ++r) {
      const auto row = std::uint32_t(r);
      set_line_style(sheet.row_styles, row, changed(line_style(sheet.row_styles, row)));
    }
  }
  put_cells(sheet, std::move(out));
  return {};
}

std::expected<void, std::string> set_input_in_area(Sheet& sheet, const Area& a, const TypedInput& input) {
  const auto* formula = std::get_if<Formula>(&input);
  const auto* typed = std::get_if<TypedValue>(&input);
  if (!formula && !typed) return {};
  std::vector<std::pair<Pos, SheetCell>> out;
  if (typed && typed->value.is_empty() && !typed->format) {
    // Nothing typed: the contents go, the formats stay.
    for_each_cell_in(sheet, a, [&](const Pos& pos, const SheetCell& cell) {
      out.emplace_back(pos, SheetCell{CellContent(), cell.style});
    });
    put_cells(sheet, std::move(out));
    return {};
  }
  if (area_positions(a) > kMaxAreaEditCells) return std::unexpected(area_too_large_message());
  const Formula* tree = formula && formula->has_tree() ? formula : nullptr;
  // A typed value's implied format goes to styles without a format.
  std::optional<StyleRef> from;
  StyleRef to;
  auto formatted = [&](const StyleRef& style) -> const StyleRef& {
    if (!typed || !typed->format || style->number_format) return style;
    if (!from || !(*from == style)) {
      CellStyle changed = style;
      changed.number_format = typed->format;
      from = style;
      to = StyleRef(changed);
    }
    return to;
  };
  out.reserve(std::size_t(area_positions(a)));
  for (std::uint64_t r = a.r0; r <= a.r1; ++r)
    for (std::uint64_t c = a.c0; c <= a.c1; ++c) {
      const auto row = std::uint32_t(r), col = std::uint32_t(c);
      const SheetCell* stored = sheet.cell_at(row, col);
      SheetCell cell{CellContent(), formatted(stored ? stored->style : sheet.base_style(row, col))};
      if (formula) {
        if ((r == a.r0 && c == a.c0) || !tree)
          cell.content = *formula;
        else
          cell.content = tree->moved(std::int64_t(r - a.r0), std::int64_t(c - a.c0));
      } else {
        cell.content = typed->value;
      }
      out.emplace_back(Pos{row, col}, std::move(cell));
    }
  put_cells(sheet, std::move(out));
  return {};
}

}  // namespace tabrix_kern
