#include "vantrel/layout/table_layout.hpp"

#include <gtest/gtest.h>

#include "vantrel/layout/tests/fixture.hpp"

namespace vantrel_layout {
namespace {

using testing::lay;
using testing::para;
using vantrel_doc::CellRef;
using vantrel_doc::Document;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphList;
using vantrel_doc::TableDef;

// A Word file's document: its styles give no spacing.
Document word_file() {
  Document d;
  d.file_styles.emplace();
  d.file_styles->styles[0].id = vantrel_doc::SharedText("Normal");
  return d;
}

// Rows x columns cells of table 7, each holding `text`.
std::vector<Paragraph> cells(std::uint32_t rows, std::uint32_t cols, const std::string& text = "cell") {
  std::vector<Paragraph> out;
  for (std::uint32_t r = 0; r < rows; ++r)
    for (std::uint32_t c = 0; c < cols; ++c) {
      Paragraph p = para(text);
      p.cell = CellRef{7, r, c};
      out.push_back(p);
    }
  return out;
}

TEST(TableLayout, AHeadersTableStandsInColumnsOnEveryPage) {
  Document d = word_file();
  std::vector<Paragraph> head = cells(2, 2, "head");
  head.push_back(para(""));
  d.header = ParagraphList(head);
  d.tables.push_back({{100, 200}, 7});
  d.body.clear();
  for (int i = 0; i < 120; ++i) d.body.push_back(para("body text"));
  PageLayout l = lay(d);
  ASSERT_GT(l.page_count, 1u);
  // Four cells and the paragraph below on every page; the cells of a row side by side.
  ASSERT_EQ(l.placements.size() % 5, 0u);
  const auto& a = l.placements[0];
  const auto& b = l.placements[1];
  const auto& c = l.placements[2];
  EXPECT_FLOAT_EQ(a.y, b.y) << "a row's cells stand side by side";
  EXPECT_NEAR(b.x - a.x, 100, 0.01) << "the second column starts after the first one's width";
  EXPECT_GT(c.y, a.y) << "the second row below the first";
  std::size_t boxes = 0;
  for (const auto& box : l.cell_boxes) boxes += box.page == 1;
  EXPECT_EQ(boxes, 4u) << "the header's cells are drawn on the second page too";
  // The header is two rows and a paragraph tall, not five paragraphs: the body starts below three lines.
  const float line = a.galley->size.y;
  EXPECT_NEAR(l.body_top, d.header_distance + 3 * line, 1.0);
}

TEST(TableLayout, AnEditedHeadersTableKeepsItsColumns) {
  Document d = word_file();
  std::vector<Paragraph> head = cells(1, 2, "head");
  head.push_back(para(""));
  d.header = ParagraphList(head);
  d.tables.push_back({{100, 200}, 7});
  std::swap(d.body, d.header);  // as the editor holds an edited header
  PageLayout l = lay(d, 1, Story::Header);
  ASSERT_EQ(l.paragraphs.size(), 3u);
  EXPECT_NEAR(l.paragraphs[1].pieces[0].x - l.paragraphs[0].pieces[0].x, 100, 0.01);
  EXPECT_FLOAT_EQ(l.paragraphs[1].pieces[0].y, l.paragraphs[0].pieces[0].y);
  EXPECT_EQ(l.cell_boxes.size(), 2u * l.page_count);
}

}  // namespace
}  // namespace vantrel_layout
