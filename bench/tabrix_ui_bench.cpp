// The status bar's statistics over a selected whole column that holds
// 400,000 numbers: worked out afresh, and as a frame asks for them when
// nothing changed (the cache). And one keystroke of the command search: the
// hits of the query as typed so far.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/ui/command_search.hpp"
#include "tabrix/ui/status_bar.hpp"

namespace {

using namespace tabrix_kern;

constexpr std::uint32_t kNumbers = 400000;

struct Window {
  std::unique_ptr<gui::Context> ctx;
  std::unique_ptr<tabrix_app::SheetApp> app;
  Window() {
    Workbook wb = Workbook::new_blank();
    for (std::uint32_t r = 0; r < kNumbers; ++r) wb.sheets[0].set_content(r, 0, CellContent(Value::number(r % 997)));
    gui::Options o;
    o.headless = true;
    ctx = std::move(*gui::Context::create(o));
    app = tabrix_app::SheetApp::init(*ctx, tabrix_app::SheetDoc(std::move(wb)));
    app->doc.selection = {0, 0, kLastRow, 0};  // the whole column A
  }
};

void BM_StatusBarColumn(benchmark::State& state) {
  Window w;
  for (auto _ : state) benchmark::DoNotOptimize(tabrix_ui::selection_statistics(*w.app));
}
BENCHMARK(BM_StatusBarColumn)->Unit(benchmark::kMillisecond);

void BM_StatusBarColumnCached(benchmark::State& state) {
  Window w;
  (void)tabrix_ui::cached_selection_statistics(*w.app, *w.ctx);
  for (auto _ : state) benchmark::DoNotOptimize(&tabrix_ui::cached_selection_statistics(*w.app, *w.ctx));
}
BENCHMARK(BM_StatusBarColumnCached)->Unit(benchmark::kMicrosecond);

void BM_SearchKeystroke(benchmark::State& state) {
  const std::string queries[] = {"s", "su", "sum", "summ", "summe", "fen", "werte"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tabrix_ui::search_hits(queries[i++ % std::size(queries)]));
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
