// Distribution inverses, MODE.MULT and MINVERSE over generated sheets. The
// counter ratio compares each sheet with a sheet of as many plain products
// (=A1*2), so it reads as "times the cost of the simplest formula".

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace {

using namespace tabrix_kern;

// Text that does not parse leaves its cell empty without any message, so a misspelt formula shows
// up only as a sheet that computes too fast.
void put_formula(Sheet& sheet, std::uint32_t row, std::uint32_t col, const std::string& text) {
  auto parsed = parse_formula(text, false);
  if (parsed) sheet.set_content(row, col, CellContent(*parsed));
}
void put_number(Sheet& sheet, std::uint32_t row, std::uint32_t col, double x) {
  sheet.set_content(row, col, CellContent(Value::number(x)));
}

Workbook generate(const std::string& which, std::uint32_t rows) {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Sheet1"));
  Sheet& s = wb.sheets[0];
  if (which == "mode_mult") {
    // 7919 shares no factor with 5000, so each run of 5000 rows holds every value from 0 to 4999
    // once. With 200,000 rows each value occurs 40 times and all of them tie as modes.
    for (std::uint32_t i = 0; i < rows; ++i) put_number(s, i, 0, double((std::uint64_t(i) * 7919) % 5000));
    put_formula(s, 0, 1, "=MODE.MULT(A1:A" + std::to_string(rows) + ")");
    return wb;
  }
  if (which == "minverse") {
    for (std::uint32_t i = 0; i < rows; ++i)
      for (std::uint32_t j = 0; j < rows; ++j)
        put_number(s, i, j, i == j ? rows + 1.0 : double((std::uint64_t(i) * 31 + j * 17) % 11));
    // Name of the last matrix column, for two-letter names only, so rows must lie between 27 and
    // 702. For 200: 199 / 26 = 7 gives G, 199 % 26 = 17 gives R, hence GR.
    const std::string last = std::string(1, char('A' + (rows - 1) / 26 - 1)) + char('A' + (rows - 1) % 26);
    // The formula sits outside the range it reads, with one empty column between, and SUM folds
    // the inverse into one cell.
    put_formula(s, 0, rows + 1, "=SUM(MINVERSE(A1:" + last + std::to_string(rows) + "))");
    return wb;
  }
  for (std::uint32_t i = 1; i <= rows; ++i) {
    const std::string r = std::to_string(i);
    const std::uint32_t row = i - 1;
    // Stays strictly between 0 and 1, from 0.5 / 9974 to 9972.5 / 9974, because the inverses have
    // no finite result at both ends. The values repeat after 9973 rows.
    put_number(s, row, 0, (i % 9973 + 0.5) / 9974.0);
    if (which == "products") put_formula(s, row, 1, "=A" + r + "*2");
    if (which == "norm_inv") put_formula(s, row, 1, "=NORM.INV(A" + r + ",1,2)");
    if (which == "t_inv") put_formula(s, row, 1, "=T.INV(A" + r + ",10)");
    if (which == "binom_inv") put_formula(s, row, 1, "=BINOM.INV(50,0.3,A" + r + ")");
  }
  return wb;
}

double recalc_ms(const Workbook& wb) {
  auto start = std::chrono::steady_clock::now();
  RecalcResult result = recalculate_on_large_stack(wb, RecalcResult(), RecalcClock{45000, 1});
  benchmark::DoNotOptimize(result);
  // The clock is read before result is destroyed, so freeing it is not counted.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void run_case(benchmark::State& state, const std::string& which, std::uint32_t baseline_rows) {
  const auto rows = std::uint32_t(state.range(0));
  Workbook wb = generate(which, rows);
  double ours = 0;
  for (auto _ : state) ours = recalc_ms(wb);
  // Measured once after the timed loop, so the baseline adds nothing to the reported time.
  double base = recalc_ms(generate("products", baseline_rows));
  state.counters["ms"] = ours;
  state.counters["ratio"] = base > 0 ? ours / base : 0;
}

void BM_NormInv(benchmark::State& state) { run_case(state, "norm_inv", 100000); }
void BM_TInv(benchmark::State& state) { run_case(state, "t_inv", 100000); }
void BM_BinomInv(benchmark::State& state) { run_case(state, "binom_inv", 100000); }
void BM_ModeMult(benchmark::State& state) { run_case(state, "mode_mult", 100000); }
void BM_Minverse(benchmark::State& state) { run_case(state, "minverse", 100000); }

BENCHMARK(BM_NormInv)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TInv)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BinomInv)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ModeMult)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
// The argument is the side of the square matrix here: 200 means 40,000 numbers and one formula.
BENCHMARK(BM_Minverse)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
