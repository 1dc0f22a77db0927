// What Orbisk's frames cost its interface thread (bench/frame_cost.hpp):
// the frames of one step down (or up) the message list of the demo inbox
// and of a list of 2,000 conversations, and a frame in which nothing
// changed.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "bench/frame_cost.hpp"
#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/shell.hpp"

namespace {

namespace oe = orbisk_engine;

// The demo service behind the program's own workers, which answer off the
// interface thread.
struct Window : gui::App {
  std::unique_ptr<gui::Context> ctx;
  std::unique_ptr<orbisk_app::ClientState> client;
  orbisk_ui::Shell shell;

  Window() {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1440, 900};
    ctx = std::move(*gui::Context::create(o));
    orbisk_ui::install_fonts(*ctx);
    auto pool = orbisk_app::start_worker_pool(std::make_unique<oe::DemoBackend>(oe::DemoService::create()),
                                              [waker = ctx->waker()] { waker.request_repaint(); });
    client = std::make_unique<orbisk_app::ClientState>(std::move(pool), orbisk_app::PlatformHooks{}, orbisk_app::Prefs{});
  }
  void logic(gui::Context& c) override { client->pump(c); }
  void update(gui::Frame& f) override { shell.show(*client, f); }
};

void BM_OrbiskFrames(benchmark::State& state) {
  Window w;
  for (int i = 0; i < 200 && w.client->threads.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    w.ctx->headless_backend()->advance(0.1);
    bench::idle_frame(*w.ctx, w);
  }
  auto& threads = w.client->threads;
  const auto base = threads;
  for (std::size_t i = 0; threads.size() < std::size_t(state.range(0)) && !base.empty(); ++i) {
    oe::ThreadSummary t = base[i % base.size()];
    t.id += "-" + std::to_string(i);
    t.date -= oe::TimeMs(i) * 3'600'000;
    threads.push_back(std::move(t));
  }
  bench::measure_moves(state, *w.ctx, w, gui::Key::ArrowDown, gui::Key::ArrowUp,
                       [&] { return std::hash<std::string>{}(w.client->selected_thread.value_or("")); });
}
BENCHMARK(BM_OrbiskFrames)->ArgName("conversations")->Arg(0)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
