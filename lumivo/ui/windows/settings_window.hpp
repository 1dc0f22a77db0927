#pragma once
// The settings window: its own window with the pages "Allgemein" (the
// preferences, each change written to the settings file once per frame)
// and "Konto" (the account page). Also the start window's toolbar-style
// choice.

#include <cstdint>
#include <string_view>

#include "lumivo/app/app.hpp"

namespace lumivo_ui {

// The window's inner size for its page.
gui::Vec2 settings_window_size(bool account_page);
// The shown name of an interface language byte (others: "Deutsch").
std::string_view language_name(std::uint8_t language);

// Each frame while the App's settings window is open.
void settings_window(lumivo_app::App& app, gui::Frame& f);
// The page "Allgemein" at the layout cursor; true when a preference changed.
bool settings_window_content(lumivo_app::App& app, gui::Frame& f);
// "Menüband" or "Symbolleiste": sets the ribbon preference and writes the
// settings file.
void ribbon_style_choice(lumivo_app::App& app, gui::Frame& f);
// The start window's row: "Arbeiten wie" and the choice.
void start_style_row(lumivo_app::App& app, gui::Frame& f);

}  // namespace lumivo_ui
