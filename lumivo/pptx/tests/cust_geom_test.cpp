/*
 * Checks how custom shape geometry becomes model paths. The geom helper wraps the XML in a
 * custGeom and hands it to read_pptx_cust_geom with a frame size; the coordinates that come back
 * are fractions of the path's own size. The guide formulas behind such coordinates are also tested
 * directly through eval_guide_formula, against fixed values and, where python3 is installed,
 * against its math module.
 */
#include "lumivo/pptx/read/cust_geom.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "shared/platform/process.hpp"

namespace lumivo_pptx {
namespace {

using lumivo_model::Seg;

// The frame size matters only where a path gives no usable w or h of its own.
std::vector<lumivo_model::Path> geom(std::string_view inner, double w = 1000, double h = 1000) {
  auto t = parse_xml_tree("<custGeom>" + std::string(inner) + "</custGeom>");
  EXPECT_TRUE(t);
  return read_pptx_cust_geom(t->root(), w, h);
}

TEST(CustomGeometry, PathsScaleToTheFrame) {
  auto p = geom(R"(<pathLst><path w="100" h="200"><moveTo><pt x="0" y="0"/></moveTo><lnTo><pt x="100" y="200"/></lnTo></path></pathLst>)");
  ASSERT_EQ(p.size(), 1u);
  // The path is 100 by 200, so its far corner (100, 200) lands on (1, 1).
  EXPECT_EQ(p[0].segs[0], (Seg{Seg::Move{0, 0}}));
  EXPECT_EQ(p[0].segs[1], (Seg{Seg::Line{1, 1}}));
  // Without w and h the frame size (EMU) is the path size.
  p = geom(R"(<pathLst><path><lnTo><pt x="500" y="250"/></lnTo></path></pathLst>)");
  EXPECT_EQ(p[0].segs[0], (Seg{Seg::Line{0.5f, 0.25f}}));
  // A size of zero or less counts as not given: 500 / 1000 is 0.5 again. Dividing by it would give
  // infinite or mirrored points.
  p = geom(R"(<pathLst><path w="0" h="-5"><lnTo><pt x="500" y="250"/></lnTo></path></pathLst>)");
  EXPECT_EQ(p[0].segs[0], (Seg{Seg::Line{0.5f, 0.25f}}));
  // A size below 1 is raised to 1, so the point stays at 1 instead of 1 / 0.2 = 5.
  p = geom(R"(<pathLst><path><lnTo><pt x="1" y="1"/></lnTo></path></pathLst>)", 0.2, 0.2);
  EXPECT_EQ(p[0].segs[0], (Seg{Seg::Line{1, 1}}));
}

TEST(CustomGeometry, CommandsFlagsAndShortCommands) {
  // The quadratic curve with one point and the cubic with two are too short and are dropped, so
  // four of the six commands remain. A line after a close is kept.
  auto p = geom(R"(<pathLst><path w="10" h="10" fill="none" stroke="0"><moveTo><pt x="0" y="0"/></moveTo>)"
                R"(<quadBezTo><pt x="3" y="3"/></quadBezTo><cubicBezTo><pt x="1" y="1"/><pt x="2" y="2"/></cubicBezTo>)"
                R"(<lnTo><pt x="10" y="0"/></lnTo><close/><lnTo><pt x="10" y="10"/></lnTo></path>)"
                R"(<path fill="norm" stroke="true"><close/></path><path/></pathLst>)");
  // The third path has no commands and yields no path.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FALSE(p[0].fill);
  EXPECT_FALSE(p[0].stroke);
  ASSERT_EQ(p[0].segs.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<Seg::Close>(p[0].segs[2].v));
  EXPECT_EQ(p[0].segs[3], (Seg{Seg::Line{1, 1}}));
  EXPECT_TRUE(p[1].fill);
  EXPECT_TRUE(p[1].stroke);
  EXPECT_EQ(p[1].segs, std::vector<Seg>{Seg{Seg::Close{}}});
  // A quadratic curve becomes the cubic with controls at two thirds.
  p = geom(R"(<pathLst><path w="3" h="3"><moveTo><pt x="0" y="0"/></moveTo><quadBezTo><pt x="3" y="0"/><pt x="3" y="3"/></quadBezTo></path></pathLst>)");
  // The curve runs from (0, 0) over (3, 0) to (3, 3). Two thirds of the way from each end to the
  // control lie (2, 0) and (3, 1), which divided by 3 are the values here.
  EXPECT_EQ(p[0].segs[1], (Seg{Seg::Cubic{2.0f / 3, 0, 1, 1.0f / 3, 1, 1}}));
}

TEST(CustomGeometry, QuarterArc) {
  // Angles are in 60000ths of a degree, so the sweep is 90. The arc starts at the current point,
  // which lies at angle 0 and thus puts the centre at (100, 100); the end is (100, 200), as y
  // grows downwards. The controls lie 0.55228 of the radius along the tangents, hence 155.228.
  auto p = geom(R"(<pathLst><path w="1000" h="1000"><moveTo><pt x="200" y="100"/></moveTo>)"
                R"(<arcTo wR="100" hR="100" stAng="0" swAng="5400000"/></path></pathLst>)");
  ASSERT_EQ(p[0].segs.size(), 2u);
  auto c = std::get<Seg::Cubic>(p[0].segs[1].v);
  EXPECT_NEAR(c.x1 * 1000, 200, 1e-3);
  EXPECT_NEAR(c.y1 * 1000, 155.228, 1e-2);
  EXPECT_NEAR(c.x2 * 1000, 155.228, 1e-2);
  EXPECT_NEAR(c.y2 * 1000, 200, 1e-3);
  EXPECT_NEAR(c.x * 1000, 100, 1e-3);
  EXPECT_NEAR(c.y * 1000, 200, 1e-3);
  // Counts the cubics of an arc; the one taken off is the moveTo.
  auto count = [](std::string_view sw) {
    return geom("<pathLst><path><moveTo><pt x=\"0\" y=\"0\"/></moveTo><arcTo wR=\"10\" hR=\"10\" stAng=\"0\" swAng=\"" +
                std::string(sw) + "\"/></path></pathLst>")[0]
               .segs.size() -
           1;
  };
  // Each quarter turn takes one cubic. The second sweep is 1000 turns and stops at 16 pieces,
  // which bounds the work a file can ask for. A sweep of 0 still gives one piece.
  EXPECT_EQ(count("21600000"), 4u);
  EXPECT_EQ(count("21600000000"), 16u);
  EXPECT_EQ(count("0"), 1u);
}

TEST(CustomGeometry, GuideOperatorsOfThePartTable) {
  // The table stays empty, so a name such as later is unknown and reads as 0.
  GuideTable g;
  struct Case {
    std::string_view fmla;
    double want;
  };
  // With w 400 and h 200 the shorter side ss is 200, wd3 is 400 / 3, and 7cd8 is 315 degrees, or
  // 18900000. A divisor of 0 counts as 1, so 10 * 5 / 0 gives 50. The choice ?: takes its last
  // value as -1 is not above 0.
  const Case cases[] = {{"*/ w 1 2", 200},  {"*/ 10 5 0", 50}, {"?: -1 5 7", 7},   {"pin 0 150 100", 100},
                        {"+- 1 2 4", -1},   {"+/ 1 3 2", 2},   {"abs -4", 4},      {"min 3 2", 2},
                        {"max 3 2", 3},     {"val later", 0},  {"", 0},            {"bogus 1 2", 0},
                        {"*/ ss 1 1", 200}, {"val wd3", 400.0 / 3}, {"val 7cd8", 18900000}, {"val hd6", 200.0 / 6}};
  for (const auto& c : cases) EXPECT_NEAR(eval_guide_formula(c.fmla, g, 400, 200), c.want, 1e-9) << c.fmla;
}

// The standard's trigonometric and root operators against python3's math.
TEST(CustomGeometry, StandardOperatorsAgreeWithPythonMath) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  struct Case {
    std::string_view fmla, python;
  };
  // at2, cat2 and sat2 take x before y, the reverse of Python's atan2: cat2 10 3 4 is 10 * 3 / 5 =
  // 6.
  const Case cases[] = {
      {"sin 100 5400000", "100*math.sin(math.radians(90))"},
      {"sin 50 1800000", "50*math.sin(math.radians(30))"},
      {"cos 100 -7200000", "100*math.cos(math.radians(-120))"},
      {"tan 10 2700000", "10*math.tan(math.radians(45))"},
      {"at2 3 4", "math.degrees(math.atan2(4,3))*60000"},
      {"at2 -1 0", "math.degrees(math.atan2(0,-1))*60000"},
      {"cat2 10 3 4", "10*math.cos(math.atan2(4,3))"},
      {"sat2 10 3 4", "10*math.sin(math.atan2(4,3))"},
      {"sqrt 2", "math.sqrt(2)"},
      {"mod 3 4 12", "math.sqrt(3*3+4*4+12*12)"},
  };
  std::string script = "import math\n";
  // repr prints enough digits to read back the same double. One run prints a line per case, and
  // the loop below must read them in the same order.
  for (const auto& c : cases) script += "print(repr(float(" + std::string(c.python) + ")))\n";
  auto r = platform::run_program({"/usr/bin/python3", "-c", script}, {.time_limit = std::chrono::seconds(30)});
  ASSERT_TRUE(r && r->exit_code == 0);
  std::istringstream in(r->out);
  GuideTable g;
  for (const auto& c : cases) {
    double want = 0;
    in >> want;
    // The tolerance grows with the value, as at2 gives millions, but never falls below 1e-9.
    EXPECT_NEAR(eval_guide_formula(c.fmla, g, 100, 100), want, 1e-9 * std::max(1.0, std::abs(want))) << c.fmla;
  }
}

TEST(CustomGeometry, GuidesSeeAdjustValuesEarlierGuidesAndThisPathsSize) {
  auto p = geom(R"(<avLst><gd name="adj" fmla="val 25000"/></avLst><gdLst><gd name="a" fmla="*/ w adj 100000"/>)"
                R"(<gd name="b" fmla="+- a later 0"/><gd name="later" fmla="val 5"/><gd fmla="val 1"/></gdLst>)"
                R"(<pathLst><path w="400" h="100"><lnTo><pt x="a" y="b"/></lnTo></path></pathLst>)");
  // Here w is the path's 400, not the frame's 1000, so a is 400 * 25000 / 100000 = 100 and x is
  // 100 / 400. When b is computed, later is not yet known and counts as 0, so b is 100 and y is 1;
  // with the 5 it would be 1.05. The guide without a name changes nothing.
  EXPECT_EQ(p[0].segs[0], (Seg{Seg::Line{0.25f, 1.0f}}));
  // Non-finite results count as 0.
  GuideTable g;
  // In floating point the tangent of 90 degrees can come out huge but finite, so either that or 0
  // is accepted.
  EXPECT_EQ(eval_guide_formula("tan 1 5400000", g, 1, 1) == 0 || std::isfinite(eval_guide_formula("tan 1 5400000", g, 1, 1)), true);
  // The product overflows to infinity before the division.
  EXPECT_EQ(eval_guide_formula("*/ 1e308 1e308 1", g, 1, 1), 0);
}

}  // namespace
}  // namespace lumivo_pptx
