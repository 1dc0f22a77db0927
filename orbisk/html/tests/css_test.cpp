/*
 * Checks the inline style code from single values up to whole declarations: colours, lengths and
 * font sizes are parsed alone, then declaration lists are split and applied to an InheritedStyle,
 * and finally lists are asked whether they hide an element or show a border.
 */
#include "orbisk/html/css.hpp"

#include <gtest/gtest.h>

namespace orbisk_html {
namespace {

// Turns a colour into text so that one comparison covers both values and "none", and failures are
// readable.
std::string show(std::optional<BodyColor> c) {
  if (!c) return "none";
  return std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b);
}

TEST(InlineStyle, Colours) {
  // Channels are limited and rounded: 50% of 255 is 127.5 and gives 128, 300 gives 255, -5 gives
  // 0. Zero alpha means no colour, while half alpha is dropped. Without a # six digits are
  // accepted but three are not.
  const std::pair<const char*, const char*> cases[] = {
      {"#abc", "170,187,204"},          {"#abc0", "none"},         {"#aabbcc00", "none"},
      {"abcdef", "171,205,239"},        {"abc", "none"},           {"rgb(100%, 50%, 0%)", "255,128,0"},
      {"rgba(0, 0, 0, 0)", "none"},     {"rgb(300, -5, 12.4)", "255,0,12"}, {"rgb(255 0 0 / 50%)", "255,0,0"},
      {"transparent", "none"},          {"RED", "255,0,0"},        {"rgb(1,2)", "none"},
      {"#12345g", "none"},              {" Navy ", "0,0,128"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(show(parse_css_color(in)), want) << in;
  EXPECT_EQ(show(color_from_shorthand("url(\"a;b.png\") no-repeat #fff")), "255,255,255");
  // Fixes the size of the name table, so adding or removing a name means changing this number too.
  EXPECT_EQ(named_colors().size(), 73u);
}

TEST(InlineStyle, DeclarationsSplitOutsideQuotesAndParentheses) {
  auto d = parse_style_declarations("font-family:'A;B', sans; COLOR: RED !important; background:url(x;y) #fff");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[1].value, "RED");
  EXPECT_EQ(d[2].value, "url(x;y) #fff");
  InheritedStyle s;
  // The later declaration wins even against !important, which is cut from the value and gives no
  // priority.
  apply_style_declarations(parse_style_declarations("color:red !important; color:blue"), false, s);
  EXPECT_EQ(show(s.text_color), "0,0,255");
}

TEST(InlineStyle, SizesAndLengths) {
  EXPECT_FLOAT_EQ(*parse_css_length("12pt"), 16);
  EXPECT_FLOAT_EQ(*parse_css_length("1in"), 96);
  EXPECT_FALSE(parse_css_length("3em"));
  EXPECT_FLOAT_EQ(*parse_font_size("150%", 16), 24);
  EXPECT_FLOAT_EQ(*parse_font_size("2em", 16), 32);
  // Plain numbers are steps of the old font scale and signed ones count from step 3, so +1 is step
  // 4. Results outside the scale end at its limits, 10 and 48.
  const std::pair<const char*, float> legacy[] = {{"5", 24}, {"+1", 18}, {"-1", 13}, {"-5", 10}, {"9", 48}};
  for (auto [in, px] : legacy) EXPECT_FLOAT_EQ(*legacy_font_size(in), px) << in;
  EXPECT_FALSE(legacy_font_size("large"));
  InheritedStyle s;
  apply_style_declarations(parse_style_declarations("font-size:1px"), false, s);
  EXPECT_TRUE(s.hidden_text);
  // Uses the same style again, so it also shows that a readable size lifts the hiding. Half of 200
  // would be 100; the expected 48 shows that sizes are limited.
  apply_style_declarations(parse_style_declarations("font-size:200px; font-size:50%"), false, s);
  EXPECT_FALSE(s.hidden_text);
  EXPECT_FLOAT_EQ(*s.font_size, 48) << "the second size takes the first as its base";
}

TEST(InlineStyle, WeightsDecorationsAlignment) {
  InheritedStyle s;
  apply_style_declarations(parse_style_declarations("font-weight:550"), false, s);
  EXPECT_FALSE(s.bold);
  apply_style_declarations(parse_style_declarations("font-weight:600"), false, s);
  EXPECT_TRUE(s.bold);
  // Set beforehand to show that "none" clears an inherited strike, and that the underline declared
  // after it still applies.
  s.strike = true;
  apply_style_declarations(parse_style_declarations("text-decoration:none; text-decoration:underline"), false, s);
  EXPECT_TRUE(s.underline);
  EXPECT_FALSE(s.strike);
  EXPECT_EQ(parse_text_align("-webkit-center"), BlockAlign::Center);
  EXPECT_FALSE(parse_text_align("-webkit-moz-center"));
}

TEST(InlineStyle, HidingAndBorders) {
  // Zero width hides only together with hidden overflow, and a far left offset only with absolute
  // positioning; each pair below tests both sides.
  auto hides = [](const char* s) { return style_hides_element(parse_style_declarations(s)); };
  EXPECT_TRUE(hides("width:0;overflow:hidden"));
  EXPECT_FALSE(hides("width:0"));
  EXPECT_TRUE(hides("position:absolute;left:-9999px"));
  EXPECT_FALSE(hides("left:-9999px"));
  EXPECT_TRUE(hides("DISPLAY:NONE"));
  EXPECT_TRUE(hides("opacity:0"));
  EXPECT_TRUE(hides("mso-hide:all"));
  auto border = [](const char* s) { return has_visible_border(parse_style_declarations(s)); };
  EXPECT_FALSE(border("border:0"));
  EXPECT_FALSE(border("border:none"));
  EXPECT_TRUE(border("border:1px solid #ccc"));
  EXPECT_FALSE(border("border-style:groove"));
}

}  // namespace
}  // namespace orbisk_html
