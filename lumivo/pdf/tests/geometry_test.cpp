// Lines, arrows and geometry: strokes and dash patterns, arrow heads where a
// stroke was drawn and only at open ends, fills of line-like shapes, custom
// paths and the path builder's refusals. Painted on a cairo image.

#include "lumivo/pdf/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/model/geom.hpp"
#include "lumivo/pdf/tests/pdf_fixture.hpp"

namespace {

using namespace pdf_test;
using lumivo_model::Arrow;
using lumivo_model::Color;
using lumivo_model::Dash;
using lumivo_model::Fill;
using lumivo_model::Line;
using lumivo_model::Path;
using lumivo_model::Seg;

// An opaque black line, so that a probe on it can be compared with kBlack. Tests change the colour
// or width afterwards where they need to.
Line line(float width, Dash dash = Dash::Solid, Arrow head = Arrow::None, Arrow tail = Arrow::None) {
  Line l;
  l.color = Color::rgb(0, 0, 0, 255);
  l.width = width;
  l.dash = dash;
  l.head = head;
  l.tail = tail;
  return l;
}

const std::array<uint8_t, 4> kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

TEST(PdfGeometry, StrokesAndDashPatterns) {
  const lumivo_model::Theme theme = blank_deck().theme;
  struct Case {
    Dash dash;
    std::vector<double> pattern;
  };
  // Patterns are in multiples of the line width, here 2: a dash of 4 on and 3 off becomes {8, 6},
  // and a long dash of 8 on and 3 off becomes {16, 6}.
  for (const Case& c : {Case{Dash::Solid, {}}, Case{Dash::Dot, {2, 2}}, Case{Dash::Dash, {8, 6}},
                        Case{Dash::DashDot, {8, 6, 2, 6}}, Case{Dash::LongDash, {16, 6}}}) {
    const Line l = line(2, c.dash);
    const auto s = lumivo_pdf::pdf_stroke(theme, 1, &l, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->dash, c.pattern) << int(c.dash);
    // With the last argument false the same line gives a stroke without a pattern, whatever its
    // dash style.
    EXPECT_TRUE(lumivo_pdf::pdf_stroke(theme, 1, &l, false)->dash.empty());
    EXPECT_EQ(s->miter_limit, 10);
    EXPECT_EQ(s->cap, CAIRO_LINE_CAP_BUTT);
    EXPECT_EQ(s->join, CAIRO_LINE_JOIN_MITER);
  }
  Line half = line(1);
  half.color = Color::rgb(10, 20, 30, 128);
  // The opacity passed in multiplies with the alpha of the line's colour: 0.5 * 128 / 255 is about
  // 0.251.
  EXPECT_NEAR(lumivo_pdf::pdf_stroke(theme, 0.5f, &half, true)->opacity, 0.5f * 128 / 255, 1e-6);
  EXPECT_FALSE(lumivo_pdf::pdf_stroke(theme, 1, nullptr, true));
  // No stroke at all comes back for a width that is zero, negative or not finite; the same holds
  // for a missing line above and a missing colour below.
  for (float w : {0.0f, -1.0f, NAN, INFINITY}) {
    const Line l = line(w);
    EXPECT_FALSE(lumivo_pdf::pdf_stroke(theme, 1, &l, true)) << w;
  }
  Line no_colour = line(1);
  no_colour.color.reset();
  EXPECT_FALSE(lumivo_pdf::pdf_stroke(theme, 1, &no_colour, true));
}

TEST(PdfGeometry, PathBuilderRefusesWhatItCannotUse) {
  using S = std::vector<Seg>;
  const auto mv = [](float x, float y) { return Seg{Seg::Move{x, y}}; };
  const auto ln = [](float x, float y) { return Seg{Seg::Line{x, y}}; };
  const Seg close{Seg::Close{}};
  // Two distinct points are the least that makes a usable path; a lone move has only one.
  EXPECT_TRUE(lumivo_pdf::path_from_segs(S{mv(0, 0), ln(1, 1)}));
  EXPECT_FALSE(lumivo_pdf::path_from_segs(S{mv(0, 0)}));
  EXPECT_FALSE(lumivo_pdf::path_from_segs(S{mv(0, 0), mv(5, 5), close, close}))
      << "a move replaced by a move is one point";
  // A single coordinate that is not finite refuses the whole path, not just its segment.
  EXPECT_FALSE(lumivo_pdf::path_from_segs(S{mv(0, 0), ln(NAN, 1)}));
  EXPECT_FALSE(lumivo_pdf::path_from_segs(S{}));
  EXPECT_TRUE(lumivo_pdf::path_from_points(std::vector<lumivo_model::Point>{{0, 0}, {3, 4}}, true));
  // The list of points follows the same rule as the segments: one point is refused, two are
  // enough, even when the path is to be closed.
  EXPECT_FALSE(lumivo_pdf::path_from_points(std::vector<lumivo_model::Point>{{0, 0}}, false));
}

// A straight connector from (10, 50) to (100, 50) with a head at its end,
// drawn at 4 pixels per point.
Pixels connector(const Line& l, const Fill& fill = Fill::none(), bool line_like = true) {
  lumivo_model::Deck deck = blank_deck(1);
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  // 480 by 400 pixels at 4 per point cover 120 by 100 points, which leaves 20 points beyond the
  // connector's end for its head.
  Canvas canvas(480, 400, 4);
  Path p;
  p.segs = {Seg{Seg::Move{10, 50}}, Seg{Seg::Line{100, 50}}};
  p.fill = false;
  std::vector<Path> paths{p};
  lumivo_pdf::draw_geometry(ctx, canvas.cr(), paths, fill, &l, line_like, 90, 1);
  return canvas.pixels();
}

// Probe in points.
std::array<uint8_t, 4> at(const Pixels& p, float x, float y) {
  // The factor 4 must match the scale of the canvas the pixels came from. The product is cut to a
  // whole pixel: y 52.2 gives 208.8 and so row 208. Keep probes inside the canvas, because
  // Pixels::at answers zeros outside it and near would take those for black.
  return p.at(static_cast<uint32_t>(x * 4), static_cast<uint32_t>(y * 4));
}

TEST(PdfGeometry, ArrowHeadsGrowWithTheLineWidth) {
  {
    // Width 1: the triangle is 6 long and 6 wide at its base (x 94..100).
    const Pixels p = connector(line(1, Dash::Solid, Arrow::None, Arrow::Triangle));
    // The head narrows from half-width 3 at x 94 to 0 at x 100, so at x 95 it reaches 3 * 5 / 6 =
    // 2.5 below the line. 52.2 lies inside that and 53.5 outside, while the stroke itself ends at
    // 50.5.
    EXPECT_TRUE(near(at(p, 95, 52.2f), kBlack, 60)) << "inside the head, below the line";
    EXPECT_TRUE(near(at(p, 95, 53.5f), kWhite, 0));
    EXPECT_TRUE(near(at(p, 92, 52.2f), kWhite, 0)) << "behind the head's base";
    EXPECT_TRUE(near(at(p, 10.5f, 52), kWhite, 0)) << "no head at the start";
  }
  {
    // Width 4: 12 long, 12 wide.
    const Pixels p = connector(line(4, Dash::Solid, Arrow::None, Arrow::Triangle));
    // The base is now at x 88 with half-width 6, so at x 90 the edge lies 6 * 10 / 12 = 5 below
    // the line, at y 55. 54.5 is inside, 56 outside, and x 87 is behind the base.
    EXPECT_TRUE(near(at(p, 90, 54.5f), kBlack, 60));
    EXPECT_TRUE(near(at(p, 90, 56), kWhite, 0));
    EXPECT_TRUE(near(at(p, 87, 55), kWhite, 0));
  }
}

TEST(PdfGeometry, DashedLinesGetSolidHeadsAndContinuousOpenHeads) {
  // Dash 4-3 times width 2: the stroke has gaps, the triangle head none.
  const Pixels tri = connector(line(2, Dash::Dash, Arrow::None, Arrow::Triangle));
  int gaps = 0;
  // The scan ends at x 80, well before the head, so gaps are counted on the stroke alone. Of its
  // 136 probes about 6 in 14 fall into gaps, which leaves a wide margin over the 20 asked for.
  for (float x = 12; x < 80; x += 0.5f) gaps += near(at(tri, x, 50), kWhite, 20) ? 1 : 0;
  EXPECT_GT(gaps, 20) << "the line is dashed";
  // The head (6 pt at width 2: x 94..100) is solid, also off the line.
  for (float x = 94.5f; x < 99.5f; x += 0.5f) EXPECT_TRUE(near(at(tri, x, 50), kBlack, 60)) << x;
  // Here the head's edge is at 50 + 3 * 4.5 / 6 = 52.25, and the stroke of width 2 ends at 51, so
  // only a filled head can make this pixel black.
  EXPECT_TRUE(near(at(tri, 95.5f, 52.2f), kBlack, 60));

  // An open head is two strokes from the back corners to the tip, not dashed.
  const Pixels open = connector(line(2, Dash::Dash, Arrow::Open, Arrow::None));
  // From (10, 50): back corners at (16, 47) and (16, 53), v = 6.
  for (float t = 0.1f; t < 0.95f; t += 0.1f) {
    // Walks the upper arm from its back corner (16, 47) towards the tip (10, 50); t = 0.5 gives
    // (13, 48.5). Sampling all along the arm is what would show a gap if the line's dash pattern
    // were used for it.
    const float x = 16 - 6 * t, y = 47 + 3 * t;
    EXPECT_TRUE(near(at(open, x, y), kBlack, 90)) << t;
  }
}

TEST(PdfGeometry, LineEndsOnlyWhereAStrokeWasDrawnAndNotOnClosedPaths) {
  {
    // Width 0 gives no stroke, so both requested heads must stay away as well. The probes run 1.5
    // points below the line, where a head of the smallest size would show near its base.
    const Pixels p = connector(line(0, Dash::Solid, Arrow::Triangle, Arrow::Triangle), Fill::solid(Color::rgb(255, 0, 0)),
                               false);
    for (float x = 5; x < 105; x += 1) EXPECT_TRUE(near(at(p, x, 51.5f), kWhite, 0)) << x;
  }
  lumivo_model::Deck deck = blank_deck(1);
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  Canvas canvas(480, 480, 4);
  Path closed;
  // The close segment joins the last point to the first, so the triangle has no open end to carry
  // a head, though the line asks for one at both.
  closed.segs = {Seg{Seg::Move{20, 20}}, Seg{Seg::Line{100, 20}}, Seg{Seg::Line{100, 100}}, Seg{Seg::Close{}}};
  std::vector<Path> paths{closed};
  const Line l = line(1, Dash::Solid, Arrow::Triangle, Arrow::Triangle);
  lumivo_pdf::draw_geometry(ctx, canvas.cr(), paths, Fill::none(), &l, false, 100, 100);
  const Pixels p = canvas.pixels();
  EXPECT_TRUE(near(at(p, 24, 22), kWhite, 0)) << "no head at the first point";
  EXPECT_TRUE(near(at(p, 98, 97), kWhite, 40)) << "no tail at the last point";
}

TEST(PdfGeometry, LineLikeShapesAreNeverFilled) {
  const Pixels p = connector(line(1), Fill::solid(Color::rgb(255, 0, 0)), true);
  // Looks at every pixel instead of a few probes, as a wrong fill could land anywhere. Pure red is
  // the fill's colour, and the black line on white can't produce it.
  for (uint32_t i = 0; i < p.rgba.size(); i += 4) ASSERT_FALSE(p.rgba[i] == 255 && p.rgba[i + 1] == 0) << i;
}

TEST(PdfGeometry, CustomPathsAreScaledFromFrameFractions) {
  lumivo_model::Shape s;
  s.frame = {0, 0, 200, 100};
  Path path;
  path.segs = {Seg{Seg::Move{0, 0}}, Seg{Seg::Line{1, 1}}};
  path.fill = false;
  s.kind.v = lumivo_model::Kind::Path{{path}};
  const auto out = lumivo_pdf::shape_outline_paths(s);
  ASSERT_EQ(out.size(), 1u);
  // Segments are stored as fractions of the frame and come out in points: (1, 1) in a frame of 200
  // by 100 becomes (200, 100).
  EXPECT_EQ(out[0].segs[1], (Seg{Seg::Line{200, 100}}));
  EXPECT_FALSE(out[0].fill);
  EXPECT_TRUE(out[0].stroke);
  lumivo_model::Shape table;
  table.frame = {0, 0, 30, 20};
  table.kind.v = lumivo_model::Table{};
  // A table carries no path of its own, so its outline is the plain rectangle of its frame.
  EXPECT_EQ(lumivo_pdf::shape_outline_paths(table), lumivo_model::preset_outline("rect", {}, 30, 20));
}

}  // namespace
