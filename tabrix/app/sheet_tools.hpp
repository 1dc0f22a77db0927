#pragma once
// The sheet tools the edits and dialogs call (find, goal seek, auto-filter,
// duplicate rows, replace, text to columns), as one table of functions. The
// kernel's tools (tabrix/kern/tools) fill it, once, before any window
// opens; read on the main thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/tools/find_replace.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_app {

// A found cell of find and replace.
using FoundCell = tabrix_kern::FoundCell;

struct SheetTools {
  // Every cell of every sheet, row by row, whose input text (in formulas)
  // or displayed value contains the search text (equals it: whole cell);
  // without match case both sides lower-cased; an empty search finds nothing.
  std::function<std::vector<FoundCell>(const tabrix_kern::Workbook&, const tabrix_kern::RecalcResult&,
                                       const std::string& search, bool match_case, bool whole_cell, bool in_formulas)>
      find_in_sheet;
  // The number for the changing cell that makes the target cell's value
  // equal the goal (secant steps); none when no solution is found.
  std::function<std::optional<double>(const tabrix_kern::Workbook&, std::size_t sheet, tabrix_kern::Pos target,
                                      std::pair<double, double> serials, tabrix_kern::Pos changing, double goal)>
      goal_seek;
  // Shows the rows of the filter area below its header row, then hides those
  // whose display text in a column with a condition is one of its hidden values.
  std::function<void(tabrix_kern::Workbook&, const tabrix_kern::RecalcResult&, std::size_t sheet)> apply_filter;
  // Removes rows equal to an earlier row of the area; the rest move up.
  std::function<std::size_t(tabrix_kern::Workbook&, const tabrix_kern::RecalcResult&, std::size_t sheet,
                            const tabrix_kern::Area&, bool header)>
      remove_duplicate_rows;
  // Replaces in the edit text of each listed cell and stores it as typed input;
  // formula cells only with `in_formulas`.
  std::function<std::size_t(tabrix_kern::Workbook&, const std::vector<FoundCell>&, const std::string& search,
                            const std::string& replacement, bool match_case, std::int32_t year, bool in_formulas)>
      replace_in_cells;
  // Splits the first cell of each row of the area at the delimiter.
  std::function<void(tabrix_kern::Workbook&, std::size_t sheet, const tabrix_kern::Area&, char32_t delimiter,
                     std::int32_t year)>
      split_text_to_columns;
};

// The kernel's tools.
SheetTools kernel_sheet_tools();
const SheetTools& sheet_tools();

}  // namespace tabrix_app
