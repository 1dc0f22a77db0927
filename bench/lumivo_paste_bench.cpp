// The memory of a paste of 1, 10 and 50 MB of short lines (25 bytes each, as
// another program's list or log) into the title of a slide being edited,
// in Lumivo's window on the headless context: the clipboard's text, the
// paragraphs made of it, the undo step and the frames that show it (the
// canvas, the caret, the thumbnail). Counters: the heap's peak during the
// paste and its first frames, what stays held afterwards, what the
// paragraphs alone take, what the undo steps hold, and the peak and time of
// a key typed after the typing pause (an undo step of its own); the sizes
// as multiples of the text.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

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

struct Runner : gui::App {
  std::unique_ptr<lumivo_app::App> app;
  void update(gui::Frame& f) override { app->update(f); }
};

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
  auto folder = platform::make_temp_folder("lumivo-bench-");
  double peak_x = 0, held_x = 0, model_x = 0, undo_x = 0, paras = 0, key_peak_x = 0, key_s = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1360, 860};
    auto ctx = std::move(*gui::Context::create(o));
    Runner r;
    r.app = lumivo_app::App::make(*ctx, {}, folder->path());
    r.app->start_design.reset();
    const auto frame = [&] {
      ctx->request_repaint_of(gui::kRootViewport);
      ctx->run_once(r, false);
    };
    for (int i = 0; i < 3; ++i) frame();
    const std::uint64_t title = r.app->doc.deck.slides.at(0).shapes.at(0).id;
    lumivo_edit::begin_text_edit(*r.app, *r.app, title, lumivo_edit::TextTarget{}, true);
    frame();
    std::string text = short_lines(bytes);
    ctx->headless_backend()->set_clipboard_text(text);
    text = {};
    frame();
    const size_t base = g_live.load();
    g_peak.store(base);
    state.ResumeTiming();
    ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::V, gui::Modifiers::from_keys(false, true, false));
    for (int i = 0; i < 4; ++i) frame();
    state.PauseTiming();
    peak_x = std::max(peak_x, double(g_peak.load() - base) / double(bytes));
    held_x = std::max(held_x, double(g_live.load() > base ? g_live.load() - base : 0) / double(bytes));
    const auto& body = *r.app->doc.deck.slides[0].shapes[0].text;
    benchmark::DoNotOptimize(body.paras.size());
    {
      // The paragraphs alone: what a copy of the body takes.
      const size_t before = g_live.load();
      const lumivo_model::TextBody copy = body;
      model_x = double(g_live.load() - before) / double(bytes);
      paras = double(copy.paras.size());
    }
    undo_x = double(lumivo_edit::DeckSnapshot::approximate_bytes(r.app->doc.undo_stack)) / double(bytes);

    // A key typed after the typing pause: a new undo step, and the frames
    // after it.
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    r.app->clock = [later] { return later; };
    const size_t key_base = g_live.load();
    g_peak.store(key_base);
    const auto key_start = std::chrono::steady_clock::now();
    lumivo_canvas::type_text(r.app->editor, "x", ctx->now());
    for (int i = 0; i < 2; ++i) frame();
    key_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - key_start).count();
    key_peak_x = double(g_peak.load() - key_base) / double(bytes);
    r.app.reset();
    ctx.reset();
    state.ResumeTiming();
  }
  state.counters["peak_x_text"] = peak_x;
  state.counters["held_x_text"] = held_x;
  state.counters["model_x_text"] = model_x;
  state.counters["undo_x_text"] = undo_x;
  state.counters["paras"] = paras;
  state.counters["key_peak_x_text"] = key_peak_x;
  state.counters["key_s"] = key_s;
}
BENCHMARK(BM_PasteMemory)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
