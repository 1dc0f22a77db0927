#pragma once
// Edits of the cells of one sheet: clearing an area and inserting or deleting
// whole rows or columns, which moves everything on the sheet tied to a row or
// column and adjusts every formula of the workbook that points at the moved
// cells. All work in place; the sheet index must name an existing sheet.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// Visits the entries of a map by position (cells, notes) inside the area in
// map order (row, then column), never probing empty positions.
template <class Map, class F>
void for_each_entry_in(const Map& map, const Area& area, F&& f) {
  auto it = map.lower_bound(Pos{area.r0, area.c0});
  while (it != map.end() && it->first.row <= area.r1) {
    const Pos pos = it->first;
    if (pos.col < area.c0) {
      it = map.lower_bound(Pos{pos.row, area.c0});
      continue;
    }
    if (pos.col > area.c1) {
      if (pos.row == area.r1) break;
      it = map.lower_bound(Pos{pos.row + 1, area.c0});
      continue;
    }
    f(pos, it->second);
    ++it;
  }
}

// The stored cells inside the area, as above.
template <class F>
void for_each_cell_in(const Sheet& sheet, const Area& area, F&& f) {
  for_each_entry_in(sheet.cells, area, std::forward<F>(f));
}

// The area a command that reads a selection works on (copying, a chart, a
// data tool): an area of up to kWholeReachCells positions as it is, a
// larger one (whole rows or columns, the whole sheet) cut at the sheet's
// used cells, or its first cell when it holds none. What such a command
// reads of it costs what is stored there (area_values.hpp).
inline constexpr std::uint64_t kWholeReachCells = 199'999;
Area edit_bounds(const Sheet& sheet, const Area& area);

// What text typed into a cell of this style becomes: under the Text format
// ("@") the text as typed, leading zeros, "=" and all, since that format is
// there to keep it so; else parse_input.
TypedInput parse_input_for(const CellStyle& style, std::string_view text, std::int32_t default_year);

// Reads the text as typed input (parse_input_for the cell's style) and
// stores it, keeping the cell's style. An implied number format replaces
// the cell's code when the cell has none or one of another kind. A formula
// that does not parse gives the parser's message and changes nothing.
std::expected<void, std::string> set_cell_input(Workbook& workbook, std::size_t sheet, std::uint32_t row,
                                                std::uint32_t col, std::string_view text, std::int32_t default_year);

// Empties the contents and/or resets the formats of the stored cells in the
// area; cells left empty with their position's base style are dropped.
// Resetting formats also drops the formats of the rows and columns the area
// covers whole and gives the default style to positions that show another
// row's or column's (restyle_area). Notes, links, merges and everything
// else stay.
void clear_range(Workbook& workbook, std::size_t sheet, const Area& area, bool clear_contents, bool clear_formats);

// False for an area of one cell (merged areas reduced to one are dropped).
bool is_multi_cell(const Area& area);

// count > 0 inserts count rows or columns before `position`; count < 0
// deletes -count of them starting at `position`. Indexes, keyed entries and
// areas all shift by one rule: an index past the end or in the deleted band
// is dropped (cells, notes, links and formats an insertion pushes past the
// last row or column are lost); an area on an insertion grows where it
// straddles the position and keeps an end in the last row or column, on a
// deletion it shrinks by the deleted part and is dropped when it lay wholly
// inside it. Never fails.
std::expected<void, std::string> shift_cells(Workbook& workbook, std::size_t sheet, Axis axis,
                                             std::uint32_t position, std::int64_t count);

// What a shift did to the formulas of the edited sheet. Every formula of it
// not listed reads the same cells as before, moved with it where it moved,
// and gives the same formula again when the shift is undone by its inverse.
struct ShiftReport {
  // The new places of the formulas that were rewritten or whose results
  // follow where they stand (ROW, COLUMN, FORMULATEXT, CELL).
  std::vector<Pos> rewritten;
  // Stored cells an insertion pushed past the last row or column.
  std::uint64_t pushed_off = 0;
};
std::expected<void, std::string> shift_cells(Workbook& workbook, std::size_t sheet, Axis axis,
                                             std::uint32_t position, std::int64_t count, ShiftReport* report);

// The notice of an insertion that pushed cells off the sheet, in the kernel
// language.
std::string pushed_off_message(std::uint64_t cells);

}  // namespace tabrix_kern
