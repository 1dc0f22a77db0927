// What Tabrix's frames cost its interface thread (bench/frame_cost.hpp):
// the frames of one Page Down (or Page Up) on a sheet with one cell and on
// one with a million filled rows, and a frame in which nothing changed.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/frame_cost.hpp"
#include "shared/talvo-fenster/host.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/app/startup.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/main/painters.hpp"

namespace {

using namespace tabrix_kern;

void BM_TabrixFrames(benchmark::State& state) {
  const std::uint32_t rows = std::uint32_t(state.range(0));
  Workbook wb = Workbook::new_blank();
  for (std::uint32_t r = 0; r < rows; ++r) wb.sheets[0].set_content(r, 0, CellContent(Value::number(r % 997)));
  gui::Options o = tabrix_app::main_window_options("Mappe");
  o.headless = true;
  o.root.inner_size = gui::Vec2{1280, 800};
  auto ctx = std::move(*gui::Context::create(o));
  auto painters = std::make_shared<const tabrix_app::SheetPainters>(tabrix_main::program_painters());
  auto window = std::make_unique<tabrix_app::SheetWindow>();
  window->app = tabrix_app::SheetApp::create(*ctx, tabrix_app::SheetDoc(std::move(wb)), {}, painters);
  tabrix_app::SheetApp& app = *window->app;
  talvo_fenster::Host<tabrix_app::SheetWindow> host(*ctx, std::move(window), o.root);
  bench::measure_moves(state, *ctx, host, gui::Key::PageDown, gui::Key::PageUp,
                       [&] { return std::uint64_t(app.doc.selection.cursor_row); });
}
BENCHMARK(BM_TabrixFrames)->ArgName("rows")->Arg(1)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
