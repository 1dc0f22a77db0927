// The function library over generated workbooks, each computed in the same
// run by the hyperformula npm package (when ./dev installed it) for a
// ratio: rows of LEFT, LEN, DATE, EDATE and POWER; exact VLOOKUPs and
// XLOOKUPs into a table; COUNTIF filled down; SORT and UNIQUE over a column.
// The counter hf_ms is hyperformula's time for building and computing the
// same sheet, ratio = hf_ms / our time (higher is better for us).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/hyperformula_peer.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace {

using namespace tabrix_kern;

void put_formula(Sheet& sheet, std::uint32_t row, std::uint32_t col, const std::string& text) {
  auto parsed = parse_formula(text, false);
  if (parsed) sheet.set_content(row, col, CellContent(*parsed));
}
void put_number(Sheet& sheet, std::uint32_t row, std::uint32_t col, double x) {
  sheet.set_content(row, col, CellContent(Value::number(x)));
}

// The same sheets as tabrix_functions_hyperformula.cjs builds.
Workbook generate(const std::string& which, std::uint32_t rows) {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Blatt 1"));
  Sheet& s = wb.sheets[0];
  const std::string n = std::to_string(rows);
  for (std::uint32_t i = 1; i <= rows; ++i) {
    const std::string r = std::to_string(i);
    const std::uint32_t row = i - 1;
    if (which == "text_dates") {
      put_number(s, row, 0, i);
      s.set_content(row, 1, CellContent(Value::text(SharedText("text " + r))));
      put_formula(s, row, 2, "=LEFT(B" + r + ",3)");
      put_formula(s, row, 3, "=LEN(B" + r + ")");
      put_formula(s, row, 4, "=DATE(2000,MOD(A" + r + ",12)+1,MOD(A" + r + ",28)+1)");
      put_formula(s, row, 5, "=EDATE(45000+A" + r + ",3)");
      put_formula(s, row, 6, "=POWER(A" + r + ",0.5)");
    } else if (which == "vlookup" || which == "xlookup") {
      put_number(s, row, 0, double(std::uint64_t(i) * 7 % rows));
      put_number(s, row, 1, i);
      if (which == "vlookup") put_formula(s, row, 2, "=VLOOKUP(A" + r + ",A$1:B$" + n + ",2,FALSE)");
      else put_formula(s, row, 2, "=XLOOKUP(A" + r + ",A$1:A$" + n + ",B$1:B$" + n + ")");
    } else if (which == "countif") {
      put_number(s, row, 0, i % 100);
      put_formula(s, row, 1, "=COUNTIF(A$1:A$" + n + ",A" + r + ")");
    } else if (which == "sort_unique") {
      put_number(s, row, 0, double(std::uint64_t(i) * 7919 % rows));
      put_number(s, row, 1, i % 1000);
    }
  }
  if (which == "sort_unique") {
    put_formula(s, 0, 2, "=SUM(SORT(A1:A" + n + "))");
    put_formula(s, 0, 3, "=ROWS(UNIQUE(B1:B" + n + "))");
  }
  return wb;
}

void run_case(benchmark::State& state, const std::string& which, std::uint32_t compare_up_to = 1u << 30) {
  const auto rows = std::uint32_t(state.range(0));
  Workbook wb = generate(which, rows);
  double ours_ms = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    RecalcResult result = recalculate_on_large_stack(wb, RecalcResult(), RecalcClock{45000, 1});
    ours_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(result);
  }
  double hf = rows <= compare_up_to
                  ? bench_peer::hyperformula_ms("tabrix_functions_hyperformula.cjs", {which, std::to_string(rows)})
                  : 0;
  state.counters["hf_ms"] = hf;
  state.counters["ratio"] = hf > 0 && ours_ms > 0 ? hf / ours_ms : 0;
}

void BM_TextAndDates(benchmark::State& state) { run_case(state, "text_dates"); }
void BM_Vlookup(benchmark::State& state) { run_case(state, "vlookup", 5000); }
void BM_Xlookup(benchmark::State& state) { run_case(state, "xlookup", 5000); }
void BM_Countif(benchmark::State& state) { run_case(state, "countif"); }
void BM_SortUnique(benchmark::State& state) { run_case(state, "sort_unique"); }

BENCHMARK(BM_TextAndDates)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
// hyperformula's exact VLOOKUP, XLOOKUP and COUNTIF scan the whole column per
// cell: 50k rows would take it many minutes, so these compare at 5000 rows.
BENCHMARK(BM_Vlookup)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Xlookup)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Countif)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortUnique)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
