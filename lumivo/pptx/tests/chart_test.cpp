#include "lumivo/pptx/read/chart.hpp"

#include <gtest/gtest.h>

namespace lumivo_pptx {
namespace {

using lumivo_model::ChartKind;

std::optional<lumivo_model::Chart> chart(std::string_view plot, std::string_view chart_extra = "",
                                         std::string_view root_extra = "") {
  auto t = parse_xml_tree("<chartSpace><chart>" + std::string(chart_extra) + "<plotArea><layout/>" + std::string(plot) +
                          "</plotArea></chart>" + std::string(root_extra) + "</chartSpace>");
  EXPECT_TRUE(t);
  return read_pptx_chart(t->root(), ColorContext{});
}

std::string cache(std::string_view kind, std::vector<std::pair<int, std::string>> pts, int count) {
  std::string s = "<" + std::string(kind) + "><ptCount val=\"" + std::to_string(count) + "\"/>";
  for (auto& [i, v] : pts) s += "<pt idx=\"" + std::to_string(i) + "\"><v>" + v + "</v></pt>";
  return s + "</" + std::string(kind) + ">";
}
std::string ser(std::string_view name, std::string_view cat, std::string_view val, std::string_view extra = "") {
  return "<ser><tx><strRef><f>x</f>" + cache("strCache", {{0, std::string(name)}}, 1) + "</strRef></tx>" +
         std::string(extra) + "<cat><strRef>" + std::string(cat) + "</strRef></cat><val><numRef>" + std::string(val) +
         "</numRef></val></ser>";
}

TEST(ChartPart, ClusteredColumnsAndStackedBars) {
  std::string cats = cache("strCache", {{0, "A"}, {1, "B"}, {2, "C"}}, 3);
  std::string vals = cache("numCache", {{0, "1"}, {1, "2"}, {2, "3"}}, 3);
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
  c = chart(R"(<barChart><barDir val="bar"/><grouping val="percentStacked"/><dLbls><showVal val="1"/></dLbls></barChart>)",
            "<legend/>");
  EXPECT_EQ(c->kind, ChartKind::Bar);
  EXPECT_TRUE(c->stacked);
  EXPECT_TRUE(c->labels);
  EXPECT_TRUE(c->legend);
  EXPECT_EQ(chart("<surfaceChart/>")->kind, ChartKind::Column);
  EXPECT_FALSE(chart("<layout/>"));
}

TEST(ChartPart, CachesWithGapsAndTitles) {
  auto c = chart("<lineChart>" + ser("Only", cache("strCache", {}, 0), cache("numCache", {{0, "5"}, {3, "x"}}, 4)) +
                     "</lineChart>",
                 R"(<title><tx><rich><p><r><t>Um</t></r><r><t>satz</t></r></p></rich></tx></title>)");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->series[0].values, (std::vector<double>{5, 0, 0, 0}));
  EXPECT_EQ(c->title, std::optional<std::string>("Um satz"));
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

std::string ext(std::string_view inner) {
  return R"(<extLst><ext uri="{9C7E1F2A-41B6-4D0E-8A35-6F2B7D90C1E4}"><lv:talvoChart xmlns:lv="urn:morvane:lumivo">)" +
         std::string(inner) + "</lv:talvoChart></ext></extLst>";
}

TEST(ChartPart, OwnExtensionIsTakenOnlyWhileTheCachesAgree) {
  std::string cats = cache("strCache", {{0, "A"}, {1, "B"}}, 2);
  std::string pie = "<pieChart>" + ser("P1", cats, cache("numCache", {{0, "1"}, {1, "2"}}, 2)) + "</pieChart>";
  std::string extension = ext(R"(<lv:talvoCat v="A"/><lv:talvoCat v="B"/><lv:talvoSer name="P1" v="1 2"/>)"
                              R"(<lv:talvoSer name="P2" v="3 NaN"/><lv:talvoSer name="P3" v="5 6"/>)");
  auto c = chart(pie, "", extension);
  ASSERT_EQ(c->series.size(), 3u);
  EXPECT_EQ(c->series[1].values, (std::vector<double>{3, 0}));
  std::string edited = "<pieChart>" + ser("P1", cats, cache("numCache", {{0, "1"}, {1, "9"}}, 2)) + "</pieChart>";
  EXPECT_EQ(chart(edited, "", extension)->series.size(), 1u);

  // Scatter: X, Y1, Y2 from the caches match the extension.
  auto sser = [](std::string_view name, std::string_view xs, std::string_view ys) {
    return "<ser><tx><v>" + std::string(name) + "</v></tx><xVal><numRef>" + std::string(xs) + "</numRef></xVal><yVal><numRef>" +
           std::string(ys) + "</numRef></yVal></ser>";
  };
  std::string xs = cache("numCache", {{0, "1"}, {1, "2"}, {2, "3"}}, 3);
  std::string other_xs = cache("numCache", {{0, "7"}, {1, "8"}, {2, "9"}}, 3);
  std::string scatter = "<scatterChart>" + sser("Y1", xs, cache("numCache", {{0, "4"}, {1, "5"}, {2, "6"}}, 3)) +
                        sser("Y2", other_xs, cache("numCache", {{0, "7"}, {1, "8"}, {2, "9"}}, 3)) + "</scatterChart>";
  c = chart(scatter);
  ASSERT_EQ(c->series.size(), 3u);
  EXPECT_EQ(c->series[0].name, "X");
  EXPECT_EQ(c->series[0].values, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(c->categories, (std::vector<std::string>{"1", "2", "3"}));
  c = chart(scatter, "", ext(R"(<lv:talvoCat v="one"/><lv:talvoSer name="X" v="1 2 3"/><lv:talvoSer name="Y1" v="4 5 6"/><lv:talvoSer name="Y2" v="7 8 9"/>)"));
  EXPECT_EQ(c->categories, (std::vector<std::string>{"one"}));
  EXPECT_EQ(c->series[1].name, "Y1");
}

}  // namespace
}  // namespace lumivo_pptx
