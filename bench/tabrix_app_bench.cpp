// One cell edit as the window makes it: the undo snapshot, the edit, and the
// update of the results on the recalculation thread, on a generated 100k-row
// workbook (A = i, B = A*2+1, C = IF(B>N, B-A, A+B), every 100th row D sums
// the last 100 C cells). Also the snapshot alone, the whole recalculation and
// undo after 200 edits.

#include <benchmark/benchmark.h>

#include <string>

#include <algorithm>

#include "bench/tabrix_formula_rows.hpp"
#include "tabrix/app/row_fit.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace {

using namespace tabrix_kern;
using tabrix_app::EditScope;
using tabrix_app::SheetDoc;


void BM_CellEdit(benchmark::State& state) {
  SheetDoc doc(bench_data::formula_rows(std::uint32_t(state.range(0))));
  std::uint32_t n = 0;
  for (auto _ : state) {
    const std::string text = std::to_string(++n);
    doc.edit([&](EditScope s) { (void)set_cell_input(s.workbook, 0, 17, 0, text, 2026); });
    benchmark::DoNotOptimize(doc.results);
  }
}
BENCHMARK(BM_CellEdit)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Snapshot(benchmark::State& state) {
  SheetDoc doc(bench_data::formula_rows(std::uint32_t(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(doc.snapshot());
}
BENCHMARK(BM_Snapshot)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Recalc(benchmark::State& state) {
  SheetDoc doc(bench_data::formula_rows(std::uint32_t(state.range(0))));
  // Forgetting the kept results each time makes it the whole recalculation.
  for (auto _ : state) {
    doc.incremental.reset();
    doc.recalc();
  }
}
BENCHMARK(BM_Recalc)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- format and command edits

// Bold on the whole column A of the 100k-row workbook: the selection clamp
// cuts it to the used rows, then one edit and one recalculation.
void BM_BoldWholeColumn(benchmark::State& state) {
  SheetDoc doc(bench_data::formula_rows(std::uint32_t(state.range(0))));
  doc.selection = tabrix_app::SheetSelection{0, 0, tabrix_app::kLastRow, 0};
  bool on = true;
  for (auto _ : state) {
    doc.apply_style(tabrix_app::set_style_flag(tabrix_app::StyleFlag::Bold, on));
    on = !on;
  }
}
BENCHMARK(BM_BoldWholeColumn)->Arg(100000)->Unit(benchmark::kMillisecond);

// The formatting alone, without the recalculation.
void BM_BoldWholeColumnFormatOnly(benchmark::State& state) {
  const Workbook wb = bench_data::formula_rows(std::uint32_t(state.range(0)));
  for (auto _ : state) {
    Workbook copy = wb;
    tabrix_app::apply_to_range(copy, 0, Area{0, 0, std::uint32_t(state.range(0)) - 1, 0},
                               tabrix_app::set_style_flag(tabrix_app::StyleFlag::Bold, true));
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_BoldWholeColumnFormatOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

// "edit.clear" on the whole columns A:C, to compare with BM_CellEdit.
void BM_ClearWholeColumns(benchmark::State& state) {
  const Workbook wb = bench_data::formula_rows(std::uint32_t(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    SheetDoc doc{Workbook(wb)};
    state.ResumeTiming();
    doc.edit_clear_contents(Area{0, 0, tabrix_app::kLastRow, 2});
    benchmark::DoNotOptimize(doc.results);
  }
}
BENCHMARK(BM_ClearWholeColumns)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Row fitting over 200k cells of which 10% wrap, with a measure that counts
// lines (the text engine's own cost is the grid's bench).
void BM_FitRowHeights(benchmark::State& state) {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Blatt 1"));
  Sheet& s = wb.sheets[0];
  for (std::uint32_t i = 0; i < 200000; ++i) {
    SheetCell cell;
    cell.content = CellContent(Value::text(SharedText(i % 10 == 0 ? "eins zwei\ndrei" : "Text")));
    if (i % 10 == 0) {
      CellStyle wrapped;
      wrapped.wrap = true;
      cell.style = wrapped;
    }
    s.put_cell(i / 10, i % 10, cell);
  }
  const ComputedValues none = [](const CellKey&) -> const Value* { return nullptr; };
  const tabrix_app::TextHeight lines = [](std::string_view text, float points, bool, bool, float) {
    return float(1 + std::count(text.begin(), text.end(), '\n')) * points * 1.25f;
  };
  for (auto _ : state) {
    tabrix_app::fit_sheet_row_heights(s, wb, 0, none, lines);
    benchmark::DoNotOptimize(s.row_heights);
  }
}
BENCHMARK(BM_FitRowHeights)->Unit(benchmark::kMillisecond);
