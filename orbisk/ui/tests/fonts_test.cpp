/*
 * Checks the embedded font files, the families built from them, and which file supplies a given
 * character once the fonts are installed in a headless window. It then compares text styles and
 * shadows with fixed values, and measures where anchored text ends up.
 */
#include "orbisk/ui/fonts.hpp"

#include <gtest/gtest.h>

#include "harness.hpp"
#include "orbisk/ui/font_data.hpp"
#include "shared/gui/text_draw.hpp"

namespace orbisk_ui {
namespace {

TEST(Fonts, NineFilesInFiveFamilies) {
  auto files = embedded_fonts();
  ASSERT_EQ(files.size(), 9u);
  // A lower bound only, to catch an empty or cut-off file without tying the test to exact sizes.
  for (const EmbeddedFont& f : files) EXPECT_GT(f.bytes.size(), 10000u) << f.name;
  gui::FontDefinitions d = mail_font_definitions();
  EXPECT_EQ(d.font_data.size(), 9u);
  // The order counts: the latin file is asked first and the ext file fills in what it lacks.
  EXPECT_EQ(d.families.at("hanken-bold"), (std::vector<std::string>{"hanken-bold-latin", "hanken-bold-ext"}));
  EXPECT_EQ(d.families.at("space-mono"), std::vector<std::string>{"space-mono"});
  EXPECT_EQ(d.families.at("proportional"), d.families.at("hanken"));
  EXPECT_EQ(d.families.at("monospace"), d.families.at("space-mono"));
}

// The file that draws a character in a family, by its font-data name or its
// fontconfig family.
std::string source_of(gui::Context& ctx, std::string_view family, char32_t c) {
  // An empty result means that no face was found, which the space-mono check below relies on.
  gui::ResolvedFace f = gui::text_engine(ctx).fonts.resolve(family, false, false, c);
  return f.face ? std::string(gui::face_family(*f.face)) : "";
}

TEST(Fonts, LettersComeFromTheRightSubsetAndFallBack) {
  test::Harness h;
  gui::Context& ctx = *h.ctx;
  // Being outside Latin-1 does not decide it: the dash, the euro sign and the dotless ı still come
  // from the latin file.
  for (char32_t c : {U'ß', U'ä', U'ö', U'ü', U'\u2013', U'\u20AC', U'ı', U'ç', U'ó'})
    EXPECT_EQ(source_of(ctx, "hanken", c), "hanken-latin") << std::uint32_t(c);
  // Checked in two weights, because each weight has its own ext file and a missing one would show
  // only there.
  for (char32_t c : {U'ş', U'ğ', U'İ', U'ł', U'ą', U'ę', U'ż'}) {
    EXPECT_EQ(source_of(ctx, "hanken", c), "hanken-ext") << std::uint32_t(c);
    EXPECT_EQ(source_of(ctx, "hanken-extrabold", c), "hanken-extrabold-ext") << std::uint32_t(c);
  }
  EXPECT_EQ(source_of(ctx, "space-mono", U'a'), "space-mono");
  EXPECT_NE(source_of(ctx, "space-mono", U'ł'), "space-mono") << "Space Mono has no Latin Extended file";
  EXPECT_NE(source_of(ctx, "space-mono", U'ł'), "") << "the toolkit's monospace font has it";
  EXPECT_EQ(source_of(ctx, "proportional", U'a'), "hanken-latin");
}

TEST(Fonts, TextStylesAndShadows) {
  EXPECT_EQ(text_style_font(TextStyle::Monospace), mono_font(12.5f));
  EXPECT_EQ(text_style_font(TextStyle::Body), regular_font(14));
  EXPECT_EQ(text_style_font(TextStyle::Heading), extrabold_font(22));
  EXPECT_EQ(shadow_medium().color, (Color{4, 7, 12, 48}));
  EXPECT_EQ(shadow_large().dy, 22);
  EXPECT_EQ(shadow_small().blur, 10);
}

TEST(Fonts, AnchoredTextPlacesItsEdges) {
  test::Harness h;
  gui::Rect right{}, centre{};
  // Painting needs a current ImGui window, so it happens inside the frame; the rectangles are kept
  // outside and compared after it.
  h.body = [&](gui::Frame& f) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    right = paint_text(dl, f.context(), {300, 100}, gui::Align::Right, gui::VAlign::Bottom, "999+", bold_font(12),
                       palette::kInk);
    centre = paint_text(dl, f.context(), {300, 200}, gui::Align::Center, gui::VAlign::Center, "O",
                        extrabold_font(24.8f), palette::kInk);
  };
  h.frames(1);
  // With Right and Bottom the anchor {300, 100} is the far corner of the text, so a longer string
  // would grow to the left.
  EXPECT_FLOAT_EQ(right.max.x, 300);
  EXPECT_FLOAT_EQ(right.max.y, 100);
  EXPECT_NEAR(centre.center().x, 300, 1e-3);
  EXPECT_NEAR(centre.center().y, 200, 1e-3);
}

}  // namespace
}  // namespace orbisk_ui
