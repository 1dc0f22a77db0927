/*
 * Checks the text body's addressing, editing, styling and list numbering with gtest, partly on
 * fixed examples and partly on seeded random edits. Positions count Unicode characters over the
 * whole body, with one extra position for the break between two paragraphs, and most cases build a
 * small body, edit it and compare text, runs and caret. replace_range is held against two
 * independent models: a plain list of characters with style numbers, and a flatten, splice and
 * rebuild version made from to_styled_chars and from_styled_chars. Bodies whose runs are set by
 * hand go through sync_end_styles where the end style should follow the last run.
 */
#include "lumivo/model/text.hpp"

#include <gtest/gtest.h>

#include <random>

#include "shared/platform/tests/allocation_cap.hpp"
#include "shared/platform/unicode.hpp"

using namespace lumivo_model;

namespace {

// Sets nothing but the size, so two of these styles are equal exactly when their sizes are; the
// random tests use the size as a tag telling which edit wrote a character.
RunStyle sized(float s) {
  RunStyle r;
  r.size = s;
  return r;
}

RunStyle bold() {
  RunStyle r;
  r.bold = true;
  return r;
}

// Two paragraphs "ab" and "cd", the second centred.
TextBody ab_cd() {
  TextBody b = TextBody::from_plain_text("ab\ncd", {});
  b.paras[1].align = Align::Center;
  return b;
}

std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) platform::append_utf8(out, c);
  return out;
}

}  // namespace

TEST(TextAddress, LocateStartRange) {
  const TextBody b = ab_cd();
  EXPECT_EQ(b.char_len(), 5u);
  // Position 2 is still the end of the first paragraph, after "ab"; the break takes one position,
  // so 3 is the start of the second. Past the end, 9 clamps to the end of the last paragraph.
  EXPECT_EQ(b.locate(2), (std::pair<size_t, size_t>{0, 2}));
  EXPECT_EQ(b.locate(3), (std::pair<size_t, size_t>{1, 0}));
  EXPECT_EQ(b.locate(9), (std::pair<size_t, size_t>{1, 2}));
  EXPECT_EQ(b.para_start(0), 0u);
  EXPECT_EQ(b.para_start(1), 3u);
  // One past the last paragraph gives char_len() + 1, as if another break followed the text; it is
  // not a position inside the body.
  EXPECT_EQ(b.para_start(2), 6u);
  EXPECT_EQ(b.para_start(50), 6u);  // clamped to the paragraph count
  // The end of the returned range is exclusive: a selection from 1 to 4 touches paragraphs 0 and 1
  // and gives {0, 2}. A caret still yields one paragraph.
  EXPECT_EQ(b.para_range({1, 4}), (std::pair<size_t, size_t>{0, 2}));
  EXPECT_EQ(b.para_range({2, 2}), (std::pair<size_t, size_t>{0, 1}));
  TextBody none;
  none.paras.clear();
  // Without paragraphs, locate still answers {0, 0} and para_range {0, 1}, so neither result
  // proves that paras[0] exists.
  EXPECT_EQ(none.locate(3), (std::pair<size_t, size_t>{0, 0}));
  EXPECT_EQ(none.char_len(), 0u);
  EXPECT_EQ(none.para_range({0, 0}), (std::pair<size_t, size_t>{0, 1}));
}

TEST(TextAddress, CountsScalarValues) {
  // Seven bytes (2 + 4 + 1) make three characters; positions must never be used as byte offsets.
  TextBody b = TextBody::from_plain_text("\xC3\xA9\xF0\x9F\x98\x80x", {});  // é 😀 x
  EXPECT_EQ(b.char_len(), 3u);
  EXPECT_EQ(b.text_range(1, 2), "\xF0\x9F\x98\x80");
}

TEST(TextPlain, TextAndRanges) {
  const TextBody b = ab_cd();
  EXPECT_EQ(b.plain_text(), "ab\ncd");
  EXPECT_EQ(b.text_range(1, 4), "b\nc");
  // A range whose end lies before its start is empty; the ends are not swapped.
  EXPECT_EQ(b.text_range(4, 1), "");
  EXPECT_EQ(b.text_range(4, 40), "d");
  EXPECT_EQ(b.text_range(40, 41), "");
}

TEST(TextWords, WordAtAndBoundaries) {
  const TextBody b = TextBody::from_plain_text("foo-bar baz", {});
  // word_at takes '-' and '_' as part of a word, so it finds "foo-bar" whole, while
  // next_word_boundary stops at them.
  EXPECT_EQ(b.word_at(5), (std::pair<size_t, size_t>{0, 7}));
  EXPECT_EQ(b.next_word_boundary(0, true), 3u);
  // Forward skips what is not a letter or digit, then the letters and digits: from 3 over '-' to
  // 4, then on to 7. Backward does the same the other way: from 8 over the space to 7, then to 4.
  EXPECT_EQ(b.next_word_boundary(3, true), 7u);
  EXPECT_EQ(b.next_word_boundary(11, false), 8u);
  EXPECT_EQ(b.next_word_boundary(8, false), 4u);
  EXPECT_EQ(b.next_word_boundary(0, false), 0u);
  EXPECT_EQ(b.next_word_boundary(99, true), 11u);
  const TextBody spaces = TextBody::from_plain_text("a  b", {});
  // With a space on both sides there is no word to grow, and the range stays empty at the position
  // asked.
  EXPECT_EQ(spaces.word_at(2), (std::pair<size_t, size_t>{2, 2}));
  // Letters outside ASCII count; the paragraph separator never does.
  const TextBody u = TextBody::from_plain_text("\xC3\xBC\xC3\x9F" "3\nxy", {});
  EXPECT_EQ(u.word_at(1), (std::pair<size_t, size_t>{0, 3}));
  EXPECT_EQ(u.word_at(4), (std::pair<size_t, size_t>{4, 6}));
}

TEST(TextStyles, StyleAtBoundaryAndEmptyParagraph) {
  TextBody b;
  b.paras[0].runs = {lumivo_model::Run{"ab", bold()}, lumivo_model::Run{"cd", {}}};
  // Runs assigned directly leave the paragraph's end style as it was; this brings it in line with
  // the last run.
  TextBody::sync_end_styles(b.paras);
  // At the border of two runs the one on the left decides, so typing there continues it. Position
  // 0 has nothing to its left and takes the first run.
  EXPECT_EQ(b.style_at(2), bold());
  EXPECT_EQ(b.style_at(3), RunStyle{});
  EXPECT_EQ(b.style_at(0), bold());
  TextBody e;
  // No run can answer in an empty paragraph, so the end style does.
  e.paras[0].end = sized(30);
  EXPECT_EQ(e.style_at(0), sized(30));
  TextBody none;
  none.paras.clear();
  EXPECT_EQ(none.style_at(0), RunStyle{});
}

// An unset property and one set to false are different styles: 'a' keeps a run of its own, while
// 'b' and 'c' share the next.
TEST(TextStyles, UnsetAndFalseDoNotMerge) {
  RunStyle f;
  f.bold = false;
  StyledText flat;
  flat.chars.push_back({false, U'a', RunStyle{}, {}});
  flat.chars.push_back({false, U'b', f, {}});
  flat.chars.push_back({false, U'c', f, {}});
  TextBody b;
  b.from_styled_chars(flat);
  ASSERT_EQ(b.paras.size(), 1u);
  ASSERT_EQ(b.paras[0].runs.size(), 2u);
  EXPECT_EQ(b.paras[0].runs[1].text, "bc");
  // The end style in flat.last was left at its default; rebuilding replaces it with that of the
  // last run.
  EXPECT_EQ(b.paras[0].end, f);
}

TEST(TextReplace, JoinSplitAndCarriageReturns) {
  TextBody b = ab_cd();
  // The range covers "b", the break and "c". The caret lands after the inserted text, at 1 + 1.
  EXPECT_EQ(b.replace_range(1, 4, "X", {}), 2u);
  ASSERT_EQ(b.paras.size(), 1u);
  EXPECT_EQ(b.plain_text(), "aXd");
  // A join keeps the properties of the paragraph the range ends in, here the centred second one.
  EXPECT_EQ(b.paras[0].align, Align::Center);

  TextBody c = ab_cd();
  EXPECT_EQ(c.replace_range(5, 5, "\n", {}), 6u);
  ASSERT_EQ(c.paras.size(), 3u);
  // A break typed at the end splits the centred paragraph, so both halves are centred; the new one
  // has no text and therefore no run.
  EXPECT_EQ(c.paras[2].align, Align::Center);
  EXPECT_TRUE(c.paras[2].runs.empty());

  TextBody d = TextBody::from_plain_text("", {});
  // CR is dropped and U+2029 becomes a break, which leaves five characters: x, break, y, break, z.
  EXPECT_EQ(d.replace_range(0, 0, "x\r\ny\xE2\x80\xA9z", {}), 5u);
  EXPECT_EQ(d.plain_text(), "x\ny\nz");

  // from_plain_text splits at LF alone and keeps the CR, unlike replace_range.
  TextBody e = TextBody::from_plain_text("x\r\ny", {});
  EXPECT_EQ(e.paras[0].runs[0].text, "x\r");

  // A body stripped of its paragraph is repaired rather than indexed.
  TextBody none;
  none.paras.clear();
  // Both ends clamp to 0 in the empty body, so this is a plain insertion.
  EXPECT_EQ(none.replace_range(3, 1, "ok", {}), 2u);
  EXPECT_EQ(none.plain_text(), "ok");
}

// A paste of many lines, longer than the pieces the text is read in, with
// characters of two to four bytes and CR LF pairs lying across every cut:
// each line is a paragraph of its own, between the two halves of the one
// pasted into.
TEST(TextReplace, LongPasteMakesOneParagraphPerLine) {
  std::string text, want = "A";
  size_t lines = 0;
  // The text grows past four slices of 65536 bytes, and the changing number of digits shifts where
  // the cuts fall within a line.
  for (size_t i = 0; text.size() < 300'000; ++i, ++lines) {
    const std::string line = std::to_string(i) + (i % 3 == 0 ? "\xC3\xA4\xE2\x82\xAC" : "\xF0\x9F\x98\x80x");
    text += line + (i % 2 ? "\r\n" : "\n");
    want += line + "\n";
  }
  want += "B";
  TextBody b = TextBody::from_plain_text("AB", sized(12));
  const size_t caret = b.replace_range(1, 1, text, sized(20));
  // want without its "A" and "B" is just what was inserted; the CRs are already left out of it.
  EXPECT_EQ(caret, 1 + platform::char_count(want) - 2);
  EXPECT_EQ(b.paras.size(), lines + 1);
  EXPECT_EQ(b.plain_text(), want);
  // The first paragraph holds "A" in size 12 and the first line in size 20. The text ends with a
  // break, so the last holds "B" alone.
  EXPECT_EQ(b.paras.front().runs.size(), 2u);
  EXPECT_EQ(b.paras.back().runs.size(), 1u);
  EXPECT_EQ(b.paras.back().runs[0].text, "B");
  // Each new paragraph starts with the properties of the split one, whose end style has size 12;
  // it must then follow the pasted run.
  EXPECT_EQ(b.paras[lines / 2].end, sized(20));
}

// Memory that runs out halfway through a paste (at a line of a megabyte
// after the short ones) leaves the body as it was, whether the paste's
// paragraphs are built beside the body or in it; with the memory, the same
// paste goes in.
TEST(TextReplace, MemoryRunningOutHalfwayLeavesTheBodyAsItWas) {
  // The range spans two paragraphs, and building in place starts above 2 + 64 new ones: 3 lines
  // make 5 paragraphs and are built beside the body, 500 lines make 502 and are built in it.
  for (size_t lines : {3u, 500u}) {
    SCOPED_TRACE(lines);
    std::string text;
    for (size_t i = 0; i < lines; ++i) text += "Zeile " + std::to_string(i) + "\n";
    text += std::string(1 << 20, 'x') + "\nEnde";
    TextBody b = ab_cd();
    const TextBody before = b;
    {
      // The cap has a block of its own, so the comparison and the second paste run without it.
      platform::testing::AllocationCap cap(512 << 10);
      EXPECT_THROW(b.replace_range(1, 4, text, {}), std::bad_alloc);
    }
    EXPECT_EQ(b, before);
    // The text is ASCII without CR, so its bytes equal the characters inserted.
    EXPECT_EQ(b.replace_range(1, 4, text, {}), 1 + text.size());
    EXPECT_EQ(b.paras.size(), lines + 2);
    EXPECT_EQ(b.plain_text(), "a" + text + "d");
  }
}

TEST(TextReplace, SetTextKeepsUnchangedStyles) {
  TextBody b;
  b.paras[0].runs = {lumivo_model::Run{"Hello ", bold()}, lumivo_model::Run{"World", sized(20)}};
  TextBody::sync_end_styles(b.paras);
  // The common start "Hello Wor" and the common end "d" are kept, and only the "l" at position 9
  // is deleted, so both runs keep their styles.
  b.set_text_keep_styles("Hello Word");
  ASSERT_EQ(b.paras[0].runs.size(), 2u);
  EXPECT_EQ(b.paras[0].runs[0].text, "Hello ");
  EXPECT_EQ(b.paras[0].runs[1].text, "Word");
  EXPECT_EQ(b.paras[0].runs[1].style, sized(20));
}

// A field keeps its run while its text stays as it is: typing beside it
// writes plain text, typing into it or cutting into it makes it plain text
// (it would no longer show what the field does), and formatting it keeps it.
TEST(TextFields, AFieldStaysWhileItsTextDoes) {
  // The field lies at positions 3 to 11, between "Am " and " gut"; all three runs have the same
  // style, so only the field keeps them apart.
  const auto dated = [] {
    TextBody b;
    b.paras[0].runs = {lumivo_model::Run{"Am ", {}}, lumivo_model::Run{"3/5/2024", {}, "datetime1"},
                       lumivo_model::Run{" gut", {}}};
    TextBody::sync_end_styles(b.paras);
    return b;
  };
  // Gives one entry per run: the text of a field, "-" for plain text.
  const auto fields = [](const TextBody& b) {
    std::vector<std::string> out;
    for (const auto& r : b.paras[0].runs) out.push_back(r.field.empty() ? "-" : r.text);
    return out;
  };
  TextBody after = dated();
  // At 11 the field is copied whole into the part before the caret, and the "!" merges with "
  // gut", so there are still three runs.
  after.replace_range(11, 11, "!", after.style_at(11));
  EXPECT_EQ(fields(after), (std::vector<std::string>{"-", "3/5/2024", "-"}));
  EXPECT_EQ(after.plain_text(), "Am 3/5/2024! gut");
  TextBody before = dated();
  before.replace_range(3, 3, "x", before.style_at(3));
  EXPECT_EQ(fields(before), (std::vector<std::string>{"-", "3/5/2024", "-"}));
  TextBody into = dated();
  into.replace_range(5, 5, "x", into.style_at(5));
  EXPECT_EQ(fields(into), (std::vector<std::string>{"-"}));
  TextBody cut = dated();
  // Removes "24 g": the field loses its end, turns plain and merges with its neighbours.
  cut.replace_range(9, 13, "", {});
  EXPECT_EQ(fields(cut), (std::vector<std::string>{"-"}));
  TextBody bolded = dated();
  // Flattened characters carry the field together with the text it showed; rebuilding compares
  // that with the run's text to decide whether the field survives.
  StyledText flat = bolded.to_styled_chars();
  for (auto& c : flat.chars) c.style = bold();
  bolded.from_styled_chars(std::move(flat));
  ASSERT_EQ(bolded.paras[0].runs.size(), 3u);
  EXPECT_EQ(bolded.paras[0].runs[1].field, "datetime1");
  EXPECT_EQ(bolded.paras[0].runs[1].style, bold());
  // Rebuilt with part of its text changed (a replacement, a change of case)
  // or only part of it formatted, it is plain text.
  TextBody changed = dated();
  StyledText chars = changed.to_styled_chars();
  // Index 10 is the last digit of the date. The remaining "3/5/202" no longer matches the text
  // kept with the field, so it turns plain as well and everything merges into one run.
  chars.chars[10].ch = U'5';
  chars.chars[10].field.clear();
  changed.from_styled_chars(std::move(chars));
  EXPECT_EQ(changed.plain_text(), "Am 3/5/2025 gut");
  EXPECT_EQ(fields(changed), (std::vector<std::string>{"-"}));
  TextBody half = dated();
  chars = half.to_styled_chars();
  // Bolding "3/5" splits the field into two runs, neither showing the whole text. The unbolded
  // half then merges with " gut", which leaves three runs.
  for (size_t i = 3; i < 6; ++i) chars.chars[i].style = bold();
  half.from_styled_chars(std::move(chars));
  ASSERT_EQ(fields(half), (std::vector<std::string>{"-", "-", "-"}));
  EXPECT_EQ(half.paras[0].runs[1].text, "3/5");
  EXPECT_EQ(half.paras[0].runs[2].text, "/2024 gut");
}

TEST(TextBuild, EmptyAndPlain) {
  const TextBody e = TextBody::empty();
  ASSERT_EQ(e.paras.size(), 1u);
  EXPECT_TRUE(e.paras[0].runs.empty());
  EXPECT_EQ(e.inset, (std::array<float, 4>{7.2f, 3.6f, 7.2f, 3.6f}));
  EXPECT_EQ(e.paras[0].line_spacing, 1.0f);

  const TextBody p = TextBody::from_plain_text("", sized(11));
  ASSERT_EQ(p.paras.size(), 1u);
  // An empty text still gets one empty run that carries the style, whereas empty() has no run at
  // all.
  ASSERT_EQ(p.paras[0].runs.size(), 1u);
  EXPECT_EQ(p.paras[0].runs[0].text, "");
  EXPECT_EQ(p.paras[0].end, sized(11));
  // A trailing LF opens another, empty paragraph.
  EXPECT_EQ(TextBody::from_plain_text("a\n", {}).paras.size(), 2u);
}

// Random edits against a plain list of (character, style) pairs.
TEST(TextReplace, MatchesNaiveModelOnRandomEdits) {
  // The fixed seed makes a failing sequence of edits repeat on the next run.
  std::mt19937 rng(12345);
  const std::u32string alphabet = U"ab\u00e9\U0001F600 \n\r\u2029";
  for (int round = 0; round < 40; ++round) {
    TextBody body = TextBody::from_plain_text("start", sized(0));
    std::u32string chars = U"start";
    std::vector<int> styles(chars.size(), 0);
    for (int step = 0; step < 60; ++step) {
      const size_t n = chars.size();
      // Both positions may lie up to two past the end, and b may come before a, so clamping is
      // tested along with the edits.
      const size_t a = rng() % (n + 3);
      const size_t b = rng() % (n + 3);
      const int style = static_cast<int>(rng() % 3);
      std::u32string ins;
      for (size_t k = rng() % 5; k > 0; --k) ins.push_back(alphabet[rng() % alphabet.size()]);

      const size_t s = std::min(a, n);
      const size_t e = std::min(std::max(b, s), n);
      std::u32string fresh;
      for (char32_t c : ins) {
        if (c == U'\r') continue;
        fresh.push_back(c == U'\u2029' ? U'\n' : c);
      }
      chars = chars.substr(0, s) + fresh + chars.substr(e);
      std::vector<int> st(styles.begin(), styles.begin() + static_cast<std::ptrdiff_t>(s));
      // Breaks get a style entry too, only to keep both lists equally long; it is not compared
      // below.
      st.insert(st.end(), fresh.size(), style);
      st.insert(st.end(), styles.begin() + static_cast<std::ptrdiff_t>(e), styles.end());
      styles = st;

      const size_t caret = body.replace_range(a, b, utf8(ins), sized(static_cast<float>(style)));
      ASSERT_EQ(caret, s + fresh.size());
      ASSERT_EQ(body.plain_text(), utf8(chars));
      ASSERT_EQ(body.char_len(), chars.size());
      const StyledText flat = body.to_styled_chars();
      ASSERT_EQ(flat.chars.size(), chars.size());
      for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'\n') {
          ASSERT_TRUE(flat.chars[i].is_break);
        } else {
          ASSERT_EQ(flat.chars[i].style, sized(static_cast<float>(styles[i])));
        }
      }
      for (const Para& p : body.paras) {
        // Neighbouring runs must differ in style. No fields occur here, so the style alone decides
        // whether two runs should have merged.
        for (size_t r = 1; r < p.runs.size(); ++r) {
          ASSERT_NE(p.runs[r - 1].style, p.runs[r].style);
        }
        if (!p.runs.empty()) {
          ASSERT_EQ(p.end, p.runs.back().style);
        }
      }
    }
  }
}

namespace {

// replace_range as the flat form defines it: flatten, splice, rebuild.
size_t reference_replace(TextBody& body, size_t a, size_t b, std::string_view text, const RunStyle& style) {
  StyledText flat = body.to_styled_chars();
  const size_t n = flat.chars.size();
  const size_t s = std::min(a, n);
  const size_t e = std::min(std::max(b, s), n);
  // Read before the splice: inserted breaks carry the properties of the paragraph being split.
  // Erased breaks take theirs along, so a joined paragraph ends up with those of the one the range
  // ends in.
  const Para props = body.paras[body.locate(s).first].props();
  std::vector<StyledChar> fresh;
  for (char32_t ch : platform::decode_utf8_lossy(text)) {
    if (ch == U'\r') continue;
    StyledChar item;
    if (ch == U'\n' || ch == U'\u2029') {
      item.is_break = true;
      item.para = props;
    } else {
      item.ch = ch;
      item.style = style;
    }
    fresh.push_back(item);
  }
  flat.chars.erase(flat.chars.begin() + static_cast<std::ptrdiff_t>(s),
                   flat.chars.begin() + static_cast<std::ptrdiff_t>(e));
  flat.chars.insert(flat.chars.begin() + static_cast<std::ptrdiff_t>(s), fresh.begin(), fresh.end());
  body.from_styled_chars(flat);
  return s + fresh.size();
}

}  // namespace

// Bodies with empty runs, unmerged equal neighbours and end styles out of
// step, as files may bring them: the result equals the flat definition.
TEST(TextReplace, EqualsFlatDefinitionOnMessyBodies) {
  std::mt19937 rng(777);
  // The draws below use the literal counts 5 and 6 for these two lists; they must change with the
  // lists, or entries go undrawn or an index runs past the end.
  const char* pieces[] = {"", "a", "b\xE2\x82\xAC", "\xF0\x9F\x98\x80", "xy"};
  const char* inserts[] = {"", "q", "\n", "a\r\nb", "\xE2\x80\xA9z", "\n\n"};
  for (int round = 0; round < 3000; ++round) {
    TextBody body;
    body.paras.clear();
    for (size_t p = 1 + rng() % 4; p > 0; --p) {
      Para para;
      para.align = static_cast<Align>(rng() % 4);
      // Drawn apart from the runs, so the end style often disagrees with the last run.
      para.end = sized(static_cast<float>(rng() % 3));
      for (size_t r = rng() % 4; r > 0; --r) {
        para.runs.push_back(lumivo_model::Run{pieces[rng() % 5], sized(static_cast<float>(rng() % 3))});
      }
      body.paras.push_back(para);
    }
    TextBody want = body;
    const size_t n = body.char_len();
    const size_t a = rng() % (n + 2);
    const size_t b = rng() % (n + 2);
    const char* ins = inserts[rng() % 6];
    const RunStyle style = sized(static_cast<float>(rng() % 3));
    const size_t want_caret = reference_replace(want, a, b, ins, style);
    ASSERT_EQ(body.replace_range(a, b, ins, style), want_caret) << round;
    // Compares the whole body, so paragraphs outside the edited range must come out tidied as
    // well.
    ASSERT_EQ(body, want) << round;
  }
}

TEST(Numbering, Labels) {
  struct Row {
    const char* scheme;
    uint64_t n;
    std::string want;
  };
  // The first seven characters choose the kind of number and the ending its punctuation; an
  // unknown kind gives digits, an unknown ending a period. Letters repeat instead of counting on:
  // 28 is (28 - 1) / 26 + 1 = 2 times the second letter, "BB".
  const Row rows[] = {
      {"arabicPeriod", 3, "3."},
      {"arabicParenR", 12, "12)"},
      {"alphaLcParenR", 2, "b)"},
      {"alphaUcParenBoth", 28, "(BB)"},
      {"alphaLcPeriod", 26, "z."},
      {"alphaLcPeriod", 27, "aa."},
      {"alphaLcPeriod", 52, "zz."},
      {"alphaLcPeriod", 53, "aaa."},
      {"romanUcPeriod", 4, "IV."},
      {"romanLcParenBoth", 9, "(ix)"},
      {"romanUcPeriod", 1994, "MCMXCIV."},
      {"arabicPlain", 7, "7"},
      {"romanLcPlain", 0, ""},
      {"hebrew2Minus", 5, "5."},
      {"", 5, "5."},
      {"alpha", 5, "5."},
      // Guards: no letter for 0, digits past the letter cap.
      {"alphaLcPeriod", 0, "."},
      {"alphaUcPlain", 18446744073709551615ULL, "18446744073709551615"},
      {"alphaLcPlain", 26 * 64, std::string(64, 'z')},
      // Circled digits, as far as the fonts have them.
      {"circleNumDbPlain", 1, "\u2460"},
      {"circleNumDbPlain", 20, "\u2473"},
      {"circleNumDbPlain", 21, "\u3251"},
      {"circleNumDbPlain", 36, "\u32B1"},
      {"circleNumDbPlain", 50, "\u32BF"},
      {"circleNumDbPlain", 51, "51"},
  };
  for (const Row& r : rows) EXPECT_EQ(auto_number_label(r.scheme, r.n), r.want) << r.scheme << " " << r.n;
  // 26 * 64 is the last number written with 64 letters; one more would need 65 and is written in
  // digits.
  EXPECT_EQ(auto_number_label("alphaLcPlain", 26 * 64 + 1), std::to_string(26 * 64 + 1));
  EXPECT_EQ(auto_number_label("romanUcPlain", 64999).substr(0, 3), "MMM");
  // 64999 has 64 thousands and stays Roman; 65 thousands pass the limit and give digits.
  EXPECT_EQ(auto_number_label("romanUcPeriod", 65000), "65000.");
  EXPECT_EQ(auto_number_label("romanLcParenR", UINT64_MAX), "18446744073709551615)");
}

// A level counts its numbered paragraphs while they keep one scheme; a
// paragraph in another scheme starts its own list at 1 (or its start).
TEST(Numbering, ASchemeOfItsOwnStartsItsOwnCount) {
  // One counter serves the whole level and remembers just the latest scheme, so returning to
  // "romanUcPeriod" gives "I." again, not "III.".
  ListCount level;
  Para para;
  std::vector<std::string> labels;
  for (const char* scheme : {"romanUcPeriod", "romanUcPeriod", "alphaLcParenR", "arabicParenBoth", "arabicParenBoth",
                             "romanUcPeriod"})
    labels.push_back(level.next_label(para, scheme));
  EXPECT_EQ(labels, (std::vector<std::string>{"I.", "II.", "a)", "(1)", "(2)", "I."}));
  para.number_start = 4;
  EXPECT_EQ(level.next_label(para, "arabicPeriod"), "4.");
  // A count of 0 restarts the list even under the same scheme, so the start number 4 applies a
  // second time.
  level.count = 0;
  EXPECT_EQ(level.next_label(para, "arabicPeriod"), "4.") << "a level whose list ended starts again";
}

TEST(Numbering, Roman) {
  EXPECT_EQ(roman_numeral(4000), "mmmm");
  EXPECT_EQ(roman_numeral(0), "");
  EXPECT_EQ(roman_numeral(3999), "mmmcmxcix");
  const std::string huge = roman_numeral(UINT64_MAX);
  // The thousands are capped, so the length stays bounded; the rest below 1000 needs at most 12
  // letters, as in 888, "dccclxxxviii".
  EXPECT_LE(huge.size(), kMaxRomanThousands + 16);
}
