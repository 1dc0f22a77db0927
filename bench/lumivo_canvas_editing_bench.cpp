// A canvas frame while a shape is dragged among 200 (the press's hit test,
// the move with its smart guides, then the slide and its overlays painted)
// and a frame of the Checker transition on a 200-shape slide (the entered
// slide recorded once and replayed into 60 cells). Headless frames in a
// 1600 x 1000 window: the cost of building the draw lists, not of the GPU.

#include <benchmark/benchmark.h>

#include <imgui.h>

#include <cmath>

#include "lumivo/canvas/canvas_view.hpp"
#include "lumivo/canvas/manipulation.hpp"
#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/canvas/tests/fake_editor.hpp"
#include "lumivo/canvas/tests/test_host.hpp"
#include "lumivo/canvas/transitions.hpp"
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
  std::function<void(ImDrawList*, gui::Frame&)> body;
  void update(gui::Frame& f) override {
    f.ui();
    body(ImGui::GetBackgroundDrawList(), f);
  }
};

// The slide fitted into the canvas of a 1600 x 1000 window, 36 px around.
constexpr float kFit = (1600.0f - 72) / 960.0f;

void BM_CanvasDragAmong200Shapes(benchmark::State& state) {
  auto ctx = headless();
  lc::testing::FakeEditor host;
  host.deck_ = lc::testing::busy_deck(200);
  lc::CanvasState canvas;
  canvas.view = lc::CanvasView{{36, 36}, kFit};
  const std::uint64_t dragged = host.deck_.slides[0].shapes.back().id;

  // Cycles of 30 frames: a press on the shape, 28 moves around a circle
  // (guides found and lost again), a release.
  std::int64_t frame = 0;
  gui::Vec2 press_at;
  PaintApp app;
  app.body = [&](ImDrawList* dl, gui::Frame& f) {
    gui::Context& c = f.context();
    const std::int64_t k = frame % 30;
    lc::PointerInput in;
    in.hovered = true;
    in.time = double(frame) / 60;
    if (k == 0) {
      const lm::Shape* s = host.deck_.slides[0].find_shape(dragged);
      press_at = canvas.view.to_screen({s->frame.x + s->frame.w / 2, s->frame.y + s->frame.h / 2});
      in.pos = press_at;
      in.pressed = in.down = true;
    } else {
      const float a = float(k) / 29 * 6.2831853f;
      in.pos = press_at + gui::Vec2{60 * std::sin(a), 40 * (1 - std::cos(a))};
      in.down = k != 29;
    }
    lc::drag_canvas(host, c, canvas, in, canvas.view);
    lc::paint_canvas(dl, f, host, canvas, 1);
  };
  ctx->run_once(app, false);  // fonts and pictures loaded once, as in a running program
  for (auto _ : state) {
    ++frame;
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
  state.counters["shapes"] = double(host.deck_.slides[0].shapes.size());
  state.counters["undo_steps"] = double(host.steps());
}
BENCHMARK(BM_CanvasDragAmong200Shapes)->Unit(benchmark::kMillisecond);

void BM_CheckerFrame200Shapes(benchmark::State& state) {
  lm::Deck deck = lc::testing::busy_deck(200, 2);
  deck.slides[1].transition.kind = lm::TransitionKind::Checker;
  auto ctx = headless();
  lc::testing::TestHost host(lc::testing::system_catalog());
  lc::PictureCache pictures;
  // The show fills the window's width: 1600 x 900 pixels, centred.
  constexpr float kScale = 1600.0f / 960;
  const gui::Rect slide{{0, 50}, {1600, 950}};
  std::int64_t frame = 0;
  PaintApp app;
  app.body = [&](ImDrawList* dl, gui::Frame& f) {
    gui::Context& c = f.context();
    const float o = 0.05f + 0.9f * float(frame % 42) / 41;
    lc::SlidePaint paint{.painter = dl, .ctx = c, .deck = deck, .host = host, .pictures = pictures,
                         .slide_number = 2, .origin = slide.min, .scale = kScale, .show_prompts = false};
    lc::paint_transition(paint, 0, 1, slide, o);
  };
  ctx->run_once(app, false);
  for (auto _ : state) {
    ++frame;
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
  state.counters["shapes"] = double(deck.slides[1].shapes.size());
}
BENCHMARK(BM_CheckerFrame200Shapes)->Unit(benchmark::kMillisecond);

}  // namespace
