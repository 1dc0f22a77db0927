#pragma once
// How a chart's data area splits into series: which line holds the series
// names and which the categories, as the file writer saves a chart and the
// file reader checks that a chart it reads is one the model can hold.

#include <cstdint>
#include <functional>

#include "tabrix/kern/base/value.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// With by_rows every row of the area is a line (a series) and every column a
// point; otherwise every column is a line and every row a point.
struct ChartShape {
  Area data;                // clamped to the used cells when it runs to the sheet's end
  std::uint32_t lines = 0;
  std::uint32_t points = 0;
  bool header = false;      // point 0 of every line names the series
  bool category = false;    // line 0 holds the categories (a scatter chart's x values)
  std::uint32_t first = 0;  // first data point
  // Series s is line s + 1 with a category line, else line s.
  std::uint32_t series() const { return lines - (category ? 1 : 0); }
};

// The value a chart shows of a cell: a constant, or a formula's result.
using ChartCellValue = std::function<Value(std::uint32_t row, std::uint32_t col)>;

// Which of a chart's lines holds what, from the values of its lines and
// points (value(line, point)). Header: at least two points, and a text at
// point 0 of a line after the first, or of the only line (a one-column
// chart names its series so too). Category line: at least two lines, and a
// text in line 0 at a data point, else an empty corner, else a text corner
// above a header.
struct ChartRoles {
  bool header = false;
  bool category = false;
};
ChartRoles chart_roles(std::uint32_t lines, std::uint32_t points,
                       const std::function<Value(std::uint32_t line, std::uint32_t point)>& value);

// The shape of the chart's area by chart_roles.
ChartShape chart_shape(const Chart& chart, const Sheet& sheet, const ChartCellValue& value);
// The cell of line `line` and point `point` of the area.
Pos chart_cell(const Chart& chart, const Area& data, std::uint32_t line, std::uint32_t point);
// The cells of one line from point `first` to point `last`.
Area chart_line_area(const Chart& chart, const Area& data, std::uint32_t line, std::uint32_t first,
                     std::uint32_t last);

}  // namespace tabrix_kern
