/*
 * Checks the steps between a sheet's cells and a drawn chart, without drawing anything.
 * read_chart_data turns an area into series, categories and x values, and chart_data keeps that
 * result for a revision. The later tests feed hand-made ChartData or plain numbers to the scale,
 * axis, pie, title and legend functions. Extreme values appear throughout, because sums and spans
 * near 1e308 overflow a double and steps near 1e17 can be lost in rounding.
 */
#include "tabrix/grid/chart/model.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tabrix/grid/tests/test_book.hpp"

namespace tabrix_grid::chart {
namespace {

using tabrix_grid::testing::Book;
using tabrix_kern::Area;
using tabrix_kern::Chart;
using tabrix_kern::ChartKind;

// Names a series that has no header text; the number counts from 1, so the third series is "Reihe
// 3".
std::string reihe(std::size_t n) { return "Reihe " + std::to_string(n); }

Chart chart_over(Area a, ChartKind kind = ChartKind::Column) {
  Chart c;
  c.kind = kind;
  c.data = a;
  return c;
}

// Texts in the first row and first column are taken out of the values, so index 2 of the second
// series is C4, not C3.
TEST(GridChartModel, HeaderAndCategoriesFromTexts) {
  Book b({{"B1", "Nord"}, {"C1", "Süd"}, {"A2", "Jan"}, {"A3", "Feb"}, {"A4", "Mär"},
          {"B2", "1"}, {"B3", "2"}, {"B4", "3"}, {"C2", "4"}, {"C3", "5"}, {"C4", "6"}});
  auto d = read_chart_data(chart_over({0, 0, 3, 2}), b.cells(), reihe);
  EXPECT_TRUE(d.has_header);
  EXPECT_TRUE(d.has_categories);
  ASSERT_EQ(d.series.size(), 2u);
  EXPECT_EQ(d.series[0].name, "Nord");
  EXPECT_EQ(d.series[1].name, "Süd");
  EXPECT_EQ(d.categories, (std::vector<std::string>{"Jan", "Feb", "Mär"}));
  EXPECT_EQ(d.series[1].values[2], 6.0);
}

// Every cell holds the same number, so neither the first row nor the first column stands out as a
// heading. All three columns become series, and the categories are the row numbers.
TEST(GridChartModel, NumbersOnlyMakeNumberedSeries) {
  Book b;
  for (const char* col : {"A", "B", "C"})
    for (int r = 1; r <= 4; ++r) b.put({{(std::string(col) + std::to_string(r)).c_str(), "7"}});
  auto d = read_chart_data(chart_over({0, 0, 3, 2}), b.cells(), reihe);
  EXPECT_FALSE(d.has_header);
  EXPECT_FALSE(d.has_categories);
  ASSERT_EQ(d.series.size(), 3u);
  EXPECT_EQ(d.series[2].name, "Reihe 3");
  EXPECT_EQ(d.categories, (std::vector<std::string>{"1", "2", "3", "4"}));
}

// A1 is empty, so column A gives the categories although it holds numbers. B1 is a number and no
// header, so row 1 stays a data point: its category is the empty A1, and A2's 10 is x value 1, not
// 0.
TEST(GridChartModel, EmptyTopLeftMakesTheFirstColumnCategories) {
  Book b({{"A2", "10"}, {"A3", "20"}, {"B2", "1"}, {"B3", "2"}, {"B1", "7"}});
  auto d = read_chart_data(chart_over({0, 0, 2, 1}), b.cells(), reihe);
  EXPECT_TRUE(d.has_categories);
  EXPECT_EQ(d.categories.front(), "");
  ASSERT_EQ(d.series.size(), 1u);
  EXPECT_EQ(d.x_values[1], 10.0) << "scatter x from the category cells";
}

// The area starts at A2, leaving the text in A1 out. The error and TRUE keep their places as
// missing values, so later points would not move up.
TEST(GridChartModel, TextsAndErrorsHaveNoValue) {
  Book b({{"A1", "x"}, {"A2", "1"}, {"A3", "=1/0"}, {"A4", "TRUE"}});
  auto d = read_chart_data(chart_over({1, 0, 3, 0}), b.cells(), reihe);
  ASSERT_EQ(d.series.size(), 1u);
  EXPECT_EQ(d.series[0].values, (std::vector<std::optional<double>>{1.0, std::nullopt, std::nullopt}));
}

TEST(GridChartModel, AWholeColumnEndsWhereItsOwnCellsAndArraysEnd) {
  // A cell typed near the sheet's last row in another column makes the used
  // area a million rows long; the chart still reads its own few.
  Book b({{"B1", "1"}, {"B2", "2"}, {"B3", "=SEQUENCE(3)"}, {"A1048000", "x"}});
  // SEQUENCE(3) in B3 spills to B5, so the column has five values: the two typed ones, then 1, 2,
  // 3.
  auto d = read_chart_data(chart_over({0, 1, tabrix_kern::kLastRow, 1}), b.cells(), reihe);
  ASSERT_EQ(d.series.size(), 1u);
  EXPECT_EQ(d.series[0].values, (std::vector<std::optional<double>>{1.0, 2.0, 1.0, 2.0, 3.0}))
      << "the spilled array counts as the column's cells";
}

// 40,000 filled rows are more than a series keeps. Values and categories are cut at the same
// count, so they still match point by point.
TEST(GridChartModel, ALongSeriesShowsItsFirst32000Points) {
  Book b;
  for (std::uint32_t r = 0; r < 40000; ++r)
    ASSERT_TRUE(tabrix_kern::set_cell_input(b.wb, 0, r, 0, std::to_string(r), 2024));
  b.recalc();
  auto d = read_chart_data(chart_over({0, 0, tabrix_kern::kLastRow, 0}), b.cells(), reihe);
  ASSERT_EQ(d.series.size(), 1u);
  EXPECT_EQ(d.series[0].values.size(), 32000u);
  EXPECT_EQ(d.categories.size(), 32000u);
}

// A chart over the whole sheet of a workbook whose only cells are its first
// and its last reads those two, not the lines between; and it is read once
// for each revision of the document, not for each frame that draws it.
TEST(GridChartModel, TheWholeSheetReadsItsValuesOncePerChange) {
  Book b({{"A1", "1"}, {"XFD1048576", "2"}});
  const Chart c = chart_over({0, 0, tabrix_kern::kLastRow, tabrix_kern::kLastCol});
  const auto d = read_chart_data(c, b.cells(), reihe);
  // Only columns A and XFD and rows 1 and 1048576 count, which makes two series of two points.
  // Each value keeps its row, so the other place in its series is missing.
  ASSERT_EQ(d.series.size(), 2u);
  EXPECT_EQ(d.series[0].values, (std::vector<std::optional<double>>{1.0, std::nullopt}));
  EXPECT_EQ(d.series[1].values, (std::vector<std::optional<double>>{std::nullopt, 2.0}));
  SheetCells cells = b.cells();
  // Reuse goes by this revision alone, so whoever changes the book has to raise it, as done below
  // after the put.
  cells.revision = tabrix_kern::StatsRevision{4711, 1};
  // Held to the end of the test, so data read later cannot land at the same address and pass for
  // the old.
  const auto first = chart_data(c, cells, reihe);
  EXPECT_EQ(chart_data(c, cells, reihe).get(), first.get()) << "the same revision: the same data";
  b.put({{"A1", "5"}});
  cells.revision->revision = 2;
  const auto changed = chart_data(c, cells, reihe);
  EXPECT_NE(changed.get(), first.get());
  EXPECT_EQ(changed->series[0].values[0], 5.0);
}

TEST(GridChartModel, NiceTicks) {
  struct Case {
    double lo, hi;
    double min, max, step;
    std::size_t ticks;
    const char* why;
  };
  // The raw step is the span divided by 5, rounded to a round factor of a power of ten. For 0 to
  // 12 that is 2.4, so step 2 and seven ticks; for 5 to 5, widened to 4 to 6, it is 0.4, so step
  // 0.5 and five ticks.
  const Case cases[] = {
      {0, 12, 0, 12, 2, 7, "3, 7, 12 in a column chart: raw 2.4, factor 2"},
      {0.13, 0.52, 0.1, 0.6, 0.1, 6, "raw 0.078, f 7.8 gives factor 10"},
      {5, 5, 4, 6, 0.5, 5, "a single value widens by 1"},
      {1e17, 1e17, 0.9e17, 1.1e17, 5e15, 5, "±1 is lost at 1e17: widened by a tenth"},
      {-1e308, 1e308, -1e308, 1e308, 5e307, 5, "the span overflows"},
  };
  for (const auto& c : cases) {
    auto s = nice_scale(c.lo, c.hi);
    // The added 1e-12 is for limits of 0, where a tolerance relative to the value would be 0 too.
    EXPECT_NEAR(s.min, c.min, std::abs(c.min) * 1e-12 + 1e-12) << c.why;
    EXPECT_NEAR(s.max, c.max, std::abs(c.max) * 1e-12 + 1e-12) << c.why;
    EXPECT_NEAR(s.step, c.step, c.step * 1e-12) << c.why;
    EXPECT_EQ(s.ticks.size(), c.ticks) << c.why;
  }
  // Neighbouring doubles at 1e17 are 16 apart, so the span is a single one. A raw step of 16 / 5 =
  // 3.2 would be lost in the addition and repeat the same tick; the ticks have to rise strictly
  // and stay limited in number.
  auto tiny = nice_scale(1e17, 1e17 + 16);
  EXPECT_GT(tiny.step, 0);
  EXPECT_LE(tiny.ticks.size(), kMaxTicks + 1);
  for (std::size_t i = 1; i < tiny.ticks.size(); ++i) EXPECT_GT(tiny.ticks[i], tiny.ticks[i - 1]);
}

TEST(GridChartModel, AxisSurvivesNonFiniteAndOverflowingValues) {
  ChartData d;
  d.categories = {"a", "b"};
  // The first points stack to 2e308, beyond the largest double; the axis has to stay finite all
  // the same.
  d.series = {{"s", {1e308, 1e308}}, {"t", {1e308, 5}}};
  auto stacked = value_axis(ChartKind::StackedColumn, d);
  EXPECT_TRUE(std::isfinite(stacked.min) && std::isfinite(stacked.max));
  EXPECT_LE(stacked.ticks.size(), kMaxTicks + 1);
  // Infinity gives a bounded place beyond the plot's end at 1, and NaN gives 0, so no coordinate
  // made from a fraction becomes non-finite.
  EXPECT_EQ(stacked.fraction(INFINITY), 2.0);
  EXPECT_EQ(stacked.fraction(std::nan("")), 0.0);
  ChartData none;
  none.categories = {"a"};
  none.series = {{"s", {std::nullopt}}};
  EXPECT_EQ(value_axis(ChartKind::Line, none).max, 1);
  EXPECT_EQ(value_axis(ChartKind::Column, none).min, -1);
  EXPECT_EQ(value_axis(ChartKind::Column, none).max, 1);
  ChartData three;
  three.categories = {"a"};
  three.series = {{"s", {3.0}}};
  EXPECT_EQ(value_axis(ChartKind::Column, three).min, 0) << "columns include 0";
}

TEST(GridChartModel, SqueezedPlotShowsOneLabel) {
  // The stride is the first argument over the second, rounded up: 40 / 15 gives 3. With no room at
  // all it equals the count, 12, so that one label is left and nothing is divided by 0.
  EXPECT_EQ(label_stride(40, 0, 12), 12u);
  EXPECT_EQ(label_stride(40, -5, 12), 12u);
  EXPECT_EQ(label_stride(40, 50, 12), 1u);
  EXPECT_EQ(label_stride(40, 15, 12), 3u);
}

TEST(GridChartModel, PieSlicesAndLabels) {
  ChartData d;
  d.categories = {"a", "b", "c"};
  d.series = {{"s", {1.0, 1.0, 2.0}}};
  auto s = pie_slices(d);
  ASSERT_EQ(s.size(), 3u);
  // The shares are 1/4, 1/4 and 2/4 of 360 degrees; each slice starts where the one before it
  // ends, beginning at -90.
  EXPECT_DOUBLE_EQ(s[0].start_deg, -90);
  EXPECT_DOUBLE_EQ(s[0].sweep_deg, 90);
  EXPECT_DOUBLE_EQ(s[1].start_deg, 0);
  EXPECT_DOUBLE_EQ(s[2].sweep_deg, 180);
  EXPECT_EQ(s[0].label, "25%");
  EXPECT_EQ(s[2].label, "50%");
  d.series = {{"s", {100.0, 0.03, -4.0, std::nullopt, 0.0, 1e308, 1e308}}};
  auto t = pie_slices(d);
  ASSERT_EQ(t.size(), 4u) << "zero, negative and missing slices are left out";
  // point is the index in the series, not in the list of slices. The kept points are 0, 1, 5 and
  // 6.
  EXPECT_EQ(t[1].point, 1u);
  EXPECT_EQ(t[1].label, "") << "below 4 %";
  EXPECT_NEAR(t[3].share, 0.5, 1e-9) << "two 1e308 values do not overflow the total";
  // The last slice has to close the circle: -90 + 360 = 270.
  EXPECT_NEAR(t[3].start_deg + t[3].sweep_deg, 270, 1e-9);
  d.series = {{"s", {0.0, std::nullopt}}};
  EXPECT_TRUE(pie_slices(d).empty());
}

TEST(GridChartModel, TitleLegendAndFormats) {
  Chart c = chart_over({0, 0, 1, 1});
  ChartData one;
  one.series = {{"Umsatz", {}}};
  EXPECT_EQ(chart_title(c, one), "Umsatz") << "a one-series chart without title shows the series name";
  c.title = "T";
  EXPECT_EQ(chart_title(c, one), "T");
  c.legend = true;
  // One series gets no legend even when the chart asks for it, but a pie does, as its entries are
  // the categories.
  EXPECT_FALSE(shows_legend(c, one));
  c.kind = ChartKind::Pie;
  EXPECT_TRUE(shows_legend(c, one));
  EXPECT_EQ(strip_decimals("#,##0.00 €"), "#,##0 €");
  // A step of 2 needs no decimals, while a step of 0.5 keeps the format as it is.
  EXPECT_EQ(tick_format(std::string("0.0%"), 2), "0%");
  EXPECT_EQ(tick_format(std::string("0.0%"), 0.5), "0.0%");
  auto pos = legend_positions({50, 50, 50}, 100, 120);
  // The entries stand 50 apart; the third would run from 140 to 190.
  EXPECT_EQ(pos, (std::vector<double>{40, 90})) << "the third entry would pass the right edge";
  EXPECT_EQ(bar_radius(30, 4), 4.0 / 3);
  EXPECT_EQ(bar_radius(30, 40), 3);
}

}  // namespace
}  // namespace tabrix_grid::chart
