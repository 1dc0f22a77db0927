#pragma once
// The status bar: at the left the slide's position and the text language;
// at the right notes and comments, the three view buttons, the zoom slider
// with its percentage and the button that fits the slide to the window,
// laid out from the right edge leftwards. Buttons write into the status
// bar's own one-Command slot, the slider sets the canvas zoom itself.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lumivo/app/app.hpp"

namespace lumivo_ui {

// The zoom the status bar shows: the manual factor, else the fitted one.
float shown_zoom(const lumivo_edit::ViewState& view);
// "{} %" with the zoom in whole percent.
std::string zoom_percent_text(float zoom);
// A dragged slider value snapped to a simple number (steps of 1, 2, 5, 10...
// about a twentieth of the value).
float snap_zoom_percent(float percent);

// "Folie 2 von 3" for the second of three slides, translated.
std::string slide_position_text(std::size_t current, std::size_t count);
// The name of a text language tag ("en-GB") in the interface language; a tag
// without a name in the tables is shown as it stands.
std::string text_language_name(std::string_view tag);
// The left texts: the slide's position and the text language at 11.5 pt in
// the secondary colour, 14 pt apart; returns where they end.
float status_bar_left(lumivo_app::App& app, gui::Frame& f, const gui::Rect& row);

// Draws the whole bar inside `row`: the left texts, then the controls from
// the right end; a queued Command goes to the App's pending list after the
// row.
void status_bar_content(lumivo_app::App& app, gui::Frame& f, const gui::Rect& row);

}  // namespace lumivo_ui
