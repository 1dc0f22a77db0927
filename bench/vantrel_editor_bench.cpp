// One typed character in a 300-page document: the edit, its undo step and
// the statistics the status bar shows.

#include <benchmark/benchmark.h>

#include "vantrel/editor/editor.hpp"

namespace {

using vantrel_editor::Editor;

vantrel_doc::Document pages(int paragraphs) {
  vantrel_doc::Document d;
  d.body.clear();
  std::string s;
  for (int w = 0; w < 40; ++w) s += (w ? " " : "") + std::string("word") + std::to_string(w);
  for (int i = 0; i < paragraphs; ++i) d.body.push_back(vantrel_doc::Paragraph::from_text(s, {}));
  return d;
}

void BM_TypeOneCharacter(benchmark::State& state) {
  // About 2,400 paragraphs of 40 words fill 300 pages.
  Editor e = Editor::create(pages(2400));
  e.set_caret(1200, 10);
  for (auto _ : state) {
    e.history.reset_merge();  // every character its own undo step: the worst case
    e.type_text("x");
    benchmark::DoNotOptimize(e.statistics());
  }
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace
