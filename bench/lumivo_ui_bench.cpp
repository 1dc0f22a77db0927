// Lumivo's ribbon: a headless window frame with each ribbon tab chosen,
// after the first frames (layout thumbnails and design samples cached),
// against the same frame without the ribbon; and a paste of up to 2 MB of
// lines into a text box being edited, the frames from Ctrl+V until it is in
// and the longest of them, and the frames that copy it all out again; and
// after such a paste, the frame that shows a letter typed at the box's end or
// start, and the frame that only redraws it.

#include <benchmark/benchmark.h>

#include "bench/lumivo_window_bench.hpp"
#include "lumivo/app/app.hpp"
#include "lumivo/edit/command.hpp"
#include "lumivo/edit/state.hpp"
#include <chrono>
#include <string>

#include "shared/gui/headless.hpp"
#include "shared/gui/tests/lines_of_text.hpp"

namespace {

// Tab 9 is the contextual tab of the selected title.
void BM_RibbonTabFrame(benchmark::State& state) {
  lumivo_bench::HeadlessWindow<> w("lumivo-ui-bench-");
  auto& app = *w.r.app;
  const long tab = state.range(0);
  if (tab < 0) app.prefs.ribbon = false;
  if (tab == 9) app.selection = {lumivo_edit::current_slide(app).shapes.front().id};
  app.ribbon_tab = std::size_t(std::max(tab, 0L));
  w.run(state);
}
BENCHMARK(BM_RibbonTabFrame)->DenseRange(-1, 9)->Unit(benchmark::kMicrosecond);

void BM_PasteIntoTextBox(benchmark::State& state) {
  const std::string text = gui::testing::lines_of_text(std::size_t(state.range(0)) << 10);
  double longest = 0, copy_ms = 0;
  for (auto _ : state) {
    lumivo_bench::HeadlessWindow<> w("lumivo-ui-bench-");
    auto& app = *w.r.app;
    for (int i = 0; i < 4; ++i) w.frame();
    app.pending.push_back(lumivo_edit::Command::plain(lumivo_edit::code::kInsertTextBox));
    for (int i = 0; i < 3; ++i) w.frame();
    w.ctx->copy_text(text);
    const auto start = std::chrono::steady_clock::now();
    w.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::V, gui::Modifiers::from_keys(false, true, false));
    const auto in = [&] {
      const auto* shape = app.text_edit ? lumivo_edit::find_on_current_slide(app, app.text_edit->shape_id) : nullptr;
      return shape && shape->text && shape->text->char_len() >= text.size() / 2;
    };
    for (int i = 0; i < 100 && !in(); ++i) {
      const auto t = std::chrono::steady_clock::now();
      w.frame();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    }
    for (int i = 0; i < 3; ++i) {
      const auto t = std::chrono::steady_clock::now();
      w.frame();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // All of it copied back out.
    const gui::Modifiers ctrl = gui::Modifiers::from_keys(false, true, false);
    w.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::A, ctrl);
    w.frame();
    const auto copied = std::chrono::steady_clock::now();
    w.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::C, ctrl);
    for (int i = 0; i < 3; ++i) w.frame();
    copy_ms = std::max(copy_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - copied).count());
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["copy_ms"] = copy_ms;
}
BENCHMARK(BM_PasteIntoTextBox)->ArgName("KB")->Arg(1)->Arg(100)->Arg(2048)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(2);

// A window with `kb` KB of lines pasted into a new text box, the caret in it.
struct PastedBox {
  lumivo_bench::HeadlessWindow<> w{"lumivo-ui-bench-"};
  explicit PastedBox(std::size_t kb) {
    auto& app = *w.r.app;
    for (int i = 0; i < 4; ++i) w.frame();
    app.pending.push_back(lumivo_edit::Command::plain(lumivo_edit::code::kInsertTextBox));
    for (int i = 0; i < 3; ++i) w.frame();
    const std::string text = gui::testing::lines_of_text(kb << 10);
    w.ctx->copy_text(text);
    w.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::V, gui::Modifiers::from_keys(false, true, false));
    for (int i = 0; i < 200 && length() < text.size() / 2; ++i) w.frame();
    for (int i = 0; i < 3; ++i) w.frame();
  }
  std::size_t length() {
    auto& app = *w.r.app;
    const auto* shape = app.text_edit ? lumivo_edit::find_on_current_slide(app, app.text_edit->shape_id) : nullptr;
    return shape && shape->text ? shape->text->char_len() : 0;
  }
  // One frame's time in milliseconds.
  double frame() {
    const auto t = std::chrono::steady_clock::now();
    w.frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
  }
};

// Where: 0 types at the end, 1 at the start, 2 types nothing (the frame that
// redraws the box with the caret in it).
void BM_FrameAfterPaste(benchmark::State& state) {
  PastedBox box(std::size_t(state.range(0)));
  const long where = state.range(1);
  const gui::Modifiers ctrl = gui::Modifiers::from_keys(false, true, false);
  const gui::Key to = where == 1 ? gui::Key::Home : gui::Key::End;
  box.w.ctx->headless_backend()->press_key(gui::kRootViewport, to, ctrl);
  // Ctrl let go: the letters are typed, not taken as shortcuts.
  box.w.ctx->headless_backend()->press_key(gui::kRootViewport, to);
  for (int i = 0; i < 3; ++i) box.w.frame();
  const std::size_t before = box.length();
  double longest = 0;
  for (auto _ : state) {
    if (where != 2) box.w.ctx->headless_backend()->type_text(gui::kRootViewport, "x");
    const double ms = box.frame();
    longest = std::max(longest, ms);
    state.SetIterationTime(ms / 1000);
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["typed"] = double(box.length() - before);
}
BENCHMARK(BM_FrameAfterPaste)->ArgNames({"KB", "where"})->ArgsProduct({{1, 2048}, {0, 1, 2}})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
