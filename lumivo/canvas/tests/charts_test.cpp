#include "lumivo/canvas/charts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

TEST_F(CanvasCharts, NiceStepsAndGermanLabels) {
  const ValueAxis a = nice_axis(0, 12);  // values 3, 7, 12
  EXPECT_DOUBLE_EQ(a.step, 2.5);
  EXPECT_DOUBLE_EQ(a.top, 12.5);
  EXPECT_DOUBLE_EQ(a.bottom, 0);
  std::vector<std::string> labels;
  for (double v : gridline_values(a)) labels.push_back(chart_number(host, v));
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "2,5", "5", "7,5", "10", "12,5"}));
  const ValueAxis neg = nice_axis(-3, 7);
  EXPECT_DOUBLE_EQ(neg.step, 2);
  EXPECT_DOUBLE_EQ(neg.bottom, -4);
  const ValueAxis flat = nice_axis(1e20, 1e20);
  EXPECT_LE(gridline_values(flat).size(), 100u) << "steps too small to move the value stop at 100";
  EXPECT_GE(gridline_values(flat).size(), 1u);
}

TEST_F(CanvasCharts, NumberTexts) {
  const double values[] = {3.0000000001, 1.5, std::nan(""), -7, 1e300, std::numeric_limits<double>::infinity()};
  const std::string_view texts[] = {"3", "1,5", "0", "-7", "9223372036854775807", "9223372036854775807"};
  for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(chart_number(host, values[i]), texts[i]) << values[i];
  host.language_ = kLanguageEnglish;
  EXPECT_EQ(chart_number(host, 2.25), "2.2");
}

TEST_F(CanvasCharts, PieSlicesStartAtTwelveAndGoClockwise) {
  const lm::Shape s = chart(lm::ChartKind::Pie, {{"Anteil", {1, 1, 2}, {}}});
  ImDrawList* dl = draw(s);
  ASSERT_NE(dl, nullptr);
  const auto& a1 = deck.theme.colors[4];
  const ImU32 first = IM_COL32(a1[0], a1[1], a1[2], 255);
  const gui::Vec2 centre{100, 75};
  int seen = 0;
  for (const ImDrawVert& v : dl->VtxBuffer) {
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
  lm::Shape s = chart(lm::ChartKind::Column, {{"S\xC3\xBC" "d", {1, 2}, lm::Color::rgb(10, 200, 10)}}, {"a", "b"});
  std::get<lm::Chart>(s.kind.v).legend = true;
  ImDrawList* dl = draw(s);
  ASSERT_NE(dl, nullptr);
  float lo = 1e9f, hi = -1e9f;
  for (const ImDrawVert& v : dl->VtxBuffer) {
    if ((v.col & 0x00FFFFFF) != (IM_COL32(10, 200, 10, 0) & 0x00FFFFFF) || v.pos.y < 125) continue;
    lo = std::min(lo, v.pos.x);
    hi = std::max(hi, v.pos.x);
  }
  ASSERT_LT(lo, hi);
  // Entry centre 100; three characters (four bytes) of name: 100 - (3 * 2.6 + 4).
  EXPECT_NEAR((lo + hi) / 2, 100 - (3 * 2.6f + 4), 0.05);
  EXPECT_NEAR(hi - lo, 7, 1.1);
}

}  // namespace
}  // namespace lumivo_canvas::testing
