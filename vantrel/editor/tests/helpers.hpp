/*
 * Builds editors from plain strings, one paragraph for each, and can put a clock moved by hand
 * behind their undo history.
 */
#pragma once
// Small builders for the editor's tests.

#include <chrono>
#include <memory>

#include "vantrel/editor/editor.hpp"

namespace vantrel_editor::testing {

// A monotonic clock the test moves by hand.
struct FakeClock {
  // Shared, so that the history's clock function sees each advance.
  std::shared_ptr<History::Clock::time_point> now = std::make_shared<History::Clock::time_point>();
  void advance(double seconds) {
    *now += std::chrono::duration_cast<History::Clock::duration>(std::chrono::duration<double>(seconds));
  }
};

inline Document doc_of(std::initializer_list<std::string> texts) {
  Document d;
  // Removes what a default document may start with, leaving only the given texts.
  d.body.clear();
  for (const auto& t : texts) d.body.push_back(Paragraph::from_text(t, {}));
  return d;
}

inline Editor editor_of(std::initializer_list<std::string> texts, FakeClock* clock = nullptr) {
  Editor e = Editor::create(doc_of(texts));
  if (clock) {
    // The function captures the pointer and not the FakeClock, so the time outlives that object.
    auto now = clock->now;
    e.history.clock = [now] { return *now; };
  }
  return e;
}

inline std::string text(const Editor& e, std::size_t para = 0) { return e.document.body[para].text(); }

}  // namespace vantrel_editor::testing
