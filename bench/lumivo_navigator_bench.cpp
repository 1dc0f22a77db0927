// Lumivo's slide navigator over a long deck: one frame of the panel alone,
// with the thumbnails counted but not painted, so the figure is the list's
// own cost (layout, visible rows, items). Only the visible thumbnails may be
// asked for; the counter "painted" says how many were.

#include <benchmark/benchmark.h>

#include "lumivo/app/app.hpp"
#include "lumivo/app/navigator.hpp"
#include "shared/gui/headless.hpp"

namespace {

struct NavigatorOnly : gui::App {
  lumivo_app::App* app = nullptr;
  void update(gui::Frame& f) override { lumivo_app::navigator_panel(*app, f); }
};

void BM_NavigatorFrame(benchmark::State& state) {
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{1360, 860};
  auto ctx = std::move(*gui::Context::create(o));
  auto app = lumivo_app::App::make(*ctx, {}, std::nullopt);
  app->start_design.reset();
  auto& deck = app->doc.deck;
  const std::size_t slides = std::size_t(state.range(0));
  while (deck.slides.size() < slides) deck.duplicate_slide(deck.slides.size() - 1);
  // A section every 50 slides, so headers are laid out too.
  for (std::size_t i = 0; i < slides; i += 50) deck.sections.push_back({"Teil " + std::to_string(i / 50), deck.slides[i].id});
  app->paint_thumbnails = false;
  NavigatorOnly runner;
  runner.app = app.get();
  for (int i = 0; i < 3; ++i) {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(runner, false);
  }
  app->thumbnails_painted = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(runner, false);
    ++frames;
  }
  state.counters["painted"] = double(app->thumbnails_painted) / double(std::max<std::uint64_t>(frames, 1));
}
BENCHMARK(BM_NavigatorFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
