#include "vantrel/doc/history.hpp"

#include <utility>

namespace vantrel_doc {

namespace {

constexpr auto kMergeWindow = std::chrono::milliseconds(1500);

// What `older` holds of paragraphs that `newer` shares no record of.
std::size_t held_apart(const Document& older, const Document& newer) {
  return older.body.bytes_apart(newer.body) + older.header.bytes_apart(newer.header) +
         older.footer.bytes_apart(newer.footer);
}

}  // namespace

std::size_t History::held_bytes() const {
  std::size_t sum = 0;
  for (const Snapshot& s : undo_steps) sum += s.held;
  return sum;
}

void History::push(const Document& doc, const Selection& selection, std::uint8_t kind, std::uint8_t story) {
  const Clock::time_point now = clock();
  bool merges = false;
  if (kind < kStepOther && last_time && kind == last_kind && !undo_steps.empty() &&
      undo_steps.back().story == story) {
    // A clock reading before the last push counts as no time passed.
    auto elapsed = now > *last_time ? now - *last_time : Clock::duration::zero();
    merges = elapsed < kMergeWindow;
  }
  last_kind = kind;
  last_time = now;
  redo_steps.clear();
  if (merges) return;
  if (!undo_steps.empty()) undo_steps.back().held = held_apart(undo_steps.back().doc, doc);
  undo_steps.push_back(Snapshot{doc, selection, story});
  std::size_t held = held_bytes();
  while (undo_steps.size() > kMaxSteps || (undo_steps.size() > 1 && held > max_bytes)) {
    held -= undo_steps.front().held;
    undo_steps.pop_front();
  }
}

namespace {

// Takes the newest snapshot of `from` as the current state and keeps the
// current one on `to`; false when `from` is empty.
bool swap_in(std::deque<Snapshot>& from, std::deque<Snapshot>& to, Document& doc, Selection& selection,
             std::uint8_t& story) {
  if (from.empty()) return false;
  Snapshot taken = std::move(from.back());
  from.pop_back();
  to.push_back(Snapshot{std::move(doc), selection, story});
  doc = std::move(taken.doc);
  selection = taken.selection;
  story = taken.story;
  return true;
}

}  // namespace

bool History::undo(Document& doc, Selection& selection, std::uint8_t& story) {
  if (!swap_in(undo_steps, redo_steps, doc, selection, story)) return false;
  last_time.reset();
  return true;
}

bool History::redo(Document& doc, Selection& selection, std::uint8_t& story) {
  if (!swap_in(redo_steps, undo_steps, doc, selection, story)) return false;
  undo_steps.back().held = held_apart(undo_steps.back().doc, doc);
  last_time.reset();
  return true;
}

}  // namespace vantrel_doc
