/*
 * Checks the geometry behind the painter: filling contours, cutting lines into dashes, clipping,
 * stroking, gradients and shadows. Many tests flatten a path to polylines, turn them into a Mesh
 * and ask with contains whether chosen points are covered. Others run one frame of a small
 * headless app that draws into ImGui's background list, then examine the vertices or commands it
 * left. The helpers build outlines from plain stars to tangled random walks, and winding_at gives
 * an independent answer to compare the large fills with.
 */
#include "shared/gui/painter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <imgui.h>

#include "shared/gui/context.hpp"
#include "shared/gui/headless.hpp"
#include "shared/gui/tests/test_paths.hpp"

namespace gui {
namespace {

constexpr float kPi = 3.14159265f;

// Puts points * 2 vertices around c, by turns at the outer and inner radius, starting straight up
// because y grows downwards. With points = 5 the step is 36 degrees, so tips lie 72 degrees apart
// with a notch halfway between.
std::vector<Vec2> star(Vec2 c, float outer, float inner, int points) {
  std::vector<Vec2> p;
  for (int i = 0; i < points * 2; ++i) {
    float a = -kPi / 2 + float(i) * kPi / float(points);
    float r = i % 2 == 0 ? outer : inner;
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return p;
}

const SolidPaint kRed{{255, 0, 0, 255}};

TEST(Painter, ConcaveStarFillsItsPointsButNotTheNotches) {
  Vec2 c{100, 100};
  Mesh m = fill_mesh(testing::polygon_path(star(c, 80, 30, 5)).flatten(), kRed);
  ASSERT_FALSE(m.indices.empty());
  EXPECT_TRUE(m.contains(c));
  for (int i = 0; i < 5; ++i) {
    float tip = -kPi / 2 + float(i) * 2 * kPi / 5;
    // In the notch's direction the outline lies at the inner radius of 30, so a sample at 60 is
    // outside although the star's tips reach 80. A fill of the convex hull would fail here.
    float notch = tip + kPi / 5;
    EXPECT_TRUE(m.contains({c.x + 70 * std::cos(tip), c.y + 70 * std::sin(tip)})) << "near tip " << i;
    EXPECT_FALSE(m.contains({c.x + 60 * std::cos(notch), c.y + 60 * std::sin(notch)})) << "notch " << i;
  }
}

TEST(Painter, RingHasAHoleUnderTheNonZeroRule) {
  Vec2 c{0, 0};
  auto outer = testing::ellipse_path(c, {50, 50}).flatten();
  auto inner = testing::ellipse_path(c, {25, 25}).flatten();
  std::reverse(inner[0].points.begin(), inner[0].points.end());  // opposite turn: a hole
  std::vector<Polyline> ring = {outer[0], inner[0]};
  Mesh m = fill_mesh(ring, kRed);
  EXPECT_FALSE(m.contains(c));
  // (10, 10) is about 14 from the centre, inside the hole's radius of 25, while the next two
  // samples at 37 and 40 lie in the band between 25 and 50.
  EXPECT_FALSE(m.contains({10, 10}));
  EXPECT_TRUE(m.contains({37, 0}));
  EXPECT_TRUE(m.contains({0, -40}));
  EXPECT_FALSE(m.contains({60, 0}));
  // Same turn both times: non-zero fills the middle, even-odd does not.
  std::vector<Polyline> same = {outer[0], testing::ellipse_path(c, {25, 25}).flatten()[0]};
  EXPECT_TRUE(fill_mesh(same, kRed, FillRule::NonZero).contains(c));
  EXPECT_FALSE(fill_mesh(same, kRed, FillRule::EvenOdd).contains(c));
}

TEST(Painter, SelfCrossingPentagramFollowsTheRule) {
  std::vector<Vec2> p;
  for (int i = 0; i < 5; ++i) {
    // Each step skips a vertex, 144 degrees at a time, so the five edges go round the centre
    // twice. Its winding number is 2 in size: not zero, but even, hence the two different answers
    // below.
    float a = -kPi / 2 + float(i * 2) * 2 * kPi / 5;
    p.push_back({100 * std::cos(a), 100 * std::sin(a)});
  }
  auto contours = testing::polygon_path(p).flatten();
  EXPECT_TRUE(fill_mesh(contours, kRed, FillRule::NonZero).contains({0, 0}));
  EXPECT_FALSE(fill_mesh(contours, kRed, FillRule::EvenOdd).contains({0, 0}));
}

TEST(Painter, DashesFollowThePattern) {
  struct Row {
    std::vector<float> pattern;
    float offset;
    std::vector<std::pair<float, float>> dashes;  // x ranges on a 0..50 line
    const char* why;
  };
  // The offset says how far into the pattern the line starts. With {10, 5} and offset 3, 7 units
  // of the first dash are left; with offset 12 the line starts 2 into the gap, so the first dash
  // begins at 3. The end of the line cuts the last dash, as in 45 to 50.
  const Row rows[] = {
      {{10, 5}, 0, {{0, 10}, {15, 25}, {30, 40}, {45, 50}}, "plain"},
      {{10, 5}, 3, {{0, 7}, {12, 22}, {27, 37}, {42, 50}}, "offset into the first dash"},
      {{10, 5}, 12, {{3, 13}, {18, 28}, {33, 43}, {48, 50}}, "offset into the gap"},
      {{4, 2, 1, 2}, 0, {{0, 4}, {6, 7}, {9, 13}, {15, 16}, {18, 22}, {24, 25}, {27, 31}, {33, 34}, {36, 40}, {42, 43}, {45, 49}}, "four entries"},
  };
  Polyline line{{{0, 0}, {50, 0}}, false};
  for (const auto& r : rows) {
    auto d = dash_lines({line}, r.pattern, r.offset);
    ASSERT_EQ(d.size(), r.dashes.size()) << r.why;
    for (std::size_t i = 0; i < d.size(); ++i) {
      EXPECT_NEAR(d[i].points.front().x, r.dashes[i].first, 1e-4) << r.why << " dash " << i;
      EXPECT_NEAR(d[i].points.back().x, r.dashes[i].second, 1e-4) << r.why << " dash " << i;
    }
  }
}

TEST(Painter, DashesTurnCornersWithTheLine) {
  Polyline l{{{0, 0}, {6, 0}, {6, 6}}, false};
  // The line is 12 long. The first dash covers 0 to 4, the gap 4 to 6 ends exactly at the corner,
  // and the second dash covers 6 to 10, which is y 0 to 4 on the vertical side. It must not keep a
  // stray point from the horizontal side.
  auto d = dash_lines({l}, {4, 2}, 0);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].points.size(), 2u);
  ASSERT_EQ(d[1].points.size(), 2u);
  EXPECT_NEAR(d[1].points[0].y, 0, 1e-5);  // starts at the corner
  EXPECT_NEAR(d[1].points[1].y, 4, 1e-5);
  // Dashes of a stroke are what gets filled.
  StrokeStyle st;
  st.width = 2;
  st.dashes = {10, 10};
  Mesh m = stroke_mesh({{{{0, 0}, {100, 0}}, false}}, st, kRed);
  // A width of 2 reaches 1 to each side of the line, so y = 0.5 is covered where there is a dash.
  // The dashes lie at x 0 to 10 and 20 to 30, with 15 in the gap between them.
  EXPECT_TRUE(m.contains({5, 0.5f}));
  EXPECT_FALSE(m.contains({15, 0}));
  EXPECT_TRUE(m.contains({25, -0.5f}));
}

TEST(Painter, DashesOfAVisiblePartKeepTheirPlaceInThePattern) {
  struct Row {
    Polyline line;
    std::vector<float> pattern;
    float offset;
    Rect visible;
    const char* why;
  };
  const Row rows[] = {
      {{{{0, 5}, {1000, 5}}, false}, {5, 4}, 0, {{300, 0}, {340, 10}}, "a stretch of a long line"},
      {{{{0, 5}, {1000, 5}}, false}, {4, 2, 1, 2}, 3, {{501.5f, 0}, {530, 10}}, "four entries and an offset"},
      {{{{10, 10}, {500, 10}, {500, 9000}, {10, 9000}}, true}, {5, 4}, 0, {{400, 6000}, {600, 6100}}, "far down a frame"},
      {{{{10, 10}, {500, 10}, {500, 9000}, {10, 9000}}, true}, {5, 4}, 0, {{0, 8990}, {600, 9100}}, "round the frame's corners"},
      {{{{0, 0}, {100, 100}, {200, 0}}, false}, {7, 3}, 0, {{90, 80}, {110, 120}}, "a corner inside"},
  };
  for (const Row& r : rows) {
    // What the whole line's dashes show inside the rectangle, cut at its edges.
    std::vector<Polyline> expected = clip_lines(dash_lines({r.line}, r.pattern, r.offset), r.visible);
    // Passing the visible rectangle must give the same pieces, in the same order and with the same
    // points, as dashing the whole line and clipping afterwards. A dash pattern restarted at the
    // rectangle's edge would shift the ends and fail.
    std::vector<Polyline> got = dash_lines({r.line}, r.pattern, r.offset, r.visible);
    ASSERT_EQ(got.size(), expected.size()) << r.why;
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].points.size(), expected[i].points.size()) << r.why << " dash " << i;
      for (std::size_t k = 0; k < got[i].points.size(); ++k) {
        // The tolerance is wider than for the short lines because the closed frame is 18,960 long,
        // and floats of that size are about 0.002 apart.
        EXPECT_NEAR(got[i].points[k].x, expected[i].points[k].x, 1e-2) << r.why << " dash " << i;
        EXPECT_NEAR(got[i].points[k].y, expected[i].points[k].y, 1e-2) << r.why << " dash " << i;
      }
    }
  }
}

TEST(Painter, AClosedLineCutByItsClipKeepsItsJoins) {
  Polyline frame{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true};
  auto inside = clip_lines({frame}, {{-10, -10}, {110, 110}});
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_TRUE(inside[0].closed) << "wholly inside: as it was";
  // Cut at the bottom: one open piece from the left side round the top to
  // the right side, joined at the first corner.
  auto cut = clip_lines({frame}, {{-10, -10}, {110, 50}});
  // The contour starts at (0, 0), in the middle of the visible part. The stretch before that point
  // and the one after it have to be merged, giving the four points (0, 50), (0, 0), (100, 0) and
  // (100, 50); otherwise the corner would lose its join.
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_FALSE(cut[0].closed);
  ASSERT_EQ(cut[0].points.size(), 4u);
  EXPECT_NEAR(cut[0].points.front().y, 50, 1e-4);
  EXPECT_NEAR(cut[0].points.back().y, 50, 1e-4);
  EXPECT_TRUE(clip_lines({frame}, {{200, 200}, {300, 300}}).empty());
}

// A copied column of a million rows: a dashed frame 22 million pixels tall
// of which 800 show. Its stroke has what shows and nothing else, with the
// dashes where the whole frame's pattern puts them.
TEST(Painter, AFrameAroundAMillionRowsCostsWhatShows) {
  const Polyline frame{{{100, -11e6f}, {184, -11e6f}, {184, 11e6f}, {100, 11e6f}}, true};
  StrokeStyle st;
  st.width = 1.5f;
  st.dashes = {5, 4};
  const Rect screen{{0, 0}, {1000, 800}};
  Mesh m = stroke_mesh({frame}, st, kRed, screen);
  ASSERT_FALSE(m.indices.empty());
  // 800 / 9 is 88 in whole numbers, so the limit is 4 * 2 * 96 = 768 vertices. The 8 extra dashes
  // a side leave room for those cut at the screen's edges.
  EXPECT_LT(m.vertices.size(), 4u * 2 * (800 / 9 + 8)) << "two sides of dashes, four corners each";
  long on = 0, shown = 0;
  for (float y = 0; y < 800; y += 1) {
    // Distance along the frame from its first point: 84 for the top side, then down the right
    // side. At y = 4 it is 11,000,088, a multiple of 9, so a dash starts there. It needs a double,
    // since floats of this size are a whole unit apart.
    const double along = 84 + (double(y) + 11e6) ;  // past the top side
    // Samples within 0.05 of a dash's end count as neither dash nor gap and are skipped. As the
    // distances are whole numbers, that leaves out remainder 5 and keeps the other eight.
    const bool dash = std::fmod(along, 9.0) < 5.0 - 0.05;
    const bool gap = std::fmod(along, 9.0) > 5.0 + 0.05 && std::fmod(along, 9.0) < 9.0 - 0.05;
    if (!dash && !gap) continue;
    ++shown;
    // Agreement counts both ways: a covered point in a dash and an uncovered one in a gap.
    if (m.contains({184, y}) == dash) ++on;
  }
  EXPECT_GT(on, shown * 9 / 10) << "the right side's dashes follow the frame's pattern";
  // The three samples span 4 units, the length of a gap, so they can't all lie strictly inside
  // one. This shows that the left side is drawn without working out its place in the pattern.
  EXPECT_TRUE(m.contains({100, 400}) || m.contains({100, 402}) || m.contains({100, 404}));

  // Drawn into a draw list, the list's clip decides what shows.
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  struct A : App {
    Polyline frame;
    StrokeStyle st;
    // Stays at -1 if update doesn't run, which then fails the lower bound after the frame.
    int vertices = -1;
    void update(Frame& f) override {
      f.ui();
      ImDrawList* dl = ImGui::GetBackgroundDrawList();
      // The list may already hold vertices, so the count before the call is subtracted to leave
      // what draw_stroke added.
      const int before = dl->VtxBuffer.Size;
      dl->PushClipRect({0, 0}, {1000, 800});
      draw_stroke(dl, {frame}, st, kRed);
      dl->PopClipRect();
      vertices = dl->VtxBuffer.Size - before;
    }
  } app;
  app.frame = frame;
  app.st = st;
  ctx->run_once(app, false);
  EXPECT_GT(app.vertices, 100);
  // The clip rectangle equals the screen given to stroke_mesh above, so the list may hold barely
  // more than that mesh did.
  EXPECT_LT(app.vertices, int(m.vertices.size()) + 8);
}

// ImGui keeps a polyline's normals on the stack; a million points are drawn
// in pieces, cut to the clip, not in one call that overflows it.
TEST(Painter, APolylineOfAMillionPointsIsDrawnInPieces) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  struct A : App {
    std::vector<Vec2> points;
    int vertices = -1;
    void update(Frame& f) override {
      f.ui();
      ImDrawList* dl = ImGui::GetBackgroundDrawList();
      const int before = dl->VtxBuffer.Size;
      dl->PushClipRect({0, 0}, {400, 300});
      draw_polyline(dl, points, {20, 40, 90, 255}, true, 1);
      dl->PopClipRect();
      vertices = dl->VtxBuffer.Size - before;
    }
  } app;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-200, 600);  // much of it outside the clip
  // x runs from -200 to 600 and y from -150 to 450, so about a quarter of the points fall inside
  // the 400 by 300 clip, and many segments cross its edge.
  for (int i = 0; i < 1'000'000; ++i) app.points.push_back({u(rng), u(rng) * 0.75f});
  ctx->run_once(app, false);
  EXPECT_GT(app.vertices, 1000);
}

// A closed scribble: a random walk, crossing itself everywhere.
std::vector<Polyline> scribble(std::size_t n, float size, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> step(0, 2);
  Polyline p;
  p.closed = true;
  Vec2 at{size / 2, size / 2};
  for (std::size_t i = 0; i < n; ++i) {
    // Both coordinates are clamped, so the walk slides along the border of the square instead of
    // leaving it. The new point is worked out from the old one before the assignment, x drawing
    // its random step first.
    at = {std::clamp(at.x + step(rng), 0.f, size), std::clamp(at.y + step(rng), 0.f, size)};
    p.points.push_back(at);
  }
  return {p};
}

// Neighbouring points are unrelated, so the edges run right across the square and cross one
// another in great numbers, unlike the short steps of scribble.
std::vector<Polyline> random_polygon(std::size_t n, float size, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0, size);
  Polyline p;
  p.closed = true;
  for (std::size_t i = 0; i < n; ++i) p.points.push_back({u(rng), u(rng)});
  return {p};
}

// The wobble of up to 5 percent moves only x. y follows the sine alone, so each half of the
// outline has one x per height and the halves stay on opposite sides: many points, but no
// crossings.
std::vector<Polyline> round_outline(std::size_t n, float r) {
  Polyline p;
  p.closed = true;
  for (std::size_t i = 0; i < n; ++i) {
    const float a = 2 * kPi * float(i) / float(n);
    p.points.push_back({200 + r * std::cos(a) * (1 + 0.05f * std::sin(40 * a)), 200 + r * std::sin(a)});
  }
  return {p};
}

// The winding number of the contours around `p`, counted edge by edge.
int winding_at(const std::vector<Polyline>& contours, Vec2 p) {
  int w = 0;
  for (const auto& c : contours)
    for (std::size_t i = 0, n = c.points.size(); i < n; ++i) {
      const Vec2 a = c.points[i], b = c.points[(i + 1) % n];
      // The test is half-open: an end exactly at p.y counts as above, so a vertex shared by two
      // edges isn't counted twice when the line passes through it. Horizontal edges never pass,
      // which also keeps the division below from dividing by zero.
      if ((a.y <= p.y) != (b.y <= p.y)) {
        const float x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
        // Only crossings to the left of p count, plus one where y grows along the edge and minus
        // one where it falls. Opposite sides of a contour therefore cancel for a point to the
        // right of it.
        if (x < p.x) w += b.y > a.y ? 1 : -1;
      }
    }
  return w;
}

// Outlines too tangled to sweep in a frame are filled row by row; what is
// covered is what the rule covers, pixel for pixel apart from the edges.
// Outlines the sweep handles quickly keep their exact triangles.
TEST(Painter, OutlinesTooTangledToSweepAreFilledAtTheirPixelSize) {
  struct Row {
    std::vector<Polyline> contours;
    bool spans;
    const char* why;
  };
  const Row rows[] = {
      {scribble(50000, 400, 7), true, "a scribble of 50,000 points"},
      {random_polygon(3000, 400, 3), true, "3,000 points joined at random"},
      {round_outline(20000, 150), false, "a plain outline of 20,000 points"},
      {testing::polygon_path(star({200, 200}, 150, 60, 50)).flatten(), false, "a star of a hundred points"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::vector<std::pair<Vec2, int>> samples;  // pixel centres and their winding numbers
    // The grid has 15 steps each way, 225 samples. The winding numbers don't depend on the fill
    // rule, so the slow count over all edges is done once and serves both rules.
    for (float y = 3.5f; y < 400; y += 27)
      for (float x = 3.5f; x < 400; x += 27) samples.push_back({{x, y}, winding_at(r.contours, {x, y})});
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
      Mesh m = fill_mesh(r.contours, kRed, rule, 1);
      EXPECT_EQ(m.spans, r.spans);
      ASSERT_FALSE(m.indices.empty());
      std::size_t agree = 0;
      // w may be negative for contours turning the other way; w & 1 still gives its parity, where
      // w % 2 == 1 would miss -1.
      for (const auto& [p, w] : samples) agree += m.contains(p) == (rule == FillRule::NonZero ? w != 0 : (w & 1) != 0);
      // 225 * 97 / 100 is 218, so at least 219 samples must agree. The few misses allowed are for
      // pixel centres close to an edge.
      EXPECT_GT(agree, samples.size() * 97 / 100) << agree << " of " << samples.size();
    }
  }
}

// However many points, the rows cost a bounded amount: a million points
// joined at random are covered in coarser rows, not in a million sweeps.
TEST(Painter, AMillionRandomPointsAreFilledInBoundedRows) {
  auto contours = random_polygon(1000000, 400, 11);
  Mesh m = fill_mesh(contours, kRed, FillRule::NonZero, 1);
  EXPECT_TRUE(m.spans);
  ASSERT_FALSE(m.vertices.empty());
  // The limit is 1,048,576 vertices, about one for each point put in, however many crossings the
  // edges have.
  EXPECT_LT(m.vertices.size(), 4u * 4096 * 64);
  EXPECT_TRUE(m.contains({200, 200})) << "the middle of a million crossing edges is covered";
}

TEST(Painter, StrokeJoinsAndCaps) {
  Polyline corner{{{0, 0}, {100, 0}, {100, 100}}, false};
  auto stroke = [&](LineJoin j, LineCap c) {
    StrokeStyle st;
    st.width = 20;
    st.join = j;
    st.cap = c;
    return stroke_mesh({corner}, st, kRed);
  };
  // With half the width at 10, the miter reaches (110, -10) and covers this point. It is 12.7 from
  // the corner, beyond the round join's radius of 10, and also beyond the bevel's edge from (100,
  // -10) to (110, 0).
  Vec2 miter_corner{109, -9};
  EXPECT_TRUE(stroke(LineJoin::Miter, LineCap::Butt).contains(miter_corner));
  EXPECT_FALSE(stroke(LineJoin::Bevel, LineCap::Butt).contains(miter_corner));
  EXPECT_FALSE(stroke(LineJoin::Round, LineCap::Butt).contains(miter_corner));
  // About 8.5 from the corner, so inside the round join, yet past the bevel's edge: it tells the
  // two joins apart.
  EXPECT_TRUE(stroke(LineJoin::Round, LineCap::Butt).contains({106, -6}));
  EXPECT_FALSE(stroke(LineJoin::Miter, LineCap::Butt).contains({-5, 0}));
  EXPECT_TRUE(stroke(LineJoin::Miter, LineCap::Square).contains({-5, 0}));
  EXPECT_TRUE(stroke(LineJoin::Miter, LineCap::Round).contains({-5, 0}));
  // 12.7 from the line's start, so outside a round cap of radius 10, though a square cap would
  // cover it.
  EXPECT_FALSE(stroke(LineJoin::Miter, LineCap::Round).contains({-9, -9}));
  EXPECT_TRUE(stroke(LineJoin::Miter, LineCap::Butt).contains({50, 9}));
  EXPECT_FALSE(stroke(LineJoin::Miter, LineCap::Butt).contains({50, 11}));
}

TEST(Painter, GradientsColourTheVertices) {
  LinearGradient lg{{0, 0}, {100, 0}, {{0, {0, 0, 0, 255}}, {1, {255, 255, 255, 255}}}};
  Mesh m = fill_mesh(testing::rect_path({{0, 0}, {100, 10}}).flatten(), lg);
  for (const auto& v : m.vertices) {
    std::uint8_t expected = std::uint8_t(std::lround(v.pos.x / 100 * 255));
    // The low byte is red; one channel is enough because both stops are grey. One step of rounding
    // is allowed.
    EXPECT_NEAR(int(v.color & 0xFF), int(expected), 1);
  }
  RadialGradient rg{{50, 50}, 50, {{0, {255, 0, 0, 255}}, {1, {0, 0, 255, 255}}}};
  Mesh r = fill_mesh(testing::rect_path({{0, 0}, {100, 100}}).flatten(), rg);
  EXPECT_GT(r.vertices.size(), 20u) << "a radial gradient needs more than the four corners";
  // Halfway between 255 and 0 is 127.5, which rounds up to 128. The position 7 on the next line
  // lies past the last stop and takes that stop's colour.
  EXPECT_EQ(gradient_color(rg.stops, 0.5f), (Color32{128, 0, 128, 255}));
  EXPECT_EQ(gradient_color(rg.stops, 7.f), (Color32{0, 0, 255, 255}));
}

TEST(Painter, PremultipliedColoursAreConvertedOnce) {
  // Each channel is divided by alpha / 255 and rounded: 4 * 255 / 48 = 21.25 gives 21, and 12 *
  // 255 / 48 = 63.75 gives 64. With alpha 0 there is nothing to divide by, and the result is all
  // zero.
  EXPECT_EQ(from_premultiplied(4, 7, 12, 48), (Color32{21, 37, 64, 48}));
  EXPECT_EQ(from_premultiplied(0, 0, 0, 0), (Color32{0, 0, 0, 0}));
  EXPECT_EQ(from_premultiplied(255, 128, 0, 255), (Color32{255, 128, 0, 255}));
}

TEST(Painter, ShadowIsOffsetAndFadesOut) {
  auto box = testing::rect_path({{0, 0}, {100, 50}}).flatten();
  // The offset moves the box to y 10 to 60, so (50, 55) lies in it. The samples at x = -5 and -15
  // hold the blur's reach past the left edge between those two distances.
  Mesh s = shadow_mesh(box, {0, 10}, 20, 0, {0, 0, 0, 120});
  EXPECT_TRUE(s.contains({50, 55}));
  EXPECT_FALSE(s.contains({50, -15}));
  EXPECT_TRUE(s.contains({-5, 30})) << "the blur reaches past the edge";
  EXPECT_FALSE(s.contains({-15, 30}));
}

TEST(Painter, BoxShadowIsSolidInsideAndClearAtItsOuterEdge) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  struct A : App {
    // The list belongs to ImGui's context, so it can be read only while ctx lives and before
    // another frame refills it.
    ImDrawList* dl = nullptr;
    int first = 0;
    void update(Frame& f) override {
      f.ui();
      dl = ImGui::GetBackgroundDrawList();
      first = dl->VtxBuffer.Size;
      draw_box_shadow(dl, {{100, 100}, {300, 200}}, 12, {0, 10}, 30, 0, {21, 37, 64, 48});
    }
  } app;
  ctx->run_once(app, false);
  ASSERT_NE(app.dl, nullptr);
  float min_y = 1e9f, max_y = -1e9f;
  bool centre_full = false;
  for (int i = app.first; i < app.dl->VtxBuffer.Size; ++i) {
    const ImDrawVert& v = app.dl->VtxBuffer[i];
    unsigned alpha = v.col >> 24;
    // Needs a vertex exactly at the box's centre (200, 150) moved down by 10. If there is none,
    // centre_full stays false and the test fails.
    if (v.pos.x == 200 && v.pos.y == 160) centre_full = alpha == 48;
    if (alpha == 0) {
      min_y = std::min(min_y, v.pos.y);
      max_y = std::max(max_y, v.pos.y);
    }
  }
  EXPECT_TRUE(centre_full) << "the middle, moved down by the offset, has the full colour";
  EXPECT_FLOAT_EQ(min_y, 100 + 10 - 15) << "the clear edge lies half the blur outside";
  EXPECT_FLOAT_EQ(max_y, 200 + 10 + 15);
}

TEST(Painter, MeshesPastSixteenBitsAreSplit) {
  Options o;
  o.headless = true;
  auto ctx = std::move(*Context::create(o));
  struct A : App {
    Mesh mesh;
    ImDrawList* dl = nullptr;
    void update(Frame& f) override {
      f.ui();
      dl = ImGui::GetBackgroundDrawList();
      draw_mesh(dl, mesh);
    }
  } app;
  // 40,000 separate triangles: 120,000 vertices.
  for (int i = 0; i < 40000; ++i) {
    // Index of this triangle's first vertex, taken before the three are added. No vertices are
    // shared, so 40,000 triangles really need 120,000 of them.
    std::uint32_t b = std::uint32_t(app.mesh.vertices.size());
    float x = float(i % 200) * 4, y = float(i / 200) * 4;
    app.mesh.vertices.push_back({{x, y}, {}, 0xFF0000FF});
    app.mesh.vertices.push_back({{x + 3, y}, {}, 0xFF0000FF});
    app.mesh.vertices.push_back({{x, y + 3}, {}, 0xFF0000FF});
    app.mesh.indices.insert(app.mesh.indices.end(), {b, b + 1, b + 2});
  }
  ctx->run_once(app, false);
  ImDrawList* dl = app.dl;
  ASSERT_NE(dl, nullptr);
  EXPECT_GE(dl->VtxBuffer.Size, 120000);
  std::size_t triangles = 0;
  int pieces = 0;
  for (const ImDrawCmd& cmd : dl->CmdBuffer) {
    // ImGui may leave commands without elements in the list; they draw nothing and mustn't count
    // as pieces.
    if (cmd.ElemCount == 0) continue;
    ++pieces;
    triangles += cmd.ElemCount / 3;
    for (unsigned i = 0; i < cmd.ElemCount; ++i) {
      // Indices are relative to their command's VtxOffset, which is how 16-bit values can reach
      // past vertex 65,535. Without adding it, the range check would say nothing about the later
      // pieces.
      unsigned v = dl->IdxBuffer[int(cmd.IdxOffset + i)] + cmd.VtxOffset;
      ASSERT_LT(v, unsigned(dl->VtxBuffer.Size));
    }
  }
  // An exact count, so a split may neither drop a triangle at a border between pieces nor draw it
  // twice.
  EXPECT_EQ(triangles, 40000u);
  EXPECT_GE(pieces, 2);
}

}  // namespace
}  // namespace gui
