// Lumivo's ribbon: a headless window frame with each ribbon tab chosen,
// after the first frames (layout thumbnails and design samples cached),
// against the same frame without the ribbon.

#include <benchmark/benchmark.h>

#include "bench/lumivo_window_bench.hpp"
#include "lumivo/app/app.hpp"
#include "lumivo/edit/state.hpp"

namespace {

// Tab 9 is the contextual tab of the selected title.
void BM_RibbonTabFrame(benchmark::State& state) {
  lumivo_bench::HeadlessWindow<> w("lumivo-ui-bench-");
  auto& app = *w.r.app;
  const long tab = state.range(0);
  if (tab < 0) app.prefs.ribbon = false;
  if (tab == 9) app.selection = {lumivo_edit::current_slide(app).shapes.front().id};
  app.ribbon_tab = std::size_t(std::max(tab, 0L));
  w.run(state);
}
BENCHMARK(BM_RibbonTabFrame)->DenseRange(-1, 9)->Unit(benchmark::kMicrosecond);

}  // namespace
