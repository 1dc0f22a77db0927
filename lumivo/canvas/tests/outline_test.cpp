/*
 * Checks how shapes become geometry: outlines per kind, hit testing, drawing commands turned into
 * paths, and the small preview of a preset. The outline, hit and path tests are plain calls on
 * shapes built by geom, while the preview test needs a draw frame from the shared fixture and
 * judges the result by the vertices left in the draw list.
 */
#include "lumivo/canvas/outline.hpp"

#include <gtest/gtest.h>

#include "lumivo/canvas/tests/canvas_fixture.hpp"
#include "lumivo/model/geom.hpp"

namespace lumivo_canvas {
namespace {

namespace lm = lumivo_model;

lm::Shape geom(std::string preset, lm::Rect frame) {
  lm::Shape s;
  s.frame = frame;
  s.kind.v = lm::Kind::Geom{std::move(preset), {}};
  return s;
}

TEST(CanvasOutline, KindsGiveTheirOutlines) {
  lm::Shape pic = geom("rect", {5, 5, 40, 30});
  pic.kind.v = lm::Kind::Picture{"a.png", {}};
  const auto rect = shape_outline_paths(pic);
  ASSERT_EQ(rect.size(), 1u);
  EXPECT_EQ(rect, lm::preset_outline("rect", {}, 40, 30)) << "pictures use their frame";
  lm::Shape custom = geom("rect", {0, 0, 200, 100});
  // Path segments are stored as fractions of the frame: (0.5, 1) in a 200 x 100 frame comes out as
  // (100, 100).
  custom.kind.v = lm::Kind::Path{{{{lm::Seg{lm::Seg::Move{0.5f, 1}}}, true, false}}};
  EXPECT_EQ(shape_outline_paths(custom)[0].segs[0], (lm::Seg{lm::Seg::Move{100, 100}}));
}

TEST(CanvasOutline, HitTest) {
  lm::Shape turned = geom("rect", {0, 0, 100, 20});
  // The turn is about the frame's centre (50, 10), so the long side of 100 ends up vertical.
  turned.rot = 90;  // now covers x 40..60, y -40..60
  lm::Shape flat = geom("line", {0, 50, 100, 0});
  flat.line.color = lm::Color::rgb(0, 0, 0);
  flat.line.width = 4;
  lm::Shape diagonal = geom("line", {0, 0, 100, 100});
  diagonal.flip_v = true;  // drawn from bottom-left to top-right
  struct Case {
    const char* why;
    const lm::Shape& shape;
    float x, y;
    bool hit;
  };
  // With a tolerance of 3, the turned shape reaches to x = 63, and the flat line to 3 + 4 / 2 = 5
  // either side of y = 50.
  const Case cases[] = {
      {"inside only after undoing the turn", turned, 50, -30, true},
      {"the corner the turn moved away", turned, 95, 15, false},
      {"edges count", turned, 60, 60, true},
      {"tolerance grows the frame", turned, 62.5f, 0, true},
      {"a flat line within t + width / 2", flat, 70, 54.9f, true},
      {"and not beyond", flat, 70, 55.1f, false},
      {"a flipped diagonal on its own diagonal", diagonal, 20, 80, true},
      {"missed near the other one", diagonal, 20, 20, false},
  };
  for (const Case& c : cases) EXPECT_EQ(shape_hit_test(c.shape, c.x, c.y, 3), c.hit) << c.why;
}

TEST(CanvasOutline, PathFromCommands) {
  // Three points remain after the leading Line is dropped, and they close without any Close
  // command.
  const std::vector<lm::Seg> segs = {{lm::Seg::Line{5, 5}}, {lm::Seg::Move{0, 0}}, {lm::Seg::Line{10, 0}},
                                     {lm::Seg::Line{10, 10}}};
  const auto lines = path_from_commands(segs).flatten();
  ASSERT_EQ(lines.size(), 1u) << "the Line before any Move is ignored";
  EXPECT_TRUE(lines[0].closed) << "closed at the end";
  EXPECT_EQ(lines[0].points.size(), 3u);
  // The Line after Close has no Move before it, so it must not start a third subpath.
  const std::vector<lm::Seg> two = {{lm::Seg::Move{0, 0}}, {lm::Seg::Line{10, 0}}, {lm::Seg::Move{20, 0}},
                                    {lm::Seg::Line{30, 0}}, {lm::Seg::Close{}}, {lm::Seg::Line{50, 50}}};
  const auto parts = path_from_commands(two).flatten();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_FALSE(parts[0].closed) << "a Move ends the open subpath without closing it";
  EXPECT_TRUE(parts[1].closed);
}

class CanvasPreview : public testing::CanvasTest {};

TEST_F(CanvasPreview, PresetPreviewFillsClosedPresetsAndOnlyStrokesLines) {
  std::size_t filled = 0, stroked = 0;
  // Vertices are only appended, so the size after the first call marks where the ellipse ends and
  // the line begins.
  ImDrawList* dl = frame([&](ImDrawList* d) {
    paint_preset_preview(d, {{10, 10}, {60, 50}}, "ellipse", {200, 0, 0, 255}, {0, 0, 0, 0});
    filled = static_cast<std::size_t>(d->VtxBuffer.Size);
    paint_preset_preview(d, {{10, 10}, {60, 50}}, "line", {200, 0, 0, 255}, {0, 0, 0, 255});
    stroked = static_cast<std::size_t>(d->VtxBuffer.Size) - filled;
  });
  ASSERT_NE(dl, nullptr);
  EXPECT_GT(filled, 10u) << "an ellipse is filled; a transparent stroke draws nothing";
  for (int i = 0; i < dl->VtxBuffer.Size && i < int(filled); ++i) {
    const ImVec2 p = dl->VtxBuffer[i].pos;
    EXPECT_GE(p.y, 10 + 40 * 0.1f - 0.01f) << "drawn at 80 % of the height, centred";
    EXPECT_LE(p.y, 50 - 40 * 0.1f + 0.01f);
  }
  EXPECT_GT(stroked, 0u);
}

}  // namespace
}  // namespace lumivo_canvas
