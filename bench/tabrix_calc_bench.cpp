// Whole-workbook recalculation, as after every edit: a generated sheet where
// A = i, B = A*2+1, C = IF(B>N, B-A, A+B) and every 100th row D sums the last
// 100 C cells. Reports the time of one recalculation and the process's peak
// resident memory after building and computing.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace {

using namespace tabrix_kern;

void put_formula(Sheet& sheet, std::uint32_t row, std::uint32_t col, const std::string& text) {
  auto parsed = parse_formula(text, false);
  if (parsed) sheet.set_content(row, col, CellContent(*parsed));
}

Workbook generate(std::uint32_t rows) {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Blatt 1"));
  Sheet& s = wb.sheets[0];
  const std::string half = std::to_string(rows);  // B runs to 2N+1, so half the rows take each branch
  for (std::uint32_t i = 1; i <= rows; ++i) {
    const std::string r = std::to_string(i);
    s.set_content(i - 1, 0, CellContent(Value::number(i)));
    put_formula(s, i - 1, 1, "=A" + r + "*2+1");
    put_formula(s, i - 1, 2, "=IF(B" + r + ">" + half + ",B" + r + "-A" + r + ",A" + r + "+B" + r + ")");
    if (i % 100 == 0) put_formula(s, i - 1, 3, "=SUM(C" + std::to_string(i - 99) + ":C" + r + ")");
  }
  return wb;
}

double peak_resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void BM_BuildAndRecalculate(benchmark::State& state) {
  const auto rows = std::uint32_t(state.range(0));
  for (auto _ : state) {
    Workbook wb = generate(rows);
    RecalcResult result = recalculate_on_large_stack(wb, RecalcResult(), RecalcClock{45000, 1});
    benchmark::DoNotOptimize(result);
  }
  state.counters["peak_MB"] = peak_resident_mb();
}
BENCHMARK(BM_BuildAndRecalculate)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Recalculate(benchmark::State& state) {
  const auto rows = std::uint32_t(state.range(0));
  Workbook wb = generate(rows);
  RecalcResult result;
  for (auto _ : state) {
    result = recalculate_on_large_stack(wb, result, RecalcClock{45000, 1});
    benchmark::DoNotOptimize(result);
  }
  Value last = cell_value(result, wb, 0, rows - 1, 3);
  state.counters["last_D"] = last.as_number();
  state.counters["peak_MB"] = peak_resident_mb();
}
BENCHMARK(BM_Recalculate)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// COUNTIFS over two whole columns of a 100k-row sheet: the stored cells are
// walked, the rest of the used extent counted at once.
void BM_CountifsWholeColumns(benchmark::State& state) {
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Blatt 1"));
  Sheet& s = wb.sheets[0];
  const std::uint32_t rows = 100000;
  for (std::uint32_t i = 0; i < rows; ++i) {
    s.set_content(i, 0, CellContent(Value::number(i % 1000)));
    s.set_content(i, 1, CellContent(Value::text(SharedText(i % 3 ? "ja" : "nein"))));
  }
  put_formula(s, 0, 3, "=COUNTIFS(A:A,\">500\",B:B,\"ja\")");
  RecalcResult result;
  for (auto _ : state) {
    result = recalculate_on_large_stack(wb, result, RecalcClock{45000, 1});
    benchmark::DoNotOptimize(result);
  }
  state.counters["count"] = cell_value(result, wb, 0, 0, 3).as_number();
}
BENCHMARK(BM_CountifsWholeColumns)->Unit(benchmark::kMillisecond);

}  // namespace
