/*
 * Checks how a point in a shape's box becomes a texture coordinate for solid, gradient and picture
 * fills. A linear gradient runs along u with v held at 0.5, a radial one spreads around (0.5,
 * 0.5), and a picture divides the point by the box or tile size. Sizes of zero are raised to 0.01,
 * so no division by zero occurs.
 */
#include "lumivo/canvas/fill_uv.hpp"

#include <gtest/gtest.h>

#include <cmath>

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

// At 45 degrees the corner (100, 0) lies 70.7 along a diagonal of 141.4, hence u = 0.5. In the
// last row 5 / 0.01 gives 500.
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
    // u gets ten times the tolerance because it reaches 500, where neighbouring floats are already
    // about 3e-5 apart, more than kEps.
    EXPECT_NEAR(got.x, r.u, kEps * 10) << r.why;
    EXPECT_NEAR(got.y, r.v, kEps) << r.why;
    // By value and by reference alike.
    const GradientFillUv copy = uv;
    EXPECT_EQ(copy(r.x, r.y).x, got.x);
  }
}

// A radial gradient off centre ends (0.71 from the texture's centre, its
// corner) on the box's corner furthest from the centre; nearer ones lie inside.
TEST(LumivoFillUv, RadialGradientAroundItsCentre) {
  // Distances count in fractions of the box, not in points. From (200, 0) the corner (0, 100) is
  // one width and one height away, 1.414, which maps to 0.7071; (0, 0) is one width away and maps
  // to 0.5.
  const GradientFillUv top_right(200, 100, 0, true, {1.0f, 0.0f});
  const auto distance = [&](float x, float y) {
    const gui::Vec2 uv = top_right(x, y);
    return std::hypot(uv.x - 0.5f, uv.y - 0.5f);
  };
  EXPECT_NEAR(distance(200, 0), 0, kEps) << "the centre";
  EXPECT_NEAR(distance(0, 100), 0.70710677f, kEps) << "the furthest corner at the end";
  EXPECT_NEAR(distance(0, 0), 0.5f, kEps) << "a nearer corner inside";
  const GradientFillUv broken(200, 100, 0, true, {NAN, 0.2f});
  EXPECT_NEAR(broken(100, 50).x, 0.5f, kEps) << "a centre that is no number is the box's";
}

TEST(LumivoFillUv, PictureStretchedOrTiled) {
  EXPECT_NEAR(PictureFillUv::stretched(300, 150)(150, 75).x, 0.5f, kEps);
  const PictureFillUv tiled = PictureFillUv::tiled({0, 0, 300, 150});
  // 450 / 300 = 1.5: the coordinate runs on past 1 and is not wrapped here, so repeating is left
  // to the sampling.
  EXPECT_NEAR(tiled(450, 75).x, 1.5f, kEps);
  EXPECT_NEAR(tiled(450, 75).y, 0.5f, kEps);
  const PictureFillUv shifted = PictureFillUv::tiled({-100, -50, 200, 100});
  // The tile's origin is subtracted first: (0 + 100) / 200 = 0.5.
  EXPECT_NEAR(shifted(0, 0).x, 0.5f, kEps) << "a tile starting left of the box";
  EXPECT_NEAR(shifted(0, 0).y, 0.5f, kEps);
  // 1 / 0.01 = 100, where kEps would be barely one float step, so the tolerance is wider.
  EXPECT_NEAR(PictureFillUv::tiled({0, 0, 0, 0})(1, 1).x, 100, 0.01) << "an empty tile is 0.01 wide";
}

}  // namespace
}  // namespace lumivo_canvas
