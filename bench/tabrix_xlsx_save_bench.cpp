// Saving a workbook file of 100,000 rows: numbers, repeated and distinct
// texts, formulas with results, and a few hundred distinct cell styles.

#include <benchmark/benchmark.h>

#include <unordered_map>

#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace {

using namespace tabrix_kern;

struct Generated {
  Workbook wb;
  std::unordered_map<std::uint64_t, Value> values;  // by row * 16 + col
};

// 100,000 rows of 8 columns: 4 numbers, a repeated text, a distinct text,
// a formula and a styled number whose style cycles through 300 variants.
Generated generated() {
  Generated g;
  g.wb.sheets.push_back(Sheet::named("Daten"));
  Formula f = *parse_formula("=A1*2+SUM(B1:C1)", false);
  std::vector<std::pair<Pos, SheetCell>> cells;
  cells.reserve(800'000);
  for (std::uint32_t r = 0; r < 100'000; ++r) {
    for (std::uint32_t c = 0; c < 8; ++c) {
      SheetCell cell;
      if (c < 4) {
        cell.content = CellContent(Value::number(r * 0.25 + c));
      } else if (c == 4) {
        cell.content = CellContent(Value::text(SharedText("Gruppe " + std::to_string(r % 50))));
      } else if (c == 5) {
        cell.content = CellContent(Value::text(SharedText("Eintrag " + std::to_string(r))));
      } else if (c == 6) {
        cell.content = CellContent(Formula::from_node(shift_relative_refs(*f.shared_tree, std::int64_t(r), 0)));
        g.values.emplace(std::uint64_t(r) * 16 + c, Value::number(r * 3.0));
      } else {
        cell.content = CellContent(Value::number(r));
        CellStyle style;
        style.font_size = float(8 + r % 300);
        style.bold = r % 2;
        cell.style = style;
      }
      cells.emplace_back(Pos{r, c}, std::move(cell));
    }
  }
  g.wb.sheets[0].cells = CellMap::from_sorted(cells);
  return g;
}

const Generated& shared_workbook() {
  static const Generated g = generated();
  return g;
}

void BM_SaveXlsx100kRows(benchmark::State& state) {
  const Generated& g = shared_workbook();
  RecalcView view;
  view.computed = [&](const CellKey& key) -> const Value* {
    auto it = g.values.find(std::uint64_t(key.row) * 16 + key.col);
    return it == g.values.end() ? nullptr : &it->second;
  };
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto saved = save_xlsx(g.wb, view);
    bytes = saved ? saved->bytes.size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_SaveXlsx100kRows)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The same workbook without packing: the part writers alone.
void BM_BuildXlsxParts100kRows(benchmark::State& state) {
  const Generated& g = shared_workbook();
  RecalcView view;
  view.computed = [&](const CellKey& key) -> const Value* {
    auto it = g.values.find(std::uint64_t(key.row) * 16 + key.col);
    return it == g.values.end() ? nullptr : &it->second;
  };
  for (auto _ : state) {
    auto parts = build_xlsx_parts(g.wb, view);
    benchmark::DoNotOptimize(parts);
  }
}
BENCHMARK(BM_BuildXlsxParts100kRows)->Unit(benchmark::kMillisecond);

}  // namespace
