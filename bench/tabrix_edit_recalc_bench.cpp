// One input cell edited as the window edits it (undo snapshot, the edit, the
// update of the results on the recalculation thread) in the generated
// workbook of the open benchmark (A = i, B = A*2+1, C = IF(B>N, B-A, A+B),
// every 100th row D sums the last 100 C cells) at 100,000 and 300,000 rows,
// beside the hyperformula npm package editing the same cell of the same
// workbook in the same run (when ./dev installed it), and LibreOffice for
// the edit that feeds a sum.
// Counters: ms (median of the edits), first_ms (the first edit after the
// workbook was computed, whose dependency index was built beside), full_ms (a whole recalculation for scale), hf_ms
// (hyperformula's median edit) and ratio (hf_ms / ms).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "bench/hyperformula_peer.hpp"
#include "bench/tabrix_formula_rows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace {

using namespace tabrix_kern;
using tabrix_app::EditScope;
using tabrix_app::SheetDoc;


double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of every thread so far: on a loaded machine the wall
// time also holds the waits for a free core.
double cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The first of `edit`'s timings (the one after the open), then the median
// of `count` more, in milliseconds.
template <class Edit>
std::pair<double, double> first_and_median(Edit&& edit, int first, int count) {
  const double first_ms = edit(first);
  std::vector<double> times;
  for (int n = 1; n <= count; ++n) times.push_back(edit(n));
  std::sort(times.begin(), times.end());
  return {first_ms, times[times.size() / 2]};
}

void BM_EditOneInput(benchmark::State& state) {
  const auto rows = std::uint32_t(state.range(0));
  constexpr int kEdits = 31;
  SheetDoc doc(bench_data::formula_rows(rows));
  auto edit = [&](int n) {
    const std::string text = std::to_string(n);
    const auto start = std::chrono::steady_clock::now();
    doc.edit([&](EditScope s) { (void)set_cell_input(s.workbook, 0, 17, 0, text, 2026); });
    const double ms = ms_since(start);
    benchmark::DoNotOptimize(doc.results.values.find(CellKey{0, 99, 3}));
    return ms;
  };
  double first_ms = 0, median_ms = 0;
  for (auto _ : state) {
    std::tie(first_ms, median_ms) = first_and_median(edit, 1000, kEdits);
    state.SetIterationTime(median_ms / 1000.0);
  }
  const auto start = std::chrono::steady_clock::now();
  RecalcResult full = recalculate_on_large_stack(doc.workbook, doc.results, RecalcClock{45000, 1});
  const double full_ms = ms_since(start);
  benchmark::DoNotOptimize(full);
  const double hf = bench_peer::hyperformula_ms("tabrix_edit_recalc_hyperformula.cjs",
                                                {std::to_string(rows), std::to_string(kEdits)},
                                                {"--max-old-space-size=8192"});
  state.counters["ms"] = median_ms;
  state.counters["first_ms"] = first_ms;
  state.counters["full_ms"] = full_ms;
  state.counters["hf_ms"] = hf;
  state.counters["ratio"] = hf > 0 && median_ms > 0 ? hf / median_ms : 0;
}
BENCHMARK(BM_EditOneInput)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// An edit of one cell that `feeding` formulas depend on (10, 10,000 and
// 200,000) in a workbook as above of `rows` rows (3 formulas each), and
// its undo, beside a whole recalculation of that workbook and hyperformula
// doing the same edit and undo. An edit never costs more than the whole
// recalculation (and a frame): ms and undo_ms against full_ms.
void BM_EditFeedingFormulas(benchmark::State& state) {
  const auto feeding = std::uint32_t(state.range(0));
  const auto kRows = std::uint32_t(state.range(1));
  constexpr int kEdits = 15;
  SheetDoc doc(bench_data::fed_rows(kRows, feeding));
  const CellKey last{0, feeding - 1, 5};
  std::vector<double> edits, undos;
  auto edit = [&](int n) {
    const std::string text = std::to_string(n + 1);
    auto start = std::chrono::steady_clock::now();
    doc.edit([&](EditScope s) { (void)set_cell_input(s.workbook, 0, 0, 6, text, 2026); });
    edits.push_back(ms_since(start));
    benchmark::DoNotOptimize(doc.results.values.find(last));
    start = std::chrono::steady_clock::now();
    doc.undo();
    undos.push_back(ms_since(start));
    benchmark::DoNotOptimize(doc.results.values.find(last));
  };
  for (auto _ : state) {
    edit(0);  // the first, whose index was built beside the opening's recalculation
    edits.clear();
    undos.clear();
    for (int n = 1; n <= kEdits; ++n) edit(n);
    std::sort(edits.begin(), edits.end());
    state.SetIterationTime(edits[edits.size() / 2] / 1000.0);
  }
  std::sort(undos.begin(), undos.end());
  std::vector<double> fulls;
  for (int n = 0; n < 5; ++n) {
    const auto start = std::chrono::steady_clock::now();
    RecalcResult full = recalculate_on_large_stack(doc.workbook, doc.results, RecalcClock{45000, 1});
    fulls.push_back(ms_since(start));
    benchmark::DoNotOptimize(full);
  }
  std::sort(fulls.begin(), fulls.end());
  const std::vector<std::string> args{std::to_string(kRows), std::to_string(kEdits), std::to_string(feeding)};
  auto with_undo = args;
  with_undo.push_back("undo");
  const double hf = bench_peer::hyperformula_ms("tabrix_edit_recalc_hyperformula.cjs", args, {"--max-old-space-size=8192"});
  const double hf_undo =
      bench_peer::hyperformula_ms("tabrix_edit_recalc_hyperformula.cjs", with_undo, {"--max-old-space-size=8192"});
  const double ms = edits[edits.size() / 2], undo_ms = undos[undos.size() / 2], full_ms = fulls[fulls.size() / 2];
  state.counters["ms"] = ms;
  state.counters["undo_ms"] = undo_ms;
  state.counters["full_ms"] = full_ms;
  state.counters["over_full_ms"] = std::max(ms, undo_ms) - full_ms;
  state.counters["hf_ms"] = hf;
  state.counters["hf_undo_ms"] = hf_undo;
  state.counters["ratio"] = hf > 0 && ms > 0 ? hf / ms : 0;
}
// The 200,000 most of the workbook: the case where the update once cost
// several times the whole recalculation.
BENCHMARK(BM_EditFeedingFormulas)
    ->Args({10, 100000})
    ->Args({10000, 100000})
    ->Args({200000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The edit of BM_EditFeedingFormulas that feeds 200,000 formulas, with one
// SUM over all of them in H1 (and without it, for scale), beside LibreOffice
// doing the same edit on the same workbook, saved as a file, in the same run
// (bench/tabrix_edit_recalc_libreoffice.py over python UNO). Counters: ms
// (median of the edits), cpu_ms (their processor time, all threads), full
// (the share of edits that computed the whole workbook), lo_ms
// (LibreOffice's median, the edit until the last changed value is read) and
// ratio (lo_ms / ms: above 1, the edit is quicker here).
void BM_EditFeedingASum(benchmark::State& state) {
  const bool with_sum = state.range(0) != 0;
  constexpr std::uint32_t kRows = 10000, kFeeding = 200000;
  constexpr int kEdits = 15;
  Workbook wb = bench_data::fed_rows(kRows, kFeeding);
  if (with_sum)
    if (auto f = parse_formula("=SUM(F1:F" + std::to_string(kFeeding) + ")", false))
      wb.sheets[0].set_content(0, 7, CellContent(*f));
  SheetDoc doc(wb);
  const CellKey last = with_sum ? CellKey{0, 0, 7} : CellKey{0, kFeeding - 1, 5};
  std::vector<double> edits, cpu;
  int full = 0;
  auto edit = [&](int n) {
    const std::string text = std::to_string(n + 1);
    const double cpu_before = cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    doc.edit([&](EditScope s) { (void)set_cell_input(s.workbook, 0, 0, 6, text, 2026); });
    edits.push_back(ms_since(start));
    cpu.push_back(cpu_ms() - cpu_before);
    full += doc.incremental.stats().full ? 1 : 0;
    benchmark::DoNotOptimize(doc.results.values.find(last));
  };
  for (auto _ : state) {
    edit(0);  // the first, whose index was built beside the opening's recalculation
    edits.clear();
    cpu.clear();
    full = 0;
    for (int n = 1; n <= kEdits; ++n) edit(n);
    std::sort(edits.begin(), edits.end());
    state.SetIterationTime(edits[edits.size() / 2] / 1000.0);
  }
  const double ms = edits[edits.size() / 2];
  std::sort(cpu.begin(), cpu.end());
  state.counters["ms"] = ms;
  state.counters["cpu_ms"] = cpu[cpu.size() / 2];
  state.counters["full"] = double(full) / kEdits;
  const double expected = with_sum ? double(kEdits + 1) * kFeeding + double(kRows) * (kRows + 2)
                                   : double(kEdits + 1);
  state.counters["right"] = cell_value(doc.results, doc.workbook, 0, last.row, last.col).as_number() == expected;
  auto folder = platform::make_temp_folder("tabrix-edit-bench-");
  if (!folder) return;
  const auto file = folder->path() / "fed.xlsx";
  auto saved = save_xlsx(wb, doc.results);
  if (!saved || !platform::replace_file(file, std::string_view(reinterpret_cast<const char*>(saved->bytes.data()),
                                                               saved->bytes.size())))
    return;
  std::vector<std::string> argv{"/usr/bin/python3", std::string(QUENLOFT_SOURCE_DIR) + "/bench/tabrix_edit_recalc_libreoffice.py",
                                file.string(), std::to_string(kEdits), std::to_string(kFeeding)};
  if (with_sum) argv.push_back("sum");
  auto r = platform::run_program(argv, {.time_limit = std::chrono::minutes(20), .extra_env = {}});
  const double lo = r && r->exit_code == 0 ? std::atof(r->out.c_str()) : 0;
  if (lo > 0) {
    state.counters["lo_ms"] = lo;
    state.counters["ratio"] = lo / ms;
  }
}
BENCHMARK(BM_EditFeedingASum)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The program's Enter in a workbook of 200,000 rows of 10 numbers where
// every fourth row sums its numbers (50,000 formulas): the time from the
// typed number to the updated results, which one frame (16.7 ms) must hold.
void BM_EnterInWideSheet(benchmark::State& state) {
  constexpr std::uint32_t kRows = 200000;
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Blatt 1"));
  std::vector<std::pair<Pos, SheetCell>> cells;
  for (std::uint32_t r = 0; r < kRows; ++r) {
    for (std::uint32_t c = 0; c < 10; ++c) cells.emplace_back(Pos{r, c}, SheetCell{CellContent(Value::number(r + c)), {}});
    if (r % 4 == 0) {
      const std::string row = std::to_string(r + 1);
      if (auto f = parse_formula("=SUM(A" + row + ":J" + row + ")", false))
        cells.emplace_back(Pos{r, 10}, SheetCell{CellContent(*f), {}});
    }
  }
  wb.sheets[0].cells = CellMap::from_sorted(cells);
  SheetDoc doc(std::move(wb));
  auto enter = [&](int n) {
    const auto start = std::chrono::steady_clock::now();
    doc.edit([&](EditScope s) { (void)set_cell_input(s.workbook, 0, 1000, 3, std::to_string(n), 2026); });
    const double ms = ms_since(start);
    benchmark::DoNotOptimize(doc.results.values.find(CellKey{0, 1000, 10}));
    return ms;
  };
  double first_ms = 0, median_ms = 0;
  for (auto _ : state) {
    std::tie(first_ms, median_ms) = first_and_median(enter, 7, 31);
    state.SetIterationTime(median_ms / 1000.0);
  }
  state.counters["ms"] = median_ms;
  state.counters["first_ms"] = first_ms;
}
BENCHMARK(BM_EnterInWideSheet)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
