#include "lumivo/edit/undo.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "lumivo/edit/state.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Deck;
using lumivo_model::Slide;

// The rest of a deck is copied and compared field by field; a field added to
// Deck must be added here too, or undo would lose it.
static_assert(sizeof(Deck) == 448, "a new Deck field must be copied and compared by undo snapshots");

Deck rest_of(const Deck& d) {
  Deck r;
  r.width = d.width;
  r.height = d.height;
  r.theme = d.theme;
  r.layouts = d.layouts;
  r.props = d.props;
  r.show = d.show;
  r.sections = d.sections;
  r.next_id = d.next_id;
  r.media = d.media;
  r.table_styles = d.table_styles;
  r.as_read = d.as_read;
  return r;
}

// Media compare by name and buffer: buffers are immutable, so the same
// buffer is the same bytes, and a new buffer is a change worth a copy.
bool same_rest(const Deck& a, const Deck& b) {
  return a.width == b.width && a.height == b.height && a.theme == b.theme && a.layouts == b.layouts &&
         a.props == b.props && a.show == b.show && a.sections == b.sections && a.next_id == b.next_id &&
         a.media == b.media && a.table_styles == b.table_styles && a.as_read.p == b.as_read.p;
}

void mark_change(EditState& s) {
  // Layouts and positions made from the deck's text are made again.
  lumivo_model::note_text_change();
  s.doc.dirty = true;
  ++s.doc.revision;
  s.doc.last_edit_seconds = seconds_since_start(s.now());
}

}  // namespace

UndoKey undo_key(std::string_view key) {
  return lumivo_model::fnv1a64(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()) | (1ull << 63);
}

Deck DeckSnapshot::deck() const {
  Deck d = rest ? *rest : Deck{};
  d.slides.reserve(slides.size());
  for (const auto& slide : slides) d.slides.push_back(*slide);
  return d;
}

DeckSnapshot DeckSnapshot::of(const Deck& deck, const DeckSnapshot* like) {
  DeckSnapshot snap;
  if (like && like->rest && same_rest(deck, *like->rest))
    snap.rest = like->rest;
  else
    snap.rest = std::make_shared<const Deck>(rest_of(deck));

  // Slides are matched by id, so inserting or moving a slide shares the rest.
  std::unordered_map<std::uint64_t, const std::shared_ptr<const Slide>*> by_id;
  if (like) {
    by_id.reserve(like->slides.size());
    for (const auto& slide : like->slides) by_id.emplace(slide->id, &slide);
  }
  snap.slides.reserve(deck.slides.size());
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    const Slide& live = deck.slides[i];
    const std::shared_ptr<const Slide>* same = nullptr;
    if (like && i < like->slides.size() && like->slides[i]->id == live.id) {
      same = &like->slides[i];
    } else if (auto it = by_id.find(live.id); it != by_id.end()) {
      same = it->second;
    }
    if (same && **same == live)
      snap.slides.push_back(*same);
    else
      snap.slides.push_back(std::make_shared<const Slide>(live));
  }
  return snap;
}

std::size_t DeckSnapshot::approximate_bytes(const std::vector<DeckSnapshot>& snapshots) {
  std::unordered_set<const void*> seen;
  std::size_t n = 0;
  for (const DeckSnapshot& snap : snapshots) {
    n += sizeof snap + snap.slides.capacity() * sizeof(snap.slides[0]);
    if (snap.rest && seen.insert(snap.rest.get()).second) {
      n += sizeof(Deck);
      for (const auto& layout : snap.rest->layouts)
        for (const auto& shape : layout.shapes) n += lumivo_model::approximate_bytes(shape);
    }
    for (const auto& slide : snap.slides)
      if (seen.insert(slide.get()).second) n += lumivo_model::approximate_bytes(*slide);
  }
  return n;
}

void push_undo_snapshot(EditState& s) {
  auto& doc = s.doc;
  DeckSnapshot snap = DeckSnapshot::of(doc.deck, doc.undo_stack.empty() ? nullptr : &doc.undo_stack.back());
  if (doc.undo_stack.size() >= kMaxUndo) doc.undo_stack.erase(doc.undo_stack.begin());
  doc.undo_stack.push_back(std::move(snap));
  doc.redo_stack.clear();
  mark_change(s);
}

void push_undo_snapshot_plain(EditState& s) {
  s.doc.coalescing_time.reset();
  push_undo_snapshot(s);
}

void push_undo_snapshot_keyed(EditState& s, UndoKey key) {
  const auto now = s.now();
  auto& doc = s.doc;
  bool merge = false;
  if (doc.coalescing_time && doc.coalescing_key == key) {
    // A clock that went back counts as no time passed.
    const auto elapsed = now < *doc.coalescing_time ? std::chrono::nanoseconds(0) : now - *doc.coalescing_time;
    merge = elapsed < kCoalesceWindow;
  }
  if (merge)
    mark_change(s);
  else
    push_undo_snapshot(s);
  doc.coalescing_key = key;
  doc.coalescing_time = now;
}

bool undo(EditState& s) {
  auto& doc = s.doc;
  doc.coalescing_time.reset();
  if (doc.undo_stack.empty()) return false;
  DeckSnapshot snap = std::move(doc.undo_stack.back());
  doc.undo_stack.pop_back();
  const lumivo_model::MediaMap media = doc.deck.media;
  Deck restored = snap.deck();
  doc.redo_stack.push_back(DeckSnapshot::of(doc.deck, &snap));
  // Pictures inserted after the snapshot stay available to redo and paste.
  for (const auto& [name, bytes] : media) restored.media.emplace(name, bytes);
  doc.deck = std::move(restored);
  mark_change(s);
  return true;
}

bool redo(EditState& s) {
  auto& doc = s.doc;
  doc.coalescing_time.reset();
  if (doc.redo_stack.empty()) return false;
  DeckSnapshot snap = std::move(doc.redo_stack.back());
  doc.redo_stack.pop_back();
  Deck restored = snap.deck();
  doc.undo_stack.push_back(DeckSnapshot::of(doc.deck, &snap));
  doc.deck = std::move(restored);
  mark_change(s);
  return true;
}

void mark_edited(EditState& s) { mark_change(s); }

}  // namespace lumivo_edit
