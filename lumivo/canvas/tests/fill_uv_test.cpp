#include "lumivo/canvas/fill_uv.hpp"

#include <gtest/gtest.h>

namespace lumivo_canvas {
namespace {

constexpr float kEps = 1e-5f;

TEST(LumivoFillUv, Solid) {
  for (float x : {0.0f, -1e6f, 1e6f}) {
    const gui::Vec2 uv = SolidFillUv{}(x, x);
    EXPECT_EQ(uv.x, 0);
    EXPECT_EQ(uv.y, 0);
  }
}

TEST(LumivoFillUv, GradientTable) {
  struct Row {
    float w, h, angle;
    bool radial;
    float x, y, u, v;
    const char* why;
  } rows[] = {
      {200, 100, 0, false, 0, 50, 0, 0.5f, "angle 0, left edge"},
      {200, 100, 0, false, 200, 50, 1, 0.5f, "right edge"},
      {200, 100, 0, false, 50, 0, 0.25f, 0.5f, "y has no influence"},
      {200, 100, 90, false, 70, 0, 0, 0.5f, "angle 90, top edge"},
      {200, 100, 90, false, 70, 100, 1, 0.5f, "bottom edge"},
      {100, 100, 45, false, 0, 0, 0, 0.5f, "angle 45"},
      {100, 100, 45, false, 100, 100, 1, 0.5f, ""},
      {100, 100, 45, false, 100, 0, 0.5f, 0.5f, ""},
      {200, 100, 180, false, 0, 50, 1, 0.5f, "angle 180 runs right to left"},
      {200, 100, 180, false, 200, 50, 0, 0.5f, ""},
      {100, 50, 0, true, 50, 25, 0.5f, 0.5f, "radial centre"},
      {100, 50, 0, true, 0, 0, 0, 0, "radial corner"},
      {0, 0, 0, false, 0, 0, 0, 0.5f, "an empty box is 0.01 wide"},
      {0, 0, 0, true, 5, 0, 500, 0, ""},
  };
  for (const auto& r : rows) {
    const GradientFillUv uv(r.w, r.h, r.angle, r.radial);
    const gui::Vec2 got = uv(r.x, r.y);
    EXPECT_NEAR(got.x, r.u, kEps * 10) << r.why;
    EXPECT_NEAR(got.y, r.v, kEps) << r.why;
    // By value and by reference alike.
    const GradientFillUv copy = uv;
    EXPECT_EQ(copy(r.x, r.y).x, got.x);
  }
}

TEST(LumivoFillUv, PictureStretchedOrTiled) {
  EXPECT_NEAR(PictureFillUv(400, 200, 300, 150, false)(150, 75).x, 0.5f, kEps);
  const PictureFillUv tiled(400, 200, 300, 150, true);
  EXPECT_NEAR(tiled(450, 75).x, 1.5f, kEps);
  EXPECT_NEAR(tiled(450, 75).y, 0.5f, kEps);
  const PictureFillUv big(400, 200, 600, 300, true);
  EXPECT_NEAR(big(150, 75).x, 0.5f, kEps) << "the picture keeps its size in a larger box";
}

}  // namespace
}  // namespace lumivo_canvas
