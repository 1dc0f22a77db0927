// What Lumivo's frames cost its interface thread (bench/frame_cost.hpp):
// the frames of one Page Down (or Page Up) in a deck of 3 slides and of
// 300, and a frame in which nothing changed.

#include <benchmark/benchmark.h>

#include "bench/frame_cost.hpp"
#include "bench/lumivo_window_bench.hpp"

namespace {

void BM_LumivoFrames(benchmark::State& state) {
  lumivo_bench::HeadlessWindow<> w("lumivo-frame-cost-");
  auto& deck = w.r.app->doc.deck;
  while (deck.slides.size() < std::size_t(state.range(0))) deck.insert_slide(deck.layouts[1].id, deck.slides.size());
  bench::measure_moves(state, *w.ctx, w.r, gui::Key::PageDown, gui::Key::PageUp,
                       [&] { return std::uint64_t(w.r.app->current_slide); });
}
BENCHMARK(BM_LumivoFrames)->ArgName("slides")->Arg(3)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
