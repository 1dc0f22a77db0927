// The grid's lookups far down a sheet, the cell painter over one visible
// region of a sheet with a million filled cells, whole headless frames of
// the grid view (zoom 1 and 0.25, and after jumping to row 1,000,000 from
// the name box) and of the canvas with a 100,000-row derived table. The
// grid's frame budget is 8 ms.
//
// A frame costs what is visible: with a selection, a copied range's dashed
// frame or a spilled array's frame of 10, 10,000 or 1,000,000 rows the frame
// costs the same, and the cost per visible filled cell is counted by how
// many columns of the window are filled.

#include <benchmark/benchmark.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "tabrix/app/frame.hpp"
#include "tabrix/grid/canvas/view.hpp"
#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/services.hpp"
#include "tabrix/grid/shell.hpp"
#include "tabrix/grid/geometry.hpp"
#include "tabrix/grid/paint.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/clip.hpp"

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
  explicit Big(std::uint32_t row_count = 40000, bool styled = false, std::uint32_t col_count = 25) {
    wb.sheets.push_back(tabrix_kern::Sheet::named("S"));
    auto& s = wb.sheets[0];
    std::vector<std::pair<tabrix_kern::Pos, tabrix_kern::SheetCell>> cells;
    cells.reserve(1000000);
    tabrix_kern::CellStyle money;
    money.number_format = tabrix_kern::SharedText("#,##0.00 \"€\"");
    money.bold = true;
    for (std::uint32_t r = 0; r < row_count; ++r)
      for (std::uint32_t c = 0; c < col_count; ++c) {
        tabrix_kern::SheetCell cell;
        cell.content = (c % 3 == 0) ? tabrix_kern::CellContent(tabrix_kern::Value::text(tabrix_kern::SharedText("Text")))
                                    : tabrix_kern::CellContent(tabrix_kern::Value::number(r * 0.5 + c));
        if (styled && c % 3 == 1) cell.style = money;
        cells.emplace_back(tabrix_kern::Pos{r, c}, std::move(cell));
      }
    s.cells = tabrix_kern::CellMap::from_sorted(cells.begin(), cells.end());
    if (styled)
      s.conditional_formats.push_back(
          {tabrix_kern::cond::CellIs{">", 1000, 0}, {tabrix_kern::Rgb{255, 199, 206}, std::nullopt, true},
           {0, 2, row_count - 1, 2}});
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
  auto tools = kernel_sheet_tools();
  auto g = GridGeometry::make(big.wb.sheets[0], {{0, 0}, {5200, 2300}}, 0, 20000.0 * 22 * zoom, zoom);
  std::uint32_t r0 = g.row_at(g.cells.min.y + 1);
  tabrix_kern::Area area{r0, 0, r0 + rows - 1, cols - 1};
  CellPaintContext pc{big.wb, big.results, tabrix_app::light_palette(), 0, zoom, false, &tools};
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

// One window of 1600 × 1000 whose central panel is a view of the app.
struct ViewFrame : gui::App {
  std::unique_ptr<gui::Context> ctx;
  tabrix_app::SheetApp app;
  tabrix_app::PanelPainter view;
  ViewFrame(tabrix_kern::Workbook wb, tabrix_app::PanelPainter v)
      : app(tabrix_app::SheetDoc(std::move(wb))), view(std::move(v)) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1600, 1000};
    ctx = std::move(*gui::Context::create(o));
  }
  void update(gui::Frame& f) override {
    gui::CentralPanel().inner_margin({}).show(f, [&](const gui::Rect& r) { view(app, f, r); });
  }
  void frame() {
    ctx->request_repaint();
    ctx->run_once(*this, false);
  }
};

const tabrix_kern::Workbook& million_cells() {
  static const tabrix_kern::Workbook wb = Big(40000, true).wb;
  return wb;
}

void BM_GridFrame(benchmark::State& state) {
  ViewFrame f(million_cells(), tabrix_grid::grid_view);
  f.app.zoom = state.range(0) == 0 ? 1.f : 0.25f;
  tabrix_grid::goto_reference(f.app, "C20000");
  f.app.scroll_to_cursor = true;
  f.frame();
  f.frame();
  for (auto _ : state) f.frame();
}
BENCHMARK(BM_GridFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GridFrameAfterJumpToRowOneMillion(benchmark::State& state) {
  ViewFrame f(million_cells(), tabrix_grid::grid_view);
  f.frame();
  bool far = false;
  for (auto _ : state) {
    // Each jump is a new place: the frame that follows draws it the first time.
    tabrix_grid::goto_reference(f.app, far ? "B1000000" : "B999000");
    far = !far;
    f.app.scroll_to_cursor = true;
    f.frame();
  }
}
BENCHMARK(BM_GridFrameAfterJumpToRowOneMillion)->Unit(benchmark::kMillisecond);

// Column A filled down a million rows; the view at its top.
const tabrix_kern::Workbook& column_of_a_million() {
  static const tabrix_kern::Workbook wb = Big(1'000'000, false, 1).wb;
  return wb;
}

// What frames a range of state.range(1) rows from A1: 0 the selection, 1 the
// copied range's dashed frame, 2 a spilled array's dashed frame.
void BM_GridFrameWithAFramedRange(benchmark::State& state) {
  const auto rows = std::uint32_t(state.range(1));
  tabrix_kern::Workbook wb = column_of_a_million();
  if (state.range(0) == 2) {
    auto formula = tabrix_kern::parse_formula("=ROW(A1:A" + std::to_string(rows) + ")", false);
    if (!formula) {
      state.SkipWithError("the formula does not parse");
      return;
    }
    wb.sheets[0].set_content(0, 1, tabrix_kern::CellContent(*formula));
  }
  ViewFrame f(std::move(wb), tabrix_grid::grid_view);
  const tabrix_kern::Area area{0, 0, rows - 1, 0};
  if (state.range(0) == 0) {
    f.app.doc.selection = tabrix_app::SheetSelection{0, 0, rows - 1, 0};
  } else if (state.range(0) == 1) {
    f.app.clipboard = tabrix_kern::copy_cells(f.app.doc.workbook, 0, area, f.app.doc.computed());
    f.app.clipboard_shown = true;
  } else {
    f.app.doc.results = tabrix_kern::recalculate(f.app.doc.workbook, tabrix_kern::RecalcResult{}, {45000.0, 1});
    f.app.doc.selection = tabrix_app::SheetSelection::at(1, 1);  // in the spill
  }
  f.frame();
  f.frame();
  for (auto _ : state) f.frame();
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_GridFrameWithAFramedRange)
    ->ArgNames({"frame", "rows"})
    ->ArgsProduct({{0, 1, 2}, {10, 10'000, 1'000'000}})
    ->Unit(benchmark::kMillisecond);

// Frames of a sheet whose first state.range(0) columns are filled down 40,000
// rows: the counter is the frame's time per visible filled cell.
void BM_GridFramePerVisibleCell(benchmark::State& state) {
  const auto columns = std::uint32_t(state.range(0));
  ViewFrame f(Big(40000, false, columns).wb, tabrix_grid::grid_view);
  f.frame();
  f.frame();
  const GridGeometry g = grid_geometry(f.app, {{0, 0}, {1600, 1000}});
  const VisibleBands vb = g.visible_bands();
  const double cells = double(vb.rows.last - vb.rows.first + 1) * double(std::min(vb.cols.last + 1, columns));
  for (auto _ : state) f.frame();
  state.counters["cells"] = cells;
  state.counters["per_cell"] = benchmark::Counter(cells * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridFramePerVisibleCell)->ArgName("columns")->Arg(1)->Arg(3)->Arg(11)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_CanvasFrameWithALongDerivedTable(benchmark::State& state) {
  Big big(100000, false, 6);
  ViewFrame f(big.wb, tabrix_grid::canvas_view);
  f.frame();
  f.frame();
  for (auto _ : state) f.frame();
}
BENCHMARK(BM_CanvasFrameWithALongDerivedTable)->Unit(benchmark::kMillisecond);

}  // namespace
