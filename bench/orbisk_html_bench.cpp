// Mail bodies: hostile HTML against a flat body of the same size (time, and
// peak memory measured in a child process), and a reading-pane frame over a
// 20,000-block body.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <imgui.h>

#include <functional>
#include <string>

#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/html/convert.hpp"
#include "orbisk/html/dom.hpp"
#include "orbisk/html/reading.hpp"
#include "orbisk/html/render.hpp"
#include "orbisk/ui/fonts.hpp"
#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"

namespace {

using orbisk_html::html_to_body;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string s;
  s.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

std::string nested(std::size_t n) { return repeat("<div>", n) + "text" + repeat("</div>", n); }
std::string misnested(std::size_t n) { return repeat("<b>x<i>y</b>z</i>", n); }
std::string table(std::size_t rows, std::size_t cols) {
  std::string s = "<table border=1>";
  for (std::size_t r = 0; r < rows; ++r) s += "<tr>" + repeat("<td>cell</td>", cols) + "</tr>";
  return s + "</table>";
}
std::string paragraphs(std::size_t n) { return repeat("<p>Ein kurzer Absatz.</p>", n); }
std::string text(std::size_t bytes) { return repeat("Lorem ipsum dolor sit amet. ", bytes / 28 + 1).substr(0, bytes); }

// A flat body of the same size: plain paragraphs of words.
std::string flat_like(const std::string& hostile) {
  return repeat("<p>Lorem ipsum dolor sit amet, consectetur.</p>", hostile.size() / 46 + 1).substr(0, hostile.size());
}

struct Case {
  const char* name;
  std::function<std::string()> hostile;
  // The same markup without the nesting (or misnesting), where there is one.
  std::function<std::string()> flat;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"nested_1e5", [] { return nested(100000); }, [] { return repeat("<div></div>", 100000) + "text"; }},
      {"misnested_b_i", [] { return misnested(50000); }, [] { return repeat("<b>x<i>y</i>z</b>", 50000); }},
      {"table_1000x100", [] { return table(1000, 100); }, nullptr},
      {"paragraphs_30000", [] { return paragraphs(30000); }, nullptr},
      {"text_32MiB", [] { return text(32u << 20); }, nullptr},
  };
  return c;
}

// Peak resident memory (KiB) of converting `html` in a child process.
long child_peak_kib(const std::string& html) {
  const pid_t pid = fork();
  if (pid == 0) {
    auto m = html_to_body(html);
    _exit(m.blocks.empty() ? 1 : 0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss;
}

void BM_Hostile(benchmark::State& state) {
  const Case& c = cases()[std::size_t(state.range(0))];
  const std::string hostile = c.hostile();
  const std::string flat = c.flat ? c.flat() : flat_like(hostile);
  const char* name = c.name;
  double hostile_s = 0, flat_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(html_to_body(hostile));
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(html_to_body(flat));
    auto t2 = std::chrono::steady_clock::now();
    hostile_s += std::chrono::duration<double>(t1 - t0).count();
    flat_s += std::chrono::duration<double>(t2 - t1).count();
  }
  state.SetLabel(name);
  state.counters["time_ratio"] = hostile_s / std::max(flat_s, 1e-9);
  state.counters["memory_ratio"] = double(child_peak_kib(hostile)) / double(std::max(child_peak_kib(flat), 1L));
}
BENCHMARK(BM_Hostile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2);

// The reading pane over a demo conversation whose message holds the body.
struct PaneApp : gui::App {
  std::unique_ptr<orbisk_app::ClientState> client;
  orbisk_app::InlinePool* pool = nullptr;
  void update(gui::Frame& f) override {
    client->pump(f.context());
    gui::CentralPanel().inner_margin({}).show(f, [&](const gui::Rect& r) { orbisk_html::ReadingPane::show(*client, f, r); });
  }
};

// A headless 1000 x 800 window with the demo mailbox's tax thread open.
struct PaneBench {
  std::unique_ptr<gui::Context> ctx;
  PaneApp app;

  PaneBench() {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1000, 800};
    ctx = std::move(*gui::Context::create(o));
    orbisk_ui::install_fonts(*ctx);
    auto backend = std::make_unique<orbisk_engine::DemoBackend>(orbisk_engine::DemoService::create());
    auto pool = std::make_unique<orbisk_app::InlinePool>(std::move(backend));
    app.pool = pool.get();
    app.client = std::make_unique<orbisk_app::ClientState>(std::move(pool), orbisk_app::PlatformHooks{},
                                                           orbisk_app::Prefs{}, orbisk_html::convert_body);
    settle();
    app.client->open_thread(app.client->mailbox_id, "t-steuer", "eingang");
    settle();
  }
  void frame() {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(app, false);
  }
  void settle() {
    for (int i = 0; i < 4; ++i) {
      app.pool->run_all();
      frame();
    }
  }
};

void BM_PaneFrame20000Blocks(benchmark::State& state) {
  PaneBench bench;
  PaneApp& app = bench.app;
  auto frame = [&] { bench.frame(); };
  std::string html;
  for (int i = 0; i < 20000; ++i)
    html += "<p>Absatz " + std::to_string(i) + " mit <b>etwas</b> Text und einem <a href='https://x.example'>Link</a>.</p>";
  auto& view = app.client->open_conversation->messages.back();
  view.body->html = html;
  view.display = orbisk_html::convert_body(*view.body);
  for (int i = 0; i < 3; ++i) frame();
  bench.ctx->headless_backend()->advance(1.0);  // past the fade-in
  for (int i = 0; i < 3; ++i) frame();
  for (auto _ : state) frame();
  state.counters["blocks"] = double(orbisk_html::body_model_of(view.display)->blocks.size());
}
BENCHMARK(BM_PaneFrame20000Blocks)->Unit(benchmark::kMillisecond);

// A frame of the reading pane showing a message with an embedded picture of
// about 10 MiB: its cache key comes from a digest taken when the body was
// converted, so the frame does not grow with the picture's size.
void BM_PaneFrameWithA10MiBPicture(benchmark::State& state) {
  PaneBench bench;
  PaneApp& app = bench.app;
  auto frame = [&] { bench.frame(); };
  // Base64 of 10 MiB less a little, the largest picture a body may embed.
  const std::string payload((10'485'760 - 30) / 3 * 4, 'Q');
  auto& view = app.client->open_conversation->messages.back();
  view.body->html = "<p>Plan:</p><img src=\"data:image/png;base64," + payload + "\" alt=\"Plan\">";
  view.display = orbisk_html::convert_body(*view.body);
  for (int i = 0; i < 3; ++i) {
    app.pool->run_all();
    frame();
  }
  bench.ctx->headless_backend()->advance(1.0);  // past the fade-in
  for (int i = 0; i < 3; ++i) frame();
  for (auto _ : state) frame();
  state.counters["picture_mib"] = double(payload.size() / 4 * 3) / (1 << 20);
}
BENCHMARK(BM_PaneFrameWithA10MiBPicture)->Unit(benchmark::kMillisecond);

}  // namespace
