#pragma once
// The window's menus drawn from its App: the program-name menu, the
// canvas's, a slide's and a section header's context menus, and the
// compact toolbar's and ribbon's drop-downs over the App's state. Each
// draws inside its open pop-up.

#include <cstddef>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/menus/menus.hpp"

namespace lumivo_ui {

void app_menu(lumivo_app::App& app, gui::Frame& f);
void canvas_context_menu(lumivo_app::App& app, gui::Frame& f);
void slide_context_menu(lumivo_app::App& app, gui::Frame& f, std::size_t slide, bool hidden);
void section_context_menu(lumivo_app::App& app, gui::Frame& f, std::size_t section);
// The recent files: a click opens that path.
void recent_files_menu(lumivo_app::App& app, gui::Frame& f);

// "Ansicht", the zoom menu, the toolbar's chart and media menus; a command
// goes into `slot`.
void view_menu(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot);
void zoom_menu(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot);
void toolbar_chart_menu(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot);
void media_menu(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot);

// The view state the menus show, read from and written back to the App.
ViewState view_state_of(const lumivo_app::App& app);
void set_view_state(lumivo_app::App& app, const ViewState& state);

// Fills the App's menu hooks with the functions above.
void install_menu_hooks();

}  // namespace lumivo_ui
