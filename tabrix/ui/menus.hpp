#pragma once
// The menus drawn with the toolkit's own menu machinery (hovering switches
// menus, an outside click closes): the menu bar with its Hilfe menu, the
// entries of a menu, the cell context menu, and the small menus of a sheet
// tab and of the zoom button. Every entry hands its command id to the
// dispatcher (host.hpp) and closes its menu; nothing here edits the
// document itself.

#include <cstdint>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/ui/menu_model.hpp"

namespace tabrix_ui {

// The eight menus as top-level menu buttons; inside another menu or pop-up
// they become submenus. The caller provides the menu-bar layer.
void sheet_menu_bar(SheetApp& app, gui::Frame& frame);
// The entries of an open menu or submenu.
void show_sheet_menu_items(SheetApp& app, gui::Frame& frame, const std::vector<SheetMenuItem>& items);
// Von Excel umsteigen, Tastenkürzel, Funktionen, Was möchten Sie tun?, Über Tabrix.
void help_menu_items(SheetApp& app, gui::Frame& frame);
// The cells' context menu: 17 commands, three separators, then "Diagramm erstellen".
void cell_context_menu(SheetApp& app, gui::Frame& frame);
// A sheet tab's menu: the tab's sheet becomes active while it is shown.
void sheet_tab_menu(SheetApp& app, gui::Frame& frame, std::size_t sheet);
// 50 % to 200 %; a click sets the zoom factor.
void sheet_zoom_menu(float& zoom, gui::Frame& frame);

inline constexpr float kZoomPresets[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

// The context menu's table: empty ids are separators.
struct ContextEntry {
  std::string_view label;  // German source text
  std::string_view id;
};
inline constexpr ContextEntry kContextEntries[] = {
    {"Ausschneiden", "edit.cut"},
    {"Kopieren", "edit.copy"},
    {"Einfügen", "edit.paste"},
    {"Werte einfügen", "edit.paste_values"},
    {"Transponiert einfügen", "edit.paste_transpose"},
    {"", ""},
    {"Zellen formatieren …", "format.cells"},
    {"Notiz …", "insert.note"},
    {"Link …", "insert.link"},
    {"", ""},
    {"Zeile oberhalb einfügen", "insert.row_above"},
    {"Zeile unterhalb einfügen", "insert.row_below"},
    {"Spalte links einfügen", "insert.col_left"},
    {"Spalte rechts einfügen", "insert.col_right"},
    {"Zeilen löschen", "table.delete_rows"},
    {"Spalten löschen", "table.delete_cols"},
    {"", ""},
    {"Inhalt löschen", "edit.clear"},
    {"Aufsteigend sortieren", "table.sort_up"},
    {"Absteigend sortieren", "table.sort_down"},
};

}  // namespace tabrix_ui
