/*
 * Checks the icons mostly as lists of primitives, which show positions, widths, radii and colours
 * without a drawing context. Icons are looked up by name and laid out on a grid of 20 units that
 * is scaled to the rectangle. Only the last test runs the painters themselves, inside a frame of
 * the canvas fixture.
 */
#include "lumivo/canvas/icons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "lumivo/canvas/tests/canvas_fixture.hpp"

namespace lumivo_canvas::testing {
namespace {

using K = IconPrimitive::Kind;
const gui::Color32 kInk{40, 40, 46, 255};

TEST(CanvasIcons, FortyOneDistinctIcons) {
  const auto icons = icon_painters();
  EXPECT_EQ(icons.size(), 41u);
  std::set<std::string_view> names;
  for (const IconEntry& e : icons) {
    // The set drops duplicates, so its size equals the number of entries only if no name occurs
    // twice.
    names.insert(e.name);
    EXPECT_NE(e.painter, nullptr);
    EXPECT_FALSE(icon_primitives(e.name, {{0, 0}, {20, 20}}, kInk).empty()) << e.name;
  }
  EXPECT_EQ(names.size(), 41u);
  // An unknown name gives an empty list, not an error.
  EXPECT_TRUE(icon_primitives("paint_nothing_icon", {{0, 0}, {20, 20}}, kInk).empty());
}

TEST(CanvasIcons, GridOfTwentyUnitsCentredInTheRectangle) {
  // 26 x 26: u = 1.3, origin at the top-left corner.
  auto p = icon_primitives("paint_align_left_icon", {{100, 50}, {126, 76}}, kInk);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].kind, K::Polyline);
  // The line runs from unit 3 to unit 17 at height 4.5: 100 + 3 * 1.3 = 103.9, 100 + 17 * 1.3 =
  // 122.1 and 50 + 4.5 * 1.3 = 55.85.
  EXPECT_NEAR(p[0].points[0].x, 103.9f, 1e-4);
  EXPECT_NEAR(p[0].points[1].x, 122.1f, 1e-4);
  EXPECT_NEAR(p[0].points[0].y, 55.85f, 1e-4);
  EXPECT_FLOAT_EQ(p[0].width, 1.4f);
  // 60 x 40: a 40 x 40 icon, u = 2, origin (left + 10, top).
  p = icon_primitives("paint_cross_icon", {{0, 0}, {60, 40}}, kInk);
  EXPECT_EQ(p[0].points[0], (gui::Vec2{10 + 5.5f * 2, 5.5f * 2}));
  EXPECT_FLOAT_EQ(p[0].width, 1.4f) << "strokes do not grow with the icon";
  // A height that is not a number: the width decides.
  p = icon_primitives("paint_cross_icon", {{0, 0}, {40, std::nanf("")}}, kInk);
  // A side of 40 gives u = 2 and no offset, so 5.5 units lie at 11. The number that is not one
  // must not reach the coordinates.
  EXPECT_FLOAT_EQ(p[0].points[0].x, 11);
}

// Rounding comes after scaling, so the radii do not grow in step with the icon: at three times the
// side 2 becomes 5, not 6, and 1 becomes 2, not 3. The order of the radii is the order in which
// the frames are drawn.
TEST(CanvasIcons, CornerRadiiAreWholePixels) {
  struct Case {
    const char* icon;
    float side;
    std::vector<float> frames;
  };
  const Case cases[] = {{"paint_copy_icon", 20, {2, 2}},
                        {"paint_layout_icon", 20, {2, 1, 1}},
                        {"paint_copy_icon", 60, {5, 5}},
                        {"paint_layout_icon", 60, {5, 2, 2}}};
  for (const Case& c : cases) {
    std::vector<float> radii;
    for (const auto& p : icon_primitives(c.icon, {{0, 0}, {c.side, c.side}}, kInk))
      if (p.kind == K::Frame) radii.push_back(p.radius);
    EXPECT_EQ(radii, c.frames) << c.icon << " at " << c.side;
  }
  for (const auto& p : icon_primitives("paint_chart_icon", {{0, 0}, {60, 60}}, kInk))
    if (p.kind == K::Block) { EXPECT_FLOAT_EQ(p.radius, 1) << "blocks keep 1 px"; }
}

TEST(CanvasIcons, NumeralsGrowAndTheBadgePlusStaysWhite) {
  for (float side : {20.0f, 40.0f}) {
    int numerals = 0;
    for (const auto& p : icon_primitives("paint_numbering_icon", {{0, 0}, {side, side}}, kInk)) {
      if (p.kind != K::Numeral) continue;
      ++numerals;
      // Unlike stroke widths, the digits scale with the icon: 6 at 20 px and 12 at 40 px.
      EXPECT_FLOAT_EQ(p.size, 6 * side / 20);
    }
    EXPECT_EQ(numerals, 3);
  }
  const gui::Color32 accent{217, 130, 43, 255};
  const auto badge = icon_primitives("paint_new_slide_icon", {{0, 0}, {20, 20}}, accent);
  ASSERT_EQ(badge.size(), 4u);
  // The badge takes the colour passed in and the two strokes of the plus lie on it. They must come
  // after it in the list and keep their own white to stay readable on any accent.
  EXPECT_EQ(badge[1].color, accent);
  EXPECT_EQ(badge[2].color, (gui::Color32{255, 255, 255, 255}));
  EXPECT_EQ(badge[3].color, (gui::Color32{255, 255, 255, 255}));
  EXPECT_FLOAT_EQ(badge[3].width, 1.5f);
}

TEST(CanvasIcons, CurvesFromTheirFormulas) {
  const auto eye = icon_primitives("paint_visibility_icon", {{0, 0}, {20, 20}}, kInk);
  // 13 points make 12 spans, so point 6 is the middle of the lid, where the curve is furthest from
  // the axis at 10: 6 units up to 4, or 6 down to 16.
  ASSERT_EQ(eye[0].points.size(), 13u);
  EXPECT_EQ(eye[0].points.front(), (gui::Vec2{2.5f, 10}));
  EXPECT_NEAR(eye[0].points[6].y, 4, 1e-5);
  EXPECT_NEAR(eye[1].points[6].y, 16, 1e-5) << "the lower lid mirrors the upper";
  const auto reset = icon_primitives("paint_reset_icon", {{0, 0}, {20, 20}}, kInk);
  ASSERT_EQ(reset[0].points.size(), 13u);
  // The arc starts at 200 degrees on a circle of radius 6 around x = 10, which is about 4.36.
  EXPECT_NEAR(reset[0].points[0].x, 10 + 6 * std::cos(200 * 0.017453292f), 1e-5);
  const auto comment = icon_primitives("paint_comment_icon", {{0, 0}, {20, 20}}, kInk);
  EXPECT_EQ(comment[0].kind, K::Polyline) << "open, its last point repeats the first";
  EXPECT_EQ(comment[0].points.front(), comment[0].points.back());
}

// The painters write to a draw list, which exists only within a frame of the fixture.
class CanvasIconDrawing : public CanvasTest {};

TEST_F(CanvasIconDrawing, EveryIconDraws) {
  ImDrawList* dl = frame([](ImDrawList* d) {
    float x = 0;
    for (const IconEntry& e : icon_painters()) {
      e.painter(d, {{x, 0}, {x + 26, 26}}, kInk);
      x += 30;
    }
  });
  ASSERT_NE(dl, nullptr);
  // A lower bound for the total: on average more than eight vertices for each of the 41 icons.
  EXPECT_GT(dl->VtxBuffer.Size, 41 * 8);
}

}  // namespace
}  // namespace lumivo_canvas::testing
