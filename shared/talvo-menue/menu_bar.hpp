#pragma once
// The menu model the document programs publish every frame, and what a
// chosen item means when it comes back through the process-wide chosen-item
// queue: clipboard items become the toolkit's clipboard events, items that
// act as their shortcut become a synthetic key press, Quit asks the window
// host to close every window, and any other item's id goes to the program.
//
// On this platform there is no native application menu: the programs draw
// and dispatch their menus in their windows, the queue stays empty, and
// publishing only records which context to wake.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/input.hpp"

namespace talvo_menue {

// A menu item's shortcut. The command modifier (Ctrl here) is always part of
// it and not stored.
struct Shortcut {
  gui::Key key = gui::Key::None;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

struct MenuItem {
  std::string_view id;  // static text: "edit.copy", "app.quit", "file.recent.3"
  std::string label;    // as shown, already translated
  std::optional<Shortcut> shortcut;
  bool via_shortcut = false;        // choosing it acts as pressing its shortcut
  std::optional<bool> check_mark;   // none: no check item
  bool enabled = true;
};

struct MenuEntry;
struct Separator {};
struct Submenu {
  std::string title;
  std::vector<MenuEntry> entries;
};
struct MenuEntry {
  std::variant<MenuItem, Separator, Submenu> value;
};

struct Menu {
  std::string title;
  std::vector<MenuEntry> entries;
};

struct MenuModel {
  std::string app_name;
  std::vector<Menu> menus;               // in menu-bar order
  std::vector<MenuEntry> app_menu;       // the application menu's entries
  bool german = false;                   // the flag the labels went through menu_tr with
  bool standard_items = true;            // a presenter adds the system's own items
};

// What a presenter of the application menu appends when the user picks an
// item.
struct ChosenItem {
  std::string id;
  std::optional<Shortcut> shortcut;
  bool via_shortcut = false;
};
// Any thread.
void push_chosen_item(ChosenItem item);

// Sets the shortcut of an Item (and makes choosing it act as the shortcut);
// other entries come back unchanged.
MenuEntry with_shortcut(MenuEntry entry, Shortcut shortcut);

// The standard Edit items: 0 Undo, 1 Redo, 2 Cut, 3 Copy, 4 Paste,
// 5 Select All; labels through menu_tr with `german`.
MenuEntry standard_edit_item(int kind, bool german);
// Undo, Redo, a separator, Cut, Copy, Paste, Select All.
std::vector<MenuEntry> edit_menu_items(bool german);

// The per-window menu bar state a program keeps.
class MenuBar {
 public:
  // Records the context to wake for key releases; only from the active
  // window. The model is read, not kept.
  void publish(const gui::Context& ctx, const MenuModel& model);
  // From the program's raw-input hook, for every window before its frame:
  // injects what waits for this window, turns chosen items into input
  // events (for the active window only) and returns the other items' ids.
  std::vector<std::string> handle_commands(gui::RawInput& raw);

  // Events waiting for this window's next frame.
  std::vector<gui::Event> pending;
};

}  // namespace talvo_menue
