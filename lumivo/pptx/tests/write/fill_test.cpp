// Fills, outlines, shadows and picture elements, with the shape's opacity
// folded into the colours.

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pptx/read/gradient.hpp"
#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/fill.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;
using pptx_write_test::WriterBox;

// Turns model lines, fills, picture adjustments and shape properties into DrawingML text and
// compares it with literal strings, so the order of attributes and elements counts as much as the
// values. Two small helpers collect the text: one for lines, which need no package, and one for
// fills, which go through the writer of a WriterBox. That writer keeps its relationships from one
// call to the next within a test, and the picture test relies on this. The gradient test also runs
// the reader, to show that what was read, written and read again stays equal.
std::string line_xml(const lm::Line* l, float opacity = 1) {
  std::string out;
  write_pptx_line(out, "a:ln", l, opacity);
  return out;
}

// Builds a black line with both arrowheads left at the model's default, which the first
// expectation shows to be written as "none" at head and tail.
lm::Line line(float width, lm::Dash dash = lm::Dash::Solid) {
  lm::Line l;
  l.color = lm::Color::rgb(0, 0, 0);
  l.width = width;
  l.dash = dash;
  return l;
}

// The writer belongs to the caller's box, so relationships added by one call are still there for
// the next one.
std::string fill_xml(WriterBox& box, const lm::Fill& f, float opacity = 1) {
  std::string out;
  write_pptx_fill(box.writer, out, f, opacity);
  return out;
}

TEST(PptxWriteFill, Lines) {
  lm::Line thin = line(1), wide = line(2000), zero = line(0), no_colour = line(3);
  no_colour.color.reset();
  // Widths are in points and written at 12700 units to the point, so 1 becomes 12700. Both line
  // ends are written even when they carry no arrow.
  EXPECT_EQ(line_xml(&thin), "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:prstDash "
                             "val=\"solid\"/><a:round/><a:headEnd type=\"none\"/><a:tailEnd type=\"none\"/></a:ln>");
  // A width is capped at 1584 points: 1584 * 12700 = 20116800, where 2000 points would have given
  // 25400000.
  EXPECT_NE(line_xml(&wide).find("w=\"20116800\""), std::string::npos);
  // No line at all, a width of zero and a line without a colour come out the same: an explicit
  // noFill, not an empty string.
  for (const lm::Line* none : std::initializer_list<const lm::Line*>{nullptr, &zero, &no_colour})
    EXPECT_EQ(line_xml(none), "<a:ln><a:noFill/></a:ln>");
  lm::Line dotted = line(1, lm::Dash::Dot);
  dotted.head = lm::Arrow::Triangle;
  EXPECT_NE(line_xml(&dotted).find("<a:prstDash val=\"sysDot\"/><a:round/><a:headEnd type=\"triangle\"/><a:tailEnd type=\"none\"/></a:ln>"),
            std::string::npos);
  lm::Line open = line(1, lm::Dash::LongDash);
  open.tail = lm::Arrow::Open;
  EXPECT_NE(line_xml(&open).find("<a:prstDash val=\"lgDash\"/><a:round/><a:headEnd type=\"none\"/><a:tailEnd type=\"arrow\"/>"),
            std::string::npos);
}

TEST(PptxWriteFill, Gradients) {
  WriterBox box;
  auto grad = [](std::vector<std::pair<float, lm::Color>> stops, float angle, bool radial = false) {
    return lm::Fill::gradient({std::move(stops), angle, radial});
  };
  const lm::Color red = lm::Color::rgb(255, 0, 0);
  // A lone stop is repeated at the end, as the list is written with at least two: red at 0.2 gives
  // positions 20000 and 100000 in the same colour.
  EXPECT_EQ(fill_xml(box, grad({{0.2f, red}}, 0)),
            "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"20000\"><a:srgbClr val=\"FF0000\"/></a:gs><a:gs "
            "pos=\"100000\"><a:srgbClr val=\"FF0000\"/></a:gs></a:gsLst><a:lin ang=\"0\" scaled=\"0\"/></a:gradFill>");
  // With no stops at all, two white ones stand in at 0 and 100000.
  EXPECT_NE(fill_xml(box, grad({}, 0)).find("<a:gs pos=\"0\"><a:srgbClr val=\"FFFFFF\"/></a:gs><a:gs pos=\"100000\">"
                                            "<a:srgbClr val=\"FFFFFF\"/>"),
            std::string::npos);
  struct Angle {
    float degrees;
    const char* want;
  };
  // Degrees are brought into one turn and multiplied by 60000: -90 becomes 270 and so 16200000,
  // while 360 wraps to 0. The float nearest to 359.99999 is 360 itself, so it must give 0 as well,
  // and so must an angle that is not a number.
  for (auto [deg, want] : {Angle{90, "ang=\"5400000\""}, Angle{360, "ang=\"0\""}, Angle{-90, "ang=\"16200000\""},
                           Angle{359.99999f, "ang=\"0\""}, Angle{std::nanf(""), "ang=\"0\""}})
    EXPECT_NE(fill_xml(box, grad({{0, red}, {1, red}}, deg)).find(want), std::string::npos) << deg;
  // A stop position below the range is pulled up to its edge, here -1 to 0.
  EXPECT_NE(fill_xml(box, grad({{-1, red}, {2, red}}, 0, true))
                .find("<a:gs pos=\"0\">"),
            std::string::npos);
  // A radial gradient without a focus is centred, 50000 from each side. The path element closes
  // the gradient directly, so the angle of 30 leaves no lin element behind it.
  EXPECT_NE(fill_xml(box, grad({{0, red}}, 30, true))
                .find("<a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\"/>"
                      "</a:path></a:gradFill>"),
            std::string::npos);
  // The focus is given as left, top, width and height, but written as distances from the four
  // sides. The right one is 1 - 0.65 - 0.35 = 0 and the bottom one 1 - 0 - 0.02 = 0.98, written as
  // 98000.
  lm::Gradient focused{{{0, red}, {1, red}}, 0, true, lm::Rect{0.65f, 0, 0.35f, 0.02f}};
  EXPECT_NE(fill_xml(box, lm::Fill::gradient(focused)).find("<a:fillToRect l=\"65000\" t=\"0\" r=\"0\" b=\"98000\"/>"),
            std::string::npos)
      << "the focus as read";
}

// A gradient read from a file is written back with its colours' own
// modifiers (shade, tint, satMod, gamma are not turned into lumMod and
// lumOff), its stops in their order and its other attributes, its scheme
// colours named as the saved colour map names them; an edit, or an opacity
// folded in, writes the model's gradient.
TEST(PptxWriteFill, GradientsAreWrittenBackAsRead) {
  WriterBox box;
  ColorContext dark;  // a master whose background is its second dark colour
  // Entry 0 is the one that bg1 is looked up in, so under this map bg1 means the second dark
  // colour and has to be saved as tx2.
  dark.map[0] = lm::Slot::Dk2;
  const std::string shaded =
      R"(<a:gradFill flip="none" rotWithShape="0"><a:gsLst><a:gs pos="100000"><a:schemeClr val="accent1"><a:shade )"
      R"(val="30000"/><a:satMod val="170000"/></a:schemeClr></a:gs><a:gs pos="0"><a:srgbClr val="FF8000"><a:tint )"
      R"(val="44500"/></a:srgbClr></a:gs></a:gsLst><a:lin ang="2700000" scaled="1"/><a:tileRect/></a:gradFill>)";
  // The text is read with this colour map and placeholder colour. The expected text is the
  // complete output, not a part of it.
  struct Case {
    std::string xml;
    ColorContext colors;
    std::optional<lm::Color> placeholder;
    std::string want;
  };
  // The first row must come back unchanged, including its stops listed from 100000 down to 0. The
  // second has no namespace prefixes and a remapped bg1, so it gains the a: prefix and tx2. The
  // third uses phClr, which is replaced by the placeholder's accent2 while the tint and shade
  // inside it stay; its fillToRect keeps values outside 0 to 100000.
  const Case cases[] = {
      {shaded, {}, std::nullopt, shaded},
      {R"(<gradFill><gsLst><gs pos="0"><schemeClr val="bg1"><gamma/><shade val="46275"/><invGamma/></schemeClr></gs>)"
       R"(<gs pos="100000"><schemeClr val="bg1"/></gs></gsLst><lin ang="5400000" scaled="1"/></gradFill>)",
       dark, std::nullopt,
       R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:schemeClr val="tx2"><a:gamma/><a:shade val="46275"/><a:invGamma/>)"
       R"(</a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="tx2"/></a:gs></a:gsLst><a:lin ang="5400000" )"
       R"(scaled="1"/></a:gradFill>)"},
      {R"(<gradFill rotWithShape="1"><gsLst><gs pos="0"><schemeClr val="phClr"><tint val="40000"/></schemeClr></gs>)"
       R"(<gs pos="100000"><schemeClr val="phClr"><shade val="60000"/></schemeClr></gs></gsLst><path path="circle">)"
       R"(<fillToRect l="50000" t="-80000" r="50000" b="180000"/></path></gradFill>)",
       {}, lm::Color::theme(lm::Slot::Accent2),
       R"(<a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:schemeClr val="accent2"><a:tint val="40000"/>)"
       R"(</a:schemeClr></a:gs><a:gs pos="100000"><a:schemeClr val="accent2"><a:shade val="60000"/></a:schemeClr>)"
       R"(</a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="-80000" r="50000" b="180000"/></a:path>)"
       R"(</a:gradFill>)"},
  };
  for (const auto& c : cases) {
    const auto tree = parse_xml_tree(c.xml);
    ASSERT_TRUE(tree) << c.xml;
    const auto g = read_gradient(tree->root(), c.colors, c.placeholder);
    ASSERT_TRUE(g) << c.xml;
    EXPECT_EQ(fill_xml(box, lm::Fill::gradient(*g)), c.want);
    // Read back, the saved text is the same gradient again.
    const auto saved = parse_xml_tree(c.want);
    ASSERT_TRUE(saved);
    // This read gets the default colour map and no placeholder, yet must equal the gradient read
    // with them. It shows that the saved names no longer depend on the context the source text was
    // read in.
    EXPECT_EQ(read_gradient(saved->root(), {}, std::nullopt), g) << c.want;
  }
  const auto tree = parse_xml_tree(shaded);
  ASSERT_TRUE(tree);
  lm::Gradient edited = *read_gradient(tree->root(), {}, std::nullopt);
  // The model's stops are ordered by position: index 0 is the stop at 0, although the text lists
  // it second. Its colour already has the tint worked in.
  EXPECT_EQ(edited.stops[0].second, lm::Color::rgb(255, 226, 196)) << "the tint as drawn";
  // An opacity below 1 cannot be put into the text as read, so the computed colour is written:
  // 255, 226, 196 is FFE2C4. The alpha passes through 8 bits, where half becomes 128 and 128 / 255
  // gives 50196.
  EXPECT_NE(fill_xml(box, lm::Fill::gradient(edited), 0.5f).find("<a:srgbClr val=\"FFE2C4\"><a:alpha val=\"50196\"/>"),
            std::string::npos);
  // Text from a hand-edited native file is written as it parses, never as given.
  lm::Gradient hand = edited;
  // The remaining fields still match the gradient as read; just the kept text has something after
  // its end.
  hand.as_read += "<p:sp/>";
  EXPECT_EQ(fill_xml(box, lm::Fill::gradient(hand)).find("p:sp"), std::string::npos);
  // Once the angle differs from what was read, the kept text must not be used, or the edit would
  // be lost on saving. The tint is then gone from the output, and the line element has the new
  // angle with scaled at 0.
  edited.angle = 90;
  EXPECT_EQ(fill_xml(box, lm::Fill::gradient(edited)).find("tint"), std::string::npos);
  EXPECT_NE(fill_xml(box, lm::Fill::gradient(edited)).find("<a:lin ang=\"5400000\" scaled=\"0\"/>"), std::string::npos);
}

TEST(PptxWriteFill, OpacityFoldsIntoTheAlpha) {
  WriterBox box;
  EXPECT_EQ(fill_xml(box, lm::Fill::solid(lm::Color::rgb(255, 0, 0)), 0.5f),
            "<a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50196\"/></a:srgbClr></a:solidFill>");
  // The colour's own alpha is multiplied by the opacity: 200 * 0.25 = 50, and 50 / 255 gives
  // 19608. The lightening of 0.4 is written as the pair lumMod 60000 and lumOff 40000, ahead of
  // the alpha.
  EXPECT_EQ(fill_xml(box, lm::Fill::solid(lm::Color::theme(lm::Slot::Accent1, 0.4f, 200)), 0.25f),
            "<a:solidFill><a:schemeClr val=\"accent1\"><a:lumMod val=\"60000\"/><a:lumOff val=\"40000\"/><a:alpha "
            "val=\"19608\"/></a:schemeClr></a:solidFill>");
  // An opacity above 1 counts as 1, so the alpha of 10 stays and gives 10 / 255, or 3922. One
  // below 0 counts as 0, and the colour is still written, with an alpha of 0.
  EXPECT_EQ(fill_xml(box, lm::Fill::solid(lm::Color::rgb(1, 2, 3, 10)), 1.5f),
            "<a:solidFill><a:srgbClr val=\"010203\"><a:alpha val=\"3922\"/></a:srgbClr></a:solidFill>");
  EXPECT_EQ(fill_xml(box, lm::Fill::solid(lm::Color::rgb(1, 2, 3)), -1),
            "<a:solidFill><a:srgbClr val=\"010203\"><a:alpha val=\"0\"/></a:srgbClr></a:solidFill>");
}

TEST(PptxWriteFill, PictureFills) {
  WriterBox box;
  // A name the deck has no media for becomes noFill, so that no blip points to a missing
  // relationship.
  EXPECT_EQ(fill_xml(box, lm::Fill::picture("fehlt.png")), "<a:noFill/>");
  std::string name = box.deck.add_media({1, 2, 3}, "png");
  // A picture's opacity goes straight to the amount, 0.5 to 50000, without the 8-bit step that
  // makes a colour's alpha 50196.
  EXPECT_EQ(fill_xml(box, lm::Fill::picture(name, true), 0.5f),
            "<a:blipFill dpi=\"0\" rotWithShape=\"1\"><a:blip r:embed=\"rId1\"><a:alphaModFix amt=\"50000\"/></a:blip>"
            "<a:srcRect/><a:tile tx=\"0\" ty=\"0\" sx=\"100000\" sy=\"100000\" flip=\"none\" algn=\"tl\"/>"
            "</a:blipFill>");
  EXPECT_NE(fill_xml(box, lm::Fill::picture(name)).find("<a:blip r:embed=\"rId1\"/><a:srcRect/><a:stretch><a:fillRect/>"
                                                        "</a:stretch></a:blipFill>"),
            std::string::npos)
      << "one relationship for one picture";
  // Counted after three writes: the missing picture added no relationship, and the tiled and the
  // stretched fill share one.
  EXPECT_EQ(box.writer.rels.size(), 1u);
  // A tile placed by the file is written back as read.
  lm::Fill placed = lm::Fill::picture(name, true);
  // The fields are the two scales, the two offsets in points, the alignment and the flip: 0.5
  // becomes sx 50000, and an offset of -2 becomes ty -25400.
  std::get<lm::Fill::Picture>(placed.v).place = lm::TilePlace{0.5f, 0.4f, 1, -2, "t", "y"};
  EXPECT_NE(fill_xml(box, placed).find("<a:tile tx=\"12700\" ty=\"-25400\" sx=\"50000\" sy=\"40000\" flip=\"y\" "
                                       "algn=\"t\"/>"),
            std::string::npos);
  std::get<lm::Fill::Picture>(placed.v).place = lm::TilePlace{1, 1, 0, 0, "middle", "both"};
  EXPECT_NE(fill_xml(box, placed).find("flip=\"none\" algn=\"tl\"/>"), std::string::npos)
      << "names no reader knows are not written";
}

TEST(PptxWriteFill, BlipAdjustments) {
  // The fields are brightness, contrast, saturation and greyscale. One of the first two is enough
  // for a lum element, which then has both attributes.
  EXPECT_EQ(blip_xml("rId4", {0.2f, 0, 0, false}, 1), "<a:blip r:embed=\"rId4\"><a:lum bright=\"20000\" contrast=\"0\"/>"
                                                     "</a:blip>");
  EXPECT_EQ(blip_xml("rId4", {}, 1), "<a:blip r:embed=\"rId4\"/>");
  // Brightness is held at -1, so -2 gives -100000. With everything set, the order is greyscale,
  // saturation, brightness and contrast, then opacity.
  EXPECT_EQ(blip_xml("rId4", {-2, 0.5f, -0.3f, true}, 0.4f),
            "<a:blip r:embed=\"rId4\"><a:grayscl/><a:hsl hue=\"0\" sat=\"-30000\" lum=\"0\"/><a:lum bright=\"-100000\" "
            "contrast=\"50000\"/><a:alphaModFix amt=\"40000\"/></a:blip>");
}

TEST(PptxWriteFill, ShapePropertiesWithShadow) {
  WriterBox box;
  lm::Shape s = pptx_write_test::rect_shape(1);
  s.shadow = lm::Shadow{lm::Color::rgb(0, 0, 0, 128), 4, 3, 45};
  std::string out;
  write_pptx_sp_pr(box.writer, out, s, "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>");
  // Blur and distance are in points and the direction in degrees: 4 * 12700 = 50800, 3 * 12700 =
  // 38100 and 45 * 60000 = 2700000. The shape has neither fill nor line, and both are written as
  // noFill between the geometry and the effects.
  EXPECT_EQ(out, "<p:spPr><a:xfrm><a:off x=\"127000\" y=\"254000\"/><a:ext cx=\"1270000\" cy=\"635000\"/></a:xfrm>"
                 "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/><a:ln><a:noFill/></a:ln><a:effectLst>"
                 "<a:outerShdw blurRad=\"50800\" dist=\"38100\" dir=\"2700000\" algn=\"ctr\" rotWithShape=\"0\">"
                 "<a:srgbClr val=\"000000\"><a:alpha val=\"50196\"/></a:srgbClr></a:outerShdw></a:effectLst>"
                 "</p:spPr>");
  // Negative blur and distance become 0, while a negative direction wraps: -90 is 270 degrees, or
  // 16200000.
  s.shadow = lm::Shadow{lm::Color::rgb(0, 0, 0), -4, -1, -90};
  out.clear();
  write_pptx_sp_pr(box.writer, out, s, "");
  EXPECT_NE(out.find("blurRad=\"0\" dist=\"0\" dir=\"16200000\""), std::string::npos) << out;
}

}  // namespace
