#include "vantrel/doc/history.hpp"

#include <gtest/gtest.h>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using namespace std::chrono_literals;

// A history on a hand-driven clock.
struct Fixture {
  History h;
  History::Clock::time_point now{};
  Document doc = doc_of({para("")});
  Selection sel;
  Fixture() {
    h.clock = [this] { return now; };
  }
  void type(std::string_view s) {
    h.push(doc, sel, kStepTyping);
    sel.head = sel.anchor = insert_text(doc, sel.head.para, sel.head.offset, s, {});
  }
};

TEST(History, QuickTypingMergesIntoOneStep) {
  Fixture f;
  f.type("a");
  f.now += 1499900us;
  f.type("b");
  f.now += 1499999999ns;
  f.type("c");
  EXPECT_EQ(f.h.undo_steps.size(), 1u);
  EXPECT_EQ(f.doc.body[0].text(), "abc");
  ASSERT_TRUE(f.h.undo(f.doc, f.sel));
  EXPECT_EQ(f.doc.body[0].text(), "");
  EXPECT_EQ(f.sel, Selection{});
}

TEST(History, PauseOfOnePointFiveSecondsStartsAStep) {
  Fixture f;
  f.type("a");
  f.now += 1500ms;
  f.type("b");
  EXPECT_EQ(f.h.undo_steps.size(), 2u);
}

TEST(History, CaretMoveStartsAStep) {
  Fixture f;
  f.type("a");
  f.h.reset_merge();
  f.type("b");
  EXPECT_EQ(f.h.undo_steps.size(), 2u);
}

TEST(History, ClockGoingBackCountsAsNoTime) {
  Fixture f;
  f.now += 10s;
  f.type("a");
  f.now -= 5s;
  f.type("b");
  EXPECT_EQ(f.h.undo_steps.size(), 1u);
}

TEST(History, KindsDoNotMergeWithEachOther) {
  Fixture f;
  f.type("a");
  f.h.push(f.doc, f.sel, kStepDeleting);
  EXPECT_EQ(f.h.undo_steps.size(), 2u);
  f.h.push(f.doc, f.sel, kStepOther);
  f.h.push(f.doc, f.sel, kStepOther);
  EXPECT_EQ(f.h.undo_steps.size(), 4u) << "kind 2 never merges";
}

TEST(History, EveryPushClearsRedoEvenMerged) {
  Fixture f;
  f.type("a");
  f.h.reset_merge();
  f.type("b");
  ASSERT_TRUE(f.h.undo(f.doc, f.sel));
  EXPECT_EQ(f.h.redo_steps.size(), 1u);
  f.type("c");  // the first push after undo never merges (undo cleared the time)
  EXPECT_TRUE(f.h.redo_steps.empty());
  f.h.redo_steps.push_back(Snapshot{});
  f.type("d");  // merges with "c"
  EXPECT_TRUE(f.h.redo_steps.empty());
}

TEST(History, UndoRedoRoundTrip) {
  Fixture f;
  f.type("hello");
  f.h.push(f.doc, f.sel, kStepOther);
  Selection after_split{{1, 0}, {1, 0}};
  split_paragraph(f.doc, 0, 2);
  f.sel = after_split;
  const Document edited = f.doc;
  ASSERT_TRUE(f.h.undo(f.doc, f.sel));
  EXPECT_EQ(f.doc.body.size(), 1u);
  EXPECT_EQ(f.sel, (Selection{{0, 5}, {0, 5}}));
  ASSERT_TRUE(f.h.redo(f.doc, f.sel));
  EXPECT_EQ(f.doc, edited);
  EXPECT_EQ(f.sel, after_split);
}

TEST(History, StepsKeepTheirStoryAndMergeOnlyWithinIt) {
  Fixture f;
  f.h.push(f.doc, f.sel, kStepTyping, 0);
  f.h.push(f.doc, f.sel, kStepTyping, 1);
  EXPECT_EQ(f.h.undo_steps.size(), 2u) << "typing in another story is a step of its own";
  f.doc.title = "in the header";
  std::uint8_t story = 1;
  ASSERT_TRUE(f.h.undo(f.doc, f.sel, story));
  EXPECT_EQ(story, 1);
  ASSERT_TRUE(f.h.undo(f.doc, f.sel, story));
  EXPECT_EQ(story, 0);
  ASSERT_TRUE(f.h.redo(f.doc, f.sel, story));
  ASSERT_TRUE(f.h.redo(f.doc, f.sel, story));
  EXPECT_EQ(story, 1) << "redo hands back the story the state was left in";
  EXPECT_EQ(f.doc.title, "in the header");
}

TEST(History, EmptyListsChangeNothing) {
  Fixture f;
  Document before = f.doc;
  EXPECT_FALSE(f.h.undo(f.doc, f.sel));
  EXPECT_FALSE(f.h.redo(f.doc, f.sel));
  EXPECT_EQ(f.doc, before);
}

TEST(History, KeepsAtMost300Steps) {
  Fixture f;
  for (int i = 0; i < 301; ++i) {
    f.doc.title = std::to_string(i);
    f.h.push(f.doc, f.sel, kStepOther);
  }
  EXPECT_EQ(f.h.undo_steps.size(), 300u);
  EXPECT_EQ(f.h.undo_steps.front().doc.title, "1") << "the oldest state is gone";
}

TEST(History, SnapshotsShareUnchangedParagraphs) {
  Fixture f;
  for (int i = 0; i < 100; ++i) f.doc.body.push_back(para("paragraph " + std::to_string(i)));
  f.h.push(f.doc, f.sel, kStepOther);
  insert_text(f.doc, 50, 0, "x", {});
  const Document& snap = f.h.undo_steps.back().doc;
  EXPECT_EQ(snap.body[50].text(), "paragraph 49");
  for (std::size_t i = 0; i < f.doc.body.size(); ++i) {
    EXPECT_EQ(f.doc.body.shares(i, snap.body, i), i != 50) << i;
  }
}

// Steps that each copy a paragraph of a megabyte stay within the budget,
// the oldest going first; steps that change a short paragraph beside it
// hold only that one, and all 300 stay.
TEST(History, StepsKeptHoldNoMoreThanTheBudget) {
  constexpr std::size_t kMb = std::size_t(1) << 20;
  Fixture f;
  f.doc = doc_of({para(std::string(kMb, 'a')), para("short")});
  f.h.max_bytes = 4 * kMb;
  for (int i = 0; i < 20; ++i) {
    f.h.push(f.doc, f.sel, kStepOther);
    insert_text(f.doc, 0, 0, std::string(1, char('A' + i)), {});
  }
  EXPECT_LE(f.h.held_bytes(), f.h.max_bytes);
  const std::size_t kept = f.h.undo_steps.size();
  EXPECT_GE(kept, 3u);
  EXPECT_LT(kept, 6u);
  // Undo goes back through the newest steps, one letter each.
  for (std::size_t k = 0; k < kept; ++k) {
    ASSERT_TRUE(f.h.undo(f.doc, f.sel));
    EXPECT_EQ(f.doc.body[0].text().substr(0, 1), std::string(1, char('A' + 18 - k))) << k;
  }
  EXPECT_FALSE(f.h.undo(f.doc, f.sel));
  // Redo brings them back whole.
  while (f.h.redo(f.doc, f.sel)) {}
  EXPECT_EQ(f.doc.body[0].text().substr(0, 3), "TSR");
  EXPECT_EQ(f.h.undo_steps.size(), kept);

  Fixture small;
  small.doc = doc_of({para(std::string(kMb, 'a')), para("short")});
  small.h.max_bytes = 4 * kMb;
  for (int i = 0; i < 301; ++i) {
    small.h.push(small.doc, small.sel, kStepOther);
    insert_text(small.doc, 1, 0, "x", {});
  }
  EXPECT_EQ(small.h.undo_steps.size(), 300u);
  EXPECT_LT(small.h.held_bytes(), kMb);
}

// While the steps lend the document their paragraphs, the first key of a
// step changes its paragraph in place as the keys after it do, and the
// steps keep what the keys replaced: undo and redo give every state back,
// also where a copy held elsewhere, an edit taken back or too many
// splices in one step make the key copy after all.
TEST(History, StepsLendTheirParagraphsAndUndoGivesEveryStateBack) {
  struct Key {
    std::uint8_t kind;
    std::size_t at;
    std::string text;        // typed; empty: `cut` bytes deleted from `at`
    std::size_t cut = 0;
    bool pause = true;       // a new step
    bool held = false;       // a copy of the document is held meanwhile
    bool taken_back = false; // under a guard that rolls it back
  };
  const std::vector<Key> keys = {
      {kStepTyping, 0, "A"},
      {kStepTyping, 1, "b", 0, false},
      {kStepTyping, 2, "c", 0, false},
      {kStepTyping, 5000, "Wort"},
      {kStepDeleting, 5003, "", 1},
      {kStepDeleting, 5002, "", 1, false},
      {kStepDeleting, 5002, "", 2, false},  // forwards
      {kStepTyping, 100, "ü", 0, true, true},
      {kStepTyping, 101, "x", 0, false},
      {kStepTyping, 10, "nicht", 0, true, false, true},
      {kStepTyping, 10, "ja"},
      {kStepOther, 20, "Z"},
  };
  Fixture f;
  f.doc = doc_of({para(std::string(64u << 10, 'a')), para("short")});
  const Paragraph* const record = &std::as_const(f.doc.body)[0];
  std::vector<std::string> states{std::as_const(f.doc.body)[0].text()};
  Lending lending(f.h);
  for (const Key& k : keys) {
    if (k.pause) f.now += 2s;
    if (k.taken_back) {
      EditGuard guard(f.doc);
      f.h.push(f.doc, f.sel, k.kind);
      insert_text(f.doc, 0, k.at, k.text, {});
      f.doc = guard.roll_back();
      f.h.undo_steps.pop_back();
      continue;
    }
    std::optional<Document> held;
    if (k.held) held = f.doc;
    f.h.push(f.doc, f.sel, k.kind);
    if (k.text.empty())
      delete_in_paragraph(f.doc.body, 0, k.at, k.at + k.cut);
    else
      insert_text(f.doc, 0, k.at, k.text, {});
    if (k.pause) states.push_back({});
    states.back() = std::as_const(f.doc.body)[0].text();
    // Merged and new steps alike, until a copy was held.
    if (&k < &keys[7]) {
      EXPECT_EQ(&std::as_const(f.doc.body)[0], record) << k.text;
    }
  }
  ASSERT_EQ(f.h.undo_steps.size(), states.size() - 1);
  for (std::size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(f.h.undo(f.doc, f.sel));
    EXPECT_EQ(std::as_const(f.doc.body)[0].text(), states[k - 1]) << k;
  }
  for (std::size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(f.h.redo(f.doc, f.sel));
    EXPECT_EQ(std::as_const(f.doc.body)[0].text(), states[k]) << k;
  }

  // More splices in one step than it keeps: the key after them copies.
  Fixture many;
  many.doc = doc_of({para(std::string(1000, 'a'))});
  Lending lends(many.h);
  many.h.push(many.doc, many.sel, kStepTyping);
  for (std::size_t k = 0; k < 40; ++k) insert_text(many.doc, 0, 900 - 20 * k, "x", {});
  const std::string typed = std::as_const(many.doc.body)[0].text();
  ASSERT_TRUE(many.h.undo(many.doc, many.sel));
  EXPECT_EQ(std::as_const(many.doc.body)[0].text(), std::string(1000, 'a'));
  ASSERT_TRUE(many.h.redo(many.doc, many.sel));
  EXPECT_EQ(std::as_const(many.doc.body)[0].text(), typed);
}

}  // namespace
}  // namespace vantrel_doc
