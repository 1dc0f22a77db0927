/*
 * Connects the row lists to the App: each menu function has its rows built, draws them and acts on
 * the clicked one. The app, context and recent-file menus append a row's commands to app.pending,
 * while the view, zoom, chart and media menus hand one command back through the caller's slot.
 * Rows with an action number instead of a command are carried out here, by changing the App's view
 * state or starting to quit. install_menu_hooks makes the hooked functions reachable from the
 * window.
 */
#include "lumivo/ui/menus/app_menus.hpp"

#include <imgui.h>

#include "lumivo/app/menu.hpp"
#include "lumivo/ui/menus/menus.hpp"
#include "lumivo/ui/pickers/small_pieces.hpp"
#include "lumivo/ui/windows/navigator_rows.hpp"
#include "lumivo/ui/windows/settings_window.hpp"
#include "lumivo/ui/windows/title.hpp"
#include "shared/talvo-fenster/window_state.hpp"

namespace lumivo_ui {
namespace {

// The slot holds one command, so just the last of a row's list is kept. A row without commands
// leaves the slot as it was.
void put(std::optional<lumivo_edit::Command>& slot, const MenuRow& row) {
  if (!row.commands.empty()) slot = row.commands.back();
}

}  // namespace

void app_menu(lumivo_app::App& app, gui::Frame& f) {
  const auto rows = app_menu_rows();
  const auto clicked = menu_rows_queued(f, colors_of(app.palette), rows, app.pending, 200);
  // Other rows are finished at this point, as their commands were queued by the call above. The
  // quit row carries no command, so it queued nothing and is handled below.
  if (!clicked || rows[*clicked].action != kQuitAction) return;
  // Every window gets a close request and asks about its own changes.
  if (quit_route(talvo_fenster::has_active_window()) == QuitRoute::CloseAllWindows)
    talvo_fenster::push_window_request(talvo_fenster::WindowRequest::quit());
  else
    app.pending.push_back(lumivo_edit::Command::plain(lumivo_edit::code::kQuit));
}

void canvas_context_menu(lumivo_app::App& app, gui::Frame& f) {
  menu_rows_queued(f, colors_of(app.palette), canvas_menu_rows(app.selection.size()), app.pending, 210);
}

void slide_context_menu(lumivo_app::App& app, gui::Frame& f, std::size_t slide, bool hidden) {
  menu_rows_queued(f, colors_of(app.palette), slide_menu_rows(slide, hidden), app.pending, 190);
}

void recent_files_menu(lumivo_app::App& app, gui::Frame& f) {
  // A copy: the open command rewrites the list.
  const std::vector<std::string> recent = app.prefs.recent;
  menu_rows_queued(f, colors_of(app.palette), recent_rows(recent), app.pending, 200);
}

void section_context_menu(lumivo_app::App& app, gui::Frame& f, std::size_t section) {
  menu_rows_queued(f, colors_of(app.palette), section_menu_rows(section), app.pending, 190);
}

ViewState view_state_of(const lumivo_app::App& app) {
  // Filled by position, so the order must match the fields of ViewState.
  return {app.prefs.navigator, app.sorter_view, app.prefs.notes, app.prefs.guides, app.prefs.appearance};
}

// Notes and appearance are not written back: their menu rows carry commands, and apply_view_action
// does not touch them.
void set_view_state(lumivo_app::App& app, const ViewState& s) {
  app.prefs.navigator = s.navigator;
  app.sorter_view = s.sorter;
  app.prefs.guides = s.guides;
}

void view_menu(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot) {
  const auto rows = view_menu_rows(view_state_of(app));
  const auto clicked = menu_rows(f, colors_of(app.palette), rows, 200);
  if (!clicked) return;
  // A non-zero action marks a row that changes the view directly. The state is copied out, changed
  // and written back as a whole; rows with a command skip this and go through put.
  if (const std::uint8_t a = rows[*clicked].action) {
    ViewState s = view_state_of(app);
    apply_view_action(a, s);
    set_view_state(app, s);
    app.request_repaint();  // the panels of this frame are drawn already
  }
  put(slot, rows[*clicked]);
}

void zoom_menu(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot) {
  const auto rows = zoom_menu_rows();
  const auto clicked = menu_rows(f, colors_of(app.palette), rows, 120);
  if (!clicked) return;
  // zoom_factor gives nothing for the fit row, which then works through its command alone. A
  // percentage row has no command, so put leaves the slot untouched for it.
  if (auto z = zoom_factor(rows[*clicked].action)) {
    app.view_state.zoom = *z;
    app.request_repaint();
  }
  put(slot, rows[*clicked]);
}

void toolbar_chart_menu(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot) {
  const auto rows = chart_rows(true);
  if (const auto clicked = menu_rows(f, colors_of(app.palette), rows, 180)) put(slot, rows[*clicked]);
}

void media_menu(lumivo_app::App& app, gui::Frame& f, std::optional<lumivo_edit::Command>& slot) {
  const auto rows = media_rows();
  if (const auto clicked = menu_rows(f, colors_of(app.palette), rows, 180)) put(slot, rows[*clicked]);
}

// Besides the menus above, this registers other drawing functions such as title_name and
// toast_frame. The menus that take a slot have no hook here.
void install_menu_hooks() {
  auto& hooks = lumivo_app::menu_hooks();
  hooks.app_menu = app_menu;
  hooks.canvas_menu = canvas_context_menu;
  hooks.slide_menu = slide_context_menu;
  hooks.section_menu = section_context_menu;
  hooks.title_name = title_name;
  hooks.compact_toolbar = compact_toolbar_panel;
  hooks.file_notices = file_notice_panel;
  hooks.settings_window = settings_window;
  hooks.style_choice = start_style_row;
  hooks.recent_menu = recent_files_menu;
  hooks.toast = toast_frame;
  hooks.outline_row = outline_slide_row;
}

}  // namespace lumivo_ui
