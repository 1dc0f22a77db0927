#pragma once
// Vantrel's menu model, rebuilt every frame from a small snapshot of the
// window, and the menu row that shows it inside the window (there is no
// native application menu on this platform). A chosen entry goes back
// through the menu bar's chosen-item queue, so it reaches the window like a
// menu of the system would.

#include <filesystem>
#include <span>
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
  bool ruler = true;
  bool nav = false;
  bool smart_quotes = true;
  bool autoformat = true;
};

// File, Edit, View, Insert, Format, Table, Tools and the two help entries.
talvo_menue::MenuModel menu_bar(const MenuState& state);

struct MenuRowColors {
  gui::Color32 text;
  gui::Color32 secondary;
  gui::Color32 hover;
  gui::Color32 popup;
  gui::Color32 border;
};

// Draws the menus of `model` as a row in `row` (window coordinates) and
// their pop-ups; a chosen entry is pushed to the chosen-item queue.
void menu_row(gui::Frame& frame, gui::Rect row, const talvo_menue::MenuModel& model, const MenuRowColors& colors);

}  // namespace vantrel_app
