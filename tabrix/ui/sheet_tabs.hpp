#pragma once
// The sheet tab bar: the add button, then one tab per sheet in a row that
// scrolls sideways. A click selects the sheet (keeping a formula that waits
// for a reference open), a double-click renames in place, a drag reorders
// (one undo step per place moved), a secondary click opens the tab's menu.

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_ui {

// The "tabs" panel's content.
void sheet_tabs_panel(tabrix_app::SheetApp& app, gui::Frame& frame, const gui::Rect& panel);

}  // namespace tabrix_ui
