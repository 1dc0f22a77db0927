/*
 * Checks the colours and texts of legend entries: theme accents picked by position, an explicit
 * series colour, the darker second round of accents, and opacity.
 */
#include "lumivo/canvas/data_builders.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/model/templates.hpp"

namespace lumivo_canvas {
namespace {

namespace lm = lumivo_model;

lm::Theme theme() { return lm::theme_from_template(lm::theme_templates()[0]); }

TEST(CanvasDataBuilders, LegendColours) {
  const lm::Theme t = theme();
  std::vector<lm::Series> series(8);
  series[1].color = lm::Color::rgb(10, 20, 30, 255);
  const auto entries = legend_entries_for_series(series, t, 1);
  const auto accent1 = t.colors[4];
  EXPECT_EQ(entries[0].color, (Premul{accent1[0], accent1[1], accent1[2], 255}));
  EXPECT_EQ(entries[1].color, (Premul{10, 20, 30, 255}));
  const auto dark = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.7f)); };
  EXPECT_EQ(entries[6].color, (Premul{dark(accent1[0]), dark(accent1[1]), dark(accent1[2]), 255}))
      << "the seventh series: Accent1 darkened by 30 %";
  // Seven categories reach the same darkened colour as the seventh series, so both builders have
  // to follow one colour rule.
  const auto slices = legend_entries_for_categories({"a", "b", "c", "d", "e", "f", "g"}, t, 1);
  EXPECT_EQ(slices[6].color, entries[6].color);
  // At opacity 0.5 the alpha is 255 * 0.5 + 0.5, cut to 128, and the colour channels are scaled
  // alike because Premul holds them already multiplied by alpha.
  const auto half = legend_entries_for_categories({"a"}, t, 0.5f);
  EXPECT_EQ(half[0].color, (Premul{static_cast<std::uint8_t>(accent1[0] * 0.5f + 0.5f),
                                   static_cast<std::uint8_t>(accent1[1] * 0.5f + 0.5f),
                                   static_cast<std::uint8_t>(accent1[2] * 0.5f + 0.5f), 128}));
  EXPECT_EQ(slices[2].text, "c");
}

}  // namespace
}  // namespace lumivo_canvas
