#pragma once
// The mail window's in-page banner: a rounded tinted box with an icon, one
// wrapping text and, at its right end, the caller's buttons (the extra
// area, laid out right to left). Pages and dialogs use it for errors, hints
// and neutral notes; the extra area talks back only through what it
// captured. Also the framed box the banner and the settings cards are built
// on.

#include <functional>
#include <optional>
#include <string_view>

#include "orbisk/app/lang.hpp"
#include "orbisk/ui/fonts.hpp"
#include "orbisk/ui/widgets.hpp"

namespace orbisk_ui {

// A text colour on a fill.
struct NoticeStyle {
  Color text, fill;
};
inline constexpr NoticeStyle kNoticeError{rgb(0xa2442c), rgb(0xf6e9e4)};
inline constexpr NoticeStyle kNoticeHint{rgb(0x152641), rgb(0xf8efde)};
inline constexpr NoticeStyle kNoticeNeutral{rgb(0x5c6b83), rgb(0xf4f1ea)};

// Where the extra area's buttons go: each ends at `right`, which then moves
// left past it; all are centred on `centre_y`.
struct RightToLeft {
  float right = 0;
  float centre_y = 0;
  float gap = 6;
};
Response right_to_left_button(gui::Frame& ui, RightToLeft& row, ButtonKind kind, std::string_view label,
                              float height = 26);

using NoticeExtra = std::function<void(gui::Frame&, RightToLeft&)>;

// Draws the banner across the available width: icon 16 × 16 and the text
// ("hanken" 13.5 px, wrapping) in the text colour, margins 12 × 7, corner
// radius 8, the extra area's buttons at the right end.
void notice_bar(gui::Frame& ui, std::uint8_t icon, std::string_view text, Color text_colour, Color fill,
                const NoticeExtra& extra = {});
inline void notice_bar(gui::Frame& ui, std::uint8_t icon, std::string_view text, NoticeStyle style,
                       const NoticeExtra& extra = {}) {
  notice_bar(ui, icon, text, style.text, style.fill, extra);
}

// The compose window's "Trotzdem senden" / "Send anyway": sets `send` when clicked.
NoticeExtra send_anyway_button(orbisk_app::Lang lang, bool& send);

// A box `width` wide around `body` (given the inner width): fill, optional
// 1 px border and shadow, corner radius, inner margins. The cursor ends below it.
struct BoxLook {
  Color fill = palette::kPaper;
  std::optional<Color> border;
  float radius = 12;
  gui::Margin margin{20, 20, 16, 16};
  bool shadow = false;  // offset (0, 1), blur 10, the ink at 18 of 255
};
void boxed(gui::Frame& ui, float width, const BoxLook& look, const std::function<void(float inner_width)>& body);

// Asks for one more frame when this frame had input (a click included that
// the toolkit hands over a frame late): screens that act on a click after
// drawing show its result in that frame.
void repaint_after_input(gui::Frame& frame);

}  // namespace orbisk_ui
