// The workbook model under the sizes real files reach: undo copies of a
// million cells, row insertion with many formulas, geometry with a height for
// every row, fill and sort over a million rows.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <random>

#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/fill.hpp"
#include "tabrix/kern/workbook/geometry.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace {

using namespace tabrix_kern;

// 1,000,000 cells: 100,000 rows of 10 columns; every tenth cell a formula.
Workbook million_cells() {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Daten"));
  Formula f = *parse_formula("=A1*2+SUM(B1:C1)", false);
  std::vector<std::pair<Pos, SheetCell>> cells;
  cells.reserve(1'000'000);
  for (std::uint32_t r = 0; r < 100'000; ++r) {
    for (std::uint32_t c = 0; c < 10; ++c) {
      SheetCell cell;
      if (c == 9) {
        cell.content = CellContent(Formula::from_node(
            shift_relative_refs(*f.shared_tree, std::int64_t(r), 0)));  // each row its own formula
      } else {
        cell.content = CellContent(Value::number(double(r * 10 + c)));
      }
      cells.emplace_back(Pos{r, c}, std::move(cell));
    }
  }
  wb.sheets[0].cells = CellMap::from_sorted(cells);
  return wb;
}

const Workbook& shared_workbook() {
  static const Workbook wb = million_cells();
  return wb;
}

void BM_CopyMillionCellWorkbook(benchmark::State& state) {
  const Workbook& wb = shared_workbook();
  for (auto _ : state) {
    Workbook copy = wb;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyMillionCellWorkbook);

void BM_InsertRowAtTop(benchmark::State& state) {
  const Workbook& wb = shared_workbook();
  for (auto _ : state) {
    Workbook copy = wb;  // the undo snapshot every edit takes
    auto ok = insert_rows_cols(copy, 0, Axis::Rows, 0, 1);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_InsertRowAtTop)->Unit(benchmark::kMillisecond);

Sheet tall_sheet() {
  Sheet sheet = Sheet::named("S");
  std::mt19937 rng(1);
  std::vector<std::pair<std::uint32_t, float>> heights;
  for (std::uint32_t r = 0; r < 1'000'000; ++r) heights.emplace_back(r, float(15 + rng() % 30));
  sheet.row_heights = SizeMap::from_sorted(heights);
  for (std::uint32_t r = 0; r < 1'000'000; r += 97) sheet.hidden_rows.insert(r);
  return sheet;
}

void BM_RowOffsetMillionHeights(benchmark::State& state) {
  static const Sheet sheet = tall_sheet();
  std::mt19937 rng(2);
  for (auto _ : state) benchmark::DoNotOptimize(sheet.row_offset(rng() % 1'000'000));
  state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_RowOffsetMillionHeights);

void BM_RowAtMillionHeights(benchmark::State& state) {
  static const Sheet sheet = tall_sheet();
  std::mt19937 rng(3);
  for (auto _ : state) benchmark::DoNotOptimize(sheet.row_at(float(rng() % 29'000'000)));
  state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_RowAtMillionHeights);

void BM_FillDownMillionRows(benchmark::State& state) {
  for (auto _ : state) {
    Workbook wb;
    wb.sheets.push_back(Sheet::named("S"));
    wb.sheets[0].set_content(0, 0, CellContent(Value::number(1)));
    wb.sheets[0].set_content(1, 0, CellContent(Value::number(2)));
    fill_series(wb, 0, Area{0, 0, 1, 0}, Area{0, 0, 999'999, 0});
    benchmark::DoNotOptimize(wb);
  }
}
BENCHMARK(BM_FillDownMillionRows)->Unit(benchmark::kMillisecond);

void BM_SortMillionRowsTwoKeys(benchmark::State& state) {
  Workbook base;
  base.sheets.push_back(Sheet::named("S"));
  std::mt19937 rng(4);
  std::vector<std::pair<Pos, SheetCell>> cells;
  for (std::uint32_t r = 0; r < 1'000'000; ++r) {
    cells.emplace_back(Pos{r, 0}, SheetCell{CellContent(Value::number(double(rng() % 100))), {}});
    cells.emplace_back(Pos{r, 1}, SheetCell{CellContent(Value::number(double(rng() % 1000))), {}});
  }
  base.sheets[0].cells = CellMap::from_sorted(cells);
  // The processor time of every thread of the sort: on a loaded machine the
  // wall time also holds the waits for a free core.
  auto cpu_ms = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  };
  double cpu = 0;
  for (auto _ : state) {
    Workbook wb = base;
    const double before = cpu_ms();
    // Two keys in one pass: the first column, then the second.
    sort_range(wb, 0, Area{0, 0, 999'999, 1}, {SortColumn{0, true}, SortColumn{1, true}}, false, {});
    cpu += cpu_ms() - before;
    benchmark::DoNotOptimize(wb);
  }
  state.counters["all_threads_cpu_ms"] = cpu / double(state.iterations());
}
BENCHMARK(BM_SortMillionRowsTwoKeys)->Unit(benchmark::kMillisecond);

}  // namespace
