/*
 * Converts the palette's premultiplied colours for ImGui and writes them, with the mail style's
 * spacing and rounding, into ImGui styles. install_theme() covers the windows that exist when it
 * runs, while ensure_theme() looks at the current one and writes only where has_theme() finds the
 * style missing. Drawing code that bypasses ImGui's style passes its colours through scoped(),
 * which fades them with the current scope. No state is kept here: the scope and style functions
 * work on whichever ImGui context is current.
 */
#include "orbisk/ui/theme.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/painter.hpp"

namespace orbisk_ui {

namespace {

std::uint8_t clamp_byte(float v) { return std::uint8_t(std::clamp(v, 0.f, 255.f)); }

// ImGui keeps straight float colours.
ImVec4 v4(Color c, float alpha = 1) {
  // The factor scales the alpha channel alone, as straight colours need: kMuted at 0.35 keeps its
  // red of 92 / 255 and gets an alpha of 0.35.
  gui::Color32 s = straight(c);
  return ImVec4(s.r / 255.f, s.g / 255.f, s.b / 255.f, s.a / 255.f * alpha);
}

}  // namespace

Color mix(Color a, Color b, float t) {
  // Written as a negation so that a NaN t, which fails every comparison, also gives a.
  if (!(t > 0)) return a;
  if (t >= 1) return b;
  auto ch = [&](std::uint8_t x, std::uint8_t y) { return clamp_byte(std::round(x * (1 - t) + y * t)); };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

Color fade(Color c, float f) {
  // Colour and alpha are scaled alike because the channels are premultiplied. A channel of 255 at
  // f = 0.5 gives 127.5 + 0.5 = 128.
  auto ch = [&](std::uint8_t x) { return clamp_byte(std::floor(std::clamp(x * f + 0.5f, 0.f, 255.f))); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

gui::Color32 straight(Color c) { return gui::from_premultiplied(c.r, c.g, c.b, c.a); }

bool scope_disabled() {
  ImGuiContext* g = ImGui::GetCurrentContext();
  return g && (g->CurrentItemFlags & ImGuiItemFlags_Disabled);
}

float scope_opacity() {
  if (!ImGui::GetCurrentContext()) return 1;
  const ImGuiStyle& s = ImGui::GetStyle();
  float a = s.Alpha;
  // BeginDisabled() has multiplied the style alpha by DisabledAlpha, and the division takes that
  // out again: a card at 0.8 reads 0.4 while disabled, and 0.4 / 0.5 is 0.8.
  if (scope_disabled() && s.DisabledAlpha > 0) a /= s.DisabledAlpha;
  return std::clamp(a, 0.f, 1.f);
}

Color scoped(Color c) {
  float o = scope_opacity();
  return o >= 1 ? c : fade(c, o);
}

void apply_mail_style(ImGuiStyle& s) {
  s.ItemSpacing = ImVec2(8, 6);
  s.FramePadding = ImVec2(12, 6);
  s.ItemInnerSpacing = ImVec2(8, 6);
  // Scroll bars: thin, with a handle that shows more while it is used.
  s.ScrollbarSize = 7;
  s.ScrollbarRounding = 7;
  s.GrabMinSize = 12;
  s.WindowRounding = 14;
  s.ChildRounding = 0;
  s.PopupRounding = 11;
  s.FrameRounding = 8;
  s.GrabRounding = 8;
  s.TabRounding = 8;
  s.WindowBorderSize = 1;
  s.PopupBorderSize = 1;
  s.FrameBorderSize = 1;
  s.ChildBorderSize = 0;
  s.WindowPadding = ImVec2(6, 6);
  s.DisabledAlpha = 0.5f;
  s.Alpha = 1;
}

void apply_mail_visuals(ImGuiStyle& s) {
  using namespace palette;
  // Fills the whole colour table, so entries not named below keep ImGui's light values. It has to
  // run before the assignments, which it would overwrite.
  ImGui::StyleColorsLight(&s);
  ImVec4* c = s.Colors;
  c[ImGuiCol_Text] = v4(kInk);
  c[ImGuiCol_TextDisabled] = v4(kPlaceholder);
  c[ImGuiCol_WindowBg] = v4(kPaper);
  c[ImGuiCol_ChildBg] = v4(kTransparent);
  c[ImGuiCol_PopupBg] = v4(kPaper);
  c[ImGuiCol_Border] = v4(kHairline);
  c[ImGuiCol_BorderShadow] = v4(kTransparent);
  c[ImGuiCol_FrameBg] = v4(kWhite);
  c[ImGuiCol_FrameBgHovered] = v4(kHoverFill);
  c[ImGuiCol_FrameBgActive] = v4(kPressedFill);
  c[ImGuiCol_TitleBg] = v4(kPage);
  c[ImGuiCol_TitleBgActive] = v4(kPage);
  c[ImGuiCol_TitleBgCollapsed] = v4(kPage);
  c[ImGuiCol_MenuBarBg] = v4(kPage);
  c[ImGuiCol_ScrollbarBg] = v4(kTransparent);
  c[ImGuiCol_ScrollbarGrab] = v4(kMuted, 0.35f);
  c[ImGuiCol_ScrollbarGrabHovered] = v4(kMuted, 0.55f);
  c[ImGuiCol_ScrollbarGrabActive] = v4(kMuted, 0.8f);
  c[ImGuiCol_CheckMark] = v4(kAccent);
  c[ImGuiCol_SliderGrab] = v4(kAccent);
  c[ImGuiCol_SliderGrabActive] = v4(kAccentHover);
  // The weak fill of a resting button is transparent.
  c[ImGuiCol_Button] = v4(kTransparent);
  c[ImGuiCol_ButtonHovered] = v4(kHoverFill);
  c[ImGuiCol_ButtonActive] = v4(kPressedFill);
  c[ImGuiCol_Header] = v4(kPressedFill);
  c[ImGuiCol_HeaderHovered] = v4(kSoftFill);
  c[ImGuiCol_HeaderActive] = v4(kPressedFill);
  c[ImGuiCol_Separator] = v4(kHairline);
  c[ImGuiCol_SeparatorHovered] = v4(kAccent);
  c[ImGuiCol_SeparatorActive] = v4(kAccent);
  c[ImGuiCol_ResizeGrip] = v4(kTransparent);
  c[ImGuiCol_ResizeGripHovered] = v4(kSelection);
  c[ImGuiCol_ResizeGripActive] = v4(kAccent);
  c[ImGuiCol_TextSelectedBg] = v4(kSelection);
  c[ImGuiCol_NavHighlight] = v4(kAccent);
  c[ImGuiCol_ModalWindowDimBg] = v4(kInk, 0.25f);
}

namespace {

// Two fields stand for the whole style, one from each half that write_style() writes. The exact
// float comparison works because both sides come from the same v4() arithmetic.
bool has_theme(const ImGuiStyle& s) {
  const ImVec4 want = v4(palette::kPaper);
  const ImVec4& have = s.Colors[ImGuiCol_WindowBg];
  return have.x == want.x && have.y == want.y && have.z == want.z && s.PopupRounding == 11;
}

void write_style(ImGuiStyle& s) {
  apply_mail_visuals(s);
  apply_mail_style(s);
}

}  // namespace

void install_theme(gui::Context& ctx) {
  // The loop switches ImGui's current context, so the caller's is kept here and put back at the
  // end.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  for (gui::ViewportId id : ctx.viewport_ids()) {
    ImGuiContext* ic = ctx.imgui_context(id);
    if (!ic) continue;
    ImGui::SetCurrentContext(ic);
    write_style(ImGui::GetStyle());
  }
  ImGui::SetCurrentContext(previous);
}

void ensure_theme(gui::Frame& frame) {
  frame.ui();
  ImGuiStyle& s = ImGui::GetStyle();
  if (!has_theme(s)) write_style(s);
}

}  // namespace orbisk_ui
