#pragma once
// Small pieces of the window: the toast's frame.

#include <filesystem>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {

// The toast's fill, premultiplied: its base colour with every premultiplied
// channel multiplied by 0.86 x opacity.
gui::Color32 toast_fill(gui::Color32 base, float opacity);
// Its text colour, straight alpha: the palette's text with every
// premultiplied channel times the opacity.
gui::Color32 toast_text_color(gui::Color32 text, float opacity);

// The toast over the bottom of the window while one is shown.
void toast_frame(lumivo_app::App& app, gui::Frame& f);


}  // namespace lumivo_ui
