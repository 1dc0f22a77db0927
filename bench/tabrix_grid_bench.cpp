// The grid's lookups far down a sheet and the cell painter over one visible
// region of a sheet with a million filled cells. The grid's frame budget is
// 8 ms; report the painter as its share of it.

#include <benchmark/benchmark.h>

#include "shared/gui/headless.hpp"
#include "tabrix/grid/geometry.hpp"
#include "tabrix/grid/paint.hpp"
#include "tabrix/kern/calc/recalc.hpp"

namespace {

using namespace tabrix_grid;

tabrix_kern::Sheet sheet_with_heights() {
  auto s = tabrix_kern::Sheet::named("S");
  for (std::uint32_t i = 0; i < 10000; ++i) s.row_heights.insert_or_assign(i * 97 + 3, float(14 + i % 30));
  return s;
}

void BM_LookupsAtRowOneMillion(benchmark::State& state) {
  auto s = sheet_with_heights();
  AxisCache cache;
  auto g = GridGeometry::make(s, {{0, 0}, {1600, 1000}}, 0, 1e6 * 22, 1, &cache);
  std::uint32_t r = 1000000;
  for (auto _ : state) {
    double y = g.row_y(r);
    benchmark::DoNotOptimize(g.row_at(y + 3));
  }
}
BENCHMARK(BM_LookupsAtRowOneMillion);

void BM_GeometryPerFrameWithCache(benchmark::State& state) {
  auto s = sheet_with_heights();
  AxisCache cache;
  for (auto _ : state) benchmark::DoNotOptimize(GridGeometry::make(s, {{0, 0}, {1600, 1000}}, 0, 2e7, 1, &cache));
}
BENCHMARK(BM_GeometryPerFrameWithCache);

struct Big {
  tabrix_kern::Workbook wb;
  tabrix_kern::RecalcResult results;
  Big() {
    wb.sheets.push_back(tabrix_kern::Sheet::named("S"));
    auto& s = wb.sheets[0];
    std::vector<std::pair<tabrix_kern::Pos, tabrix_kern::SheetCell>> cells;
    cells.reserve(1000000);
    for (std::uint32_t r = 0; r < 40000; ++r)
      for (std::uint32_t c = 0; c < 25; ++c) {
        tabrix_kern::SheetCell cell;
        cell.content = (c % 3 == 0) ? tabrix_kern::CellContent(tabrix_kern::Value::text(tabrix_kern::SharedText("Text")))
                                    : tabrix_kern::CellContent(tabrix_kern::Value::number(r * 0.5 + c));
        cells.emplace_back(tabrix_kern::Pos{r, c}, std::move(cell));
      }
    s.cells = tabrix_kern::CellMap::from_sorted(cells.begin(), cells.end());
  }
};

struct Nothing : gui::App {
  void update(gui::Frame&) override {}
};

void BM_PaintRegion(benchmark::State& state) {
  static Big big;
  const float zoom = state.range(0) == 0 ? 1.f : 0.25f;
  const std::uint32_t rows = zoom == 1.f ? 25 : 100, cols = zoom == 1.f ? 60 : 240;
  gui::Options o;
  o.headless = true;
  auto ctx = std::move(*gui::Context::create(o));
  auto& engine = gui::text_engine(*ctx);
  auto theme = default_theme(false);
  auto tools = standin_sheet_tools();
  auto g = GridGeometry::make(big.wb.sheets[0], {{0, 0}, {5200, 2300}}, 0, 20000.0 * 22 * zoom, zoom);
  std::uint32_t r0 = g.row_at(g.cells.min.y + 1);
  tabrix_kern::Area area{r0, 0, r0 + rows - 1, cols - 1};
  CellPaintContext pc{big.wb, big.results, theme, 0, zoom, false, &tools};
  Nothing app;
  for (auto _ : state) {
    DrawList dl;
    cell_painter(pc, engine, dl, area, g.plain_rects(), g.cells);
    benchmark::DoNotOptimize(dl.ops.size());
    state.PauseTiming();
    ctx->run_once(app, false);  // a new pass, as frames have: laid-out texts stay cached
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PaintRegion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
