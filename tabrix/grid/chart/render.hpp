#pragma once
// Paints a chart from its model (chart/model.hpp) into a rectangle: title,
// legend, value axis with grid lines and tick labels, category labels, and
// the columns, bars, lines, areas, markers or slices of its kind. Nothing is
// kept between frames.

#include "tabrix/grid/chart/model.hpp"
#include "tabrix/grid/draw_list.hpp"
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid::chart {

inline constexpr std::size_t kMaxMarkedPoints = 40;

struct ChartPaint {
  const tabrix_kern::Chart& chart;
  const SheetCells& cells;
  const SheetPalette& palette;
  float zoom = 1;
};

// The chart in the content rectangle.
void chart_view(const ChartPaint& p, gui::TextEngine& engine, DrawList& out, gui::Rect rect);
// The object's card (radius 8, outline 0.5 or 2 when selected), the chart
// 12 × zoom inside it, and the corner handles when selected.
void chart_frame(const ChartPaint& p, gui::TextEngine& engine, DrawList& out, gui::Rect rect, bool selected);
void chart_handles(const SheetPalette& palette, DrawList& out, gui::Rect rect);

// Where a point of the line, area and scatter kinds lies; none without a
// value (or, for scatter, without an x value).
struct PlotGeometry {
  gui::Rect plot;
  std::size_t points = 0;
  AxisScale y;
  std::optional<AxisScale> x;  // scatter
};
std::optional<gui::Vec2> chart_point_position(const PlotGeometry& g, std::size_t index, std::optional<double> value,
                                              std::optional<double> x_value);

}  // namespace tabrix_grid::chart
