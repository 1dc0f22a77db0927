// Lumivo's ribbon: a headless window frame with each ribbon tab chosen,
// after the first frames (layout thumbnails and design samples cached),
// against the same frame without the ribbon.

#include <benchmark/benchmark.h>

#include "lumivo/app/app.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/ui/install.hpp"
#include "shared/gui/headless.hpp"
#include "shared/platform/files.hpp"

namespace {

struct Runner : gui::App {
  std::unique_ptr<lumivo_app::App> app;
  void update(gui::Frame& f) override { app->update(f); }
};

void frame(gui::Context& ctx, Runner& r) {
  ctx.request_repaint_of(gui::kRootViewport);
  ctx.run_once(r, false);
}

// Tab 9 is the contextual tab of the selected title.
void BM_RibbonTabFrame(benchmark::State& state) {
  lumivo_ui::install_panel_hooks();
  auto folder = platform::make_temp_folder("lumivo-ui-bench-");
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{1360, 860};
  auto ctx = std::move(*gui::Context::create(o));
  Runner r;
  r.app = lumivo_app::App::make(*ctx, {}, folder->path());
  r.app->start_design.reset();
  const long tab = state.range(0);
  if (tab < 0) r.app->prefs.ribbon = false;
  if (tab == 9) r.app->selection = {lumivo_edit::current_slide(*r.app).shapes.front().id};
  r.app->ribbon_tab = std::size_t(std::max(tab, 0L));
  for (int i = 0; i < 4; ++i) frame(*ctx, r);
  for (auto _ : state) frame(*ctx, r);
  benchmark::DoNotOptimize(r.app->frames);
}
BENCHMARK(BM_RibbonTabFrame)->DenseRange(-1, 9)->Unit(benchmark::kMicrosecond);

}  // namespace
