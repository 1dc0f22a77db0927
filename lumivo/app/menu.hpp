#pragma once
// Lumivo's menu: the whole menu as one value (`App::menu_model`, rebuilt
// every frame from the window's state and published to the menu bar), and
// its drawing inside the window (the title-row menu and context menus).
// A chosen entry comes back as its id, which command_from_menu_id turns
// into the command that runs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumivo/edit/command.hpp"
#include "shared/gui/context.hpp"
#include "shared/talvo-menue/menu_bar.hpp"
#include "shared/talvo-menue/menu_view.hpp"

namespace lumivo_app {

// One submenu per shape category, titles and labels translated.
std::vector<talvo_menue::MenuEntry> translate_menu_items(std::span<const lumivo_edit::ShapeCategory> categories);
// One entry per preset that has a row in shape_menu_table.
std::vector<talvo_menue::MenuEntry> shape_menu_items(std::span<const lumivo_edit::ShapePreset> presets);

// A hash over everything a menu bar shows of the model, to tell a changed
// model from the last one without comparing it field by field.
std::uint64_t menu_model_hash(const talvo_menue::MenuModel& model);

// A shortcut as written beside an entry: "Strg+Umschalt+S" in German,
// "Ctrl+Alt+M" in the other languages; Enter is "↵".
std::string shortcut_label(const talvo_menue::Shortcut& shortcut);

// How the window's menus write their entries (label, four spaces, the
// shortcut) and the hover text `hint` of "file.share".
talvo_menue::MenuViewStyle menu_view_style(std::string_view hint);

// Draws the items into the current menu bar or menu; a clicked entry's
// command (or none, for an id without one) goes into `result`. `hint` is the
// hover text of "file.share".
void show_menu_items(gui::Frame& frame, const std::vector<talvo_menue::MenuEntry>& items,
                     std::optional<lumivo_edit::Command>& result, std::string_view hint);

class App;

// The contents of the window's small menus, drawn by the interface library
// (lumivo_ui, a layer above this one), which fills them once before the
// first window opens. Each runs inside its open pop-up; an empty hook draws
// nothing.
struct MenuHooks {
  // The program-name menu of the title row.
  std::function<void(App&, gui::Frame&)> app_menu;
  // The slide canvas's context menu.
  std::function<void(App&, gui::Frame&)> canvas_menu;
  // A slide's context menu in the navigator and sorter (slide index, hidden).
  std::function<void(App&, gui::Frame&, std::size_t, bool)> slide_menu;
  // A section header's context menu (section index).
  std::function<void(App&, gui::Frame&, std::size_t)> section_menu;
  // The document's name and save state in the title row (the row, the
  // menu's right edge, the right end of the free room).
  std::function<void(App&, gui::Frame&, const gui::Rect&, float, float)> title_name;
  // The compact toolbar's panel under the title row, while the ribbon is off.
  std::function<void(App&, gui::Frame&)> compact_toolbar;
  // The strip that warns about the open file, under the toolbar.
  std::function<void(App&, gui::Frame&)> file_notices;
  // The settings window, each frame while it is open.
  std::function<void(App&, gui::Frame&)> settings_window;
  // The start window's row "Arbeiten wie" with the toolbar-style choice,
  // and its "Zuletzt geöffnet" menu.
  std::function<void(App&, gui::Frame&)> style_choice;
  std::function<void(App&, gui::Frame&)> recent_menu;
  // The toast over the bottom of the window while one is shown.
  std::function<void(App&, gui::Frame&)> toast;
  // One slide's row of the navigator's outline (slide index, width).
  std::function<void(App&, gui::Frame&, std::size_t, float)> outline_row;
};
MenuHooks& menu_hooks();

}  // namespace lumivo_app
