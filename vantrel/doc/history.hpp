#pragma once
// Undo and redo as whole-document snapshots. Before every edit the caller
// pushes the document and selection as they were; quick runs of typing or of
// deleting merge into one step. A snapshot is a full Document value, but its
// paragraph lists share unchanged paragraphs with the document (copy on
// write), so 300 steps of a long document cost little more than the
// paragraphs that actually changed. Those can be megabytes each (a key in
// a paragraph of megabytes copies it for the step), so the steps kept also
// hold no more than a budget of memory; the oldest go first.
//
// One history serves every story of a document: each snapshot keeps the
// caller's story byte, and undo and redo hand back the story of the state
// they restore, so the caller can put that story back in place.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

// The byte passed to History::push.
enum StepKind : std::uint8_t {
  kStepTyping = 0,    // merges with typing less than 1.5 s before
  kStepDeleting = 1,  // Backspace/Delete; merges with deleting less than 1.5 s before
  kStepOther = 2,     // every other edit (and any larger value); never merges
};

struct Snapshot {
  Document doc;
  Selection selection;
  std::uint8_t story = 0;  // the caller's story when the snapshot was taken
  // About the bytes of paragraphs it holds that the state after it does
  // not: what dropping it frees. Known once the state after it is.
  std::size_t held = 0;
  // What edits changed in place, oldest first, in records it shares with
  // the states after it (Lending): its own paragraphs are those records
  // with these, and those of the snapshots after it, taken back.
  std::vector<Lender::Lent> lent;
};

struct History {
  using Clock = std::chrono::steady_clock;

  static constexpr std::size_t kMaxSteps = 300;
  static constexpr std::size_t kMaxBytes = std::size_t(256) << 20;

  std::deque<Snapshot> undo_steps;  // oldest first, at most kMaxSteps
  std::deque<Snapshot> redo_steps;  // newest last
  // The undo steps but the newest hold no more than this (Snapshot::held).
  std::size_t max_bytes = kMaxBytes;
  std::uint8_t last_kind = kStepOther;
  std::optional<Clock::time_point> last_time;  // none: the next push starts a step
  // The monotonic clock; tests put their own here.
  std::function<Clock::time_point()> clock = [] { return Clock::now(); };

  // Records the state before an edit of `kind` in `story`; clears the redo
  // steps. A push merges only into a step of the same story.
  void push(const Document& doc, const Selection& selection, std::uint8_t kind, std::uint8_t story = 0);
  // Swaps the current state (in `story`) with the newest undo step; false
  // when there is none. `story` becomes the restored state's story.
  bool undo(Document& doc, Selection& selection, std::uint8_t& story);
  bool redo(Document& doc, Selection& selection, std::uint8_t& story);
  // The same for callers with one story.
  bool undo(Document& doc, Selection& selection) {
    std::uint8_t story = 0;
    return undo(doc, selection, story);
  }
  bool redo(Document& doc, Selection& selection) {
    std::uint8_t story = 0;
    return redo(doc, selection, story);
  }
  bool can_undo() const { return !undo_steps.empty(); }
  bool can_redo() const { return !redo_steps.empty(); }
  // The next push starts a new step (after a caret move with the keyboard).
  void reset_merge() { last_time.reset(); }
  // The sum of the undo steps' Snapshot::held.
  std::size_t held_bytes() const;
};

// While an edit runs, the undo steps of `history` are the thread's Lender:
// the first key of a new step changes its paragraph in place, megabytes
// long as it may be, and the step keeps what the keys replaced. Undo gives
// the step its own copy back.
class Lending final : public Lender {
 public:
  explicit Lending(History& history) : h_(history) {}
  std::size_t holders(std::size_t at, const Paragraph* record) const override;
  Taken lent(Lent splice) override;
  void unlend(Taken taken) noexcept override;

 private:
  History& h_;
};

}  // namespace vantrel_doc
