// Undo on a long deck: one plain snapshot plus one shape edit on a
// 300-slide deck (against a whole-deck copy), and the memory of 200 steps
// against the deck's own size.

#include <benchmark/benchmark.h>

#include <random>

#include "lumivo/edit/selection_edits.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/model/templates.hpp"

namespace {

using lumivo_model::Deck;

// 300 slides of title and content, each with a few paragraphs and five
// text boxes.
Deck long_deck() {
  Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-01-01T00:00:00Z");
  while (deck.slides.size() < 300) deck.insert_slide(deck.layouts[1].id, deck.slides.size());
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    auto& slide = deck.slides[i];
    for (auto& shape : slide.shapes)
      if (shape.text)
        shape.text->set_text_keep_styles("Folie " + std::to_string(i) +
                                         "\nUmsatz und Ziele im Quartal\nZweiter Punkt mit etwas Text\nDritter Punkt");
    for (int b = 0; b < 5; ++b) {
      auto box = deck.new_text_box({40.0f + b * 10, 300.0f + b * 20, 300, 40}, "Notiz " + std::to_string(b));
      slide.shapes.push_back(std::move(box));
    }
  }
  return deck;
}

lumivo_edit::EditState state_with(const Deck& deck) {
  lumivo_edit::EditState s;
  s.doc.deck = deck;
  return s;
}

// Selects the first text box of slide i.
void select_on(lumivo_edit::EditState& s, std::size_t i) {
  s.current_slide = i;
  s.selection = {s.doc.deck.slides[i].shapes.back().id};
}

void BM_SnapshotAndOneShapeEdit(benchmark::State& state) {
  auto s = state_with(long_deck());
  std::size_t i = 0;
  bool bold = false;
  for (auto _ : state) {
    select_on(s, i++ % s.doc.deck.slides.size());
    lumivo_edit::set_run_property(s, lumivo_edit::bold_change(bold));  // one plain step and the edit
    bold = !bold;
  }
  state.counters["undo_steps"] = double(s.doc.undo_stack.size());
}
BENCHMARK(BM_SnapshotAndOneShapeEdit)->Unit(benchmark::kMicrosecond);

// What every step would cost as a whole copy of the deck.
void BM_WholeDeckCopy(benchmark::State& state) {
  const Deck deck = long_deck();
  for (auto _ : state) {
    Deck copy = deck;
    benchmark::DoNotOptimize(copy.slides.data());
  }
}
BENCHMARK(BM_WholeDeckCopy)->Unit(benchmark::kMicrosecond);

// 200 edits on random slides; the stack's bytes against the deck's.
void BM_MemoryOf200Steps(benchmark::State& state) {
  const Deck deck = long_deck();
  const std::size_t deck_bytes = lumivo_edit::DeckSnapshot::approximate_bytes({lumivo_edit::DeckSnapshot::of(deck, nullptr)});
  std::size_t stack_bytes = 0;
  for (auto _ : state) {
    auto s = state_with(deck);
    std::mt19937 random(7);
    for (int step = 0; step < 200; ++step) {
      select_on(s, random() % s.doc.deck.slides.size());
      lumivo_edit::set_run_property(s, lumivo_edit::size_change(float(10 + step % 20)));
    }
    stack_bytes = lumivo_edit::DeckSnapshot::approximate_bytes(s.doc.undo_stack);
  }
  state.counters["deck_kib"] = double(deck_bytes) / 1024;
  state.counters["stack_kib"] = double(stack_bytes) / 1024;
  state.counters["stack_per_deck"] = double(stack_bytes) / double(deck_bytes);
}
BENCHMARK(BM_MemoryOf200Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
