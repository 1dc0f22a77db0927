// Random edit sequences: whatever order the primitives come in, and whatever
// positions they are given, the document keeps its invariants, and undo
// brings back exactly the state before an edit.

#include <gtest/gtest.h>

#include <random>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/fragment.hpp"
#include "vantrel/doc/history.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/range_edit.hpp"
#include "vantrel/doc/table.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;

// The parameter is the seed, so a failure names the sequence that caused it.
class RandomEdits : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomEdits, KeepInvariantsAndUndoExactly) {
  std::mt19937 rng(GetParam());
  // Both ends are included: pick(1) is a coin toss, and pick(14) below can return 14.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(rng); };
  // Positions slightly past the document's end too, to exercise clamping.
  auto any_pos = [&](const Document& d) {
    // The paragraph index may be one past the last, where no length can be asked for, so 3 stands
    // in and the offset runs to 4. In a real paragraph the offset goes up to one past its end.
    std::size_t p = pick(d.body.size());
    std::size_t len = p < d.body.size() ? d.body[p].char_len() : 3;
    return DocPos{p, pick(len + 1)};
  };
  // The mix has characters of two and four bytes, a tab, a line break, and "a" and "aa" as
  // replacements that hold the text searched for.
  const char* snippets[] = {"a", "Wort ", "\xC3\x9F", "x\ty", "line\nbreak", "\xF0\x9F\x98\x80", "aa"};

  Document doc;
  Selection sel;
  History history;
  History::Clock::time_point now{};
  // The history reads this time instead of the real one. Steps lie 0 to 3000 ms apart, and a run
  // does not depend on the machine's speed.
  history.clock = [&] { return now; };

  for (int step = 0; step < 400; ++step) {
    now += std::chrono::milliseconds(pick(3000));
    const Document before = doc;
    // The state has to be pushed before the edit, as undo returns to what was pushed.
    history.push(doc, sel, kStepOther);
    DocPos a = any_pos(doc), b = any_pos(doc);
    const char* text = snippets[pick(std::size(snippets) - 1)];
    RunFormat f;
    f.bold = pick(1);
    const std::size_t op = pick(14);
    switch (op) {
      case 0: insert_text(doc, a.para, a.offset, text, f); break;
      case 1: split_paragraph(doc, a.para, a.offset); break;
      case 2: delete_range(doc, a, b); break;
      case 3: backspace_at_start(doc, a.para); break;
      case 4: insert_table(doc, a.para, a.offset, static_cast<std::uint32_t>(pick(3)), static_cast<std::uint32_t>(pick(3))); break;
      case 5: table_edit(doc, a.para, a.offset, static_cast<TableOp>(pick(7))); break;
      case 6: table_tab(doc, a.para, a.offset, pick(1)); break;
      case 7: insert_picture_run(doc.body, a.para, a.offset, gif()); break;
      case 8: {
        // change_case leaves the text alone when the end lies before the start, so the two
        // positions are put in order first.
        auto [s, e] = ordered_range(a, b);
        change_case(doc.body, s.para, s.offset, e.para, e.offset, static_cast<CaseMode>(pick(4)));
        break;
      }
      case 9: replace_all(doc, "a", text, pick(1)); break;
      case 10: {
        auto [s, e] = ordered_range(a, b);
        // The piece is cut out as a document of its own and put back at another random place, so
        // tables and lists may land inside others.
        Document frag = doc.extract_range(s, e);
        EXPECT_TRUE(check_invariants(frag, false).empty());
        insert_document(doc, any_pos(doc), frag);
        break;
      }
      case 11: insert_plain_text(doc, a.para, a.offset, text, f); break;
      case 12: doc.set_page_numbers(static_cast<std::uint8_t>(pick(3))); break;
      case 13: {
        Paragraph item = Paragraph::from_text(text, f);
        item.list = ListInfo{ListKind::Numbered, 1};
        Document one;
        one.body = ParagraphList{item};
        insert_document(doc, a, one);
        break;
      }
      default: {
        // Nothing was edited since the push, so undo must give the same document, and a redo
        // followed by an undo must end there again.
        ASSERT_TRUE(history.undo(doc, sel));
        ASSERT_EQ(doc, before) << "step " << step;
        history.redo(doc, sel);
        history.undo(doc, sel);
        ASSERT_EQ(doc, before);
        break;
      }
    }
    // This may change the document after the edit, so the undo below has to take back both.
    ensure_trailing_paragraph(doc);
    auto problems = check_invariants(doc);
    ASSERT_TRUE(problems.empty()) << "step " << step << " op " << op << ": " << problems.front();
    for (const Paragraph& p : doc.body) {
      (void)count_words(ParagraphList{p});
    }
    // About one step in ten is undone; operation 14 has already used up its own push.
    if (op != 14 && pick(9) == 0) {
      ASSERT_TRUE(history.undo(doc, sel));
      ASSERT_EQ(doc, before) << "undo of step " << step << " op " << op;
    }
  }
  EXPECT_LE(history.undo_steps.size(), History::kMaxSteps);
}

// Each seed runs its own 400 steps from a new document.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, ::testing::Values(1u, 2u, 3u, 17u, 2026u));

}  // namespace
}  // namespace vantrel_doc
