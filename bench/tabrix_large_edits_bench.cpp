// Edits of large selections and structure edits as the window makes them
// (SheetDoc: undo snapshot, edit, update of the results), on a workbook of
// 200,000 rows x 10 numbers with 50,000 formulas. On whole-column
// selections (1,048,576 rows) clearing and formatting cost what the used
// cells cost, typing over and filling what they write (every row); a row
// insert must keep its undo step about as large as what it changed.
// The same selections on a small workbook whose used area reaches far down
// (one cell typed near the last row).
// Counters: ms of the operation, MB of heap the process holds more after it
// (the document, its results and its undo history) and RSS_MB, the resident
// memory it holds more once the allocator gave back what it could.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/tabrix_formula_rows.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace {

using namespace tabrix_kern;
using tabrix_app::EditScope;
using tabrix_app::SheetDoc;

constexpr std::uint32_t kRows = 200'000;


// 40 rows x 10 numbers and one text near the last row.
Workbook generate_small_far() {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Blatt 1"));
  Sheet& s = wb.sheets[0];
  for (std::uint32_t r = 0; r < 40; ++r)
    for (std::uint32_t c = 0; c < 10; ++c) s.set_content(r, c, CellContent(Value::number(double(r * 10 + c))));
  s.set_content(kLastRow - 5, 0, CellContent(Value::number(1)));
  return wb;
}

// Bytes of the heap in use (not what the allocator keeps for reuse).
double heap_mb() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// What the system counts against the process once the allocator returned
// what it can: memory an edit takes and never gives back shows here.
double resident_mb() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

const Area kWholeColumnC{0, 2, kLastRow, 2};

Workbook wide() { return bench_data::wide_rows(kRows); }

void run(benchmark::State& state, const std::function<void(SheetDoc&)>& operation,
         Workbook (*make)() = wide) {
  double ms = 0, mb = 0, rss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SheetDoc doc(make());
    doc.selection = {0, 2, tabrix_app::kLastRow, 2};
    const double before = heap_mb(), resident_before = resident_mb();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    operation(doc);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    mb = heap_mb() - before;
    rss = resident_mb() - resident_before;
    state.ResumeTiming();
  }
  state.counters["ms"] = ms;
  state.counters["MB"] = mb;
  state.counters["RSS_MB"] = rss;
}

void BM_ClearWholeColumn(benchmark::State& state) {
  run(state, [](SheetDoc& doc) { doc.edit_clear_contents(kWholeColumnC); });
}
void BM_TypeOverWholeColumn(benchmark::State& state) {
  run(state, [](SheetDoc& doc) { doc.edit_set_formula(kWholeColumnC, TypedValue{Value::number(5), std::nullopt}); });
}
void BM_FormatWholeSheet(benchmark::State& state) {
  run(state, [](SheetDoc& doc) {
    doc.selection = {0, 0, tabrix_app::kLastRow, tabrix_app::kLastCol};
    doc.apply_style(tabrix_app::set_style_flag(tabrix_app::StyleFlag::Bold, true));
  });
}
void BM_CopyWholeColumn(benchmark::State& state) {
  run(state, [](SheetDoc& doc) {
    CellClip clip = copy_cells(doc.workbook, 0, kWholeColumnC, doc.computed());
    benchmark::DoNotOptimize(clip);
  });
}
void BM_FillWholeColumn(benchmark::State& state) {
  run(state, [](SheetDoc& doc) { doc.edit_fill(Area{0, 2, 0, 2}, kWholeColumnC); });
}
void BM_SortWholeColumn(benchmark::State& state) {
  run(state, [](SheetDoc& doc) { doc.edit_sort(kWholeColumnC, 2, false, false, doc.results); });
}
void BM_DeleteWholeColumn(benchmark::State& state) {
  run(state, [](SheetDoc& doc) { doc.edit_delete_rows_cols(Axis::Columns, kWholeColumnC); });
}
// Ten row inserts one after the other; MB is per insert.
void BM_TenRowInserts(benchmark::State& state) {
  run(state, [](SheetDoc& doc) {
    for (int i = 0; i < 10; ++i)
      doc.edit_insert_rows_cols(Axis::Rows, std::uint32_t(1000 + i * 5000), Area::cell(1000 + i * 5000, 0));
  });
  state.counters["ms"] = state.counters["ms"] / 10;
  state.counters["MB"] = state.counters["MB"] / 10;
  state.counters["RSS_MB"] = state.counters["RSS_MB"] / 10;
}

void BM_SmallFar_ClearWholeColumn(benchmark::State& state) {
  run(state, [](SheetDoc& doc) { doc.edit_clear_contents(kWholeColumnC); }, generate_small_far);
}
void BM_SmallFar_TypeOverWholeColumn(benchmark::State& state) {
  run(state, [](SheetDoc& doc) { doc.edit_set_formula(kWholeColumnC, TypedValue{Value::number(5), std::nullopt}); },
      generate_small_far);
}
void BM_SmallFar_FormatWholeSheet(benchmark::State& state) {
  run(
      state,
      [](SheetDoc& doc) {
        doc.selection = {0, 0, tabrix_app::kLastRow, tabrix_app::kLastCol};
        doc.apply_style(tabrix_app::set_style_flag(tabrix_app::StyleFlag::Bold, true));
      },
      generate_small_far);
}
void BM_SmallFar_FillWholeColumn(benchmark::State& state) {
  run(state, [](SheetDoc& doc) { doc.edit_fill(Area{0, 2, 0, 2}, kWholeColumnC); }, generate_small_far);
}

BENCHMARK(BM_SmallFar_ClearWholeColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SmallFar_TypeOverWholeColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SmallFar_FormatWholeSheet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SmallFar_FillWholeColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClearWholeColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypeOverWholeColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FormatWholeSheet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyWholeColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FillWholeColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortWholeColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeleteWholeColumn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TenRowInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
