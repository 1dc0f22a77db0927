/*
 * Checks how fills and outlines become meshes: texture coordinates, vertex colours, gradient
 * texels, stroke pieces and cached tessellations. The fill tests turn a rectangle of known size
 * into a mesh and look up the texture coordinates at its corners, where the expected numbers can
 * be worked out by hand. The gradient and tessellation caches sit in the fixture's pictures member
 * and last through a test, so the tests that count entries depend on the calls made before. The
 * stroke tests read a plan of pieces rather than pixels.
 */
#include "lumivo/canvas/fills.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "lumivo/canvas/tests/canvas_fixture.hpp"
#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/model/geom.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

// Red at 0 and blue at 1, so in the tests below a texture coordinate of 0 means red and 1 means
// blue. The angle is in degrees.
lm::Gradient grad(float angle, bool radial = false) {
  lm::Gradient g;
  g.stops = {{0.0f, lm::Color::rgb(255, 0, 0)}, {1.0f, lm::Color::rgb(0, 0, 255)}};
  g.angle = angle;
  g.radial = radial;
  return g;
}

// Builds rectangle meshes and reads them back by position, so the tests depend on where a vertex
// lies and not on the order in which the vertices come.
class CanvasFills : public CanvasTest {
 protected:
  // The texture coordinate of the mesh vertex at a screen point.
  static std::optional<gui::Vec2> uv_at(const gui::Mesh& m, gui::Vec2 p) {
    // The first vertex within 1e-3 on both axes wins. A point that is no vertex gives nullopt,
    // which is why the tests assert the result before they dereference it.
    for (const gui::MeshVertex& v : m.vertices)
      if (std::abs(v.pos.x - p.x) < 1e-3f && std::abs(v.pos.y - p.y) < 1e-3f) return v.uv;
    return std::nullopt;
  }
  // The outline is made from the frame's size alone and the transform places it. A flip goes only
  // into the transform, so a test can tell what follows the outline from what stays with the
  // frame.
  gui::Mesh rect_mesh(const lm::Fill& fill, lm::Rect frame = {0, 0, 200, 100}, bool flip_h = false) {
    ShapeXform xf = rect_xform(paint(), frame);
    xf.flip_h = flip_h;
    return fill_mesh_for(paint(), lm::preset_outline("rect", {}, frame.w, frame.h), xf, fill, 1);
  }
};

// The coordinate is the corner's distance from the frame's centre along the gradient direction,
// divided by the frame's extent in that direction, plus 0.5. At 45 degrees the extent is (200 +
// 100) * 0.7071 = 212.13 and the corner (0, 0) lies at -106.07, which gives -0.5 + 0.5 = 0.
TEST_F(CanvasFills, LinearGradientRunsAcrossTheFrame) {
  struct Case {
    float angle;
    gui::Vec2 at_zero, at_one;
  };
  const Case cases[] = {{0, {0, 50}, {200, 50}}, {90, {100, 0}, {100, 100}}, {45, {0, 0}, {200, 100}}};
  for (const Case& c : cases) {
    const gui::Mesh m = rect_mesh(lm::Fill::gradient(grad(c.angle)));
    ASSERT_NE(m.texture, nullptr);
    // Corners are vertices of the mesh; edge midpoints follow linearly.
    const gui::Vec2 corners[] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    for (gui::Vec2 p : corners) {
      auto uv = uv_at(m, p);
      ASSERT_TRUE(uv);
      const float t = c.angle * 0.017453292f;
      // The absolute values keep the extent positive for every direction. At 0 degrees it is the
      // width, 200, and at 90 degrees the height, 100, so the colours run exactly from edge to
      // edge.
      const float e = 200 * std::abs(std::cos(t)) + 100 * std::abs(std::sin(t));
      EXPECT_NEAR(uv->x, ((p.x - 100) * std::cos(t) + (p.y - 50) * std::sin(t)) / e + 0.5f, 1e-5);
      EXPECT_FLOAT_EQ(uv->y, 0.5f);
    }
    // Only here are the two end points corners. For 0 and 90 degrees they are edge midpoints,
    // which have no vertex to look up.
    if (c.angle == 45) {
      ASSERT_TRUE(uv_at(m, c.at_zero) && uv_at(m, c.at_one));
      EXPECT_NEAR(uv_at(m, c.at_zero)->x, 0, 1e-5);
      EXPECT_NEAR(uv_at(m, c.at_one)->x, 1, 1e-5);
    }
  }
}

// Texture coordinates come from the position in the frame after the flip. If they were taken from
// the outline before it, the left edge would read 1 and the gradient would turn round with the
// shape.
TEST_F(CanvasFills, FlipsMirrorTheOutlineButNotThePattern) {
  const gui::Mesh m = rect_mesh(lm::Fill::gradient(grad(0)), {0, 0, 200, 100}, true);
  ASSERT_TRUE(uv_at(m, {0, 0}) && uv_at(m, {200, 100}));
  EXPECT_NEAR(uv_at(m, {0, 0})->x, 0, 1e-5) << "still red at the left";
  EXPECT_NEAR(uv_at(m, {200, 100})->x, 1, 1e-5);
  const gui::Mesh r = rect_mesh(lm::Fill::gradient(grad(0, true)));
  ASSERT_TRUE(uv_at(r, {200, 100}));
  EXPECT_EQ(*uv_at(r, {200, 100}), (gui::Vec2{1, 1})) << "radial: the frame's unit square";
}

TEST_F(CanvasFills, GradientColours) {
  // A single stop colours the whole range, before and after its own position.
  const ResolvedStop one[] = {{0.3f, {10, 20, 30, 255}}};
  for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_EQ(gradient_color_at(one, t), (Premul{10, 20, 30, 255}));
  // Two stops at one position make a hard edge. The position itself still belongs to the first
  // stop, and the interpolation must not divide by the zero distance between them.
  const ResolvedStop hard[] = {{0.5f, {255, 0, 0, 255}}, {0.5f, {0, 0, 255, 255}}};
  EXPECT_EQ(gradient_color_at(hard, 0.2f), (Premul{255, 0, 0, 255}));
  EXPECT_EQ(gradient_color_at(hard, 0.5f), (Premul{255, 0, 0, 255}));
  EXPECT_EQ(gradient_color_at(hard, 0.51f), (Premul{0, 0, 255, 255}));
  // At 0.5 the alpha is 127.5, rounded to 128, and the colour channels are multiplied by that
  // alpha: 200 becomes 100 and 100 becomes 50. At 1 everything is 0, since premultiplied colour
  // cannot outlast its alpha.
  const ResolvedStop fade[] = {{0, {200, 100, 0, 255}}, {1, {200, 100, 0, 0}}};
  EXPECT_EQ(gradient_color_at(fade, 0.5f), (Premul{100, 50, 0, 128})) << "interpolated, then premultiplied";
  EXPECT_EQ(gradient_color_at(fade, 1.0f), (Premul{}));
  // Positions outside 0 to 1 are clamped to the nearest end.
  EXPECT_EQ(gradient_color_at(fade, -4), gradient_color_at(fade, 0));

  const ResolvedStop two[] = {{0, {255, 255, 255, 255}}, {1, {0, 0, 0, 255}}};
  const auto radial = gradient_texels(true, two);
  ASSERT_EQ(radial.size(), 96u * 96u);
  // 96 is even, so the centre falls between texels and the nearest one is already slightly off the
  // first stop. That is why this is a bound and not an exact 255.
  EXPECT_GT(radial[48 * 96 + 48].r, 250) << "the first stop at the centre";
  EXPECT_EQ(radial[0], (Premul{0, 0, 0, 255})) << "the last at the corners";
  const auto linear = gradient_texels(false, two);
  ASSERT_EQ(linear.size(), 256u);
  EXPECT_EQ(linear.front(), (Premul{255, 255, 255, 255}));
  EXPECT_EQ(linear.back(), (Premul{0, 0, 0, 255}));
}

// The key holds the resolved colours and the kind of gradient, not the frame: two rectangles of
// different size share one texture, while a new theme colour gives another key although the
// gradient itself is unchanged.
TEST_F(CanvasFills, GradientTexturesAreSharedByKey) {
  lm::Gradient themed;
  themed.stops = {{0.0f, lm::Color::theme(lm::Slot::Accent1)}, {1.0f, lm::Color::rgb(0, 0, 0)}};
  const void* a = rect_mesh(lm::Fill::gradient(themed)).texture;
  const void* b = rect_mesh(lm::Fill::gradient(themed), {50, 50, 20, 20}).texture;
  EXPECT_EQ(a, b);
  EXPECT_EQ(pictures.gradients.size(), 1u);
  // Entry 4 of the theme is what Accent1 resolves to. The old texture stays in the cache beside
  // the new one, hence two entries below.
  deck.theme.colors[4] = {1, 2, 3};
  EXPECT_NE(rect_mesh(lm::Fill::gradient(themed)).texture, a) << "a changed theme colour is a new texture";
  EXPECT_EQ(pictures.gradients.size(), 2u);
  const ResolvedStop s1[] = {{0, {1, 2, 3, 255}}};
  // The same stops need different texels when radial, so the kind must be part of the key.
  EXPECT_NE(gradient_key(false, s1), gradient_key(true, s1));
  EXPECT_TRUE(rect_mesh(lm::Fill::gradient(lm::Gradient{})).vertices.empty()) << "no stops, nothing drawn";
}

// A pixel counts 0.75 points: 400 x 300 pixels cover 300 x 225 points, so a frame of 600 x 450
// holds two repeats each way. Coordinates above 1 are meant here and rely on the texture
// repeating.
TEST_F(CanvasFills, TiledPictureRepeatsAtThreeQuartersOfAPointPerPixel) {
  deck.media["p.png"] = std::make_shared<const std::vector<std::uint8_t>>(test_png(400, 300));
  const gui::Mesh tiled = rect_mesh(lm::Fill::picture("p.png", true), {0, 0, 600, 450});
  ASSERT_NE(tiled.texture, nullptr);
  ASSERT_TRUE(uv_at(tiled, {600, 0}) && uv_at(tiled, {600, 450}));
  EXPECT_EQ(*uv_at(tiled, {600, 0}), (gui::Vec2{2, 0})) << "300 points per repeat across";
  EXPECT_EQ(*uv_at(tiled, {600, 450}), (gui::Vec2{2, 2})) << "225 points per repeat down";
  const gui::Mesh stretched = rect_mesh(lm::Fill::picture("p.png", false), {0, 0, 600, 450});
  ASSERT_TRUE(uv_at(stretched, {600, 450}));
  EXPECT_EQ(*uv_at(stretched, {600, 450}), (gui::Vec2{1, 1}));
  // A name with no entry in the deck's media gives an empty mesh.
  EXPECT_TRUE(rect_mesh(lm::Fill::picture("fehlt.png")).vertices.empty());
  // Half size and centred, as the file places them: a tile's middle at the corner.
  lm::Fill placed = lm::Fill::picture("p.png", true);
  // Scaled by 0.5, a tile is 150 x 112.5 points and is centred in the frame. From the centre to
  // the corner is 300 / 150 = 2 whole tiles, so the corner shows a tile's middle as well, and the
  // far side reads 0.5 + 600 / 150 = 4.5.
  std::get<lm::Fill::Picture>(placed.v).place = lm::TilePlace{0.5f, 0.5f, 0, 0, "ctr", "none"};
  const gui::Mesh centred = rect_mesh(placed, {0, 0, 600, 450});
  ASSERT_TRUE(uv_at(centred, {0, 0}) && uv_at(centred, {600, 450}));
  EXPECT_NEAR(uv_at(centred, {0, 0})->x, 0.5f, 1e-4f);
  EXPECT_NEAR(uv_at(centred, {0, 0})->y, 0.5f, 1e-4f);
  EXPECT_NEAR(uv_at(centred, {600, 450})->x, 4.5f, 1e-4f) << "150 points per repeat";
}

// With the focus in a corner the texture spans twice the frame, so that its half still reaches the
// opposite side. Across, u is 0.5 + (x - 200) / 400, which is 0 at the left edge; down, v is 0.5 +
// y / 200, which is 1 at the bottom.
TEST_F(CanvasFills, RadialGradientFromItsFocus) {
  lm::Gradient g = grad(0, true);
  g.focus = lm::Rect{1, 0, 0, 0};
  const gui::Mesh m = rect_mesh(lm::Fill::gradient(g));
  ASSERT_TRUE(uv_at(m, {200, 0}) && uv_at(m, {0, 100}));
  EXPECT_NEAR(uv_at(m, {200, 0})->x, 0.5f, 1e-4f) << "the texture's centre on the top right corner";
  EXPECT_NEAR(uv_at(m, {200, 0})->y, 0.5f, 1e-4f);
  EXPECT_NEAR(uv_at(m, {0, 100})->x, 0.0f, 1e-4f) << "its corner on the bottom left";
  EXPECT_NEAR(uv_at(m, {0, 100})->y, 1.0f, 1e-4f);
}

TEST_F(CanvasFills, SolidColourRuleAndSoftEdge) {
  lm::Fill half = lm::Fill::solid(lm::Color::rgb(200, 100, 50, 128));
  // Opacity scales the alpha first: 128 * 0.5 = 64. The channels are then multiplied by 64 / 255
  // and rounded, so 200, 100 and 50 become 50, 25 and 13.
  EXPECT_EQ(vertex_color(lm::Color::rgb(200, 100, 50, 128), deck.theme, 0.5f), (Premul{50, 25, 13, 64}));
  const gui::Mesh translucent = rect_mesh(half);
  EXPECT_EQ(translucent.vertices.size(), 4u) << "no soft edge on translucent fills, no overlap shows";
  const gui::Mesh opaque = rect_mesh(lm::Fill::solid(lm::Color::rgb(200, 100, 50)));
  // The four corners of the fill plus two more for each corner, which form the band.
  EXPECT_EQ(opaque.vertices.size(), 4u + 8u) << "a fading band around the outline";
  bool outside_is_clear = false;
  // Alpha is the top byte of the packed colour. The flag starts out false, so a mesh with no
  // vertex outside the frame fails too.
  for (const gui::MeshVertex& v : opaque.vertices)
    if (v.pos.x < -0.2f) outside_is_clear = (v.color >> 24) == 0;
  EXPECT_TRUE(outside_is_clear);
}

// A stroke is never thinner than 0.6 px, so that hairlines stay visible, but a width of 0 is no
// hairline: it means no stroke, just as a missing colour does. Dash lengths are multiples of the
// width.
TEST_F(CanvasFills, StrokeWidthAndDashes) {
  const auto line = lm::preset_outline("line", {}, 100, 0);
  lm::Line thin{lm::Color::rgb(0, 0, 0), 0.2f};
  ShapeXform xf = rect_xform(paint(), {0, 0, 100, 0});
  auto plan = stroke_plan(paint(), line, xf, thin, 1, false);
  ASSERT_EQ(plan.pieces.size(), 1u);
  EXPECT_FLOAT_EQ(plan.pieces[0].width, 0.6f) << "0.2 pt at 1 px per point";

  lm::Line dashdot{lm::Color::rgb(0, 0, 0), 2, lm::Dash::DashDot};
  plan = stroke_plan(paint(), line, xf, dashdot, 1, false);
  ASSERT_GE(plan.pieces.size(), 4u);
  // At width 2 the pattern 8, 6, 2, 6 adds up to 22, so the third piece starts again at 22 and the
  // fourth at 22 + 14 = 36.
  const float want[][2] = {{0, 8}, {14, 16}, {22, 30}, {36, 38}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(plan.pieces[i].points.front().x, want[i][0], 1e-3) << "8 on, 6 off, 2 on, 6 off";
    EXPECT_NEAR(plan.pieces[i].points.back().x, want[i][1], 1e-3);
  }
  EXPECT_TRUE(stroke_plan(paint(), line, xf, lm::Line{std::nullopt, 2}, 1, false).pieces.empty());
  EXPECT_TRUE(stroke_plan(paint(), line, xf, lm::Line{lm::Color::rgb(0, 0, 0), 0}, 1, false).pieces.empty());
}

TEST_F(CanvasFills, ClosedDashedOutlineContinuesAcrossItsStart) {
  lm::Line dashdot{lm::Color::rgb(0, 0, 0), 2, lm::Dash::DashDot};
  auto plan = stroke_plan(paint(), lm::preset_outline("rect", {}, 100, 100), rect_xform(paint(), {0, 0, 100, 100}),
                          dashdot, 1, true);
  ASSERT_FALSE(plan.pieces.empty());
  // 400 points of outline, 22 per pattern: the last 4 are the start of a dash
  // that runs up the left edge into the first corner.
  const StrokePiece& last = plan.pieces.back();
  // 18 whole patterns take 396 points, which ends on the left edge 4 points below the start. The
  // last dash therefore runs from (0, 4) to (0, 0).
  EXPECT_NEAR(last.points.back().x, 0, 1e-3);
  EXPECT_NEAR(last.points.back().y, 0, 1e-3);
  EXPECT_NEAR(last.points.front().y, 4, 1e-3);
  EXPECT_TRUE(plan.filled_heads.empty() && plan.open_heads.empty()) << "closed paths get no arrowheads";
}

TEST_F(CanvasFills, ArrowheadsFilledOrStroked) {
  // The arrow at the start is open and the one at the end a triangle. They go to separate lists
  // because one is stroked and the other filled.
  lm::Line arrow{lm::Color::rgb(0, 0, 0), 2, lm::Dash::Solid, lm::Arrow::Open, lm::Arrow::Triangle};
  const auto line = lm::preset_outline("line", {}, 100, 0);
  auto plan = stroke_plan(paint(), line, rect_xform(paint(), {0, 0, 100, 0}), arrow, 1, true);
  ASSERT_EQ(plan.filled_heads.size(), 1u) << "the triangle at the tail";
  ASSERT_EQ(plan.open_heads.size(), 1u) << "the chevron at the head";
  EXPECT_FALSE(plan.open_heads[0].fill);
  // The last argument switches the heads; without it the same line has none.
  EXPECT_TRUE(stroke_plan(paint(), line, rect_xform(paint(), {0, 0, 100, 0}), arrow, 1, false).filled_heads.empty());
}

// The last argument of tessellation is the frame's number, by which the cache sees what is still
// in use. Results are compared as pointers, so equal means the very same object and not just equal
// triangles.
TEST_F(CanvasFills, TessellationsAreReusedAcrossFrames) {
  const auto paths = lm::preset_outline("star5", {}, 100, 100);
  auto a = pictures.shapes.tessellation(paths, 0.3f, 7);
  auto b = pictures.shapes.tessellation(paths, 0.299f, 8);
  EXPECT_EQ(a, b) << "a nearby tolerance in the same step";
  auto c = pictures.shapes.tessellation(paths, 0.01f, 9);
  EXPECT_NE(a, c);
  // The entry for 0.3 was last used in frame 8 and is dropped by now; the one for 0.01 remains.
  pictures.shapes.tessellation(paths, 0.01f, 11);
  EXPECT_EQ(pictures.shapes.size(), 1u) << "what a frame did not use goes";
  for (float t : {0.01f, 0.3f, 0.77f, 2.0f}) {
    // The step is rounded down, so a cached outline is never coarser than asked for, and by less
    // than 16 percent, so it is not much finer either.
    EXPECT_LE(PaintCache::tolerance_step(t), t);
    EXPECT_GT(PaintCache::tolerance_step(t), t * 0.84f);
  }
}

// An outline of more segments than a frame should wait for is tessellated on
// a worker: its first look gives the same outline's triangles at another
// tolerance, or none, and the worker asks for a frame when it is done.
TEST_F(CanvasFills, AHugeOutlineIsTessellatedWhileFramesGoOn) {
  lm::Path scribble;
  // The loop runs one past the limit, which makes the outline just long enough for the worker.
  for (std::size_t i = 0; i <= PaintCache::kBackgroundSegments; ++i) {
    const float a = float(i) * 2.399963f;  // round and round, crossing itself
    const lm::Point p{50 + 45 * std::cos(a), 50 + 45 * std::sin(a * 1.7f)};
    if (i == 0) scribble.segs.push_back({lm::Seg::Move{p.x, p.y}});
    else scribble.segs.push_back({lm::Seg::Line{p.x, p.y}});
  }
  scribble.segs.push_back({lm::Seg::Close{}});
  const std::vector<lm::Path> paths{scribble};
  const gui::Waker wake = ctx->waker();
  auto first = pictures.shapes.tessellation(paths, 0.3f, 1, &wake);
  ASSERT_TRUE(first);
  // The result is not null but has no indices. Whoever draws it must look at the indices to know
  // whether there is something to show.
  EXPECT_TRUE(first->indices.empty()) << "nothing to stand in yet";
  std::shared_ptr<const Tessellation> done;
  // Each look is a new frame, as in the running program. The loop stops as soon as triangles
  // arrive and otherwise gives up after about 20 seconds.
  for (std::uint64_t pass = 2; pass < 2000 && (!done || done->indices.empty()); ++pass) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    done = pictures.shapes.tessellation(paths, 0.3f, pass, &wake);
  }
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->indices.empty()) << "the worker's triangles arrive";
  EXPECT_TRUE(done->contours.empty()) << "spans of pixels need no soft edge";
  // Another tolerance: the finished one stands in while its own is made.
  auto finer = pictures.shapes.tessellation(paths, 0.05f, 3000, &wake);
  // The same pointer comes back, so for now the finer request is answered with the coarser
  // triangles.
  EXPECT_EQ(finer, done);
  // Without a waker, here and now.
  PaintCache here;
  // This cache is new, so nothing finished earlier can answer. With no waker to report to, the
  // call does the work itself and returns the triangles.
  EXPECT_FALSE(here.tessellation(paths, 0.3f, 1)->indices.empty());
}

}  // namespace
}  // namespace lumivo_canvas::testing
