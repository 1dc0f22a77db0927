/*
 * Pins exact results for colour parsing, theme lookup, contrast, font tokens, picture adjustment
 * and style inheritance. Most cases are small tables or hand-worked values; the picture adjustment
 * is also compared byte for byte with a second formula written here and with fixed expected rows.
 * The contrast test goes through new_deck, so it covers the built-in designs as well, and a
 * changed design colour can make it fail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/templates.hpp"

using namespace lumivo_model;

namespace {

// All slots are the same grey of 100 except Accent1, which makes brightness results easy to work
// out by hand. The two font names differ so a mixed-up token shows.
Theme test_theme() {
  Theme t;
  t.heading_font = "Head";
  t.body_font = "Body";
  for (size_t i = 0; i < t.colors.size(); ++i) t.colors[i] = {100, 100, 100};
  t.colors[static_cast<size_t>(Slot::Accent1)] = {0xD9, 0x82, 0x2B};
  return t;
}

}  // namespace

TEST(ColorParse, Table) {
  struct Row {
    const char* text;
    std::optional<Rgba> want;
  };
  const Rgba blue{0x3B, 0x6E, 0x9C, 255};
  // Only the first six bytes after any leading # signs count. "+12345" is accepted and reads as
  // 0x012345, while a space among the digits is refused.
  const Row rows[] = {
      {"#3B6E9C", blue},
      {"3b6e9c", blue},
      {"##3B6E9C", blue},
      {"#3B6E9CFF", blue},  // alpha digits ignored
      {"#3B6E9", std::nullopt},
      {"#3B6E9G", std::nullopt},
      {"+12345", Rgba{0x01, 0x23, 0x45, 255}},
      {"", std::nullopt},
      {"12 456", std::nullopt},
      {"12345\xC3\xA9", std::nullopt},  // six bytes end inside "é"
      {"123456\xC3\xA9", Rgba{0x12, 0x34, 0x56, 255}},
  };
  for (const Row& r : rows) {
    auto c = parse_hex_color(r.text);
    // ASSERT stops the test on a mismatch, so *r.want below is read only when it holds a value.
    ASSERT_EQ(c.has_value(), r.want.has_value()) << r.text;
    if (c) {
      // A default theme is enough, because a parsed colour is plain RGB and does not look at the
      // slots.
      EXPECT_EQ(c->resolve(Theme{}), *r.want) << r.text;
    }
  }
}

TEST(ColorResolve, ThemeSlotsAndBrightness) {
  const Theme t = test_theme();
  EXPECT_EQ(Color::rgb(1, 2, 3, 4).resolve(t), (Rgba{1, 2, 3, 4}));
  EXPECT_EQ(Color::theme(Slot::Accent1, 0, 128).resolve(t), (Rgba{0xD9, 0x82, 0x2B, 128}));
  // Positive brightness moves towards white: 100 + 0.5 * (255 - 100) = 177.5. Negative brightness
  // scales towards black: 100 * 0.75 = 75.
  EXPECT_EQ(Color::theme(Slot::Dk1, 0.5f).resolve(t), (Rgba{178, 178, 178, 255}));  // 177.5 rounds up
  EXPECT_EQ(Color::theme(Slot::Dk1, -0.25f).resolve(t), (Rgba{75, 75, 75, 255}));
  EXPECT_EQ(Color::theme(Slot::Accent1, 1).resolve(t), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(Color::theme(Slot::Accent1, -1).resolve(t), (Rgba{0, 0, 0, 255}));
  // Brightness beyond 1 or -1 gives the same result as the limit itself.
  EXPECT_EQ(Color::theme(Slot::Accent1, 2).resolve(t), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(Color::theme(Slot::Accent1, -3).resolve(t), (Rgba{0, 0, 0, 255}));
  // Only alpha is checked; the colour channels for NaN are left open.
  EXPECT_EQ(Color::theme(Slot::Accent1, NAN).resolve(t).a, 255);  // no UB on NaN
}

TEST(ColorContrast, RatiosAndTheReadableTextSlot) {
  using namespace lumivo_model;
  EXPECT_NEAR(contrast_ratio({0, 0, 0, 255}, {255, 255, 255, 255}), 21.0, 1e-9);
  // This grey on white falls just short of the 4.5 that the loop below demands.
  EXPECT_NEAR(contrast_ratio({119, 119, 119, 255}, {255, 255, 255, 255}), 4.48, 0.005);
  EXPECT_NEAR(contrast_ratio({170, 170, 170, 255}, {255, 255, 255, 255}), 2.32, 0.005);
  for (const auto& design : theme_templates()) {
    const Deck deck = new_deck(design.name, "", "");
    const Slot slot = deck.text_slot(deck.slides[0]);
    const Fill background = deck.effective_background(deck.slides[0]);
    // Gradient backgrounds have no single colour to compare, so the Shaded designs are passed over
    // here.
    if (const auto* solid = std::get_if<Fill::Solid>(&background.v)) {
      EXPECT_GE(contrast_ratio(Color::theme(slot, 0, 255).resolve(deck.theme), solid->color.resolve(deck.theme)), 4.5)
          << design.name;
    }
  }
  const Deck night = new_deck("Nacht", "", "");
  EXPECT_EQ(night.text_slot(night.slides[0]), Slot::Lt1) << "a dark design writes light";
  const Deck talvo = new_deck("Talvo", "", "");
  EXPECT_EQ(talvo.text_slot(talvo.slides[0]), Slot::Dk1);
}

TEST(ThemeFonts, Tokens) {
  const Theme t = test_theme();
  EXPECT_EQ(t.font_for(""), "Body");
  for (const char* tok : {"+mj-lt", "+mj-ea", "+mj-cs"}) EXPECT_EQ(t.font_for(tok), "Head");
  for (const char* tok : {"+mn-lt", "+mn-ea", "+mn-cs"}) EXPECT_EQ(t.font_for(tok), "Body");
  // Tokens are case-sensitive: in capitals the text is taken as an ordinary font name and comes
  // back unchanged.
  EXPECT_EQ(t.font_for("+MJ-LT"), "+MJ-LT");
  EXPECT_EQ(t.font_for("Arial"), "Arial");
}

namespace {

// The same formula written independently in double with explicit float
// steps, to check the byte results.
uint8_t reference_channel(float c, float l, float s, float k, float d) {
  // One operation per statement, all in float, in a fixed order: saturation around the luma l,
  // contrast around 128, then brightness. Merging or reordering steps can change the last bit and
  // so the rounded byte.
  float v = (c - l) * s;
  v = v + l;
  v = v - 128.0f;
  v = v * k;
  v = v + 128.0f;
  v = v + d;
  float r = std::round(v);
  // The limits are tested before the cast, since converting an out-of-range float to uint8_t is
  // undefined.
  return r <= 0 ? 0 : r >= 255 ? 255 : static_cast<uint8_t>(r);
}

}  // namespace

TEST(PictureAdjust, Examples) {
  // Default settings have to leave the pixels exactly as they were, alpha included.
  std::vector<uint8_t> px = {255, 0, 0, 9, 1, 2, 3, 200};
  Adjust{}.apply_to_rgba(px);
  EXPECT_EQ(px, (std::vector<uint8_t>{255, 0, 0, 9, 1, 2, 3, 200}));

  Adjust gray;
  gray.grayscale = true;
  px = {255, 0, 0, 9};
  gray.apply_to_rgba(px);
  // Red's luma is 0.299 * 255 = 76.2, which gives 76 in the three colour channels; alpha stays 9.
  EXPECT_EQ(px, (std::vector<uint8_t>{76, 76, 76, 9}));

  Adjust flat;
  flat.contrast = -1;
  flat.brightness = 0.1f;  // d = 25.5, 153.5 rounds to 154
  // Two pixels plus two spare bytes: contrast -1 flattens the colours to one value, and the
  // incomplete pixel at the end has to stay untouched.
  std::vector<uint8_t> ten = {0, 50, 255, 1, 10, 20, 30, 2, 77, 88};
  flat.apply_to_rgba(ten);
  EXPECT_EQ(ten, (std::vector<uint8_t>{154, 154, 154, 1, 154, 154, 154, 2, 77, 88}));
}

TEST(PictureAdjust, BitExactAgainstStepwiseFormula) {
  // The values are brightness, contrast, saturation and grayscale. The contrast of 1.5 is out of
  // range on purpose of the clamp and acts like 1.
  const Adjust settings[] = {{0.2f, 0.3f, -0.4f, false}, {-0.7f, 1.5f, 0.9f, false}, {0.05f, -0.33f, 0, true},
                             {0, 0, 0.5f, false}};
  for (const Adjust& a : settings) {
    std::vector<uint8_t> px;
    // The multipliers are odd, so modulo 256 the channels run through all byte values, but in
    // different combinations.
    for (int i = 0; i < 256; ++i) {
      px.push_back(static_cast<uint8_t>(i));
      px.push_back(static_cast<uint8_t>(i * 7));
      px.push_back(static_cast<uint8_t>(255 - i));
      px.push_back(static_cast<uint8_t>(i * 3));
    }
    std::vector<uint8_t> want = px;
    const float s = a.grayscale ? 0.0f : std::clamp(a.saturation, -1.0f, 1.0f) + 1.0f;
    const float k = std::clamp(a.contrast, -1.0f, 1.0f) + 1.0f;
    const float d = std::clamp(a.brightness, -1.0f, 1.0f) * 255.0f;
    for (size_t i = 0; i < want.size(); i += 4) {
      const float r = want[i], g = want[i + 1], b = want[i + 2];
      // Summed green, red, blue: float addition depends on order, and the comparison below is
      // exact.
      float l = 0.587f * g;
      l = l + 0.299f * r;
      l = 0.114f * b + l;
      want[i] = reference_channel(r, l, s, k, d);
      want[i + 1] = reference_channel(g, l, s, k, d);
      want[i + 2] = reference_channel(b, l, s, k, d);
    }
    a.apply_to_rgba(px);
    EXPECT_EQ(px, want);
  }
}

// Rows from tests/tools/picture_adjust_expectations.py, which emulates the
// single-precision steps independently.
TEST(PictureAdjust, MatchesIndependentSinglePrecisionModel) {
  struct Row {
    Adjust adjust;
    std::vector<uint8_t> want;
  };
  // Seven RGBA pixels. The grey of 128 is a handy check: contrast and saturation leave it alone,
  // so brightness 0.2 alone gives 128 + 51 = 179.
  const std::vector<uint8_t> input = {255, 0,   0,   255, 0,   255, 0,  10,  0,  0, 255, 0,   12, 200,
                                      99,  128, 128, 128, 128, 7,   250, 251, 3, 1, 77,  33, 190, 200};
  const Row rows[] = {
      {{0.2f, 0.3f, -0.4f, false}, {251, 52, 52, 255, 90, 255, 90, 10, 28, 28, 227, 0, 91, 237, 159, 128, 179, 179, 179, 7, 255, 255, 131, 1, 106, 72, 194, 200}},
      {{-0.7f, 1.5f, 0.9f, false}, {255, 0, 0, 255, 0, 255, 0, 10, 0, 0, 255, 0, 0, 215, 0, 128, 0, 0, 0, 7, 243, 247, 0, 1, 0, 0, 255, 200}},
      {{0.05f, -0.33f, 0.0f, true}, {106, 106, 106, 255, 155, 155, 155, 10, 74, 74, 74, 0, 144, 144, 144, 128, 141, 141, 141, 7, 204, 204, 204, 1, 98, 98, 98, 200}},
      {{0.0f, 0.0f, 0.5f, false}, {255, 0, 0, 255, 0, 255, 0, 10, 0, 0, 255, 0, 0, 234, 82, 128, 128, 128, 128, 7, 255, 255, 0, 1, 83, 17, 253, 200}},
      {{0.37f, -0.61f, 0.13f, false}, {255, 169, 169, 255, 165, 255, 165, 10, 171, 171, 255, 0, 171, 254, 209, 128, 222, 222, 222, 7, 255, 255, 162, 1, 203, 184, 253, 200}},
  };
  for (const Row& r : rows) {
    std::vector<uint8_t> px = input;
    r.adjust.apply_to_rgba(px);
    EXPECT_EQ(px, r.want);
  }
}

TEST(RunStyleInherit, FieldByField) {
  RunStyle own;
  // An explicit false has to win over the base's true; only unset fields are filled from the base.
  own.bold = false;
  own.size = 12;
  RunStyle base;
  base.bold = true;
  base.italic = true;
  base.font = "F";
  RunStyle r = RunStyle::inherit(own, base);
  EXPECT_EQ(r.bold, false);
  EXPECT_EQ(r.italic, true);
  EXPECT_EQ(r.size, 12.0f);
  EXPECT_EQ(r.font, "F");
  // Unset on both sides stays unset and does not turn into false.
  EXPECT_FALSE(r.underline.has_value());
}
