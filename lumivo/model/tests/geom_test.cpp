/*
 * Checks the geometry code: preset and shape outlines, flattening into polylines, arrow heads and
 * text areas. The tests build a path, reduce it to its end points or to sampled polylines, and
 * compare these with numbers worked out by hand. Coordinates have y growing downwards, and many
 * checks index single points, so the start corner and direction of an outline are part of what is
 * tested. The tests share no state and can run in any order.
 */
#include "lumivo/model/geom.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumivo_model;

namespace {

// All end points of the path's segments, in order (Close adds nothing).
std::vector<Point> points_of(const Path& p) {
  std::vector<Point> out;
  for (const Seg& s : p.segs) {
    if (const auto* m = std::get_if<Seg::Move>(&s.v)) out.push_back({m->x, m->y});
    if (const auto* l = std::get_if<Seg::Line>(&s.v)) out.push_back({l->x, l->y});
    // Only the curve's end is kept, so a test about its bulge has to sample it with flatten_path.
    if (const auto* c = std::get_if<Seg::Cubic>(&s.v)) out.push_back({c->x, c->y});
  }
  return out;
}

void expect_points(const std::vector<Point>& got, const std::vector<Point>& want, float tol = 1e-3f) {
  // ASSERT_EQ leaves this helper alone: on a length mismatch the loop is skipped, but the calling
  // test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
  }
}

// Twice the signed area; positive runs clockwise on the screen (y down).
double signed_area(const std::vector<Point>& pts) {
  double a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Point& p = pts[i];
    // The modulo joins the last point to the first, so an open list is measured as if closed. For
    // (0,0), (10,0), (10,10), (0,10) the terms are 0, 100, 100 and 0: 200 for a square of area
    // 100.
    const Point& q = pts[(i + 1) % pts.size()];
    a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return a;
}

std::vector<Polyline> flat(const std::vector<Path>& paths, size_t index) {
  return flatten_path(paths.at(index), 16);
}

}  // namespace

TEST(PresetOutline, UnknownNamesAreRectangles) {
  // Names are matched with their case, and an unknown one still gives a closed, filled rectangle
  // rather than nothing.
  for (const char* name : {"rect", "Rect", "RECT", "", "star7", "flowChartProcess"}) {
    auto paths = preset_outline(name, {}, 40, 20);
    ASSERT_EQ(paths.size(), 1u) << name;
    EXPECT_TRUE(paths[0].fill);
    EXPECT_TRUE(paths[0].stroke);
    expect_points(points_of(paths[0]), {{0, 0}, {40, 0}, {40, 20}, {0, 20}});
    EXPECT_TRUE(std::holds_alternative<Seg::Close>(paths[0].segs.back().v));
  }
}

TEST(PresetOutline, RoundRectRadiusAndClamp) {
  auto p = preset_outline("roundRect", {}, 200, 100);
  // Without an adjustment the radius is 0.16667 of the shorter side, 100, and the outline starts
  // one radius in along the top edge.
  expect_points({points_of(p[0])[0]}, {{16.667f, 0}});
  // 90000 would ask for 0.9 of the shorter side; the radius stops at half of it, 50, where the two
  // arcs on a short side meet.
  const float big[] = {90000};
  p = preset_outline("roundRect", big, 200, 100);
  const auto pts = points_of(p[0]);
  expect_points({pts[0], pts[1], pts[2]}, {{50, 0}, {150, 0}, {200, 50}});
  // The quarter arc stays on its circle.
  const auto poly = flatten_path(p[0], 16);
  for (const Point& q : poly[0].points) {
    // These bounds pick out the samples of the top right corner, whose circle is centred on (150,
    // 50).
    if (q.x > 150 && q.y < 50) {
      EXPECT_NEAR(std::hypot(q.x - 150, q.y - 50), 50, 0.05);
    }
  }
}

TEST(PresetOutline, StarPoints) {
  auto p = preset_outline("star5", {}, 100, 100);
  const auto pts = points_of(p[0]);
  ASSERT_EQ(pts.size(), 10u);
  EXPECT_NEAR(pts[0].x, 50, 1e-4);
  EXPECT_NEAR(pts[0].y, 0, 1e-4);
  // Odd points are the notches, on a radius of 0.38196 * 50 = 19.098; even ones are the tips on
  // the full radius. That is two points for each tip, hence 24 for star12.
  for (size_t i = 1; i < 10; i += 2) EXPECT_NEAR(std::hypot(pts[i].x - 50, pts[i].y - 50), 0.38196 * 50, 1e-3);
  for (size_t i = 0; i < 10; i += 2) EXPECT_NEAR(std::hypot(pts[i].x - 50, pts[i].y - 50), 50, 1e-3);
  EXPECT_EQ(points_of(preset_outline("star12", {}, 10, 10)[0]).size(), 24u);
  EXPECT_EQ(points_of(preset_outline("pentagon", {}, 10, 10)[0]).size(), 5u);
}

TEST(PresetOutline, BlockArrows) {
  auto right = points_of(preset_outline("rightArrow", {}, 200, 100)[0]);
  // The shaft fills the middle half of the height, 25 to 75, and the head is 50 long, half the
  // shorter side. The tip is the fourth point, which is why the other single arrows are checked at
  // index 3.
  expect_points(right, {{0, 25}, {150, 25}, {150, 0}, {200, 50}, {150, 100}, {150, 75}, {0, 75}});
  auto up = points_of(preset_outline("upArrow", {}, 100, 200)[0]);
  expect_points({up[3]}, {{50, 0}});
  // Striped: two stripes, then the body from 5/32 of the shorter side.
  auto striped = points_of(preset_outline("stripedRightArrow", {}, 320, 160)[0]);
  // Two stripes of 4 points and an arrow of 7 make 15, so the tip is at 8 + 3 = 11. With a shorter
  // side of 160 the stripes run from 0 to 160/32 = 5 and from 160/16 = 10 to 160/8 = 20.
  ASSERT_EQ(striped.size(), 15u);
  expect_points({striped[0], striped[1], striped[4], striped[5], striped[8], striped[11]},
                {{0, 40}, {5, 40}, {10, 40}, {20, 40}, {25, 40}, {320, 80}});
  auto notched = points_of(preset_outline("notchedRightArrow", {}, 200, 100)[0]);
  // The notch has the slope of the head: the head is 50 long over a half height of 50, so a shaft
  // of half height 25 is cut 25 deep.
  expect_points(notched, {{0, 25}, {150, 25}, {150, 0}, {200, 50}, {150, 100}, {150, 75}, {0, 75}, {25, 50}});
  auto down = points_of(preset_outline("downArrow", {}, 100, 200)[0]);
  expect_points({down[3]}, {{50, 200}});
  auto left = points_of(preset_outline("leftArrow", {}, 200, 100)[0]);
  expect_points({left[3]}, {{0, 50}});
  // A head length of 200000 would be twice the shorter side; it is cut so that the two heads meet
  // at half the width, x = 50.
  const float adj[] = {50000, 200000};
  auto both = points_of(preset_outline("leftRightArrow", adj, 100, 100)[0]);
  ASSERT_EQ(both.size(), 10u);
  EXPECT_NEAR(both[1].x, 50, 1e-4);
  EXPECT_NEAR(both[4].x, 50, 1e-4);
  auto vert = points_of(preset_outline("upDownArrow", {}, 100, 200)[0]);
  // Of the ten points, the two tips lie five apart.
  expect_points({vert[0], vert[5]}, {{50, 0}, {50, 200}});
}

TEST(PresetOutline, ArcAndTriangleAdjustments) {
  // The angles run from 0, at the right, over three quarters of a turn: 16200000 is 270 degrees at
  // 60000 to the degree.
  const float adj[] = {0, 16200000};
  auto arc = preset_outline("arc", adj, 100, 100);
  ASSERT_EQ(arc.size(), 1u);
  EXPECT_FALSE(arc[0].fill);
  EXPECT_TRUE(arc[0].stroke);
  auto pts = points_of(arc[0]);
  ASSERT_EQ(pts.size(), 4u);  // move + three quarter curves
  expect_points({pts.front(), pts.back()}, {{100, 50}, {50, 0}});
  expect_points({pts[1]}, {{50, 100}});  // clockwise on the screen: down first

  auto def = points_of(preset_outline("arc", {}, 100, 100)[0]);
  ASSERT_EQ(def.size(), 2u);
  expect_points(def, {{50, 0}, {100, 50}});

  // The adjustment places the apex along the top edge: 0 is the left corner, while the default is
  // the middle, 80 / 2 = 40.
  const float zero[] = {0};
  expect_points({points_of(preset_outline("triangle", zero, 80, 40)[0])[0]}, {{0, 0}});
  expect_points({points_of(preset_outline("flowChartExtract", {}, 80, 40)[0])[0]}, {{40, 0}});
}

TEST(PresetOutline, LineLikeAreOpen) {
  // Each of these runs from the top left to the bottom right corner of the frame and must not be
  // filled.
  for (const char* name : {"line", "straightConnector1", "bentConnector2", "bentConnector3", "curvedConnector3"}) {
    auto p = preset_outline(name, {}, 30, 10);
    ASSERT_EQ(p.size(), 1u) << name;
    EXPECT_FALSE(p[0].fill) << name;
    const auto pts = points_of(p[0]);
    expect_points({pts.front(), pts.back()}, {{0, 0}, {30, 10}});
  }
  expect_points(points_of(preset_outline("bentConnector3", {}, 30, 10)[0]), {{0, 0}, {15, 0}, {15, 10}, {30, 10}});
  // The second path holds strokes only; filling it as well would paint over the body.
  auto cube = preset_outline("cube", {}, 100, 100);
  ASSERT_EQ(cube.size(), 2u);
  EXPECT_TRUE(cube[0].fill);
  EXPECT_FALSE(cube[1].fill);
  EXPECT_EQ(preset_outline("can", {}, 10, 10).size(), 2u);
  EXPECT_EQ(preset_outline("flowChartPredefinedProcess", {}, 10, 10).size(), 2u);
}

TEST(PresetOutline, HolesRunAgainstTheirBody) {
  // Under the nonzero fill rule a hole shows only if its ring runs against the body's, so that the
  // windings cancel to 0.
  for (const char* name : {"donut", "frame"}) {
    auto p = preset_outline(name, {}, 100, 80);
    ASSERT_EQ(p.size(), 1u) << name;
    auto lines = flat(p, 0);
    ASSERT_EQ(lines.size(), 2u) << name;
    EXPECT_GT(signed_area(lines[0].points), 0) << name;
    EXPECT_LT(signed_area(lines[1].points), 0) << name;
  }
  auto ellipse = flat(preset_outline("ellipse", {}, 100, 80), 0);
  EXPECT_GT(signed_area(ellipse[0].points), 0);
  // Half the sum is the area. The sampled polygon cuts the curve's corners short of the exact
  // 6283, hence the wide tolerance.
  EXPECT_NEAR(signed_area(ellipse[0].points) / 2, M_PI * 50 * 40, 30);
}

TEST(PresetOutline, CalloutWedgeAlwaysClockwise) {
  auto p = preset_outline("wedgeRectCallout", {}, 120, 60);
  ASSERT_EQ(p.size(), 1u);
  auto pts = points_of(p[0]);
  ASSERT_EQ(pts.size(), 7u);  // four body points, three wedge points
  // The middle wedge point is the tip, between the two base points. It lies at 0.5 - 0.20833 of
  // the width, 35, and 0.5 + 0.625 of the height, 67.5, below the body's bottom edge at 60.
  EXPECT_NEAR(pts[5].x, 0.29167 * 120, 1e-2);
  EXPECT_NEAR(pts[5].y, 1.125 * 60, 1e-2);
  // Tips on different sides of the body, and one at its centre. The wedge has to keep the body's
  // direction each time, or the overlap would cancel out under the nonzero rule.
  const float tips[][2] = {{-20833, 62500}, {60000, -70000}, {-80000, -10000}, {70000, 80000}, {0, 0}};
  for (const char* name : {"wedgeRectCallout", "wedgeRoundRectCallout", "wedgeEllipseCallout"}) {
    for (const auto& t : tips) {
      const float adj[] = {t[0], t[1]};
      auto lines = flat(preset_outline(name, adj, 120, 60), 0);
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_GT(signed_area(lines[0].points), 0) << name;
      EXPECT_GE(signed_area(lines[1].points), 0) << name << " " << t[0];
      // The wedge's base centre lies inside the body.
      const Point b1 = lines[1].points[0], b2 = lines[1].points[2];
      // Points 0 and 2 are the base and point 1 the tip. The bounds are the middle half of the 120
      // x 60 frame.
      const float cx = (b1.x + b2.x) / 2, cy = (b1.y + b2.y) / 2;
      EXPECT_TRUE(cx >= 30 && cx <= 90 && cy >= 15 && cy <= 45) << name;
    }
  }
}

TEST(PresetOutline, DegenerateFrames) {
  static const char* const kAll[] = {
      "rect", "rtTriangle", "triangle", "diamond", "parallelogram", "flowChartData", "trapezoid", "snip1Rect",
      "hexagon", "octagon", "pentagon", "star5", "star12", "plus", "chevron", "homePlate", "lightningBolt", "frame",
      "rightArrow", "stripedRightArrow", "notchedRightArrow", "upDownArrow", "roundRect", "flowChartTerminator", "round2SameRect", "ellipse", "donut", "moon",
      "can", "cube", "sun", "heart", "cloud", "flowChartDocument", "flowChartPredefinedProcess", "wedgeRectCallout",
      "wedgeRoundRectCallout", "wedgeEllipseCallout", "line", "bentConnector3", "curvedConnector3", "arc"};
  for (const char* name : kAll) {
    // An empty frame is still valid and gives an outline, collapsed onto the origin, with no
    // division by zero showing up as NaN.
    auto p = preset_outline(name, {}, 0, 0);
    ASSERT_FALSE(p.empty()) << name;
    for (const Path& path : p) {
      for (const Point& q : points_of(path)) {
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << name;
        if (std::string_view(name).starts_with("wedge")) continue;  // the wedge base has its own width
        EXPECT_NEAR(q.x, 0, 1e-6) << name;
        EXPECT_NEAR(q.y, 0, 1e-6) << name;
      }
    }
    // Negative, NaN or infinite sizes give no outline. Bad adjustments are treated differently:
    // they must not leak into the points.
    for (auto [w, h] : {std::pair{-1.0f, 10.0f}, {10.0f, NAN}, {NAN, 10.0f}, {INFINITY, 1.0f}}) {
      EXPECT_TRUE(preset_outline(name, {}, w, h).empty()) << name;
    }
    const float bad[] = {NAN, INFINITY, -INFINITY};
    for (const Path& path : preset_outline(name, bad, 50, 30)) {
      for (const Point& q : points_of(path)) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << name;
    }
  }
}

TEST(ShapeOutline, PathsScaleFromFractions) {
  Shape s;
  s.frame = {0, 0, 200, 100};
  Path path;
  // Stored path coordinates are fractions of the frame, so 0.5 becomes 0.5 * 200 = 100 across and
  // 1 becomes 100 down. Control points scale in the same way.
  path.segs = {{Seg::Move{0.5f, 0}}, {Seg::Cubic{1, 0, 1, 1, 0.5f, 1}}, {Seg::Close{}}};
  s.kind.v = Kind::Path{{path}};
  auto out = shape_outline(s);
  expect_points(points_of(out[0]), {{100, 0}, {100, 100}});
  const auto& c = std::get<Seg::Cubic>(out[0].segs[1].v);
  EXPECT_EQ(c.x1, 200);
  EXPECT_EQ(c.y2, 100);
  s.kind.v = Kind::Picture{};
  EXPECT_EQ(shape_outline(s), preset_outline("rect", {}, 200, 100));
}

TEST(Flatten, MovesLinesCloses) {
  Path p;
  // After Close the pen is back at the subpath's start, so the last Line opens a second polyline
  // from (0, 0) to (0, 10).
  p.segs = {{Seg::Move{0, 0}}, {Seg::Line{10, 0}}, {Seg::Line{10, 10}}, {Seg::Close{}}, {Seg::Line{0, 10}}};
  auto lines = flatten_path(p, 16);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].closed);
  EXPECT_EQ(lines[0].points, (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_FALSE(lines[1].closed);
  EXPECT_EQ(lines[1].points, (std::vector<Point>{{0, 0}, {0, 10}}));

  Path moves;
  // A Move draws nothing by itself: the first is replaced by the second, and the last one leaves
  // no one-point polyline behind.
  moves.segs = {{Seg::Move{1, 1}}, {Seg::Move{2, 2}}, {Seg::Line{3, 3}}, {Seg::Move{9, 9}}};
  lines = flatten_path(moves, 4);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points, (std::vector<Point>{{2, 2}, {3, 3}}));
  EXPECT_TRUE(flatten_path(Path{}, 16).empty());
}

TEST(Flatten, CubicSampling) {
  Path p;
  p.segs = {{Seg::Move{0, 0}}, {Seg::Cubic{0, 10, 10, 10, 10, 0}}};
  auto lines = flatten_path(p, 16);
  // The start point plus one sample for each of the 16 steps. Sample 8 is the curve's middle,
  // where y is 3/8 * 10 + 3/8 * 10 = 7.5.
  ASSERT_EQ(lines[0].points.size(), 17u);
  EXPECT_EQ(lines[0].points.back(), (Point{10, 0}));
  EXPECT_NEAR(lines[0].points[8].y, 7.5, 1e-5);
  Path starts;
  // No Move comes first, so there is no current point to start from.
  starts.segs = {{Seg::Cubic{0, 10, 10, 10, 5, 5}}};
  lines = flatten_path(starts, 4);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points.size(), 4u);  // the curve starts and ends at its end point
  EXPECT_EQ(lines[0].points.back(), (Point{5, 5}));
  EXPECT_TRUE(flatten_path(starts, 0).empty());
  // The step count is capped, so a huge request does not allocate a billion points.
  EXPECT_EQ(flatten_path(p, 1u << 30)[0].points.size(), kMaxFlattenSteps + 1);
}

TEST(ArrowHeads, ShapesAndSizes) {
  auto tri = arrow_head_outline(Arrow::Triangle, {100, 0}, {0, 0}, 1);
  ASSERT_TRUE(tri);
  EXPECT_TRUE(tri->fill);
  // The tip comes first, then the two rear corners. At line width 1 the head is 6 long and 6 wide;
  // width 4 only doubles that to 12 by 12.
  expect_points(points_of(*tri), {{100, 0}, {94, 3}, {94, -3}});
  auto big = arrow_head_outline(Arrow::Triangle, {100, 0}, {0, 0}, 4);
  expect_points(points_of(*big), {{100, 0}, {88, 6}, {88, -6}});
  auto open = arrow_head_outline(Arrow::Open, {0, 100}, {0, 0}, 1);
  ASSERT_TRUE(open);
  EXPECT_FALSE(open->fill);
  EXPECT_TRUE(open->stroke);
  // The tip is the middle point, so that one open stroke draws both barbs.
  expect_points(points_of(*open), {{-3, 94}, {0, 100}, {3, 94}});
  auto stealth = arrow_head_outline(Arrow::Stealth, {100, 0}, {0, 0}, 1);
  // The notch lies 4.2 behind the tip, 0.7 of the head's length of 6.
  expect_points(points_of(*stealth), {{100, 0}, {94, 3}, {95.8f, 0}, {94, -3}});
  auto diamond = arrow_head_outline(Arrow::Diamond, {100, 0}, {0, 0}, 1);
  expect_points(points_of(*diamond), {{100, 0}, {97, 2.4f}, {94, 0}, {97, -2.4f}});
  auto oval = arrow_head_outline(Arrow::Oval, {100, 0}, {0, 0}, 1);
  ASSERT_TRUE(oval);
  EXPECT_TRUE(oval->fill);
  expect_points({points_of(*oval)[0]}, {{100, 0}});  // the circle touches the tip
  // With both ends at one place, or only 0.005 apart, there is no usable direction, so no kind
  // gives a head. The same goes for a NaN coordinate.
  for (Arrow k : {Arrow::None, Arrow::Triangle, Arrow::Open, Arrow::Stealth, Arrow::Diamond, Arrow::Oval}) {
    EXPECT_FALSE(arrow_head_outline(k, {5, 5}, {5, 5}, 1));
    EXPECT_FALSE(arrow_head_outline(k, {5, 5}, {5.005f, 5}, 1));
    EXPECT_FALSE(arrow_head_outline(k, {NAN, 5}, {0, 0}, 1));
  }
  EXPECT_FALSE(arrow_head_outline(Arrow::None, {100, 0}, {0, 0}, 1));
}

TEST(TextRect, PresetAreas) {
  EXPECT_EQ(preset_text_rect("star4", 100, 50), (Rect{0, 0, 100, 50}));
  const Rect star = preset_text_rect("star5", 100, 50);
  // The star's text area starts at 0.3 of the width and takes 0.4 of the height; star4 above gets
  // the whole frame.
  EXPECT_NEAR(star.x, 30, 1e-4);
  EXPECT_NEAR(star.h, 20, 1e-4);
  const Rect e = preset_text_rect("ellipse", 100, 50);
  // This is the largest centred rectangle inside the ellipse: a margin of (1 - 0.708) / 2 = 0.146
  // on each side.
  EXPECT_NEAR(e.x, 14.6, 1e-4);
  EXPECT_NEAR(e.y, 7.3, 1e-4);
  EXPECT_NEAR(e.w, 70.8, 1e-4);
  EXPECT_NEAR(e.h, 35.4, 1e-4);
  EXPECT_EQ(preset_text_rect("Ellipse", 10, 10), (Rect{0, 0, 10, 10}));
  const Rect cube = preset_text_rect("cube", 100, 100);
  // The top quarter and the right quarter belong to the cube's other faces, so text stays on the
  // front.
  EXPECT_NEAR(cube.y, 25, 1e-4);
  EXPECT_NEAR(cube.w, 75, 1e-4);
}
