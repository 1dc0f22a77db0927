// The interface text lookup, and a frame with Word Count open on a document
// of about 500 pages (the counts are kept per revision, so an idle frame
// costs the drawing only).

#include <benchmark/benchmark.h>

#include "shared/gui/headless.hpp"
#include "vantrel/layout/view.hpp"
#include "vantrel/ui/edit_dialogs.hpp"
#include "vantrel/ui/tr.hpp"

namespace {

// The argument picks language 0 to 3 before the loop, so the switch is not timed. The index runs
// on through the five keys and wraps, so one result averages them all, "not a key" included.
void BM_TrLookup(benchmark::State& state) {
  vantrel_ui::set_ui_language(std::uint8_t(state.range(0)));
  const std::string_view keys[] = {"File", "Spelling and Grammar (F7)", "Insert Columns to the Right", "not a key", "OK"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(vantrel_ui::tr(keys[i++ % std::size(keys)]));
}
BENCHMARK(BM_TrLookup)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

struct CountWindow : gui::App {
  vantrel_editor::Editor editor;
  bool open = true;
  void update(gui::Frame& f) override {
    vantrel_ui::word_count_window(f, vantrel_ui::chrome_palette(false, false), open, editor, 500);
    // Set again after each call, so the window is drawn in the next frame even if the call cleared
    // the flag.
    open = true;
  }
};

void BM_WordCountFrame500Pages(benchmark::State& state) {
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{1200, 800};
  auto ctx = std::move(*gui::Context::create(o));
  vantrel_layout::install_document_fonts(*ctx, vantrel_layout::FontSet::discover());
  vantrel_doc::Document d;
  d.body.clear();
  std::string s;
  for (int w = 0; w < 40; ++w) s += (w ? " " : "") + std::string("word") + std::to_string(w);
  // 4000 paragraphs of 40 words make 160,000 words, 320 for each of the 500 pages handed to the
  // window.
  for (int i = 0; i < 4000; ++i) d.body.push_back(vantrel_doc::Paragraph::from_text(s, {}));
  CountWindow app;
  app.editor = vantrel_editor::Editor::create(std::move(d));
  // Three frames run untimed first, so work done once at the start stays out of the idle frames
  // measured below.
  for (int i = 0; i < 3; ++i) {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(app, false);
  }
  for (auto _ : state) {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(app, false);
  }
}
BENCHMARK(BM_WordCountFrame500Pages)->Unit(benchmark::kMicrosecond);

}  // namespace
