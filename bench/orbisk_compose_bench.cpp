// Orbisk's compose window with a 200 KB body: the markup runs of the whole
// text, a headless frame of the working window with the compose card when
// nothing changed, and one when a character is typed into the body. The
// last case is compared with the same body in a field laid out as one text
// (no line styler), the cost the line-by-line layout avoids; typing at
// the end of a body of 900 KB with one of 1 KB; a paste of 1 to 5 MB into
// an empty body, the frames from Ctrl+V until the text is in; and what a
// paste of 1 and 5 MB holds once laid out, with a letter typed at its end.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include <imgui.h>

#include "orbisk/app/client_state.hpp"
#include "orbisk/app/markup.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/ui/compose_window.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/shell.hpp"
#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_edit.hpp"

namespace {

namespace oe = orbisk_engine;

// About `bytes` of mail text with markup in every fourth line.
std::string long_body(std::size_t bytes = 200'000) {
  std::string out;
  for (int i = 0; out.size() < bytes; ++i) {
    switch (i % 4) {
      case 0: out += "Sehr geehrte Damen und Herren, anbei der **Plan** für die _Baustelle_ Nummer "; break;
      case 1: out += "> Am Montag schrieb jemand: bitte __bis Freitag__ zurückmelden, danke "; break;
      case 2: out += "- Punkt " + std::to_string(i) + ": datei_name_v2.pdf und ~~alt~~ neu "; break;
      default: out += "Grüße aus der Lindenstraße, Ihre Katrin Vogt "; break;
    }
    out += std::to_string(i) + "\n";
  }
  return out;
}

struct Window : gui::App {
  std::unique_ptr<gui::Context> ctx;
  std::unique_ptr<orbisk_app::ClientState> client;
  orbisk_app::InlinePool* pool = nullptr;
  orbisk_ui::Shell shell;

  explicit Window(std::size_t bytes = 200'000, std::optional<std::size_t> caret = 100'000) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1440, 900};
    ctx = std::move(*gui::Context::create(o));
    orbisk_ui::install_fonts(*ctx);
    auto p = std::make_unique<orbisk_app::InlinePool>(std::make_unique<oe::DemoBackend>(oe::DemoService::create()));
    pool = p.get();
    client = std::make_unique<orbisk_app::ClientState>(std::move(p), orbisk_app::PlatformHooks{}, orbisk_app::Prefs{});
    shell.pages.reading_pane = [](orbisk_app::ClientState& c, gui::Frame& f, const gui::Rect& r) {
      if (c.compose) orbisk_ui::compose_window(c, f, r);
    };
    for (int i = 0; i < 6; ++i) {
      pool->run_all();
      frame();
    }
    client->compose_to({{"Anna", "anna@beispiel.de"}}, "Plan");
    client->compose->draft.text = long_body(bytes);
    for (int i = 0; i < 3; ++i) frame();
    gui::focus_text_input(*ctx, "compose-body");
    // No caret: at the end.
    gui::place_text_input_caret(*ctx, "compose-body", caret.value_or(gui::utf8_length(client->compose->draft.text)));
    frame();
  }
  void logic(gui::Context& c) override { client->pump(c); }
  void update(gui::Frame& f) override { shell.show(*client, f); }
  void frame() {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(*this, false);
  }
};

// The runs of every line, as the body editor's line styler asks for them.
void BM_MarkupLines200KB(benchmark::State& state) {
  const std::string text = long_body();
  for (auto _ : state) {
    std::size_t runs = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t nl = text.find('\n', at);
      const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
      runs += orbisk_app::markup_line_runs(std::string_view(text).substr(at, end - at)).size();
      at = end;
    }
    benchmark::DoNotOptimize(runs);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_MarkupLines200KB)->Unit(benchmark::kMillisecond);

void BM_ComposeFrameIdle200KB(benchmark::State& state) {
  Window w;
  for (auto _ : state) w.frame();
}
BENCHMARK(BM_ComposeFrameIdle200KB)->Unit(benchmark::kMillisecond);

void BM_ComposeFrameTyping200KB(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    w.ctx->headless_backend()->type_text(gui::kRootViewport, "x");
    w.frame();
  }
}
BENCHMARK(BM_ComposeFrameTyping200KB)->Unit(benchmark::kMillisecond);

// Typing at the end of a body of 900 KB and of one of 1 KB: the frames that
// show the typed letter should cost alike.
void BM_ComposeFrameTypingAtTheEnd(benchmark::State& state) {
  Window w(std::size_t(state.range(0)), std::nullopt);
  for (auto _ : state) {
    w.ctx->headless_backend()->type_text(gui::kRootViewport, "x");
    w.frame();
  }
}
BENCHMARK(BM_ComposeFrameTypingAtTheEnd)->Arg(1'000)->Arg(900'000)->Unit(benchmark::kMillisecond);

// Ctrl+V of `range(0)` KB into the empty body: the frames until it holds
// the text, the longest of them apart.
void BM_ComposePaste(benchmark::State& state) {
  const std::string text = long_body(std::size_t(state.range(0)) << 10);
  double longest = 0;
  for (auto _ : state) {
    Window w(0, 0);
    w.ctx->copy_text(text);
    const auto start = std::chrono::steady_clock::now();
    w.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::V, gui::Modifiers::from_keys(false, true, false));
    for (int i = 0; i < 100 && w.client->compose->draft.text.size() < text.size(); ++i) {
      const auto t = std::chrono::steady_clock::now();
      w.frame();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    }
    w.frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_ComposePaste)->ArgName("KB")->Arg(1)->Arg(1024)->Arg(2048)->Arg(5120)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(2);

// Bytes of the heap in use (not what the allocator keeps for reuse).
std::size_t heap_bytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Ctrl+V of `range(0)` KB into the empty body, its lines all laid out (the
// frames go on until the heap stays put), then letters typed at its end:
// the bytes the paste holds (the heap in use then, less before the paste)
// and per byte pasted; the time is that of a frame showing a letter typed
// at the end. Both should grow no faster than the text.
void BM_ComposePasteHeldAndTypedAtItsEnd(benchmark::State& state) {
  const std::string text = long_body(std::size_t(state.range(0)) << 10);
  double held = 0;
  for (auto _ : state) {
    Window w(0, 0);
    w.ctx->copy_text(text);
    w.frame();
    const std::size_t before = heap_bytes();
    w.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::V, gui::Modifiers::from_keys(false, true, false));
    for (int i = 0; i < 100 && w.client->compose->draft.text.size() < text.size(); ++i) w.frame();
    std::size_t last = heap_bytes();
    for (int i = 0, still = 0; i < 4000 && still < 8; ++i) {
      w.frame();
      const std::size_t now = heap_bytes();
      still = (now > last ? now - last : last - now) < (16u << 10) ? still + 1 : 0;
      last = now;
    }
    held = double(heap_bytes()) - double(before);
    constexpr int kKeys = 32;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kKeys; ++k) {
      w.ctx->headless_backend()->type_text(gui::kRootViewport, "x");
      w.frame();
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kKeys);
  }
  state.counters["held_bytes"] = held;
  state.counters["held_per_byte"] = held / double(text.size());
}
BENCHMARK(BM_ComposePasteHeldAndTypedAtItsEnd)->ArgName("KB")->Arg(1024)->Arg(5120)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// The same body in a field that lays the whole text out on every change.
struct Plain : gui::App {
  std::unique_ptr<gui::Context> ctx;
  std::string text = long_body();
  Plain() {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1440, 900};
    ctx = std::move(*gui::Context::create(o));
    orbisk_ui::install_fonts(*ctx);
    gui::focus_text_input(*ctx, "body");
    gui::place_text_input_caret(*ctx, "body", 100'000);
  }
  void update(gui::Frame& f) override {
    gui::CentralPanel().show(f, [&](const gui::Rect&) {
      gui::TextInputOptions o;
      o.edit.multiline = true;
      o.format = orbisk_ui::body_format();
      o.width = 700;
      o.height = 600;
      gui::text_input(f, "body", text, o);
    });
  }
};

void BM_WholeTextFieldTyping200KB(benchmark::State& state) {
  Plain p;
  for (auto _ : state) {
    p.ctx->headless_backend()->type_text(gui::kRootViewport, "x");
    p.ctx->request_repaint_of(gui::kRootViewport);
    p.ctx->run_once(p, false);
  }
}
BENCHMARK(BM_WholeTextFieldTyping200KB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
