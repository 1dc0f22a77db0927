/*
 * Checks edits that span runs, paragraphs or the whole document: case changes, replacing,
 * inserting text and pictures, page numbers and the word and character counts. Positions are a
 * paragraph index and a character offset, with the end of a range excluded and clamped to the
 * text. Most tests compare the texts after an edit and then the formats, links or fields that had
 * to survive or go. The last one ties counting to editing: an edit leaves a note in the paragraph,
 * and the new counts are worked out from that note and the old counts.
 */
#include "vantrel/doc/range_edit.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "shared/platform/unicode.hpp"
#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using V = std::vector<std::string>;

// The default end lies far past these short texts and relies on change_case to clamp it.
std::string cased(std::string text, CaseMode mode, std::size_t from = 0, std::size_t to = 1000) {
  ParagraphList list{para(std::move(text))};
  change_case(list, 0, from, 0, to, mode);
  return list[0].text();
}

TEST(RangeEdit, ChangeCase) {
  struct Row {
    std::string text;
    CaseMode mode;
    std::size_t from, to;
    std::string expected;
  };
  // The range is half open: 2 to 5 of "abc def" covers c, the blank and d, giving "abC Def". In
  // Sentence mode the text before the range counts, so "ABC" after "xyz. " keeps its capital and
  // after "x " loses it. Title starts a new word after an apostrophe or a hyphen.
  const Row rows[] = {
      {"stra\xC3\x9F" "e", CaseMode::Upper, 0, 99, "STRASSE"},  // full mapping keeps every letter
      {"\xEF\xAC\x81" "sh", CaseMode::Upper, 0, 99, "FISH"},     // U+FB01 ligature
      {"\xEF\xAC\x81" "sh", CaseMode::Title, 0, 99, "Fish"},
      {"\xC4\xB0", CaseMode::Lower, 0, 99, "i\xCC\x87"},         // U+0130 to i + combining dot
      {"hello. WORLD! foo", CaseMode::Sentence, 0, 99, "Hello. World! Foo"},
      {"xyz. ABC", CaseMode::Sentence, 5, 8, "xyz. Abc"},
      {"x ABC", CaseMode::Sentence, 2, 5, "x abc"},
      {"don't stop-me", CaseMode::Title, 0, 99, "Don'T Stop-Me"},
      {"aBc1", CaseMode::Toggle, 0, 99, "AbC1"},
      {"abc def", CaseMode::Upper, 2, 5, "abC Def"},
      {"\xC3\xA9t\xC3\xA9", CaseMode::Upper, 0, 99, "\xC3\x89T\xC3\x89"},  // été
  };
  for (const auto& r : rows) EXPECT_EQ(cased(r.text, r.mode, r.from, r.to), r.expected) << r.text;
}

TEST(RangeEdit, ChangeCaseLeavesPicturesAndFieldsAndKeepsFlags) {
  TextRun field = run("1");
  field.field = FieldKind::Page;
  // The picture sits inside a word: "cd" goes on from "ab" and stays small, while the x after the
  // blank is raised.
  ParagraphList list{para({run("ab"), picture_run(), run("cd x", bold()), field})};
  change_case(list, 0, 0, 0, 99, CaseMode::Title);
  EXPECT_EQ(list[0].runs[0].text, "Ab");
  EXPECT_TRUE(list[0].runs[1].picture);
  EXPECT_EQ(list[0].runs[2].text, "cd X") << "the picture does not start a word";
  EXPECT_EQ(list[0].runs[3].field, FieldKind::Page);

  ParagraphList two{para("one"), para("two")};
  change_case(two, 1, 0, 0, 3, CaseMode::Upper);
  EXPECT_EQ(texts(two), (V{"one", "two"})) << "an end before the start changes nothing";
}

TEST(RangeEdit, ReplaceAll) {
  Document d = doc_of({para("aaa")});
  EXPECT_EQ(replace_all(d, "a", "b", true), 3u);
  EXPECT_EQ(texts(d), (V{"bbb"}));

  // The match runs over the bold "A" and the plain "bc", so one match can take in several runs.
  // Format 2 is read just after the Q, and so from the Q itself.
  Document f = doc_of({para({run("x"), run("A", bold()), run("bc"), run("y")})});
  EXPECT_EQ(replace_all(f, "abc", "Q", false), 1u);
  EXPECT_EQ(f.body[0].text(), "xQy");
  EXPECT_TRUE(f.body[0].format_at(2).bold) << "the replacement takes the first matched character's format";

  Document l = doc_of({para({run("see here", linked("http://x"))})});
  replace_all(l, "here", "there", true);
  EXPECT_EQ(l.body[0].text(), "see there");
  // The new text loses the link, so it doesn't point to an address that belonged to the old words.
  EXPECT_FALSE(l.body[0].runs.back().format.link);

  Document none = doc_of({para("abc")});
  EXPECT_EQ(replace_all(none, "zz", "y", true), 0u);
  // The search goes on behind the inserted text. Otherwise "bb" would match again without end.
  EXPECT_EQ(replace_all(none, "b", "bb", true), 1u) << "a replacement holding the query ends";
  EXPECT_EQ(texts(none), (V{"abbc"}));

  Document stories = doc_of({para("Lager Nord")});
  stories.header = ParagraphList{para("Lager")};
  stories.footer = ParagraphList{para("Seite"), para("lager")};
  // One match each in the body, the header and the footer; the last is found despite its small l
  // because case is ignored.
  EXPECT_EQ(replace_all(stories, "Lager", "Halle", false), 3u) << "the header and footer are replaced too";
  EXPECT_EQ(texts(stories), (V{"Halle Nord"}));
  EXPECT_EQ(texts(stories.header), (V{"Halle"}));
  EXPECT_EQ(texts(stories.footer), (V{"Seite", "Halle"}));
}

TEST(RangeEdit, InsertPlainText) {
  Document d = doc_of({para("x")});
  // "x" takes the first line, "two" gets its own paragraph, and the closing line end opens an
  // empty one. The position returned is the end of the inserted text, paragraph 2 at offset 0.
  EXPECT_EQ(insert_plain_text(d, 0, 1, "one\r\ntwo\n", {}), (DocPos{2, 0}));
  EXPECT_EQ(texts(d), (V{"xone", "two", ""}));

  Document e = doc_of({para("ab")});
  insert_plain_text(e, 0, 1, "a\rb", {});
  EXPECT_EQ(texts(e), (V{"aa\rbb"})) << "a carriage return inside a line stays";
}

TEST(RangeEdit, InsertPictureRun) {
  ParagraphList list{Paragraph::empty()};
  // The empty run gives way to the picture, so one run is left, and the position returned is
  // behind it.
  EXPECT_EQ(insert_picture_run(list, 0, 0, gif()), (DocPos{0, 1}));
  ASSERT_EQ(list[0].runs.size(), 1u);
  EXPECT_TRUE(list[0].runs[0].picture);
  // Without a picture nothing is inserted and the position comes back as given.
  EXPECT_EQ(insert_picture_run(list, 0, 1, nullptr), (DocPos{0, 1}));
  EXPECT_EQ(list[0].runs.size(), 1u);
}

TEST(RangeEdit, PageNumbers) {
  Document d;
  d.footer.push_back(para("old footer"));
  // The setting replaces the footer as a whole, so the old text is gone; 2 means right-aligned.
  d.set_page_numbers(2);
  ASSERT_EQ(d.footer.size(), 1u);
  EXPECT_EQ(d.footer[0].align, Alignment::Right);
  // The run has "1" as its text, but it is the field that marks it as a page number.
  EXPECT_EQ(d.footer[0].text(), "1");
  EXPECT_EQ(d.footer[0].runs[0].field, FieldKind::Page);
  EXPECT_EQ(d.footer[0].space_after, 0.0f);
  EXPECT_EQ(page_number_alignment(d.footer), 2);
  d.set_page_numbers(kNoPageNumbers);
  EXPECT_TRUE(d.footer.empty());
  EXPECT_EQ(page_number_alignment(d.footer), kNoPageNumbers);
  d.set_page_numbers(77);
  EXPECT_TRUE(d.footer.empty()) << "unknown settings clear the footer";
}

TEST(RangeEdit, CountWords) {
  struct Row {
    std::vector<std::string> paragraphs;
    std::size_t words;
  };
  // A word needs more than punctuation, so dashes and dots count for nothing, while a hyphen
  // doesn't split one. No-break and ideographic spaces part words as a blank does, and so does a
  // paragraph's end.
  const Row rows[] = {
      {{"Hello, world"}, 2},
      {{"\xE2\x80\x94 ... \xE2\x80\x94"}, 0},
      {{"a\tb"}, 2},
      {{"x-ray"}, 1},
      {{"a", "b"}, 2},
      {{"a\xC2\xA0" "b\xE3\x80\x80" "c"}, 3},
      {{""}, 0},
  };
  for (const auto& r : rows) {
    ParagraphList list;
    for (const auto& t : r.paragraphs) list.push_back(para(t));
    EXPECT_EQ(count_words(list), r.words) << r.paragraphs[0];
  }
}

TEST(RangeEdit, CountChars) {
  ParagraphList list{para("a b"), para({picture_run()}), para("x\ny")};
  // This is not the sum of the paragraphs' char_len, which would be 3 + 1 + 3 = 7.
  EXPECT_EQ(count_chars(list), 5u);
}

// The counts after an edit of one stretch, from the counts before: as a
// count of the whole paragraph gives them, where the edit joins or splits
// words, reaches a text's ends or touches letters of other scripts.
TEST(RangeEdit, CountsAfterAnEditAreThoseOfTheWholeParagraph) {
  const std::string base = "Ein langer Absatz, mit Wörtern und Zahlen 42 und\nZeilen\xC2\xA0" "fast ohne Ende.";
  struct Row {
    const char* why;
    std::string after;
  } rows[] = {
      {"a letter at the start", "N" + base},
      {"a letter at the end", base + "x"},
      {"a word in the middle", base.substr(0, 10) + " neu" + base.substr(10)},
      {"two words joined", base.substr(0, 3) + base.substr(4)},
      {"a word split", base.substr(0, 6) + " " + base.substr(6)},
      {"a blank of another script", base.substr(0, 20) + "\xE3\x80\x80" + base.substr(20)},
      {"a line break removed", base.substr(0, base.find('\n')) + base.substr(base.find('\n') + 1)},
      {"all gone", ""},
  };
  const Paragraph before = para(base);
  // These are the counts that the edit's result is worked out from.
  const std::pair<std::size_t, std::size_t> counts{count_words(before), count_chars(before)};
  for (const Row& r : rows) {
    const Paragraph after = para(r.after);
    // Made by an edit that says where it wrote: the counts come from the note.
    std::size_t front = 0, back = 0;
    while (front < base.size() && front < r.after.size() && base[front] == r.after[front]) ++front;
    // The limits keep the common end from running into the common start in either text. With "x"
    // appended, front covers all of base and back stays 0, so the edit is a pure insertion.
    while (back < base.size() - front && back < r.after.size() - front &&
           base[base.size() - 1 - back] == r.after[r.after.size() - 1 - back])
      ++back;
    // Once another list holds the same paragraph and once none does, so the note must survive both
    // a write to a fresh copy and one in place.
    for (const bool shared : {true, false}) {
      ParagraphList now{before};
      // The stamp has to be taken before the edit, since it names the state that the old counts
      // belong to.
      const std::uint64_t was = now.stamp(0);
      const ParagraphList copy = shared ? now : ParagraphList{};
      // The place and the length of the removed stretch are given in bytes first and, after the
      // new text, once more in characters.
      now.splice_run_text(0, 0, front, base.size() - front - back, r.after.substr(front, r.after.size() - front - back),
                          platform::char_count(base.substr(0, front)),
                          platform::char_count(base.substr(front, base.size() - front - back)));
      const Paragraph& typed = std::as_const(now)[0];  // a write access would drop the note
      ASSERT_TRUE(typed.splice.from(was)) << r.why;
      EXPECT_EQ(typed.text(), r.after) << r.why;
      const auto got = counts_after_edit(was, counts, typed);
      ASSERT_TRUE(got) << r.why;
      EXPECT_EQ(got->first, count_words(after)) << r.why;
      EXPECT_EQ(got->second, count_chars(after)) << r.why;
      // The stamp after the edit names a state the note does not start from, so no counts are
      // given and the caller has to count afresh.
      EXPECT_FALSE(counts_after_edit(now.stamp(0), counts, typed)) << "the note is not from the record now";
    }
  }
  // The list is const, so the access by index below only reads.
  const ParagraphList pictured{para({picture_run()})};
  EXPECT_FALSE(counts_after_edit(pictured.stamp(0), counts, pictured[0])) << "no note, and not one plain run";
}

}  // namespace
}  // namespace vantrel_doc
