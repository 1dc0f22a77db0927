// Orbisk's window shell: one headless frame of the working window with two
// mailboxes of 25 folders, favourites and toasts; the cost of choosing a
// text in German and English (which must not allocate) and in Turkish.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/demo.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/shell.hpp"
#include "shared/gui/headless.hpp"

namespace {

std::atomic<std::uint64_t> g_allocations{0};

}  // namespace

// Optimised, g++ sees new's malloc and delete's free meet in inlined code
// and takes them for a mismatch; both are this file's own pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

namespace oe = orbisk_engine;

struct Window : gui::App {
  std::unique_ptr<gui::Context> ctx;
  std::unique_ptr<orbisk_app::ClientState> client;
  orbisk_app::InlinePool* pool = nullptr;
  orbisk_ui::Shell shell;

  Window() {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1440, 900};
    ctx = std::move(*gui::Context::create(o));
    orbisk_ui::install_fonts(*ctx);
    auto p = std::make_unique<orbisk_app::InlinePool>(
        std::make_unique<oe::DemoBackend>(oe::DemoService::create()));
    pool = p.get();
    client = std::make_unique<orbisk_app::ClientState>(std::move(p), orbisk_app::PlatformHooks{}, orbisk_app::Prefs{});
    for (int i = 0; i < 6; ++i) {
      pool->run_all();
      frame();
    }
    // Two mailboxes of 25 folders each, five favourites, toasts and a held send.
    auto& boxes = client->start_data->mailboxes;
    boxes.resize(2);
    for (auto& m : boxes) {
      while (m.folders.size() < 25)
        m.folders.push_back({"f" + std::to_string(m.folders.size()), "Ordner " + std::to_string(m.folders.size()),
                             std::uint32_t(m.folders.size() * 7 % 13), 40, oe::FolderRole::Custom});
    }
    for (int i = 0; i < 5; ++i) client->prefs.favorites.push_back({boxes[0].id, boxes[0].folders[std::size_t(i)].id});
    client->show_toast("Einstellungen gespeichert");
    orbisk_app::MailToast undo;
    undo.text = "Konversation archiviert";
    undo.undo = oe::MailAction{};
    client->toasts.push_back(undo);
    client->held_sends.push_back({oe::Draft{}, "cid", ctx->now()});
    for (int i = 0; i < 10; ++i) {
      ctx->headless_backend()->advance(0.1);
      frame();
    }
  }
  void logic(gui::Context& c) override { client->pump(c); }
  void update(gui::Frame& f) override { shell.show(*client, f); }
  void frame() {
    ctx->request_repaint_of(gui::kRootViewport);
    ctx->run_once(*this, false);
  }
};

void BM_WorkingWindowFrame(benchmark::State& state) {
  Window w;
  for (auto _ : state) w.frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorkingWindowFrame)->Unit(benchmark::kMicrosecond);

// The working window with 2,000 conversations in the message list (the
// rows outside the scroll area keep only their place).
void BM_MessageListFrame2000(benchmark::State& state) {
  Window w;
  auto& threads = w.client->threads;
  const auto base = threads;
  threads.clear();
  for (std::size_t i = 0; threads.size() < 2000; ++i) {
    oe::ThreadSummary t = base[i % base.size()];
    t.id += "-" + std::to_string(i);
    t.date -= oe::TimeMs(i) * 3'600'000;
    threads.push_back(std::move(t));
  }
  w.client->multi_selection = {threads[1].id, threads[2].id};
  for (int i = 0; i < 10; ++i) {
    w.ctx->headless_backend()->advance(0.1);
    w.frame();
  }
  for (auto _ : state) w.frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageListFrame2000)->Unit(benchmark::kMicrosecond);

void BM_LangTextGermanEnglish(benchmark::State& state) {
  const orbisk_app::Lang de = orbisk_app::Lang::De, en = orbisk_app::Lang::En;
  std::uint64_t before = g_allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(de.text("Posteingang", "Inbox"));
    benchmark::DoNotOptimize(en.text("Posteingang", "Inbox"));
  }
  state.counters["allocations"] = double(g_allocations.load() - before);
}
BENCHMARK(BM_LangTextGermanEnglish);

void BM_LangTextTurkish(benchmark::State& state) {
  const orbisk_app::Lang tr = orbisk_app::Lang::Tr;
  (void)tr.text("Posteingang", "Inbox");  // builds the map
  std::uint64_t before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(tr.text("Posteingang", "Inbox"));
  state.counters["allocations"] = double(g_allocations.load() - before);
}
BENCHMARK(BM_LangTextTurkish);

}  // namespace
