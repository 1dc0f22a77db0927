#pragma once
// The number format a formula's result is shown in when its cell has none
// of its own, as LibreOffice gives it: the date functions give the date
// format (NOW a date with time, TIME a time), a reference or a lookup gives
// the format of the cell it takes its value from, a date plus or minus a
// number stays a date, and the difference or sum of two dates is a plain
// number. Nothing is stored: the cell keeps its own (General) format, so a
// later edit of the formula shows its new result as that result implies.

#include <cstdint>
#include <optional>
#include <string>

#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// The format code the formula of the cell implies for its result; none for
// a cell that holds no formula, or whose formula implies nothing. Reads
// only the workbook (the formula, the formats of the cells it refers to),
// a bounded amount of it. The sheet must exist.
std::optional<std::string> formula_result_format(const Workbook& workbook, std::size_t sheet, std::uint32_t row,
                                                 std::uint32_t col);

// The format code a value shown in the cell is formatted with: the cell's
// own code, else (General, or none) for a number the code its formula
// implies; none for General. The one rule for the grid, the PDF, copies and
// exports.
std::optional<std::string> shown_number_format(const Workbook& workbook, std::size_t sheet, std::uint32_t row,
                                               std::uint32_t col, const Value& value);

}  // namespace tabrix_kern
