/*
 * Checks the plain geometry helpers with numbers that can be worked out by hand: scaling unit
 * paths into a frame, turning unit points with a shape, hit-testing outlines and placing the
 * points of a line series. The helpers are called directly with values, so the tests need no
 * drawing context and share no state.
 */
#include "lumivo/canvas/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lumivo_canvas {
namespace {

namespace lm = lumivo_model;

lm::Seg move(float x, float y) { return {lm::Seg::Move{x, y}}; }
lm::Seg line(float x, float y) { return {lm::Seg::Line{x, y}}; }

TEST(CanvasGeometry, CustomPathsScaleIntoTheirFrame) {
  const std::vector<lm::Seg> segs = {move(0.5f, 1), line(1, 0), {lm::Seg::Cubic{0, 0.5f, 1, 0.5f, 0.25f, 0.75f}},
                                     {lm::Seg::Close{}}};
  // Each x is multiplied by 200 and each y by 100, the control points of the cubic included:
  // (0.25, 0.75) becomes (50, 75).
  const auto out = transform_path_segments(segs, {200, 100});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], move(100, 100));
  EXPECT_EQ(out[1], line(200, 0));
  EXPECT_EQ(out[2], (lm::Seg{lm::Seg::Cubic{0, 50, 200, 50, 50, 75}}));
  EXPECT_EQ(out[3], lm::Seg{lm::Seg::Close{}}) << "Close passes through";
  // A path without segments is kept, with its fill and stroke flags, so the result has as many
  // paths as the input.
  const auto paths = scale_custom_paths(std::vector<lm::Path>{{{}, false, true}}, {200, 100});
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_TRUE(paths[0].segs.empty());
  EXPECT_FALSE(paths[0].fill);
  EXPECT_TRUE(paths[0].stroke);
}

TEST(CanvasGeometry, UnitPointsTurnWithTheShape) {
  lm::Shape s;
  s.frame = {0, 0, 100, 50};
  s.rot = 90;
  const gui::Vec2 corner[] = {{0, 0}};
  // The corner is (-50, -25) from the centre (50, 25). A quarter turn with y pointing down makes
  // that (25, -50), which is (75, -25) on the slide.
  const auto p = unit_points_to_screen(corner, s, {0, 0}, 1);
  EXPECT_NEAR(p[0].x, 75, 1e-3);
  EXPECT_NEAR(p[0].y, -25, 1e-3);
  // Scale comes before the origin: 75 * 2 + 10 = 160 and -25 * 2 + 20 = -30.
  const auto q = unit_points_to_screen(corner, s, {10, 20}, 2);
  EXPECT_NEAR(q[0].x, 160, 1e-3);
  EXPECT_NEAR(q[0].y, -30, 1e-3);
}

TEST(CanvasGeometry, OutlineTolerance) {
  const std::vector<lm::Path> seg = {{{move(0, 0), line(100, 0)}, false, true}};
  const std::vector<lm::Path> dot = {{{move(10, 10), line(10, 10)}, false, true}};
  struct Case {
    const char* why;
    const std::vector<lm::Path>& paths;
    gui::Vec2 p;
    bool hit;
  };
  const Case cases[] = {
      {"exactly width / 2 + tolerance away hits", seg, {50, 3}, true},
      {"just beyond misses", seg, {50, 3.01f}, false},
      {"past the end by the reach hits", seg, {103, 0}, true},
      {"a zero-length segment is its start point", dot, {10, 13}, true},
      {"and nothing more", dot, {10, 13.5f}, false},
  };
  // Width 2 and tolerance 2 give a reach of 2 / 2 + 2 = 3, measured to the nearest point of the
  // segment, so the ends are round.
  for (const Case& c : cases) EXPECT_EQ(outline_within_tolerance(c.paths, c.p, 2, 2), c.hit) << c.why;
}

TEST(CanvasGeometry, LineSeriesPoints) {
  const double values[] = {0, 5, 10};
  const double base[] = {1, 1, 1, 1};
  // Categories come out at 10 + 20 * (i + 0.5), that is 20, 40, 60 and 80. Values run upwards from
  // the bottom edge at 200, so 5 of 10 lies at 100.
  SeriesAxis axis{0, 10, false, {{0, 0}, {100, 200}}, 10, 20};
  auto p = line_series_points(values, false, base, axis, 0, 4);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0], (gui::Vec2{20, 200}));
  EXPECT_EQ(p[1], (gui::Vec2{40, 100}));
  EXPECT_EQ(p[2], (gui::Vec2{60, 0}));
  EXPECT_EQ(p[3], (gui::Vec2{80, 200})) << "a missing value counts 0";
  // The range 1 to 2 leaves out its end and gives one point, still at the place of category 1. Its
  // value 5 on the base 1 is 6, and 200 - 6 / 10 * 200 = 80.
  p = line_series_points(values, true, base, axis, 1, 2);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_FLOAT_EQ(p[0].x, 40);
  EXPECT_NEAR(p[0].y, 80, 1e-4) << "stacked on the base";
  axis.horizontal = true;
  // The value is now spread over the plot's width, so 5 of 10 gives 50 of 100. It still stands in
  // y, with the category in x.
  EXPECT_EQ(line_series_points(values, false, base, axis, 1, 2)[0], (gui::Vec2{40, 50}));
  // A flat axis divides by 1e-9, not by zero.
  SeriesAxis flat{5, 5, false, {{0, 0}, {100, 100}}, 0, 10};
  const double same[] = {5};
  // 5 - 5 is 0, so the point lands on the bottom edge. The base may be empty because nothing is
  // stacked.
  const auto f = line_series_points(same, false, {}, flat, 0, 1);
  EXPECT_TRUE(std::isfinite(f[0].y));
  EXPECT_FLOAT_EQ(f[0].y, 100);
}

}  // namespace
}  // namespace lumivo_canvas
