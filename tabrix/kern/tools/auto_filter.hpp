#pragma once
// The auto-filter of a sheet: its record (model.hpp, `AutoFilter`) names per
// column the display texts whose rows are hidden, as XLSX files mean it. The
// first row of the filter's area holds the headings; the rows below are the
// data rows. Work is clipped to the sheet's used rows: rows below the last
// stored cell hold nothing and are never hidden by the filter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// Shows every data row of the filter, whatever hid it, then hides each data
// row whose display text in some condition's column equals one of that
// condition's texts byte for byte. Nothing happens without a filter; the
// heading row and rows outside the area are never touched.
void apply_filter(Workbook& workbook, const RecalcResult& results, std::size_t sheet);

// The texts the drop-down of an absolute column offers: the display texts of
// the filter's data rows in that column (blank cells give ""), every exact
// duplicate dropped: the empty text first, then the texts of numbers and
// dates in the order of their values (1, 2, 10), then the other texts sorted
// stably by their lower case. Empty without a filter or for a column outside
// its area.
std::vector<std::string> filter_column_values(const Workbook& workbook, const RecalcResult& results,
                                              std::size_t sheet, std::uint32_t column);

}  // namespace tabrix_kern
