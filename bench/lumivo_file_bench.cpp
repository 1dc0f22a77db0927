// Saving and opening a native file of 1,000 slides with 300 MB of media:
// writing deck.json and the package, and reading both back.

#include <benchmark/benchmark.h>

#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"

using namespace lumivo_model;

namespace {

Deck big_deck() {
  Deck d = new_deck("Klar", "Bench", "2026-01-01T00:00:00Z");
  const uint64_t content = d.layouts[1].id;
  // 300 pictures of 1 MB each, bytes that do not compress.
  std::vector<std::string> names;
  // One generator state runs on through all 300 pictures, so they differ from each other yet are
  // the same on every run. The state must not start at zero, since shifts and XOR would keep it
  // there.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> bytes(1 << 20);
    for (uint8_t& b : bytes) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      b = static_cast<uint8_t>(x);
    }
    names.push_back(d.add_media(std::move(bytes), "png"));
  }
  // Counts the slides new_deck already made; those get none of the content below.
  while (d.slides.size() < 1000) {
    const size_t at = d.insert_slide(content, d.slides.size());
    Slide& s = d.slides[at];
    // Relies on layout 1 giving a new slide at least two shapes, both with text; neither is
    // checked before use.
    s.shapes[0].text->replace_range(0, 0, "Slide title " + std::to_string(at), RunStyle{});
    s.shapes[1].text->replace_range(0, 0, "First point\nSecond point with more words\nThird point", RunStyle{});
    s.shapes.push_back(d.new_text_box({100, 100, 300, 40}, "A note on this slide"));
    s.shapes.push_back(d.new_preset_shape({500, 300, 100, 100}, "star5"));
    Shape pic;
    pic.id = d.new_id();
    pic.frame = {600, 50, 200, 150};
    // The 1,000 slides share 300 pictures in turn: slide index 650 shows picture 650 % 300 = 50.
    pic.kind.v = KindPicture{names[at % names.size()], {}};
    s.shapes.push_back(pic);
    s.notes = "Speaker notes for the slide, a sentence or two long.";
  }
  return d;
}

const Deck& deck() {
  // Shared by all four benchmarks and built by whichever runs first, outside its timing loop.
  static const Deck d = big_deck();
  return d;
}

void BM_SaveNative(benchmark::State& state) {
  const Deck& d = deck();
  size_t bytes = 0;
  for (auto _ : state) {
    auto out = save_native(d);
    // A failed save counts as 0 bytes, so it shows as a throughput of zero.
    bytes = out ? out->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveNative)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadNative(benchmark::State& state) {
  // Saved once before the loop and kept in memory, so neither the save nor a disk is part of the
  // loading time. The result is used unchecked, so the save has to succeed.
  const auto bytes = *save_native(deck());
  for (auto _ : state) {
    auto d = load_native(bytes);
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadNative)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteDeckJson(benchmark::State& state) {
  const Deck& d = deck();
  for (auto _ : state) benchmark::DoNotOptimize(write_deck_document(d));
}
BENCHMARK(BM_WriteDeckJson)->Unit(benchmark::kMillisecond);

void BM_ReadDeckJson(benchmark::State& state) {
  // The rate reported below is based on this text's length, not on the size of the whole package.
  const std::string text = write_deck_document(deck());
  for (auto _ : state) benchmark::DoNotOptimize(read_deck_document(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDeckJson)->Unit(benchmark::kMillisecond);

}  // namespace
