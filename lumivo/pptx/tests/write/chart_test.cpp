// Chart parts: the sheet references and caches, the kinds' settings and
// axes, colours under transparency, and the own chart-data extension.

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pptx/read/chart.hpp"
#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/chart.hpp"
#include "lumivo/pptx/write/emit.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;
using pptx_write_test::rect_shape;
using pptx_write_test::slice;
using pptx_write_test::WriterBox;

// The three default categories stay even when a test passes fewer values, or no series at all.
lm::Chart chart(lm::ChartKind kind, std::vector<lm::Series> series, std::vector<std::string> cats = {"Q1", "Q2", "Q3"}) {
  lm::Chart c;
  c.kind = kind;
  c.series = std::move(series);
  c.categories = std::move(cats);
  return c;
}

// Counts hits that do not overlap, since the search goes on behind each hit: "aa" is found twice
// in "aaaa". `what` must not be empty, or the step would be zero and the loop would not end.
size_t count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t i = 0; (i = s.find(what, i)) != std::string::npos; i += what.size()) ++n;
  return n;
}

TEST(PptxWriteChart, ColumnChartRefersToTheSheet) {
  // The last argument is the opacity the chart is written with; 1 means opaque.
  std::string xml = pptx_chart_part_xml(chart(lm::ChartKind::Column, {{"A", {1, 2, 3}}, {"B", {4, 5, 6}}}), 1);
  EXPECT_TRUE(xml.starts_with(kXmlDeclaration));
  // The sheet layout behind these references: names in row 1, values from row 2 down, categories
  // in column A and the series from column B on. Three values therefore end at row 4.
  EXPECT_NE(xml.find("<c:f>Tabelle1!$B$1</c:f>"), std::string::npos);
  EXPECT_NE(xml.find("<c:f>Tabelle1!$B$2:$B$4</c:f>"), std::string::npos);
  EXPECT_NE(xml.find("<c:f>Tabelle1!$C$1</c:f>"), std::string::npos);
  // Each series repeats the category reference with its own cache, hence two hits for two series.
  EXPECT_EQ(count(xml, "<c:f>Tabelle1!$A$2:$A$4</c:f><c:strCache><c:ptCount val=\"3\"/>"), 2u);
  EXPECT_NE(xml.find("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>"),
            std::string::npos);
  // These two ids tie the bars to the axis elements, which must carry the same numbers; the bar
  // chart test below looks for them there.
  EXPECT_NE(xml.find("<c:gapWidth val=\"150\"/><c:axId val=\"111111111\"/><c:axId val=\"222222222\"/></c:barChart>"),
            std::string::npos);
  EXPECT_NE(xml.find("<c:autoTitleDeleted val=\"1\"/>"), std::string::npos);
  EXPECT_EQ(xml.find("talvoChart"), std::string::npos) << "no extension for column charts";
  EXPECT_EQ(xml.find("<c:legend>"), std::string::npos);
}

TEST(PptxWriteChart, StackedBarChart) {
  auto c = chart(lm::ChartKind::Bar, {{"A", {1}}});
  c.stacked = true;
  c.legend = true;
  c.labels = true;
  c.title = "Umsatz & Co";
  std::string xml = pptx_chart_part_xml(c, 1);
  EXPECT_NE(xml.find("<c:barDir val=\"bar\"/><c:grouping val=\"stacked\"/>"), std::string::npos);
  // Stacked bars need the full overlap, otherwise the parts of one stack would stand side by side.
  EXPECT_NE(xml.find("<c:gapWidth val=\"150\"/><c:overlap val=\"100\"/>"), std::string::npos);
  // Horizontal bars swap the axis positions: categories sit at the left and values at the bottom,
  // while the gridlines stay with the value axis.
  EXPECT_NE(xml.find("<c:catAx><c:axId val=\"111111111\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
                     "<c:delete val=\"0\"/><c:axPos val=\"l\"/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<c:valAx><c:axId val=\"222222222\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
                     "<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:majorGridlines/>"),
            std::string::npos);
  EXPECT_NE(xml.find("<a:t>Umsatz &amp; Co</a:t>"), std::string::npos);
  EXPECT_NE(xml.find("<c:showVal val=\"1\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend>"), std::string::npos);
}

TEST(PptxWriteChart, PieChartsWriteTheFirstSeriesAndKeepAllInTheExtension) {
  // The three series cover the awkward cases: a colour of its own, a quote in the name together
  // with a value that is no number, and a series without values.
  auto c = chart(lm::ChartKind::Pie, {{"A", {1, 2, 3}, lm::Color::rgb(255, 0, 0)}, {"B \"2\"", {4, std::nan(""), 6}},
                                      {"C", {}}});
  std::string xml = pptx_chart_part_xml(c, 0.5f);
  EXPECT_EQ(count(xml, "<c:ser>"), 1u);
  EXPECT_NE(xml.find("<c:firstSliceAng val=\"0\"/></c:pieChart></c:plotArea>"), std::string::npos) << "no axes";
  // The extension is compared as a whole because it alone holds the second and third series.
  // Values are joined by spaces, with NaN spelled out so that later values keep their place. The
  // alpha comes from a byte: 0.5 * 255 rounds to 128, and 128 / 255 is 50.196 percent, written as
  // 50196.
  EXPECT_EQ(slice(xml, "<c:extLst>", "</c:extLst>"),
            "<c:extLst><c:ext uri=\"{9C7E1F2A-41B6-4D0E-8A35-6F2B7D90C1E4}\" xmlns:lv=\"urn:morvane:lumivo\">"
            "<lv:talvoChart><lv:talvoCat v=\"Q1\"/><lv:talvoCat v=\"Q2\"/><lv:talvoCat v=\"Q3\"/><lv:talvoSer "
            "name=\"A\" v=\"1 2 3\"><a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50196\"/></a:srgbClr>"
            "</a:solidFill></lv:talvoSer><lv:talvoSer name=\"B &quot;2&quot;\" v=\"4 NaN 6\"></lv:talvoSer>"
            "<lv:talvoSer name=\"C\" v=\"\"></lv:talvoSer></lv:talvoChart></c:ext></c:extLst>");
  EXPECT_TRUE(xml.ends_with("</c:extLst></c:chartSpace>"));
  // Without any series the chart element is still complete: the labels follow `varyColors`
  // directly and the hole size is stated.
  std::string ring = pptx_chart_part_xml(chart(lm::ChartKind::Doughnut, {}), 1);
  EXPECT_NE(ring.find("<c:doughnutChart><c:varyColors val=\"1\"/><c:dLbls>"), std::string::npos) << "no series";
  EXPECT_NE(ring.find("<c:firstSliceAng val=\"0\"/><c:holeSize val=\"50\"/></c:doughnutChart>"), std::string::npos);
}

TEST(PptxWriteChart, ScatterChartsTakeTheirXFromTheFirstSeries) {
  std::string xml = pptx_chart_part_xml(chart(lm::ChartKind::Scatter, {{"X", {1, 2, 3}}, {"Y", {4, 5, 6}}}), 1);
  // The first series supplies the x values and is not drawn, so two series give one `c:ser`. Its
  // numbering starts again at 0, and in the sheet the x values take column A, where other charts
  // have their categories.
  EXPECT_EQ(count(xml, "<c:ser>"), 1u);
  EXPECT_NE(xml.find("<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:strRef><c:f>Tabelle1!$B$1</c:f>"),
            std::string::npos);
  EXPECT_NE(xml.find("<c:xVal><c:numRef><c:f>Tabelle1!$A$2:$A$4</c:f><c:numCache><c:formatCode>General</c:formatCode>"
                     "<c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt>"),
            std::string::npos);
  EXPECT_NE(xml.find("<c:yVal><c:numRef><c:f>Tabelle1!$B$2:$B$4</c:f>"), std::string::npos);
  // The outline is present but has no fill, so the points are not joined by a line.
  EXPECT_NE(xml.find("<c:spPr><a:ln w=\"19050\"><a:noFill/></a:ln></c:spPr><c:xVal>"), std::string::npos);
  EXPECT_NE(xml.find("<c:smooth val=\"0\"/></c:ser>"), std::string::npos);
  // Both axes of a scatter chart are value axes; the one at the bottom takes the id that the
  // category axis has elsewhere.
  EXPECT_NE(xml.find("<c:valAx><c:axId val=\"111111111\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
                     "<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:numFmt"),
            std::string::npos);
  // A lone series cannot give up its values as x, so it is drawn as y over 1 and 2.
  std::string one = pptx_chart_part_xml(chart(lm::ChartKind::Scatter, {{"Y", {7, 8}}}), 1);
  EXPECT_NE(one.find("<c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v>"),
            std::string::npos)
      << "x values 1, 2, ... for a single series";
}

TEST(PptxWriteChart, Numbers) {
  struct Case {
    double v;
    const char* want;
  };
  // Numbers are written without an exponent, even at 1e21, and with no more digits than are needed
  // to read the same double back: a third takes sixteen.
  for (auto [v, want] : {Case{2.0, "2"}, Case{0.1, "0.1"}, Case{0.0001, "0.0001"}, Case{-2.5, "-2.5"},
                         Case{1e21, "1000000000000000000000"}, Case{1.0 / 3, "0.3333333333333333"}}) {
    std::string out;
    append_double(out, v);
    EXPECT_EQ(out, want);
  }
  // The cache must close right after the first point, which shows that neither NaN nor infinity
  // leaves any text behind.
  std::string xml = pptx_chart_part_xml(chart(lm::ChartKind::Line, {{"A", {1, std::nan(""), INFINITY}}}), 1);
  EXPECT_NE(xml.find("<c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt></c:numCache>"), std::string::npos)
      << "values that are no numbers keep their index but are left out";
}

TEST(PptxWriteChart, TransparentChartsGetExplicitColours) {
  // Seven series are one more than the theme has accent colours, so the last one starts again at
  // accent1 and has to look different from the first.
  std::vector<lm::Series> series(7);
  for (size_t i = 0; i < series.size(); ++i) series[i] = {"S" + std::to_string(i), {1}};
  std::string xml = pptx_chart_part_xml(chart(lm::ChartKind::Column, series), 0.5f);
  EXPECT_NE(xml.find("<c:spPr><a:solidFill><a:schemeClr val=\"accent1\"><a:alpha val=\"50196\"/></a:schemeClr>"),
            std::string::npos);
  EXPECT_NE(xml.find("<a:schemeClr val=\"accent1\"><a:lumMod val=\"70000\"/><a:alpha val=\"50196\"/>"),
            std::string::npos)
      << "the seventh series darker";
  // An opaque chart leaves its colours to the viewing program, so no shape properties may appear.
  // A series with a colour of its own, as in the line chart below, states it at any opacity.
  std::string opaque = pptx_chart_part_xml(chart(lm::ChartKind::Column, series), 1);
  EXPECT_EQ(opaque.find("<c:spPr>"), std::string::npos);
  std::string line = pptx_chart_part_xml(chart(lm::ChartKind::Line, {{"A", {1}, lm::Color::rgb(1, 2, 3)}}), 1);
  EXPECT_NE(line.find("<c:spPr><a:ln w=\"28575\" cap=\"rnd\"><a:solidFill><a:srgbClr val=\"010203\"/></a:solidFill>"
                      "<a:round/></a:ln></c:spPr>"),
            std::string::npos);
}

TEST(PptxWriteChart, ColumnLetters) {
  // Columns count from 1 and there is no letter for zero, so each wrap comes one step after a Z:
  // 26 is Z and 27 is AA, 702 = 26 * 26 + 26 is ZZ and 703 is AAA.
  EXPECT_EQ(column_letters(1), "A");
  EXPECT_EQ(column_letters(26), "Z");
  EXPECT_EQ(column_letters(27), "AA");
  EXPECT_EQ(column_letters(28), "AB");  // the 27th written series
  EXPECT_EQ(column_letters(702), "ZZ");
  EXPECT_EQ(column_letters(703), "AAA");
}

TEST(PptxWriteChart, ChartPartsAreNumberedInWritingOrder) {
  WriterBox box;
  std::string out;
  // Both charts go through one writer and append to one string. Part name, relationship and `r:id`
  // must therefore advance together: the second chart is chart2.xml and rId2.
  write_pptx_chart(box.writer, out, rect_shape(1), chart(lm::ChartKind::Area, {}), 2);
  write_pptx_chart(box.writer, out, rect_shape(2), chart(lm::ChartKind::Area, {}), 3);
  ASSERT_EQ(box.parts.files.size(), 2u);
  EXPECT_EQ(box.parts.files[1].name, "ppt/charts/chart2.xml");
  EXPECT_EQ(box.parts.overrides[0].second, "application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
  EXPECT_EQ(box.writer.rels[1].target, "../charts/chart2.xml");
  EXPECT_NE(out.find("<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
                     "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId2\"/>"
                     "</a:graphicData></a:graphic></p:graphicFrame>"),
            std::string::npos);
}

// What the file said of a chart's look is written back and reads the same.
TEST(PptxWriteChart, LookIsWrittenBackAsRead) {
  // The two kinds take different paths: a column chart has a gap, stacking and percentages, while
  // a scatter chart has two value axes and none of these.
  for (lm::ChartKind kind : {lm::ChartKind::Column, lm::ChartKind::Scatter}) {
    auto c = chart(kind, {{"A", {1, 2, 3}}, {"B", {4, 5, 6}}});
    c.title = "T";
    c.legend = true;
    c.stacked = kind == lm::ChartKind::Column;
    // A reference into the chart, so the settings below are what gets written. Once the XML
    // exists, changing `l` alters the expectation only.
    lm::ChartLook& l = c.look;
    l.title = {18.5f, false, lm::Color::rgb(1, 2, 3), "Arial"};
    l.legend = {12, false, {}, {}};
    l.axis = {11, true, lm::Color::theme(lm::Slot::Dk1, 0.35f, 255), {}};
    l.categories = {8, true, {}, "Arial"};
    l.labels = {9, false, {}, {}};
    l.category_angle = -45;
    l.legend_pos = lm::LegendPos::Right;
    l.min = 0;
    l.max = 70;
    l.step = 10;
    l.format = "0%";
    l.hide_value_axis = true;
    l.grid_color = lm::Color::rgb(0xD9, 0xD9, 0xD9);
    // Fully transparent black is a colour that is set, unlike an empty one, and that difference
    // has to survive.
    l.axis_color = lm::Color::rgb(0, 0, 0, 0);
    l.gap = kind == lm::ChartKind::Column ? std::optional<float>(219) : std::nullopt;
    l.percent = kind == lm::ChartKind::Column;
    // The expected overlap has to agree with `stacked`, because the writer gives stacked columns
    // 100.
    l.overlap = c.stacked ? 100 : 0;  // stacked bars overlap wholly
    const std::string xml = pptx_chart_part_xml(c, 1);
    auto tree = parse_xml_tree(xml);
    ASSERT_TRUE(tree);
    auto back = read_pptx_chart(tree->root(), ColorContext{});
    ASSERT_TRUE(back);
    // Texts without a colour of their own take the chart's text colour; a
    // scatter chart's x axis is no category axis (no angle, no axis line).
    for (lm::ChartText* t : {&l.legend, &l.categories, &l.labels}) t->color = lm::Color::theme(lm::Slot::Dk1, 0, 255);
    // These two settings are removed from the expectation only after writing, so the test also
    // shows that a scatter chart copes with having them set.
    if (kind == lm::ChartKind::Scatter) {
      l.category_angle = 0;
      l.axis_color.reset();
    }
    EXPECT_EQ(back->look, l) << xml;
  }
}

}  // namespace
