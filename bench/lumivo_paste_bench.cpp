// The memory of a paste of 1, 10 and 50 MB of short lines (25 bytes each, as
// another program's list or log) into the title of a slide being edited,
// in Lumivo's window with its panels on the headless context: the
// clipboard's text, the paragraphs made of it, the undo step and the frames
// that show it (the canvas, the caret, the thumbnail, the inspector). Counters: the heap's peak during the
// paste and its first frames, what stays held afterwards, what the
// paragraphs alone take, what the undo steps hold, and the peak and time of
// a key typed after the typing pause (an undo step of its own), and the
// peak of the frames once the editing has ended with the shape selected;
// the sizes as multiples of the text.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "bench/lumivo_window_bench.hpp"
#include "lumivo/app/app.hpp"
#include "lumivo/canvas/text_editing.hpp"
#include "lumivo/edit/text_edit.hpp"
#include "shared/gui/headless.hpp"
#include "shared/platform/files.hpp"

namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void note_alloc(size_t n) {
  const size_t now = g_live.fetch_add(n) + n;
  size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n + 16);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  note_alloc(n);
  return static_cast<char*>(p) + 16;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  char* base = static_cast<char*>(p) - 16;
  g_live.fetch_sub(*reinterpret_cast<size_t*>(base));
  std::free(base);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

std::string short_lines(std::size_t bytes) {
  std::string out;
  out.reserve(bytes + 32);
  for (std::size_t i = 0; out.size() < bytes; ++i) {
    std::string line = "Zeile " + std::to_string(i) + ": Messwert ok";
    line.resize(24, '.');
    out += line;
    out += '\n';
  }
  return out;
}

void BM_PasteMemory(benchmark::State& state) {
  const std::size_t bytes = std::size_t(state.range(0)) << 20;
  const auto times = [&](size_t n) { return double(n) / double(bytes); };
  double peak_x = 0, held_x = 0, model_x = 0, undo_x = 0, paras = 0, key_peak_x = 0, key_s = 0, shown_peak_x = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<lumivo_bench::HeadlessWindow<>>("lumivo-bench-");
    lumivo_app::App& app = *w->r.app;
    for (int i = 0; i < 3; ++i) w->frame();
    const std::uint64_t title = app.doc.deck.slides.at(0).shapes.at(0).id;
    lumivo_edit::begin_text_edit(app, app, title, lumivo_edit::TextTarget{}, true);
    w->frame();
    std::string text = short_lines(bytes);
    w->ctx->headless_backend()->set_clipboard_text(text);
    text = {};
    w->frame();
    const size_t base = g_live.load();
    g_peak.store(base);
    state.ResumeTiming();
    w->ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::V, gui::Modifiers::from_keys(false, true, false));
    for (int i = 0; i < 4; ++i) w->frame();
    state.PauseTiming();
    peak_x = std::max(peak_x, times(g_peak.load() - base));
    held_x = std::max(held_x, times(g_live.load() > base ? g_live.load() - base : 0));
    const auto& body = *app.doc.deck.slides[0].shapes[0].text;
    {
      // The paragraphs alone: what a copy of the body takes.
      const size_t before = g_live.load();
      const lumivo_model::TextBody copy = body;
      model_x = times(g_live.load() - before);
      paras = double(copy.paras.size());
    }
    undo_x = times(lumivo_edit::DeckSnapshot::approximate_bytes(app.doc.undo_stack));

    // A key typed after the typing pause: a new undo step, and the frames
    // after it.
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    app.clock = [later] { return later; };
    const size_t key_base = g_live.load();
    g_peak.store(key_base);
    const auto key_start = std::chrono::steady_clock::now();
    lumivo_canvas::type_text(app.editor, "x", w->ctx->now());
    for (int i = 0; i < 2; ++i) w->frame();
    key_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - key_start).count();
    key_peak_x = times(g_peak.load() - key_base);

    // The editing ended, the shape still selected: the frames that show it
    // so (the inspector's pages among them).
    lumivo_edit::end_text_edit(app);
    const size_t shown_base = g_live.load();
    g_peak.store(shown_base);
    for (int i = 0; i < 2; ++i) w->frame();
    shown_peak_x = times(g_peak.load() - shown_base);
    w.reset();
    state.ResumeTiming();
  }
  state.counters["peak_x_text"] = peak_x;
  state.counters["held_x_text"] = held_x;
  state.counters["model_x_text"] = model_x;
  state.counters["undo_x_text"] = undo_x;
  state.counters["paras"] = paras;
  state.counters["key_peak_x_text"] = key_peak_x;
  state.counters["key_s"] = key_s;
  state.counters["selected_peak_x_text"] = shown_peak_x;
}
BENCHMARK(BM_PasteMemory)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
