/*
 * Lays out small documents that hold tables and checks where the cells' text and boxes land, as
 * sums of page margins, column widths, row heights and line heights. The helpers build paragraphs
 * whose cell references name table 7, and a table definition with the same id ties them to column
 * widths. Cells are written row by row, so with one paragraph to a cell, paragraph r * columns + c
 * is the cell in row r, column c. The boxes follow the same order as long as no row is split and
 * no cell goes without a box. Line heights are measured from a galley of a layout rather than
 * written as numbers, so the checks do not depend on the font's size.
 */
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
  // Having file_styles at all marks the document as a Word file's; the rules for rows, cells and
  // spacing checked below are for such documents.
  d.file_styles.emplace();
  d.file_styles->styles[0].id = vantrel_doc::SharedText("Normal");
  return d;
}

// Rows x columns cells of table 7, each holding `text`.
std::vector<Paragraph> cells(std::uint32_t rows, std::uint32_t cols, const std::string& text = "cell") {
  std::vector<Paragraph> out;
  for (std::uint32_t r = 0; r < rows; ++r)
    for (std::uint32_t c = 0; c < cols; ++c) {
      // The order of the loops matters: the tests find a cell by its index, so the column has to
      // run fastest.
      Paragraph p = para(text);
      p.cell = CellRef{7, r, c};
      out.push_back(p);
    }
  return out;
}

TEST(TableLayout, AHeadersTableStandsInColumnsOnEveryPage) {
  Document d = word_file();
  std::vector<Paragraph> head = cells(2, 2, "head");
  // The empty paragraph after the table is the fifth placement on each page and the third line of
  // the header's height.
  head.push_back(para(""));
  d.header = ParagraphList(head);
  d.tables.push_back({{100, 200}, 7});
  d.body.clear();
  // Enough text for a second page, where the header has to be placed again.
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
  // Adds 1 for each box on the second page; the body has no cells, so these can only be the
  // header's.
  for (const auto& box : l.cell_boxes) boxes += box.page == 1;
  EXPECT_EQ(boxes, 4u) << "the header's cells are drawn on the second page too";
  // The header is two rows and a paragraph tall, not five paragraphs: the body starts below three lines.
  const float line = a.galley->size.y;
  // Two rows and the empty paragraph make three lines. Stacking the four cells as plain paragraphs
  // would give five.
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
  // After the swap the laid paragraphs are the header's own: two cells and the empty paragraph.
  ASSERT_EQ(l.paragraphs.size(), 3u);
  EXPECT_NEAR(l.paragraphs[1].pieces[0].x - l.paragraphs[0].pieces[0].x, 100, 0.01);
  EXPECT_FLOAT_EQ(l.paragraphs[1].pieces[0].y, l.paragraphs[0].pieces[0].y);
  EXPECT_EQ(l.cell_boxes.size(), 2u * l.page_count);
}

// A Word file's body of `rows` x `cols` cells, then a paragraph.
Document word_table(std::uint32_t rows, std::uint32_t cols, TableDef def) {
  Document d = word_file();
  std::vector<Paragraph> body = cells(rows, cols);
  body.push_back(para("after"));
  d.body = ParagraphList(body);
  // Set here so that callers can leave the id out; without it the cells would not find their
  // definition.
  def.id = 7;
  d.tables.push_back(def);
  return d;
}

TEST(TableLayout, CellMarginsPlaceTheText) {
  using vantrel_doc::CellMargins;
  TableDef def{{100, 200}};
  // The values run top, left, bottom, right, as the expectations below show: 5 above, 15 at the
  // left, 10 below, none at the right.
  def.margins = CellMargins{5, 15, 10, 0};
  // Indexed by row, then column. The empty entry and the absent second row both fall back to the
  // table's margins.
  def.cell_margins = {{std::nullopt, CellMargins{20, 30, 0, 0}}};
  Document d = word_table(2, 2, def);
  PageLayout l = lay(d);
  const float left = d.margin_left, top = d.margin_top;
  const float line = l.paragraphs[0].galley->size.y;
  EXPECT_NEAR(l.paragraphs[0].pieces[0].x, left + 15, 0.01);
  EXPECT_NEAR(l.paragraphs[1].pieces[0].x, left + 100 + 30, 0.01) << "the cell's own left margin";
  EXPECT_NEAR(l.paragraphs[0].pieces[0].y, top + 20, 0.01) << "a row's cells share its largest top margin";
  EXPECT_NEAR(l.paragraphs[1].pieces[0].y, top + 20, 0.01);
  // The largest of each side counts: max(5, 20) above and max(10, 0) below, so the row is 30
  // taller than its line.
  EXPECT_NEAR(l.cell_boxes[0].y1 - l.cell_boxes[0].y0, 20 + line + 10, 0.01);
  EXPECT_NEAR(l.paragraphs[2].pieces[0].y, l.cell_boxes[2].y0 + 5, 0.01) << "the second row has the table's";
  EXPECT_NEAR(l.paragraphs[2].right - l.paragraphs[2].left, 100 - 15, 0.01);
}

TEST(TableLayout, RowHeightsBindRowsExactlyOrAtLeast) {
  using vantrel_doc::RowHeight;
  using vantrel_doc::RowRule;
  TableDef def{{100, 200}};
  // Four heights for five rows: the last row has no entry and takes its height from its text.
  def.heights = {RowHeight{40, RowRule::Exact}, RowHeight{30, RowRule::AtLeast}, RowHeight{2, RowRule::Exact},
                 RowHeight{2, RowRule::AtLeast}};
  Document d = word_table(5, 2, def);
  PageLayout l = lay(d);
  const float line = l.paragraphs[0].galley->size.y;
  ASSERT_EQ(l.cell_boxes.size(), 10u);
  // Two boxes to a row, so the row's first cell is at row * 2; both cells share the row's height.
  auto height = [&](std::size_t row) { return l.cell_boxes[row * 2].y1 - l.cell_boxes[row * 2].y0; };
  EXPECT_NEAR(height(0), 40, 0.01);
  EXPECT_NEAR(height(1), 30, 0.01);
  EXPECT_NEAR(height(2), 2, 0.01) << "exact even below the text";
  EXPECT_NEAR(height(3), line, 0.01) << "at least grows with the text";
  EXPECT_NEAR(height(4), line, 0.01) << "a row without a height is its text's";
}

TEST(TableLayout, TablesStandAtTheirIndentOrAlignment) {
  TableDef def{{100, 200}};
  def.indent = -5.4f;
  const Document d = word_table(1, 2, def);
  EXPECT_NEAR(lay(d).cell_boxes[0].x0, d.margin_left - 5.4f, 0.01);
  const float text_w = d.page_width - d.margin_left - d.margin_right;
  def.align = vantrel_doc::Alignment::Center;
  // The indent of -5.4 is still set in def, so this also shows that it is not added to the centred
  // place. The columns are 100 + 200 = 300 wide.
  EXPECT_NEAR(lay(word_table(1, 2, def)).cell_boxes[0].x0, d.margin_left + (text_w - 300) / 2, 0.01)
      << "a centred table ignores its indent";
  def.align = vantrel_doc::Alignment::Right;
  // Measured at the last column's right edge, which has to meet the right margin.
  EXPECT_NEAR(lay(word_table(1, 2, def)).cell_boxes[1].x1, d.margin_left + text_w, 0.01);
}

TEST(TableLayout, AWordFilesCellKeepsTheSpaceBeforeItsParagraphs) {
  // As between the body's paragraphs: the first keeps its space before, the
  // next gets the larger of the space after above and its own before.
  Document d = word_table(1, 1, TableDef{{200}});
  Paragraph second = para("second");
  second.cell = CellRef{7, 0, 0};
  second.space_before = 15;
  d.body.insert(1, second);
  d.body[0].space_before = 10;
  d.body[0].space_after = 5;
  PageLayout l = lay(d);
  const float line = l.paragraphs[0].galley->size.y;
  EXPECT_NEAR(l.paragraphs[0].pieces[0].y, d.margin_top + 10, 0.01);
  // The gap is max(5, 15) = 15, not the sum of 20.
  EXPECT_NEAR(l.paragraphs[1].pieces[0].y, d.margin_top + 10 + line + 15, 0.01);
}

TEST(TableLayout, AWordFilesRowGoesOnOnTheNextPageUnlessKeptWhole) {
  // A text area 20 rows high: a line, then a row whose first cell holds 30
  // lines and whose second one line.
  const float h = lay(word_file()).paragraphs[0].galley->size.y;
  auto laid = [&](bool whole, bool exact) {
    Document d = word_file();
    // The text area is exactly 20 lines, so after the line "before" 19 are left for the row.
    d.page_height = d.margin_top + d.margin_bottom + 20 * h;
    std::string text = "line";
    for (int k = 1; k < 30; ++k) text += "\nline";
    std::vector<Paragraph> row = cells(1, 2);
    row[0].runs[0].text = text;
    d.body = ParagraphList{para("before")};
    for (const auto& p : row) d.body.push_back(p);
    d.body.push_back(para("after"));
    TableDef t{{200, 200}, 7};
    if (whole) t.whole_rows = {true};
    if (exact) t.heights = {vantrel_doc::RowHeight{40, vantrel_doc::RowRule::Exact}};
    d.tables = {t};
    // The document is returned too, because the checks need its margins and page height.
    return std::pair{d, lay(d)};
  };
  {
    auto [d, l] = laid(false, false);
    const auto& pieces = l.paragraphs[1].pieces;
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].page, 0u);
    // end_row is one past the last row: rows 0 to 18 stand here and row 19 opens the next page.
    EXPECT_EQ(pieces[0].end_row, 19u) << "the first page takes what fits below the line";
    EXPECT_EQ(pieces[1].page, 1u);
    // A piece's y is the place of the galley's own top, not of the piece's first row, so on the
    // second page it lies 19 rows above the margin.
    EXPECT_NEAR(pieces[1].y + l.paragraphs[1].galley->rows[19].rect.min.y, d.margin_top, 0.01);
    EXPECT_EQ(l.paragraphs[2].pieces[0].page, 0u) << "the short cell stays at the row's top";
    // Both cells have a box on each page; the first page's reach its foot.
    ASSERT_EQ(l.cell_boxes.size(), 4u);
    EXPECT_EQ(l.cell_boxes[0].page, 0u);
    EXPECT_NEAR(l.cell_boxes[0].y1, d.page_height - d.margin_bottom, 0.01);
    EXPECT_EQ(l.cell_boxes[2].page, 1u);
    EXPECT_NEAR(l.cell_boxes[2].y0, d.margin_top, 0.01);
    // 30 lines less the 19 on the first page leave 11.
    EXPECT_NEAR(l.cell_boxes[2].y1, d.margin_top + 11 * h, 0.01);
    EXPECT_EQ(l.paragraphs[3].pieces[0].page, 1u);
    EXPECT_NEAR(l.paragraphs[3].pieces[0].y, l.cell_boxes[2].y1, 0.01) << "the next paragraph follows the row";
  }
  // The row kept whole has 30 lines, more than the 20 a page holds, and still stays in one piece.
  // The exact row is placed by its height of 40, not by its text.
  for (auto [whole, exact] : {std::pair{true, false}, std::pair{false, true}}) {
    auto [d, l] = laid(whole, exact);
    const auto& pieces = l.paragraphs[1].pieces;
    ASSERT_EQ(pieces.size(), 1u) << whole;
    EXPECT_EQ(pieces[0].page, whole ? 1u : 0u) << "a row kept whole moves to the next page, an exact one stays";
  }
}

TEST(TableLayout, AWordFilesCellsDrawTheirOwnLinesAndBackground) {
  using vantrel_doc::BorderLine;
  using vantrel_doc::CellBorders;
  TableDef def{{100, 200}};
  const BorderLine thick{2, {0, 0, 0x80}};
  // Top line first, bottom line third: the first column has a line above row 0 and one below row
  // 1.
  def.cell_borders = {{CellBorders{thick, {}, {}, {}}}, {CellBorders{{}, {}, thick, {}}}};
  def.fills = {{std::nullopt, vantrel_doc::Rgb{0x94, 0x36, 0x34}}};
  Document d = word_table(2, 2, def);
  PageLayout l = lay(d);
  // Three cells have a line or a background; the fourth draws nothing.
  ASSERT_EQ(l.cell_boxes.size(), 3u);
  const CellBox& a = l.cell_boxes[0];
  ASSERT_TRUE(a.lines);
  EXPECT_FLOAT_EQ((*a.lines)[0].width, 2);
  EXPECT_EQ((*a.lines)[0].colour, (gui::Color32{0, 0, 0x80, 255}));
  // The lines keep the order of the borders; a side without a line has width 0.
  EXPECT_FLOAT_EQ((*a.lines)[1].width, 0);
  const CellBox& b = l.cell_boxes[1];
  ASSERT_TRUE(b.fill);
  EXPECT_EQ(*b.fill, (gui::Color32{0x94, 0x36, 0x34, 255}));
  // The line above the first row and the one below the last take room of their own.
  const float line = l.paragraphs[0].galley->size.y;
  EXPECT_NEAR(l.paragraphs[0].pieces[0].y, d.margin_top + 2, 0.01);
  EXPECT_NEAR(l.cell_boxes[0].y1 - l.cell_boxes[0].y0, line + 2, 0.01);
  // Box 2 is the first cell of the second row, as the cell that draws nothing comes last and
  // shifts no index.
  EXPECT_NEAR(l.cell_boxes[2].y1 - l.cell_boxes[2].y0, line + 2, 0.01);
}

}  // namespace
}  // namespace vantrel_layout
