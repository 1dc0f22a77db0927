// Lumivo's galleries: a headless window frame that also draws the layout
// grid (nine tiles, each a slide of copied placeholders painted anew), the
// design grid or the ribbon's transition gallery, against the same frame
// without a gallery.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/install.hpp"
#include "lumivo/ui/pickers/galleries.hpp"
#include "shared/gui/headless.hpp"
#include "shared/platform/files.hpp"

namespace {

struct Runner : gui::App {
  std::unique_ptr<lumivo_app::App> app;
  long gallery = 0;  // 0 none, 1 layouts, 2 designs, 3 transitions
  std::optional<lumivo_edit::Command> slot;
  std::vector<lumivo_edit::Command> pending;
  void update(gui::Frame& f) override {
    app->update(f);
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
  lumivo_ui::install_panel_hooks();
  auto folder = platform::make_temp_folder("lumivo-galleries-bench-");
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{1360, 860};
  auto ctx = std::move(*gui::Context::create(o));
  Runner r;
  r.app = lumivo_app::App::make(*ctx, {}, folder->path());
  r.app->start_design.reset();
  r.gallery = state.range(0);
  const auto frame = [&] {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(r, false);
  };
  for (int i = 0; i < 4; ++i) frame();
  for (auto _ : state) frame();
  benchmark::DoNotOptimize(r.app->frames);
}
BENCHMARK(BM_GalleryFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
