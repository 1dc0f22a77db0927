#pragma once
// The hand-drawn widgets the account interface and the share dialog share:
// primary, secondary and text buttons, a tile with an icon, a menu row, the
// body of a drop-down list and the Talvo mark; plus text helpers. Widgets
// draw at ImGui's cursor in the current window, keep no state between
// frames and note themselves in the accessibility record.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "shared/gui/context.hpp"
#include "shared/gui/text_layout.hpp"
#include "shared/gui/widgets.hpp"
#include "shared/talvo-konto-ui/account_fonts.hpp"

struct ImDrawList;

namespace talvo_konto_ui {

// A colour with premultiplied alpha, as the programs' palettes keep them.
// It is turned into the painter's straight colour in one place (`straight`).
struct PremulColor {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const PremulColor&, const PremulColor&) = default;
};
gui::Color32 straight(PremulColor c);
// Each channel times `factor`, rounded half up and clamped to 0..255.
PremulColor scale_channels(PremulColor c, float factor);

// The nine colours of the account interface, built each frame from the
// program's light or dark palette.
struct AccountColors {
  std::array<PremulColor, 9> slots{};
  PremulColor accent() const { return slots[0]; }
  PremulColor on_accent() const { return slots[1]; }
  PremulColor link() const { return slots[2]; }
  PremulColor text() const { return slots[3]; }
  PremulColor muted() const { return slots[4]; }
  PremulColor border() const { return slots[5]; }
  PremulColor hover_fill() const { return slots[6]; }
  PremulColor field_fill() const { return slots[7]; }
  PremulColor notice() const { return slots[8]; }
  // A light and a dark set for programs and tests without a palette of their own.
  static AccountColors light();
  static AccountColors dark();
};

using Response = gui::WidgetResponse;

// A disabled button is drawn at half strength and never reports clicks.
Response primary_button(gui::Frame& ui, const AccountColors& colors, std::string_view label, bool enabled = true);
Response secondary_button(gui::Frame& ui, const AccountColors& colors, std::string_view label, bool enabled = true);
// The same with a height and a least width of the caller's (a pop-up's
// full-width rows); a longer label still widens the button.
Response primary_button(gui::Frame& ui, const AccountColors& colors, std::string_view label, gui::Vec2 min_size,
                        bool enabled = true);
Response secondary_button(gui::Frame& ui, const AccountColors& colors, std::string_view label, gui::Vec2 min_size,
                          bool enabled = true);
Response text_button(gui::Frame& ui, const AccountColors& colors, std::string_view label, bool enabled = true);
// The width a primary or secondary button takes for `label`.
float button_width(gui::Context& ctx, std::string_view label, bool primary);
// The icon painter gets the draw list, the 28 x 28 icon square and the colour.
using IconPainter = std::function<void(ImDrawList*, gui::Rect, gui::Color32)>;
Response tile_button(gui::Frame& ui, const AccountColors& colors, std::string_view caption,
                     const IconPainter& icon);
Response menu_row(gui::Frame& ui, const AccountColors& colors, std::string_view label, bool marked);
// The rows of a drop-down list; a chosen row writes its value to `output`
// and closes the enclosing pop-up.
void choice_list(gui::Frame& ui, const AccountColors& colors,
                 std::span<const std::pair<std::uint8_t, std::string>> options, const std::uint8_t& current,
                 std::uint8_t& output);

// The Talvo mark, scaled by the rectangle's width.
void talvo_mark(ImDrawList* dl, gui::Rect rect);
struct TalvoMarkGeometry {
  float corner_radius = 1;
  float stroke_width = 1;
};
TalvoMarkGeometry talvo_mark_geometry(gui::Rect rect);
// The "i" icon of the about tile.
void info_icon(ImDrawList* dl, gui::Rect square, gui::Color32 color);

// The first n characters (scalar values) of a text.
std::string first_chars(std::string_view text, std::size_t n);
// Only the ASCII letters, digits, "-" and "_" of a text, in order.
std::string keep_id_chars(std::string_view text);
// Appends the UTF-8 of every character of `chars` from `start` to `out`.
void collect_chars(std::span<const char32_t> chars, std::size_t start, std::string& out);

// ---- text on the account fonts (used by the panels)

struct TextStyle {
  FontId font;
  gui::Color32 color;
  float wrap = 0;  // 0 or less: one line
};
// The laid-out text; semibold families are drawn bold.
std::shared_ptr<const gui::Galley> lay_out_text(gui::Context& ctx, std::string_view text, const TextStyle& style);
void paint_text(gui::Frame& ui, const gui::Galley& galley, gui::Vec2 top_left);
// Text at the cursor as one item; returns its rectangle.
gui::Rect text_item(gui::Frame& ui, std::string_view text, const TextStyle& style);

}  // namespace talvo_konto_ui
