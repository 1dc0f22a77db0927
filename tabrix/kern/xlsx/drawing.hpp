#pragma once
// The drawing part of a worksheet: charts that the sheet model can hold are
// kept (one data area on their own sheet, eight kinds); pictures, shapes,
// controls and other charts become import losses.

#include <optional>
#include <string_view>

#include "tabrix/kern/workbook/chart_lines.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/losses.hpp"
#include "tabrix/kern/xlsx/package.hpp"

namespace tabrix_kern::xlsx {

// Appends the drawing's charts to the sheet; a message only when a part
// cannot be read or parsed. `value` gives the cells' values as the file
// stores them (formula cells by their stored results).
Read<void> read_sheet_drawing(Package& package, std::string_view part_name, Sheet& sheet, LossList& losses,
                              const ChartCellValue& value);

// A chart part's chart without its placement; none when the model cannot
// hold it (no chart type, no usable series, data on another sheet).
std::optional<Chart> read_chart_part(const XmlElement& root, std::string_view sheet_name);

// Whether the model holds the chart part's chart as it is, as `chart` (read
// from it) over the sheet's values: one plot of a kind and stacking the
// model has, and every series, its name and its categories on the lines the
// model reads from the data area (chart_lines.hpp), in that order.
bool chart_is_held(const XmlElement& root, const Chart& chart, const Sheet& sheet, const ChartCellValue& value);

// A "from" or "to" marker in sheet units.
FloatPair anchor_point(const XmlElement& marker, const Sheet& sheet);

}  // namespace tabrix_kern::xlsx
