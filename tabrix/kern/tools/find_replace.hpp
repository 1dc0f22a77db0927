#pragma once
// The two texts of a cell and find and replace over them. The display text
// is what the grid shows (the value under the cell's number format); the
// input text is what the user would type to make the cell again (a formula
// in the kernel language's spelling, a number in the general format).
//
// Text comparisons that ignore case use the full Unicode lower case of both
// sides. Nothing here reports errors: a cell whose new input the typed-input
// rules refuse is left as it was and not counted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// A found cell: sheet index, zero-based row and column.
struct FoundCell {
  std::size_t sheet = 0;
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  friend bool operator==(const FoundCell&, const FoundCell&) = default;
  friend auto operator<=>(const FoundCell&, const FoundCell&) = default;
};

// The display text from the recalculation results (the sheet must exist).
std::string cell_display_text(const Workbook& workbook, const RecalcResult& results, std::size_t sheet,
                              std::uint32_t row, std::uint32_t col);

// "=" and the formula in the kernel language's form (German names and ";"
// in German; English names with ";" and the decimal comma in Turkish and
// Polish; the canonical text in English); a number in the general format
// with 15 digits and the language's decimal mark; any other constant as its
// plain text; "" for an empty or missing cell. The sheet must exist.
std::string cell_input_text(const Workbook& workbook, std::size_t sheet, std::uint32_t row, std::uint32_t col);

// Every stored cell of every sheet whose compared text matches: the input
// text with `in_formulas`, else the display text; equal with `whole_cell`,
// else containing the search text; both lower-cased without `match_case`.
// Sheet by sheet, row by row, left to right. An empty search finds nothing.
std::vector<FoundCell> find_in_sheet(const Workbook& workbook, const RecalcResult& results, std::string_view search,
                                     bool match_case, bool whole_cell, bool in_formulas);

// Replaces every occurrence of `search` in the input text of each listed
// cell, left to right without overlap, and stores the result as typed input
// (`year` completes dates typed without one). Without `match_case` the
// occurrences are found in the lower-cased text and mapped back to the
// original characters, whose case outside the matches is kept; where a match
// cannot be mapped back to whole characters the cell is replaced by the
// case-sensitive rule instead.
//
// A formula cell is rewritten only with `in_formulas`: found by its shown
// result, its formula text must not change (replacing 5 by 6 must not turn
// =SUM(A1:A5) into =SUM(A1:A6)). Returns the number of cells changed.
std::size_t replace_in_cells(Workbook& workbook, const std::vector<FoundCell>& cells, std::string_view search,
                             std::string_view replacement, bool match_case, std::int32_t year,
                             bool in_formulas = false);

}  // namespace tabrix_kern
