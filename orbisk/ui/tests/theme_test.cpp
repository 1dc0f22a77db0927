/*
 * Checks the colour arithmetic on its own, then the style and the scope handling inside frames of
 * the test harness. The callbacks run during h.frames(1) and copy what they see into locals, which
 * are compared afterwards, so the expectations have to follow that call.
 */
#include "orbisk/ui/theme.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "harness.hpp"

namespace orbisk_ui {
namespace {

TEST(Theme, MixAndFade) {
  EXPECT_EQ(mix(palette::kPaper, palette::kWhite, 0), palette::kPaper);
  EXPECT_EQ(mix({0, 0, 0, 0}, palette::kHoverFill, 1), palette::kHoverFill);
  // Fading scales the colour channels together with alpha, so nothing of the ink's colour is left
  // at 0.
  EXPECT_EQ(fade(palette::kInk, 0), (Color{0, 0, 0, 0}));
  EXPECT_EQ(fade(palette::kAccent, 1), palette::kAccent);
  // 0.22 of the accent: (42, 95, 158, 255) × 0.22, +0.5, truncated.
  EXPECT_EQ(fade(palette::kAccent, 0.22f), (Color{9, 21, 35, 56}));
}

TEST(Theme, OneLightStyleInEveryWindow) {
  test::Harness h;
  ImGuiStyle style;
  h.whole = [&](gui::Frame& f) {
    f.ui();
    style = ImGui::GetStyle();
  };
  h.frames(1);
  EXPECT_EQ(style.ItemSpacing.x, 8);
  EXPECT_EQ(style.ItemSpacing.y, 6);
  EXPECT_EQ(style.FramePadding.x, 12);
  EXPECT_EQ(style.ScrollbarSize, 7);
  EXPECT_EQ(style.WindowRounding, 14);
  EXPECT_EQ(style.PopupRounding, 11);
  EXPECT_EQ(style.FrameRounding, 8);
  // ImGui keeps channels as floats from 0 to 1, so they are scaled and rounded before comparing.
  // Alpha is not compared.
  auto is = [](ImVec4 c, Color want) {
    gui::Color32 s = straight(want);
    return std::lround(c.x * 255) == s.r && std::lround(c.y * 255) == s.g && std::lround(c.z * 255) == s.b;
  };
  EXPECT_TRUE(is(style.Colors[ImGuiCol_Text], palette::kInk));
  EXPECT_TRUE(is(style.Colors[ImGuiCol_WindowBg], palette::kPaper));
  EXPECT_TRUE(is(style.Colors[ImGuiCol_FrameBg], palette::kWhite));
  EXPECT_TRUE(is(style.Colors[ImGuiCol_TextSelectedBg], palette::kSelection));
  EXPECT_EQ(style.Colors[ImGuiCol_Button].w, 0) << "a resting button has no fill";
}

TEST(Theme, ScopesFadeOurColours) {
  test::Harness h;
  Color faded{}, disabled{};
  h.body = [&](gui::Frame&) {
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 0.5f);
    faded = scoped(palette::kInk);
    // BeginDisabled multiplies the style's alpha by DisabledAlpha; scoped has to leave that factor
    // out to give the same colour as before.
    ImGui::BeginDisabled();
    disabled = scoped(palette::kInk);
    ImGui::EndDisabled();
    ImGui::PopStyleVar();
  };
  h.frames(1);
  EXPECT_EQ(faded, fade(palette::kInk, 0.5f));
  EXPECT_EQ(disabled, faded) << "a disabled scope's own dimming is the widget's business";
}

}  // namespace
}  // namespace orbisk_ui
