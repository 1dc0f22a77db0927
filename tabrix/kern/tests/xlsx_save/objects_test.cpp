// Charts, drawings, notes and table parts.

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/tests/xlsx_save/save_util.hpp"
#include "tabrix/kern/xlsx/save/charts.hpp"
#include "tabrix/kern/xlsx/save/tables.hpp"

namespace tabrix_kern {
namespace {

using namespace save_testing;

// Area runs first row, first column, last row, last column, both ends inclusive. The size is two
// default columns by two default rows (2 * 84 and 2 * 22), so that a chart placed at A1 ends
// exactly on a cell corner, which the anchor check in DrawingsPerSheetWithLocalisedNames relies
// on.
Chart chart_over(Area data, ChartKind kind = ChartKind::Column) {
  Chart c;
  c.kind = kind;
  c.data = data;
  c.size = {168, 44};
  return c;
}

// Area{0, 0, 3, 2} is A1:C4. A1 stays empty, row 1 names the series and column A gives the
// categories, so the values that are left form two series of three points, B2:B4 and C2:C4.
TEST(XlsxSaveCharts, HeaderAndCategoryLine) {
  Workbook wb = book({"Umsatz 2024"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 1, text("Nord"));
  s.set_content(0, 2, text("Süd"));
  for (std::uint32_t r = 1; r <= 3; ++r) {
    s.set_content(r, 0, text("Q" + std::to_string(r)));
    s.set_content(r, 1, number(r));
    s.set_content(r, 2, number(r * 2));
  }
  // This replaces the 4 the loop put into C3, the second point of the second series.
  s.set_content(2, 2, text("n/a"));  // a text among the values leaves a gap in the cache
  s.charts.push_back(chart_over(Area{0, 0, 3, 2}));
  const std::string xml = save_and_unpack(wb)["xl/charts/chart1.xml"];
  // The sheet name holds a space, so it stands in single quotes in the references. The cache
  // repeats the cell texts, so a reader can draw the chart without looking the cells up.
  EXPECT_TRUE(contains(xml, "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:strRef><c:f>'Umsatz 2024'!$B$1"
                            "</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>Nord</c:v></c:pt>"
                            "</c:strCache></c:strRef></c:tx><c:invertIfNegative val=\"0\"/><c:cat><c:strRef><c:f>"
                            "'Umsatz 2024'!$A$2:$A$4</c:f><c:strCache><c:ptCount val=\"3\"/>"));
  // Points 0 and 2 carry 2 and 6, and point 1 is missing where C3 holds text. The point count
  // still says 3, which keeps the later value at its own category instead of moving it up.
  EXPECT_TRUE(contains(xml, "<c:val><c:numRef><c:f>'Umsatz 2024'!$C$2:$C$4</c:f><c:numCache><c:formatCode>General"
                            "</c:formatCode><c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>2</c:v></c:pt><c:pt "
                            "idx=\"2\"><c:v>6</c:v></c:pt></c:numCache></c:numRef></c:val>"));
  // Indexes 0 and 1 are the two series; a third would mean that the category column had been
  // plotted as values.
  EXPECT_FALSE(contains(xml, "<c:idx val=\"2\"/>"));
  EXPECT_FALSE(contains(xml, "<c:title>"));

  // A name without blanks or signs is written without quotes. The chart itself stores an area and
  // no sheet name, so renaming the sheet is enough to change the references.
  wb.sheets[0].name = "Tabelle1";
  EXPECT_TRUE(contains(save_and_unpack(wb)["xl/charts/chart1.xml"], "<c:f>Tabelle1!$A$2:$A$4</c:f>"));
}

// With by_rows set, the roles of A1:C2 turn round: row 1 holds the categories B1:C1, and row 2 is
// one series named by A2. The first category holds the characters XML reserves, a less-than sign,
// an ampersand and quotes, to show that cached texts are escaped.
TEST(XlsxSaveCharts, PointTextsAreEscapedAndFollowRows) {
  Workbook wb = book({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 1, text("a<b & \"c\""));
  s.set_content(0, 2, text("Q2"));
  s.set_content(1, 0, text("Nord"));
  s.set_content(1, 1, number(1));
  s.set_content(1, 2, number(2));
  Chart c = chart_over(Area{0, 0, 1, 2});
  c.by_rows = true;
  s.charts.push_back(c);
  const std::string xml = save_and_unpack(wb)["xl/charts/chart1.xml"];
  EXPECT_TRUE(contains(xml, "<c:cat><c:strRef><c:f>S!$B$1:$C$1</c:f><c:strCache><c:ptCount val=\"2\"/>"
                            "<c:pt idx=\"0\"><c:v>a&lt;b &amp; &quot;c&quot;</c:v></c:pt>"
                            "<c:pt idx=\"1\"><c:v>Q2</c:v></c:pt>"));
  EXPECT_TRUE(contains(xml, "<c:val><c:numRef><c:f>S!$B$2:$C$2</c:f>"));
}

// Two charts share one sheet to show when a first line counts as data. The first covers a single
// column of numbers; the second covers two columns whose top left cell is empty.
TEST(XlsxSaveCharts, SingleLineAndEmptyCorner) {
  Workbook wb = book({"S"});
  Sheet& s = wb.sheets[0];
  for (std::uint32_t r = 0; r < 5; ++r) {
    s.set_content(r, 1, number(r + 1));
    // A1 is skipped and A2:A5 become 100 to 400. The empty corner is what makes column A the
    // categories of the second chart, although its cells hold numbers.
    if (r) s.set_content(r, 0, number(r * 100));
  }
  // B2:B6 in one column has nothing that could serve as names or categories. The loop fills cells
  // down to B5, yet the reference is expected to keep the empty B6.
  s.charts.push_back(chart_over(Area{1, 1, 5, 1}));
  s.charts.push_back(chart_over(Area{0, 0, 4, 1}));
  Unpacked p = save_and_unpack(wb);
  const std::string& one = p["xl/charts/chart1.xml"];
  EXPECT_TRUE(contains(one, "<c:val><c:numRef><c:f>S!$B$2:$B$6</c:f>"));
  EXPECT_FALSE(contains(one, "<c:tx>"));
  EXPECT_FALSE(contains(one, "<c:cat>"));
  const std::string& two = p["xl/charts/chart2.xml"];
  // Category texts treat an empty cell differently from values: A1 gets a point with an empty
  // text, where an unusable value cell gets no point. The numbers of column A are cached as
  // strings, such as 100.
  EXPECT_TRUE(contains(two, "<c:cat><c:strRef><c:f>S!$A$1:$A$5</c:f><c:strCache><c:ptCount val=\"5\"/>"
                            "<c:pt idx=\"0\"><c:v></c:v></c:pt><c:pt idx=\"1\"><c:v>100</c:v></c:pt>"));
  // B1 holds the number 1, so it counts as the first value and not as a series name; the values
  // therefore start in row 1.
  EXPECT_TRUE(contains(two, "<c:val><c:numRef><c:f>S!$B$1:$B$5</c:f>"));
  EXPECT_FALSE(contains(two, "<c:tx>"));
}

TEST(XlsxSaveCharts, KindsAxesAndTitle) {
  // The pieces are views of string literals, which live as long as the program, so the table can
  // keep them without copying.
  struct Row {
    ChartKind kind;
    std::vector<std::string_view> present;
    std::vector<std::string_view> absent;
  };
  // Pie and donut charts must have no axes at all. Bar charts lie on their side, so the category
  // axis goes left and the value axis to the bottom. Scatter charts have no category axis; the
  // axis with id 1 is a value axis there, and the values are written as y values.
  const Row rows[] = {
      {ChartKind::Pie,
       {"<c:pieChart><c:varyColors val=\"1\"/>", "<c:firstSliceAng val=\"0\"/></c:pieChart></c:plotArea>"},
       {"c:axId", "c:valAx"}},
      {ChartKind::Bar, {"<c:catAx><c:axId val=\"1\"/>", "<c:axPos val=\"l\"/><c:crossAx val=\"2\"/></c:catAx>",
                        "<c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
                        "<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:majorGridlines/>"},
       {}},
      {ChartKind::Scatter, {"</c:scatterChart><c:valAx><c:axId val=\"1\"/>", "<c:yVal>", "<c:smooth val=\"0\"/>"},
       {"c:catAx"}},
      {ChartKind::Donut, {"<c:holeSize val=\"50\"/>"}, {"c:axId"}},
  };
  for (const auto& r : rows) {
    Workbook wb = book({"S"});
    // One number in A1 is all the data A1:B3 gets; the chart is still written, and the rest of the
    // area stays empty.
    wb.sheets[0].set_content(0, 0, number(1));
    Chart c = chart_over(Area{0, 0, 2, 1}, r.kind);
    // The ampersand checks that titles are escaped as well; the title and the legend are expected
    // for all the kinds in the table.
    c.title = "A & B";
    c.legend = true;
    wb.sheets[0].charts.push_back(c);
    const std::string xml = save_and_unpack(wb)["xl/charts/chart1.xml"];
    for (auto piece : r.present) EXPECT_TRUE(contains(xml, piece)) << piece;
    for (auto piece : r.absent) EXPECT_FALSE(contains(xml, piece)) << piece;
    EXPECT_TRUE(contains(xml, "<a:t>A &amp; B</a:t>"));
    EXPECT_TRUE(contains(xml, "<c:legend><c:legendPos val=\"r\"/>"));
  }
}

// Chart parts are numbered through the whole workbook, while the names shown to the user start
// again on each sheet. The second sheet therefore holds charts 3 and 4 under the names Diagramm 1
// and Diagramm 2.
TEST(XlsxSaveCharts, DrawingsPerSheetWithLocalisedNames) {
  // The names are made while saving, so the language has to be in force when save_and_unpack runs.
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = book({"A", "B"});
  for (auto& s : wb.sheets) {
    s.charts.push_back(chart_over(Area{0, 0, 2, 1}));
    s.charts.push_back(chart_over(Area{0, 0, 2, 1}));
  }
  Unpacked p = save_and_unpack(wb);
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(p.has("xl/charts/chart" + std::to_string(c) + ".xml"));
  const std::string& d2 = p["xl/drawings/drawing2.xml"];
  // The shape ids in a drawing begin at 2, so a chart's id is one more than the number in its
  // name.
  EXPECT_TRUE(contains(d2, "<xdr:cNvPr id=\"2\" name=\"Diagramm 1\"/>"));
  EXPECT_TRUE(contains(d2, "<xdr:cNvPr id=\"3\" name=\"Diagramm 2\"/>"));
  EXPECT_TRUE(contains(d2, "r:id=\"rId2\"/>"));
  EXPECT_TRUE(contains(p["xl/drawings/_rels/drawing2.xml.rels"], "Target=\"../charts/chart4.xml\""));
  // A chart 168 units wide from column A ends at column C with no offset.
  EXPECT_TRUE(contains(d2, "<xdr:to><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>"
                           "<xdr:rowOff>0</xdr:rowOff></xdr:to>"));
}

// All 16384 default columns together are 16384 * 84 = 1376256 units wide, far less than the width
// of 3.0e9 given here. The end must stop at 16383, the zero-based index of the last column,
// instead of running past the sheet.
TEST(XlsxSaveCharts, HugeChartStopsAtLastColumn) {
  Workbook wb = book({"S"});
  Chart c = chart_over(Area{0, 0, 1, 1});
  c.size = {3.0e9f, 10};
  wb.sheets[0].charts.push_back(c);
  // The anchor is asked for directly, so this test looks at the cell arithmetic without saving a
  // package.
  const std::string anchor = write_chart_anchor(wb.sheets[0], c, 0);
  EXPECT_TRUE(contains(anchor, "<xdr:to><xdr:col>16383</xdr:col>"));
}

// The area names whole columns but just four rows are filled, so both the reference and the cache
// must end at row 4.
TEST(XlsxSaveCharts, WholeColumnsAreClampedToTheUsedCells) {
  Workbook wb = book({"S"});
  for (std::uint32_t r = 0; r < 4; ++r) {
    wb.sheets[0].set_content(r, 0, number(r));
    wb.sheets[0].set_content(r, 1, number(r * r));
  }
  wb.sheets[0].charts.push_back(chart_over(Area{0, 0, kLastRow, 1}));
  const std::string xml = save_and_unpack(wb)["xl/charts/chart1.xml"];
  EXPECT_TRUE(contains(xml, "<c:f>S!$B$1:$B$4</c:f>"));
  EXPECT_TRUE(contains(xml, "<c:ptCount val=\"4\"/>"));
  // The bound on the size catches a cache that was filled for the whole column: at one point per
  // row of the sheet the part would be far longer than 5000 bytes.
  EXPECT_LT(xml.size(), 5000u);
}

// Part numbers follow the sheet and not a count of the sheets with notes: sheet 2 has comments2
// and vmlDrawing2, and there is no comments1.
TEST(XlsxSaveNotes, CommentsAndVmlShapes) {
  Workbook wb = book({"A", "B"});
  // A10 is put in before B3, but the parts must list B3 first, ordered by row. The text looks like
  // the file format's own escape for the letter A, so its first underscore has to be written as
  // _x005F_ to come back as typed.
  wb.sheets[1].notes.insert_or_assign(Pos{9, 0}, SharedText("_x0041_"));
  wb.sheets[1].notes.insert_or_assign(Pos{2, 1}, SharedText("line\nbreak"));
  Unpacked p = save_and_unpack(wb);
  EXPECT_FALSE(p.has("xl/comments1.xml"));
  EXPECT_FALSE(contains(p["xl/worksheets/sheet1.xml"], "legacyDrawing"));
  const std::string& comments = p["xl/comments2.xml"];
  EXPECT_TRUE(contains(comments, "<authors><author>Tabrix</author></authors><commentList><comment ref=\"B3\" "
                                 "authorId=\"0\"><text><t xml:space=\"preserve\">line&#10;break</t></text></comment>"
                                 "<comment ref=\"A10\" authorId=\"0\"><text><t xml:space=\"preserve\">_x005F_x0041_"));
  const std::string& vml = p["xl/drawings/vmlDrawing2.vml"];
  EXPECT_TRUE(vml.starts_with("<?xml"));
  // VML hands out shape ids in blocks of 1024. Block 2 belongs to the second sheet, so its first
  // shape is 2 * 1024 + 1 = 2049 and the next is 2050.
  EXPECT_TRUE(contains(vml, "<o:idmap v:ext=\"edit\" data=\"2\"/>"));
  EXPECT_TRUE(contains(vml, "id=\"_x0000_s2049\""));
  EXPECT_TRUE(contains(vml, "z-index:1;"));
  // The anchor lists column, offset, row, offset for the top left corner and then for the bottom
  // right one. For B3 (row 2, column 1) the box begins one column to the right, in column 2, and
  // reaches column 4 and row 5.
  EXPECT_TRUE(contains(vml, "<x:Anchor>2, 15, 2, 2, 4, 15, 5, 16</x:Anchor><x:AutoFill>False</x:AutoFill>"
                            "<x:Row>2</x:Row><x:Column>1</x:Column>"));
  EXPECT_TRUE(contains(vml, "id=\"_x0000_s2050\""));
  // The same steps from A10 (row 9, column 0) give columns 1 to 3 and rows 9 to 12.
  EXPECT_TRUE(contains(vml, "<x:Anchor>1, 15, 9, 2, 3, 15, 12, 16</x:Anchor>"));
}

// The sheet's relationships are numbered drawing, comments, VML drawing. The sheet part names rId1
// and rId3 itself; the comments are reached through the relationship alone, so rId2 does not
// appear in these elements. The drawing has to stand before the legacy drawing.
TEST(XlsxSaveNotes, ChartAndNotesRelationshipOrder) {
  Workbook wb = book({"S"});
  wb.sheets[0].charts.push_back(chart_over(Area{0, 0, 1, 1}));
  wb.sheets[0].notes.insert_or_assign(Pos{0, 0}, SharedText("n"));
  Unpacked p = save_and_unpack(wb);
  EXPECT_TRUE(contains(p["xl/worksheets/sheet1.xml"], "<drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId3\"/>"
                                                      "</worksheet>"));
  const std::string& rels = p["xl/worksheets/_rels/sheet1.xml.rels"];
  EXPECT_TRUE(contains(rels, "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/comments\" Target=\"../comments1.xml\""));
}

// Builds a sheet with a banded table over rows 1 to 4: one header row and three rows of numbers,
// each cell holding r + c. At least one header is needed, since the last column is worked out as
// size() - 1, which would wrap round on an empty list.
Workbook table_book(std::vector<std::string> headers) {
  Workbook wb = book({"S"});
  Sheet& s = wb.sheets[0];
  for (std::uint32_t c = 0; c < headers.size(); ++c) {
    // An empty string leaves the header cell unset, which is how the tests get a table with a
    // missing column name.
    if (!headers[c].empty()) s.set_content(0, c, text(headers[c]));
    for (std::uint32_t r = 1; r < 4; ++r) s.set_content(r, c, number(r + c));
  }
  Table t;
  // The blank is not allowed in a table name of the file format, so the saved name differs from
  // this one.
  t.name = "Tabelle 1";
  t.area = Area{0, 0, 3, std::uint32_t(headers.size() - 1)};
  t.header_rows = 1;
  t.banded = true;
  s.tables.push_back(t);
  return wb;
}

TEST(XlsxSaveTables, PlainTable) {
  Workbook wb = table_book({"Name", "Menge", "Preis"});
  Unpacked p = save_and_unpack(wb);
  // The first 56 characters are the XML declaration with its line break; after them the whole part
  // is compared. No filter element is expected, because filter_buttons was not set.
  EXPECT_EQ(p["xl/tables/table1.xml"].substr(56),
            "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"Tabelle_1\" "
            "displayName=\"Tabelle_1\" ref=\"A1:C4\" totalsRowShown=\"0\"><tableColumns count=\"3\"><tableColumn "
            "id=\"1\" name=\"Name\"/><tableColumn id=\"2\" name=\"Menge\"/><tableColumn id=\"3\" name=\"Preis\"/>"
            "</tableColumns><tableStyleInfo name=\"TableStyleMedium2\" showFirstColumn=\"0\" showLastColumn=\"0\" "
            "showRowStripes=\"1\" showColumnStripes=\"0\"/></table>");
  EXPECT_TRUE(contains(p["xl/worksheets/sheet1.xml"], "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/>"
                                                      "</tableParts></worksheet>"));
}

// Column names must be text, present and distinct without regard to case. A table that breaks this
// is left out of the table parts and of the sheet's list, while its cells are still saved and
// layout.json keeps it under its unchanged name.
TEST(XlsxSaveTables, UnusableHeadersLeaveTheTableOut) {
  for (auto headers : std::vector<std::vector<std::string>>{{"Name", "name"}, {"A", ""}}) {
    Workbook wb = table_book(headers);
    Unpacked p = save_and_unpack(wb);
    EXPECT_FALSE(p.has("xl/tables/table1.xml")) << headers[1];
    EXPECT_FALSE(contains(p["xl/worksheets/sheet1.xml"], "tableParts"));
    EXPECT_TRUE(contains(p["tabrix/layout.json"], "\"name\":\"Tabelle 1\""));
  }
  Workbook number_header = table_book({"A", "B"});
  // A number in B1 replaces the text B; a number is not taken as a column name.
  number_header.sheets[0].set_content(0, 1, number(5));
  EXPECT_FALSE(save_and_unpack(number_header).has("xl/tables/table1.xml"));
}

// Headers as other programs write them: blanks around the name and line
// breaks inside it belong to the column's name.
TEST(XlsxSaveTables, HeadersKeepBlanksAndLineBreaks) {
  // Blanks must survive at both ends. Line breaks are written as character references, because an
  // XML reader turns a raw line break inside an attribute into a blank, and the name would then no
  // longer match its header cell.
  const std::pair<std::vector<std::string>, std::string> rows[] = {
      {{"Name ", "B"}, "name=\"Name \"/>"},
      {{" Anteil ", "B"}, "name=\" Anteil \"/>"},
      {{"A", "Summe\nnetto"}, "name=\"Summe&#10;netto\"/>"},
      {{"A", "x\r\ny"}, "name=\"x&#13;&#10;y\"/>"},
  };
  for (const auto& [headers, column] : rows) {
    Unpacked p = save_and_unpack(table_book(headers));
    // Stopping here on a missing part keeps the later checks from reporting the same failure
    // again.
    ASSERT_TRUE(p.has("xl/tables/table1.xml")) << column;
    EXPECT_TRUE(contains(p["xl/tables/table1.xml"], column)) << p["xl/tables/table1.xml"];
    EXPECT_TRUE(contains(p["xl/worksheets/sheet1.xml"], "<tableParts count=\"1\">"));
  }
}

// The last table row becomes the totals row if the file format can describe all its cells: a text
// becomes a label, a formula becomes a custom function written without its equals sign, and an
// empty cell gets no attribute.
TEST(XlsxSaveTables, TotalsRow) {
  Workbook wb = table_book({"A", "B", "C"});
  Sheet& s = wb.sheets[0];
  s.tables[0].footer_rows = 1;
  s.set_content(3, 0, text("Summe"));
  s.set_content(3, 1, formula("=SUM(B2:B3)"));
  // C4 has to be cleared first, as table_book put 3 + 2 = 5 there.
  s.set_content(3, 2, CellContent());
  Unpacked p = save_and_unpack(wb);
  const std::string& t = p["xl/tables/table1.xml"];
  EXPECT_TRUE(contains(t, "ref=\"A1:C4\" totalsRowCount=\"1\"><tableColumns count=\"3\"><tableColumn id=\"1\" "
                          "name=\"A\" totalsRowLabel=\"Summe\"/><tableColumn id=\"2\" name=\"B\" "
                          "totalsRowFunction=\"custom\"><totalsRowFormula>SUM(B2:B3)</totalsRowFormula>"
                          "</tableColumn><tableColumn id=\"3\" name=\"C\"/></tableColumns>"));
  // A plain number is neither a label nor a function. The table is then saved without a totals row
  // and its area ends one row earlier, at C3; the cells of row 4 are outside it.
  s.set_content(3, 2, number(5));
  EXPECT_TRUE(contains(save_and_unpack(wb)["xl/tables/table1.xml"], "ref=\"A1:C3\" totalsRowShown=\"0\">"));
}

// The sort state the table's filter was read with is written back inside its
// filter while it lies within the filtered rows.
TEST(XlsxSaveTables, TheFiltersSortStateWhileItLiesInTheTable) {
  // The condition is a child of the sort state, so both have to come back nested in this way
  // inside the filter.
  const KeptElement condition{"sortCondition", {{"ref", "B2:B4"}, {"descending", "1"}}, {}, {}};
  const KeptElement sorted{"sortState", {{"ref", "A2:C4"}}, {condition}, {}};
  struct Case {
    Area area;
    std::string_view filter;
  };
  // The kept sort state covers A2:C4. In the first case the table reaches row 4 and the state is
  // written; in the second it ends at row 3, so the state is dropped as a whole and the filter
  // stays, empty.
  const Case cases[] = {
      {Area{0, 0, 3, 2},
       "<autoFilter ref=\"A1:C4\"><sortState ref=\"A2:C4\"><sortCondition ref=\"B2:B4\" descending=\"1\"/>"
       "</sortState></autoFilter>"},
      {Area{0, 0, 2, 2}, "<autoFilter ref=\"A1:C3\"/>"},  // the table lost its last row
  };
  for (const Case& c : cases) {
    Workbook wb = table_book({"A", "B", "C"});
    Table& t = wb.sheets[0].tables[0];
    t.area = c.area;
    // The sort state is written inside the filter element, so the table needs its filter buttons
    // for either case.
    t.filter_buttons = true;
    t.sort_state = sorted;
    const std::string part = save_and_unpack(wb)["xl/tables/table1.xml"];
    // Adding the start of the next element proves that nothing else stands between the filter and
    // the columns.
    EXPECT_TRUE(contains(part, std::string(c.filter) + "<tableColumns")) << part;
  }
}

TEST(XlsxSaveTables, RejectedShapes) {
  Workbook two_rows = table_book({"A"});
  // Two rows, one header and one footer, leave no row for data.
  two_rows.sheets[0].tables[0].area = Area{0, 0, 1, 0};
  two_rows.sheets[0].tables[0].footer_rows = 1;
  EXPECT_FALSE(save_and_unpack(two_rows).has("xl/tables/table1.xml"));

  Workbook overlapping = table_book({"A", "B"});
  Table second = overlapping.sheets[0].tables[0];
  second.name = "Zwei";
  second.area = Area{1, 1, 3, 1};
  overlapping.sheets[0].tables.push_back(second);
  Unpacked p = save_and_unpack(overlapping);
  EXPECT_TRUE(p.has("xl/tables/table1.xml"));
  EXPECT_FALSE(p.has("xl/tables/table2.xml"));

  Workbook spilled = table_book({"A", "B"});
  spilled.sheets[0].set_content(5, 5, formula("=SEQUENCE(9)"));
  FakeResults results;
  // The key is sheet, row, column. The range comes from these results and not from the formula:
  // B3:F11 crosses the table A1:B4 in B3:B4, although the formula itself stands outside in F6.
  results.spills[{0, 5, 5}] = Area{2, 1, 10, 5};
  EXPECT_FALSE(save_and_unpack(spilled, results).has("xl/tables/table1.xml"));

  Workbook merged = table_book({"A", "B"});
  // B4:B5 touches the table in one cell, B4, and that is enough to leave it out.
  merged.sheets[0].merges.push_back(Area{3, 1, 4, 1});
  EXPECT_FALSE(save_and_unpack(merged).has("xl/tables/table1.xml"));

  Workbook filtered = table_book({"A", "B"});
  // The sheet's own filter lies over B1:B4, inside the table.
  filtered.sheets[0].filter = AutoFilter{{}, Area{0, 1, 3, 1}};
  EXPECT_FALSE(save_and_unpack(filtered).has("xl/tables/table1.xml"));

  Workbook formula_header = table_book({"A", "B"});
  // The formula would give the text A, but a header has to be a text in the cell itself.
  formula_header.sheets[0].set_content(0, 0, formula("=\"A\""));
  EXPECT_FALSE(save_and_unpack(formula_header).has("xl/tables/table1.xml"));
}

// Without a header row the column names are made up from a word in the user's language and a
// running number. The texts A and B still stand in row 1 but count as data. Saving the same
// workbook twice shows that the names are chosen at each save.
TEST(XlsxSaveTables, NoHeaderRowsGetLocalisedColumnNames) {
  Workbook wb = table_book({"A", "B"});
  wb.sheets[0].tables[0].header_rows = 0;
  {
    ScopedUiLanguage german(UiLanguage::German);
    const std::string t = save_and_unpack(wb)["xl/tables/table1.xml"];
    EXPECT_TRUE(contains(t, " headerRowCount=\"0\" totalsRowShown=\"0\">"));
    EXPECT_TRUE(contains(t, "name=\"Spalte1\"/><tableColumn id=\"2\" name=\"Spalte2\"/>"));
  }
  ScopedUiLanguage english(UiLanguage::English);
  EXPECT_TRUE(contains(save_and_unpack(wb)["xl/tables/table1.xml"], "name=\"Column1\""));
}

// Signs that are not allowed become underscores. A name that begins with a digit or reads as a
// cell reference, such as A1 or r1c1 in either case, gets an underscore in front. A backslash is
// kept at the start when something follows it, and an empty name becomes a single underscore.
TEST(XlsxSaveTables, Names) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"Umsätze 2024", "Umsätze_2024"}, {"2024", "_2024"}, {"A1", "_A1"}, {"R2C3", "_R2C3"},
      {"r1c1", "_r1c1"},                {"", "_"},         {"a-b.c", "a_b.c"}, {"²x", "_²x"},
      {"\\Liste", "\\Liste"},            {"a\\b", "a_b"},   {"\\", "_"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(sanitize_table_name(in), out) << in;

  Workbook wb = table_book({"A", "B"});
  Table again = wb.sheets[0].tables[0];
  // The copy moves to A11:B13 and gets texts in its header row, so that the clash of names is the
  // one thing left to test.
  again.area = Area{10, 0, 12, 1};
  wb.sheets[0].set_content(10, 0, text("X"));
  wb.sheets[0].set_content(10, 1, text("Y"));
  wb.sheets[0].tables.push_back(again);
  // Table names share one set with the defined names, compared without regard to case. Tabelle_1
  // is already taken by this name, so the two tables get the endings _2 and _3.
  wb.names.push_back({"TABELLE_1", *formula("=1").formula()});
  Unpacked p = save_and_unpack(wb);
  EXPECT_TRUE(contains(p["xl/tables/table1.xml"], "name=\"Tabelle_1_2\""));
  EXPECT_TRUE(contains(p["xl/tables/table2.xml"], "name=\"Tabelle_1_3\""));
}

// The header cells are shared strings 0 and 1, Name and Wert, the same texts that the table part
// gives as column names. The two places have to agree, or other programs report the file as
// damaged.
TEST(XlsxSaveTables, HeaderCellsHoldTheColumnNames) {
  Workbook wb = table_book({"Name", "Wert"});
  const std::string xml = save_and_unpack(wb)["xl/worksheets/sheet1.xml"];
  EXPECT_TRUE(contains(xml, "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"));
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

using namespace save_testing;

// The labels in column A name the series here: A2 is the series name, B1:C1 are the categories and
// B2:C2 the values. The drawing's name also shows that the localised word for a chart follows
// Turkish.
TEST(XlsxSaveCharts, SeriesAlongRows) {
  ScopedUiLanguage turkish(UiLanguage::Turkish);
  Workbook wb = book({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 1, text("Jan"));
  s.set_content(0, 2, text("Feb"));
  s.set_content(1, 0, text("Nord"));
  s.set_content(1, 1, number(1));
  s.set_content(1, 2, number(2));
  Chart c;
  c.data = Area{0, 0, 1, 2};
  c.by_rows = true;
  c.size = {100, 100};
  s.charts.push_back(c);
  Unpacked p = save_and_unpack(wb);
  const std::string& xml = p["xl/charts/chart1.xml"];
  EXPECT_TRUE(contains(xml, "<c:tx><c:strRef><c:f>S!$A$2</c:f>"));
  EXPECT_TRUE(contains(xml, "<c:cat><c:strRef><c:f>S!$B$1:$C$1</c:f>"));
  EXPECT_TRUE(contains(xml, "<c:val><c:numRef><c:f>S!$B$2:$C$2</c:f>"));
  EXPECT_TRUE(contains(p["xl/drawings/drawing1.xml"], "name=\"Grafik 1\""));
}

}  // namespace
}  // namespace tabrix_kern
