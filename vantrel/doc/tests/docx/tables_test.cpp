// Word tables read with what decides their look (cells' margins, rows'
// heights, the table's place) and saved back as read, in the body and in
// headers and footers.

#include <gtest/gtest.h>

#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/tests/docx/docx_builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;

// Widths are in twentieths of a point: 2000 and 3000 are 100 and 150 points. The closing paragraph
// counts too, so reading this gives three paragraphs, the first two of them in cells.
const std::string kTwoCells =
    "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>left"
    "</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>right</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>";

// A file whose default header holds `header` (the inside of w:hdr).
std::string with_header(const std::string& body, const std::string& header) {
  // The id rIdH ties the parts together: the section names it, and the relationships turn it into
  // header1.xml. The section properties come last in the body, where they hold for the final
  // section.
  return zip_of({{"word/document.xml",
                  document_xml(body + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>")},
                 {"word/_rels/document.xml.rels", rels_xml(R"(<Relationship Id="rIdH" Target="header1.xml"/>)")},
                 {"word/header1.xml", std::string("<w:hdr xmlns:w=\"") + kW + "\">" + header + "</w:hdr>"}});
}

TEST(DocxTables, AHeadersTableStaysATableWhenSaved) {
  auto d = read_docx(with_header("<w:p><w:r><w:t>body</w:t></w:r></w:p>", kTwoCells));
  ASSERT_TRUE(d) << d.error();
  ASSERT_EQ(d->header.size(), 3u);
  ASSERT_TRUE(d->header[1].cell);
  EXPECT_EQ(d->header[1].cell->col, 1u);
  auto bytes = write_docx(*d);
  ASSERT_TRUE(bytes);
  auto back = read_docx(*bytes);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->header.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(back->header[i].cell) << i;
    EXPECT_EQ(back->header[i].cell->col, d->header[i].cell->col);
    EXPECT_EQ(back->header[i].text(), d->header[i].text());
  }
  // A cell refers to its table by id, so the definition is looked up through the cell just read
  // back.
  const std::uint32_t id = back->header[0].cell->table;
  auto def = std::find_if(back->tables.begin(), back->tables.end(), [&](const TableDef& t) { return t.id == id; });
  ASSERT_NE(def, back->tables.end());
  EXPECT_EQ(def->widths, (std::vector<float>{100, 150}));
}

std::string styles_part(const std::string& inner) {
  return std::string("<w:styles xmlns:w=\"") + kW + "\">" + inner + "</w:styles>";
}

// The mode tells which Word version's layout rules the file follows, with 15 for Word 2013; how an
// indent is read depends on it.
std::string settings_part(int compat_mode) {
  return std::string("<w:settings xmlns:w=\"") + kW + "\"><w:compat><w:compatSetting w:name=\"compatibilityMode\" "
         "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"" + std::to_string(compat_mode) +
         "\"/></w:compat></w:settings>";
}

// The default table style gives 108 twips left and right, as Word's Normal Table does.
const std::string kNormalTable =
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/><w:tblPr>"
    "<w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
    "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
    "<w:style w:type=\"table\" w:styleId=\"Roomy\"><w:name w:val=\"Roomy\"/><w:basedOn w:val=\"TableNormal\"/><w:tblPr>"
    "<w:tblInd w:w=\"400\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"60\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>";

// Reads one table together with the styles above and the given mode. A failed read is reported
// here and yields an empty document, because the macros that end a test can't be used in a
// function with a return value.
Document read_table_file(const std::string& table, int compat_mode) {
  auto d = read_docx(docx_with_body(table + "<w:p/>", {{"word/styles.xml", styles_part(kNormalTable)},
                                                      {"word/settings.xml", settings_part(compat_mode)}}));
  EXPECT_TRUE(d) << d.error();
  return d ? std::move(*d) : Document{};
}

// Each source gives something different: the Roomy style an indent of 400 and a top margin of 60,
// the table a bottom margin of 40, the second cell a left margin of 600. The three rows cover an
// exact height, a height without a rule and an auto one.
const std::string kRoomyTable =
    "<w:tbl><w:tblPr><w:tblStyle w:val=\"Roomy\"/><w:tblCellMar><w:bottom w:w=\"40\" w:type=\"dxa\"/></w:tblCellMar>"
    "</w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
    "<w:tr><w:trPr><w:trHeight w:val=\"800\" w:hRule=\"exact\"/></w:trPr><w:tc><w:p/></w:tc><w:tc><w:tcPr><w:tcMar>"
    "<w:left w:w=\"600\" w:type=\"dxa\"/></w:tcMar></w:tcPr><w:p/></w:tc></w:tr>"
    "<w:tr><w:trPr><w:trHeight w:val=\"600\"/></w:trPr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr>"
    "<w:tr><w:trPr><w:trHeight w:val=\"600\" w:hRule=\"auto\"/></w:trPr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>";

TEST(DocxTables, CellMarginsRowHeightsAndIndentComeFromTheTableItsStyleAndTheDefault) {
  const Document d = read_table_file(kRoomyTable, 15);
  ASSERT_EQ(d.tables.size(), 1u);
  const TableDef& t = d.tables[0];
  // Top from the style, left and right from the default table style, bottom from the table.
  EXPECT_EQ(t.margins, (CellMargins{3, 5.4f, 2, 5.4f}));
  // Just the first row has a cell with margins of its own; the rows after it add no entries.
  ASSERT_EQ(t.cell_margins.size(), 1u);
  ASSERT_EQ(t.cell_margins[0].size(), 2u);
  EXPECT_FALSE(t.cell_margins[0][0]);
  // Sides run top, left, bottom, right. The cell sets left alone, 600 / 20 = 30, and the entry is
  // filled up with the table's other sides.
  EXPECT_EQ(t.cell_margins[0][1], (CellMargins{3, 30, 2, 5.4f})) << "a cell's own side over the table's";
  // 800 / 20 = 40 and 600 / 20 = 30. The last row is auto and leaves no entry, so three rows give
  // two heights.
  EXPECT_EQ(t.heights, (std::vector<std::optional<RowHeight>>{RowHeight{40, RowRule::Exact}, RowHeight{30, RowRule::AtLeast}}))
      << "no rule is at least; auto is the text's height";
  EXPECT_FLOAT_EQ(t.indent, 20) << "from Word 2013 on the indent measures to the table's edge";
  // The same 400 / 20 = 20 points, less the left margin of 5.4, leaves 14.6 in the older mode.
  EXPECT_FLOAT_EQ(read_table_file(kRoomyTable, 14).tables[0].indent, 20 - 5.4f) << "before, to the first cell's text";

  const Document c = read_table_file(
      "<w:tbl><w:tblPr><w:jc w:val=\"center\"/></w:tblPr><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>", 12);
  EXPECT_EQ(c.tables[0].align, Alignment::Center);
  // Here no w:jc is given: the alignment comes from the floating position's horizontal setting.
  const Document f = read_table_file(
      "<w:tbl><w:tblPr><w:tblpPr w:horzAnchor=\"margin\" w:tblpXSpec=\"right\" w:tblpY=\"1475\"/></w:tblPr>"
      "<w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>",
      12);
  EXPECT_EQ(f.tables[0].align, Alignment::Right) << "a floating table at the right";
  // This table names no style, so it gets the default table style's margins: 108 / 20 = 5.4 at the
  // sides.
  EXPECT_EQ(c.tables[0].margins, (CellMargins{0, 5.4f, 0, 5.4f}));
}

TEST(DocxTables, SavingKeepsMarginsHeightsIndentAndAlignment) {
  // Mode 12 gives an indent of 14.6, while the written file follows the 2013 rule. Were the raw 20
  // written instead, the table would shift by its cell margin.
  Document d = read_table_file(kRoomyTable, 12);
  d.tables[0].align = Alignment::Right;
  auto bytes = write_docx(d);
  ASSERT_TRUE(bytes);
  auto back = read_docx(*bytes);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->tables.size(), 1u);
  const TableDef& a = d.tables[0];
  const TableDef& b = back->tables[0];
  EXPECT_EQ(b.margins, a.margins);
  EXPECT_EQ(b.cell_margins, a.cell_margins);
  EXPECT_EQ(b.heights, a.heights);
  // A twentieth of a point is 0.05, so the tolerance allows float noise but not a shift by one
  // unit.
  EXPECT_NEAR(b.indent, a.indent, 0.01) << "written as a Word 2013 file's indent";
  EXPECT_EQ(b.align, Alignment::Right);
}

TEST(DocxTables, RowsKeptWholeStayKeptWhenSaved) {
  Document d = read_table_file(
      "<w:tbl><w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"400\"/></w:trPr><w:tc><w:p/></w:tc></w:tr>"
      "<w:tr><w:tc><w:p/></w:tc></w:tr><w:tr><w:trPr><w:cantSplit w:val=\"0\"/></w:trPr><w:tc><w:p/></w:tc></w:tr>"
      "<w:tr><w:trPr><w:cantSplit/></w:trPr><w:tc><w:p/></w:tc></w:tr></w:tbl>",
      15);
  ASSERT_EQ(d.tables.size(), 1u);
  // A row without the property and a row with the value 0 both give false.
  EXPECT_EQ(d.tables[0].whole_rows, (std::vector<bool>{true, false, false, true}));
  auto back = read_docx(*write_docx(d));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->tables[0].whole_rows, d.tables[0].whole_rows);
  // cantSplit and the height share the row's properties, so writing one must not push out the
  // other.
  EXPECT_EQ(back->tables[0].heights, d.tables[0].heights);
}

TEST(DocxTables, CellsKeepTheirLinesSideBySideAndTheirBackground) {
  // Lines above, below and between rows only, as in the table; the second
  // cell takes its line below away and has a background of its own.
  const Document d = read_table_file(
      "<w:tbl><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"8\" w:color=\"FF0000\"/><w:bottom w:val=\"single\" "
      "w:sz=\"4\"/><w:insideH w:val=\"dashed\" w:sz=\"12\" w:color=\"auto\"/><w:left w:val=\"nil\"/></w:tblBorders></w:tblPr>"
      "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
      "<w:tr><w:tc><w:p/></w:tc><w:tc><w:tcPr><w:tcBorders><w:bottom w:val=\"nil\"/><w:right w:val=\"single\" w:sz=\"4\"/>"
      "</w:tcBorders><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"000066\"/></w:tcPr><w:p/></w:tc></w:tr>"
      "<w:tr><w:tc><w:tcPr><w:shd w:val=\"clear\" w:fill=\"auto\"/></w:tcPr><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>",
      15);
  const TableDef& t = d.tables[0];
  EXPECT_TRUE(t.borders);
  // Line widths are in eighths of a point: 8, 4 and 12 give 1, 0.5 and 1.5. A missing colour and
  // auto both read as the default one.
  const BorderLine red{1, {0xFF, 0, 0}}, thin{0.5f, {}}, dashed{1.5f, {}}, none{};
  ASSERT_EQ(t.cell_borders.size(), 2u);
  // Sides run top, left, bottom, right. The upper edge takes the table's top line and the edge
  // between the rows insideH; the second cell drops its bottom line and adds 4 / 8 = 0.5 at the
  // right.
  EXPECT_EQ(t.cell_borders[0], (std::vector<CellBorders>{{red, none, dashed, none}, {red, none, none, thin}}));
  // The second cell here keeps the dashed line at its top although the cell above gave up its
  // bottom line: each records its own sides, and shared edges aren't merged.
  EXPECT_EQ(t.cell_borders[1], (std::vector<CellBorders>{{dashed, none, thin, none}, {dashed, none, thin, none}}));
  // A fill of auto counts as none, so the second row has nothing to store and is left out.
  EXPECT_EQ(t.fills, (std::vector<std::vector<std::optional<Rgb>>>{{std::nullopt, Rgb{0, 0, 0x66}}}));

  auto bytes = write_docx(d);
  ASSERT_TRUE(bytes);
  auto back = read_docx(*bytes);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->tables[0].cell_borders, t.cell_borders);
  EXPECT_EQ(back->tables[0].fills, t.fills);

  const Document plain =
      read_table_file("<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>", 15);
  EXPECT_FALSE(plain.tables[0].borders) << "Word's normal table has no lines";
  EXPECT_TRUE(plain.tables[0].cell_borders.empty());
}

}  // namespace
}  // namespace vantrel_doc
