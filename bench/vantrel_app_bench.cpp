// Vantrel's shell: a window from nothing to its first headless frame, the
// command search the title row runs on every keystroke, the frames of a
// long paragraph, a key typed into one of 0 to 10 MB once it is laid out
// (the same at every length), a paste of up to 2 MB of lines, and the
// memory a paste of up to 50 MB of lines holds.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

#include "bench/median.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/headless.hpp"
#include "shared/gui/tests/lines_of_text.hpp"
#include "shared/platform/files.hpp"
#include "vantrel/app/command_table.hpp"
#include "vantrel/app/doc_app.hpp"
#include "vantrel/app/texts.hpp"
#include "vantrel/doc/tests/words_line.hpp"

namespace {

struct OneWindow : gui::App {
  vantrel_app::DocApp* app = nullptr;
  void update(gui::Frame& f) override { app->update(f); }
};

// A temporary settings folder and no update check, for the whole run.
void quiet_environment() {
  static bool done = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
    if (char* made = mkdtemp(dir.data())) setenv("APPDATA", made, 1);
    setenv("QUENLOFT_KEINE_UPDATES", "1", 1);
    return true;
  }();
  (void)done;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  quiet_environment();
  for (auto _ : state) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1320, 900};
    auto ctx = gui::Context::create(o);
    OneWindow w;
    auto app = vantrel_app::DocApp::create(**ctx, {vantrel_app::StartMode::Blank{}}, vantrel_app::AppServices{});
    w.app = app.get();
    (*ctx)->run_once(w, false);
    benchmark::DoNotOptimize(app->layouts_made);
    app.reset();
    ctx->reset();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_SearchTwoLetters(benchmark::State& state) {
  vantrel_app::set_ui_language(std::uint8_t(state.range(0)));
  const char* queries[] = {"fe", "sp", "ze", "ta"};
  std::size_t i = 0, found = 0;
  vantrel_app::search_commands("warm up");
  for (auto _ : state) {
    auto rows = vantrel_app::search_commands(queries[i++ % 4]);
    found += rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_SearchTwoLetters)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

using vantrel_test::words_line;

double ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// A headless window of 1320 x 900 on `mode`; frame() runs one frame of it
// and says how long it took.
struct Window {
  explicit Window(vantrel_app::StartMode mode) {
    quiet_environment();
    (void)vantrel_app::await_document_fonts();
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1320, 900};
    ctx = std::move(*gui::Context::create(o));
    app = vantrel_app::DocApp::create(*ctx, std::move(mode), vantrel_app::AppServices{});
    w.app = app.get();
  }
  ~Window() {
    app.reset();
    ctx.reset();
  }
  double frame() {
    const auto t = std::chrono::steady_clock::now();
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(w, false);
    return ms(t);
  }
  std::unique_ptr<gui::Context> ctx;
  OneWindow w;
  std::unique_ptr<vantrel_app::DocApp> app;
};

// A text file of `text` in a temporary folder.
struct TextFile {
  explicit TextFile(const std::string& text) : folder(std::move(*platform::make_temp_folder("vantrel-bench-"))) {
    (void)platform::replace_file(path, text, {.sync = false});
  }
  platform::TempFolder folder;
  std::filesystem::path path = folder.path() / "text.txt";
};

struct Frames {
  double worst_ms = 0, first_ms = 0, key_ms = 0;
};

// A text file opened in a headless window: the longest of its first 200
// frames, the first frame from the start, and the frames that show a key
// typed at the document's start.
Frames frames_of(const std::string& text) {
  const TextFile file(text);
  Frames out;
  const auto started = std::chrono::steady_clock::now();
  Window win(vantrel_app::StartMode{vantrel_app::StartMode::Path{file.path}});
  for (int i = 0; i < 200; ++i) {
    out.worst_ms = std::max(out.worst_ms, win.frame());
    if (i == 0) out.first_ms = ms(started);
  }
  const auto t = std::chrono::steady_clock::now();
  win.ctx->headless_backend()->type_text(gui::kRootViewport, "N");
  for (int i = 0; i < 2; ++i) win.frame();
  out.key_ms = ms(t);
  return out;
}

void report(benchmark::State& state, const Frames& f) {
  state.counters["worst_frame_ms"] = f.worst_ms;
  state.counters["first_frame_ms"] = f.first_ms;
  state.counters["key_ms"] = f.key_ms;
}

// A text file of one line of words of `range(0)` KB.
void BM_LongLineFrames(benchmark::State& state) {
  const std::string text = words_line(std::size_t(state.range(0)) << 10) + "\n";
  Frames f;
  for (auto _ : state) f = frames_of(text);
  report(state, f);
}
BENCHMARK(BM_LongLineFrames)->ArgName("KB")->Arg(1)->Arg(1024)->Arg(4096)->Arg(10240)->Unit(benchmark::kMillisecond)->Iterations(1);

// Words of varying length in an order that does not repeat, as prose has
// them: a key moves the rows after it only as far as the next row with room.
std::string prose_line(std::size_t bytes) {
  static const char* const kWords[] = {"a",     "in",      "the",  "word", "after",    "letter", "against",
                                       "reader", "document", "of",   "page", "paragraphs", "on",    "Quenloft"};
  std::string line;
  line.reserve(bytes + 16);
  std::uint32_t seed = 12345;
  while (line.size() < bytes) {
    seed = seed * 1664525u + 1013904223u;
    line += kWords[(seed >> 16) % std::size(kWords)];
    line += ' ';
  }
  line.resize(bytes);
  return line;
}

// The frame that takes a key at the start of the document, once the window
// has laid it out whole (the time; the first and the median as counters),
// and the frame after it (a counter).
// Without a key, a letter is typed; `together` keys come in one frame, as
// behind a slow one; with `apart`, the caret moves off and back in a frame
// before each, so that each is the first of an undo step; with `settled`,
// the pages are counted whole again before each, as after a pause; with
// `at_end`, the keys go to the end of the long paragraph instead.
void key_frames(benchmark::State& state, const std::string& text, std::optional<gui::Key> key = std::nullopt,
                int together = 1, bool apart = false, bool settled = false, bool at_end = false) {
  const TextFile file(text);
  Window win(vantrel_app::StartMode{vantrel_app::StartMode::Path{file.path}});
  for (int i = 0; i < 100000; ++i) {
    win.frame();
    const auto& pages = win.app->layout_cache.pages;
    if (i > 10 && pages && pages->complete) break;
  }
  double after = 0;
  std::vector<double> keys;
  if (at_end) {
    // The text's last paragraph is the empty one after its line feed.
    win.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::End, gui::Modifiers::from_keys(false, true, false));
    win.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::ArrowLeft, {});
    win.frame();
  }
  for (auto _ : state) {
    for (int i = 0; settled && i < 100000; ++i) {
      const auto& pages = win.app->layout_cache.pages;
      if (pages && pages->complete) break;
      win.frame();
    }
    if (apart) {
      win.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::ArrowRight, {});
      win.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::ArrowLeft, {});
      win.frame();
    }
    for (int k = 0; k < together; ++k) {
      if (key) win.ctx->headless_backend()->press_key(gui::kRootViewport, *key, {});
      else win.ctx->headless_backend()->type_text(gui::kRootViewport, "N");
    }
    keys.push_back(win.frame());
    state.SetIterationTime(keys.back() / 1000);
    after += win.frame();
  }
  state.counters["next_frame_ms"] = after / double(state.iterations());
  // The first key turns a whole layout into one counted again past it.
  state.counters["first_key_ms"] = keys.empty() ? -1 : keys.front();
  state.counters["median_key_ms"] = bench::median(keys);
}

// A paragraph of `mb` MB; for 0, one of 200 bytes among as short ones
// that fill the pages in view, so that the frames draw as much as with a
// long one.
std::string long_text(bool prose, std::int64_t mb) {
  auto line = [&](std::size_t bytes) { return (prose ? prose_line(bytes) : words_line(bytes)) + "\n"; };
  if (mb > 0) return line(std::size_t(mb) << 20);
  std::string text;
  for (std::size_t k = 0; k < 60; ++k) text += line(200 + k);
  return text;
}

// A letter typed at the start of a paragraph of `range(0)` MB (0: a short
// one) of repeating words, whose rows are all alike: the key moves every
// row after it, and the frames after it count them again.
void BM_KeyInLongParagraph(benchmark::State& state) { key_frames(state, long_text(false, state.range(0))); }
BENCHMARK(BM_KeyInLongParagraph)->ArgName("MB")->Arg(0)->Arg(1)->Arg(4)->Arg(10)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(30);

// The same in a paragraph of prose, whose rows after the key stay.
void BM_KeyInLongProse(benchmark::State& state) { key_frames(state, long_text(true, state.range(0))); }
BENCHMARK(BM_KeyInLongProse)->ArgName("MB")->Arg(0)->Arg(1)->Arg(4)->Arg(10)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(30);

// The same at the paragraph's end, where the caret stands after the text
// before it, however long.
void BM_KeyAtTheEndOfLongProse(benchmark::State& state) {
  key_frames(state, long_text(true, state.range(0)), std::nullopt, 1, false, false, true);
}
BENCHMARK(BM_KeyAtTheEndOfLongProse)->ArgName("MB")->Arg(0)->Arg(1)->Arg(4)->Arg(10)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(30);

// Three letters in one frame: the layout and the word count follow them
// from the record they took before the first.
void BM_KeysTogetherInLongProse(benchmark::State& state) {
  key_frames(state, long_text(true, state.range(0)), std::nullopt, 3);
}
BENCHMARK(BM_KeysTogetherInLongProse)->ArgName("MB")->Arg(0)->Arg(10)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(30);

// A letter that starts an undo step of its own, as the first of each word
// typed after a pause does: the step keeps what the key replaced, not a
// copy of the paragraph.
void BM_FirstKeyOfAStepInLongProse(benchmark::State& state) {
  key_frames(state, long_text(true, state.range(0)), std::nullopt, 1, true);
}
BENCHMARK(BM_FirstKeyOfAStepInLongProse)->ArgName("MB")->Arg(0)->Arg(1)->Arg(10)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(30);

// A letter typed once the pages are counted whole again, as after a pause.
void BM_KeyAfterAPauseInLongProse(benchmark::State& state) {
  key_frames(state, long_text(true, state.range(0)), std::nullopt, 1, false, true);
}
BENCHMARK(BM_KeyAfterAPauseInLongProse)->ArgName("MB")->Arg(0)->Arg(1)->Arg(10)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(20);

// Delete pressed at the start of a paragraph of prose.
void BM_DeleteInLongProse(benchmark::State& state) {
  key_frames(state, long_text(true, state.range(0)), gui::Key::Delete);
}
BENCHMARK(BM_DeleteInLongProse)->ArgName("MB")->Arg(0)->Arg(1)->Arg(10)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(30);

// The control: a page as full, of short paragraphs.
void BM_KeyInShortParagraphs(benchmark::State& state) {
  std::string text;
  for (int k = 0; k < 40; ++k) text += prose_line(300) + "\n";
  key_frames(state, text);
}
BENCHMARK(BM_KeyInShortParagraphs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// Ctrl+V of `range(0)` KB of lines into a blank document: the frames from
// the key until the pages show it, the longest of them apart.
void BM_PasteLines(benchmark::State& state) {
  const std::string text = gui::testing::lines_of_text(std::size_t(state.range(0)) << 10);
  double longest = 0;
  for (auto _ : state) {
    Window win(vantrel_app::StartMode{vantrel_app::StartMode::Blank{}});
    for (int i = 0; i < 20; ++i) win.frame();
    win.ctx->copy_text(text);
    const auto start = std::chrono::steady_clock::now();
    win.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::V, gui::Modifiers::from_keys(false, true, false));
    for (int i = 0; i < 200 && win.app->editor.document.body.size() < 10; ++i) longest = std::max(longest, win.frame());
    for (int i = 0; i < 3; ++i) longest = std::max(longest, win.frame());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_PasteLines)->ArgName("KB")->Arg(1)->Arg(2048)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Bytes of the heap in use (not what the allocator keeps for reuse).
std::size_t heap_bytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Ctrl+V of `range(0)` MB of short lines (about 25 bytes each, as another
// program's list gives them) into a blank document, frames until its pages
// are counted and the heap stays put: the bytes the paste holds then (the
// heap in use less before the Ctrl+V), per byte pasted, and the longest
// frame. The clipboard's own copy of the text is held before and after.
void BM_PasteHeld(benchmark::State& state) {
  std::string text;
  for (std::size_t i = 0; text.size() < (std::size_t(state.range(0)) << 20); ++i)
    text += "Zeile " + std::to_string(i) + " mit Text\n";
  double held = 0, longest = 0;
  for (auto _ : state) {
    Window win(vantrel_app::StartMode{vantrel_app::StartMode::Blank{}});
    for (int i = 0; i < 20; ++i) win.frame();
    win.ctx->copy_text(text);
    win.frame();
    const std::size_t before = heap_bytes();
    const auto start = std::chrono::steady_clock::now();
    win.ctx->headless_backend()->press_key(gui::kRootViewport, gui::Key::V, gui::Modifiers::from_keys(false, true, false));
    std::size_t last = heap_bytes();
    for (int i = 0, still = 0; i < 20'000 && still < 8; ++i) {
      longest = std::max(longest, win.frame());
      const std::size_t now = heap_bytes();
      const bool counted = win.app->layout_current() && win.app->layout_cache.pages->complete &&
                           !win.app->editor.paste_pending() && win.app->editor.document.body.size() > 1;
      still = counted && (now > last ? now - last : last - now) < (64u << 10) ? still + 1 : 0;
      last = now;
    }
    held = double(heap_bytes()) - double(before);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["held_bytes"] = held;
  state.counters["held_per_byte"] = held / double(text.size());
  state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_PasteHeld)->ArgName("MB")->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A letter with `range(0)` combining accents on it, then a word.
void BM_CombiningMarksFrames(benchmark::State& state) {
  std::string text = "a";
  for (std::int64_t k = 0; k < state.range(0); ++k) text += "\xCC\x81";
  text += " Ende\n";
  Frames f;
  for (auto _ : state) f = frames_of(text);
  report(state, f);
}
BENCHMARK(BM_CombiningMarksFrames)->ArgName("marks")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
