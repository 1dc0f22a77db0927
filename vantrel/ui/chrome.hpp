#pragma once
// The chrome of Vantrel's window: the ten colours of the current look and
// the small controls every dialog and drop-down shares (push button,
// drop-down row, the icons the status bar and Settings use).

#include <array>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/gui/widgets.hpp"

struct ImDrawList;

namespace vantrel_ui {

// c0 background, c1 panel background, c2 third background, c3 border and
// pressed fill, c4 text, c5 secondary text, c6 accent, c7 selected fill,
// c8 hover fill, c9 field background; all opaque.
struct ChromePalette {
  std::array<gui::Color32, 10> c{};
  bool dark = false;
  gui::Color32 bar() const { return c[0]; }
  gui::Color32 panel() const { return c[1]; }
  gui::Color32 page_area() const { return c[2]; }
  gui::Color32 border() const { return c[3]; }
  gui::Color32 text() const { return c[4]; }
  gui::Color32 secondary() const { return c[5]; }
  gui::Color32 accent() const { return c[6]; }
  gui::Color32 selected() const { return c[7]; }
  gui::Color32 hover() const { return c[8]; }
  gui::Color32 field() const { return c[9]; }
};

// The dark set when `dark`, else the white set when `white`, else the light set.
ChromePalette chrome_palette(bool dark, bool white);

// The dialog push button: 13-point label, 28 high, label width + 26 but at
// least 84 wide, radius 6; primary filled with the accent, else the field
// colour with a 1-point border. A disabled button is faded and never clicks.
gui::WidgetResponse dialog_button(gui::Frame& frame, const ChromePalette& pal, std::string_view label, bool primary,
                                  bool enabled = true);
// The width `dialog_button` takes for a label.
float dialog_button_width(gui::Context& ctx, std::string_view label);
inline constexpr float kDialogButtonHeight = 28;

// One full-width row of a drop-down list, at least 170 x 24: the hovered
// row is filled with the accent and has white text; "✓" at the left when
// marked. Reports the click.
gui::WidgetResponse dropdown_row(gui::Frame& frame, const ChromePalette& pal, std::string_view label, bool marked);

// ImGui's own widgets (check boxes, choice boxes, sliders) in the look of
// the palette; for each ImGui context (document window or small window).
void apply_chrome_style(const ChromePalette& pal);

}  // namespace vantrel_ui
