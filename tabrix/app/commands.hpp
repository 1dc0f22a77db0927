#pragma once
// The command dispatcher: SheetApp::run_command (declared in sheet_app.hpp)
// performs every command id of the menus, ribbon, command search, sheet
// tabs, shortcuts and AI tools. Ids are dotted ASCII texts compared byte for
// byte; "chart.", "border.", "style." and "rule.dialog." carry a parameter
// in their tail. This header holds the helpers the dispatcher shares.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tabrix/app/sheet_app.hpp"

namespace tabrix_app {

// The chart kind of a "chart." id; unknown tails are column charts.
tabrix_kern::ChartKind chart_kind_of(std::string_view id);

// The toolkit operations of the dispatcher.
void focus_name_box(gui::Context& ctx);
void focus_command_search(gui::Context& ctx);
// Stores 1 (the "Zelle" tab) under the memory id "inspector-tab".
void select_inspector_cell_tab(gui::Context& ctx);
// Takes the keyboard focus from "bar-editor" or "cell-editor".
void release_editor_focus(gui::Context& ctx);

// The inspector's selected tab, as the inspector reads it.
inline constexpr std::string_view kInspectorTabId = "inspector-tab";

}  // namespace tabrix_app
