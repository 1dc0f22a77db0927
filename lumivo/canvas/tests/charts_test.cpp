/*
 * Checks how charts are laid out and painted, partly by calling the axis and number helpers
 * directly, partly by painting a whole chart in one headless frame and reading the vertices that
 * come out. The shapes sit at the origin in a frame of 200 by 150 and are painted at scale 1, so
 * vertex positions are chart coordinates, with y growing downwards. Series are told apart by the
 * colour of their vertices. The vertex list holds one frame, so it has to be read before the next
 * chart is drawn.
 */
#include "lumivo/canvas/charts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "lumivo/canvas/data_builders.hpp"
#include "lumivo/canvas/tests/canvas_fixture.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

class CanvasCharts : public CanvasTest {
 protected:
  lm::Shape chart(lm::ChartKind kind, std::vector<lm::Series> series, std::vector<std::string> cats = {}) {
    lm::Chart c;
    c.kind = kind;
    c.series = std::move(series);
    c.categories = std::move(cats);
    lm::Shape s;
    s.frame = {0, 0, 200, 150};
    s.kind.v = std::move(c);
    return s;
  }
  ImDrawList* draw(const lm::Shape& s) {
    return frame([&](ImDrawList* d) { paint_chart(paint(d), s, 1); });
  }
};

// As spreadsheet charts round them (and the PDF): a twentieth of room at
// each end with data, at most ten steps of 1, 2 or 5.
TEST_F(CanvasCharts, NiceStepsAndGermanLabels) {
  // 12 with a twentieth of room is 12.6. A tenth of that, 1.26, goes up to the step 2, and the
  // next multiple of 2 above 12.6 is 14. The bottom stays at 0, as no data lies below it.
  const ValueAxis a = nice_axis(0, 12);  // values 3, 7, 12
  EXPECT_DOUBLE_EQ(a.step, 2);
  EXPECT_DOUBLE_EQ(a.top, 14);
  EXPECT_DOUBLE_EQ(a.bottom, 0);
  std::vector<std::string> labels;
  for (double v : gridline_values(nice_axis(0, 0.9))) labels.push_back(chart_number(host, v));
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "0,1", "0,2", "0,3", "0,4", "0,5", "0,6", "0,7", "0,8", "0,9",
                                              "1"}));
  EXPECT_DOUBLE_EQ(nice_axis(0, 5).top, 6) << "data up to 5 gets an axis up to 6";
  EXPECT_DOUBLE_EQ(nice_axis(0, 8.2).top, 9);
  const ValueAxis neg = nice_axis(-3, 7);
  EXPECT_DOUBLE_EQ(neg.step, 2);
  EXPECT_DOUBLE_EQ(neg.bottom, -4);
  // Doubles near 1e20 lie 16384 apart, so adding a small step gives the same value again, and a
  // loop up to the top would not end without the limit.
  const ValueAxis flat = nice_axis(1e20, 1e20);
  EXPECT_LE(gridline_values(flat).size(), 100u) << "steps too small to move the value stop at 100";
  EXPECT_GE(gridline_values(flat).size(), 1u);
}

TEST_F(CanvasCharts, NumberTexts) {
  // NaN becomes 0, and values too large stop at the largest signed 64-bit integer, since C++
  // leaves converting them to an integer undefined.
  const double values[] = {3.0000000001, 1.5, std::nan(""), -7, 1e300, std::numeric_limits<double>::infinity()};
  const std::string_view texts[] = {"3", "1,5", "0", "-7", "9223372036854775807", "9223372036854775807"};
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(chart_number(host, values[i]), texts[i]) << values[i];
  host.language_ = kLanguageEnglish;
  // 2.25 is exact in binary and lies halfway between two texts; it goes to the even digit, 2.2.
  EXPECT_EQ(chart_number(host, 2.25), "2.2");
}

TEST_F(CanvasCharts, PieSlicesStartAtTwelveAndGoClockwise) {
  // The values add up to 4, so the first slice is a quarter turn about the middle of the frame,
  // (100, 75).
  const lm::Shape s = chart(lm::ChartKind::Pie, {{"Anteil", {1, 1, 2}, {}}});
  ImDrawList* dl = draw(s);
  ASSERT_NE(dl, nullptr);
  const auto& a1 = deck.theme.colors[4];
  const ImU32 first = IM_COL32(a1[0], a1[1], a1[2], 255);
  const gui::Vec2 centre{100, 75};
  int seen = 0;
  for (const ImDrawVert& v : dl->VtxBuffer) {
    // The exact comparison also skips the transparent outer vertices of smoothed edges, which
    // differ in alpha.
    if (v.col != first) continue;
    ++seen;
    EXPECT_GE(v.pos.x, centre.x - 0.01f) << "the first quarter lies right of twelve o'clock";
    EXPECT_LE(v.pos.y, centre.y + 0.01f) << "and above three o'clock";
  }
  EXPECT_GT(seen, 10);
}

TEST_F(CanvasCharts, ValuesThatAreNotNumbersCountAsZero) {
  lm::Shape s = chart(lm::ChartKind::Column, {{"A", {1, std::nan(""), std::numeric_limits<double>::infinity()}, {}}},
                      {"a", "b", "c"});
  s.rot = 45;
  auto& c = std::get<lm::Chart>(s.kind.v);
  c.labels = true;
  for (lm::ChartKind kind : {lm::ChartKind::Column, lm::ChartKind::Line, lm::ChartKind::Area, lm::ChartKind::Bar}) {
    c.kind = kind;
    c.stacked = kind == lm::ChartKind::Area;
    ImDrawList* dl = draw(s);
    ASSERT_NE(dl, nullptr);
    for (const ImDrawVert& v : dl->VtxBuffer) {
      ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
      EXPECT_GE(v.pos.x, -40) << "drawn in the unrotated frame (labels may reach left of it)";
      EXPECT_LE(v.pos.y, 160);
    }
  }
}

TEST_F(CanvasCharts, LegendSwatchSitsHalfTheNameLeftCountingCharacters) {
  // The literal is split because a hex escape takes in every hex digit that follows it: unsplit,
  // the d would join \xBC.
  lm::Shape s = chart(lm::ChartKind::Column, {{"S\xC3\xBC" "d", {1, 2}, lm::Color::rgb(10, 200, 10)}}, {"a", "b"});
  std::get<lm::Chart>(s.kind.v).legend = true;
  ImDrawList* dl = draw(s);
  ASSERT_NE(dl, nullptr);
  float lo = 1e9f, hi = -1e9f;
  for (const ImDrawVert& v : dl->VtxBuffer) {
    // The columns share the swatch's colour, and the bound of 125 on y leaves them out. Alpha is
    // masked so that smoothed edges count too, hence the tolerance of 1.1 on the width below.
    if ((v.col & 0x00FFFFFF) != (IM_COL32(10, 200, 10, 0) & 0x00FFFFFF) || v.pos.y < 125) continue;
    lo = std::min(lo, v.pos.x);
    hi = std::max(hi, v.pos.x);
  }
  // Three characters put the centre at 88.2; counting the four bytes would put it at 85.6, far
  // outside the tolerance.
  ASSERT_LT(lo, hi);
  // Entry centre 100; three characters (four bytes) of name: 100 - (3 * 2.6 + 4).
  EXPECT_NEAR((lo + hi) / 2, 100 - (3 * 2.6f + 4), 0.05);
  EXPECT_NEAR(hi - lo, 7, 1.1);
}

// A scatter chart's first series holds the x values of the others: it is not
// drawn or listed, and the first drawn series takes the first accent.
TEST_F(CanvasCharts, AScattersXValuesAreNoSeries) {
  lm::Shape s = chart(lm::ChartKind::Scatter, {{"X", {40, 50, 60}, {}}, {"Y", {1, 2, 3}, {}}}, {"40", "50", "60"});
  std::get<lm::Chart>(s.kind.v).legend = true;
  ImDrawList* dl = draw(s);
  ASSERT_NE(dl, nullptr);
  const ImU32 first = imgui_color(series_color({}, 0, deck.theme, 1)), second = imgui_color(series_color({}, 1, deck.theme, 1));
  ASSERT_NE(first, second);
  size_t firsts = 0, seconds = 0;
  // On an axis up to 60 the value 3 would lie a twentieth of the way up, close to the bottom of
  // the plot, and top would come out much larger.
  float top = 1e9f;
  for (const ImDrawVert& v : dl->VtxBuffer) {
    if (v.col == first) ++firsts, top = std::min(top, v.pos.y);
    seconds += v.col == second;
  }
  EXPECT_GT(firsts, 0u);
  EXPECT_EQ(seconds, 0u);
  // Y's axis runs to about 3, not to the x values' 60: its highest point is
  // near the top of the plot, below the title row.
  EXPECT_LT(top, 60.0f);
}

// Stacked lines stand on the series below them; a hundred-per-cent stack
// keeps its top series level at the plot's top, inside the frame.
TEST_F(CanvasCharts, StackedLinesStandOnTheSeriesBelow) {
  lm::Shape s = chart(lm::ChartKind::Line,
                      {{"A", {1, 1, 1}, lm::Color::rgb(200, 0, 0)}, {"B", {1, 1, 1}, lm::Color::rgb(0, 0, 200)}},
                      {"a", "b", "c"});
  auto& c = std::get<lm::Chart>(s.kind.v);
  c.stacked = true;
  const auto span = [&](ImU32 col) {
    std::pair<float, float> out{1e9f, -1e9f};
    ImDrawList* dl = draw(s);
    EXPECT_NE(dl, nullptr);
    if (!dl) return out;
    for (const ImDrawVert& v : dl->VtxBuffer)
      if (v.col == col) out = {std::min(out.first, v.pos.y), std::max(out.second, v.pos.y)};
    return out;
  };
  const ImU32 red = IM_COL32(200, 0, 0, 255), blue = IM_COL32(0, 0, 200, 255);
  const auto a = span(red), b = span(blue);
  ASSERT_LT(a.first, a.second);
  EXPECT_LT(b.second, a.first - 20) << "B at 2 lies wholly above A at 1";

  // Each position adds up to 4, so B's line is at 100 % throughout, though its own share falls
  // from 75 to 25 %. The 10 pixels allowed below leave room for the line's thickness.
  c.series = {{"A", {1, 2, 3}, lm::Color::rgb(200, 0, 0)}, {"B", {3, 2, 1}, lm::Color::rgb(0, 0, 200)}};
  c.look.percent = true;
  const auto top = span(blue);
  ASSERT_LT(top.first, top.second);
  EXPECT_LT(top.second - top.first, 10) << "B is at 100 % everywhere";
  EXPECT_GE(top.first, 0) << "inside the frame";
}

// The file's look on screen: a hundred-per-cent stack reaches the same top
// at every position, and the legend stands right of the plot, a row each.
TEST_F(CanvasCharts, LookOfTheFile) {
  // The stacks add up to 4 and 12, so drawn as amounts the first would be a third as high as the
  // second. As shares both are 25 to 75.
  lm::Shape s = chart(lm::ChartKind::Column,
                      {{"A", {1, 3}, lm::Color::rgb(10, 200, 10)}, {"B", {3, 9}, lm::Color::rgb(200, 10, 10)}}, {"a", "b"});
  auto& c = std::get<lm::Chart>(s.kind.v);
  c.stacked = true;
  c.legend = true;
  c.look.percent = true;
  c.look.gap = 100;
  c.look.legend_pos = lm::LegendPos::Right;
  ImDrawList* dl = draw(s);
  ASSERT_NE(dl, nullptr);
  // Swatches and columns share their colours, so the x range separates them: the legend from 172
  // on, the two stacks on either side of 100. If no vertex matches, left stays greater than right,
  // which the ASSERT_LT checks catch before the numbers are compared.
  const auto box = [&](ImU32 col, float min_x, float max_x) {
    float top = 1e9f, left = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const ImDrawVert& v : dl->VtxBuffer)
      if (v.col == col && v.pos.x >= min_x && v.pos.x < max_x) {
        top = std::min(top, v.pos.y), bottom = std::max(bottom, v.pos.y);
        left = std::min(left, v.pos.x), right = std::max(right, v.pos.x);
      }
    return std::array<float, 4>{left, top, right, bottom};
  };
  const ImU32 red = IM_COL32(200, 10, 10, 255), green = IM_COL32(10, 200, 10, 255);
  const auto legend_red = box(red, 172, 200), legend_green = box(green, 172, 200);
  ASSERT_LT(legend_red[0], legend_red[2]) << "the legend swatches lie at the right edge";
  EXPECT_GT(legend_red[1], legend_green[3] - 0.5f) << "B's entry below A's";
  const auto first = box(red, 0, 100), second = box(red, 100, 172);
  ASSERT_LT(first[0], first[2]);
  ASSERT_LT(second[0], second[2]);
  EXPECT_NEAR(first[1], second[1], 0.01) << "both stacks end at a hundred per cent";
  EXPECT_NEAR(first[2] - first[0], second[2] - second[0], 0.01);
}

}  // namespace
}  // namespace lumivo_canvas::testing
