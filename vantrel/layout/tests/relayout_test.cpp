// A relayout after an edit equals a whole new layout, and lays out again
// only what the edit reached.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "vantrel/doc/edit.hpp"
#include "vantrel/layout/page_layout.hpp"
#include "vantrel/layout/tests/fixture.hpp"

namespace vantrel_layout {
namespace {

using testing::fonts;
using testing::para;
using vantrel_doc::Document;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphStyle;

std::string words(int n, int seed = 0) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(i % 7 == 3 ? "document" : "text") + std::to_string((i + seed) % 13);
  return s;
}

// Chapters of a heading, a numbered list and text; a table in the middle; a
// header with the page number and a footer.
Document book() {
  Document d;
  d.body.clear();
  for (int c = 0; c < 12; ++c) {
    d.body.push_back(para("Chapter " + std::to_string(c + 1), ParagraphStyle::Heading1));
    for (int k = 0; k < 3; ++k) {
      Paragraph item = para("item " + std::to_string(k));
      item.list = vantrel_doc::ListInfo{vantrel_doc::ListKind::Numbered, 0};
      d.body.push_back(item);
    }
    for (int p = 0; p < 4; ++p) d.body.push_back(para(words(30 + 7 * p, c)));
    if (c == 5) {
      d.tables.push_back({{150, 150}, 7});
      for (std::uint32_t r = 0; r < 3; ++r)
        for (std::uint32_t col = 0; col < 2; ++col) {
          Paragraph cell = para("cell " + std::to_string(r) + std::to_string(col));
          cell.cell = vantrel_doc::CellRef{7, r, col};
          d.body.push_back(cell);
        }
    }
  }
  Paragraph number = Paragraph::from_text("Page ", {});
  vantrel_doc::TextRun field = vantrel_doc::TextRun::make("1");
  field.field = vantrel_doc::FieldKind::Page;
  number.runs.push_back(field);
  d.header.push_back(number);
  d.footer.push_back(para("The footer"));
  return d;
}

std::size_t cell_of(const Document& d) {
  for (std::size_t i = 0; i < d.body.size(); ++i)
    if (d.body[i].cell) return i;
  return 0;
}

// Heights and places within `tol`: an edit of a long paragraph moves its
// rows after the edit by adding to their places, which rounds otherwise
// than adding up their heights.
void expect_same_galley(const gui::Galley& a, const gui::Galley& b, float tol) {
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.size.x, b.size.x);
  EXPECT_NEAR(a.size.y, b.size.y, tol);
  ASSERT_EQ(a.rows.size(), b.rows.size());
  for (std::size_t r = 0; r < a.rows.size(); ++r) {
    EXPECT_EQ(a.rows[r].char_start, b.rows[r].char_start);
    EXPECT_EQ(a.rows[r].char_end, b.rows[r].char_end);
    EXPECT_NEAR(a.rows[r].rect.min.y, b.rows[r].rect.min.y, tol);
    EXPECT_EQ(a.rows[r].rect.max.x, b.rows[r].rect.max.x);
  }
}

void expect_same(const PageLayout& a, const PageLayout& b, float tol = 0) {
  ASSERT_EQ(a.page_count, b.page_count);
  EXPECT_EQ(a.active_page, b.active_page);
  EXPECT_EQ(a.page_index, b.page_index);
  EXPECT_EQ(a.body_pages, b.body_pages);
  EXPECT_EQ(a.page_width, b.page_width);
  EXPECT_EQ(a.body_top, b.body_top);
  EXPECT_EQ(a.body_bottom, b.body_bottom);
  ASSERT_EQ(a.paragraphs.size(), b.paragraphs.size());
  for (std::size_t i = 0; i < a.paragraphs.size(); ++i) {
    SCOPED_TRACE("paragraph " + std::to_string(i));
    const LaidParagraph &x = a.paragraphs[i], &y = b.paragraphs[i];
    expect_same_galley(*x.galley, *y.galley, tol);
    ASSERT_EQ(x.pieces.size(), y.pieces.size());
    for (std::size_t k = 0; k < x.pieces.size(); ++k) {
      EXPECT_EQ(x.pieces[k].page, y.pieces[k].page);
      EXPECT_EQ(x.pieces[k].first_row, y.pieces[k].first_row);
      EXPECT_EQ(x.pieces[k].end_row, y.pieces[k].end_row);
      EXPECT_EQ(x.pieces[k].x, y.pieces[k].x);
      EXPECT_NEAR(x.pieces[k].y, y.pieces[k].y, tol);
    }
    EXPECT_EQ(x.row_starts, y.row_starts);
    EXPECT_EQ(x.label.has_value(), y.label.has_value());
    if (x.label && y.label) { EXPECT_EQ(x.label->text, y.label->text); }
    EXPECT_EQ(x.left, y.left);
    EXPECT_EQ(x.right, y.right);
  }
  ASSERT_EQ(a.cell_boxes.size(), b.cell_boxes.size());
  for (std::size_t k = 0; k < a.cell_boxes.size(); ++k) {
    EXPECT_EQ(a.cell_boxes[k].page, b.cell_boxes[k].page);
    EXPECT_EQ(a.cell_boxes[k].y0, b.cell_boxes[k].y0);
    EXPECT_EQ(a.cell_boxes[k].x1, b.cell_boxes[k].x1);
  }
  ASSERT_EQ(a.placements.size(), b.placements.size());
  for (std::size_t k = 0; k < a.placements.size(); ++k) {
    EXPECT_EQ(a.placements[k].page, b.placements[k].page);
    EXPECT_EQ(a.placements[k].y, b.placements[k].y);
    EXPECT_EQ(a.placements[k].galley->text, b.placements[k].galley->text);
  }
}

void type(Document& d, std::size_t para, const std::string& text) {
  Paragraph& p = d.body[para];
  p.runs.back().text += text;
}

struct Edit {
  const char* name;
  std::function<void(Document&)> apply;
  bool body_only = true;  // only body paragraphs change: far ones keep their galleys
};

TEST(Relayout, EqualsAWholeLayoutAfterEveryEdit) {
  const Edit edits[] = {
      {"a key in the middle", [](Document& d) { type(d, 40, "x"); }},
      {"a key in the first paragraph", [](Document& d) { type(d, 0, "y"); }},
      {"a key in the last paragraph", [](Document& d) { type(d, d.body.size() - 1, "z"); }},
      {"words that add rows and move the pages on",
       [](Document& d) { type(d, 20, " " + words(120)); }},
      {"Enter", [](Document& d) {
         Paragraph& p = d.body[30];
         Paragraph rest = Paragraph::empty_like(p);
         rest.runs = {vantrel_doc::TextRun::make(p.runs[0].text.substr(10))};
         p.runs[0].text.truncate(10);
         d.body.insert(31, rest);
       }},
      {"delete across paragraphs", [](Document& d) {
         std::string tail(d.body[26].runs[0].text);
         d.body.erase(25, 27);
         type(d, 24, tail);
       }},
      {"a page break before", [](Document& d) { d.body[50].page_break_before = true; }},
      {"the page break taken away", [](Document& d) { d.body[50].page_break_before = false; }},
      {"a list item added", [](Document& d) {
         Paragraph item = para("new item");
         item.list = vantrel_doc::ListInfo{vantrel_doc::ListKind::Numbered, 0};
         d.body.insert(2, item);
       }},
      {"text typed into a table cell", [](Document& d) { type(d, cell_of(d) + 1, " " + words(40)); }},
      {"a paragraph before the table", [](Document& d) { d.body.insert(cell_of(d), para(words(50))); }},
      {"many pages deleted", [](Document& d) { d.body.erase(10, 60); }},
      {"the header edited", [](Document& d) { d.header[0].runs[0].text = "Seite "; }, false},
      {"a margin changed", [](Document& d) { d.margin_left += 20; }, false},
      {"everything deleted", [](Document& d) {
         d.body.erase(1, d.body.size());
         d.body[0].runs[0].text = "";
       }},
  };
  auto& f = fonts();
  Document doc = book();
  LayoutCache cache;
  const float scale = 4.f / 3;
  PageLayout kept = layout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache);
  ASSERT_GT(kept.page_count, 5u);
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    const PageLayout before = kept;
    e.apply(doc);
    relayout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache, kept);
    expect_same(kept, layout_document(f.system, f.set, doc, scale, Story::Body, 0));
    if (e.body_only && doc.body.size() > 20 && before.paragraphs.size() == kept.paragraphs.size()) {
      EXPECT_EQ(kept.paragraphs[doc.body.size() - 3].galley, before.paragraphs[doc.body.size() - 3].galley)
          << "a paragraph far from the edit is not laid out again";
    }
  }
}

TEST(Relayout, AWordFilesKeptChainsAndTheFirstPageStayRight) {
  auto& f = fonts();
  Document doc;
  doc.file_styles.emplace();
  doc.body.clear();
  for (int i = 0; i < 60; ++i) {
    Paragraph p = para(words(25 + i % 9, i));
    p.keep_with_next = i % 5 != 4;
    p.widow_control = true;
    doc.body.push_back(p);
  }
  LayoutCache cache;
  PageLayout kept = layout_document(f.system, f.set, doc, 1, Story::Body, 0, &cache);
  for (std::size_t at : {33u, 7u, 0u, 59u}) {
    type(doc, at, " " + words(30));
    relayout_document(f.system, f.set, doc, 1, Story::Body, 0, &cache, kept);
    SCOPED_TRACE("typed into " + std::to_string(at));
    expect_same(kept, layout_document(f.system, f.set, doc, 1, Story::Body, 0));
  }
}

TEST(Relayout, AnotherScaleOrStoryLaysEverythingOut) {
  auto& f = fonts();
  Document doc = book();
  LayoutCache cache;
  PageLayout kept = layout_document(f.system, f.set, doc, 1, Story::Body, 0, &cache);
  relayout_document(f.system, f.set, doc, 2, Story::Body, 0, &cache, kept);
  expect_same(kept, layout_document(f.system, f.set, doc, 2, Story::Body, 0));
  std::swap(doc.body, doc.header);
  relayout_document(f.system, f.set, doc, 2, Story::Header, 3, &cache, kept);
  expect_same(kept, layout_document(f.system, f.set, doc, 2, Story::Header, 3));
}

}  // namespace
}  // namespace vantrel_layout

namespace vantrel_layout {
namespace {

// A paragraph of `words` words, a few hundred kilobytes for the long ones.
Paragraph long_para(int n) { return para(words(n, 3)); }

// Keys typed and words deleted in a paragraph of a hundred pages: the
// relayout lays out its rows again where the edit reaches, in its galley,
// and equals a whole new layout.
TEST(Relayout, ALongParagraphEditedEqualsAWholeLayout) {
  auto& f = fonts();
  Document doc;
  doc.body.clear();
  doc.body.push_back(para("Before", ParagraphStyle::Heading1));
  doc.body.push_back(long_para(40'000));
  doc.body.push_back(para(words(40)));
  ASSERT_GT(doc.body[1].runs[0].text.size(), 200'000u);
  LayoutCache cache;
  const float scale = 4.f / 3;
  PageLayout kept = layout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache);
  ASSERT_GT(kept.page_count, 50u);
  struct Key {
    const char* name;
    std::function<void(Document&)> apply;
  };
  // Written to the text (the layout compares it with the one before) and
  // typed as the editor does (the paragraph says where it changed).
  auto text = [](Document& d) -> vantrel_doc::RunText& { return d.body[1].runs[0].text; };
  auto typed = [](Document& d, std::size_t at, const char* what) {
    const vantrel_doc::RunFormat format = std::as_const(d.body)[1].runs[0].format;
    vantrel_doc::insert_text(d, 1, at, what, format);
  };
  auto chars = [](const Document& d) { return d.body[1].char_len(); };
  const Key keys[] = {
      {"a key at the start", [&](Document& d) { text(d).insert(0, "N"); }},
      {"a key in the middle", [&](Document& d) { text(d).insert(text(d).size() / 2, "x"); }},
      {"a word typed near the end", [&](Document& d) { text(d).insert(text(d).size() - 30, "Wort "); }},
      {"a key at the end", [&](Document& d) { text(d) += "."; }},
      {"a word deleted", [&](Document& d) { text(d).erase(text(d).size() / 3, 9); }},
      {"a sentence pasted", [&](Document& d) { text(d).insert(5000, words(300, 1) + " "); }},
      {"a key typed at the start", [&](Document& d) { typed(d, 0, "N"); }},
      {"a key typed in the middle", [&](Document& d) { typed(d, chars(d) / 2, "x"); }},
      {"a key typed at the end", [&](Document& d) { typed(d, chars(d), "."); }},
      {"a word deleted by keys",
       [&](Document& d) { vantrel_doc::delete_range(d, {1, chars(d) / 3}, {1, chars(d) / 3 + 9}); }},
  };
  // Within a budget, as the window lays out: the rows an edit pushes on
  // through the whole paragraph come in later calls.
  const LayoutBudget budget{.pages = 2, .until = {}};
  for (const LayoutBudget* b : {static_cast<const LayoutBudget*>(nullptr), &budget})
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(k.name) + (b ? " within a budget" : ""));
      const gui::Galley* galley = kept.paragraphs[1].galley.get();
      k.apply(doc);
      relayout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache, kept, b);
      EXPECT_EQ(kept.paragraphs[1].galley.get(), galley) << "the paragraph's galley is changed where it stands";
      while (!kept.complete) continue_layout(f.system, f.set, doc, scale, Story::Body, 0, &cache, kept, budget);
      // A dozen edits, each moving rows 60,000 units down: within a tenth.
      expect_same(kept, layout_document(f.system, f.set, doc, scale, Story::Body, 0), 0.1f);
    }
}

// A budget lays out the first pages; continuing lays out the rest a part
// at a time, and the end equals a layout made at once: for a book of many
// paragraphs and for one paragraph of a hundred pages.
TEST(Relayout, ALayoutWithinABudgetGoesOnToTheWholeLayout) {
  auto& f = fonts();
  Document book_of_chapters = book();
  for (int k = 0; k < 3; ++k)
    for (std::size_t i = 0, n = book_of_chapters.body.size(); i < n; ++i)
      if (!book_of_chapters.body[i].cell) book_of_chapters.body.push_back(book_of_chapters.body[i]);
  Document one_line;
  one_line.body.clear();
  one_line.body.push_back(long_para(40'000));
  one_line.header = book_of_chapters.header;
  for (const Document* doc : {&book_of_chapters, &one_line}) {
    SCOPED_TRACE(doc == &one_line ? "one long paragraph" : "a book");
    const float scale = 4.f / 3;
    const PageLayout whole = layout_document(f.system, f.set, *doc, scale, Story::Body, 0);
    ASSERT_GT(whole.page_count, 20u);
    LayoutCache cache;
    const LayoutBudget first{.pages = 2, .until = {}};
    PageLayout l = layout_document(f.system, f.set, *doc, scale, Story::Body, 0, &cache, &first);
    EXPECT_FALSE(l.complete);
    EXPECT_GE(l.page_count, 2u);
    EXPECT_LT(l.page_count, 6u) << "the first pages, not the whole document";
    // Its first page is the whole layout's first page.
    ASSERT_FALSE(l.page_index.empty());
    EXPECT_EQ(l.page_index[0], whole.page_index[0]);
    const LayoutBudget more{.pages = 0, .until = {}};
    int calls = 0;
    std::size_t pages = l.page_count;
    while (!l.complete && calls < 10'000) {
      continue_layout(f.system, f.set, *doc, scale, Story::Body, 0, &cache, l, more);
      ++calls;
      EXPECT_GE(l.page_count, pages) << "the count of pages grows";
      pages = l.page_count;
    }
    EXPECT_GT(calls, 10);
    ASSERT_TRUE(l.complete);
    expect_same(l, whole);
    // Edited later, it is brought up to date as any layout.
    Document edited = *doc;
    type(edited, 0, " und mehr");
    relayout_document(f.system, f.set, edited, scale, Story::Body, 0, &cache, l);
    expect_same(l, layout_document(f.system, f.set, edited, scale, Story::Body, 0), 0.02f);
  }
}

// An edit that writes pages of paragraphs (a paste of megabytes) lays out,
// within a budget, the pages from its own on as far as the budget's count;
// the rest follows as for a layout being made, and the end equals a layout
// made at once. An edit of one paragraph is laid out whole as before.
TEST(Relayout, APasteOfManyPagesLaysOutItsFirstPagesAndTheRestLater) {
  auto& f = fonts();
  Document doc = book();
  const float scale = 4.f / 3;
  LayoutCache cache;
  PageLayout l = layout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache);
  ASSERT_TRUE(l.complete);
  const std::size_t pages_before = l.page_count;
  std::vector<Paragraph> pasted;
  for (int i = 0; i < 3000; ++i) pasted.push_back(para("Zeile " + std::to_string(i) + " " + words(12, i)));
  doc.body.insert(3, std::move(pasted));
  const LayoutBudget first{.pages = 2, .until = {}};
  relayout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache, l, &first);
  EXPECT_FALSE(l.complete) << "the pages past the budget's come later";
  EXPECT_LT(l.page_count, pages_before + 6) << "a few pages past the paste's start, not all of it";
  const LayoutBudget more{.pages = 0, .until = {}};
  for (int calls = 0; !l.complete && calls < 10'000; ++calls)
    continue_layout(f.system, f.set, doc, scale, Story::Body, 0, &cache, l, more);
  ASSERT_TRUE(l.complete);
  expect_same(l, layout_document(f.system, f.set, doc, scale, Story::Body, 0));
  type(doc, 5, " und mehr");
  relayout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache, l, &first);
  EXPECT_TRUE(l.complete) << "a word typed is laid out at once";
  expect_same(l, layout_document(f.system, f.set, doc, scale, Story::Body, 0), 0.02f);
}

// A document edited while its pages are still being counted is laid out
// anew within the budget; what it shows is the edited text.
TEST(Relayout, AnIncompleteLayoutOfAnEditedDocumentStartsAgain) {
  auto& f = fonts();
  Document doc;
  doc.body.clear();
  doc.body.push_back(long_para(40'000));
  LayoutCache cache;
  const LayoutBudget first{.pages = 1, .until = {}};
  PageLayout l = layout_document(f.system, f.set, doc, 1, Story::Body, 0, &cache, &first);
  ASSERT_FALSE(l.complete);
  doc.body[0].runs[0].text.insert(0, "Neu ");
  relayout_document(f.system, f.set, doc, 1, Story::Body, 0, &cache, l, &first);
  EXPECT_FALSE(l.complete);
  EXPECT_TRUE(l.paragraphs[0].galley->text.starts_with("Neu ")) << l.paragraphs[0].galley->text.substr(0, 20);
  while (!l.complete) continue_layout(f.system, f.set, doc, 1, Story::Body, 0, &cache, l, first);
  expect_same(l, layout_document(f.system, f.set, doc, 1, Story::Body, 0));
}

// Keys typed while the pages of a long paragraph are still being counted,
// one after another with a little counting between them: each lays out
// again the rows it reaches in the rows counted so far, which are kept, and
// the end equals a whole layout of the typed text.
// A key that moves every row after it (rows alike, one word pushed on
// through all of them) lays out at once what the window shows below it,
// however tall the window is, and the rest in later calls.
TEST(Relayout, AKeyMovingEveryRowLaysOutWhatTheWindowShowsBelowIt) {
  auto& f = fonts();
  std::string alike;
  for (int k = 0; k < 20'000; ++k) alike += "Wort ";
  const float scale = 4.f / 3;
  for (const float view : {0.f, 600.f, 4000.f}) {
    SCOPED_TRACE("a window showing " + std::to_string(view));
    Document doc;
    doc.body.clear();
    doc.body.push_back(para(alike));
    LayoutCache cache;
    PageLayout l = layout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache);
    ASSERT_GT(l.page_count, 20u);
    const std::size_t at = doc.body[0].char_len() / 2;
    const std::optional<PageRect> caret = l.caret_rect(0, at);
    ASSERT_TRUE(caret);
    vantrel_doc::insert_text(doc, 0, at, "N", std::as_const(doc.body)[0].runs[0].format);
    const LayoutBudget budget{.pages = 2, .until = {}, .view_height = view};
    relayout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache, l, &budget);
    ASSERT_FALSE(l.complete) << "the rows further on come later";
    // How far below the caret the rows laid out reach, counted in the
    // pages' text areas.
    const float text_h = l.body_bottom - l.body_top;
    const PagePiece& last = l.paragraphs[0].pieces.back();
    const gui::Galley& g = *l.paragraphs[0].galley;
    const float bottom = float(last.page) * text_h + last.y - l.body_top + g.rows[last.end_row - 1].rect.max.y;
    const float below = bottom - (float(caret->page) * text_h + caret->rect.min.y - l.body_top);
    const float wanted = view > 0 ? view : text_h;  // without a height, the rest of the caret's page and the next
    EXPECT_GE(below, wanted);
    EXPECT_LT(below, wanted + 3 * text_h) << "not the whole paragraph";
    while (!l.complete) continue_layout(f.system, f.set, doc, scale, Story::Body, 0, &cache, l, budget);
    expect_same(l, layout_document(f.system, f.set, doc, scale, Story::Body, 0), 0.1f);
  }
}

TEST(Relayout, KeysInALongParagraphBeingCountedKeepItsRows) {
  auto& f = fonts();
  Document doc;
  doc.body.clear();
  doc.body.push_back(long_para(40'000));
  doc.body.push_back(para(words(40)));
  LayoutCache cache;
  const float scale = 4.f / 3;
  const LayoutBudget first{.pages = 2, .until = {}};
  const LayoutBudget more{.pages = 0, .until = {}};
  PageLayout l = layout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache, &first);
  for (int k = 0; k < 8; ++k) continue_layout(f.system, f.set, doc, scale, Story::Body, 0, &cache, l, more);
  ASSERT_FALSE(l.complete);
  struct Key {
    const char* name;
    std::function<void(Document&, std::size_t)> apply;  // with the characters laid out so far
  };
  auto text = [](Document& d) -> vantrel_doc::RunText& { return d.body[0].runs[0].text; };
  auto typed = [](Document& d, std::size_t at, const char* what) {
    const vantrel_doc::RunFormat format = std::as_const(d.body)[0].runs[0].format;
    vantrel_doc::insert_text(d, 0, at, what, format);
  };
  const Key keys[] = {
      {"a key at the start", [&](Document& d, std::size_t) { text(d).insert(0, "N"); }},
      {"another key after it", [&](Document& d, std::size_t) { text(d).insert(1, "e"); }},
      {"a key among the rows", [&](Document& d, std::size_t laid) { text(d).insert(laid / 2, "x"); }},
      {"a word deleted among the rows", [&](Document& d, std::size_t laid) { text(d).erase(laid / 3, 9); }},
      {"a key past the rows", [&](Document& d, std::size_t laid) { text(d).insert(laid + 5000, "y"); }},
      {"a key typed at the start", [&](Document& d, std::size_t) { typed(d, 0, "M"); }},
      {"a key typed among the rows", [&](Document& d, std::size_t laid) { typed(d, laid / 2, "x"); }},
      {"a key typed past the rows", [&](Document& d, std::size_t laid) { typed(d, laid + 5000, "y"); }},
      {"a word deleted by keys among the rows",
       [&](Document& d, std::size_t laid) { vantrel_doc::delete_range(d, {0, laid / 3}, {0, laid / 3 + 9}); }},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    ASSERT_FALSE(l.complete);
    const gui::Galley* galley = l.paragraphs[0].galley.get();
    k.apply(doc, galley->char_count);
    relayout_document(f.system, f.set, doc, scale, Story::Body, 0, &cache, l, &first);
    EXPECT_EQ(l.paragraphs[0].galley.get(), galley) << "the rows so far are changed where they stand";
    continue_layout(f.system, f.set, doc, scale, Story::Body, 0, &cache, l, more);
  }
  for (int calls = 0; !l.complete && calls < 10'000; ++calls)
    continue_layout(f.system, f.set, doc, scale, Story::Body, 0, &cache, l, more);
  ASSERT_TRUE(l.complete);
  expect_same(l, layout_document(f.system, f.set, doc, scale, Story::Body, 0), 0.1f);
}

}  // namespace
}  // namespace vantrel_layout
