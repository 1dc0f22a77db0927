/*
 * Picks automatic chart colours by position and pairs them with names for the legend, through the
 * same functions that give a single colour. Six accents repeat, with a changed shade from index 6
 * on. Series go through vertex_color, while categories compute their bytes straight from the
 * theme's table.
 */
#include "lumivo/canvas/data_builders.hpp"

#include <algorithm>
#include <cmath>

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

// The arithmetic needs Accent1 to Accent6 to be consecutive in Slot; index 7 gives 7 % 6 = 1, so
// Accent2.
lm::Slot accent(std::size_t i) { return static_cast<lm::Slot>(static_cast<int>(lm::Slot::Accent1) + int(i % 6)); }

}  // namespace

Premul series_color(const lm::Series& series, std::size_t i, const lm::Theme& theme, float opacity) {
  const lm::Color c = series.color ? *series.color : lm::Color::theme(accent(i), i < 6 ? 0.0f : -0.3f, 255);
  return vertex_color(c, theme, opacity);
}

Premul category_color(std::size_t i, const lm::Theme& theme, float opacity) {
  const auto& rgb = theme.colors[static_cast<std::size_t>(accent(i))];
  const auto channel = [&](std::uint8_t v) {
    float c = v;
    // Rounded before the opacity applies: 201 * 0.7 = 140.7 becomes 141, and at opacity 0.5 the
    // byte is 71; without this step it would be 70.
    if (i >= 6) c = std::clamp(std::round(c * 0.7f), 0.0f, 255.0f);
    return static_cast<std::uint8_t>(std::clamp(c * opacity + 0.5f, 0.0f, 255.0f));
  };
  const auto alpha = static_cast<std::uint8_t>(std::clamp(255.0f * opacity + 0.5f, 0.0f, 255.0f));
  return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), alpha};
}

std::vector<LegendEntry> legend_entries_for_series(std::span<const lm::Series> series, const lm::Theme& theme,
                                                   float opacity) {
  std::vector<LegendEntry> out;
  for (std::size_t i = 0; i < series.size(); ++i)
    out.push_back({series[i].name, series_color(series[i], i, theme, opacity)});
  return out;
}

std::vector<LegendEntry> legend_entries_for_categories(const std::vector<std::string>& categories,
                                                       const lm::Theme& theme, float opacity) {
  std::vector<LegendEntry> out;
  for (std::size_t i = 0; i < categories.size(); ++i) out.push_back({categories[i], category_color(i, theme, opacity)});
  return out;
}

}  // namespace lumivo_canvas
