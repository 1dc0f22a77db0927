#pragma once
// Orbisk's one look: a light style on warm paper tones with a navy ink. The
// palette that our own widgets paint with, the colour arithmetic they share
// (mix, fade), and what is written into ImGui's style once per window so that
// the toolkit's own windows, pop-ups and scroll bars match. The desktop's dark
// mode is not read; there is no theme setting.

#include <cstdint>

#include "shared/gui/context.hpp"
#include "shared/gui/types.hpp"

struct ImGuiStyle;

namespace orbisk_ui {

// An RGBA colour with premultiplied alpha, one byte a channel.
struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// An opaque colour from 0xRRGGBB.
constexpr Color rgb(std::uint32_t hex) {
  return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), 255};
}

inline constexpr Color kTransparent{0, 0, 0, 0};

// The palette (roles in the comments).
namespace palette {
inline constexpr Color kInk = rgb(0x152641);          // text, dark button, shadows
inline constexpr Color kInkHover = rgb(0x223a5e);     // dark button hovered
inline constexpr Color kAccent = rgb(0x2a5f9e);       // links, focus, blue button, ticks
inline constexpr Color kAccentHover = rgb(0x24518a);  // blue button hovered
inline constexpr Color kAmber = rgb(0xc8861a);        // create actions
inline constexpr Color kAmberHover = rgb(0xb57815);
inline constexpr Color kDanger = rgb(0xa2442c);       // destructive actions
inline constexpr Color kDangerBorder = rgb(0xdcb7ac);
inline constexpr Color kMuted = rgb(0x5c6b83);        // captions, icon buttons
inline constexpr Color kPlaceholder = rgb(0x8b95a7);  // hints, disabled entries
inline constexpr Color kControlBorder = rgb(0xd5cdbb);
inline constexpr Color kSelection = rgb(0x9eb6d3);    // text selection, hovered border
inline constexpr Color kHairline = rgb(0xe5dfd2);     // separators, window border
inline constexpr Color kSoftFill = rgb(0xeeeae0);     // search field, tracks, hovered entries
inline constexpr Color kPressedFill = rgb(0xe5eaee);
inline constexpr Color kHoverFill = rgb(0xf8f4ec);
inline constexpr Color kPaper = rgb(0xfffdf9);        // windows, cards
inline constexpr Color kPage = rgb(0xf4f1ea);         // panels
inline constexpr Color kWhite = rgb(0xffffff);
}  // namespace palette

// a when t <= 0, b when t >= 1, else each channel round(a(1-t) + bt).
Color mix(Color a, Color b, float t);
// Each channel times f (c·f + 0.5, clamped, truncated): opacity f.
Color fade(Color c, float f);
// The straight colour the painter takes.
gui::Color32 straight(Color c);

// The colour faded by the opacity the current ImGui scope paints with (the
// fades of cards, pages and toasts), not counting a disabled scope.
Color scoped(Color c);
// That opacity: ImGui's style alpha without the disabled factor.
float scope_opacity();
// True when the current ImGui scope is disabled (BeginDisabled).
bool scope_disabled();

// The five named text styles, each a size and family.
enum class TextStyle : std::uint8_t { Small, Body, Monospace, Button, Heading };

// Spacing, scroll bars and rounding of the mail style.
void apply_mail_style(ImGuiStyle& style);
// The visuals: colours of ImGui's own widgets by state, fills, borders.
void apply_mail_visuals(ImGuiStyle& style);

// Writes the whole mail style into every open window's ImGui context.
void install_theme(gui::Context& ctx);
// Writes it into the current window's context when that window was opened
// after the theme was installed; cheap when it is already there.
void ensure_theme(gui::Frame& frame);

}  // namespace orbisk_ui
