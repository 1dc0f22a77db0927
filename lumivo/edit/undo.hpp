#pragma once
// Undo and redo of a Lumivo window: whole-deck snapshots, at most 200, and
// keyed edits that merge into one step while they follow each other within
// 1.5 s (a value dragged in a field, a word typed into a shape).
//
// A snapshot holds the deck's slides as shared, immutable copies: a slide
// that did not change since the newest snapshot is the same copy in both, so
// an edit of one slide of a long deck costs one slide, not the deck. Media
// bytes are shared by the model already.
//
// Protocol: snapshot first, then change the live deck. Every snapshot, merged
// keyed edit, undo, redo and mark_edited adds one to the revision, marks the
// document dirty and sets its last-edit time.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_edit {

struct EditState;

// Undo keeps at most this many earlier states; the oldest goes first.
inline constexpr std::size_t kMaxUndo = 200;
// Keyed edits of one key less than this apart form one step.
inline constexpr std::chrono::nanoseconds kCoalesceWindow{1'500'000'000};

// The coalescing key of a keyed edit: a string key's FNV-1a 64-bit hash with
// bit 63 set, or a shape's id (bit 63 clear) for typing into that shape.
using UndoKey = std::uint64_t;
UndoKey undo_key(std::string_view key);

// One state of the deck.
struct DeckSnapshot {
  // The deck without its slides (theme, layouts, media names, ...), shared
  // with the neighbouring snapshot while it is unchanged.
  std::shared_ptr<const lumivo_model::Deck> rest;
  std::vector<std::shared_ptr<const lumivo_model::Slide>> slides;

  // A complete, independent copy of the deck this snapshot holds.
  lumivo_model::Deck deck() const;
  // The snapshot of `deck`, sharing with `like` whatever equals it.
  static DeckSnapshot of(const lumivo_model::Deck& deck, const DeckSnapshot* like);
  // Test seam for the benchmark: about how many bytes a list of snapshots
  // holds, each shared slide and rest counted once (texts and shapes, not
  // media bytes).
  static std::size_t approximate_bytes(const std::vector<DeckSnapshot>& snapshots);
};

// Snapshot of the live deck onto the undo stack (the oldest dropped past
// kMaxUndo), redo emptied, the change marked; the coalescing state stays.
void push_undo_snapshot(EditState& s);
// The step every plain edit takes: no coalescing with what came before.
void push_undo_snapshot_plain(EditState& s);
// A snapshot unless the same key was used less than 1.5 s ago (by the
// window's clock); the change is marked either way.
void push_undo_snapshot_keyed(EditState& s, UndoKey key);
// Swap the live deck with the newest snapshot; false (only the coalescing
// time reset) when there is none. Undo keeps media added since the snapshot.
bool undo(EditState& s);
bool redo(EditState& s);
// Dirty, revision + 1, last-edit time now; no snapshot (the end of a drag).
void mark_edited(EditState& s);

}  // namespace lumivo_edit
