// Costs of the presentation model's hot paths: an undo snapshot (whole-deck
// copy), typing into a long text body, preset outlines per frame, and the
// scan of the installed fonts.

#include <benchmark/benchmark.h>

#include "lumivo/model/fonts.hpp"
#include "lumivo/model/geom.hpp"
#include "lumivo/model/templates.hpp"

using namespace lumivo_model;

namespace {

// Slides that new_deck starts with count towards the total and keep their own content; only the
// added ones are filled here.
Deck big_deck(size_t slides) {
  Deck d = new_deck("Klar", "Bench", "2026-01-01T00:00:00Z");
  // 1,048,576 equal bytes in the deck's media, which no shape made here refers to.
  d.add_media(std::vector<uint8_t>(1 << 20, 7), "png");
  const uint64_t content = d.layouts[1].id;
  while (d.slides.size() < slides) {
    const size_t at = d.insert_slide(content, d.slides.size());
    // Taken after the insert, which may move the slides in memory. The layout has to give at least
    // two shapes with text, as both are used unchecked.
    Slide& s = d.slides[at];
    s.shapes[0].text->replace_range(0, 0, "Slide title " + std::to_string(at), RunStyle{});
    s.shapes[1].text->replace_range(0, 0, "First point\nSecond point with more words\nThird point", RunStyle{});
    Shape box = d.new_text_box({100, 100, 300, 40}, "A note on this slide");
    s.shapes.push_back(box);
    s.shapes.push_back(d.new_preset_shape({500, 300, 100, 100}, "star5"));
    s.notes = "Speaker notes for the slide, a sentence or two long.";
  }
  return d;
}

void BM_DeckCopy500Slides(benchmark::State& state) {
  const Deck deck = big_deck(500);
  for (auto _ : state) {
    // The copy dies at the end of the pass, so the time covers freeing it as well as making it.
    Deck copy = deck;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_DeckCopy500Slides)->Unit(benchmark::kMillisecond);

void BM_TypeIntoLongBody(benchmark::State& state) {
  std::string text;
  while (text.size() < 20000) text += "The quick brown fox jumps over the lazy dog. ";
  // The sentence has 45 characters, so the loop stops at 20,025 and this cuts the text to 20,000.
  text.resize(20000);
  // Overwrites characters at 400, 800 and so on to 19,600: 49 breaks, 50 lines, the length
  // unchanged.
  for (size_t i = 400; i < text.size(); i += 400) text[i] = '\n';
  RunStyle style = RunStyle::body(18, Color::theme(Slot::Dk1));
  TextBody body = TextBody::from_plain_text(text, style);
  size_t caret = 10000;
  for (auto _ : state) {
    // The returned caret is the next position, so the keys follow one another as in real typing.
    caret = body.replace_range(caret, caret, "x", style);
    // Without this reset the body would grow with the number of iterations, and so would the cost
    // of a key. The rebuild is kept out of the time.
    if (body.char_len() > 30000) {
      state.PauseTiming();
      body = TextBody::from_plain_text(text, style);
      caret = 10000;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeIntoLongBody)->Unit(benchmark::kMicrosecond);

void BM_OutlineAndFlattenEveryPreset(benchmark::State& state) {
  const auto names = preset_names();
  for (auto _ : state) {
    size_t points = 0;
    for (std::string_view name : names) {
      for (const Path& p : preset_outline(name, {}, 200, 120)) {
        for (const Polyline& l : flatten_path(p, 16)) points += l.points.size();
      }
    }
    benchmark::DoNotOptimize(points);
  }
  // One item is one preset, so the rate reads as outlines per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_OutlineAndFlattenEveryPreset)->Unit(benchmark::kMicrosecond);

void BM_ScanInstalledFonts(benchmark::State& state) {
  for (auto _ : state) {
    auto catalog = FontCatalog::load();
    benchmark::DoNotOptimize(catalog);
  }
}
BENCHMARK(BM_ScanInstalledFonts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
