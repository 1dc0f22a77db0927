#pragma once
// The legend entries of charts: the automatic chart colours are fixed here.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "lumivo/canvas/color.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_canvas {

struct LegendEntry {
  std::string text;
  Premul color;
};
// Series colours: own colour, else Accent1..6 by index, darkened by 30 %
// from the seventh series on; faded by `opacity`.
std::vector<LegendEntry> legend_entries_for_series(std::span<const lumivo_model::Series> series,
                                                   const lumivo_model::Theme& theme, float opacity);
// Pie and doughnut slices: Accent1..6 by index, channels times 0.7 from the
// seventh on; faded by `opacity`.
std::vector<LegendEntry> legend_entries_for_categories(const std::vector<std::string>& categories,
                                                       const lumivo_model::Theme& theme, float opacity);
// The colour of series i (legend_entries_for_series) and of slice i
// (legend_entries_for_categories), alone.
Premul series_color(const lumivo_model::Series& series, std::size_t index, const lumivo_model::Theme& theme,
                    float opacity);
Premul category_color(std::size_t index, const lumivo_model::Theme& theme, float opacity);

}  // namespace lumivo_canvas
