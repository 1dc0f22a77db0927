#pragma once
// Orbisk's typefaces and text painting: the nine embedded font files
// registered as five families (install_fonts, which then installs the theme),
// the font ids every screen draws with, the shadow presets, and small
// helpers that lay out and paint one text with the current scope's opacity.

#include <memory>
#include <string_view>

#include "orbisk/ui/theme.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/fonts.hpp"
#include "shared/gui/text_layout.hpp"

struct ImDrawList;

namespace orbisk_ui {

inline constexpr std::string_view kHanken = "hanken";
inline constexpr std::string_view kHankenSemibold = "hanken-semibold";
inline constexpr std::string_view kHankenBold = "hanken-bold";
inline constexpr std::string_view kHankenExtrabold = "hanken-extrabold";
inline constexpr std::string_view kSpaceMono = "space-mono";

// What a screen passes for a text: a size in pixels and a family.
struct FontId {
  float size = 14;
  std::string_view family = kHanken;
  friend bool operator==(const FontId&, const FontId&) = default;
};

constexpr FontId regular_font(float size) { return {size, kHanken}; }
constexpr FontId semibold_font(float size) { return {size, kHankenSemibold}; }
constexpr FontId bold_font(float size) { return {size, kHankenBold}; }
constexpr FontId extrabold_font(float size) { return {size, kHankenExtrabold}; }
constexpr FontId mono_font(float size) { return {size, kSpaceMono}; }

// The named text styles: small 12 "hanken", body 14 "hanken", monospace 12.5
// "space-mono", button 13.5 "hanken-semibold", heading 22 "hanken-extrabold".
FontId text_style_font(TextStyle style);

// The font definitions of the embedded files: nine font-data names and the
// families "hanken", "hanken-semibold", "hanken-bold", "hanken-extrabold",
// "space-mono", "proportional" (as "hanken") and "monospace" (as "space-mono").
gui::FontDefinitions mail_font_definitions();

// Once, before the first frame: registers the fonts with the context's text
// engine (the toolkit's own families stay as the last fallbacks, emoji
// included), then installs the theme into every open window.
void install_fonts(gui::Context& ctx);

// ---- text

gui::TextFormat text_format(FontId font, Color color);
// One text laid out (from the engine's cache when unchanged). `wrap` <= 0
// keeps it on one row.
std::shared_ptr<const gui::Galley> lay_out(gui::Context& ctx, std::string_view text, FontId font,
                                           Color color, float wrap = 0);
// Paints a laid-out text with its top-left corner at `pos`, at the current
// scope's opacity.
void paint_galley(ImDrawList* dl, gui::Context& ctx, const gui::Galley& galley, gui::Vec2 pos);
// One row of text placed at an anchor (left/centre/right, top/centre/bottom);
// returns its rectangle.
gui::Rect paint_text(ImDrawList* dl, gui::Context& ctx, gui::Vec2 at, gui::Align h, gui::VAlign v,
                     std::string_view text, FontId font, Color color);

// ---- shadows

// The toolkit's shadow record: offset, blur and spread in points, colour
// premultiplied.
struct Shadow {
  std::int8_t dx = 0, dy = 0;
  std::uint8_t blur = 0;
  std::uint8_t spread = 0;
  Color color;
  friend bool operator==(const Shadow&, const Shadow&) = default;
};

constexpr Shadow shadow_small() { return {0, 1, 10, 0, {1, 3, 5, 18}}; }
constexpr Shadow shadow_medium() { return {0, 10, 30, 0, {4, 7, 12, 48}}; }
constexpr Shadow shadow_large() { return {0, 22, 60, 0, {7, 12, 20, 80}}; }

// A soft shadow under a rounded rectangle, outside the current clip area too.
void paint_shadow(ImDrawList* dl, gui::Rect rect, float rounding, const Shadow& shadow);

}  // namespace orbisk_ui
