// The workbook model under the sizes real files reach: undo copies of a
// million cells, row insertion with many formulas, geometry with a height for
// every row, fill and sort over a million rows.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "shared/platform/process.hpp"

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
    auto ok = shift_cells(copy, 0, Axis::Rows, 0, 1);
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

// Sorting rows by two keys (a number of 100 values, then one of 1,000) at
// 100,000, 300,000 and 1,000,000 rows, beside LibreOffice sorting the same
// rows in the same run (bench/tabrix_sort_libreoffice.py over python UNO).
// Counters: ms and all_threads_cpu_ms, new_pages (pages touched for the
// first time), lo_ms and the ratio ms / lo_ms; the growth from one size to
// the next is read off the rows.
void BM_SortRowsTwoKeys(benchmark::State& state) {
  const auto rows = std::uint32_t(state.range(0));
  Workbook base;
  base.sheets.push_back(Sheet::named("S"));
  std::mt19937 rng(4);
  std::vector<std::pair<Pos, SheetCell>> cells;
  for (std::uint32_t r = 0; r < rows; ++r) {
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
  // Pages the sort touches for the first time (minor faults): new memory
  // costs the system a page at a time, more than the copying into it.
  auto faults = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_minflt);
  };
  double cpu = 0, touched = 0;
  std::vector<double> walls;
  for (auto _ : state) {
    Workbook wb = base;
    const double faults_before = faults();
    const double before = cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    // Two keys in one pass: the first column, then the second.
    sort_range(wb, 0, Area{0, 0, rows - 1, 1}, {SortColumn{0, true}, SortColumn{1, true}}, false, {});
    walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    cpu += cpu_ms() - before;
    touched += faults() - faults_before;
    benchmark::DoNotOptimize(wb);
  }
  state.counters["new_pages"] = touched / double(state.iterations());
  std::sort(walls.begin(), walls.end());
  const double ms = walls[walls.size() / 2];
  state.counters["ms"] = ms;
  state.counters["all_threads_cpu_ms"] = cpu / double(state.iterations());
  double lo = 0;
  auto r = platform::run_program({"/usr/bin/python3", std::string(QUENLOFT_SOURCE_DIR) + "/bench/tabrix_sort_libreoffice.py",
                                  std::to_string(rows)},
                                 {.time_limit = std::chrono::minutes(10), .extra_env = {}});
  if (r && r->exit_code == 0) lo = std::atof(r->out.c_str());
  if (lo > 0) {
    state.counters["lo_ms"] = lo;
    state.counters["ratio"] = ms / lo;
  }
}
BENCHMARK(BM_SortRowsTwoKeys)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
