// Further functions over generated sheets: GROUPBY of 100,000 rows into
// 10,000 groups, REGEXREPLACE down 100,000 cells, and PRICE and YIELD down
// 100,000 cells. Each run recalculates the whole sheet once.

#include <benchmark/benchmark.h>

#include <string>

#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace {

using namespace tabrix_kern;

// A text that does not parse leaves the cell as it was and reports nothing, so a typo in a formula
// shows up only as a run that is too fast.
void put_formula(Sheet& sheet, std::uint32_t row, std::uint32_t col, const std::string& text) {
  auto parsed = parse_formula(text, false);
  if (parsed) sheet.set_content(row, col, CellContent(*parsed));
}

Workbook generate(const std::string& which, std::uint32_t rows) {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Sheet1"));
  Sheet& s = wb.sheets[0];
  const std::string n = std::to_string(rows);
  for (std::uint32_t i = 0; i < rows; ++i) {
    const std::string r = std::to_string(i + 1);
    if (which == "groupby") {
      // 7919 shares no factor with 10000, so each block of 10,000 rows meets every key once, out
      // of order: rows 0, 1, 2 get keys 0, 7919, 5838.
      s.set_content(i, 0, CellContent(Value::text(SharedText("key " + std::to_string(i * 7919u % 10000u)))));
      s.set_content(i, 1, CellContent(Value::number(double(i % 97))));
    } else if (which == "regexreplace") {
      s.set_content(i, 0, CellContent(Value::text(SharedText("order " + r + " of customer " + std::to_string(i % 501)))));
      // Both word-number pairs match: "order 1 of customer 0" becomes "1-order of 0-customer".
      put_formula(s, i, 1, "=REGEXREPLACE(A" + r + ",\"([a-z]+) ([0-9]+)\",\"$2-$1\")");
    } else if (which == "price_yield") {
      s.set_content(i, 0, CellContent(Value::number(39493 + double(i % 1000))));
      put_formula(s, i, 1, "=PRICE(A" + r + ",A" + r + "+3000+MOD(" + r + ",2000),0.0575,0.065,100,2,0)");
      // Prices run from 95 to 104, so the yields fall on both sides of the 5.75 % coupon.
      put_formula(s, i, 2, "=YIELD(A" + r + ",A" + r + "+3000+MOD(" + r + ",2000),0.0575,95+MOD(" + r + ",10),100,2,0)");
    }
  }
  // One formula groups all rows; it stands in column D so that its spill runs clear of the data in
  // A and B.
  if (which == "groupby") put_formula(s, 0, 3, "=GROUPBY(A1:A" + n + ",B1:B" + n + ",SUM)");
  return wb;
}

void run_case(benchmark::State& state, const std::string& which) {
  const Workbook wb = generate(which, std::uint32_t(state.range(0)));
  for (auto _ : state) {
    // Starting from an empty result with the same clock, no pass can reuse what the one before
    // computed.
    RecalcResult result = recalculate_on_large_stack(wb, RecalcResult(), RecalcClock{45000, 1});
    benchmark::DoNotOptimize(result);
  }
}

void BM_GroupBy(benchmark::State& state) { run_case(state, "groupby"); }
void BM_RegexReplace(benchmark::State& state) { run_case(state, "regexreplace"); }
void BM_PriceYield(benchmark::State& state) { run_case(state, "price_yield"); }

BENCHMARK(BM_GroupBy)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegexReplace)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PriceYield)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

