// Lumivo's window: from nothing to the first headless frame, and the cost of
// a frame in which nothing happens (the menu model is still built and
// hashed, as every frame does).

#include <benchmark/benchmark.h>

#include "lumivo/app/app.hpp"
#include "lumivo/app/menu.hpp"
#include "shared/gui/headless.hpp"
#include "shared/platform/files.hpp"

namespace {

// Passes each frame on to the program's App. The context runs a gui::App, while the program's own
// is made from a context, so `app` is filled in after construction and must be set before the
// first frame.
struct Runner : gui::App {
  std::unique_ptr<lumivo_app::App> app;
  void update(gui::Frame& f) override { app->update(f); }
};

std::unique_ptr<gui::Context> headless() {
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{1360, 860};
  return std::move(*gui::Context::create(o));
}

void BM_StartToFirstHeadlessFrame(benchmark::State& state) {
  auto folder = platform::make_temp_folder("lumivo-bench-");
  for (auto _ : state) {
    // Context and app are built anew in each iteration, so their construction counts; the folder
    // is made once, outside the timing.
    auto ctx = headless();
    // Declared after the context, so the app is destroyed before the context it was made with.
    Runner r;
    r.app = lumivo_app::App::make(*ctx, {}, folder->path());
    ctx->run_once(r, false);
    benchmark::DoNotOptimize(r.app->frames);
  }
}
BENCHMARK(BM_StartToFirstHeadlessFrame)->Unit(benchmark::kMillisecond);

void BM_IdleFrame(benchmark::State& state) {
  auto folder = platform::make_temp_folder("lumivo-bench-");
  auto ctx = headless();
  Runner r;
  r.app = lumivo_app::App::make(*ctx, {}, folder->path());
  r.app->start_design.reset();
  // Three untimed frames first, so that first-frame work stays out of the idle cost.
  for (int i = 0; i < 3; ++i) {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(r, false);
  }
  for (auto _ : state) {
    // Without a request, run_once may find no frame due and the loop would time nothing.
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(r, false);
  }
  benchmark::DoNotOptimize(r.app->menu_hash);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuModelBuiltAndHashed(benchmark::State& state) {
  auto folder = platform::make_temp_folder("lumivo-bench-");
  auto ctx = headless();
  auto app = lumivo_app::App::make(*ctx, {}, folder->path());
  for (int i = 0; i < 12; ++i) app->prefs.recent.push_back("/home/ana/Vorträge/Datei " + std::to_string(i) + ".lumivo");
  // No frame runs here: the model is rebuilt and hashed each time, which separates this share from
  // the idle frame's cost.
  for (auto _ : state) benchmark::DoNotOptimize(lumivo_app::menu_model_hash(app->menu_model()));
}
BENCHMARK(BM_MenuModelBuiltAndHashed)->Unit(benchmark::kMicrosecond);

}  // namespace
