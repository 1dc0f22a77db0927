#pragma once
// The menus of a model drawn inside a window: there is no native
// application menu on this platform, so each program shows its menus as a
// row of its own window (usually at the left end of its title row) and
// turns a clicked entry's id into its command. How an entry writes its
// shortcut stays the program's.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/talvo-menue/menu_bar.hpp"

namespace talvo_menue {

struct MenuViewStyle {
  // The shortcut as the program writes it ("Strg+Umschalt+S"); empty: the
  // entry shows none.
  std::function<std::string(const Shortcut&)> shortcut_label;
  // True: the shortcut stands in a right-aligned column of its own; false:
  // it follows the label after four spaces.
  bool shortcut_column = false;
  // Called for the entry under the pointer (a hover text, say); may be empty.
  std::function<void(const MenuItem&)> on_hover;
};

// The text an entry shows: its label, and with the shortcut after it when
// the style has no shortcut column.
std::string menu_entry_text(const MenuItem& item, const MenuViewStyle& style);

// Draws the entries into the current menu (or menu bar); returns the id of
// the entry clicked in this frame. A disabled entry cannot be clicked;
// clicking an entry closes the menu. Every entry and submenu is noted in the
// frame's accessibility record.
std::optional<std::string_view> show_menu_items(gui::Frame& frame, const std::vector<MenuEntry>& entries,
                                                const MenuViewStyle& style);

// Each menu as a title of the current menu bar, opening its entries.
std::optional<std::string_view> show_menus(gui::Frame& frame, std::span<const Menu> menus, const MenuViewStyle& style);

// A menu bar filling `bar` (window coordinates) of the current window, with
// no background of its own; `titles` draws the menus into it (with
// show_menus and the like). Returns the x where the last title ends (the
// bar's left edge when it drew none), so the caller lays its other items
// out from there.
float menu_bar_row(gui::Frame& frame, gui::Rect bar, const std::function<void()>& titles);

}  // namespace talvo_menue
