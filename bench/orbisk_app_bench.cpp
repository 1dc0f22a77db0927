// The mail controller applying worker results.

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_set>

#include "orbisk/app/client_state.hpp"
#include "orbisk/engine/tests/fake_backend.hpp"

namespace {

using namespace orbisk_app;
namespace ev = orbisk_engine::events;

// Stands in for a window so that apply_event can run without one: the time stays at 0, repaint
// requests are dropped and no picture gets a texture.
struct NoFrame final : FrameServices {
  double input_time() const override { return 0; }
  void repaint_after(double) override {}
  std::optional<gui::TextureHandle> load_texture(const std::string&, const orbisk_engine::DecodedPicture&) override {
    return std::nullopt;
  }
};

// The id depends on n alone, so two calls with the same n give the same conversation id; both
// benchmarks make their duplicates this way.
orbisk_engine::ThreadSummary summary(std::size_t n) {
  orbisk_engine::ThreadSummary t;
  t.id = "t" + std::to_string(n) + "-Xq3kP9vLm2";
  t.subject = "Betreff " + std::to_string(n);
  t.preview = "Guten Tag, anbei wie besprochen die Unterlagen.";
  return t;
}

// A page of 1,000 older conversations (50 of them listed already) added to
// 50,000 listed. Argument 1: the list has room for the page (as a grown
// vector mostly has); 0: the list must move to a larger buffer first.
void BM_OlderPageIntoLongList(benchmark::State& state) {
  ClientState client(std::make_unique<InlinePool>(std::make_unique<orbisk_engine::testing::NullBackend>()),
                     PlatformHooks{}, Prefs{});
  NoFrame frame;
  std::vector<orbisk_engine::ThreadSummary> listed;
  for (std::size_t i = 0; i < 50'000; ++i) listed.push_back(summary(i));
  std::vector<orbisk_engine::ThreadSummary> page;
  // Ids 49,950 to 49,999 repeat the last 50 of the list; the other 950 are new.
  for (std::size_t i = 49'950; i < 50'950; ++i) page.push_back(summary(i));
  for (auto _ : state) {
    state.PauseTiming();
    // Gives up the buffer grown in the round before. Assignment keeps a buffer that is large
    // enough, so without this the later rounds of argument 0 could find room as well.
    client.threads.clear();
    client.threads.shrink_to_fit();
    if (state.range(0) == 1) client.threads.reserve(52'000);
    client.threads = listed;
    // The page is copied while the clock stands, because the event is moved into the client and
    // used up each round.
    orbisk_engine::ThreadPage p{page, 12345};
    ev::ThreadsLoaded event{client.list_generation, true, std::move(p)};
    state.ResumeTiming();
    client.apply_event(frame, std::move(event));
    benchmark::DoNotOptimize(client.threads.data());
  }
  // 50,000 + 950; with the duplicates kept it would be 51,000.
  if (client.threads.size() != 50'950) state.SkipWithError("wrong list length");
}
BENCHMARK(BM_OlderPageIntoLongList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// For scale: the same deduplication with every listed id put into a set.
void BM_OlderPageIntoLongListAllIdsHashed(benchmark::State& state) {
  std::vector<orbisk_engine::ThreadSummary> listed;
  for (std::size_t i = 0; i < 50'000; ++i) listed.push_back(summary(i));
  std::vector<orbisk_engine::ThreadSummary> page;
  for (std::size_t i = 49'950; i < 50'950; ++i) page.push_back(summary(i));
  std::vector<orbisk_engine::ThreadSummary> threads;
  for (auto _ : state) {
    state.PauseTiming();
    threads.clear();
    threads.reserve(52'000);
    threads = listed;
    auto fresh = page;
    state.ResumeTiming();
    std::unordered_set<std::string> ids;
    // Buckets for 51,000 ids up front, so no rehash is timed; filling and freeing the set are.
    ids.reserve(threads.size() + fresh.size());
    for (const auto& t : threads) ids.insert(t.id);
    // The set copies the id before the conversation is moved away; for the 50 duplicates insert
    // reports false and nothing is added.
    for (auto& t : fresh)
      if (ids.insert(t.id).second) threads.push_back(std::move(t));
    benchmark::DoNotOptimize(threads.data());
  }
}
BENCHMARK(BM_OlderPageIntoLongListAllIdsHashed)->Unit(benchmark::kMillisecond);

}  // namespace
