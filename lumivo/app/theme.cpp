/*
 * Derives the colours of each widget state from fixed palette positions, writes them into ImGui
 * styles, and keeps a light and a dark style in the context's store. use_theme copies one of the
 * two over ImGui's current style and builds both first when the store holds none, so it works
 * without an earlier apply_ui_theme. Because the copy replaces the whole style, a change made
 * directly to ImGui::GetStyle() lasts until the next use_theme. draw_shadow and ui_text stand
 * apart: they work from their arguments and do not read the stored styles.
 */
#include "lumivo/app/theme.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "shared/gui/context.hpp"
#include "shared/gui/fonts.hpp"
#include "shared/gui/text_layout.hpp"

namespace lumivo_app {
namespace {

ImVec4 vec4(gui::Color32 c) { return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f); }

WidgetVisuals widget(gui::Color32 fill, gui::Color32 outline, gui::Color32 foreground) {
  WidgetVisuals w;
  w.fill = fill;
  w.outline = outline;
  w.foreground = foreground;
  return w;
}

// The two styles of a window's context, kept in its per-id store.
struct ThemeStyles {
  ImGuiStyle light, dark;
};
const gui::Id kThemeId = gui::Id::from_text("lumivo-theme");

}  // namespace

gui::Color32 scaled_color(gui::Color32 c, float factor) {
  // Adding 0.5 before the truncating cast rounds to nearest, and the clamp works on the int before
  // it is narrowed: 217 * 0.35 = 75.95 gives 76, while 255 * 1.2 = 306 is held at 255.
  auto ch = [&](std::uint8_t v) { return std::uint8_t(std::clamp(int(v * factor + 0.5f), 0, 255)); };
  // Alpha shrinks along with the colour: at 0.35 an opaque 255 becomes 89, so a selection fill
  // lets the background show through.
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Visuals visuals_for_palette(const UiPalette& p) {
  const auto& c = p.colors;  // c[n - 1] is position n
  Visuals v;
  v.dark = p.dark;
  v.text = c[3];
  v.inactive = widget(c[1], c[6], c[4]);
  v.rest = widget(c[7], c[6], c[3]);
  v.hovered = widget(c[8], c[6], c[3]);
  // Pressed shares the hover fill and differs by its outline, which takes c[9], the colour also
  // used for links and selections.
  v.pressed = widget(c[8], c[9], c[3]);
  v.open = widget(c[8], c[6], c[3]);
  v.selection_outline = c[9];
  v.selection_fill = scaled_color(c[9], 0.35f);
  v.link = c[9];
  v.faint_background = c[8];
  v.extreme_background = c[7];
  v.window_fill = c[0];
  v.window_outline = c[6];
  // The order is offset x, offset y, blur, spread, colour. Dark palettes get the higher alpha,
  // here 110 against 40.
  v.window_shadow = {0, 6, 22, 0, {0, 0, 0, std::uint8_t(p.dark ? 110 : 40)}};
  v.popup_shadow = {0, 4, 16, 0, {0, 0, 0, std::uint8_t(p.dark ? 100 : 34)}};
  v.panel_fill = c[1];
  return v;
}

void imgui_style(const Visuals& v, ImGuiStyle& st) {
  // Starts again from ImGui's defaults, so values left in st by an earlier call cannot linger. The
  // dark or light preset then supplies every colour that is not assigned below.
  st = ImGuiStyle();
  if (v.dark)
    ImGui::StyleColorsDark(&st);
  else
    ImGui::StyleColorsLight(&st);
  ImVec4* c = st.Colors;
  c[ImGuiCol_Text] = vec4(v.text);
  c[ImGuiCol_TextDisabled] = vec4(v.inactive.foreground);
  c[ImGuiCol_WindowBg] = vec4(v.window_fill);
  // Fully transparent, so child areas show the fill of the window or pop-up they lie in.
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = vec4(v.window_fill);
  c[ImGuiCol_Border] = vec4(v.rest.outline);
  c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_FrameBg] = vec4(v.rest.fill);
  c[ImGuiCol_FrameBgHovered] = vec4(v.hovered.fill);
  c[ImGuiCol_FrameBgActive] = vec4(v.pressed.fill);
  c[ImGuiCol_MenuBarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_Button] = vec4(v.rest.fill);
  c[ImGuiCol_ButtonHovered] = vec4(v.hovered.fill);
  c[ImGuiCol_ButtonActive] = vec4(v.pressed.fill);
  // Selected rows show the selection fill; hovered and open ones the hover fill.
  c[ImGuiCol_Header] = vec4(v.selection_fill);
  c[ImGuiCol_HeaderHovered] = vec4(v.hovered.fill);
  c[ImGuiCol_HeaderActive] = vec4(v.open.fill);
  c[ImGuiCol_TextSelectedBg] = vec4(v.selection_fill);
  c[ImGuiCol_NavHighlight] = vec4(v.selection_outline);
  c[ImGuiCol_CheckMark] = vec4(v.selection_outline);
  c[ImGuiCol_SliderGrab] = vec4(v.selection_outline);
  c[ImGuiCol_SliderGrabActive] = vec4(v.selection_outline);
  c[ImGuiCol_Separator] = vec4(v.rest.outline);
  c[ImGuiCol_SeparatorHovered] = vec4(v.selection_outline);
  c[ImGuiCol_SeparatorActive] = vec4(v.selection_outline);
  c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_TableRowBgAlt] = vec4(v.faint_background);
  c[ImGuiCol_Tab] = vec4(v.rest.fill);
  c[ImGuiCol_TabHovered] = vec4(v.hovered.fill);
  c[ImGuiCol_TabActive] = vec4(v.selection_fill);
  c[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 100 / 255.f);
  st.WindowRounding = v.window_radius;
  st.WindowBorderSize = v.window_outline_width;
  st.PopupRounding = v.menu_radius;
  st.PopupBorderSize = v.window_outline_width;
  // ImGui has one frame rounding and one border width for all states, so those of the rest state
  // count. A different radius or width in hovered or pressed would have no effect here.
  st.FrameRounding = v.rest.corner_radius;
  st.FrameBorderSize = v.rest.outline_width;
  st.GrabRounding = v.rest.corner_radius;
  st.TabRounding = v.rest.corner_radius;
  st.ChildRounding = 0;
  st.ItemSpacing = ImVec2(8, 6);
}

void apply_ui_theme(gui::Context& ctx) {
  ThemeStyles styles;
  imgui_style(visuals_for_palette(kLightPalette), styles.light);
  imgui_style(visuals_for_palette(kDarkPalette), styles.dark);
  ctx.store().insert(kThemeId, std::move(styles));
}

void use_theme(gui::Context& ctx, bool dark) {
  const ThemeStyles* styles = ctx.store().get<ThemeStyles>(kThemeId);
  if (!styles) {
    apply_ui_theme(ctx);
    // The type and id must match the insert in apply_ui_theme, because the result is dereferenced
    // without another check.
    styles = ctx.store().get<ThemeStyles>(kThemeId);
  }
  // Writes to the style of the current ImGui context, which must exist. Widgets submitted earlier
  // in the frame keep the look they were drawn with.
  ImGui::GetStyle() = dark ? styles->dark : styles->light;
}

void draw_shadow(ImDrawList* dl, gui::Rect r, float radius, const ShadowVisuals& s) {
  if (!dl || s.color.a == 0) return;
  // Rings of falling alpha stand in for a blurred shadow.
  const int steps = std::max(1, int(s.blur / 2));
  // The rings overlap, so the alpha builds up towards the rectangle: its middle lies under all of
  // them, the outer rim under one. A blur of 22 without spread gives 11 rings, growing the
  // rectangle by 11 at k = 11 down to 1 at k = 1.
  for (int k = steps; k >= 1; --k) {
    const float grow = s.spread + s.blur * float(k) / float(steps) / 2;
    // Shares the shadow's alpha among the rings: 110 over 11 rings gives 9 each. The cast below
    // drops any fraction.
    const float a = float(s.color.a) / float(steps) * 0.9f;
    // The corner radius grows with the ring, which keeps its corners concentric with those of the
    // rectangle.
    dl->AddRectFilled(ImVec2(r.min.x + s.offset_x - grow, r.min.y + s.offset_y - grow),
                      ImVec2(r.max.x + s.offset_x + grow, r.max.y + s.offset_y + grow),
                      IM_COL32(s.color.r, s.color.g, s.color.b, int(a)), radius + grow);
  }
}

gui::TextFormat ui_text(gui::Color32 color, float size, bool bold) {
  gui::TextFormat f;
  f.family = std::string(gui::FontDefinitions::kProportional);
  f.size = size;
  f.color = color;
  f.bold = bold;
  return f;
}

}  // namespace lumivo_app
