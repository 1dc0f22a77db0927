/*
 * Checks how a PageLayout turns document positions into places on a page and back. Each test lays
 * a small document out with testing::lay, then plays caret_rect, hit_test, range_rects and
 * line_move against each other, so that the expected places come mostly from the layout itself.
 */
#include <gtest/gtest.h>

#include "vantrel/layout/page_layout.hpp"
#include "vantrel/layout/tests/fixture.hpp"

namespace vantrel_layout {
namespace {

using testing::lay;
using testing::para;
using vantrel_doc::Document;
using vantrel_doc::ParagraphList;

Document three_pages() {
  Document d;
  d.body.clear();
  for (int i = 0; i < 45; ++i) {
    std::string s;
    for (int w = 0; w < 45; ++w) s += "lorem" + std::to_string(w) + " ";
    d.body.push_back(para(s));
  }
  return d;
}

TEST(Positions, HitTestInvertsCaretRectOverPages) {
  Document d = three_pages();
  for (float scale : {1.f, 4.f / 3}) {
    PageLayout l = lay(d, scale);
    ASSERT_GE(l.page_count, 3u);
    for (std::size_t p = 0; p < d.body.size(); p += 3)
      for (std::size_t o = 0; o <= d.body[p].char_len(); o += 17) {
        // Offsets run up to char_len() inclusive, the caret behind the last character. The click
        // goes to the middle of the caret's height, away from the edges where a neighbouring line
        // begins.
        auto r = l.caret_rect(p, o);
        ASSERT_TRUE(r);
        EXPECT_EQ(l.hit_test(r->page, r->rect.min.x, r->rect.center().y), (DocPos{p, o})) << p << ":" << o;
      }
  }
}

TEST(Positions, ClicksFarAwayAndEmptyStories) {
  Document d;
  d.body = ParagraphList{para("short"), para("second line")};
  PageLayout l = lay(d);
  auto r = l.caret_rect(0, 0);
  EXPECT_EQ(l.hit_test(0, 500, r->rect.center().y), (DocPos{0, 5})) << "right of a short line: its end";
  EXPECT_EQ(l.hit_test(0, 10, r->rect.center().y).para, 0u) << "in the margin beside it";
  EXPECT_EQ(l.hit_test(0, 500, 800), (DocPos{1, 11})) << "below the last paragraph";
  // Unlike the click below the text, this does not give the end of the document, {1, 11}.
  EXPECT_EQ(l.hit_test(5, 100, 100), (DocPos{1, 0})) << "a page past the last";
  PageLayout empty;
  EXPECT_EQ(empty.hit_test(0, 1, 1), (DocPos{0, 0}));
  EXPECT_FALSE(l.caret_rect(7, 0));
}

TEST(Positions, RangeRectsAndLineMoves) {
  Document d;
  d.body = ParagraphList{para("first paragraph"), para("second")};
  PageLayout l = lay(d);
  auto rects = l.range_rects(d.body, {0, 0}, {1, 6});
  ASSERT_EQ(rects.size(), 2u);
  auto end0 = l.caret_rect(0, 15);
  // "first paragraph" has 15 characters, so end0 is the caret at its end.
  EXPECT_NEAR(rects[0].rect.max.x, end0->rect.min.x + 5, 0.01) << "the selected break adds 5 units";
  // Down from the first line lands on the second paragraph; up from the
  // first line of the document finds nothing.
  auto c = l.caret_rect(0, 3);
  auto down = l.line_move(0, 3, c->rect.min.x, true);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->para, 1u);
  EXPECT_FALSE(l.line_move(0, 3, c->rect.min.x, false));
  // Down on the last line of a page moves to the next page.
  Document t = three_pages();
  PageLayout lt = lay(t);
  for (std::size_t p = 0; p < t.body.size(); ++p) {
    const auto& lp = lt.paragraphs[p];
    if (lp.pieces.size() < 2) continue;
    // end_row is one past the piece's last row. The + 1 below steps inside that row, because its
    // first offset can also be read as the end of the row before.
    std::size_t last_row = lp.pieces[0].end_row - 1;
    auto rc = lt.caret_rect(p, lp.row_starts[last_row] + 1);
    auto mv = lt.line_move(p, lp.row_starts[last_row] + 1, rc->rect.min.x, true);
    ASSERT_TRUE(mv);
    auto to = lt.caret_rect(mv->para, mv->offset);
    EXPECT_EQ(to->page, lp.pieces[1].page);
    break;
  }
}

TEST(Positions, EditedHeaderShowsOnTheActivePageOnly) {
  Document d = three_pages();
  d.header = ParagraphList{para("head")};
  // The story being edited sits in d.body, so the swap puts the header there and the main text in
  // d.header. Paragraph 0 below is therefore "head".
  std::swap(d.body, d.header);
  PageLayout l = lay(d, 1, Story::Header, 2);
  auto r = l.caret_rect(0, 2);
  ASSERT_TRUE(r);
  // Pages count from 0, so this is the third page, and three_pages() has to fill that many.
  EXPECT_EQ(r->page, 2u);
  auto rects = l.range_rects(d.body, {0, 0}, {0, 4});
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].page, 2u);
}

}  // namespace
}  // namespace vantrel_layout
