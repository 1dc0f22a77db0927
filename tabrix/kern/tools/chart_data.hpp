#pragma once
// What a chart shows of its cell range, for the sheet view and the PDF
// alike: which line names the series and which holds the categories (the
// rule of chart_lines.hpp), the categories' display texts, the series and
// their values, and the number format of the first value cell, which the
// value axis shows.
//
// Values from cells are outside input: non-finite ones count as no value,
// and a range over whole columns or rows reads no further than the cells
// it holds.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

struct ChartSeries {
  std::string name;
  std::vector<std::optional<double>> values;  // one per point
};

struct ChartData {
  bool has_header = false;
  bool has_categories = false;
  std::vector<std::string> categories;          // one label per point
  std::vector<ChartSeries> series;
  std::vector<std::optional<double>> x_values;  // scatter: one per point
  std::optional<std::string> value_format;      // number format of the first value cell
  // No series, no point, or not one number: the chart shows its message.
  bool empty() const;
};

// Reads the chart's range on the sheet with the results of the last
// recalculation. `used` is the sheet's used area (a long range is cut
// there); series of a range without header are named `series_name(n)`,
// n counted from 1.
ChartData read_chart_data(const Chart& chart, const Workbook& workbook, const RecalcResult& results,
                          std::size_t sheet, const std::optional<Area>& used,
                          const std::function<std::string(std::size_t)>& series_name);

// The number format of tick labels: the first value cell's, with its decimal
// places removed when the step is a whole number.
std::optional<std::string> tick_format(const std::optional<std::string>& code, double step);
// The code with every "." followed by 0, # or ? placeholders removed.
std::string strip_decimals(std::string_view code);

}  // namespace tabrix_kern
