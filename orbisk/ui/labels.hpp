#pragma once
// The small display pieces of the widget kit: a one-row text cut with "…",
// the caption, hint and heading labels, two kinds of rounded badge, the
// initials avatar, the segmented control, and the two calendar containers
// (reminder cards, the calendar page's top panel).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "orbisk/ui/widgets.hpp"
#include "shared/gui/panels.hpp"

struct ImDrawList;

namespace orbisk_ui {

// The eight (text, fill) pairs of avatars and categories.
struct ColorPair {
  Color text, fill;
};
ColorPair color_pair(std::size_t index);  // index mod 8
// The pair of an address: h = 7, then h = h·31 + byte (mod 256) per byte; h mod 8.
std::size_t avatar_color_index(std::string_view address);

// The text as one row: line breaks become spaces, cut with "…" to fit
// max(width, 8) px. For the caller to measure and paint.
std::shared_ptr<const gui::Galley> elided_galley(gui::Context& ctx, std::string_view text, FontId font,
                                                 Color colour, float width);

// Labels wrapped at the available width, not selectable.
Response field_label(gui::Frame& ui, std::string_view text);   // "hanken-bold" 12.5, muted
Response hint_text(gui::Frame& ui, std::string_view text);     // "hanken" 13.5, muted
Response dialog_title(gui::Frame& ui, std::string_view text);  // "hanken-extrabold" 17, ink
// A label in any font and colour, wrapped at `wrap` (0: the available width).
Response text_label(gui::Frame& ui, std::string_view text, FontId font, Color colour, float wrap = 0);

// A rounded badge, 20 px high; not clickable.
Response chip(gui::Frame& ui, std::string_view text, Color text_colour, std::optional<Color> fill);
// A badge painted with its left edge at x, centred on y; returns its width.
float paint_tag(ImDrawList* dl, gui::Context& ctx, float x, float y, std::string_view text, Color text_colour,
                std::optional<Color> fill);
// A round avatar with the person's initials; returns the initials' rectangle.
gui::Rect paint_avatar(ImDrawList* dl, gui::Context& ctx, float cx, float cy, float diameter,
                       std::string_view name, std::string_view address);

// One of a few options; returns the option chosen in this frame when it
// differs from `selected`. The thumb glides to a new choice over 0.22 s.
// `available`: the width it may take (none: the rest of the line).
std::optional<std::size_t> segmented_control(gui::Frame& ui, std::string_view id,
                                             std::span<const std::string_view> options,
                                             std::optional<std::size_t> selected,
                                             std::optional<float> available = std::nullopt);

// The sizes the segmented control settles on for an available width.
struct SegmentFit {
  float font_size = 12.5f;
  float pad = 12;
  std::vector<float> widths;  // of each segment, padding included
  float total = 0;            // sum of segments + 4
};
SegmentFit fit_segments(gui::Context& ctx, std::span<const std::string_view> options, float available);

// The calendar's reminder window body: one card per due reminder, 8 px apart.
void reminder_cards(gui::Frame& ui, std::size_t count, const std::function<void(std::size_t)>& card_body);
// The calendar page's 56 px top panel "calendar-top".
gui::PanelResponse calendar_top_panel(gui::Frame& ui, const std::function<void(const gui::Rect&)>& body);

}  // namespace orbisk_ui
