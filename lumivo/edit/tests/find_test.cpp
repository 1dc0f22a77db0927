/*
 * Checks searching and replacing from a single text body up to the whole deck. Positions count
 * characters, with a paragraph break as one, and refer to the text as written, not to its
 * lower-case form. The body functions take a needle that lowered_needle has prepared, while
 * find_next and replace_all take it as typed. find_next keeps its place in the edit state, through
 * the current slide, the selection and the text selection, so repeated calls go on from the last
 * hit.
 */
#include "lumivo/edit/find.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Kind;
using lumivo_model::Shape;
using lumivo_model::TextBody;

// The id is the caller's to choose and must be unique in the deck, because selection and text
// editing refer to shapes by id.
Shape box(std::uint64_t id, std::string_view text) {
  Shape s = new_shape("T", id, {0, 0, 10, 10}, Kind{Kind::Geom{"rect", {}}});
  s.text = TextBody::from_plain_text(text, {});
  return s;
}

// A hit is a start and an exclusive end. In the second row both U+0130 lower-case to two
// characters, which puts "abc" at 5 in the lowered text, but the hit has to be 3 to 6 as in the
// original. The last row gives 8 to 13 for five letters, although the umlaut takes two bytes.
TEST(LumivoBodySearch, RangesStayExact) {
  struct Row {
    std::string_view text, needle;
    std::size_t from;
    std::optional<std::pair<std::size_t, std::size_t>> hit;
    const char* why;
  } rows[] = {
      {"Abc ABC", "abc", 1, std::pair<std::size_t, std::size_t>{4, 7}, "case ignored, from a position"},
      {"\u0130\u0130 abc", "abc", 0, std::pair<std::size_t, std::size_t>{3, 6}, "U+0130 lower-cases to two characters"},
      {"\u0130x", "i", 0, std::nullopt, "no match inside one character's lower case"},
      {"eins\nzwei", "s\nz", 0, std::pair<std::size_t, std::size_t>{3, 6}, "across a paragraph break"},
      {"abc", "", 0, std::nullopt, "an empty needle never matches"},
      {"ab\ncd", "CD", 0, std::pair<std::size_t, std::size_t>{3, 5}, "a capital needle"},
      {"ab\ncd", "cd", 4, std::nullopt, "nothing after the position"},
      {"ab", "abcdefg", 0, std::nullopt, "a needle longer than the text"},
      {"STRASSE \u00C4pfel", "\u00E4pfel", 0, std::pair<std::size_t, std::size_t>{8, 13}, "umlauts fold too"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(BodySearch(TextBody::from_plain_text(r.text, {})).find(lowered_needle(r.needle), r.from), r.hit) << r.why;
}

// Replacing goes on behind the inserted text, so "a" to "aa" turns three letters into six and
// ends. A line break in the replacement splits the paragraph, and a U+0130 in front of a match
// must not shift the place that is replaced.
TEST(LumivoReplaceAll, Table) {
  struct Row {
    std::string_view text, search, replacement, result;
    std::uint64_t count;
  } rows[] = {
      {"Abc ABC", "abc", "x", "x x", 2},
      {"aaa", "a", "aa", "aaaaaa", 3},
      {"aaa", "a", "", "", 3},
      {"\u0130 ab \u0130ab", "ab", "Z", "\u0130 Z \u0130Z", 2},
      {"eins zwei", " ", "\n", "eins\nzwei", 1},
  };
  for (const auto& r : rows) {
    TextBody body = TextBody::from_plain_text(r.text, {});
    EXPECT_EQ(replace_all_in_body(body, lowered_needle(r.search), r.replacement), r.count) << r.text;
    EXPECT_EQ(body.plain_text(), r.result) << r.text;
  }
  // The style of the first replaced character.
  lumivo_model::RunStyle bold;
  bold.bold = true;
  TextBody body;
  // The match runs over two runs, a bold "w" and a plain "orld". The new word becomes one run and
  // takes its style from the "w".
  body.paras[0].runs = {{"w", bold}, {"orld", {}}};
  replace_all_in_body(body, lowered_needle("world"), "Erde");
  ASSERT_EQ(body.paras[0].runs.size(), 1u);
  EXPECT_EQ(body.paras[0].runs[0].style.bold, true);
}

class LumivoFind : public ::testing::Test {
 protected:
  void SetUp() override {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    // The slides added here are default ones. Clearing the shapes on all three then removes the
    // template's texts, which could give hits that a test did not ask for.
    s.doc.deck.slides.resize(3);
    for (auto& slide : s.doc.deck.slides) slide.shapes.clear();
  }
  EditState s;
  test::FakeHost host;
};

TEST_F(LumivoFind, WalksTextsThenSlidesThenWraps) {
  lumivo_model::Table table;
  table.cols = {10};
  table.rows = {{10, {{TextBody::from_plain_text("ziel in Zelle", {}), {}, 1, 1}}}};
  Shape t = new_shape("Tabelle", 3, {}, Kind{table});
  t.text = TextBody::from_plain_text("ziel im Tabellentext", {});  // never searched
  s.doc.deck.slides[0].shapes = {box(1, "Ziel eins, Ziel zwei")};
  s.doc.deck.slides[1].shapes = {t};
  s.doc.deck.slides[2].shapes = {new_shape("G", 4, {}, Kind{Kind::Group{{box(5, "noch ein ziel")}}})};

  // With no text being edited, the search starts at the top of the current slide. The order of
  // hits is therefore slide 2, twice slide 0, then the table on slide 1.
  s.current_slide = 2;
  ASSERT_TRUE(find_next(s, host, "ZIEL"));
  EXPECT_EQ(s.selection, std::vector<std::uint64_t>{5}) << "starts at the current slide; a group member alone";
  // "noch ein " has nine characters, so the hit runs from 9 to 13.
  EXPECT_EQ(s.text_edit->anchor, 9u);
  EXPECT_EQ(s.text_edit->caret, 13u);
  ASSERT_TRUE(find_next(s, host, "ziel"));
  EXPECT_EQ(s.current_slide, 0u) << "wraps to the first slide";
  EXPECT_EQ(s.text_edit->caret, 4u);
  // Goes on from the end of the last hit at 4 and finds the second "Ziel" at 11 in the same box
  // before it moves to another one.
  ASSERT_TRUE(find_next(s, host, "ziel"));
  EXPECT_EQ(s.text_edit->anchor, 11u) << "the second occurrence of the same text";
  ASSERT_TRUE(find_next(s, host, "ziel"));
  EXPECT_EQ(s.current_slide, 1u);
  EXPECT_EQ(s.text_edit->target, TextTarget::table_cell(0, 0));
  EXPECT_EQ(s.doc.undo_stack.size(), 0u) << "find never changes the document";
  // A miss goes once round the deck and leaves the current slide alone, so the user does not lose
  // the place.
  EXPECT_FALSE(find_next(s, host, "fehlt"));
  EXPECT_EQ(s.current_slide, 1u);
}

TEST_F(LumivoFind, SingleOccurrenceIsFoundAgain) {
  s.doc.deck.slides[1].shapes = {box(1, "nur hier")};
  ASSERT_TRUE(find_next(s, host, "hier"));
  // The search starts behind the hit, finds nothing more, and has to wrap far enough to reach the
  // same text from its beginning. Stopping at the starting shape would miss it.
  ASSERT_TRUE(find_next(s, host, "hier"));
  EXPECT_EQ(s.text_edit->anchor, 4u);
}

TEST_F(LumivoFind, ReplaceAllIsOneStep) {
  s.doc.deck.slides[0].shapes = {box(1, "a b a")};
  s.doc.deck.slides[2].shapes = {box(2, "A")};
  s.doc.deck.slides[0].notes = "a";
  // Two hits on the first slide and the capital "A" on the third make 3, undone together by one
  // step.
  EXPECT_EQ(replace_all(s, "a", "c"), 3u);
  EXPECT_EQ(s.doc.deck.slides[0].shapes[0].text->plain_text(), "c b c");
  EXPECT_EQ(s.doc.deck.slides[0].notes, "a") << "notes are not searched";
  EXPECT_EQ(s.doc.undo_stack.size(), 1u);
  EXPECT_EQ(replace_all(s, "fehlt", "x"), 0u);
  EXPECT_EQ(s.doc.undo_stack.size(), 2u) << "a step even when nothing is found";
  // An empty search returns before the undo step is made, unlike a search that finds nothing.
  EXPECT_EQ(replace_all(s, "", "x"), 0u);
  EXPECT_EQ(s.doc.undo_stack.size(), 2u);
}

TEST_F(LumivoFind, DialogTakesOneLineOfTheSelection) {
  s.doc.deck.slides[0].shapes = {box(1, "eins\nzwei")};
  s.text_edit = TextEditState{};
  s.text_edit->shape_id = 1;
  s.text_edit->anchor = 0;
  s.text_edit->caret = 4;
  open_find_dialog(s, true);
  EXPECT_EQ(std::get<AppDialog::Find>(s.dialog->v).search, "eins");
  EXPECT_TRUE(std::get<AppDialog::Find>(s.dialog->v).replace);
  // From 0 to 7 the selection is "eins", the break and "zw". The search field holds one line, so
  // it stays empty rather than take part of the selection.
  s.text_edit->caret = 7;
  open_find_dialog(s, false);
  EXPECT_EQ(std::get<AppDialog::Find>(s.dialog->v).search, "");
}

}  // namespace
}  // namespace lumivo_edit
