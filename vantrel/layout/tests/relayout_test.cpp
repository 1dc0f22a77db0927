// A relayout after an edit equals a whole new layout, and lays out again
// only what the edit reached.

#include <gtest/gtest.h>

#include <functional>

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

void expect_same_galley(const gui::Galley& a, const gui::Galley& b) {
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.size.x, b.size.x);
  EXPECT_EQ(a.size.y, b.size.y);
  ASSERT_EQ(a.rows.size(), b.rows.size());
  for (std::size_t r = 0; r < a.rows.size(); ++r) {
    EXPECT_EQ(a.rows[r].char_start, b.rows[r].char_start);
    EXPECT_EQ(a.rows[r].char_end, b.rows[r].char_end);
    EXPECT_EQ(a.rows[r].rect.min.y, b.rows[r].rect.min.y);
    EXPECT_EQ(a.rows[r].rect.max.x, b.rows[r].rect.max.x);
  }
}

void expect_same(const PageLayout& a, const PageLayout& b) {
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
    expect_same_galley(*x.galley, *y.galley);
    ASSERT_EQ(x.pieces.size(), y.pieces.size());
    for (std::size_t k = 0; k < x.pieces.size(); ++k) {
      EXPECT_EQ(x.pieces[k].page, y.pieces[k].page);
      EXPECT_EQ(x.pieces[k].first_row, y.pieces[k].first_row);
      EXPECT_EQ(x.pieces[k].end_row, y.pieces[k].end_row);
      EXPECT_EQ(x.pieces[k].x, y.pieces[k].x);
      EXPECT_EQ(x.pieces[k].y, y.pieces[k].y);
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
         p.runs[0].text.resize(10);
         d.body.insert(31, rest);
       }},
      {"delete across paragraphs", [](Document& d) {
         std::string tail = d.body[26].runs[0].text;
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
         d.body[0].runs[0].text.clear();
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
