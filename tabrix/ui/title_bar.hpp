#pragma once
// The top row of the window: the drag area, the window buttons of the own
// title bar, the document name with its "Bearbeitet" marker centred on the
// window, and over them the menu bar, the view switch, the zoom button, the
// command search and the quick toolbar. Also the toolbar's icon button,
// which the sheet tab bar uses too.

#include <cstdint>
#include <string_view>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_ui {

using tabrix_app::SheetApp;

inline constexpr float kCaptionHeight = 40;
inline constexpr float kCaptionInset = 10;

// The "title" panel's content.
void title_bar(SheetApp& app, gui::Frame& frame, const gui::Rect& panel);

// A 30 × 24 icon button at ImGui's cursor (icon kinds as the grid paints
// them: 0 table … 8 plus); selected draws the accent wash. True when clicked.
bool toolbar_icon_button(gui::Frame& frame, std::uint8_t icon, std::string_view tooltip, bool selected);

// The zoom button's text: "{} %" with the zoom in percent, rounded.
std::string zoom_text(float zoom);

}  // namespace tabrix_ui
