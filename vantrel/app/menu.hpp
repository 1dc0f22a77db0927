#pragma once
// Vantrel's menu model, rebuilt every frame from a small snapshot of the
// window, and its menus drawn at the left end of the title row (there is no
// native application menu on this platform). A chosen entry goes back
// through the menu bar's chosen-item queue, so it reaches the window like a
// menu of the system would.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/talvo-menue/menu_bar.hpp"

namespace vantrel_app {

struct MenuState {
  std::span<const std::filesystem::path> recent;
  std::string_view appearance;
  bool german = false;
  bool in_table = false;
  bool has_selection = false;
  bool can_undo = true, can_redo = true;  // the history holds a step to take back, to do again
  bool ruler = true;
  bool nav = false;
  bool smart_quotes = true;
  bool autoformat = true;
};

// File, Edit, View, Insert, Format, Table, Tools and the two help entries.
talvo_menue::MenuModel menu_bar(const MenuState& state);

// A shortcut as the menus write it: "Strg+Umschalt+S" in German,
// "Ctrl+Shift+S" in the other languages; empty for a shortcut with the third
// modifier, which has no key of its own here.
std::string menu_shortcut_label(const talvo_menue::Shortcut& shortcut);

// The model's menus and its help entries (as a "Help" menu) as titles of the
// current menu bar (see talvo_menue::menu_bar_row); a chosen entry goes to
// the menu bar's chosen-item queue, so it reaches the window through
// DocApp::raw_input_hook as a menu of the system would.
void menu_titles(gui::Frame& frame, const talvo_menue::MenuModel& model);

}  // namespace vantrel_app
