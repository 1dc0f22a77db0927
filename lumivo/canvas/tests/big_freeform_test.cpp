// A free-form scribble of many points drawn from the meshes the workers make
// at the drawn size looks as the general way draws it (every point flattened
// and stroked in the frame): both draw lists are filled into pixels here, on
// white, and compared. The pictures are kept under
// build/test/artefacts/lumivo_canvas/.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "lumivo/canvas/fills.hpp"
#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/tests/canvas_fixture.hpp"
#include "lumivo/canvas/tests/decks.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;
namespace fs = std::filesystem;

// The draw list's triangles filled into `w` x `h` pixels over white, each
// pixel taking the colour at its centre (ImGui's soft edges are vertices
// fading out, so they blend here too), within each command's clip.
platform::picture::Image rasterise(const ImDrawList* dl, int w, int h) {
  std::vector<float> px(std::size_t(w) * h * 3, 1.0f);
  // The toolkit's thin lines take their soft edge from the font atlas.
  unsigned char* atlas = nullptr;
  int aw = 0, ah = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&atlas, &aw, &ah);
  const auto texel = [&](float u, float v, int k) {
    if (!atlas) return 1.0f;
    const int x = std::clamp(int(u * float(aw)), 0, aw - 1), y = std::clamp(int(v * float(ah)), 0, ah - 1);
    return float(atlas[(std::size_t(y) * aw + x) * 4 + k]) / 255.0f;
  };
  for (const ImDrawCmd& cmd : dl->CmdBuffer) {
    for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
      const ImDrawVert* v[3];
      for (int k = 0; k < 3; ++k) v[k] = &dl->VtxBuffer[int(cmd.VtxOffset + dl->IdxBuffer[int(cmd.IdxOffset + t + k)])];
      const float x0 = std::max({std::min({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x}), cmd.ClipRect.x, 0.0f});
      const float x1 = std::min({std::max({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x}), cmd.ClipRect.z, float(w)});
      const float y0 = std::max({std::min({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y}), cmd.ClipRect.y, 0.0f});
      const float y1 = std::min({std::max({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y}), cmd.ClipRect.w, float(h)});
      const auto edge = [](const ImVec2& a, const ImVec2& b, float x, float y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
      };
      const float area = edge(v[0]->pos, v[1]->pos, v[2]->pos.x, v[2]->pos.y);
      if (std::abs(area) < 1e-9f) continue;
      for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y) {
        for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
          const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
          const float b0 = edge(v[1]->pos, v[2]->pos, cx, cy) / area;
          const float b1 = edge(v[2]->pos, v[0]->pos, cx, cy) / area;
          const float b2 = 1 - b0 - b1;
          if (b0 < 0 || b1 < 0 || b2 < 0) continue;
          float c[4];
          for (int k = 0; k < 4; ++k) {
            const auto ch = [&](const ImDrawVert* p) { return float((p->col >> (8 * k)) & 0xFF) / 255.0f; };
            c[k] = b0 * ch(v[0]) + b1 * ch(v[1]) + b2 * ch(v[2]);
          }
          const float u = b0 * v[0]->uv.x + b1 * v[1]->uv.x + b2 * v[2]->uv.x;
          const float t = b0 * v[0]->uv.y + b1 * v[1]->uv.y + b2 * v[2]->uv.y;
          for (int k = 0; k < 4; ++k) c[k] *= texel(u, t, k);
          float* out = &px[(std::size_t(y) * w + x) * 3];
          for (int k = 0; k < 3; ++k) out[k] = c[k] * c[3] + out[k] * (1 - c[3]);
        }
      }
    }
  }
  platform::picture::Image img{std::uint32_t(w), std::uint32_t(h), {}};
  img.rgba.reserve(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 3) {
    for (int k = 0; k < 3; ++k) img.rgba.push_back(std::uint8_t(std::clamp(px[i + k], 0.0f, 1.0f) * 255.0f + 0.5f));
    img.rgba.push_back(255);
  }
  return img;
}

void keep(const platform::picture::Image& img, const std::string& name) {
  const fs::path dir = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_canvas";
  fs::create_directories(dir);
  auto png = platform::picture::encode_png(img);
  ASSERT_TRUE(png.has_value());
  ASSERT_TRUE(platform::replace_file(dir / name, std::string_view(reinterpret_cast<const char*>(png->data()), png->size())));
}

// The largest difference of the two pictures' averages over blocks of
// `block` pixels, in levels of 255: what an eye at that distance sees.
int block_difference(const platform::picture::Image& a, const platform::picture::Image& b, int block, int inset = 0) {
  int worst = 0;
  for (std::uint32_t by = inset; by + block + inset <= a.height; by += block) {
    for (std::uint32_t bx = inset; bx + block + inset <= a.width; bx += block) {
      for (int k = 0; k < 3; ++k) {
        long sa = 0, sb = 0;
        for (int y = 0; y < block; ++y)
          for (int x = 0; x < block; ++x) {
            const std::size_t i = ((by + y) * a.width + bx + x) * 4 + k;
            sa += a.rgba[i], sb += b.rgba[i];
          }
        worst = std::max(worst, int(std::abs(sa - sb) / (block * block)));
      }
    }
  }
  return worst;
}

// Share of pixels whose colour differs by more than `levels` in a channel.
double differing_share(const platform::picture::Image& a, const platform::picture::Image& b, int levels) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])) > levels) {
        ++n;
        break;
      }
  return double(n) / double(a.rgba.size() / 4);
}

class BigFreeform : public CanvasTest {
 protected:
  // Frames until no worker is busy.
  ImDrawList* settled(const std::function<void(ImDrawList*)>& body) {
    frame(body);
    const auto start = std::chrono::steady_clock::now();
    while (pictures.shapes.pending() && std::chrono::steady_clock::now() - start < std::chrono::seconds(180)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      frame(body);
    }
    EXPECT_FALSE(pictures.shapes.pending()) << "the workers finish";
    return frame(body);
  }
};

struct Case {
  std::size_t points;
  float scale;
};

class BigFreeformLooks : public BigFreeform, public ::testing::WithParamInterface<Case> {};

TEST_P(BigFreeformLooks, AsEveryPointStrokedAndFilled) {
  const Case c = GetParam();
  const lm::Deck scribble = scribble_deck(c.points);
  const lm::Shape& shape = scribble.slides[0].shapes[0];
  const auto* kind = std::get_if<lm::Kind::Path>(&shape.kind.v);
  ASSERT_NE(kind, nullptr);
  ASSERT_TRUE(PaintCache::is_big(kind->paths));
  const gui::Vec2 origin{-shape.frame.x * c.scale + 8, -shape.frame.y * c.scale + 8};
  const int w = int(shape.frame.w * c.scale) + 16, h = int(shape.frame.h * c.scale) + 16;
  const auto slide_paint = [&](ImDrawList* d) {
    return SlidePaint{.painter = d, .ctx = *ctx, .deck = scribble, .host = host, .pictures = pictures,
                      .slide_number = 1, .origin = origin, .scale = c.scale};
  };

  // The general way: the fill's triangles (a worker's too, at this size) and
  // every point stroked by the toolkit.
  ImDrawList* dl = settled([&](ImDrawList* d) {
    const SlidePaint p = slide_paint(d);
    const ShapeXform xf = make_xform(p, shape, {});
    const std::vector<lm::Path> paths = shape_outline_paths(shape);
    fill_paths(p, collect_filled_paths(paths), xf, shape.fill, 1);
    stroke_paths(p, paths, xf, shape.line, 1, true);
  });
  const platform::picture::Image general = rasterise(dl, w, h);

  dl = settled([&](ImDrawList* d) { paint_shape(slide_paint(d), shape, {}); });
  const platform::picture::Image meshes = rasterise(dl, w, h);
  const std::string name = "big_freeform_" + std::to_string(c.points) + "_" + std::to_string(int(c.scale * 100));
  keep(general, name + "_general.png");
  keep(meshes, name + "_meshes.png");

  // Inside, where the tangle is: what an eye sees over four and over sixteen
  // pixels square.
  EXPECT_LE(block_difference(general, meshes, 4, 16), 64) << "over four pixels square, inside";
  EXPECT_LE(block_difference(general, meshes, 16, 16), 12) << "over sixteen pixels square, inside";
  // Along the frame the toolkit's lines end sharp corners in long spikes
  // where the meshes' corners are cut: a fringe of hairs either way.
  EXPECT_LE(block_difference(general, meshes, 16), 56) << "over sixteen pixels square, the whole";
  EXPECT_LE(differing_share(general, meshes, 96), 0.05) << "pixels differing clearly";
}

INSTANTIATE_TEST_SUITE_P(Sizes, BigFreeformLooks,
                         ::testing::Values(Case{30'000, 1.0f}, Case{30'000, 0.3f}, Case{200'000, 1.0f}),
                         [](const auto& info) {
                           return std::to_string(info.param.points) + "_at_" +
                                  std::to_string(int(info.param.scale * 100));
                         });

// A thumbnail of 200,000 points draws a few vertices a pixel it covers, not
// a few a point: the frame's work follows the size it is drawn at.
TEST_F(BigFreeform, AThumbnailCostsItsPixelsNotItsPoints) {
  const lm::Deck scribble = scribble_deck(200'000);
  const lm::Shape& shape = scribble.slides[0].shapes[0];
  constexpr float kScale = 0.25f;
  const auto slide_paint = [&](ImDrawList* d) {
    return SlidePaint{.painter = d, .ctx = *ctx, .deck = scribble, .host = host, .pictures = pictures,
                      .slide_number = 1, .origin = {}, .scale = kScale};
  };
  ImDrawList* dl = settled([&](ImDrawList* d) { paint_shape(slide_paint(d), shape, {}); });
  const float pixels = (shape.frame.w * kScale + 2) * (shape.frame.h * kScale + 2);
  EXPECT_GT(dl->VtxBuffer.Size, 100) << "drawn";
  EXPECT_LT(float(dl->VtxBuffer.Size), 8 * pixels);
}

// An undone deletion brings back a copy of the points: its meshes are found
// again (by value, the bytes being new) and drawn in the first frame.
TEST_F(BigFreeform, ADeletionTakenBackDrawsAtOnce) {
  const lm::Deck scribble = scribble_deck(30'000);
  const auto slide_paint = [&](ImDrawList* d) {
    return SlidePaint{.painter = d, .ctx = *ctx, .deck = scribble, .host = host, .pictures = pictures,
                      .slide_number = 1, .origin = {}, .scale = 1};
  };
  const lm::Shape& shape = scribble.slides[0].shapes[0];
  const int drawn = settled([&](ImDrawList* d) { paint_shape(slide_paint(d), shape, {}); })->VtxBuffer.Size;
  ASSERT_GT(drawn, 1000);
  for (int i = 0; i < 5; ++i) frame([](ImDrawList*) {});
  const lm::Shape back = shape;
  ImDrawList* dl = frame([&](ImDrawList* d) { paint_shape(slide_paint(d), back, {}); });
  EXPECT_EQ(dl->VtxBuffer.Size, drawn);
  EXPECT_FALSE(pictures.shapes.pending()) << "nothing to make again";
}

// A shadow comes from the fill's mesh, moved: the same triangles twice, the
// shadow's first, in its colour.
TEST_F(BigFreeform, AShadowIsTheFillMoved) {
  lm::Deck scribble = scribble_deck(30'000);
  lm::Shape& shape = scribble.slides[0].shapes[0];
  shape.shadow = lm::Shadow{lm::Color::rgb(0x40, 0x10, 0x10), 0, 10, 0};
  const auto slide_paint = [&](ImDrawList* d) {
    return SlidePaint{.painter = d, .ctx = *ctx, .deck = scribble, .host = host, .pictures = pictures,
                      .slide_number = 1, .origin = {}, .scale = 1};
  };
  ImDrawList* dl = settled([&](ImDrawList* d) { paint_shape(slide_paint(d), shape, {}); });
  const ImU32 shadow = IM_COL32(0x40, 0x10, 0x10, 0xFF), fill = IM_COL32(0x00, 0xB0, 0x50, 0xFF);
  float shadow_x = INFINITY, fill_x = INFINITY;
  int shadows = 0, fills = 0;
  for (const ImDrawVert& v : dl->VtxBuffer) {
    if (v.col == shadow) shadow_x = std::min(shadow_x, v.pos.x), ++shadows;
    if (v.col == fill) fill_x = std::min(fill_x, v.pos.x), ++fills;
  }
  ASSERT_GT(fills, 100);
  EXPECT_EQ(shadows, fills);
  EXPECT_NEAR(shadow_x - fill_x, 10, 0.01) << "moved by its distance";
}

// An open scribble with an arrow at its end: the head is drawn where the
// general way draws it, the line itself from the mesh.
TEST_F(BigFreeform, AnArrowHeadAtTheEndOfAnOpenScribble) {
  lm::Deck scribble = scribble_deck(30'000);
  lm::Shape& shape = scribble.slides[0].shapes[0];
  auto& path = std::get<lm::Kind::Path>(shape.kind.v).paths[0];
  path.segs.pop_back();  // the close
  path.fill = false;
  shape.line.width = 2;
  shape.line.tail = lm::Arrow::Triangle;
  const auto slide_paint = [&](ImDrawList* d) {
    return SlidePaint{.painter = d, .ctx = *ctx, .deck = scribble, .host = host, .pictures = pictures,
                      .slide_number = 1, .origin = {}, .scale = 1};
  };
  // The general way's head alone.
  ImDrawList* dl = frame([&](ImDrawList* d) {
    const SlidePaint p = slide_paint(d);
    const StrokePlan plan = stroke_plan(p, shape_outline_paths(shape), make_xform(p, shape, {}), shape.line, 1, true);
    ASSERT_EQ(plan.filled_heads.size(), 1u);
    fill_paths(p, plan.filled_heads, make_xform(p, shape, {}), lm::Fill::solid(*shape.line.color), 1);
  });
  std::vector<ImDrawVert> expected(dl->VtxBuffer.begin(), dl->VtxBuffer.end());
  ASSERT_FALSE(expected.empty());
  dl = settled([&](ImDrawList* d) { paint_shape(slide_paint(d), shape, {}); });
  const std::vector<ImDrawVert> drawn(dl->VtxBuffer.begin(), dl->VtxBuffer.end());
  ASSERT_GE(drawn.size(), expected.size());
  // The head comes last, vertex for vertex.
  const std::size_t at = drawn.size() - expected.size();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(drawn[at + i].pos.x, expected[i].pos.x, 1e-3) << i;
    EXPECT_NEAR(drawn[at + i].pos.y, expected[i].pos.y, 1e-3) << i;
  }
}

}  // namespace
}  // namespace lumivo_canvas::testing
