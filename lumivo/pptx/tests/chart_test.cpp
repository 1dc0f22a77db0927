/*
 * Each test builds a small chart part as a string, parses it and checks the Chart that
 * read_pptx_chart makes of it. The string helpers nest: cache writes the points, ser puts caches
 * into a series, and chart sets the plot between the elements around it and reads the whole.
 * DateCategoriesReadAsDates builds its own part, because it needs a format code in the cache and a
 * date system ahead of the chart element. Elements mostly carry no namespace prefix, and colours
 * resolve against a default ColorContext. The tests share no state, so their order does not
 * matter.
 */
#include "lumivo/pptx/read/chart.hpp"

#include <gtest/gtest.h>

namespace lumivo_pptx {
namespace {

using lumivo_model::ChartKind;

// The extras go to two places: chart_extra before the plot area (title, legend), root_extra after
// the chart element closes (text properties, extension list). The result is empty when the plot
// area holds no chart.
std::optional<lumivo_model::Chart> chart(std::string_view plot, std::string_view chart_extra = "",
                                         std::string_view root_extra = "") {
  auto t = parse_xml_tree("<chartSpace><chart>" + std::string(chart_extra) + "<plotArea><layout/>" + std::string(plot) +
                          "</plotArea></chart>" + std::string(root_extra) + "</chartSpace>");
  EXPECT_TRUE(t);
  return read_pptx_chart(t->root(), ColorContext{});
}

// The count is written apart from the points, so a test can leave gaps: count 4 with points 0 and
// 3 says that 1 and 2 are missing. Values go in unescaped and must be plain text.
std::string cache(std::string_view kind, std::vector<std::pair<int, std::string>> pts, int count) {
  std::string s = "<" + std::string(kind) + "><ptCount val=\"" + std::to_string(count) + "\"/>";
  for (auto& [i, v] : pts) s += "<pt idx=\"" + std::to_string(i) + "\"><v>" + v + "</v></pt>";
  return s + "</" + std::string(kind) + ">";
}
// The name becomes a cache of one point. An empty cat leaves an empty strRef, a series without
// categories, and extra lands between the name and the categories, where a series has its spPr.
std::string ser(std::string_view name, std::string_view cat, std::string_view val, std::string_view extra = "") {
  return "<ser><tx><strRef><f>x</f>" + cache("strCache", {{0, std::string(name)}}, 1) + "</strRef></tx>" +
         std::string(extra) + "<cat><strRef>" + std::string(cat) + "</strRef></cat><val><numRef>" + std::string(val) +
         "</numRef></val></ser>";
}

TEST(ChartPart, ClusteredColumnsAndStackedBars) {
  std::string cats = cache("strCache", {{0, "A"}, {1, "B"}, {2, "C"}}, 3);
  std::string vals = cache("numCache", {{0, "1"}, {1, "2"}, {2, "3"}}, 3);
  // The second series' fill uses a prefix bound to a made-up namespace, while the grid line colour
  // in LookAsTheFileGivesIt has no prefix; both must be found.
  auto c = chart("<barChart><barDir val=\"col\"/><grouping val=\"clustered\"/>" + ser("S1", cats, vals) +
                     ser("S2", cats, vals, R"(<spPr><a:solidFill xmlns:a="urn:a"><a:srgbClr val="FF0000"/></a:solidFill></spPr>)") +
                     "</barChart>",
                 "", "");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, ChartKind::Column);
  EXPECT_EQ(c->categories, (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_EQ(c->series.size(), 2u);
  EXPECT_FALSE(c->stacked);
  EXPECT_EQ(c->series[1].color, lumivo_model::Color::rgb(255, 0, 0));
  EXPECT_FALSE(c->title);
  // A plot without any series still reads as a chart, and percentStacked counts as stacked too.
  c = chart(R"(<barChart><barDir val="bar"/><grouping val="percentStacked"/><dLbls><showVal val="1"/></dLbls></barChart>)",
            "<legend/>");
  EXPECT_EQ(c->kind, ChartKind::Bar);
  EXPECT_TRUE(c->stacked);
  EXPECT_TRUE(c->labels);
  EXPECT_TRUE(c->legend);
  // A chart element of a kind not matched otherwise becomes columns, but a plot area with only its
  // layout is no chart at all.
  EXPECT_EQ(chart("<surfaceChart/>")->kind, ChartKind::Column);
  EXPECT_FALSE(chart("<layout/>"));
}

TEST(ChartPart, CachesWithGapsAndTitles) {
  // Four points are announced and two given. Point 0 is 5, points 1 and 2 are absent and point 3
  // is no number, so the values are 5, 0, 0, 0: the length follows ptCount and each hole reads as
  // 0.
  auto c = chart("<lineChart>" + ser("Only", cache("strCache", {}, 0), cache("numCache", {{0, "5"}, {3, "x"}}, 4)) +
                     "</lineChart>",
                 R"(<title><tx><rich><p><r><t>Um</t></r><r><t>satz</t></r></p></rich></tx></title>)");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->series[0].values, (std::vector<double>{5, 0, 0, 0}));
  // The title's two runs are joined with a blank between them.
  EXPECT_EQ(c->title, std::optional<std::string>("Um satz"));
  // An empty title element over a single series shows that series' name.
  c = chart("<lineChart>" + ser("Only", "", cache("numCache", {{0, "1"}}, 1)) + "</lineChart>", "<title/>");
  EXPECT_EQ(c->title, std::optional<std::string>("Only"));
  // A title without text over several series is the default title; no title
  // element, or a deleted automatic title, is no title.
  const std::string two = "<barChart>" + ser("A", "", cache("numCache", {{0, "1"}}, 1)) +
                          ser("B", "", cache("numCache", {{0, "2"}}, 1)) + "</barChart>";
  EXPECT_EQ(chart(two, "<title/>")->title, std::optional<std::string>("Chart Title"));
  EXPECT_FALSE(chart(two)->title);
  EXPECT_FALSE(chart(two, R"(<title/><autoTitleDeleted val="1"/>)")->title);
}

// Meant for the root_extra argument of chart, so that the list stands after the chart element.
// Values of a talvoSer are one string, parted by blanks.
std::string ext(std::string_view inner) {
  return R"(<extLst><ext uri="{9C7E1F2A-41B6-4D0E-8A35-6F2B7D90C1E4}"><lv:talvoChart xmlns:lv="urn:morvane:lumivo">)" +
         std::string(inner) + "</lv:talvoChart></ext></extLst>";
}

// The extension can hold more than the plot does: here the pie has the one series P1 and the
// extension three. It counts only while the series in the plot still has the values that the
// extension gives it.
TEST(ChartPart, OwnExtensionIsTakenOnlyWhileTheCachesAgree) {
  std::string cats = cache("strCache", {{0, "A"}, {1, "B"}}, 2);
  std::string pie = "<pieChart>" + ser("P1", cats, cache("numCache", {{0, "1"}, {1, "2"}}, 2)) + "</pieChart>";
  std::string extension = ext(R"(<lv:talvoCat v="A"/><lv:talvoCat v="B"/><lv:talvoSer name="P1" v="1 2"/>)"
                              R"(<lv:talvoSer name="P2" v="3 NaN"/><lv:talvoSer name="P3" v="5 6"/>)");
  auto c = chart(pie, "", extension);
  ASSERT_EQ(c->series.size(), 3u);
  // NaN in the extension reads as 0, as a gap in a cache does.
  EXPECT_EQ(c->series[1].values, (std::vector<double>{3, 0}));
  // Another program changed P1's second value from 2 to 9. The extension still says 2, so it is
  // out of date and dropped whole, P2 and P3 with it; taking it would undo the edit.
  std::string edited = "<pieChart>" + ser("P1", cats, cache("numCache", {{0, "1"}, {1, "9"}}, 2)) + "</pieChart>";
  EXPECT_EQ(chart(edited, "", extension)->series.size(), 1u);

  // Scatter: X, Y1, Y2 from the caches match the extension.
  auto sser = [](std::string_view name, std::string_view xs, std::string_view ys) {
    // The name is a literal v here, not a reference with a cache, so this also covers the second
    // form a series name can take.
    return "<ser><tx><v>" + std::string(name) + "</v></tx><xVal><numRef>" + std::string(xs) + "</numRef></xVal><yVal><numRef>" +
           std::string(ys) + "</numRef></yVal></ser>";
  };
  std::string xs = cache("numCache", {{0, "1"}, {1, "2"}, {2, "3"}}, 3);
  // Y2 has X values of its own. The model keeps one X series for the chart, taken from the first
  // series, so 7, 8, 9 must not show up as X.
  std::string other_xs = cache("numCache", {{0, "7"}, {1, "8"}, {2, "9"}}, 3);
  std::string scatter = "<scatterChart>" + sser("Y1", xs, cache("numCache", {{0, "4"}, {1, "5"}, {2, "6"}}, 3)) +
                        sser("Y2", other_xs, cache("numCache", {{0, "7"}, {1, "8"}, {2, "9"}}, 3)) + "</scatterChart>";
  c = chart(scatter);
  // X comes first, then Y1 and Y2, which makes three series out of two in the file. The X values
  // also serve as categories, written as text.
  ASSERT_EQ(c->series.size(), 3u);
  EXPECT_EQ(c->series[0].name, "X");
  EXPECT_EQ(c->series[0].values, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(c->categories, (std::vector<std::string>{"1", "2", "3"}));
  // The extension agrees on X, Y1 and Y2, so its categories win over the ones derived from X, even
  // though it has one for three points.
  c = chart(scatter, "", ext(R"(<lv:talvoCat v="one"/><lv:talvoSer name="X" v="1 2 3"/><lv:talvoSer name="Y1" v="4 5 6"/><lv:talvoSer name="Y2" v="7 8 9"/>)"));
  EXPECT_EQ(c->categories, (std::vector<std::string>{"one"}));
  EXPECT_EQ(c->series[1].name, "Y1");
}

// Sizes, the legend's place, the value axis and the bar spacing as the file
// gives them, and the format's defaults where it is silent.
TEST(ChartPart, LookAsTheFileGivesIt) {
  const std::string vals = cache("numCache", {{0, "1"}, {1, "2"}}, 2);
  const std::string cats = cache("strCache", {{0, "A"}, {1, "B"}}, 2);
  // Neither text sizes, a legend position nor a gap width are given, so what follows are the
  // defaults: 10 point text, a bold title of 1.2 times that, the legend at the right and a gap of
  // 150.
  auto c = chart("<barChart><barDir val=\"col\"/>" + ser("S", cats, vals) + "</barChart><valAx/>", "<title/><legend/>");
  ASSERT_TRUE(c);
  const lumivo_model::ChartLook& plain = c->look;
  EXPECT_EQ(plain.axis.size, 10);
  EXPECT_FALSE(plain.axis.bold);
  EXPECT_FLOAT_EQ(plain.title.size, 12) << "the title is 1.2 times the chart's text";
  EXPECT_TRUE(plain.title.bold);
  EXPECT_EQ(plain.legend_pos, lumivo_model::LegendPos::Right);
  EXPECT_EQ(plain.gap, std::optional<float>(150));
  EXPECT_TRUE(plain.hide_gridlines) << "no majorGridlines element";
  EXPECT_FALSE(plain.min || plain.max || plain.step);
  EXPECT_EQ(plain.format, "");

  // Sizes are in hundredths of a point: 1862 is 18.62 and 1197 is 11.97. Title and legend each set
  // their own, which must win over the 1800 of the chart's root.
  const std::string rich = R"(<title><tx><rich><p><pPr><defRPr sz="1862" b="0"/></pPr><r><t>T</t></r></p></rich></tx></title>)"
                           R"(<legend><legendPos val="b"/><txPr><p><pPr><defRPr sz="1197"/></pPr></p></txPr></legend>)";
  // The rotation is in 60000ths of a degree, so -2700000 is -45. The category axis sets its own
  // size, font and a line without fill; the value axis is deleted but still gives its limits,
  // step, grid colour and format.
  const std::string axes =
      R"(<catAx><spPr><ln><noFill/></ln></spPr><txPr><bodyPr rot="-2700000"/><p><pPr><defRPr sz="799" b="1">)"
      R"(<latin typeface="Arial"/></defRPr></pPr></p></txPr></catAx>)"
      R"(<valAx><scaling><max val="70"/><min val="0"/></scaling><delete val="1"/><majorGridlines><spPr><ln>)"
      R"(<solidFill><srgbClr val="D9D9D9"/></solidFill></ln></spPr></majorGridlines>)"
      R"(<numFmt formatCode="0%" sourceLinked="1"/><majorUnit val="10"/></valAx>)";
  c = chart(R"(<barChart><grouping val="percentStacked"/>)" + ser("S", cats, vals) +
                R"(<gapWidth val="219"/><overlap val="-27"/></barChart>)" + axes,
            rich, R"(<txPr><p><pPr><defRPr sz="1800"/></pPr></p></txPr>)");
  ASSERT_TRUE(c);
  const lumivo_model::ChartLook& l = c->look;
  EXPECT_FLOAT_EQ(l.title.size, 18.62f);
  EXPECT_FALSE(l.title.bold) << "the title's own b=\"0\"";
  EXPECT_FLOAT_EQ(l.legend.size, 11.97f);
  EXPECT_EQ(l.legend_pos, lumivo_model::LegendPos::Bottom);
  // The value axis has no text properties, so it falls back to the root's 1800, which is 18
  // points. The categories keep their own 7.99.
  EXPECT_EQ(l.axis.size, 18) << "the chart's own text size";
  EXPECT_FLOAT_EQ(l.categories.size, 7.99f);
  EXPECT_TRUE(l.categories.bold);
  EXPECT_EQ(l.categories.font, std::optional<std::string>("Arial"));
  EXPECT_EQ(l.category_angle, -45);
  EXPECT_EQ(l.max, std::optional<double>(70));
  EXPECT_EQ(l.min, std::optional<double>(0));
  EXPECT_EQ(l.step, std::optional<double>(10));
  EXPECT_TRUE(l.hide_value_axis);
  EXPECT_FALSE(l.hide_gridlines);
  EXPECT_EQ(l.grid_color, lumivo_model::Color::rgb(0xD9, 0xD9, 0xD9));
  // No fill is told from no information by a colour with alpha 0.
  EXPECT_EQ(l.axis_color, lumivo_model::Color::rgb(0, 0, 0, 0)) << "a hidden axis line";
  // The format is taken although sourceLinked is 1.
  EXPECT_EQ(l.format, "0%");
  EXPECT_TRUE(l.percent);
  EXPECT_TRUE(c->stacked);
  EXPECT_EQ(l.gap, std::optional<float>(219));
  // A negative overlap is valid and leaves space between the bars of a group, so it must keep its
  // sign.
  EXPECT_EQ(l.overlap, -27);
}

// X values that are texts place the points at 1, 2, 3, ... as spreadsheet
// charts do, instead of all at 0.
TEST(ChartPart, ScatterWithTextXValuesCountsThePoints) {
  auto c = chart("<scatterChart><ser><tx><v>Sales</v></tx><xVal><strRef>" +
                 cache("strCache", {{0, "1st Qtr"}, {1, "2nd Qtr"}, {2, "3rd Qtr"}}, 3) + "</strRef></xVal><yVal><numRef>" +
                 cache("numCache", {{0, "8.2"}, {1, "3.2"}, {2, "1.4"}}, 3) + "</numRef></yVal></ser></scatterChart>");
  ASSERT_TRUE(c);
  ASSERT_EQ(c->series.size(), 2u);
  EXPECT_EQ(c->series[0].values, (std::vector<double>{1, 2, 3}));
  // The texts are not lost: they become the categories, while the counted positions become the X
  // series.
  EXPECT_EQ(c->categories, (std::vector<std::string>{"1st Qtr", "2nd Qtr", "3rd Qtr"}));
}

// Date categories are serial numbers in the file; they read as the dates the
// data's format (else the date axis's) shows. 37261 is 5 January 2002
// (Python's date(1899, 12, 30) + 37261 days).
TEST(ChartPart, DateCategoriesReadAsDates) {
  // The three serials are 5 January 2002, the day 31 days later (5 February), and 60, which the
  // 1900 system calls 29 February 1900 though the calendar has no such day. The axis goes behind
  // the plot, and root_extra before the chart element, unlike in chart above.
  const auto dated = [](std::string_view code, std::string_view axis = "", std::string_view root_extra = "") {
    std::string cat = "<cat><numRef><f>x</f><numCache><formatCode>" + std::string(code) +
                      "</formatCode><ptCount val=\"3\"/><pt idx=\"0\"><v>37261</v></pt><pt idx=\"1\"><v>37292</v></pt>"
                      "<pt idx=\"2\"><v>60</v></pt></numCache></numRef></cat>";
    std::string plot = "<lineChart><ser><tx><v>S</v></tx>" + cat + "<val><numRef>" +
                       cache("numCache", {{0, "1"}, {1, "2"}, {2, "3"}}, 3) + "</numRef></val></ser></lineChart>" +
                       std::string(axis);
    auto t = parse_xml_tree("<chartSpace>" + std::string(root_extra) + "<chart><plotArea><layout/>" + plot +
                            "</plotArea></chart></chartSpace>");
    EXPECT_TRUE(t);
    return read_pptx_chart(t->root(), ColorContext{})->categories;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(dated("m/d/yyyy"), (V{"1/5/2002", "2/5/2002", "2/29/1900"})) << "the 1900 system's own leap day";
  // The locale tag in brackets and the text section after the semicolon leave no trace, and the
  // escaped blank stays a blank.
  EXPECT_EQ(dated("[$-409]mmm\\ yy;@"), (V{"Jan 02", "Feb 02", "Feb 00"}));
  // The hours and minutes are left out of a category, and the mm after the day is the month.
  EXPECT_EQ(dated("dd.mm.yyyy hh:mm"), (V{"05.01.2002", "05.02.2002", "29.02.1900"}));
  // The weekday agrees with the serial modulo 7, counting 0 as Saturday: 37261 leaves 0, 37292
  // leaves 3 (Tuesday) and 60 leaves 4 (Wednesday).
  EXPECT_EQ(dated("dddd d mmmm"), (V{"Saturday 5 January", "Tuesday 5 February", "Wednesday 29 February"}));
  // General says nothing of dates, so the date axis's own format decides.
  EXPECT_EQ(dated("General", R"(<dateAx><numFmt formatCode="yyyy-mm-dd" sourceLinked="0"/></dateAx>)"),
            (V{"2002-01-05", "2002-02-05", "1900-02-29"}));
  EXPECT_EQ(dated("General"), (V{"37261", "37292", "60"})) << "numbers stay numbers";
  // A number format is not applied either: 37261 does not become 37261.0.
  EXPECT_EQ(dated("0.0"), (V{"37261", "37292", "60"}));
  // The 1904 system starts 1462 days later, so 37261 is four years and a day after 5 January 2002.
  EXPECT_EQ(dated("d/m/yyyy", "", R"(<date1904 val="1"/>)")[0], "6/1/2006") << "the 1904 system";
}

}  // namespace
}  // namespace lumivo_pptx
