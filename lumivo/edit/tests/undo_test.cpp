/*
 * Checks undo and redo on a deck by storing its state before each edit and then stepping back and
 * forth between the stored states. Window pairs an EditState with a clock moved by hand, so the
 * merging of keyed edits can be tested to the nanosecond without waiting. Its helpers push the
 * snapshot first and write the title second, which is the order an undo step depends on. The later
 * tests look at what a snapshot holds: which slides two of them share, what happens to media, and
 * whether the deck comes back equal.
 */
#include "lumivo/edit/undo.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A window whose clock moves only when the test says so.
struct Window {
  EditState s;
  Clock::time_point t = Clock::time_point{} + 1000s;
  Window() {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    for (int i = 0; i < 5; ++i) s.doc.deck.insert_slide(s.doc.deck.layouts[1].id, 1);
    // The lambda keeps a pointer to this Window, so a copied or moved Window would still read the
    // clock of the old one. The tests therefore construct each one in place.
    s.clock = [this] { return t; };
  }
  std::string& title() { return s.doc.deck.props.title; }
  // A keyed edit that writes `value` into the title after its undo step.
  void keyed(std::string_view key, std::string value) {
    // The snapshot must come before the write, or undo would restore the new title instead of the
    // old one.
    push_undo_snapshot_keyed(s, undo_key(key));
    title() = std::move(value);
  }
  void plain(std::string value) {
    push_undo_snapshot_plain(s);
    title() = std::move(value);
  }
};

// Typing in a shape uses the bare shape id as its key. The top bit keeps string keys apart from
// ids below 2^63, so a field edit cannot merge with typing by accident.
TEST(LumivoUndoKey, StringKeysHaveTheTopBitAndDiffer) {
  EXPECT_EQ(undo_key(""), 0xcbf29ce484222325ull | (1ull << 63));
  EXPECT_NE(undo_key("rb-w"), undo_key("rb-h"));
  EXPECT_TRUE(undo_key("inset") >> 63);
}

TEST(LumivoUndo, Keeps200StepsOf201) {
  Window w;
  const std::string first_state = "edit 0";
  // These are 201 pushes, and each stores the title from before its edit. The last push drops the
  // oldest state, the one before "edit 0", which leaves "edit 0" to "edit 199" on the stack and
  // makes "edit 0" the furthest point undo can reach.
  for (int i = 0; i <= 200; ++i) w.plain("edit " + std::to_string(i));
  EXPECT_EQ(w.s.doc.undo_stack.size(), kMaxUndo);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(undo(w.s)) << i;
  EXPECT_FALSE(undo(w.s)) << "the 201st undo";
  EXPECT_EQ(w.title(), first_state) << "the state after the first edit, not before it";
  EXPECT_EQ(w.s.doc.redo_stack.size(), 200u);
}

TEST(LumivoUndo, ANewEditEmptiesRedo) {
  Window w;
  w.plain("a");
  w.plain("b");
  ASSERT_TRUE(undo(w.s));
  EXPECT_EQ(w.title(), "a");
  ASSERT_TRUE(redo(w.s));
  EXPECT_EQ(w.title(), "b");
  ASSERT_TRUE(undo(w.s));
  // The undo has left "b" waiting to be redone. Editing from "a" to "c" must discard it, since "b"
  // no longer follows from the present state.
  w.plain("c");
  EXPECT_FALSE(redo(w.s));
  EXPECT_EQ(w.title(), "c");
}

// Keyed edits of one key merge while each follows the last within 1.5 s.
TEST(LumivoUndo, KeyedEditsCoalesceOnTheWindowsClock) {
  struct Row {
    std::vector<std::chrono::nanoseconds> gaps;  // before the 2nd, 3rd ... edit
    std::size_t steps;
    const char* why;
  };
  // The gap is measured from the previous edit, not from the start of the run, so the first row
  // stays one step over 10 s. In the row with the pause, edits fall at 0, 1, 2.6 and 3.6 s: the
  // second joins the first, the third starts a step and the fourth joins that.
  const Row rows[] = {
      {{1s, 1s, 1s, 1s, 1s, 1s, 1s, 1s, 1s, 1s}, 1, "a field stepped every second for 10 s"},
      {{1'499'999'999ns}, 1, "just under 1.5 s"},
      {{1'500'000'000ns}, 2, "exactly 1.5 s starts a new step"},
      {{1s, 1600ms, 1s}, 2, "a pause splits the run"},
      {{-5s}, 1, "a clock that went back counts as no time"},
  };
  for (const Row& r : rows) {
    Window w;
    w.keyed("inset", "0");
    for (std::size_t i = 0; i < r.gaps.size(); ++i) {
      w.t += r.gaps[i];
      w.keyed("inset", std::to_string(i + 1));
    }
    EXPECT_EQ(w.s.doc.undo_stack.size(), r.steps) << r.why;
    EXPECT_EQ(w.s.doc.revision, r.gaps.size() + 1) << r.why << ": every edit is a change";
  }
}

TEST(LumivoUndo, DifferentKeysAndPlainStepsBreakTheRun) {
  Window w;
  w.keyed("rb-w", "1");
  w.keyed("rb-h", "2");
  // Only the latest key counts, so going back to "rb-w" does not rejoin the first step. The clock
  // stands still here, which leaves the keys as the sole cause of the split.
  w.keyed("rb-w", "3");
  EXPECT_EQ(w.s.doc.undo_stack.size(), 3u) << "alternating fields: one step each";

  Window v;
  v.keyed("name", "a");
  v.plain("b");
  v.keyed("name", "c");
  EXPECT_EQ(v.s.doc.undo_stack.size(), 3u) << "the first keyed edit after a plain one";
  ASSERT_TRUE(undo(v.s));
  // The undo took the stack from 3 to 2, and this edit brings it back to 3 although key and time
  // would allow a merge. Below, undo and redo return it to 3 and the next edit makes 4.
  v.keyed("name", "d");
  EXPECT_EQ(v.s.doc.undo_stack.size(), 3u) << "and after an undo";
  ASSERT_TRUE(undo(v.s));
  ASSERT_TRUE(redo(v.s));
  v.keyed("name", "e");
  EXPECT_EQ(v.s.doc.undo_stack.size(), 4u) << "and after a redo";

  Window m;
  m.keyed("pos", "1");
  mark_edited(m.s);  // selection changes and the end of a drag leave the run alone
  m.t += 1s;
  m.keyed("pos", "2");
  EXPECT_EQ(m.s.doc.undo_stack.size(), 1u);
}

TEST(LumivoUndo, PicturesInsertedAfterTheSnapshotStay) {
  Window w;
  push_undo_snapshot_plain(w.s);
  const std::string name = w.s.doc.deck.add_media({1, 2, 3}, "png");
  lumivo_model::Shape picture;
  picture.id = w.s.doc.deck.new_id();
  picture.kind.v = lumivo_model::Kind::Picture{name, {}};
  w.s.doc.deck.slides[0].shapes.push_back(picture);
  const auto buffer = w.s.doc.deck.media.at(name);

  // The snapshot predates both the media entry and the shape, yet undo removes only the shape.
  // Keeping the entry means the picture that redo brings back still finds its media by name.
  ASSERT_TRUE(undo(w.s));
  EXPECT_FALSE(w.s.doc.deck.slides[0].find_shape(picture.id)) << "the shape went";
  ASSERT_TRUE(w.s.doc.deck.media.contains(name)) << "its media stayed";
  EXPECT_EQ(w.s.doc.deck.media.at(name), buffer) << "the same bytes, not a copy";
  ASSERT_TRUE(redo(w.s));
  EXPECT_TRUE(w.s.doc.deck.slides[0].find_shape(picture.id));
}

TEST(LumivoUndo, EmptyStacksChangeNothing) {
  Window w;
  // Set by hand so that the test can see a failed undo clear it.
  w.s.doc.coalescing_time = w.t;
  EXPECT_FALSE(undo(w.s));
  EXPECT_FALSE(w.s.doc.coalescing_time) << "only the coalescing time goes";
  EXPECT_FALSE(redo(w.s));
  EXPECT_FALSE(w.s.doc.dirty);
  EXPECT_EQ(w.s.doc.revision, 0u);
}

TEST(LumivoUndo, EveryStepCountsOnceAndTimesTheEdit) {
  Window w;
  w.t = program_start() + 42s;
  push_undo_snapshot(w.s);
  push_undo_snapshot_keyed(w.s, 7);
  push_undo_snapshot_keyed(w.s, 7);  // merged, still a change
  mark_edited(w.s);
  ASSERT_TRUE(undo(w.s));
  ASSERT_TRUE(redo(w.s));
  // Three pushes, one mark_edited, one undo and one redo make 6. The merged push counts although
  // it adds no step.
  EXPECT_EQ(w.s.doc.revision, 6u);
  EXPECT_TRUE(w.s.doc.dirty);
  EXPECT_DOUBLE_EQ(w.s.doc.last_edit_seconds, 42.0);
}

TEST(LumivoUndo, SnapshotsShareTheSlidesAnEditLeftAlone) {
  Window w;
  push_undo_snapshot_plain(w.s);
  w.s.doc.deck.slides[2].notes = "changed";
  push_undo_snapshot_plain(w.s);
  // Copies, so that they stay usable whatever the later push does to the stack.
  const DeckSnapshot a = w.s.doc.undo_stack[0];
  const DeckSnapshot b = w.s.doc.undo_stack[1];
  ASSERT_EQ(a.slides.size(), b.slides.size());
  for (std::size_t i = 0; i < a.slides.size(); ++i)
    EXPECT_EQ(a.slides[i] == b.slides[i], i != 2) << "slide " << i;
  EXPECT_EQ(a.rest, b.rest) << "theme, layouts and media unchanged";

  // A new slide in front shifts every index; the old slides are found by id.
  w.s.doc.deck.insert_slide(w.s.doc.deck.layouts[1].id, 0);
  push_undo_snapshot_plain(w.s);
  const DeckSnapshot c = w.s.doc.undo_stack[2];
  // The new slide takes index 0, so old slide 0 is compared with index 1, and so on.
  for (std::size_t i = 0; i < b.slides.size(); ++i) EXPECT_EQ(c.slides[i + 1], b.slides[i]);
  EXPECT_NE(c.rest, b.rest) << "next_id moved";

  // What a snapshot gives back is the deck it took.
  const lumivo_model::Deck live = w.s.doc.deck;
  // The earlier snapshot is only something to share slides with; passing none must give an equal
  // deck.
  EXPECT_TRUE(DeckSnapshot::of(live, &c).deck() == live);
  EXPECT_TRUE(DeckSnapshot::of(live, nullptr).deck() == live);
}

}  // namespace
}  // namespace lumivo_edit
