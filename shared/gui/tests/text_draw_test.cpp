/*
 * Lays out and draws text in a headless context, then checks the resulting quads, the glyph atlas
 * and the layout cache. A test gives DrawApp a body, runs a frame with run_once and reads the draw
 * list back through quads, which picks out the glyphs by the atlas texture. Bodies capture the
 * test's locals by reference, so changing a size or an angle between two runs changes what the
 * next frame draws.
 */
#include "shared/gui/text_draw.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <imgui.h>

#include "shared/gui/headless.hpp"

namespace gui {
namespace {

// Keeps the draw list so that a test can read it once the frame is over. ImGui owns the list and
// refills it in the next frame, so quads has to copy the positions out before another run.
struct DrawApp : App {
  std::function<void(Frame&, ImDrawList*)> body;
  ImDrawList* dl = nullptr;
  void update(Frame& f) override {
    f.ui();
    dl = ImGui::GetBackgroundDrawList();
    body(f, dl);
  }
};

std::unique_ptr<Context> make_ctx() {
  Options o;
  o.headless = true;
  return std::move(*Context::create(o));
}

LayoutJob job(std::string text, float size) {
  LayoutJob j;
  j.default_format.size = size;
  j.text = std::move(text);
  return j;
}

// The quads drawn with `tex`: four vertices each.
std::vector<std::array<ImVec2, 4>> quads(ImDrawList* dl, void* tex) {
  std::vector<std::array<ImVec2, 4>> out;
  for (const ImDrawCmd& c : dl->CmdBuffer) {
    if (c.TextureId != tex) continue;
    // Six indices make one quad, so a command with 42 indices yields 7. Writing the bound as i + 5
    // keeps the unsigned arithmetic from wrapping when a command is empty.
    for (unsigned i = 0; i + 5 < c.ElemCount; i += 6) {
      std::array<ImVec2, 4> q;
      // PrimQuadUV writes the indices a b c, a c d.
      unsigned base = c.VtxOffset;
      // Indices count from the command's VtxOffset, not from the start of the vertex buffer.
      q[0] = dl->VtxBuffer[int(base + dl->IdxBuffer[int(c.IdxOffset + i)])].pos;
      q[1] = dl->VtxBuffer[int(base + dl->IdxBuffer[int(c.IdxOffset + i + 1)])].pos;
      q[2] = dl->VtxBuffer[int(base + dl->IdxBuffer[int(c.IdxOffset + i + 2)])].pos;
      // The fourth corner is the sixth index: the fourth and fifth repeat a and c.
      q[3] = dl->VtxBuffer[int(base + dl->IdxBuffer[int(c.IdxOffset + i + 5)])].pos;
      out.push_back(q);
    }
  }
  return out;
}

TEST(TextDraw, OneQuadPerVisibleGlyphFromTheAtlas) {
  auto ctx = make_ctx();
  DrawApp app;
  TextEngine& te = text_engine(*ctx);
  ASSERT_TRUE(te.fonts.has_family("sans"));
  app.body = [&](Frame&, ImDrawList* dl) {
    draw_galley(dl, te, *te.layout(job("Hi there", 20)), {10, 10});
  };
  ctx->run_once(app, false);
  void* tex = te.glyphs.texture().imgui_id();
  auto q = quads(app.dl, tex);
  EXPECT_EQ(q.size(), 7u) << "the space has no pixels";
  // The atlas holds coverage where the glyphs went.
  auto px = ctx->headless_backend()->texture_pixels(te.glyphs.texture().id());
  std::size_t covered = 0;
  // Byte 3 of each four-byte pixel is its alpha.
  for (std::size_t i = 3; i < px.size(); i += 4) covered += px[i] > 128;
  EXPECT_GT(covered, 100u);
  // Drawing the same text again adds no glyphs to the atlas.
  std::size_t glyphs = te.glyphs.glyph_count();
  ctx->request_repaint();
  ctx->run_once(app, false);
  EXPECT_EQ(te.glyphs.glyph_count(), glyphs);
}

TEST(TextDraw, RowsOutsideTheClipAreSkipped) {
  auto ctx = make_ctx();
  DrawApp app;
  TextEngine& te = text_engine(*ctx);
  app.body = [&](Frame&, ImDrawList* dl) {
    // The clip has to be in place before draw_galley runs. Without skipping, the four words would
    // give 3 + 3 + 5 + 4 = 15 quads.
    dl->PushClipRect(ImVec2(0, 0), ImVec2(500, 20));
    draw_galley(dl, te, *te.layout(job("one\ntwo\nthree\nfour", 20)), {0, 0});
    dl->PopClipRect();
  };
  ctx->run_once(app, false);
  auto q = quads(app.dl, te.glyphs.texture().imgui_id());
  EXPECT_EQ(q.size(), 3u) << "only the first row is inside";
}

TEST(TextDraw, RotationKeepsShapesAndTurnsThem) {
  auto ctx = make_ctx();
  DrawApp app;
  TextEngine& te = text_engine(*ctx);
  float angle = 0;
  app.body = [&](Frame&, ImDrawList* dl) {
    // The angle is in radians, and the lambda reads it anew in each frame.
    draw_galley(dl, te, *te.layout(job("I", 40)), {100, 100}, {.angle = angle});
  };
  ctx->run_once(app, false);
  auto flat = quads(app.dl, te.glyphs.texture().imgui_id());
  angle = 3.14159265f / 2;
  ctx->request_repaint();
  ctx->run_once(app, false);
  auto turned = quads(app.dl, te.glyphs.texture().imgui_id());
  ASSERT_EQ(flat.size(), 1u);
  ASSERT_EQ(turned.size(), 1u);
  auto len = [](ImVec2 a, ImVec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
  EXPECT_NEAR(len(flat[0][0], flat[0][1]), len(turned[0][0], turned[0][1]), 1.5);
  EXPECT_NEAR(len(flat[0][1], flat[0][2]), len(turned[0][1], turned[0][2]), 1.5);
  // A quarter turn clockwise: the glyph's top edge now runs downwards.
  EXPECT_NEAR(turned[0][0].x, turned[0][1].x, 0.01);
  // Screen y grows downwards, so the corner that was to the right now lies below. A turn the other
  // way would put it above and fail here.
  EXPECT_GT(turned[0][1].y, turned[0][0].y);
}

TEST(TextDraw, HugeTextIsScaledFromTheLargestRaster) {
  auto ctx = make_ctx();
  DrawApp app;
  TextEngine& te = text_engine(*ctx);
  float size = 100;
  app.body = [&](Frame&, ImDrawList* dl) { draw_galley(dl, te, *te.layout(job("H", size)), {0, 0}); };
  ctx->run_once(app, false);
  auto small = quads(app.dl, te.glyphs.texture().imgui_id());
  size = 1000;
  ctx->request_repaint();
  ctx->run_once(app, false);
  auto big = quads(app.dl, te.glyphs.texture().imgui_id());
  ASSERT_EQ(small.size(), 1u);
  ASSERT_EQ(big.size(), 1u);
  // Corners 0 and 2 are opposite each other, so their y difference is the glyph's height.
  float hs = small[0][2].y - small[0][0].y, hb = big[0][2].y - big[0][0].y;
  // 1000 / 100 = 10, with 3 percent of slack.
  EXPECT_NEAR(hb / hs, 10, 0.3);
  size = 0.5f;
  ctx->request_repaint();
  ctx->run_once(app, false);  // tiny text must not fail either
}

TEST(TextDraw, LayoutCacheKeepsGalleysWhileUsed) {
  auto ctx = make_ctx();
  DrawApp app;
  TextEngine& te = text_engine(*ctx);
  std::shared_ptr<const Galley> first, again;
  bool use = true;  // read by the first body only
  app.body = [&](Frame&, ImDrawList*) {
    if (use) again = te.layout(job("cached", 14));
  };
  ctx->run_once(app, false);
  // Holding the first galley keeps its memory in use, so a new galley cannot get the same address
  // and the pointer comparisons below mean something.
  first = again;
  ctx->request_repaint();
  ctx->run_once(app, false);
  EXPECT_EQ(first.get(), again.get());
  // New fonts make every cached layout stale.
  ASSERT_TRUE(te.fonts.add_font_file("extra", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
  ctx->request_repaint();
  ctx->run_once(app, false);
  EXPECT_NE(first.get(), again.get());
  // Unused in a whole pass that laid out other text, a layout leaves the cache.
  use = false;
  app.body = [&](Frame&, ImDrawList*) { (void)te.layout(job("other", 14)); };
  for (int i = 0; i < 3; ++i) {
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
  // Only "other" is left. The test still holds galleys of "cached", which does not keep the entry
  // in the cache.
  EXPECT_EQ(te.galleys.size(), 1u);
}

TEST(TextDraw, TextAtAnAnchor) {
  auto ctx = make_ctx();
  const Vec2 at{300, 200};
  // For a text 50 wide and 24 high, Right and Bottom give {300 - 50, 200 - 24} = {250, 176} as the
  // top left corner.
  struct Row {
    Align h;
    VAlign v;
    Vec2 min_from_at;  // in multiples of the text's width and height
  };
  // Justify is expected to anchor as Left does, with no horizontal shift.
  const Row rows[] = {
      {Align::Left, VAlign::Top, {0, 0}},          {Align::Center, VAlign::Top, {-0.5f, 0}},
      {Align::Right, VAlign::Top, {-1, 0}},        {Align::Left, VAlign::Center, {0, -0.5f}},
      {Align::Center, VAlign::Center, {-0.5f, -0.5f}}, {Align::Right, VAlign::Bottom, {-1, -1}},
      {Align::Justify, VAlign::Bottom, {0, -1}},
  };
  for (const Row& r : rows) {
    DrawApp app;
    Rect got{};
    Vec2 size{};
    std::vector<std::array<ImVec2, 4>> drawn;
    app.body = [&](Frame& f, ImDrawList* dl) {
      TextEngine& eng = text_engine(f.context());
      TextFormat fmt;
      fmt.size = 20;
      // Text and size must match the draw_text call below, as this is the size its rectangle is
      // compared with.
      size = eng.layout(job("Anker", 20))->size;
      got = draw_text(dl, eng, at, r.h, r.v, "Anker", fmt);
      drawn = quads(dl, eng.glyphs.texture().imgui_id());
    };
    ctx->request_repaint();
    ctx->run_once(app, false);
    // With an empty size all the anchors would coincide and the checks below would prove nothing.
    ASSERT_GT(size.x, 0);
    Vec2 want_min{at.x + r.min_from_at.x * size.x, at.y + r.min_from_at.y * size.y};
    EXPECT_NEAR(got.min.x, want_min.x, 1e-3) << int(r.h) << "," << int(r.v);
    EXPECT_NEAR(got.min.y, want_min.y, 1e-3) << int(r.h) << "," << int(r.v);
    EXPECT_NEAR(got.width(), size.x, 1e-3);
    EXPECT_NEAR(got.height(), size.y, 1e-3);
    ASSERT_EQ(drawn.size(), 5u) << "one quad per letter";
    // Glyph quads may reach slightly past the layout rectangle, hence the 2 px margin.
    for (const auto& q : drawn)
      for (const ImVec2& p : q) {
        EXPECT_GE(p.x, got.min.x - 2);
        EXPECT_LE(p.x, got.max.x + 2);
        EXPECT_GE(p.y, got.min.y - 2);
        EXPECT_LE(p.y, got.max.y + 2);
      }
  }
}

}  // namespace
}  // namespace gui
