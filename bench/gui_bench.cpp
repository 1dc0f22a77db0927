// Text engine costs per frame: many short cell texts, and one long paragraph.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "shared/gui/context.hpp"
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

}  // namespace
