#include "vantrel/doc/history.hpp"

#include <utility>

namespace vantrel_doc {

namespace {

constexpr auto kMergeWindow = std::chrono::milliseconds(1500);

// What `older` holds of paragraphs that `newer` shares no record of.
std::size_t held_apart(const Snapshot& older, const Document& newer) {
  std::size_t bytes = older.doc.body.bytes_apart(newer.body) + older.doc.header.bytes_apart(newer.header) +
                      older.doc.footer.bytes_apart(newer.footer);
  for (const Lender::Lent& l : older.lent) bytes += sizeof(l) + l.removed.capacity();
  return bytes;
}

// Splices kept per step before its next key copies the paragraph after all:
// undo takes each back over the whole text.
constexpr std::size_t kMaxLent = 16;

ParagraphList* list_holding(Document& d, std::size_t at, const Paragraph* record) {
  for (ParagraphList* l : {&d.body, &d.header, &d.footer})
    if (at < l->size() && &std::as_const(*l)[at] == record) return l;
  return nullptr;
}

// Gives the newest undo step its own copies of the records it lent, and
// the steps before it that share them the same copies. Everything that
// allocates comes first; a failure leaves the history as it was.
void settle_newest(std::deque<Snapshot>& steps) {
  Snapshot& s = steps.back();
  if (s.lent.empty()) return;
  std::vector<std::shared_ptr<const Paragraph>> was;
  std::vector<std::size_t> at;
  std::vector<Paragraph> own;
  for (auto it = s.lent.rbegin(); it != s.lent.rend(); ++it) {
    // A record no one holds any more: no state has it to take back.
    auto record = it->record.lock();
    if (!record) continue;
    std::size_t k = 0;
    while (k < was.size() && was[k] != record) ++k;
    if (k == was.size()) {
      was.push_back(record);
      at.push_back(it->at);
      own.push_back(*record);
    }
    own[k].runs[it->run].text.replace(it->byte, it->added, it->removed);
  }
  const ParagraphList made(std::move(own));
  for (std::size_t k = 0; k < was.size(); ++k) {
    bool placed = false;
    for (Snapshot& older : steps)
      if (ParagraphList* l = list_holding(older.doc, at[k], was[k].get())) {
        l->share(at[k], at[k] + 1, made, k, k + 1);
        placed = true;
      }
    if (!placed) continue;
    for (Snapshot& older : steps)
      for (Lender::Lent& l : older.lent)
        if (l.record.lock() == was[k]) l.record = made.watch(k);
  }
  s.lent.clear();
}

}  // namespace

std::size_t Lending::holders(std::size_t at, const Paragraph* record) const {
  if (h_.undo_steps.empty() || h_.undo_steps.back().lent.size() >= kMaxLent) return 0;
  std::size_t n = 0;
  for (Snapshot& s : h_.undo_steps)
    if (list_holding(s.doc, at, record)) ++n;
  return n;
}

Lender::Taken Lending::lent(Lent splice) {
  std::vector<Lent>& lent = h_.undo_steps.back().lent;
  if (!lent.empty()) {
    Lent& last = lent.back();
    if (last.record.lock() == splice.record.lock() && last.at == splice.at && last.run == splice.run) {
      Taken taken{false, last};
      // Typed on; deleted backwards; deleted forwards.
      if (splice.removed.empty() && splice.byte == last.byte + last.added) {
        last.added += splice.added;
        return taken;
      }
      if (splice.added == 0 && last.added == 0 && splice.byte + splice.removed.size() == last.byte) {
        splice.removed += last.removed;
        last.byte = splice.byte;
        last.removed = std::move(splice.removed);
        return taken;
      }
      if (splice.added == 0 && last.added == 0 && splice.byte == last.byte) {
        last.removed += splice.removed;
        return taken;
      }
    }
  }
  lent.push_back(std::move(splice));
  return Taken{true, {}};
}

void Lending::unlend(Taken taken) noexcept {
  std::vector<Lent>& lent = h_.undo_steps.back().lent;
  if (taken.appended)
    lent.pop_back();
  else
    lent.back() = std::move(taken.before);
}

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
  if (!undo_steps.empty()) undo_steps.back().held = held_apart(undo_steps.back(), doc);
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
  if (!undo_steps.empty()) settle_newest(undo_steps);
  if (!swap_in(undo_steps, redo_steps, doc, selection, story)) return false;
  last_time.reset();
  return true;
}

bool History::redo(Document& doc, Selection& selection, std::uint8_t& story) {
  if (!swap_in(redo_steps, undo_steps, doc, selection, story)) return false;
  undo_steps.back().held = held_apart(undo_steps.back(), doc);
  last_time.reset();
  return true;
}

}  // namespace vantrel_doc
