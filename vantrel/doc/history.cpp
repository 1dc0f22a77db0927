#include "vantrel/doc/history.hpp"

#include <utility>

namespace vantrel_doc {

namespace {
constexpr auto kMergeWindow = std::chrono::milliseconds(1500);
}

void History::push(const Document& doc, const Selection& selection, std::uint8_t kind) {
  const Clock::time_point now = clock();
  bool merges = false;
  if (kind < kStepOther && last_time && kind == last_kind) {
    // A clock reading before the last push counts as no time passed.
    auto elapsed = now > *last_time ? now - *last_time : Clock::duration::zero();
    merges = elapsed < kMergeWindow;
  }
  last_kind = kind;
  last_time = now;
  redo_steps.clear();
  if (merges) return;
  undo_steps.push_back(Snapshot{doc, selection});
  while (undo_steps.size() > kMaxSteps) undo_steps.pop_front();
}

bool History::undo(Document& doc, Selection& selection) {
  if (undo_steps.empty()) return false;
  Snapshot taken = std::move(undo_steps.back());
  undo_steps.pop_back();
  redo_steps.push_back(Snapshot{std::move(doc), selection});
  doc = std::move(taken.doc);
  selection = taken.selection;
  last_time.reset();
  return true;
}

bool History::redo(Document& doc, Selection& selection) {
  if (redo_steps.empty()) return false;
  Snapshot taken = std::move(redo_steps.back());
  redo_steps.pop_back();
  undo_steps.push_back(Snapshot{std::move(doc), selection});
  doc = std::move(taken.doc);
  selection = taken.selection;
  last_time.reset();
  return true;
}

}  // namespace vantrel_doc
