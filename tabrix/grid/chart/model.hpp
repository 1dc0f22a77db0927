#pragma once
// What a chart shows, computed from its cell range (read in the kernel,
// tabrix/kern/tools/chart_data.hpp), kept per change of the document; the
// "nice" value axis, the tick labels, the category label spacing, the legend
// row and the pie slices. Pure; the renderer (chart/render.hpp) paints it.
//
// Input from cells is outside input: values may be infinite, huge or all
// alike, and a chart may be squeezed to nothing. Non-finite values count as
// no value, an axis never has more than kMaxTicks ticks and never a zero
// step, and sums that overflow are left out of the scale.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tabrix/grid/cells.hpp"
#include "tabrix/kern/tools/chart_data.hpp"
#include "tabrix/kern/workbook/objects.hpp"

namespace tabrix_grid::chart {

using tabrix_kern::ChartData;
using tabrix_kern::ChartSeries;
using tabrix_kern::strip_decimals;
using tabrix_kern::tick_format;

// The chart's data as the view shows it (tabrix_kern::read_chart_data).
// Series names of a range without header come from `series_name(n)`
// ("Reihe {}" translated, n counted from 1).
ChartData read_chart_data(const tabrix_kern::Chart& chart, const SheetCells& cells,
                          const std::function<std::string(std::size_t)>& series_name);

// read_chart_data once per change: with the cells' revision known, the
// data of the charts read last are kept until the document or its revision
// changes (the view asks every frame). Without a revision it reads anew.
std::shared_ptr<const ChartData> chart_data(const tabrix_kern::Chart& chart, const SheetCells& cells,
                                            const std::function<std::string(std::size_t)>& series_name);

inline constexpr std::size_t kMaxTicks = 100;

struct AxisScale {
  double min = 0;
  double max = 1;
  double step = 1;
  std::vector<double> ticks;  // min + i × step, at most kMaxTicks + 1
  // Where a value lies between min (0) and max (1); finite for any input.
  double fraction(double v) const;
};

// The nice scale over [lo, hi] (lo ≤ hi, both finite).
AxisScale nice_scale(double lo, double hi);

// The value range a kind's axis covers: the values (for stacked columns the
// positive and negative sums per point), with 0 for column, stacked, bar and
// area; none when there are no values.
std::optional<std::pair<double, double>> value_range(tabrix_kern::ChartKind kind, const ChartData& data);
// The value axis of a kind: nice_scale of value_range, 0..1 (line, scatter)
// or -1..1 (others, after widening) without values.
AxisScale value_axis(tabrix_kern::ChartKind kind, const ChartData& data);
// The scatter chart's horizontal axis over its x values.
AxisScale x_axis(const ChartData& data);

// Every k-th category label is drawn, k = max(1, ceil(room / slot)); a slot
// of zero or less (a squeezed plot) shows the first label only.
std::size_t label_stride(double room, double slot, std::size_t points);

// The legend row: entries of the given widths, centred on `center`; an
// entry passing center + width / 2 is dropped with all after it. Returns
// the left x of each kept entry.
std::vector<double> legend_positions(const std::vector<double>& entry_widths, double center, double width);

struct Slice {
  std::size_t point = 0;   // index of the point (colour index)
  double start_deg = 0;    // screen degrees, 0 = 3 o'clock, clockwise
  double sweep_deg = 0;
  double share = 0;        // of the total, 0 to 1
  std::string label;       // "25%", empty below 4 %
};

// Slices of the first series: from 12 o'clock clockwise; values without a
// number, negative or not finite count 0; zero slices are left out; none
// when the total is 0.
std::vector<Slice> pie_slices(const ChartData& data);

// The title: the chart's own, else the only series' name, else none.
std::optional<std::string> chart_title(const tabrix_kern::Chart& chart, const ChartData& data);
// A legend shows when the flag is set and the kind is pie or doughnut or
// there is more than one series.
bool shows_legend(const tabrix_kern::Chart& chart, const ChartData& data);

// The chart colour of an index (modulo 8), opaque RGB.
tabrix_kern::Rgb chart_colour(std::size_t index);

// Bar corner radius: a third of the smaller side, between 0 and 3.
double bar_radius(double width, double height);

}  // namespace tabrix_grid::chart
