#pragma once
// The interface theme: each UiPalette turned into the toolkit's visual
// style, so standard widgets (buttons, fields, menus, pop-ups, selections)
// match the program's own panels. The light set is the light theme and the
// dark set the dark theme; the frame picks one of the two each frame.
//
// `Visuals` is a plain description (numbers only, testable without a GUI);
// `imgui_style` maps it onto ImGui 1.86, which lacks shadows, weak fills
// and expansion: those go to the nearest style colour or are drawn by hand
// where the program draws its own frames.

#include <cstdint>

#include "lumivo/app/palette.hpp"
#include "shared/gui/types.hpp"

struct ImGuiStyle;
struct ImDrawList;

namespace gui {
class Context;
struct TextFormat;
}

namespace lumivo_app {

struct WidgetVisuals {
  gui::Color32 fill;        // normal and weak fill alike
  gui::Color32 outline;
  float outline_width = 0.7f;
  gui::Color32 foreground;  // text and icons
  float corner_radius = 6;
  float expansion = 0;
};

struct ShadowVisuals {
  float offset_x = 0, offset_y = 0, blur = 0, spread = 0;
  gui::Color32 color;
};

struct Visuals {
  bool dark = false;
  gui::Color32 text;  // every text
  WidgetVisuals inactive, rest, hovered, pressed, open;  // inactive: not interactive
  gui::Color32 selection_fill, selection_outline;
  float selection_outline_width = 1;
  gui::Color32 link, faint_background, extreme_background;
  gui::Color32 window_fill, window_outline;
  float window_outline_width = 0.5f;
  float window_radius = 10;
  ShadowVisuals window_shadow;
  float menu_radius = 8;
  ShadowVisuals popup_shadow;
  gui::Color32 panel_fill;
};

// A colour with each of its four channels times `factor`, rounded and held
// in 0..255 (the selection fill is the accent times 0.35).
gui::Color32 scaled_color(gui::Color32 c, float factor);

Visuals visuals_for_palette(const UiPalette& palette);

// ImGui's style for one set of visuals.
void imgui_style(const Visuals& v, ImGuiStyle& out);

// Registers the two styles for the window's context; `use_theme` then makes
// the one of the palette current for this frame.
void apply_ui_theme(gui::Context& ctx);
void use_theme(gui::Context& ctx, bool dark);

// A shadow drawn by hand under a rounded rectangle (ImGui has none).
void draw_shadow(ImDrawList* dl, gui::Rect r, float radius, const ShadowVisuals& s);

// Text of the panels in the interface's proportional face.
gui::TextFormat ui_text(gui::Color32 color, float size, bool bold = false);

}  // namespace lumivo_app
