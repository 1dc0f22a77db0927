#pragma once
// Charts as DrawingML chart parts with cell references and cached values,
// and one drawing part per sheet that anchors them over the grid.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tabrix/kern/workbook/chart_lines.hpp"
#include "tabrix/kern/workbook/objects.hpp"
#include "tabrix/kern/xlsx/save/context.hpp"

namespace tabrix_kern {

// The shape of the chart over the values the save writes.
ChartShape chart_shape(const SaveContext& ctx, std::size_t sheet, const Chart& chart);
// "'Umsatz 2024'!$B$2:$B$6", escaped.
std::string chart_range_ref(const SaveContext& ctx, std::size_t sheet, const Chart& chart, const ChartShape& shape,
                            std::uint32_t line, std::uint32_t first, std::uint32_t last);
std::string write_chart_part(const SaveContext& ctx, std::size_t sheet, const Chart& chart);
// The twoCellAnchor of chart k (0-based) of the sheet.
std::string write_chart_anchor(const Sheet& sheet, const Chart& chart, std::size_t k);

// Adds the chart parts, the drawing part and its relationships of sheet
// `sheet` (0-based) when it has charts; updates the sheet's relationships and
// tail. `chart_counter` counts charts over the workbook.
void add_chart_parts(SaveContext& ctx, std::size_t sheet, std::uint32_t& chart_counter, RelList& sheet_rels,
                     std::string& tail);

}  // namespace tabrix_kern
