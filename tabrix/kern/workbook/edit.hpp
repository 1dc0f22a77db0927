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
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// Visits the stored cells inside the area in map order (row, then column),
// never probing empty positions.
template <class F>
void for_each_cell_in(const Sheet& sheet, const Area& area, F&& f) {
  auto it = sheet.cells.lower_bound(Pos{area.r0, area.c0});
  while (it != sheet.cells.end() && it->first.row <= area.r1) {
    const Pos pos = it->first;
    if (pos.col < area.c0) {
      it = sheet.cells.lower_bound(Pos{pos.row, area.c0});
      continue;
    }
    if (pos.col > area.c1) {
      if (pos.row == area.r1) break;
      it = sheet.cells.lower_bound(Pos{pos.row + 1, area.c0});
      continue;
    }
    f(pos, it->second);
    ++it;
  }
}

// The positions an edit of every position of a selection reaches (typing
// over, filling, formatting). An area of up to kWholeReachCells positions is
// reached whole. A larger one (whole rows or columns, the whole sheet) ends
// at the sheet's used cells; and where even that rectangle is mostly empty,
// as when one cell lies far below the rest, only the rows and columns that
// hold cells are reached, or, where those still make too many, only the
// stored cells. So such an edit costs what the used cells cost, never the
// sheet's size.
inline constexpr std::uint64_t kWholeReachCells = 199'999;
struct EditReach {
  enum class Kind { Whole, Grid, Stored };
  Kind kind = Kind::Whole;
  Area bounds;                      // holds every reached position; starts where the area does
  std::vector<std::uint32_t> rows;  // Grid: the reached rows of bounds, ascending
  std::vector<std::uint32_t> cols;  // Grid: the reached columns, ascending
  std::vector<Pos> cells;           // Stored: the reached positions in map order

  // Visits the reached positions row by row.
  template <class F>
  void for_each(F&& f) const {
    switch (kind) {
      case Kind::Whole:
        for (std::uint32_t r = bounds.r0;; ++r) {
          for (std::uint32_t c = bounds.c0;; ++c) {
            f(r, c);
            if (c == bounds.c1) break;
          }
          if (r == bounds.r1) break;
        }
        break;
      case Kind::Grid:
        for (std::uint32_t r : rows)
          for (std::uint32_t c : cols) f(r, c);
        break;
      case Kind::Stored:
        for (const Pos& p : cells) f(p.row, p.col);
        break;
    }
  }
};
EditReach edit_reach(const Sheet& sheet, const Area& area);
// The same for an area already cut where its caller wants it: whole when it
// holds up to kWholeReachCells positions or the stored cells fill a good
// part of it, else the used rows and columns or the stored cells.
EditReach reach_within(const Sheet& sheet, const Area& bounds);

// Reads the text as typed input and stores it, keeping the cell's style. An
// implied number format replaces the cell's code when the cell has none or
// one of another kind. A formula that does not parse gives the parser's
// message and changes nothing.
std::expected<void, std::string> set_cell_input(Workbook& workbook, std::size_t sheet, std::uint32_t row,
                                                std::uint32_t col, std::string_view text, std::int32_t default_year);

// Empties the contents and/or resets the formats of the stored cells in the
// area; cells left entirely default are dropped. Notes, links, merges and
// everything else stay.
void clear_range(Workbook& workbook, std::size_t sheet, const Area& area, bool clear_contents, bool clear_formats);

// False for an area of one cell (merged areas reduced to one are dropped).
bool is_multi_cell(const Area& area);

// count > 0 inserts count rows or columns before `position`; count < 0
// deletes -count of them starting at `position`. Indexes, keyed entries and
// areas all shift by one rule: an index past the end or in the deleted band
// is dropped; an area on an insertion grows where it straddles the position
// and keeps an end in the last row or column, on a deletion it shrinks by the
// deleted part and is dropped when it lay wholly inside it. An insertion
// that would push a stored cell, note or link past the last row or column is
// refused with a message in the kernel language, and nothing changes: that
// would lose data.
std::expected<void, std::string> shift_cells(Workbook& workbook, std::size_t sheet, Axis axis,
                                             std::uint32_t position, std::int64_t count);

// What a shift did to the formulas of the edited sheet. Every formula of it
// not listed reads the same cells as before, moved with it where it moved,
// and gives the same formula again when the shift is undone by its inverse.
struct ShiftReport {
  // The new places of the formulas that were rewritten or whose results
  // follow where they stand (ROW, COLUMN, FORMULATEXT, CELL).
  std::vector<Pos> rewritten;
};
std::expected<void, std::string> shift_cells(Workbook& workbook, std::size_t sheet, Axis axis,
                                             std::uint32_t position, std::int64_t count, ShiftReport* report);

}  // namespace tabrix_kern
