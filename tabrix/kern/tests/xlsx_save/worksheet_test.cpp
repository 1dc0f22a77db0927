/*
 * Saves small workbooks and checks the worksheet XML: view settings, columns, rows, cell values,
 * formulas, spills, filters, merges, conditional formats, validations and links. Tests set fields
 * on a Sheet, save, and look for exact fragments, so the order of elements and attributes is part
 * of what they fix. Positions in the model count from 0 while the file counts from 1, so row 4
 * there is r="5" here. Computed values come from a hand-filled FakeResults, except in the last
 * test, which runs the real recalculation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/tests/xlsx_save/save_util.hpp"

namespace tabrix_kern {
namespace {

using namespace save_testing;

// n is the sheet's number in the file, counted from 1. Returning by value copies the text out
// before the temporary Unpacked is destroyed.
std::string sheet_xml(const Workbook& wb, const FakeResults& results = {}, int n = 1) {
  return save_and_unpack(wb, results)["xl/worksheets/sheet" + std::to_string(n) + ".xml"];
}

TEST(XlsxSaveWorksheet, EmptySheet) {
  Workbook wb = book({"S"});
  const std::string xml = sheet_xml(wb);
  // With no cells the dimension falls back to A1, and sheetData is written even though it is
  // empty.
  EXPECT_TRUE(contains(xml, "<dimension ref=\"A1\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"
                            "</sheetViews><sheetFormatPr baseColWidth=\"10\" defaultColWidth=\"11.2857\" "
                            "defaultRowHeight=\"16.5\" customHeight=\"1\"/><sheetData></sheetData></worksheet>"));
  EXPECT_FALSE(contains(xml, "<cols>"));
}

TEST(XlsxSaveWorksheet, OnlyFirstSheetSelectedAndGridlines) {
  Workbook wb = book({"A", "B"});
  wb.sheets[1].show_gridlines = false;
  Unpacked p = save_and_unpack(wb);
  EXPECT_FALSE(contains(p["xl/worksheets/sheet2.xml"], "tabSelected"));
  // showGridLines appears only when gridlines are off; the empty sheet above has no such
  // attribute.
  EXPECT_TRUE(contains(p["xl/worksheets/sheet2.xml"], "<sheetView showGridLines=\"0\" workbookViewId=\"0\"/>"));
}

TEST(XlsxSaveWorksheet, FrozenPanes) {
  struct Row {
    std::uint32_t rows, cols;
    std::string_view expected;
  };
  // xSplit counts frozen columns and ySplit frozen rows, and a zero count is left out. topLeftCell
  // is the first cell that still scrolls: 3 rows and 1 column give B4.
  const Row rows[] = {
      {1, 0, "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
             "<selection pane=\"bottomLeft\"/>"},
      {0, 2, "<pane xSplit=\"2\" topLeftCell=\"C1\" activePane=\"topRight\" state=\"frozen\"/>"},
      {3, 1, "<pane xSplit=\"1\" ySplit=\"3\" topLeftCell=\"B4\" activePane=\"bottomRight\" state=\"frozen\"/>"},
  };
  for (const auto& r : rows) {
    Workbook wb = book({"S"});
    wb.sheets[0].frozen_rows = r.rows;
    wb.sheets[0].frozen_cols = r.cols;
    EXPECT_TRUE(contains(sheet_xml(wb), r.expected)) << r.expected;
  }
}

TEST(XlsxSaveWorksheet, ColumnRuns) {
  Workbook wb = book({"S"});
  // Neighbouring columns of equal width are written as one run, so 2 to 4 become min 3, max 5. The
  // width 100 turns into 13.5714, which equals (100 - 5) / 7.
  for (std::uint32_t c : {2u, 3u, 4u}) wb.sheets[0].col_widths.insert_or_assign(c, 100.0f);
  // Column 5 adjoins the run but differs from it, so it gets an element of its own, without a
  // width because none was set.
  wb.sheets[0].hidden_cols.insert(5);
  EXPECT_TRUE(contains(sheet_xml(wb), "<cols><col min=\"3\" max=\"5\" width=\"13.5714\" customWidth=\"1\"/>"
                                      "<col min=\"6\" max=\"6\" hidden=\"1\"/></cols>"));
}

TEST(XlsxSaveWorksheet, RowHeightsWithoutCells) {
  Workbook wb = book({"S"});
  // Heights are scaled by 0.75: 22 becomes 16.5 and 30 becomes 22.5.
  wb.sheets[0].row_heights.insert_or_assign(4, 22.0f);
  wb.sheets[0].row_heights.insert_or_assign(6, 30.0f);
  // An automatic height is still written, but without customHeight, which marks a height as set by
  // hand.
  wb.sheets[0].auto_height_rows.insert(6);
  wb.sheets[0].hidden_rows.insert(8);
  const std::string xml = sheet_xml(wb);
  // Rows with a height or a hidden flag are written even though they have no cells; the rows
  // between them are skipped.
  EXPECT_TRUE(contains(xml, "<sheetData><row r=\"5\" ht=\"16.5\" customHeight=\"1\"></row><row r=\"7\" ht=\"22.5\">"
                            "</row><row r=\"9\" hidden=\"1\"></row></sheetData>"));
}

// "#NUM!" or "1E+309" as a width, height or font size makes peers refuse the file.
TEST(XlsxSaveWorksheet, SizesThatAreNoNumberAreLeftOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Workbook wb = book({"S"});
  Sheet& s = wb.sheets[0];
  // Column B has nothing but this unusable width and so gets no col element at all, whereas column
  // C below is hidden and keeps an element with the hidden flag alone.
  s.col_widths.insert_or_assign(1, nan);
  s.col_widths.insert_or_assign(2, inf);
  s.col_widths.insert_or_assign(3, 2.0f);  // narrower than the margin: width 0
  s.hidden_cols.insert(2);
  s.row_heights.insert_or_assign(1, nan);
  s.row_heights.insert_or_assign(2, -inf);
  // A negative height is dropped like the non-finite ones. This row has no cells either, so it
  // comes out as an empty row element.
  s.row_heights.insert_or_assign(3, -4.0f);
  CellStyle odd;
  // NaN is not equal to itself, so a plain comparison of styles would never find this one again.
  // The three cells must still share a single entry, hence the cellXfs count of 2 with the
  // default.
  odd.font_size = nan;
  odd.bold = true;
  for (std::uint32_t r = 0; r < 3; ++r) s.set_content(r, 0, number(r));
  for (std::uint32_t r = 0; r < 3; ++r) s.set_style(r, 0, odd);
  Unpacked p = save_and_unpack(wb);
  const std::string xml = p["xl/worksheets/sheet1.xml"];
  EXPECT_TRUE(contains(xml, "<cols><col min=\"3\" max=\"3\" hidden=\"1\"/>"
                            "<col min=\"4\" max=\"4\" width=\"0\" customWidth=\"1\"/></cols>"))
      << xml;
  EXPECT_TRUE(contains(xml, "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>1</v></c></row>"
                            "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>2</v></c></row><row r=\"4\"></row>"))
      << xml;
  const std::string styles = p["xl/styles.xml"];
  EXPECT_TRUE(contains(styles, "<cellXfs count=\"2\">")) << styles;
  for (const std::string& part : {xml, styles}) {
    EXPECT_FALSE(contains(part, "#NUM!"));
    EXPECT_FALSE(contains(part, "E+309"));
  }
}

TEST(XlsxSaveWorksheet, ValueEncodings) {
  Workbook wb = book({"S"});
  Sheet& s = wb.sheets[0];
  // An infinite number has no valid form as a cell value and is saved as the error #NUM!.
  s.set_content(0, 0, number(std::numeric_limits<double>::infinity()));
  s.set_content(0, 1, number(0.1));
  s.set_content(0, 2, CellContent(Value::boolean(true)));
  s.set_content(0, 3, CellContent(Value::error(ErrorCode::Div0)));
  // A circular reference is saved as the plain number 0, with no error type, both as a constant
  // here and as the result of F1 below.
  s.set_content(0, 4, CellContent(Value::error(ErrorCode::Circ)));
  s.set_content(0, 5, formula("=A1+1"));
  s.set_content(0, 6, formula("=\"x\"&\"<\""));
  // H1 gets no entry in results, so its formula is written without a v element.
  s.set_content(0, 7, formula("=B1"));
  FakeResults results;
  results.values[{0, 0, 5}] = Value::error(ErrorCode::Circ);
  // A formula's text result is stored in the cell itself with t="str", not in the shared strings,
  // and is escaped there.
  results.values[{0, 0, 6}] = Value::text(SharedText("x<"));
  const std::string xml = sheet_xml(wb, results);
  EXPECT_TRUE(contains(xml, "<c r=\"A1\" t=\"e\"><v>#NUM!</v></c><c r=\"B1\"><v>0.1</v></c>"
                            "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"e\"><v>#DIV/0!</v></c>"
                            "<c r=\"E1\"><v>0</v></c><c r=\"F1\"><f>A1+1</f><v>0</v></c>"
                            "<c r=\"G1\" t=\"str\"><f>&quot;x&quot;&amp;&quot;&lt;&quot;</f><v>x&lt;</v></c>"
                            "<c r=\"H1\"><f>B1</f></c>")) << xml;
}

TEST(XlsxSaveWorksheet, FormulaPrefixesInTheFile) {
  Workbook wb = book({"S"});
  // LET needs the _xlfn. prefix, and its own variable names take _xlpm. wherever they occur, both
  // at the definition and at the use.
  wb.sheets[0].set_content(0, 0, formula("=LET(x,1,x+1)"));
  wb.sheets[0].set_content(1, 0, formula("=SORT(A1:A3)"));
  wb.sheets[0].set_content(2, 0, formula("=SUM(A1)"));
  // The circular-reference error inside a formula is written as 0, in line with how it is saved as
  // a value.
  wb.sheets[0].set_content(3, 0, formula("=IF(#CIRC!,1,2)"));
  const std::string xml = sheet_xml(wb);
  EXPECT_TRUE(contains(xml, "<f>_xlfn.LET(_xlpm.x,1,_xlpm.x+1)</f>"));
  EXPECT_TRUE(contains(xml, "<f>_xlfn._xlws.SORT(A1:A3)</f>"));
  EXPECT_TRUE(contains(xml, "<f>SUM(A1)</f>"));
  EXPECT_TRUE(contains(xml, "<f>IF(0,1,2)</f>"));
}

TEST(XlsxSaveWorksheet, SpilledFormulaIsADynamicArray) {
  Workbook wb = book({"S"});
  wb.sheets[0].set_content(1, 1, formula("=SEQUENCE(3,2)"));
  FakeResults results;
  // The key is sheet, row, column. The area lists first row, first column, last row and last
  // column, all inclusive, so it covers B2:C4.
  results.spills[{0, 1, 1}] = Area{1, 1, 3, 2};
  for (std::uint32_t r = 1; r <= 3; ++r) {
    // Makes the value tell its place: row 1, column 2 gives 12, which must turn up in C2.
    for (std::uint32_t c = 1; c <= 2; ++c) results.values[{0, r, c}] = Value::number(r * 10 + c);
  }
  // Set after the loop, which would otherwise overwrite it. A spilled text is written as a shared
  // string because its cell has no formula of its own.
  results.values[{0, 3, 2}] = Value::text(SharedText("t"));
  Unpacked p = save_and_unpack(wb, results);
  const std::string& xml = p["xl/worksheets/sheet1.xml"];
  // The anchor carries cm="1" and the array reference; the other spilled cells hold plain values.
  EXPECT_TRUE(contains(xml, "<c r=\"B2\" cm=\"1\"><f t=\"array\" ref=\"B2:C4\">_xlfn.SEQUENCE(3,2)</f><v>11</v></c>"
                            "<c r=\"C2\"><v>12</v></c></row>"));
  EXPECT_TRUE(contains(xml, "<c r=\"C4\" t=\"s\"><v>0</v></c>"));
  // The dimension covers the stored cells only, here just the anchor, not the spilled area.
  EXPECT_TRUE(contains(xml, "<dimension ref=\"B2\"/>"));
  EXPECT_TRUE(p.has("xl/metadata.xml"));
  EXPECT_TRUE(contains(p["xl/_rels/workbook.xml.rels"], "relationships/sheetMetadata\" Target=\"metadata.xml\""));
  // The same workbook without results has no spill, so neither the metadata part nor its
  // relationship may be written.
  Unpacked plain = save_and_unpack(wb);
  EXPECT_FALSE(plain.has("xl/metadata.xml"));
  EXPECT_FALSE(contains(plain["xl/_rels/workbook.xml.rels"], "sheetMetadata"));
}

TEST(XlsxSaveSections, AutoFilter) {
  Workbook wb = book({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, text("H"));
  s.set_content(1, 0, text("a"));
  s.set_content(2, 0, text("b"));
  s.set_content(3, 0, text("a"));
  // Row index 4 stays empty inside the filtered range, which is what makes the writer add
  // blank="1".
  s.set_content(5, 0, text("c"));
  s.set_content(5, 1, number(1));
  // The model lists the values to hide, the file lists those to show. Hiding b leaves a and c,
  // with a named once although it occurs twice, and the row that holds b is marked hidden.
  s.filter = AutoFilter{{FilterColumn{0, {"b"}}, FilterColumn{1, {}}}, Area{0, 0, 5, 1}};
  const std::string xml = sheet_xml(wb);
  EXPECT_TRUE(contains(xml, "<row r=\"3\" hidden=\"1\">"));
  EXPECT_TRUE(contains(xml, "<autoFilter ref=\"A1:B6\"><filterColumn colId=\"0\"><filters blank=\"1\">"
                            "<filter val=\"a\"/><filter val=\"c\"/></filters></filterColumn></autoFilter>"));
  // A column that hides nothing needs no filterColumn, so only the range is left.
  s.filter = AutoFilter{{FilterColumn{1, {}}}, Area{0, 0, 5, 1}};
  EXPECT_TRUE(contains(sheet_xml(wb), "<autoFilter ref=\"A1:B6\"/>"));
}

TEST(XlsxSaveSections, MergesConditionalFormatsValidationsLinks) {
  Workbook wb = book({"S"});
  Sheet& s = wb.sheets[0];
  s.merges = {Area{0, 0, 1, 1}, Area{3, 3, 3, 3}};
  // The fields are fill colour, text colour and bold. The first two rules use the same format and
  // so share dxfId 0; the colour scale and the data bar refer to none.
  DiffFormat red{Rgb{255, 0, 0}, std::nullopt, true};
  // Priorities follow the order of this list, starting at 1. The colour scale has no middle
  // colour, so just its min and max stops are written.
  s.conditional_formats = {
      CondFormat{cond::CellIs{"~", 1, 5}, red, Area{0, 0, 9, 0}},
      CondFormat{cond::ContainsText{"a\"b"}, red, Area{1, 1, 4, 1}},
      CondFormat{cond::ColorScale{Rgb{0, 0, 0}, std::nullopt, Rgb{255, 255, 255}}, {}, Area{0, 2, 3, 2}},
      CondFormat{cond::DataBar{Rgb{0, 0, 255}}, {}, Area{0, 3, 3, 3}},
      CondFormat{cond::Top10{3, true}, DiffFormat{std::nullopt, Rgb{0, 128, 0}, false}, Area{0, 4, 3, 4}},
  };
  // Leading equals signs are removed from the source range; formula1 holds the bare reference.
  s.validations = {ListValidation{{}, "==$A$1:$A$3", Area{0, 5, 9, 5}},
                   ListValidation{{"ja", "sa\"gt"}, std::nullopt, Area{0, 6, 0, 6}}};
  // A target that starts with # is a place in the workbook: it is written as a location without
  // the # and needs no relationship.
  s.links.insert_or_assign(Pos{0, 0}, SharedText("#Sheet2!A1"));
  s.links.insert_or_assign(Pos{1, 0}, SharedText("https://example.org/?a=1&b=2"));
  s.links.insert_or_assign(Pos{2, 0}, SharedText("mailto:x@example.org"));
  // The chart brings in a drawing, which takes rId1, so the two external links start at rId2 even
  // though hyperlinks come before the drawing element.
  s.charts.push_back(chart_at(Area{0, 0, 1, 1}));
  Unpacked p = save_and_unpack(wb);
  const std::string& xml = p["xl/worksheets/sheet1.xml"];
  EXPECT_TRUE(contains(xml, "<mergeCells count=\"2\"><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"D4\"/></mergeCells>"));
  EXPECT_TRUE(contains(xml, "<conditionalFormatting sqref=\"A1:A10\"><cfRule type=\"cellIs\" dxfId=\"0\" "
                            "priority=\"1\" operator=\"between\"><formula>1</formula><formula>5</formula></cfRule>"
                            "</conditionalFormatting><conditionalFormatting sqref=\"B2:B5\"><cfRule "
                            "type=\"containsText\" dxfId=\"0\" priority=\"2\" operator=\"containsText\" "
                            "text=\"a&quot;b\"><formula>NOT(ISERROR(SEARCH(&quot;a&quot;&quot;b&quot;,B2)))"
                            "</formula></cfRule></conditionalFormatting>"));
  EXPECT_TRUE(contains(xml, "<cfRule type=\"colorScale\" priority=\"3\"><colorScale><cfvo type=\"min\"/>"
                            "<cfvo type=\"max\"/><color rgb=\"FF000000\"/><color rgb=\"FFFFFFFF\"/></colorScale>"));
  EXPECT_TRUE(contains(xml, "<cfRule type=\"dataBar\" priority=\"4\"><dataBar><cfvo type=\"min\"/><cfvo "
                            "type=\"max\"/><color rgb=\"FF0000FF\"/></dataBar></cfRule>"));
  EXPECT_TRUE(contains(xml, "<cfRule type=\"top10\" dxfId=\"1\" priority=\"5\" rank=\"3\" bottom=\"1\"/>"));
  EXPECT_TRUE(contains(p["xl/styles.xml"],
                       "<dxfs count=\"2\"><dxf><font><b/></font><fill><patternFill><bgColor rgb=\"FFFF0000\"/>"
                       "</patternFill></fill></dxf><dxf><font><color rgb=\"FF008000\"/></font></dxf></dxfs>"));
  EXPECT_TRUE(contains(xml, "<dataValidations count=\"2\"><dataValidation type=\"list\" allowBlank=\"1\" "
                            "showErrorMessage=\"1\" sqref=\"F1:F10\"><formula1>$A$1:$A$3</formula1></dataValidation>"
                            "<dataValidation type=\"list\" allowBlank=\"1\" showErrorMessage=\"1\" sqref=\"G1\">"
                            "<formula1>&quot;ja,sa&quot;&quot;gt&quot;</formula1></dataValidation></dataValidations>"));
  EXPECT_TRUE(contains(xml, "<hyperlinks><hyperlink ref=\"A1\" location=\"Sheet2!A1\"/><hyperlink ref=\"A2\" "
                            "r:id=\"rId2\"/><hyperlink ref=\"A3\" r:id=\"rId3\"/></hyperlinks>"
                            "<drawing r:id=\"rId1\"/></worksheet>"));
  const std::string& rels = p["xl/worksheets/_rels/sheet1.xml.rels"];
  // External targets live in the sheet's relationships, XML-escaped, and the cell refers to them
  // by id.
  EXPECT_TRUE(contains(rels, "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                             "2006/relationships/hyperlink\" Target=\"https://example.org/?a=1&amp;b=2\" "
                             "TargetMode=\"External\"/>"));
}

TEST(XlsxSaveSections, OverlongLiteralListIsLeftOutAndReported) {
  Workbook wb = book({"S"});
  std::vector<std::string> items(60, "abcd");  // 60 * 5 - 1 = 299 characters
  wb.sheets[0].validations = {ListValidation{items, std::nullopt, Area{2, 1, 4, 1}},
                              ListValidation{{"a", "b"}, std::nullopt, Area{0, 0, 0, 0}}};
  std::vector<SaveLoss> losses;
  Unpacked p = save_and_unpack(wb, {}, &losses);
  const std::string& xml = p["xl/worksheets/sheet1.xml"];
  EXPECT_TRUE(contains(xml, "<dataValidations count=\"1\"><dataValidation type=\"list\" allowBlank=\"1\" "
                            "showErrorMessage=\"1\" sqref=\"A1\">"));
  // The loss names the first cell of the validation's area, B3. The short list beside it is still
  // written.
  EXPECT_EQ(losses, (std::vector<SaveLoss>{{SaveLossKind::ListTooLong, 0, Pos{2, 1}}}));
  // Leaving a list out affects the file only; the workbook keeps both validations.
  EXPECT_EQ(wb.sheets[0].validations.size(), 2u);
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

using namespace save_testing;

// The evaluator's own results go into the file: cached values, the spill as a
// dynamic array, a circular reference as 0.
TEST(XlsxSaveWorksheet, SavesTheEvaluatorsResults) {
  Workbook wb = book({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, formula("={1;2;3}"));
  // A2 is filled only by the spill from A1, so the saved value 20 shows that the formula saw the
  // spilled 2.
  s.set_content(0, 1, formula("=A2*10"));
  s.set_content(0, 2, formula("=\"a\"&\"b\""));
  // D1 refers to itself.
  s.set_content(0, 3, formula("=D1+1"));
  // Starts from an empty earlier result. save_and_unpack accepts FakeResults only, so the test
  // calls save_xlsx and unpack itself.
  RecalcResult results = recalculate(wb, RecalcResult{}, RecalcClock{});
  auto saved = save_xlsx(wb, results);
  ASSERT_TRUE(saved);
  Unpacked p = unpack(saved->bytes);
  const std::string xml = p["xl/worksheets/sheet1.xml"];
  // A2 and A3 hold no content in the workbook; their rows and values come from the spill alone.
  EXPECT_TRUE(contains(xml, "<row r=\"1\"><c r=\"A1\" cm=\"1\"><f t=\"array\" ref=\"A1:A3\">{1;2;3}</f>"
                            "<v>1</v></c><c r=\"B1\"><f>A2*10</f><v>20</v></c>"
                            "<c r=\"C1\" t=\"str\"><f>&quot;a&quot;&amp;&quot;b&quot;</f><v>ab</v></c>"
                            "<c r=\"D1\"><f>D1+1</f><v>0</v></c></row>"
                            "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"))
      << xml;
  EXPECT_TRUE(p.has("xl/metadata.xml"));
}

}  // namespace
}  // namespace tabrix_kern
