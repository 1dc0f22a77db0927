#pragma once
// The kernel side of the data menu: text to columns, removal of duplicate
// rows and goal seek. The first two change the workbook in place and are run
// by the program inside one undoable edit; goal seek works on copies and only
// reports the value it found.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// For each row of the area, a text constant in the area's first column is
// split at every `separator`; part k, trimmed of white space, is typed into
// the column first + k of that row (an empty part empties the cell; a part
// the typed-input rules refuse is stored as text). Formulas, numbers and
// other non-text cells stay. Parts past the last column are dropped.
void split_text_to_columns(Workbook& workbook, std::size_t sheet, const Area& area, char32_t separator,
                           std::int32_t year);

// Removes each row of the area (below the heading row with `header`) whose
// display texts across the area's columns equal, ignoring case, those of an
// earlier row. The cells of the area's columns below a removed row move up
// and the area's last rows become empty; cells outside those columns stay.
// References into the moved cells follow them and references to a removed
// row's cells become #REF!, as when rows are deleted. The area is clipped to
// the used rows. Returns the number of rows removed.
std::size_t remove_duplicate_rows(Workbook& workbook, const RecalcResult& results, std::size_t sheet,
                                  const Area& area, bool header);

// The changing cell's value that makes the target cell's number equal
// `wanted`, found by the secant method on copies of the workbook (at most
// 100 steps); none when the search fails. The workbook is not changed.
std::optional<double> goal_seek(const Workbook& workbook, std::size_t sheet, std::uint32_t target_row,
                                std::uint32_t target_col, double wanted, std::uint32_t changing_row,
                                std::uint32_t changing_col, const RecalcClock& clock);

// The target's number minus `wanted` after storing x into the changing cell
// of a copy and recalculating it; none when the target shows an error or a
// text that is no number (empty counts as 0, booleans as 1 and 0).
std::optional<double> goal_seek_residual(const Workbook& workbook, std::size_t sheet, std::uint32_t target_row,
                                         std::uint32_t target_col, double wanted, std::uint32_t changing_row,
                                         std::uint32_t changing_col, const RecalcClock& clock, double x);

}  // namespace tabrix_kern
