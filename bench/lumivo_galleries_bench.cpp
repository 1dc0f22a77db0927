// Lumivo's galleries: a headless window frame that also draws the layout
// grid (nine tiles, each a slide of copied placeholders painted anew), the
// design grid or the ribbon's transition gallery, against the same frame
// without a gallery.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench/lumivo_window_bench.hpp"
#include "lumivo/app/app.hpp"
#include "lumivo/ui/pickers/galleries.hpp"

namespace {

struct Runner : lumivo_bench::AppRunner {
  long gallery = 0;  // 0 none, 1 layouts, 2 designs, 3 transitions
  std::optional<lumivo_edit::Command> slot;
  std::vector<lumivo_edit::Command> pending;
  void update(gui::Frame& f) override {
    AppRunner::update(f);
    if (gallery == 0) return;
    const lumivo_ui::Colors c = lumivo_ui::colors_of(app->palette);
    ImGui::SetNextWindowPos(ImVec2(200, 150));
    ImGui::Begin("gallery-bench", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    if (gallery == 1) lumivo_ui::layout_grid(*app, f, c, app->doc.deck, 150, slot);
    if (gallery == 2) lumivo_ui::design_grid(*app, f, c, pending);
    if (gallery == 3) lumivo_ui::transition_gallery_grid(*app, f, c);
    ImGui::End();
  }
};

void BM_GalleryFrame(benchmark::State& state) {
  lumivo_bench::HeadlessWindow<Runner> w("lumivo-galleries-bench-");
  w.r.gallery = state.range(0);
  w.run(state);
}
BENCHMARK(BM_GalleryFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
