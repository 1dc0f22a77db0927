#pragma once
// A deck of many simple slides, as the large-deck tests and benchmarks make
// it: a title and a line of text on each.

#include <string>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_pptx::test {

inline lumivo_model::Deck simple_slides_deck(int slides) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Bench", "2026-01-01T00:00:00Z");
  deck.slides.clear();
  for (int i = 1; i <= slides; ++i) {
    lumivo_model::Slide& s = deck.slides[deck.insert_slide(deck.layouts[6].id, deck.slides.size())];
    s.shapes.push_back(deck.new_text_box({36, 18, 600, 40}, "Folie " + std::to_string(i)));
    s.shapes.push_back(deck.new_text_box({36, 90, 600, 40}, "Ein Punkt auf Folie " + std::to_string(i)));
  }
  return deck;
}

}  // namespace lumivo_pptx::test
