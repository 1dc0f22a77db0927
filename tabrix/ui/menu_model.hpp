#pragma once
// The menu model: the seven menus of the menu bar with their entries,
// command ids and Ctrl shortcuts. One model, built anew at every use, feeds
// the menu bar, the Ctrl-key lookup of the shortcut handler and the command
// search. Labels are the interface language's constant texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/input.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_ui {

using tabrix_app::SheetApp;

// Ctrl is part of every shortcut and not stored.
struct MenuShortcut {
  bool shift = false;
  bool alt = false;
  gui::Key key = gui::Key::A;
  friend bool operator==(const MenuShortcut&, const MenuShortcut&) = default;
};

struct SheetMenuItem {
  enum class Kind : std::uint8_t { Command, Submenu, Separator };
  Kind kind = Kind::Separator;
  std::string_view label;
  std::string_view id;  // commands only
  std::optional<MenuShortcut> shortcut;
  std::vector<SheetMenuItem> items;  // submenus only

  static SheetMenuItem command(std::string_view label, std::string_view id,
                               std::optional<MenuShortcut> shortcut = std::nullopt);
  static SheetMenuItem submenu(std::string_view label, std::vector<SheetMenuItem> items);
  static SheetMenuItem separator() { return {}; }
};

struct SheetMenu {
  std::string_view title;
  std::vector<SheetMenuItem> items;
};

// Datei, Bearbeiten, Einfügen, Format, Daten, Tabelle, Ansicht (the menu bar
// adds Hilfe).
std::vector<SheetMenu> build_sheet_menus();

// "Strg+" then "Umschalt+" and "Alt+" when set, then the key's name; the
// same in every interface language.
std::string shortcut_text(const MenuShortcut& shortcut);

enum class ToggleState : std::uint8_t { None, On, Off };
// On or off for the on/off commands (views, panels, the cursor cell's bold,
// italic, underline and wrap, the painter, the filter, the appearance);
// none for every other id.
ToggleState command_toggle_state(const SheetApp& app, gui::Context& ctx, std::string_view id);

// The id of the first entry whose shortcut is this key with the same Shift
// and Alt, while the command modifier (Ctrl) is held; depth first.
std::optional<std::string> menu_command_for_key(gui::Key key, const gui::Modifiers& modifiers);

// The chart kinds of the insert menu and the cell context menu, in order.
struct ChartEntry {
  std::string_view id;
  std::string_view label;  // German source text
};
inline constexpr ChartEntry kChartEntries[] = {
    {"chart.column", "Säulen"}, {"chart.stacked", "Gestapelte Säulen"}, {"chart.bar", "Balken"},
    {"chart.line", "Linie"},    {"chart.area", "Fläche"},               {"chart.pie", "Kreis"},
    {"chart.donut", "Ring"},    {"chart.scatter", "Punkte"},
};

// The seven rule kinds of conditional formatting and their dialog ids.
inline constexpr std::string_view kRuleKinds[] = {"Größer als", "Kleiner als", "Zwischen",   "Gleich",
                                                  "Text enthält", "Obere Werte", "Untere Werte"};
inline constexpr std::string_view kRuleDialogIds[] = {"rule.dialog.0", "rule.dialog.1", "rule.dialog.2",
                                                      "rule.dialog.3", "rule.dialog.4", "rule.dialog.5",
                                                      "rule.dialog.6"};

}  // namespace tabrix_ui
