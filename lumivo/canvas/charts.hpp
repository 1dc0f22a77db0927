#pragma once
// Charts on the slide: title, legend, value axis with rounded steps and
// gridlines, category labels, and columns, bars, lines, areas, scatter
// markers or pie and doughnut slices in the theme's colours, drawn
// axis-parallel in the shape's frame (rotation, flips and animated placement
// do not apply; opacity and the reveal clip do).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivo/canvas/color.hpp"
#include "lumivo/canvas/xform.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_canvas {

void paint_chart(const SlidePaint& paint, const lumivo_model::Shape& shape, float opacity);

// One line of text in the theme's body font (or `face`), `size` points,
// anchored at `at` (pixels): h 0 left, 1 centre, 2 right; v 0 top, 1 centre,
// 2 bottom.
void chart_text(const SlidePaint& paint, std::string_view text, gui::Vec2 at, float size, Premul color, int h,
                int v, bool bold = false, const std::optional<std::string>& face = std::nullopt);

// A value as charts write it: whole numbers (within 1e-9) in decimal,
// anything else with one decimal in the interface language.
std::string chart_number(const CanvasHost& host, double value);

// The value axis: step, top and bottom of the rounded range.
struct ValueAxis {
  double step = 1;
  double bottom = 0;
  double top = 1;
};
ValueAxis nice_axis(double min, double max);
// Values of the gridlines, bottom to top; never more than 100.
std::vector<double> gridline_values(const ValueAxis& axis);

}  // namespace lumivo_canvas
