// Tokenizing and parsing typical cell formulas, as a workbook load does.

#include <benchmark/benchmark.h>

#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

namespace {

// Formulas the parse benchmark takes in turn: ranges, whole columns, quoted sheet names, nested
// calls and escaped strings, so the time is an average over the mix.
const char* const kTypical[] = {
    "SUM(B2:D2)",
    "A1+B1*2",
    "IF(C5>=100,\"hoch\",\"niedrig\")",
    "VLOOKUP(A2,Sheet2!$A:$D,4,FALSE)",
    "ROUND(B7*1.19,2)",
    "SUMIFS(C:C,A:A,\">=\"&E1,B:B,\"x*\")",
    "'Umsatz 2024'!B12/'Umsatz 2023'!B12-1",
    "IFERROR(INDEX(A:A,MATCH(F2,B:B,0)),\"\")",
};

void BM_ParseFormulas(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    // One formula per iteration, wrapping round after the last: with eight entries, iteration 8
    // parses entry 0 again.
    auto f = tabrix_kern::parse_formula(kTypical[i++ % std::size(kTypical)], false);
    benchmark::DoNotOptimize(f);
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_ParseFormulas);

void BM_PrintGerman(benchmark::State& state) {
  // Parsed once before the loop, so only the printing is timed; the formula has to parse, as the
  // loop dereferences the result.
  auto f = tabrix_kern::parse_formula("SUMIFS(C:C,A:A,\">=\"&E1,B:B,\"x*\")", false);
  for (auto _ : state) {
    auto text = tabrix_kern::formula_text(*f, true, true);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_PrintGerman);

}  // namespace

namespace {

// Every painted cell goes through format_value.
void BM_FormatValue(benchmark::State& state) {
  const char* const codes[] = {"#,##0.00", "0%", "DD.MM.YYYY", "0.00E+00", "#,##0.00 €;[Red]-#,##0.00 €"};
  std::size_t i = 0;
  for (auto _ : state) {
    // The number grows by one per iteration, so a code never meets the same value twice in a row:
    // the first code gets 12345.678, then 12350.678 five iterations later.
    auto text = tabrix_kern::format_value(tabrix_kern::Value::number(12345.678 + double(i)),
                                          std::string_view(codes[i % std::size(codes)]));
    benchmark::DoNotOptimize(text);
    ++i;
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_FormatValue);

}  // namespace
