// The slide painter per frame: a slide of 200 shapes at fit zoom, at 4x,
// while zooming (a new scale every frame, so no tessellation or layout of
// the previous frame fits), and 100 slide thumbnails as a navigator shows
// them. Headless frames: the cost of building the draw lists, not of the GPU.

#include <benchmark/benchmark.h>

#include <imgui.h>

#include <chrono>
#include <thread>

#include "lumivo/canvas/fills.hpp"
#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/canvas/xform.hpp"
#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/canvas/tests/test_host.hpp"
#include "shared/gui/context.hpp"

namespace {

namespace lc = lumivo_canvas;
namespace lm = lumivo_model;

std::unique_ptr<gui::Context> headless() {
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{1600, 1000};
  return std::move(*gui::Context::create(o));
}

struct PaintApp : gui::App {
  std::function<void(ImDrawList*, gui::Context&)> body;
  void update(gui::Frame& f) override {
    f.ui();
    body(ImGui::GetBackgroundDrawList(), f.context());
  }
};

// The canvas of a 1600 x 1000 window: the slide fitted with 36 px around.
constexpr float kFit = (1600.0f - 72) / 960.0f;

void paint_frames(benchmark::State& state, const lm::Deck& deck, std::function<float(std::int64_t)> scale_of) {
  auto ctx = headless();
  lc::testing::TestHost host(lc::testing::system_catalog());
  lc::PictureCache pictures;
  PaintApp app;
  std::int64_t frame = 0;
  app.body = [&](ImDrawList* dl, gui::Context& c) {
    const float s = scale_of(frame);
    lc::SlidePaint paint{.painter = dl, .ctx = c, .deck = deck, .host = host, .pictures = pictures,
                         .slide_number = 1, .origin = {36, 36}, .scale = s, .show_prompts = true};
    lc::paint_slide(paint, deck.slides[0]);
  };
  ctx->run_once(app, false);  // fonts and pictures loaded once, as in a running program
  for (auto _ : state) {
    ++frame;
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
  state.counters["shapes"] = double(deck.slides[0].shapes.size());
}

void BM_PaintSlide200ShapesFit(benchmark::State& state) {
  const lm::Deck deck = lc::testing::busy_deck(200);
  paint_frames(state, deck, [](std::int64_t) { return kFit; });
}
BENCHMARK(BM_PaintSlide200ShapesFit)->Unit(benchmark::kMillisecond);

void BM_PaintSlide200ShapesZoom4x(benchmark::State& state) {
  const lm::Deck deck = lc::testing::busy_deck(200);
  paint_frames(state, deck, [](std::int64_t) { return 4 * kFit; });
}
BENCHMARK(BM_PaintSlide200ShapesZoom4x)->Unit(benchmark::kMillisecond);

void BM_PaintSlide200ShapesWhileZooming(benchmark::State& state) {
  const lm::Deck deck = lc::testing::busy_deck(200);
  // From fit to 4x and back, a little further every frame.
  paint_frames(state, deck, [](std::int64_t f) {
    const float t = float(f % 240) / 120.0f;
    return kFit * (1 + 3 * (t <= 1 ? t : 2 - t)) + 0.0001f * float(f % 7);
  });
}
BENCHMARK(BM_PaintSlide200ShapesWhileZooming)->Unit(benchmark::kMillisecond);

void BM_Paint100Thumbnails(benchmark::State& state) {
  const lm::Deck deck = lc::testing::busy_deck(20, 100);
  auto ctx = headless();
  lc::testing::TestHost host(lc::testing::system_catalog());
  lc::PictureCache pictures;
  PaintApp app;
  app.body = [&](ImDrawList* dl, gui::Context& c) {
    for (std::size_t i = 0; i < deck.slides.size(); ++i) {
      const gui::Vec2 at{float(i % 8) * 200, float(i / 8) * 80};
      lc::paint_slide_thumbnail(dl, c, host, pictures, deck, i, {at, {at.x + 192, at.y + 108}});
    }
  };
  ctx->run_once(app, false);
  for (auto _ : state) {
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
  state.counters["thumbnails"] = 100;
}
BENCHMARK(BM_Paint100Thumbnails)->Unit(benchmark::kMillisecond);

// A free-form scribble of 10,000 to 1,000,000 points, drawn as the editor
// shows it: on the slide at fit zoom and in the navigator's thumbnail, every
// frame. The workers' triangles are waited for first: the warm frame's cost.
// The general way, for comparison: every point flattened, mapped and stroked
// by the toolkit each frame, the fill from the workers' triangles.
void scribble_frames(benchmark::State& state, bool general) {
  const lm::Deck deck = lc::testing::scribble_deck(static_cast<std::size_t>(state.range(0)));
  const lm::Shape& shape = deck.slides[0].shapes[0];
  auto ctx = headless();
  lc::testing::TestHost host(lc::testing::system_catalog());
  lc::PictureCache pictures;
  PaintApp app;
  app.body = [&](ImDrawList* dl, gui::Context& c) {
    const auto draw = [&](gui::Vec2 origin, float scale) {
      const lc::SlidePaint paint{.painter = dl, .ctx = c, .deck = deck, .host = host, .pictures = pictures,
                                 .slide_number = 1, .origin = origin, .scale = scale};
      if (!general) return lc::paint_shape(paint, shape, {});
      const lc::ShapeXform xf = lc::make_xform(paint, shape, {});
      const std::vector<lm::Path> paths = lc::shape_outline_paths(shape);
      lc::fill_paths(paint, lc::collect_filled_paths(paths), xf, shape.fill, 1);
      lc::stroke_paths(paint, paths, xf, shape.line, 1, true);
    };
    draw({300, 36}, 1.3f);                   // the slide
    draw({16, 36}, 256.0f / deck.width);     // its thumbnail
  };
  ctx->run_once(app, false);
  const auto start = std::chrono::steady_clock::now();
  while (pictures.shapes.pending() && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
  ctx->request_repaint();
  ctx->run_once(app, false);
  for (auto _ : state) {
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
  state.counters["points"] = double(state.range(0));
}

void BM_PaintScribble(benchmark::State& state) { scribble_frames(state, false); }
BENCHMARK(BM_PaintScribble)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_PaintScribbleEveryPointEachFrame(benchmark::State& state) { scribble_frames(state, true); }
BENCHMARK(BM_PaintScribbleEveryPointEachFrame)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
