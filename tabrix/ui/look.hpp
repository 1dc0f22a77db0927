#pragma once
// The chrome's look: the palette slots by name with the variant of the
// current theme, colours at an opacity factor, text painted and measured
// through the text engine at any size and family, and the push button the
// ribbon, steppers and dialogs share (ImGui's button frame with a label of
// our own, so "F" can be bold and "−" exists in every font).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/gui/text_layout.hpp"
#include "tabrix/app/style.hpp"

namespace tabrix_ui {

using tabrix_app::SheetPalette;

// The palette's slots.
enum Slot : std::uint8_t {
  window_bg = 0,
  chrome_bg = 1,
  sheet_bg = 2,
  card_bg = 3,
  text = 7,
  text_secondary = 8,
  text_faint = 9,
  border = 10,
  accent = 11,
  accent_wash = 12,
  raised = 13,
  hover = 14,
};

// The variant of the context's theme: dark, light, or (following the
// system, which SDL 2 cannot tell) the toolkit's default, light.
const SheetPalette& sheet_palette(gui::Context& ctx);
// A slot as a straight colour.
gui::Color32 colour(const SheetPalette& palette, Slot slot);
// A slot whose premultiplied bytes are each multiplied by `factor` (rounded,
// clamped to 0-255), as a straight colour.
gui::Color32 at_opacity(const SheetPalette& palette, Slot slot, float factor);
gui::Color32 rgb(std::uint32_t hex, std::uint8_t alpha = 255);

// A text format: family ("proportional", "semibold", "bold", "italic"),
// size in points and colour.
gui::TextFormat text_format(std::string_view family, float size, gui::Color32 colour);
// The laid-out width of one row of text.
float text_width(gui::Context& ctx, std::string_view text, const gui::TextFormat& format);
// One row of text anchored at `at` in the current ImGui window.
gui::Rect paint_text(gui::Frame& frame, gui::Vec2 at, gui::Align h, gui::VAlign v, std::string_view text,
                     const gui::TextFormat& format);

struct ButtonLook {
  gui::TextFormat format;       // colour: ImGui's text colour when alpha is 0
  gui::Vec2 min_size{0, 0};
  bool selected = false;        // ImGui's header look
  bool enabled = true;
  bool frameless = false;       // no fill until hovered (menu and list rows)
  std::optional<gui::Color32> fill;  // instead of ImGui's button colours
  float width = 0;              // exact width when > 0
};

struct ButtonResponse {
  bool clicked = false;
  bool hovered = false;
  gui::Rect rect;
};

// A push button at ImGui's cursor with ImGui's padding; `id` distinguishes
// equal labels. Notes itself for accessibility under its label.
ButtonResponse text_button(gui::Frame& frame, std::string_view id, std::string_view label, const ButtonLook& look);
// The width text_button gives a label without minimum.
float button_width(gui::Frame& frame, std::string_view label, const gui::TextFormat& format);

// Inside an open pop-up placed with ImGuiCond_Appearing: moves it back
// onto the display when it sticks out (a drop-down under a button near the
// window's edge).
void keep_popup_on_screen(gui::Frame& frame);
// Closes the current pop-up (and the menus it was opened from) and asks
// for the frame that shows it closed: the frame loop sleeps otherwise.
void close_popup(gui::Frame& frame);
// Places the next pop-up under `anchor` when it appears.
void place_popup_below(const gui::Rect& anchor);

// The rectangle of ImGui's last item.
gui::Rect last_item_rect();
// Notes ImGui's last item for accessibility.
void note_item(gui::Frame& frame, gui::Role role, std::string_view name, bool enabled = true);

}  // namespace tabrix_ui
