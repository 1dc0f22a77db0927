#pragma once
// The ribbon: a tab strip ("Datei", the tabs, the command search) above a
// group row that shows the chosen tab's groups side by side, each a body of
// controls with its title under it and a thin separator after it.
//
// Drawn anew every frame from the App (immediate mode); its one own state is
// App::ribbon_tab. A control either calls an App edit operation at once or
// writes a Command into the frame's RibbonCommandSlot; a later write in the
// same frame replaces an earlier one, and after both rows are drawn the slot
// is appended to the App's pending commands (run in the next frame).
//
// Call order: ribbon_tab_bar -> strip row -> ribbon_tab_dispatch -> one tab
// operation -> its ribbon_group calls -> buttons -> the slot is pushed.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "lumivo/app/app.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {

using lumivo_edit::Command;

// At most one Command leaves the ribbon per frame: the last one written.
struct RibbonCommandSlot {
  std::optional<Command> command;
  void put(Command c) { command = std::move(c); }
};

// The nine fixed tabs, German source labels in order.
inline constexpr std::string_view kFixedTabs[] = {
    "Start",       "Einfügen|Reiter",        "Zeichnen",    "Entwurf", "Übergänge",
    "Animationen", "Bildschirmpräsentation", "Überprüfen", "Ansicht"};

// The contextual tab's label for the first selected shape's kind.
std::string_view contextual_label(const lumivo_model::Shape& first);
// The fixed tabs, plus the contextual one while shapes are selected.
std::vector<std::string_view> ribbon_tabs(const lumivo_app::App& app);

// What a tab operation draws with.
struct TabContext {
  lumivo_app::App& app;
  gui::Frame& f;
  Colors c;
  RibbonCommandSlot& slot;
};

// The top panel "toolbar" under the title row with both ribbon rows.
void ribbon_panel(lumivo_app::App& app, gui::Frame& f);
// Both rows at the layout cursor, then the slot's Command to the App.
void ribbon_tab_bar(lumivo_app::App& app, gui::Frame& f);
void ribbon_tab_dispatch(const std::vector<std::string_view>& tabs, TabContext& t);

// One group: the body, then its translated title centred under it and the
// separator after it; at least 66 points high.
void ribbon_group(TabContext& t, std::string_view title, const std::function<void()>& body);
// A top-down column with 2 points between its items.
void ribbon_column(const std::function<void()>& body);
// Keeps the next control on the row of the previous one.
void same_row(float spacing = 3);

WidgetResponse ribbon_large_button(TabContext& t, IconPainter icon, std::string_view label);
WidgetResponse ribbon_small_button(TabContext& t, IconPainter icon, std::string_view label);

// Height of the ribbon panel under the title row.
inline constexpr float kRibbonPanelHeight = 132;

}  // namespace lumivo_ui
