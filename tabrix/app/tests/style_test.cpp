/*
 * Pins down the look of the program: text colours on filled cells, table styles, font names,
 * palettes and the ImGui styles of both themes. The colour and font name lookups are plain
 * functions, while themes, fonts and styles belong to a gui context, so those tests each create a
 * headless one. Styles and fonts must be installed in that context before they are looked up.
 */
#include "tabrix/app/style.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"

namespace tabrix_app {
namespace {

TEST(TabrixAppStyle, TextOnFilledCellsTakesTheHigherContrast) {
  using tabrix_kern::Rgb;
  // These are the two possible results. The greys 0x76 and 0x73 lie just on either side of the
  // switch, so a small change to the calculation shows up here.
  const Rgb dark{0x1D, 0x1D, 0x1F}, light{0xF2, 0xF2, 0xF4};
  struct Case {
    Rgb fill, text;
  } cases[] = {{{0xFF, 0xFF, 0x00}, dark},  {{0x2F, 0x7A, 0x4F}, light}, {{0x76, 0x76, 0x76}, dark},
               {{0x73, 0x73, 0x73}, light}, {{0, 0, 0}, light},          {{255, 255, 255}, dark}};
  for (const Case& c : cases) EXPECT_EQ(contrast_text_color(c.fill), c.text) << int(c.fill.r);
}

// Style 7 comes round to style 1 (7 - 6 = 1), the green one. The flag selects the dark variant's
// colours.
TEST(TabrixAppStyle, TableStylesRepeatEverySix) {
  EXPECT_EQ(table_style(7, false).name, "Grün");
  EXPECT_EQ(table_style(1, true).header_fill, (gui::Color32{0x2F, 0x7A, 0x4F, 255}));
  // The plain style paints nothing: header and bands have alpha 0, and the missing header text
  // colour means that the style sets none.
  const TableStyle plain = table_style(5, false);
  EXPECT_EQ(plain.name, "Schlicht");
  EXPECT_EQ(plain.header_fill.a, 0);
  EXPECT_EQ(plain.band_fill.a, 0);
  EXPECT_FALSE(plain.header_text.has_value());
  EXPECT_TRUE(table_style(3, true).header_text.has_value());
  EXPECT_EQ(table_style(3, true).header_fill, (gui::Color32{0xA8, 0x62, 0x18, 255}));
}

// Bold and italic are families of their own rather than flags on one family, so both together need
// the fourth name.
TEST(TabrixAppStyle, CellFonts) {
  EXPECT_EQ(cell_font_id(12, false, false), (FontId{12, "proportional"}));
  EXPECT_EQ(cell_font_id(12, true, false).family, "bold");
  EXPECT_EQ(cell_font_id(12, false, true).family, "italic");
  EXPECT_EQ(cell_font_id(12, true, true).family, "bold-italic");
}

TEST(TabrixAppStyle, PalettesFollowThePreference) {
  gui::Options o;
  o.headless = true;
  auto ctx = std::move(*gui::Context::create(o));
  EXPECT_EQ(theme_preference(*ctx), ThemePreference::System);
  EXPECT_FALSE(ui_palette(*ctx).dark());  // the system's theme is unknown: light
  set_theme_preference(*ctx, ThemePreference::Dark);
  EXPECT_TRUE(ui_palette(*ctx).dark());
  EXPECT_EQ(ui_palette(*ctx).color(7), (gui::Color32{0xF2, 0xF2, 0xF4, 255}));
  // Translucent entries are premultiplied and come out straight.
  EXPECT_EQ(light_palette().color(12), gui::from_premultiplied(6, 14, 9, 30));
  // Alpha stays as it is while the colour is divided by it: red 6 at alpha 30 comes out as 6 * 255
  // / 30 = 51.
  EXPECT_EQ(light_palette().color(12).a, 30);
}

TEST(TabrixAppStyle, EveryInterfaceFamilyResolves) {
  gui::Options o;
  o.headless = true;
  auto ctx = std::move(*gui::Context::create(o));
  install_interface_fonts(*ctx);
  gui::FontSystem& fonts = gui::text_engine(*ctx).fonts;
  // Without an installed font file the families have nothing to resolve to, so the test is skipped
  // on such machines instead of failing.
  if (!interface_font_files().files[0]) GTEST_SKIP() << "no interface font installed";
  for (std::string_view family : kInterfaceFamilies) EXPECT_TRUE(fonts.has_family(family)) << family;
  EXPECT_TRUE(fonts.has_family("talvo-konto-semibold"));
  // A registered name alone is not enough; the family must also lead to a loaded face.
  EXPECT_NE(fonts.primary("bold", false, false).face, nullptr);
}

TEST(TabrixAppStyle, ThemeStylesCarryTheAccent) {
  gui::Options o;
  o.headless = true;
  auto ctx = std::move(*gui::Context::create(o));
  install_styles(*ctx);
  const ImGuiStyle& dark = theme_style(*ctx, ThemeSlot::Dark);
  const ImGuiStyle& light = theme_style(*ctx, ThemeSlot::Light);
  // In ImGui's colour vector y is the green channel, from 0 to 1, so the accent's green byte is
  // divided by 255: 0xB0 in the dark theme, 0x7A in the light one.
  EXPECT_NEAR(dark.Colors[ImGuiCol_CheckMark].y, 0xB0 / 255.f, 1e-6);
  EXPECT_NEAR(light.Colors[ImGuiCol_CheckMark].y, 0x7A / 255.f, 1e-6);
  EXPECT_EQ(light.FrameRounding, 6);
  EXPECT_EQ(light.WindowRounding, 12);
}

}  // namespace
}  // namespace tabrix_app
