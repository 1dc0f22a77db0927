#pragma once
// Small pieces of the window: the toast's frame, and the comparison of two
// file paths by their canonical text.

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

// True when both paths name the same file: their absolute, normalised
// forms with every link that exists resolved are equal byte for byte. Paths
// that no longer exist (or never did) compare the same way.
bool same_file_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace lumivo_ui
