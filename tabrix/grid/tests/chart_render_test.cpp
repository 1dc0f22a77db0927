/*
 * Draws whole charts into a DrawList and checks the recorded operations instead of pixels. The
 * fixture opens a headless GUI context, whose text engine chart_view needs, and draw builds a
 * chart with a legend over an area of a Book. The tests then count circles, polygons and
 * rectangles, look for texts, or check that coordinates are finite.
 */
#include "tabrix/grid/chart/render.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "shared/gui/headless.hpp"
#include "tabrix/grid/tests/test_book.hpp"

namespace tabrix_grid::chart {
namespace {

using tabrix_grid::testing::Book;
using tabrix_kern::ChartKind;

class GridChartRender : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so no test sees the context of another.
  void SetUp() override {
    gui::Options o;
    o.headless = true;
    ctx_ = std::move(*gui::Context::create(o));
  }
  DrawList draw(const Book& b, ChartKind kind, tabrix_kern::Area data, gui::Rect rect = {{0, 0}, {400, 300}}) {
    tabrix_kern::Chart c;
    c.kind = kind;
    c.data = data;
    c.legend = true;
    auto cells = b.cells();
    DrawList dl;
    chart_view({c, cells, tabrix_app::light_palette(), 1}, gui::text_engine(*ctx_), dl, rect);
    return dl;
  }
  // Compares whole texts: a "10" on the axis does not count as a "0" or a "1".
  static bool has_text(const DrawList& dl, std::string_view t) {
    for (const auto* x : dl.all<op::Text>())
      if (x->text() == t) return true;
    return false;
  }
  std::unique_ptr<gui::Context> ctx_;
};

// Fills A1 to An with value + i, so the default starts at 2. The matching area ends at row n - 1,
// as areas count from 0.
Book column_of(int n, double value = 1) {
  Book b;
  for (int i = 1; i <= n; ++i) {
    std::string ref = "A" + std::to_string(i), v = std::to_string(value + i);
    b.put({{ref.c_str(), v.c_str()}});
  }
  return b;
}

// Line charts mark their points up to 40 and drop the markers altogether from 41 on.
TEST_F(GridChartRender, MarkersUpToFortyPoints) {
  EXPECT_EQ(draw(column_of(40), ChartKind::Line, {0, 0, 39, 0}).all<op::Circle>().size(), 40u);
  EXPECT_EQ(draw(column_of(41), ChartKind::Line, {0, 0, 40, 0}).all<op::Circle>().size(), 0u);
  EXPECT_EQ(draw(column_of(41), ChartKind::Scatter, {0, 0, 40, 0}).all<op::Circle>().size(), 41u)
      << "scatter always marks";
}

TEST_F(GridChartRender, PieSlicesWithLabelsAndLegend) {
  Book b({{"A1", "a"}, {"A2", "b"}, {"A3", "c"}, {"B1", "1"}, {"B2", "1"}, {"B3", "2"}});
  auto dl = draw(b, ChartKind::Pie, {0, 0, 2, 1});
  // One polygon for each slice; the values 1, 1 and 2 of 4 give the two percentages looked for
  // below.
  EXPECT_EQ(dl.all<op::FillPolygon>().size(), 3u);
  EXPECT_TRUE(has_text(dl, "25%"));
  EXPECT_TRUE(has_text(dl, "50%"));
  EXPECT_TRUE(has_text(dl, "c")) << "pie legends list the categories";
}

TEST_F(GridChartRender, NoNumbersShowsTheMessage) {
  Book b({{"A1", "x"}, {"A2", "y"}});
  auto dl = draw(b, ChartKind::Column, {0, 0, 1, 0});
  // Exactly one text: the message replaces axis labels and legend rather than joining them.
  ASSERT_EQ(dl.all<op::Text>().size(), 1u);
  EXPECT_EQ(dl.all<op::Text>()[0]->text(), "Keine Zahlen im Bereich");
}

TEST_F(GridChartRender, HugeValuesAndASqueezedPlotStayFinite) {
  Book b({{"A1", "1E+17"}});
  for (ChartKind k : {ChartKind::Line, ChartKind::Column, ChartKind::StackedColumn, ChartKind::Bar, ChartKind::Area,
                      ChartKind::Scatter}) {
    // The 10 × 10 rectangle leaves no room for a plot beside labels and margins, so sizes worked
    // out from it can reach 0 or less.
    for (gui::Rect r : {gui::Rect{{0, 0}, {400, 300}}, gui::Rect{{0, 0}, {10, 10}}}) {
      auto dl = draw(b, k, {0, 0, 0, 0}, r);
      // Bounds the drawing: tick or label steps that hardly advance at 1e17 would show up as a
      // flood of operations.
      EXPECT_LE(dl.ops.size(), 300u);
      for (const auto* l : dl.all<op::Line>()) EXPECT_TRUE(std::isfinite(l->a.y) && std::isfinite(l->b.x));
      for (const auto* f : dl.all<op::FillRect>()) EXPECT_TRUE(std::isfinite(f->rect.min.y) && std::isfinite(f->rect.max.y));
    }
  }
  auto dl = draw(b, ChartKind::Line, {0, 0, 0, 0});
  EXPECT_TRUE(has_text(dl, "1E+17")) << "the single value's series name is no title here; the tick shows";
}

TEST_F(GridChartRender, ColumnTicks) {
  Book b({{"A1", "3"}, {"A2", "7"}, {"A3", "12"}});
  auto dl = draw(b, ChartKind::Column, {0, 0, 2, 0});
  // The span of 12 gives step 2, so the axis has seven labels and ends exactly at the highest
  // value.
  for (const char* t : {"0", "2", "4", "6", "8", "10", "12"}) EXPECT_TRUE(has_text(dl, t)) << t;
  // One rectangle for each bar, so no other part of this chart may be drawn with the same
  // operation.
  EXPECT_EQ(dl.all<op::FillRect>().size(), 3u);
}

}  // namespace
}  // namespace tabrix_grid::chart
