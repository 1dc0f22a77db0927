// A cloud save of a 100,000-row workbook: what the interface thread pays to
// hand the job to the worker, and the worker's xlsx write.

#include <benchmark/benchmark.h>

#include "tabrix/cloud/cloud_state.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace {

// Five columns of numbers and one of formulas, so the job carries 100,000
// calculation results as well.
tabrix_kern::Workbook big_workbook() {
  tabrix_kern::Workbook wb = tabrix_kern::Workbook::new_blank();
  for (std::uint32_t r = 0; r < 100'000; ++r) {
    for (std::uint32_t c = 0; c < 5; ++c)
      wb.sheets[0].set_content(r, c, tabrix_kern::CellContent(tabrix_kern::Value::number(r * 5.0 + c)));
    (void)tabrix_kern::set_cell_input(wb, 0, r, 5, "=A" + std::to_string(r + 1) + "*2", 2026);
  }
  return wb;
}

void BM_SaveJobOnTheInterfaceThread(benchmark::State& state) {
  tabrix_app::SheetApp app{tabrix_app::SheetDoc(big_workbook())};
  auto [job_tx, job_rx] = platform::make_channel<tabrix_cloud::CloudJob>();
  auto [result_tx, result_rx] = platform::make_channel<tabrix_cloud::CloudResult>();
  tabrix_cloud::install_sheet_cloud(app, tabrix_cloud::CloudWorker{std::move(job_tx), std::move(result_rx)});
  app.doc.cloud_file = tabrix_app::CloudFileLink{"f1", "Gross.xlsx", 1};
  auto* holder = std::any_cast<std::shared_ptr<tabrix_cloud::SheetCloud>>(&app.cloud->worker);
  for (auto _ : state) {
    tabrix_cloud::save_to_cloud(app);
    state.PauseTiming();
    (*holder)->save_running.reset();
    while (job_rx.try_recv()) {
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveJobOnTheInterfaceThread)->Unit(benchmark::kMicrosecond);

void BM_SaveJobXlsxWrite(benchmark::State& state) {
  const tabrix_app::SheetDoc doc(big_workbook());
  for (auto _ : state) {
    auto bytes = tabrix_kern::save_xlsx(doc.workbook, doc.results);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_SaveJobXlsxWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
