/*
 * Checks the icon pen's arithmetic on plain numbers, then draws each icon in a headless window.
 * Drawing is judged by how many vertices it adds to the draw list, not by the look of the icon.
 */
#include "orbisk/ui/icons.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "harness.hpp"
#include "orbisk/app/list_ops.hpp"

namespace orbisk_ui {
namespace {

TEST(Icons, StrokeWidthFollowsTheBox) {
  EXPECT_FLOAT_EQ(icon_stroke_width({{0, 0}, {16, 16}}), 1.35f);
  // The width grows with the box, 1.35 for 16 points and 2.7 for 32. In proportion 10 points would
  // give about 0.84, so 1.1 is a lower limit.
  EXPECT_FLOAT_EQ(icon_stroke_width({{0, 0}, {10, 10}}), 1.1f);
  EXPECT_FLOAT_EQ(icon_stroke_width({{0, 0}, {32, 32}}), 2.7f);
}

TEST(Icons, GridStretchesButCirclesStayRound) {
  IconPen pen{nullptr, {{10, 20}, {42, 36}}, 1, palette::kInk};
  // The grid is 16 units wide and high. This box is 32 by 16 points, so {8, 8} lands at 10 + 16 =
  // 26 and 20 + 8 = 28, and a radius of 6 becomes 6 * 32 / 16 = 12.
  gui::Vec2 p = pen.map({8, 8});
  EXPECT_FLOAT_EQ(p.x, 26);
  EXPECT_FLOAT_EQ(p.y, 28);
  EXPECT_FLOAT_EQ(pen.radius(6), 12) << "radius from the width alone";
}

TEST(Icons, RefreshArcRunsClockwiseFromTheLowerRight) {
  // The points the pen draws its arcs through.
  const auto pts = orbisk_app::arc_points({8, 8}, 5.5f, 30, 300, 14, 0, 14);
  // 14 steps have 15 end points, so index 14 is the end at 300 degrees and index 7 the middle at
  // 165. As y grows downwards, rising angles run clockwise.
  ASSERT_EQ(pts.size(), 15u);
  EXPECT_GT(pts[0].x, 8);
  EXPECT_GT(pts[0].y, 8) << "30 degrees is below the centre on screen";
  EXPECT_NEAR(pts[14].x, 8 + 5.5f * std::cos(300 * 0.017453292f), 1e-4);
  EXPECT_LT(pts[14].y, 8) << "300 degrees is the upper right";
  EXPECT_LT(pts[7].x, 8) << "half way it passes the left side";
}

TEST(Icons, EveryIconDrawsAndTransparentDrawsNothing) {
  test::Harness h;
  std::vector<int> added(kIconCount, 0);
  // Starts at -1, so the zeros expected below also prove that the body ran.
  int transparent = -1, unknown = -1;
  h.body = [&](gui::Frame&) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (int i = 0; i < kIconCount; ++i) {
      int before = dl->VtxBuffer.Size;
      paint_icon(std::uint8_t(i), dl, {{20, 20}, {52, 52}}, palette::kInk);
      added[i] = dl->VtxBuffer.Size - before;
    }
    int before = dl->VtxBuffer.Size;
    paint_icon(Icon::Mail, dl, {{20, 20}, {52, 52}}, kTransparent);
    transparent = dl->VtxBuffer.Size - before;
    before = dl->VtxBuffer.Size;
    paint_icon(kNoIcon, dl, {{20, 20}, {52, 52}}, palette::kInk);
    unknown = dl->VtxBuffer.Size - before;
  };
  h.frames(1);
  for (int i = 0; i < kIconCount; ++i) EXPECT_GT(added[i], 0) << "icon " << i;
  EXPECT_EQ(transparent, 0);
  EXPECT_EQ(unknown, 0);
}

}  // namespace
}  // namespace orbisk_ui
