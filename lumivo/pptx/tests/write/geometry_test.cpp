// Preset and free-form geometry.

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pptx/write/geometry.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;

// Checks the text of preset shapes with their guides and of free-form paths. Both helpers wrap one
// model value and return the XML appended to an empty string. Presets are compared by a fragment,
// which keeps each row of the table to the rule it shows, and the paths cover how a missing start
// point and odd coordinates are handled.
std::string preset(std::string name, std::vector<float> adj) {
  std::string out;
  preset_geometry_xml(lm::Kind::Geom{std::move(name), std::move(adj)}, out);
  return out;
}

std::string custom(std::vector<lm::Path> paths) {
  std::string out;
  custom_geometry_xml(lm::Kind::Path{std::move(paths)}, out);
  return out;
}

TEST(PptxWriteGeometry, PresetsAndTheirGuides) {
  struct Case {
    const char* why;
    std::string name;
    std::vector<float> adj;
    std::string want;
  };
  const float nan = std::nanf("");
  // A single value is named adj for roundRect but adj1 for rightArrow; with two values the names
  // are numbered for roundRect too. A skipped value keeps its number, so the one after it is still
  // adj2. Unknown names fall back to rect, and 1e30 stops at the largest 64-bit integer instead of
  // overflowing.
  const Case cases[] = {
      {"one guide named adj", "roundRect", {16667},
       "<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd name=\"adj\" fmla=\"val 16667\"/></a:avLst></a:prstGeom>"},
      {"not in the adj list", "rightArrow", {5}, "<a:gd name=\"adj1\" fmla=\"val 5\"/>"},
      {"two guides", "roundRect", {1, 2}, "<a:gd name=\"adj1\" fmla=\"val 1\"/><a:gd name=\"adj2\" fmla=\"val 2\"/>"},
      {"the data shape's file name", "flowChartData", {}, "prst=\"flowChartInputOutput\""},
      {"unknown preset keeps numbered guides", "myShape", {1, 2},
       "<a:prstGeom prst=\"rect\"><a:avLst><a:gd name=\"adj1\" fmla=\"val 1\"/><a:gd name=\"adj2\""},
      {"a guide that is no number is skipped", "rect", {nan, 50000},
       "<a:avLst><a:gd name=\"adj2\" fmla=\"val 50000\"/></a:avLst>"},
      {"halves away from zero", "rect", {33333.5f, -2.5f},
       "<a:gd name=\"adj1\" fmla=\"val 33334\"/><a:gd name=\"adj2\" fmla=\"val -3\"/>"},
      {"huge values saturate", "rect", {1e30f}, "fmla=\"val 9223372036854775807\""},
      {"names are case-sensitive", "RoundRect", {}, "prst=\"rect\""},
  };
  for (const auto& c : cases) EXPECT_NE(preset(c.name, c.adj).find(c.want), std::string::npos) << c.why;
  EXPECT_TRUE(is_known_preset("chartPlus"));
  // Names match as a whole: neither the beginning of a known name nor two names with a space
  // between them count as one.
  EXPECT_FALSE(is_known_preset("chart"));
  EXPECT_FALSE(is_known_preset("line lineInv"));
}

TEST(PptxWriteGeometry, CustomPaths) {
  using lm::Seg;
  lm::Path open;
  // The path has no opening move, so the first line's end point becomes the moveTo and is not
  // drawn again as a lnTo. Coordinates are fractions of the box, scaled by 100000.
  open.segs = {{Seg::Line{0.5f, 0}}, {Seg::Line{1, 1}}};
  open.fill = false;
  EXPECT_EQ(custom({open}),
            "<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/><a:pathLst>"
            "<a:path w=\"100000\" h=\"100000\" fill=\"none\"><a:moveTo><a:pt x=\"50000\" y=\"0\"/></a:moveTo><a:lnTo>"
            "<a:pt x=\"100000\" y=\"100000\"/></a:lnTo></a:path></a:pathLst></a:custGeom>");
  lm::Path p;
  p.stroke = false;
  // A close before anything is drawn is dropped. The line after the second close is written
  // without a new move, and its points outside the box are kept: -0.5 gives -50000.
  p.segs = {{Seg::Close{}}, {Seg::Move{0, 0}}, {Seg::Line{1, 0}}, {Seg::Close{}}, {Seg::Line{-0.5f, 1.5f}}};
  EXPECT_NE(custom({p}).find("<a:path w=\"100000\" h=\"100000\" stroke=\"0\"><a:moveTo><a:pt x=\"0\" y=\"0\"/>"
                             "</a:moveTo><a:lnTo><a:pt x=\"100000\" y=\"0\"/></a:lnTo><a:close/><a:lnTo><a:pt "
                             "x=\"-50000\" y=\"150000\"/></a:lnTo></a:path>"),
            std::string::npos);
  lm::Path curve;
  // A curve at the start moves to its first control point and is then written in full, unlike a
  // line. The coordinate that is not a number becomes 0.
  curve.segs = {{Seg::Cubic{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, std::nanf("")}}};
  EXPECT_NE(custom({curve}).find("<a:moveTo><a:pt x=\"10000\" y=\"20000\"/></a:moveTo><a:cubicBezTo><a:pt x=\"10000\" "
                                 "y=\"20000\"/><a:pt x=\"30000\" y=\"40000\"/><a:pt x=\"50000\" y=\"0\"/>"
                                 "</a:cubicBezTo>"),
            std::string::npos);
}

}  // namespace
