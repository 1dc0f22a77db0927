// Text engine costs per frame: many short cell texts, and one long paragraph.
// The painter's costs follow what is drawn: a dashed frame around 10 to
// 1,000,000 rows of a screen costs its visible part; a scribble of 50,000 to
// 1,000,000 self-crossing points is filled at its pixel size, with GLU's
// sweep of the same outline beside it where it ends at all (few points).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <GL/glu.h>
#include <imgui.h>

#include <deque>

#include "shared/gui/context.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_layout.hpp"

namespace {

std::vector<std::string> cell_texts(int n) {
  std::vector<std::string> out;
  out.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    switch (i % 4) {
      case 0: out.push_back(std::to_string(i * 37 % 100000) + "," + std::to_string(i % 100)); break;
      case 1: out.push_back("Umsatz Q" + std::to_string(i % 4 + 1)); break;
      case 2: out.push_back("=SUMME(A" + std::to_string(i % 999) + ")"); break;
      default: out.push_back("K\xC3\xBC" "hlschrank " + std::to_string(i)); break;
    }
  }
  return out;
}

std::string paragraph(int words) {
  static const char* kWords[] = {"Quenloft", "lays", "out", "every", "paragraph", "with", "shaping,",
                                 "line", "breaks", "and", "alignment;", "gr\xC3\xB6\xC3\x9F" "ere", "Texte", "too."};
  std::string s;
  for (int i = 0; i < words; ++i) {
    if (i) s += ' ';
    s += kWords[i % 14];
  }
  return s;
}

std::unique_ptr<gui::Context> headless() {
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{1600, 1000};
  return std::move(*gui::Context::create(o));
}

// Layout alone, nothing cached: the cost of a frame in which every cell changed.
void BM_Layout10kCellsUncached(benchmark::State& state) {
  auto ctx = headless();
  gui::TextEngine& te = gui::text_engine(*ctx);
  auto texts = cell_texts(10000);
  for (auto _ : state) {
    for (const auto& t : texts) {
      gui::LayoutJob j;
      j.default_format.size = 13;
      j.text = t;
      benchmark::DoNotOptimize(gui::layout(te.fonts, j));
    }
  }
  state.counters["cells/frame"] = 10000;
}
BENCHMARK(BM_Layout10kCellsUncached)->Unit(benchmark::kMillisecond);

// A whole headless frame that lays out (cached) and draws 10,000 cells.
void BM_Frame10kCells(benchmark::State& state) {
  auto ctx = headless();
  auto texts = cell_texts(10000);
  struct App : gui::App {
    const std::vector<std::string>* texts = nullptr;
    void update(gui::Frame& f) override {
      f.ui();
      gui::TextEngine& te = gui::text_engine(f.context());
      ImDrawList* dl = ImGui::GetBackgroundDrawList();
      for (std::size_t i = 0; i < texts->size(); ++i) {
        gui::LayoutJob j;
        j.default_format.size = 13;
        j.text = (*texts)[i];
        auto g = te.layout(j);
        gui::draw_galley(dl, te, *g, {float(i % 20) * 80, float(i / 20) * 2});
      }
    }
  } app;
  app.texts = &texts;
  for (auto _ : state) {
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
  state.counters["cells/frame"] = 10000;
}
BENCHMARK(BM_Frame10kCells)->Unit(benchmark::kMillisecond);

void BM_Paragraph2000Words(benchmark::State& state) {
  auto ctx = headless();
  gui::TextEngine& te = gui::text_engine(*ctx);
  gui::LayoutJob j;
  j.default_format.size = 14;
  j.wrap_width = 600;
  j.align = gui::Align::Justify;
  j.text = paragraph(2000);
  std::size_t rows = 0;
  for (auto _ : state) {
    auto g = gui::layout(te.fonts, j);
    rows = g.rows.size();
    benchmark::DoNotOptimize(g);
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Paragraph2000Words)->Unit(benchmark::kMillisecond);

void BM_FrameParagraph2000WordsDrawn(benchmark::State& state) {
  auto ctx = headless();
  struct App : gui::App {
    gui::LayoutJob job;
    void update(gui::Frame& f) override {
      f.ui();
      gui::TextEngine& te = gui::text_engine(f.context());
      gui::draw_galley(ImGui::GetBackgroundDrawList(), te, *te.layout(job), {10, 10});
    }
  } app;
  app.job.default_format.size = 14;
  app.job.wrap_width = 600;
  app.job.text = paragraph(2000);
  for (auto _ : state) {
    ctx->request_repaint();
    ctx->run_once(app, false);
  }
}
BENCHMARK(BM_FrameParagraph2000WordsDrawn)->Unit(benchmark::kMillisecond);

// A copied column's frame: 22 px a row, dashes of 5 and gaps of 4, on a
// screen of 1600 x 1000.
void BM_DashedFrameAroundRows(benchmark::State& state) {
  const float h = float(state.range(0)) * 22;
  const gui::Polyline frame{{{100, 20}, {184, 20}, {184, 20 + h}, {100, 20 + h}}, true};
  gui::StrokeStyle st;
  st.width = 1.5f;
  st.dashes = {5, 4};
  const gui::Rect screen{{0, 0}, {1600, 1000}};
  for (auto _ : state) benchmark::DoNotOptimize(gui::stroke_mesh({frame}, st, gui::SolidPaint{{40, 90, 60, 255}}, screen));
}
BENCHMARK(BM_DashedFrameAroundRows)->ArgName("rows")->Arg(10)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

std::vector<gui::Polyline> scribble(std::size_t n) {
  std::mt19937 rng(7);
  std::normal_distribution<float> step(0, 6);
  gui::Polyline p;
  p.closed = true;
  gui::Vec2 at{300, 200};
  for (std::size_t i = 0; i < n; ++i) {
    at = {std::clamp(at.x + step(rng), 0.f, 600.f), std::clamp(at.y + step(rng), 0.f, 400.f)};
    p.points.push_back(at);
  }
  return {p};
}

// The fill of a scribble of state.range(0) points over 600 x 400 pixels.
void BM_FillScribble(benchmark::State& state) {
  const auto contours = scribble(std::size_t(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(gui::fill_mesh(contours, gui::SolidPaint{{0, 176, 80, 255}}));
}
BENCHMARK(BM_FillScribble)->ArgName("points")->Arg(2'000)->Arg(50'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// GLU's sweep of the same scribble, which the painter used for every fill:
// it grows with the crossings, far faster than the points.
void BM_GluSweepOfScribble(benchmark::State& state) {
  const auto contours = scribble(std::size_t(state.range(0)));
  using Callback = void (*)();
  for (auto _ : state) {
    GLUtesselator* tess = gluNewTess();
    std::size_t out = 0;
    std::deque<std::array<GLdouble, 3>> coords;
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(+[](GLboolean, void*) {}));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA,
                    reinterpret_cast<Callback>(+[](void*, void* n) { ++*static_cast<std::size_t*>(n); }));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(+[](GLdouble*, void**, GLfloat*, void** o, void*) {
                      *o = reinterpret_cast<void*>(std::uintptr_t(1));
                    }));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &out);
    gluTessBeginContour(tess);
    for (gui::Vec2 p : contours[0].points) {
      coords.push_back({p.x, p.y, 0});
      gluTessVertex(tess, coords.back().data(), reinterpret_cast<void*>(std::uintptr_t(1)));
    }
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_GluSweepOfScribble)->ArgName("points")->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
