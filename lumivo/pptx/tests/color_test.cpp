/*
 * These tests cover both directions of DrawingML colours: read_drawingml_color turns an element
 * into a model Color, color_xml appends the element for a Color, and one test sends colours
 * through both. A Color is either RGB with an alpha, or a theme slot with a brightness from -1 to
 * 1 and an alpha. Which of the two a schemeClr becomes depends on the ColorContext, which also
 * holds the colour map and the palette. The last test checks the plain text of a paragraph's runs.
 */
#include "lumivo/pptx/read/color.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lumivo_pptx {
namespace {

using lumivo_model::Color;

// The placeholder is the colour that phClr stands for. An empty result means that the element
// gives no usable colour.
std::optional<Color> read(std::string_view inner, const ColorContext& ctx = {},
                          std::optional<Color> placeholder = std::nullopt) {
  auto t = parse_xml_tree("<solidFill>" + std::string(inner) + "</solidFill>");
  EXPECT_TRUE(t);
  return read_drawingml_color(t->root(), ctx, placeholder);
}

TEST(DrawingmlColor, FormsAndModifiers) {
  // With keep_theme at 0 a theme colour is resolved through the palette instead of staying a slot.
  // Entry 4 is accent1, so its half (lumMod 50000) is 34, 57, 98.
  ColorContext rgb_ctx;
  rgb_ctx.keep_theme = 0;
  rgb_ctx.palette[4] = {68, 114, 196};
  struct Case {
    std::string_view xml;
    std::optional<Color> want;
    ColorContext ctx;
  };
  // Percentages are in 1000ths and hues in 60000ths of a degree, so hue 7200000 is 120 degrees,
  // green. For 808080, lumMod 60000 and lumOff 40000 give 0.502 * 0.6 + 0.4 = 0.701, or 179. Four
  // hex digits are no colour; of eight, the first six count. A tint of 75000 on black mixes in a
  // quarter of white in linear light, which is 137 in sRGB, and scrgbClr is linear too: 50000
  // becomes 188. On accent1, a shade followed by lumMod 75000 ends at the lumMod's -0.25 alone.
  const Case cases[] = {
      {R"(<srgbClr val="ff8000"/>)", Color::rgb(255, 128, 0), {}},
      {R"(<srgbClr val="FF80"/>)", std::nullopt, {}},
      {R"(<srgbClr val="FF8000AA"/>)", Color::rgb(255, 128, 0), {}},
      {R"(<srgbClr val="808080"><lumMod val="50000"/></srgbClr>)", Color::rgb(64, 64, 64), {}},
      {R"(<srgbClr val="808080"><lumMod val="60000"/><lumOff val="40000"/></srgbClr>)", Color::rgb(179, 179, 179), {}},
      {R"(<schemeClr val="accent1"><lumOff val="-10000"/></schemeClr>)", Color::theme(Slot::Accent1, -0.1f), {}},
      {R"(<schemeClr val="accent1"><lumOff val="0"/><lumMod val="50000"/></schemeClr>)", Color::theme(Slot::Accent1, -0.5f), {}},
      {R"(<schemeClr val="accent1"><shade val="50000"/><lumMod val="75000"/></schemeClr>)", Color::theme(Slot::Accent1, -0.25f), {}},
      // A tint mixes in linear light: 75 % white is 0.88 of the way in sRGB.
      {R"(<schemeClr val="accent1"><tint val="25000"/></schemeClr>)",
       Color::theme(Slot::Accent1, static_cast<float>(1.055 * std::pow(0.75, 1 / 2.4) - 0.055)), {}},
      {R"(<srgbClr val="000000"><tint val="75000"/></srgbClr>)", Color::rgb(137, 137, 137), {}},
      {R"(<srgbClr val="000000"><alpha val="50%"/></srgbClr>)", Color::rgb(0, 0, 0, 128), {}},
      {R"(<srgbClr val="000000"><alpha val="50000"/></srgbClr>)", Color::rgb(0, 0, 0, 128), {}},
      {R"(<schemeClr val="bg2"/>)", Color::theme(Slot::Lt2), {}},
      {R"(<schemeClr val="accent7"/>)", std::nullopt, {}},
      {R"(<schemeClr val="accent1"><lumMod val="50000"/></schemeClr>)", Color::rgb(34, 57, 98), rgb_ctx},
      {R"(<prstClr val="darkGrey"/>)", Color::rgb(0, 0, 0), {}},
      {R"(<prstClr val="red"><alpha val="25000"/></prstClr>)", Color::rgb(255, 0, 0, 64), {}},
      {R"(<sysClr val="windowText" lastClr="1F1F1F"/>)", Color::rgb(31, 31, 31), {}},
      {R"(<sysClr val="window"/>)", Color::rgb(255, 255, 255), {}},
      {R"(<hslClr hue="0" sat="100000" lum="50000"/>)", Color::rgb(255, 0, 0), {}},
      {R"(<hslClr hue="7200000" sat="100000" lum="50000"/>)", Color::rgb(0, 255, 0), {}},
      {R"(<scrgbClr r="100000" g="50000" b="0"/>)", Color::rgb(255, 188, 0), {}},
      {R"(<extLst/><srgbClr val="010203"/>)", Color::rgb(1, 2, 3), {}},
      {R"(<extLst/>)", std::nullopt, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.xml, c.ctx), c.want) << c.xml;
}

TEST(DrawingmlColor, ColourMapAndPlaceholderColour) {
  // The map sends bg2 to dk2. The value for tx1 names no slot, so tx1 keeps its default, dk1.
  auto t = parse_xml_tree(R"(<clrMap bg1="dk1" bg2="dk2" tx1="nonsense"/>)");
  ColorContext mapped = apply_color_map(ColorContext{}, t->root());
  EXPECT_EQ(read(R"(<schemeClr val="bg2"/>)", mapped), Color::theme(Slot::Dk2));
  EXPECT_EQ(read(R"(<schemeClr val="tx1"/>)", mapped), Color::theme(Slot::Dk1));
  EXPECT_EQ(read(R"(<schemeClr val="phClr"/>)"), std::nullopt);
  // A modifier replaces the brightness of a theme placeholder instead of adding to it: lumMod
  // 80000 gives -0.2, whatever the -0.5 was. Without a modifier, brightness and alpha pass
  // through.
  EXPECT_EQ(read(R"(<schemeClr val="phClr"><lumMod val="80000"/></schemeClr>)", {}, Color::theme(Slot::Accent2, -0.5f)),
            Color::theme(Slot::Accent2, -0.2f));
  EXPECT_EQ(read(R"(<schemeClr val="phClr"/>)", {}, Color::theme(Slot::Accent2, -0.5f, 10)),
            Color::theme(Slot::Accent2, -0.5f, 10));
  // An RGB placeholder has no brightness to replace, so its channels are halved; the alpha of 7
  // stays.
  EXPECT_EQ(read(R"(<schemeClr val="phClr"><lumMod val="50000"/></schemeClr>)", {}, Color::rgb(200, 100, 0, 7)),
            Color::rgb(100, 50, 0, 7));
}

TEST(DrawingmlColor, WriterForms) {
  struct Case {
    Color color;
    std::string_view xml;
  };
  // A brightness b above 0 is written as lumMod 1 - b and lumOff b, so 0.4 gives 60000 and 40000;
  // below 0 it is lumMod 1 + b alone. Alpha 128 is 128 / 255, or 50196, and full alpha is left
  // out. The dark and light slots take their mapped names, tx1 and bg2.
  const Case cases[] = {
      {Color::theme(Slot::Accent1, 0.4f), R"(<a:schemeClr val="accent1"><a:lumMod val="60000"/><a:lumOff val="40000"/></a:schemeClr>)"},
      {Color::theme(Slot::Dk1, -0.25f), R"(<a:schemeClr val="tx1"><a:lumMod val="75000"/></a:schemeClr>)"},
      {Color::rgb(255, 0, 0, 128), R"(<a:srgbClr val="FF0000"><a:alpha val="50196"/></a:srgbClr>)"},
      {Color::rgb(0, 0, 0), R"(<a:srgbClr val="000000"/>)"},
      {Color::theme(Slot::Lt2), R"(<a:schemeClr val="bg2"/>)"},
      {Color::theme(Slot::FollowedLink, 0, 0), R"(<a:schemeClr val="folHlink"><a:alpha val="0"/></a:schemeClr>)"},
  };
  for (const auto& c : cases) {
    // The text already there must survive, since color_xml appends.
    std::string out = "x";
    color_xml(c.color, out);
    EXPECT_EQ(out, "x" + std::string(c.xml));
  }
}

TEST(DrawingmlColor, WhatTheWriterWritesReadsBack) {
  // The brightnesses include both ends, 1 and -1, where lumMod is 0.
  for (Color c : {Color::theme(Slot::Accent3, 0.35f, 200), Color::theme(Slot::Dk2, -0.6f), Color::rgb(1, 2, 3, 4),
                  Color::theme(Slot::Link, 1.0f), Color::theme(Slot::Lt1, -1.0f)}) {
    std::string xml;
    color_xml(c, xml);
    auto back = read(xml);
    ASSERT_TRUE(back) << xml;
    // Brightness passes through whole 1000ths of a percent, so it may come back off by up to about
    // 1e-5. Slots, alphas and RGB colours must match exactly.
    if (auto* th = std::get_if<Color::Theme>(&back->v)) {
      auto want = std::get<Color::Theme>(c.v);
      EXPECT_EQ(th->slot, want.slot);
      EXPECT_NEAR(th->bright, want.bright, 1e-5);
      EXPECT_EQ(th->alpha, want.alpha);
    } else {
      EXPECT_EQ(*back, c);
    }
  }
}

TEST(DrawingmlColor, RunsPlainText) {
  auto t = parse_xml_tree(
      R"(<p><r><t>Hallo</t></r><br/><fld type="slidenum"><t>3</t></fld><endParaRPr/></p>)");
  // The break becomes a line feed, the field gives its stored text, and the end properties give
  // nothing.
  EXPECT_EQ(runs_plain_text(t->root()), "Hallo\n3");
}

}  // namespace
}  // namespace lumivo_pptx
