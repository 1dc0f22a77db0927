#pragma once
// A headless Lumivo window of 1360 × 860 on a new deck, for benchmarks that
// time one whole frame of it. A `Runner` draws the window's `app` (and may
// draw more); the first frames (caches filled) are not timed.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/install.hpp"
#include "shared/gui/headless.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_bench {

struct AppRunner : gui::App {
  std::unique_ptr<lumivo_app::App> app;
  void update(gui::Frame& f) override { app->update(f); }
};

template <class Runner = AppRunner>
struct HeadlessWindow {
  explicit HeadlessWindow(const std::string& prefix) : folder(std::move(*platform::make_temp_folder(prefix))) {
    lumivo_ui::install_panel_hooks();
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1360, 860};
    ctx = std::move(*gui::Context::create(o));
    r.app = lumivo_app::App::make(*ctx, {}, folder.path());
    r.app->start_design.reset();
  }

  void frame() {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(r, false);
  }

  void run(benchmark::State& state) {
    for (int i = 0; i < 4; ++i) frame();
    for (auto _ : state) frame();
    benchmark::DoNotOptimize(r.app->frames);
  }

  platform::TempFolder folder;
  std::unique_ptr<gui::Context> ctx;
  Runner r;
};

}  // namespace lumivo_bench
