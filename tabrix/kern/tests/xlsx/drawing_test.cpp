/*
 * Checks how chart parts and the anchors of a drawing become charts of the model, on two levels.
 * `chart` hands a parsed fragment straight to read_chart_part, while with_drawing and with_chart
 * build a package in memory and open it whole. The string helpers nest: series go into a chart
 * type, that into chart_part, and the part is reached from the sheet through its relationships to
 * the drawing and from there to the chart, so ids and paths have to agree at each step. The levels
 * differ in strictness: a radar chart reads as a line chart on the first, but opening a workbook
 * drops it and names a loss.
 */
#include "tabrix/kern/xlsx/drawing.hpp"

#include <gtest/gtest.h>

#include "xlsx_test_util.hpp"

namespace tabrix_kern::xlsx {
namespace {

using namespace testing;

// `chart_extra` goes before the plot area, where the tests put the title and legend. The layout
// element stands ahead of the chart type, so a reader that took the first child of plotArea for
// the type would fail.
std::string chart_part(std::string_view type_xml, std::string_view chart_extra = "") {
  return "<c:chartSpace xmlns:c='c' xmlns:a='a'><c:chart>" + std::string(chart_extra) +
         "<c:plotArea><c:layout/>" + std::string(type_xml) + "</c:plotArea></c:chart></c:chartSpace>";
}

// Just the values are required: an empty `cat` or `tx` leaves its element out altogether, which is
// how the tests get series without categories or name. The references are written as given, with
// or without a sheet name.
std::string series(std::string_view val, std::string_view cat = "", std::string_view tx = "") {
  std::string s = "<c:ser>";
  if (!tx.empty()) s += "<c:tx><c:strRef><c:f>" + std::string(tx) + "</c:f></c:strRef></c:tx>";
  if (!cat.empty()) s += "<c:cat><c:numRef><c:f>" + std::string(cat) + "</c:f></c:numRef></c:cat>";
  s += "<c:val><c:numRef><c:f>" + std::string(val) + "</c:f><c:numCache/></c:numRef></c:val></c:ser>";
  return s;
}

// `sheet` is the name of the sheet the chart belongs to, against which its references are checked.
// Malformed XML fails the test here, so an expected nullopt in a passing test comes from
// read_chart_part and not from the parser.
std::optional<Chart> chart(std::string_view xml, std::string_view sheet = "Data") {
  auto root = parse_xml(xml);
  EXPECT_TRUE(root);
  return root ? read_chart_part(*root, sheet) : std::nullopt;
}

TEST(XlsxCharts, Kinds) {
  struct Case {
    std::string_view type;
    ChartKind kind;
  };
  auto bar = [](std::string_view dir, std::string_view grouping) {
    return "<c:barChart><c:barDir val='" + std::string(dir) + "'/><c:grouping val='" + std::string(grouping) +
           "'/>" + series("Data!$B$2:$B$5") + "</c:barChart>";
  };
  // The direction weighs more than the grouping: columns that are stacked in either way become
  // StackedColumn, but stacked bars become plain Bar. These are the kinds read from the part;
  // whether such a chart survives opening is tested further down.
  EXPECT_EQ(chart(chart_part(bar("col", "percentStacked")))->kind, ChartKind::StackedColumn);
  EXPECT_EQ(chart(chart_part(bar("bar", "stacked")))->kind, ChartKind::Bar);
  EXPECT_EQ(chart(chart_part(bar("col", "clustered")))->kind, ChartKind::Column);
  // These types carry no grouping or direction. Types without a kind of their own get a near one,
  // such as Scatter for bubbles and Line for radar and stock charts.
  for (auto c : {Case{"surfaceChart", ChartKind::Column}, Case{"bubbleChart", ChartKind::Scatter},
                 Case{"radarChart", ChartKind::Line}, Case{"doughnutChart", ChartKind::Donut},
                 Case{"pie3DChart", ChartKind::Pie}, Case{"areaChart", ChartKind::Area},
                 Case{"stockChart", ChartKind::Line}}) {
    std::string xml = chart_part("<c:" + std::string(c.type) + ">" + series("Data!$B$2:$B$5") + "</c:" +
                                 std::string(c.type) + ">");
    EXPECT_EQ(chart(xml)->kind, c.kind) << c.type;
  }
}

TEST(XlsxCharts, DataAreaDirectionTitleLegend) {
  auto c = chart(chart_part("<c:lineChart>" + series("Data!$B$2:$B$5", "Data!$A$2:$A$5", "Data!$B$1") +
                                series("data!$C$2:$C$5", "", "Data!$C$1") + series("'Data'!$D$2:$D$5") +
                                "</c:lineChart>",
                            "<c:title><c:tx><c:rich><a:p><a:r><a:t>Two</a:t></a:r><a:r><a:t> words</a:t></a:r></a:p>"
                            "<a:p/><a:p><a:r><a:t>end</a:t></a:r></a:p></c:rich></c:tx></c:title><c:legend/>"));
  ASSERT_TRUE(c);
  // The area is the rectangle around all references, as first row, first column, last row, last
  // column from zero. Names in row 1, categories in column A and values down to D5 give A1:D5,
  // though no reference names A1 or D1. The lower-case data! and the quoted 'Data'! must both
  // match the sheet Data.
  EXPECT_EQ(c->data, (Area{0, 0, 4, 3}));
  EXPECT_FALSE(c->by_rows);
  // Runs of a paragraph are joined as they are, paragraphs with one space. The empty paragraph in
  // the middle still counts, hence two spaces before "end".
  EXPECT_EQ(c->title, "Two words  end");
  EXPECT_TRUE(c->legend);

  // A reference without a sheet name is taken as the chart's own sheet. B2:E2 is one row of
  // several cells, so the series run by rows. The title comes from the text cached in the chart,
  // as no cells are at hand on this level.
  auto rows = chart(chart_part("<c:barChart>" + series("$B$2:$E$2") + "</c:barChart>",
                               "<c:title><c:tx><c:strRef><c:f>Data!$A$1</c:f><c:strCache><c:pt><c:v>Cached</c:v>"
                               "</c:pt></c:strCache></c:strRef></c:tx></c:title>"));
  ASSERT_TRUE(rows);
  EXPECT_TRUE(rows->by_rows);
  EXPECT_EQ(rows->title, "Cached");
  EXPECT_FALSE(rows->legend);
  // A single cell shows no direction; columns are the default.
  EXPECT_FALSE(chart(chart_part("<c:barChart>" + series("$B$2") + "</c:barChart>"))->by_rows);
  // No chart comes of values on another sheet, of a defined name in place of a reference, or of a
  // chart without a plot area. The last fragment does not declare its prefix, yet still has to
  // parse.
  EXPECT_FALSE(chart(chart_part("<c:barChart>" + series("Other!$B$2:$B$5") + "</c:barChart>")));
  EXPECT_FALSE(chart(chart_part("<c:barChart>" + series("Name") + "</c:barChart>")));
  EXPECT_FALSE(chart("<c:chartSpace><c:chart/></c:chartSpace>"));
}

// The element is a twoCellAnchor whatever `placement` holds, even an ext or pos, so the reader
// must go by the children it finds. `rid` has to match an id in the relationships of the drawing.
std::string anchor_xml(std::string_view placement, std::string_view rid = "rId1") {
  return "<xdr:twoCellAnchor>" + std::string(placement) +
         "<xdr:graphicFrame><a:graphic><a:graphicData><c:chart r:id='" + std::string(rid) +
         "'/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>";
}

// Column and row count from zero, as in the file format. `col_off` is in EMU, 9525 to a pixel at
// 96 dpi: "952500" moves the marker 100 pixels to the right. The row offset stays 0.
std::string marker(std::string_view name, int col, int row, std::string_view col_off = "0") {
  return "<xdr:" + std::string(name) + "><xdr:col>" + std::to_string(col) + "</xdr:col><xdr:colOff>" +
         std::string(col_off) + "</xdr:colOff><xdr:row>" + std::to_string(row) +
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + std::string(name) + ">";
}

// Opens a workbook whose sheet Data has no cells and one drawing with the given anchors. An empty
// `drawing_rels` stands for the usual link from rId1 to chart1.xml; tests pass their own to point
// at a part that is missing or malformed.
Read<Workbook> with_drawing(std::string anchors, Parts extra = {}, std::string drawing_rels = {}) {
  Book b;
  b.sheet("Data", "<sheetData/><drawing r:id='rId1'/>");
  // Must come before the emplace_back calls: the assignment replaces the whole list and would
  // throw away parts added earlier.
  b.extra = std::move(extra);
  b.extra.emplace_back("xl/worksheets/_rels/sheet1.xml.rels", rels({{"rId1", "t/drawing|../drawings/drawing1.xml"}}));
  b.extra.emplace_back("xl/drawings/drawing1.xml",
                       "<xdr:wsDr xmlns:xdr='x' xmlns:a='a' xmlns:c='c' xmlns:r='r'>" + anchors + "</xdr:wsDr>");
  b.extra.emplace_back("xl/drawings/_rels/drawing1.xml.rels",
                       drawing_rels.empty() ? rels({{"rId1", "t/chart|../charts/chart1.xml"}}) : drawing_rels);
  // chart1.xml is in the package even when `drawing_rels` points elsewhere, so a test of a missing
  // part is about the link and not about an empty folder.
  b.extra.emplace_back("xl/charts/chart1.xml", chart_part("<c:barChart>" + series("Data!$B$2:$B$5") + "</c:barChart>"));
  return open(b.bytes());
}

TEST(XlsxDrawing, Placement) {
  // `anchor` is row before column, while marker takes column before row: marker("from", 1, 2) is
  // expected as {2, 1}. `size` is width and height in pixels.
  struct Case {
    std::string placement;
    Pos anchor;
    FloatPair size;
  };
  // Default cells are 84 by 22 pixels. From column 1, row 2 to column 5, row 12 is 4 * 84 = 336 by
  // 10 * 22 = 220, and an offset of 100 pixels at the start leaves 236. The extent 4572000 by
  // 2743200 EMU is 480 by 288, also the size used when none can be found. A position of 9525000
  // EMU is 1000 pixels, which falls in column 11, as 11 * 84 = 924.
  for (const auto& c : {
           Case{marker("from", 1, 2) + marker("to", 5, 12), {2, 1}, {336, 220}},
           Case{marker("from", 1, 2, "952500") + marker("to", 5, 12), {2, 1}, {236, 220}},
           Case{marker("from", 1, 2) + "<xdr:ext cx='4572000' cy='2743200'/>", {2, 1}, {480, 288}},
           Case{marker("from", 1, 2), {2, 1}, {480, 288}},
           Case{"<xdr:pos x='0' y='0'/>", {0, 0}, {480, 288}},
           Case{"<xdr:pos x='9525000' y='0'/>", {0, 11}, {480, 288}},
           // A "to" before "from" keeps no negative size.
           Case{marker("from", 5, 12) + marker("to", 1, 2), {12, 5}, {480, 288}},
           // Markers past the sheet are clamped.
           Case{marker("from", 99999, 2000000) + marker("to", 99999, 2000001), {kLastRow, kLastCol}, {0, 0}},
       }) {
    auto wb = with_drawing(anchor_xml(c.placement));
    ASSERT_TRUE(wb) << c.placement;
    ASSERT_EQ(wb->sheets[0].charts.size(), 1u) << c.placement;
    const Chart& chart = wb->sheets[0].charts[0];
    EXPECT_EQ(chart.anchor, c.anchor) << c.placement;
    EXPECT_EQ(chart.size, c.size) << c.placement;
    EXPECT_FALSE(chart.at);
    // The chart's one series is B2:B5, and the placement must not touch it.
    EXPECT_EQ(chart.data, (Area{1, 1, 4, 1}));
  }
}

TEST(XlsxDrawing, LossesAndMissingParts) {
  // import_codes holds the losses as bytes, so the enumerator is cast before the search.
  auto has = [](const Workbook& wb, ImportLoss l) {
    return std::find(wb.import_codes.begin(), wb.import_codes.end(), std::uint8_t(l)) != wb.import_codes.end();
  };
  // One anchor with both a picture and a chart: the picture has to be named as a loss without
  // taking the chart beside it along.
  std::string picture = "<xdr:oneCellAnchor>" + marker("from", 0, 0) +
                        "<xdr:pic/>" "<xdr:graphicFrame><a:graphic><a:graphicData><c:chart r:id='rId1'/>"
                        "</a:graphicData></a:graphic></xdr:graphicFrame></xdr:oneCellAnchor>";
  auto wb = with_drawing(picture + "<xdr:twoCellAnchor>" + marker("from", 0, 0) + "<xdr:sp/></xdr:twoCellAnchor>" +
                         anchor_xml(marker("from", 0, 0), "rId9"));
  ASSERT_TRUE(wb);
  // Of the three anchors just the first gives a chart. The second holds a shape, the third asks
  // for rId9, which the relationships do not have.
  EXPECT_EQ(wb->sheets[0].charts.size(), 1u);
  EXPECT_TRUE(has(*wb, ImportLoss::Pictures));
  EXPECT_TRUE(has(*wb, ImportLoss::Objects));
  EXPECT_TRUE(has(*wb, ImportLoss::Charts));  // unknown relationship id

  // The relationship exists but leads to a part that is not in the package. The workbook still
  // opens, without the chart and with the loss named.
  auto missing = with_drawing(anchor_xml(marker("from", 0, 0)), {}, rels({{"rId1", "t/chart|../charts/none.xml"}}));
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->sheets[0].charts.empty());
  EXPECT_TRUE(has(*missing, ImportLoss::Charts));

  // Wrapped in a compatibility block: no chart, no loss, but the part is read.
  std::string wrapped = "<mc:AlternateContent xmlns:mc='m'><mc:Choice>" + anchor_xml(marker("from", 0, 0)) +
                        "</mc:Choice></mc:AlternateContent>";
  auto alt = with_drawing(wrapped);
  ASSERT_TRUE(alt);
  EXPECT_TRUE(alt->sheets[0].charts.empty());
  EXPECT_TRUE(alt->import_codes.empty());
  auto broken = with_drawing(wrapped, {}, rels({{"rId1", "t/chart|../charts/bad.xml"}}));
  ASSERT_TRUE(broken);  // missing part is only a loss
  Book b;
  // Both anchors use rId1. Sharing one chart part is allowed and gives two charts, each with the
  // position of its own anchor.
  auto two = with_drawing(anchor_xml(marker("from", 0, 0)) + anchor_xml(marker("from", 3, 3)));
  ASSERT_TRUE(two);
  ASSERT_EQ(two->sheets[0].charts.size(), 2u);
  EXPECT_EQ(two->sheets[0].charts[1].anchor, (Pos{3, 3}));
}

// A1 empty, B1:D1 series names, A2:A5 categories, B2:D5 numbers; F1:F4
// years as numbers beside G1:G4 numbers.
std::string chart_sheet_data() {
  std::string rows = "<sheetData><row r='1'><c r='B1' t='inlineStr'><is><t>Nord</t></is></c>"
                     "<c r='C1' t='inlineStr'><is><t>Süd</t></is></c><c r='D1' t='inlineStr'><is><t>West</t></is></c>"
                     "<c r='F1'><v>2020</v></c><c r='G1'><v>5</v></c></row>";
  // Row r holds the category Q(r-1) and r * 10 in B, C and D: row 2 is Q1, 20, 20, 20. F goes on
  // from 2020 in row 1 with 2019 + r, so 2021 to 2023, and stops at row 4 together with G.
  for (int r = 2; r <= 5; ++r) {
    const std::string n = std::to_string(r);
    rows += "<row r='" + n + "'><c r='A" + n + "' t='inlineStr'><is><t>Q" + std::to_string(r - 1) + "</t></is></c>";
    for (char c : std::string("BCD")) rows += std::string("<c r='") + c + n + "'><v>" + std::to_string(r * 10) + "</v></c>";
    if (r <= 4) rows += "<c r='F" + n + "'><v>" + std::to_string(2019 + r) + "</v></c><c r='G" + n + "'><v>7</v></c>";
    rows += "</row>";
  }
  return rows + "</sheetData>";
}

// The sheet's charts after opening a sheet with one chart part.
Read<Workbook> with_chart(const std::string& plot) {
  // Unlike with_drawing this fills the sheet with cells, because whether a chart is kept depends
  // on what the model would read from them.
  Book b;
  b.sheet("Data", chart_sheet_data() + "<drawing r:id='rId1'/>");
  b.extra.emplace_back("xl/worksheets/_rels/sheet1.xml.rels", rels({{"rId1", "t/drawing|../drawings/drawing1.xml"}}));
  b.extra.emplace_back("xl/drawings/drawing1.xml",
                       "<xdr:wsDr xmlns:xdr='x' xmlns:a='a' xmlns:c='c' xmlns:r='r'>" +
                           anchor_xml(marker("from", 8, 1) + marker("to", 14, 16)) + "</xdr:wsDr>");
  b.extra.emplace_back("xl/drawings/_rels/drawing1.xml.rels", rels({{"rId1", "t/chart|../charts/chart1.xml"}}));
  b.extra.emplace_back("xl/charts/chart1.xml", chart_part(plot));
  return open(b.bytes());
}

// For 'B' the values are B2:B5, the name B1 and the categories A2:A5. The categories are the same
// for each letter, so series of neighbouring columns fill one rectangle from A1 without gaps.
std::string named_series(char col) {
  const std::string c(1, col);
  return series("Data!$" + c + "$2:$" + c + "$5", "Data!$A$2:$A$5", "Data!$" + c + "$1");
}

// A chart is kept only as the model holds it: the kind and stacking it
// has, and the series, names and categories the model reads from its data
// area. Any other chart is named as a loss instead of being changed.
TEST(XlsxDrawing, ChartsAreKeptAsTheyAreOrNamed) {
  auto bar = [](std::string_view dir, std::string_view grouping, std::string body) {
    return "<c:barChart><c:barDir val='" + std::string(dir) + "'/><c:grouping val='" + std::string(grouping) + "'/>" +
           body + "</c:barChart>";
  };
  // An empty grouping leaves the element out, unlike the bar helper, which writes it in each call.
  // That is how the area chart tests the default.
  auto plot = [](std::string_view type, std::string body, std::string_view grouping = "") {
    std::string g = grouping.empty() ? "" : "<c:grouping val='" + std::string(grouping) + "'/>";
    return "<c:" + std::string(type) + ">" + g + body + "</c:" + std::string(type) + ">";
  };
  // Together these cover A1:C5. Read back from that area, row 1 gives the names, column A the
  // categories and B and C the series, in that order, so nothing is lost.
  const std::string two = named_series('B') + named_series('C');
  struct Case {
    std::string plot;
    std::optional<ChartKind> kept;  // none: named
    const char* why;
  };
  // A chart is dropped where its area, read back, would say something else. Series B and D span
  // A1:D5, which takes in C2:C5 as well. C before B spans the same A1:C5 as B before C, so the
  // order is gone. F1:G4 holds numbers alone, and nothing marks column F as categories.
  const Case cases[] = {
      {bar("col", "clustered", two), ChartKind::Column, "clustered columns"},
      {bar("col", "stacked", two), ChartKind::StackedColumn, "stacked columns"},
      {bar("bar", "clustered", two), ChartKind::Bar, "clustered bars"},
      {plot("lineChart", two, "standard"), ChartKind::Line, "lines"},
      {plot("areaChart", two), ChartKind::Area, "areas, standard by default"},
      {plot("pieChart", named_series('B')), ChartKind::Pie, "a pie of one series"},
      {plot("doughnutChart", named_series('B')), ChartKind::Donut, "a doughnut"},
      {plot("scatterChart", "<c:ser><c:tx><c:strRef><c:f>Data!$B$1</c:f></c:strRef></c:tx><c:xVal><c:strRef><c:f>"
                            "Data!$A$2:$A$5</c:f></c:strRef></c:xVal><c:yVal><c:numRef><c:f>Data!$B$2:$B$5</c:f>"
                            "</c:numRef></c:yVal></c:ser>"),
       ChartKind::Scatter, "a scatter chart over the first column"},
      {bar("col", "clustered", series("Data!$B$2:$B$5")), ChartKind::Column, "one series of values alone"},
      {bar("col", "percentStacked", two), std::nullopt, "percent-stacked columns"},
      {bar("bar", "stacked", two), std::nullopt, "stacked bars"},
      {bar("bar", "percentStacked", two), std::nullopt, "percent-stacked bars"},
      {plot("lineChart", two, "stacked"), std::nullopt, "stacked lines"},
      {plot("areaChart", two, "percentStacked"), std::nullopt, "percent-stacked areas"},
      {plot("stockChart", two), std::nullopt, "a stock chart"},
      {plot("radarChart", two), std::nullopt, "a radar chart"},
      {plot("bubbleChart", two), std::nullopt, "a bubble chart"},
      {plot("surfaceChart", two), std::nullopt, "a surface chart"},
      {plot("bar3DChart", two), std::nullopt, "columns in 3-D"},
      {plot("pie3DChart", named_series('B')), std::nullopt, "a pie in 3-D"},
      {bar("col", "clustered", named_series('B')) + plot("lineChart", named_series('C'), "standard"), std::nullopt,
       "columns combined with a line"},
      {bar("col", "clustered", named_series('B') + named_series('D')), std::nullopt,
       "series B and D: the model's area would show C too"},
      {bar("col", "clustered", named_series('C') + named_series('B')), std::nullopt, "series in another order"},
      {bar("col", "clustered", series("Data!$G$1:$G$4", "Data!$F$1:$F$4")), std::nullopt,
       "years as numbers: the model would take them for a series"},
      {bar("col", "clustered", series("Data!$B$1:$B$5", "Data!$A$1:$A$5")), std::nullopt,
       "a name among the values: the model would take it for the series name"},
      {bar("col", "clustered",
           "<c:ser><c:tx><c:v>Fixed</c:v></c:tx><c:cat><c:strRef><c:f>Data!$A$2:$A$5</c:f></c:strRef></c:cat>"
           "<c:val><c:numRef><c:f>Data!$B$2:$B$5</c:f></c:numRef></c:val></c:ser>"),
       std::nullopt, "a series name written in the chart"},
      {bar("col", "clustered",
           "<c:ser><c:cat><c:strLit><c:ptCount val='4'/></c:strLit></c:cat><c:val><c:numRef><c:f>Data!$B$2:$B$5"
           "</c:f></c:numRef></c:val></c:ser>"),
       std::nullopt, "categories written in the chart"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto wb = with_chart(c.plot);
    ASSERT_TRUE(wb) << wb.error();
    const auto& charts = wb->sheets[0].charts;
    // Searched for in both outcomes, since a kept chart that is also named as a loss is as wrong
    // as one dropped in silence.
    const bool named = std::find(wb->import_codes.begin(), wb->import_codes.end(),
                                 std::uint8_t(ImportLoss::Charts)) != wb->import_codes.end();
    if (c.kept) {
      ASSERT_EQ(charts.size(), 1u);
      EXPECT_EQ(charts[0].kind, *c.kept);
      EXPECT_FALSE(named);
    } else {
      EXPECT_TRUE(charts.empty());
      EXPECT_TRUE(named);
    }
  }
}

// The contrast to a missing part: here bad.xml is in the package but its root element is never
// closed, and this refuses the whole workbook as damaged instead of naming a loss.
TEST(XlsxDrawing, MalformedChartPartIsDamaged) {
  auto wb = with_drawing(anchor_xml(marker("from", 0, 0)), {{"xl/charts/bad.xml", "<c:chartSpace>"}},
                         rels({{"rId1", "t/chart|../charts/bad.xml"}}));
  ASSERT_FALSE(wb);
  EXPECT_EQ(wb.error(), kDamaged);
}

}  // namespace
}  // namespace tabrix_kern::xlsx
