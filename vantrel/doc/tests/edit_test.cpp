/*
 * Exercises the document editing functions: each test builds a small document, applies one edit or
 * query, and checks the text, formats and returned position. Positions pair a paragraph index with
 * an offset counted in characters, so many samples hold umlauts or an emoji, whose byte and
 * character counts differ. Three tests go below the text to the paragraph records, watching their
 * stamps, their addresses and the splice notes that edits leave in them. Many tests end with
 * check_invariants, so an edit must leave a well-formed document as well as the right text.
 */
#include "vantrel/doc/edit.hpp"

#include <gtest/gtest.h>

#include <array>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using V = std::vector<std::string>;

// "Hello" has five characters, so offset 5 splits at the end and offset 2 inside. At the end a
// heading or title is followed by Normal, while Quote and Code carry on; a heading cut at 2 stays
// a heading in both halves.
TEST(Edit, SplitParagraphStyles) {
  struct Row {
    ParagraphStyle style;
    std::size_t offset;
    ParagraphStyle expected;
  };
  const Row rows[] = {
      {ParagraphStyle::Heading1, 5, ParagraphStyle::Normal},
      {ParagraphStyle::Heading1, 2, ParagraphStyle::Heading1},
      {ParagraphStyle::Title, 5, ParagraphStyle::Normal},
      {ParagraphStyle::Quote, 5, ParagraphStyle::Quote},
      {ParagraphStyle::Code, 5, ParagraphStyle::Code},
  };
  for (const auto& r : rows) {
    Document d = doc_of({Paragraph::with_style(r.style, "Hello")});
    EXPECT_EQ(split_paragraph(d, 0, r.offset), (DocPos{1, 0}));
    EXPECT_EQ(d.body[1].style, r.expected) << static_cast<int>(r.style) << " at " << r.offset;
    EXPECT_EQ(d.body[0].style, r.style);
  }
}

// Splitting at 0 leaves an empty first paragraph, which still needs one run to carry the bold
// format. The page break must stay on that first half alone, or the split would add a second
// break.
TEST(Edit, SplitAtStartKeepsFormatAndDropsPageBreak) {
  Document d = doc_of({para({run("bold", bold()), run(" rest")})});
  d.body[0].page_break_before = true;
  split_paragraph(d, 0, 0);
  EXPECT_EQ(texts(d), (V{"", "bold rest"}));
  ASSERT_EQ(d.body[0].runs.size(), 1u);
  EXPECT_TRUE(d.body[0].runs[0].format.bold);
  EXPECT_TRUE(d.body[0].page_break_before);
  EXPECT_FALSE(d.body[1].page_break_before);
}

TEST(Edit, SplitListItemGivesTwoItems) {
  Paragraph p = para("item");
  p.list = ListInfo{ListKind::Bullet, 2};
  Document d = doc_of({p});
  split_paragraph(d, 0, 2);
  EXPECT_EQ(d.body[0].list, d.body[1].list);
  EXPECT_EQ(texts(d), (V{"it", "em"}));
}

TEST(Edit, InsertTextMergesAndClamps) {
  Document d = doc_of({para({run("ab", bold())})});
  // The inserted format equals that of the run around it, so the text joins that run instead of
  // cutting it in three.
  EXPECT_EQ(insert_text(d, 0, 1, "X", bold()), (DocPos{0, 2}));
  EXPECT_EQ(d.body[0].runs.size(), 1u);
  EXPECT_EQ(d.body[0].text(), "aXb");
  // Out-of-range positions are clamped, never used as they come.
  EXPECT_EQ(insert_text(d, 99, 99, "\xF0\x9F\x98\x80", plain()), (DocPos{0, 4}));  // one emoji
  EXPECT_EQ(d.body[0].text(), "aXb\xF0\x9F\x98\x80");
  EXPECT_TRUE(check_invariants(d).empty());
}

// An edit notes where it wrote, for a reader that took the record before
// by its stamp; a copy, or the record written to again, has no note. A
// record only the document holds is changed in place, one another list
// holds is copied.
TEST(Edit, AnEditNotesWhereItWroteForTheRecordBefore) {
  // In bytes G is 0, r is 1, ü is 2 to 3 and ß starts at 4. Inserting at character 3 therefore
  // notes byte 4 with three characters before it.
  Document d = doc_of({para({run("Gr\xC3\xBC\xC3\x9F Gott", plain()), run(" fett", bold())})});
  const std::uint64_t first = d.body.stamp(0);
  // Reads go through std::as_const because the non-const index counts as a write access: it stamps
  // the record anew and ends its note, which would spoil the checks below.
  const Paragraph* record = &std::as_const(d.body)[0];
  insert_text(d, 0, 3, "xy", plain());
  const Paragraph& p = std::as_const(d.body)[0];
  EXPECT_EQ(&p, record) << "held by the document alone: changed in place";
  const TextSplice* note = p.splice.from(first);
  ASSERT_TRUE(note);
  EXPECT_EQ(p.text(), "Gr\xC3\xBCxy\xC3\x9F Gott fett");
  EXPECT_EQ((std::array{note->run, note->byte, note->removed, note->added, note->chars_before, note->removed_chars}),
            (std::array<std::size_t, 6>{0, 4, 0, 2, 3, 0}));
  EXPECT_EQ(p.splice.removed(first), std::optional<std::string_view>(""));
  EXPECT_FALSE(p.splice.from(d.body.stamp(0))) << "the stamp now is not the one the note is from";
  const Paragraph copy = p;
  EXPECT_FALSE(copy.splice.from(first)) << "a copy has no note";

  // This copy shares the paragraph record with d, so the deletion below can't change it in place
  // without altering typed as well.
  const Document typed = d;
  const std::uint64_t second = d.body.stamp(0);
  // Characters 1 to 4 of "Grüxyß" are r, ü and x: three characters in four bytes, cut from byte 1.
  // Though the record is copied for this edit, the new one still leads back to the stamps before
  // it.
  delete_range(d, {0, 1}, {0, 4});
  EXPECT_FALSE(d.body.shares(0, typed.body, 0)) << "another list holds it: copied";
  EXPECT_EQ(typed.body[0].text(), "Gr\xC3\xBCxy\xC3\x9F Gott fett");
  note = std::as_const(d.body)[0].splice.from(second);
  ASSERT_TRUE(note);
  EXPECT_EQ(std::as_const(d.body)[0].text(), "Gy\xC3\x9F Gott fett");
  EXPECT_EQ((std::array{note->byte, note->removed, note->added, note->chars_before, note->removed_chars}),
            (std::array<std::size_t, 5>{1, 4, 0, 1, 3}));
  EXPECT_EQ(std::as_const(d.body)[0].splice.removed(second), std::optional<std::string_view>("r\xC3\xBCx"));
  // From the record before both edits, which touch: one splice of both.
  note = std::as_const(d.body)[0].splice.from(first);
  // The x was typed and then deleted, so it drops out of the joined splice. From "Grüß" to "Gyß"
  // that leaves "rü" removed, three bytes or two characters, and the one byte "y" added.
  ASSERT_TRUE(note);
  EXPECT_EQ((std::array{note->byte, note->removed, note->added, note->chars_before, note->removed_chars}),
            (std::array<std::size_t, 5>{1, 3, 1, 1, 2}));
  EXPECT_EQ(std::as_const(d.body)[0].splice.removed(first), std::optional<std::string_view>("r\xC3\xBC"));
  const std::uint64_t third = d.body.stamp(0);
  d.body[0].indent_left = 12;
  EXPECT_NE(d.body.stamp(0), third) << "a write access stamps the record anew";
  EXPECT_FALSE(std::as_const(d.body)[0].splice.from(third)) << "written to again";
}

// Keys taken together leave the layout and the word count a record several
// edits back: the note holds, for each of the few records before, one
// splice that makes the text now from that record's, as long as each edit
// touches what the ones before it put.
TEST(Edit, ANoteLeadsFromEachOfTheLastRecordsWhileTheEditsTouch) {
  struct Step {
    // Both are counted in characters of the text as it stands before this step; the loop turns
    // them into bytes.
    std::size_t at, removed;
    std::string text;
  };
  struct Row {
    const char* why;
    std::vector<Step> steps;
    // Judged once all steps are done. An insertion at 20 doesn't touch the letter put at 2, so the
    // oldest record loses its note and the later one keeps it. With five touching steps the first
    // is lost too, which leaves four reachable. Typing "xy" at 5 and then deleting y, and x with
    // the e before it, comes to removing that e alone.
    std::vector<bool> noted;  // for the record before each step
  } rows[] = {
      {"typed on", {{5, 0, "a"}, {6, 0, "b"}, {7, 0, "\xC3\xA4"}}, {true, true, true}},
      {"deleted backwards", {{9, 1, ""}, {8, 1, ""}, {7, 1, ""}}, {true, true, true}},
      {"typed, then deleted back over it and the text before", {{5, 0, "xy"}, {6, 1, ""}, {4, 2, ""}}, {true, true, true}},
      {"deleted forwards over a typed letter", {{5, 0, "q"}, {5, 2, ""}}, {true, true}},
      {"an edit far from the one before", {{2, 0, "a"}, {20, 0, "b"}}, {false, true}},
      {"more keys than are kept", {{5, 0, "a"}, {6, 0, "b"}, {7, 0, "c"}, {8, 0, "d"}, {9, 0, "e"}},
       {false, true, true, true, true}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The literal is broken before the e because a hex escape takes in every hex digit after it,
    // and e is one.
    ParagraphList list{para({run("Gr\xC3\xBC\xC3\x9F" "e aus der Ablage, Ma\xC3\x9F f\xC3\xBCr Ma\xC3\x9F", plain())})};
    std::vector<std::pair<std::uint64_t, std::string>> before;
    for (const Step& s : r.steps) {
      const std::string text = std::as_const(list)[0].text();
      // Stamp and text must be taken before the splice, as a note is looked up by the stamp the
      // record had before the edit.
      before.emplace_back(list.stamp(0), text);
      const std::size_t byte = platform::byte_offset_of_char(text, s.at);
      const std::size_t removed = platform::byte_offset_of_char(std::string_view(text).substr(byte), s.removed);
      // The paragraph has a single run, so a byte offset in its text is also the offset within run
      // 0. The call takes the place and the removed length in both bytes and characters.
      list.splice_run_text(0, 0, byte, removed, s.text, s.at, s.removed);
    }
    const Paragraph& now = std::as_const(list)[0];
    const std::string text = now.text();
    for (std::size_t k = 0; k < before.size(); ++k) {
      const auto& [stamp, was] = before[k];
      const TextSplice* note = now.splice.from(stamp);
      ASSERT_EQ(note != nullptr, r.noted[k]) << "the record before step " << k;
      if (!note) continue;
      const std::optional<std::string_view> cut = now.splice.removed(stamp);
      ASSERT_TRUE(cut) << k;
      EXPECT_EQ(std::string(*cut), was.substr(note->byte, note->removed)) << k;
      // The real test of a note: the old text up to the splice, the added bytes from the new text,
      // and the old text after the removed bytes must give the text now.
      EXPECT_EQ(was.substr(0, note->byte) + text.substr(note->byte, note->added) + was.substr(note->byte + note->removed),
                text)
          << k;
      EXPECT_EQ(note->chars_before, platform::char_count(std::string_view(was).substr(0, note->byte))) << k;
      EXPECT_EQ(note->removed_chars, platform::char_count(*cut)) << k;
    }
  }
}

// While a guard keeps the document as it was, a key changes in place the
// paragraph that the guard's copy alone shares, and rolling back puts every
// such change back, note and stamp too; one that a third list holds is
// copied. A guard closed without rolling back leaves the edit.
TEST(Edit, AGuardedEditChangesInPlaceAndRollsBackWhole) {
  const std::string text(100000, 'a');
  Document d = doc_of({para({run(text, plain())})});
  // The insertion after this stamp leaves a note before any guard exists, so the test can see that
  // rolling back restores it.
  const std::uint64_t at_start = d.body.stamp(0);
  insert_text(d, 0, 0, "N", plain());
  const std::uint64_t stamp = d.body.stamp(0);
  const Paragraph* record = &std::as_const(d.body)[0];
  {
    EditGuard guard(d);
    // "Naaaa" becomes "Naaaaxy", then "Naaaaxyz"; deleting the first two characters leaves
    // "aaaxyz" at the front.
    insert_text(d, 0, 5, "xy", plain());
    insert_text(d, 0, 7, "z", plain());
    delete_range(d, {0, 0}, {0, 2});
    EXPECT_EQ(&std::as_const(d.body)[0], record) << "the guard's copy alone shares it: changed in place";
    EXPECT_EQ(std::as_const(d.body)[0].text().substr(0, 6), "aaaxyz");
    d = guard.roll_back();
  }
  EXPECT_EQ(&std::as_const(d.body)[0], record);
  EXPECT_EQ(std::as_const(d.body)[0].text(), "N" + text);
  EXPECT_EQ(d.body.stamp(0), stamp);
  EXPECT_TRUE(record->splice.from(at_start)) << "the note from before the guard";
  {
    // With d and the guard's own copy this makes three holders, so the edit must leave the shared
    // record untouched.
    const Document held = d;
    EditGuard guard(d);
    insert_text(d, 0, 1, "q", plain());
    EXPECT_FALSE(d.body.shares(0, held.body, 0)) << "a third holder: copied";
    EXPECT_EQ(held.body[0].text(), "N" + text);
    d = guard.roll_back();
    EXPECT_EQ(std::as_const(d.body)[0].text(), "N" + text);
  }
  {
    EditGuard guard(d);
    insert_text(d, 0, 1, "q", plain());
  }
  // The same address as at the start also shows that the second roll back returned the old record
  // and not the copy made for the edit.
  EXPECT_EQ(&std::as_const(d.body)[0], record);
  EXPECT_EQ(std::as_const(d.body)[0].text(), "Nq" + text);
  EXPECT_TRUE(check_invariants(d).empty());
}

// A deletion inside one run cuts that run alone; one across runs, of a
// whole run or past the end goes as before.
TEST(Edit, DeletionsInAndAcrossRuns) {
  // The runs cover characters 0 to 4, 4 to 9 and 9 to 11. Deleting 2 to 6 thus takes "äü" from the
  // first and the blank and f from the second. An end of 40 acts as 11, and a run left without
  // text disappears.
  struct Row {
    const char* why;
    std::size_t from, to;
    V texts;
  } rows[] = {
      {"inside the first run", 1, 3, {"a\xC3\xBC", " fett", "!?"}},
      {"inside the last run", 10, 11, {"ab\xC3\xA4\xC3\xBC", " fett", "!"}},
      {"across two runs", 2, 6, {"ab", "ett", "!?"}},
      {"a whole run", 4, 9, {"ab\xC3\xA4\xC3\xBC", "!?"}},
      {"past the end", 9, 40, {"ab\xC3\xA4\xC3\xBC", " fett"}},
      {"nothing", 3, 3, {"ab\xC3\xA4\xC3\xBC", " fett", "!?"}},
  };
  for (const Row& r : rows) {
    Document d = doc_of({para({run("ab\xC3\xA4\xC3\xBC", plain()), run(" fett", bold()), run("!?", italic())})});
    delete_range(d, {0, r.from}, {0, r.to});
    V texts;
    // The runs are compared one by one, since the joined text wouldn't show a run wrongly merged
    // or left empty.
    for (const TextRun& t : d.body[0].runs) texts.push_back(std::string(t.text));
    EXPECT_EQ(texts, r.texts) << r.why;
    EXPECT_TRUE(check_invariants(d).empty()) << r.why;
  }
}

TEST(Edit, DeleteRangeJoinsWithFirstParagraphsAttributes) {
  Paragraph a = Paragraph::with_style(ParagraphStyle::Heading2, "Head");
  Paragraph b = para("body text");
  Document d = doc_of({a, b});
  // The ends are given in reverse and must be put in order first. What remains is "He" and "text",
  // and the result is the earlier end.
  EXPECT_EQ(delete_range(d, {1, 5}, {0, 2}), (DocPos{0, 2}));
  EXPECT_EQ(texts(d), (V{"Hetext"}));
  EXPECT_EQ(d.body[0].style, ParagraphStyle::Heading2);
}

// The range runs from the paragraph before the table to the one after it and covers all four
// cells. The table's definition must go with them, as no cell paragraph is left to use it.
TEST(Edit, DeleteRangeOverWholeTableRemovesItsDefinition) {
  Document d = doc_with_table();
  delete_range(d, {0, 3}, {5, 2});
  EXPECT_EQ(texts(d), (V{"befter"}));
  EXPECT_TRUE(d.tables.empty());
  EXPECT_TRUE(check_invariants(d).empty());
}

// The range ends inside the second cell. Cells a and b lose their text but keep their paragraphs,
// because joining them with the text before would leave the table's first row without cells.
TEST(Edit, DeleteRangeIntoCellKeepsParagraphsAndTable) {
  Document d = doc_with_table();
  delete_range(d, {0, 3}, {2, 1});
  EXPECT_EQ(texts(d), (V{"bef", "", "", "c", "d", "after"}));
  EXPECT_EQ(d.tables.size(), 1u);
  EXPECT_TRUE(check_invariants(d).empty());
}

// A paragraph emptied of text keeps one empty run, with the format found at the start of the
// range, here bold and not the plain of "cd".
TEST(Edit, DeleteWholeTextKeepsStartFormat) {
  Document d = doc_of({para({run("ab", bold()), run("cd")})});
  delete_range(d, {0, 0}, {0, 4});
  ASSERT_EQ(d.body[0].runs.size(), 1u);
  EXPECT_EQ(d.body[0].runs[0].text, "");
  EXPECT_TRUE(d.body[0].runs[0].format.bold);
}

// One call undoes one thing: a list item only loses its list, an indented paragraph only its
// indents, and neither joins the one before. Directly after a table, or in the first paragraph,
// nothing changes.
TEST(Edit, BackspaceAtStart) {
  Paragraph item = para("item");
  item.list = ListInfo{ListKind::Numbered, 0};
  Document d = doc_of({para("x"), item});
  EXPECT_EQ(backspace_at_start(d, 1), (DocPos{1, 0}));
  EXPECT_FALSE(d.body[1].list);
  EXPECT_EQ(d.body.size(), 2u);

  Paragraph indented = para("in");
  indented.indent_left = 20;
  indented.indent_first = -10;
  Document e = doc_of({para("x"), indented});
  backspace_at_start(e, 1);
  EXPECT_EQ(e.body[1].indent_left, 0);
  EXPECT_EQ(e.body[1].indent_first, 0);
  EXPECT_EQ(e.body.size(), 2u);

  Document t = doc_with_table();
  EXPECT_EQ(backspace_at_start(t, 5), (DocPos{5, 0}));
  EXPECT_EQ(t, doc_with_table());

  Paragraph h = Paragraph::with_style(ParagraphStyle::Heading1, "Head");
  Document f = doc_of({para(""), h});
  EXPECT_EQ(backspace_at_start(f, 1), (DocPos{0, 0}));
  EXPECT_EQ(texts(f), (V{"Head"}));
  // An empty paragraph before gives way, so the heading keeps its style. Below, the one before has
  // text, and its Normal style wins.
  EXPECT_EQ(f.body[0].style, ParagraphStyle::Heading1);

  Document g = doc_of({para("ab"), h});
  EXPECT_EQ(backspace_at_start(g, 1), (DocPos{0, 2}));
  EXPECT_EQ(texts(g), (V{"abHead"}));
  EXPECT_EQ(g.body[0].style, ParagraphStyle::Normal);

  Document first = doc_of({para("a")});
  EXPECT_EQ(backspace_at_start(first, 0), (DocPos{0, 0}));
}

TEST(Edit, WordRangeAt) {
  // "say" covers 0 to 3, the blanks 3 to 6, "well-known" 6 to 16 and "words" 17 to 22. A caret at
  // a word's end still belongs to that word; between blanks the range is the one blank after the
  // caret, or empty at the paragraph's end.
  ParagraphList list{para("say   well-known words")};
  EXPECT_EQ(word_range_at(list, 0, 3), (std::pair<DocPos, DocPos>{{0, 0}, {0, 3}})) << "caret right after a word";
  EXPECT_EQ(word_range_at(list, 0, 4), (std::pair<DocPos, DocPos>{{0, 4}, {0, 5}})) << "a blank between blanks";
  EXPECT_EQ(word_range_at(list, 0, 9), (std::pair<DocPos, DocPos>{{0, 6}, {0, 16}})) << "hyphenated compound";
  EXPECT_EQ(word_range_at(list, 0, 22), (std::pair<DocPos, DocPos>{{0, 17}, {0, 22}}));
  ParagraphList blank{para("a ")};
  EXPECT_EQ(word_range_at(blank, 0, 2), (std::pair<DocPos, DocPos>{{0, 2}, {0, 2}}));
  EXPECT_EQ(word_range_at(blank, 0, 99), (std::pair<DocPos, DocPos>{{0, 2}, {0, 2}})) << "past the end";
  // In a long paragraph, with umlauts, words of any length, far from its start.
  std::string text;
  // Each "Grüße " is six characters but eight bytes, so a result that mixed up the two would drift
  // further with every word.
  for (int i = 0; i < 2000; ++i) text += "Gr\xC3\xBC\xC3\x9F" "e ";
  const std::size_t at = 2000 * 6;  // characters
  text += std::string(1000, 'w') + " \xC3\xA4nde";
  ParagraphList long_one{para(text)};
  EXPECT_EQ(word_range_at(long_one, 0, 6 * 700 + 2), (std::pair<DocPos, DocPos>{{0, 6 * 700}, {0, 6 * 700 + 5}}));
  EXPECT_EQ(word_range_at(long_one, 0, at + 500), (std::pair<DocPos, DocPos>{{0, at}, {0, at + 1000}}))
      << "a word longer than the stretch first looked at";
  EXPECT_EQ(word_range_at(long_one, 0, at + 1001), (std::pair<DocPos, DocPos>{{0, at + 1001}, {0, at + 1005}}));
  EXPECT_EQ(word_range_at(long_one, 0, at + 1005), (std::pair<DocPos, DocPos>{{0, at + 1001}, {0, at + 1005}}));
}

TEST(Edit, WordBoundary) {
  // "one" covers 0 to 3 and "two" 5 to 8. Going forward stops at a word's end and going backward
  // at its start, with blanks skipped on the way. At a paragraph's edge the step leads into the
  // neighbour, and at either end of the list it stays put.
  ParagraphList list{para("one  two"), para("next")};
  EXPECT_EQ(word_boundary(list, 0, 1, true), (DocPos{0, 3}));
  EXPECT_EQ(word_boundary(list, 0, 3, true), (DocPos{0, 8})) << "from a blank to the end of the next word";
  EXPECT_EQ(word_boundary(list, 0, 8, true), (DocPos{1, 0}));
  EXPECT_EQ(word_boundary(list, 1, 4, true), (DocPos{1, 4}));
  EXPECT_EQ(word_boundary(list, 0, 6, false), (DocPos{0, 5}));
  EXPECT_EQ(word_boundary(list, 0, 5, false), (DocPos{0, 0}));
  EXPECT_EQ(word_boundary(list, 1, 0, false), (DocPos{0, 8}));
  EXPECT_EQ(word_boundary(list, 0, 0, false), (DocPos{0, 0}));
}

TEST(Edit, FindAll) {
  ParagraphList list{para("\xC3\xA4pfel und \xC3\x84PFEL"), para("aaa")};  // äpfel und ÄPFEL
  auto m = find_all(list, "\xC3\x84PFEL", false);
  // Case is ignored for Ä as well as for ASCII letters. The second match starts at character 10,
  // though at byte 11, as the first ä takes two bytes.
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], (std::pair<DocPos, DocPos>{{0, 0}, {0, 5}}));
  EXPECT_EQ(m[1], (std::pair<DocPos, DocPos>{{0, 10}, {0, 15}}));
  EXPECT_EQ(find_all(list, "\xC3\x84PFEL", true).size(), 1u);
  EXPECT_EQ(find_all(list, "aa", true).size(), 1u) << "no overlapping matches";
  EXPECT_TRUE(find_all(list, "", false).empty());
  // The first paragraph ends in L and the second starts with a, so joined text would match here.
  EXPECT_TRUE(find_all(list, "la", false).empty()) << "never across paragraphs";
}

TEST(Edit, EnsureTrailingParagraph) {
  Document t = doc_with_table();
  // Without the paragraph after the table, the body ends in a cell, and a paragraph outside any
  // cell has to be added.
  t.body.erase(5);
  ensure_trailing_paragraph(t);
  ASSERT_EQ(t.body.size(), 6u);
  EXPECT_FALSE(t.body.back().cell);
  EXPECT_EQ(t.body.back().style, ParagraphStyle::Normal);

  Document e;
  e.body.clear();
  ensure_trailing_paragraph(e);
  EXPECT_EQ(e.body.size(), 1u);
  EXPECT_TRUE(check_invariants(e).empty());
}

TEST(Edit, PlainTextRange) {
  Document d = doc_of({para({run("ab"), picture_run(), run("cd")}), para("ef")});
  EXPECT_EQ(plain_text_range(d, {0, 1}, {1, 1}), "bcd\ne");
  // Unlike delete_range, a range given in reverse isn't put in order: it yields no text.
  EXPECT_EQ(plain_text_range(d, {1, 1}, {0, 1}), "");
  EXPECT_EQ(plain_text_range(d, {0, 0}, {9, 9}), "abcd\nef");
  EXPECT_EQ(d.end_pos(), (DocPos{1, 2}));
  EXPECT_EQ(clamp_pos(d, 7, 7), (DocPos{1, 2}));
}

// The clipboard's text of a table reads as a table elsewhere: cells of a
// row apart by tabs, rows and a cell's own paragraphs apart by line feeds.
TEST(Edit, PlainTextRangeOfATableKeepsItsRows) {
  Document d = doc_with_table();
  EXPECT_EQ(plain_text_range(d, {0, 0}, d.end_pos(), true), "before\na\tb\nc\td\nafter");
  EXPECT_EQ(plain_text_range(d, {0, 0}, d.end_pos()), "before\na\nb\nc\nd\nafter") << "a paragraph a line";
  EXPECT_EQ(plain_text_range(d, {2, 0}, {3, 1}, true), "b\nc") << "one row's end to the next one's start";
  // x and y are two paragraphs of one cell, so a line feed parts them; z is in the next cell of
  // the same row, so a tab does.
  Document two = doc_of({cell_para("x", 1, 0, 0), cell_para("y", 1, 0, 0), cell_para("z", 1, 0, 1)});
  EXPECT_EQ(plain_text_range(two, {0, 0}, two.end_pos(), true), "x\ny\tz");
  // By row and column alone q would be p's neighbour and get a tab; the differing table makes it a
  // line feed.
  Document apart = doc_of({cell_para("p", 1, 0, 0), cell_para("q", 2, 0, 1)});
  EXPECT_EQ(plain_text_range(apart, {0, 0}, apart.end_pos(), true), "p\nq") << "two tables";
}

}  // namespace
}  // namespace vantrel_doc

namespace vantrel_doc {
namespace {

// A lone continuation byte is not valid UTF-8 and turns into U+FFFD, three bytes but one
// character, so the position after the insertion is 3.
TEST(Edit, DamagedTextBecomesValid) {
  Document d;
  EXPECT_EQ(insert_text(d, 0, 0, "a\xB1" "b", {}), (DocPos{0, 3}));
  EXPECT_EQ(d.body[0].text(), "a\xEF\xBF\xBD" "b");
  EXPECT_TRUE(check_invariants(d).empty());
}

}  // namespace
}  // namespace vantrel_doc
