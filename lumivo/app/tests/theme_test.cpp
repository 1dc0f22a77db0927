/*
 * Pins what the light and dark palettes turn into: first the Visuals that visuals_for_palette
 * builds, then the ImGuiStyle that imgui_style fills from them. A changed palette colour breaks
 * the literal values here, while the comparisons with the palette's own accessors follow it.
 */
#include "lumivo/app/theme.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

namespace lumivo_app {
namespace {

TEST(LumivoTheme, SelectionFillIsTheAccentTimesPointThreeFive) {
  // Alpha is scaled along with red, green and blue: 255 * 0.35 = 89.25 gives 89, and 255 * 0.6
  // gives the 153 below.
  EXPECT_EQ(visuals_for_palette(kLightPalette).selection_fill, (gui::Color32{76, 46, 15, 89}));
  EXPECT_EQ(visuals_for_palette(kDarkPalette).selection_fill, (gui::Color32{84, 54, 22, 89}));
  EXPECT_EQ(scaled_color(kLightPalette.accent(), 0.6f), (gui::Color32{130, 78, 26, 153}));
  EXPECT_EQ(scaled_color(kDarkPalette.accent(), 0.6f), (gui::Color32{144, 92, 38, 153}));
}

TEST(LumivoTheme, PressedHasTheAccentOutlineAndHoverAndOpenShareTheFill) {
  for (const UiPalette& p : {kLightPalette, kDarkPalette}) {
    const Visuals v = visuals_for_palette(p);
    EXPECT_EQ(v.dark, p.dark);
    EXPECT_EQ(v.pressed.outline, p.accent());
    EXPECT_EQ(v.rest.outline, p.outline());
    EXPECT_EQ(v.hovered.fill, v.open.fill);
    EXPECT_EQ(v.hovered.fill, p.hover());
    EXPECT_EQ(v.rest.fill, p.field());
    EXPECT_EQ(v.inactive.fill, p.panel());
    EXPECT_EQ(v.inactive.foreground, p.secondary());
    EXPECT_EQ(v.rest.foreground, p.text());
    EXPECT_FLOAT_EQ(v.rest.outline_width, 0.7f);
    EXPECT_FLOAT_EQ(v.pressed.corner_radius, 6);
    EXPECT_EQ(v.window_shadow.color.a, p.dark ? 110 : 40);
    EXPECT_EQ(v.popup_shadow.color.a, p.dark ? 100 : 34);
    EXPECT_FLOAT_EQ(v.window_radius, 10);
    EXPECT_FLOAT_EQ(v.menu_radius, 8);
  }
}

TEST(LumivoTheme, TheImGuiStyleCarriesThePalette) {
  ImGuiContext* c = ImGui::CreateContext();
  ImGuiStyle light, dark;
  imgui_style(visuals_for_palette(kLightPalette), light);
  imgui_style(visuals_for_palette(kDarkPalette), dark);
  auto same = [](ImVec4 v, gui::Color32 c) {
    // ImGui keeps channels as floats from 0 to 1. Adding 0.5 rounds to the nearest step; plain
    // truncation could turn a 76 stored as 75.99 into 75.
    return int(v.x * 255 + 0.5f) == c.r && int(v.y * 255 + 0.5f) == c.g && int(v.z * 255 + 0.5f) == c.b &&
           int(v.w * 255 + 0.5f) == c.a;
  };
  EXPECT_TRUE(same(light.Colors[ImGuiCol_WindowBg], kLightPalette.window()));
  EXPECT_TRUE(same(dark.Colors[ImGuiCol_WindowBg], kDarkPalette.window()));
  EXPECT_TRUE(same(light.Colors[ImGuiCol_Text], kLightPalette.text()));
  // The selection fill arrives as it is, its colour channels not divided by the alpha again.
  EXPECT_TRUE(same(light.Colors[ImGuiCol_Header], {76, 46, 15, 89}));
  EXPECT_TRUE(same(dark.Colors[ImGuiCol_ButtonHovered], kDarkPalette.hover()));
  EXPECT_FLOAT_EQ(light.FrameRounding, 6);
  // Reached even after a failed check, since EXPECT carries on; an ASSERT above would leave the
  // context behind.
  ImGui::DestroyContext(c);
}

}  // namespace
}  // namespace lumivo_app
