#pragma once
// The controls at the right of the status bar: notes and comments, the
// three view buttons, the zoom slider with its percentage and the button
// that fits the slide to the window. Laid out from the right edge leftwards;
// buttons write into the status bar's own one-Command slot, the slider sets
// the canvas zoom itself.

#include <optional>
#include <string>

#include "lumivo/app/app.hpp"

namespace lumivo_ui {

// The zoom the status bar shows: the manual factor, else the fitted one.
float shown_zoom(const lumivo_edit::ViewState& view);
// "{} %" with the zoom in whole percent.
std::string zoom_percent_text(float zoom);
// A dragged slider value snapped to a simple number (steps of 1, 2, 5, 10...
// about a twentieth of the value).
float snap_zoom_percent(float percent);

// Draws the controls inside `row` (the part of the status bar left free);
// a queued Command goes to the App's pending list after the row.
void status_bar_content(lumivo_app::App& app, gui::Frame& f, const gui::Rect& row);

}  // namespace lumivo_ui
