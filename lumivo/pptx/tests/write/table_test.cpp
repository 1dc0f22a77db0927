// Tables: the grid, merged cells and the cells they cover, padding of short
// rows, margins, borders and fills.

#include <gtest/gtest.h>

#include <functional>

#include "lumivo/pptx/read/table_style.hpp"
#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/table.hpp"
#include "lumivo/pptx/write/text_body.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;
using pptx_write_test::one_run;
using pptx_write_test::rect_shape;
using pptx_write_test::WriterBox;

// The shape gives the frame its name, position and size; the 2 is the id expected in p:cNvPr.
// Whatever the writer collects stays in the box, so calls that share a box share that state.
std::string table_xml(WriterBox& box, const lm::Table& t) {
  std::string out;
  write_pptx_table(box.writer, out, rect_shape(1), t, 2);
  return out;
}

// The widths are given apart from the column count, so a test can leave some columns without one.
// Each text names its row and column, "Z01" being row 0, column 1, which lets a test check whether
// one particular cell's text was written. The row height of 20 pt comes out as 254000 EMU, at
// 12700 to the point.
lm::Table grid(size_t rows, size_t cols, std::vector<float> widths) {
  lm::Table t;
  t.cols = std::move(widths);
  for (size_t r = 0; r < rows; ++r) {
    lm::Row row;
    row.height = 20;
    for (size_t c = 0; c < cols; ++c) {
      lm::Cell cell;
      cell.text = one_run("Z" + std::to_string(r) + std::to_string(c));
      row.cells.push_back(cell);
    }
    t.rows.push_back(row);
  }
  return t;
}

// The cells' <a:tc ...> tags in order.
std::vector<std::string> cell_tags(const std::string& xml) {
  std::vector<std::string> out;
  // "<a:tc" is also the start of "<a:tcPr", so the longer name is filtered out by its seven
  // characters. Closing tags start with "</" and never match.
  for (size_t i = 0; (i = xml.find("<a:tc", i)) != std::string::npos; ++i)
    if (xml.compare(i, 7, "<a:tcPr") != 0) out.push_back(xml.substr(i, xml.find('>', i) - i + 1));
  return out;
}

TEST(PptxWriteTable, ATwoByTwoMergedTable) {
  WriterBox box;
  lm::Table t = grid(2, 2, {100, 100});
  // The first cell covers the whole table. The cell to its right is then marked hMerge, the one
  // below it vMerge, and the diagonal one both, each still written as a cell of its own so that
  // every row keeps two.
  t.rows[0].cells[0].row_span = 2;
  t.rows[0].cells[0].col_span = 2;
  // This cell is covered by the merge, yet its anchor and fill are expected in the output all the
  // same.
  t.rows[1].cells[1].text.anchor = lm::Anchor::Middle;
  t.rows[1].cells[1].fill = lm::Fill::solid(lm::Color::rgb(0, 128, 255));
  t.header = true;
  std::string out = table_xml(box, t);

  // The text bodies are built with the real writer, so this comparison pins down the table's own
  // markup and does not break when the text format changes.
  auto body = [&](const lm::TextBody& b) {
    std::string s;
    write_pptx_text_body(box.writer, s, "a:txBody", b, std::nullopt);
    return s;
  };
  // A table without a border colour writes all four edges as explicitly empty instead of leaving
  // them out, where a table style could supply lines.
  const std::string no_lines = "<a:lnL><a:noFill/></a:lnL><a:lnR><a:noFill/></a:lnR><a:lnT><a:noFill/></a:lnT><a:lnB>"
                               "<a:noFill/></a:lnB>";
  // The piece also closes the cell, since the properties come last in it, after the text body. The
  // margins are the default 7.2 pt at the sides and 3.6 pt at top and bottom.
  auto pr = [&](const char* anchor, const std::string& fill) {
    return "<a:tcPr marL=\"91440\" marR=\"91440\" marT=\"45720\" marB=\"45720\" anchor=\"" + std::string(anchor) +
           "\">" + no_lines + fill + "</a:tcPr></a:tc>";
  };
  const lm::TextBody empty;
  // The frame keeps the shape's size and is not recomputed from the grid: cx is 1270000 although
  // the two columns add up to 2540000, and cy is 635000 although the rows add up to 508000.
  EXPECT_EQ(out,
            "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"2\" name=\"Rechteck 1\"/><p:cNvGraphicFramePr>"
            "<a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off "
            "x=\"127000\" y=\"254000\"/><a:ext cx=\"1270000\" cy=\"635000\"/></p:xfrm><a:graphic><a:graphicData "
            "uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl><a:tblPr firstRow=\"1\" "
            "firstCol=\"0\" bandRow=\"0\"/><a:tblGrid><a:gridCol w=\"1270000\"/><a:gridCol w=\"1270000\"/>"
            "</a:tblGrid><a:tr h=\"254000\"><a:tc gridSpan=\"2\" rowSpan=\"2\">" +
                body(t.rows[0].cells[0].text) + pr("t", "<a:noFill/>") + "<a:tc hMerge=\"1\">" + body(empty) +
                pr("t", "<a:noFill/>") + "</a:tr><a:tr h=\"254000\"><a:tc vMerge=\"1\">" + body(empty) +
                pr("t", "<a:noFill/>") + "<a:tc hMerge=\"1\" vMerge=\"1\">" + body(empty) +
                pr("ctr", "<a:solidFill><a:srgbClr val=\"0080FF\"/></a:solidFill>") +
                "</a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>");
  EXPECT_EQ(out.find("Z01"), std::string::npos) << "covered cells keep no text of their own";
}

TEST(PptxWriteTable, GridWidthsAndShortRows) {
  WriterBox box;
  // There are three columns but only two widths. The missing one gets the mean of the others, (100
  // + 200) / 2 = 150 pt, or 1905000 EMU.
  lm::Table t = grid(2, 3, {100, 200});
  // The second row is cut to one cell and must be filled up to the grid's width again, which gives
  // the six cells counted below. Its negative height is written as 0.
  t.rows[1].cells.resize(1);
  t.rows[1].height = -5;
  std::string out = table_xml(box, t);
  EXPECT_NE(out.find("<a:gridCol w=\"1270000\"/><a:gridCol w=\"2540000\"/><a:gridCol w=\"1905000\"/>"),
            std::string::npos);
  EXPECT_EQ(cell_tags(out).size(), 6u);
  EXPECT_NE(out.find("<a:tr h=\"0\">"), std::string::npos);
  EXPECT_NE(out.find("<a:tcPr marL=\"91440\" marR=\"91440\" marT=\"45720\" marB=\"45720\" anchor=\"t\">"),
            std::string::npos);

  // One row without cells and no widths: the writer still makes one column and one cell.
  lm::Table none;
  none.rows.resize(1);
  std::string empty = table_xml(box, none);
  EXPECT_NE(empty.find("<a:tblGrid><a:gridCol w=\"1270000\"/></a:tblGrid><a:tr h=\"0\"><a:tc>"), std::string::npos)
      << "one column of 100 pt at least";
  // Without rows the grid is still written and the table ends right after it.
  lm::Table rowless;
  rowless.cols = {10, 20};
  EXPECT_NE(table_xml(box, rowless).find("</a:tblGrid></a:tbl>"), std::string::npos);
}

TEST(PptxWriteTable, SpansAreCutAndCoveredSpansIgnored) {
  // Each change is applied to a fresh 3 x 3 table; want lists the nine cell tags row by row.
  struct Case {
    const char* why;
    std::function<void(lm::Table&)> change;
    std::vector<std::string> want;
  };
  // A row span of 5 starting in the second of three rows is cut to the 2 rows that are left. The
  // span of 3 on a covered cell has no effect; if it counted, the middle cells of the two lower
  // rows would turn into vMerge. A span of 0 is treated like 1.
  const Case cases[] = {
      {"col span 2", [](lm::Table& t) { t.rows[0].cells[0].col_span = 2; },
       {"<a:tc gridSpan=\"2\">", "<a:tc hMerge=\"1\">", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>",
        "<a:tc>"}},
      {"row span 5 in the second-to-last row", [](lm::Table& t) { t.rows[1].cells[2].row_span = 5; },
       {"<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc rowSpan=\"2\">", "<a:tc>", "<a:tc>",
        "<a:tc vMerge=\"1\">"}},
      {"a span starting on a covered cell", [](lm::Table& t) {
         t.rows[0].cells[0].col_span = 2;
         t.rows[0].cells[1].row_span = 3;
       },
       {"<a:tc gridSpan=\"2\">", "<a:tc hMerge=\"1\">", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>",
        "<a:tc>"}},
      {"zero spans count as none", [](lm::Table& t) { t.rows[2].cells[0].col_span = 0; },
       {"<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>", "<a:tc>"}},
  };
  for (const auto& c : cases) {
    WriterBox box;
    lm::Table t = grid(3, 3, {50, 50, 50});
    c.change(t);
    EXPECT_EQ(cell_tags(table_xml(box, t)), c.want) << c.why;
  }
}

TEST(PptxWriteTable, ACoveredCellKeepsItsMarginsAnchorAndFill) {
  WriterBox box;
  lm::Table t = grid(1, 2, {50, 50});
  t.rows[0].cells[0].col_span = 2;
  auto& covered = t.rows[0].cells[1];
  // The inset order is left, top, right, bottom, while the attributes are written left, right,
  // top, bottom. Four different values show up any mix-up: 2 pt must land in marT as 25400 and 3
  // pt in marR as 38100.
  covered.text.inset = {1, 2, 3, 4};
  covered.text.anchor = lm::Anchor::Bottom;
  covered.fill = lm::Fill::solid(lm::Color::rgb(1, 2, 3));
  // The border belongs to the table, so the covered cell gets its lines too, 2 pt being 25400 EMU.
  t.border.color = lm::Color::rgb(9, 9, 9);
  t.border.width = 2;
  std::string out = table_xml(box, t);
  EXPECT_NE(out.find("<a:tcPr marL=\"12700\" marR=\"38100\" marT=\"25400\" marB=\"50800\" anchor=\"b\"><a:lnL "
                     "w=\"25400\"><a:solidFill><a:srgbClr val=\"090909\"/></a:solidFill><a:prstDash val=\"solid\"/>"
                     "<a:round/></a:lnL>"),
            std::string::npos)
      << out;
  // The fill follows the last of the four edges, the order DrawingML prescribes inside a:tcPr.
  EXPECT_NE(out.find("</a:lnB><a:solidFill><a:srgbClr val=\"010203\"/></a:solidFill></a:tcPr>"), std::string::npos);
  EXPECT_EQ(out.find("Z01"), std::string::npos);
}

// A style the import draws as it is named, or as the file defines it, keeps
// drawing the cells that show it; one drawn here in the default's place has
// its fills and grid written out, so other programs show what was drawn.
TEST(PptxWriteTable, AStyleDrawnInTheDefaultsPlaceIsWrittenOut) {
  const std::string custom = "{A1B2C3D4-0000-4000-8000-00000000CAFE}";
  // defined says whether the deck brings the style's XML along; written_out says whether the cells
  // must carry their own fills and lines.
  struct Case {
    std::string id;
    bool defined;
    bool written_out;
  } cases[] = {
      {"{69012ECD-51FC-41F1-AA8D-1B2483CD663E}", false, false},  // Light Style 2 - Accent 1, known
      {"{D7AC3CCA-C797-4891-BE02-D94E43425B78}", false, true},   // Medium Style 4, not known here
      {custom, true, false},
  };
  for (const auto& c : cases) {
    WriterBox box;
    // The definition has just a fill for the whole table and an inner horizontal line, which is
    // enough for the look to report a border colour.
    if (c.defined)
      box.deck.table_styles.push_back(
          R"(<a:tblStyle styleId=")" + c.id + R"(" styleName="Eigene"><a:wholeTbl><a:tcStyle><a:tcBdr><a:insideH>)"
          R"(<a:ln w="12700"><a:solidFill><a:srgbClr val="112233"/></a:solidFill></a:ln></a:insideH></a:tcBdr>)"
          R"(<a:fill><a:solidFill><a:srgbClr val="DDEEFF"/></a:solidFill></a:fill></a:tcStyle></a:wholeTbl>)"
          R"(</a:tblStyle>)");
    // The cells as the import draws them.
    const TableLook look(c.id, box.deck.table_styles, ColorContext::standard(box.deck.theme.colors));
    lm::Table t = grid(2, 2, {50, 50});
    t.style_id = c.id;
    t.header = true;
    // The fill depends on the row but not on the column, so both cells of a row get the same one.
    // The cells must match the look exactly, since this test is about cells that show just what
    // the style draws.
    for (size_t r = 0; r < 2; ++r)
      for (auto& cell : t.rows[r].cells) cell.fill = look.fill(true, false, r, false);
    t.border = look.border();
    // Without a colour there would be no grid to write out and the line count below would prove
    // nothing. A failure here ends the whole test, not just this case.
    ASSERT_TRUE(t.border.color) << c.id;
    const std::string out = table_xml(box, t);
    // The style's id is kept in all three cases, also when the cells are written out.
    EXPECT_NE(out.find("<a:tableStyleId>" + c.id + "</a:tableStyleId>"), std::string::npos) << c.id;
    size_t fills = 0, lines = 0;
    // Each round cuts out one cell's properties without the closing tag. The fill is their last
    // child, so the end of the piece tells whether there is one; a line's own a:solidFill sits
    // inside the edge element and cannot be mistaken for it.
    for (size_t at = 0; (at = out.find("<a:tcPr", at)) != std::string::npos; ++at) {
      const std::string cell = out.substr(at, out.find("</a:tcPr>", at) - at);
      fills += cell.ends_with("</a:solidFill>") || cell.ends_with("<a:noFill/>");
      lines += cell.find("<a:lnB") != std::string::npos;
    }
    // Either all four cells of the 2 x 2 table are written out or none is.
    EXPECT_EQ(fills, c.written_out ? 4u : 0u) << c.id << ": " << out;
    EXPECT_EQ(lines, c.written_out ? 4u : 0u) << c.id;
  }
}

}  // namespace
