#pragma once
// The strip above the sheet: the name box with the selection's address
// (type an address and Enter to jump there), the "fx" mark, and a long text
// field that shows the cursor cell's edit text and, once the user types or
// clicks into it, is a second view of the open cell editor.

#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_grid {

// Lays out the bar inside the panel's rectangle.
void formula_bar(tabrix_app::SheetApp& app, gui::Frame& frame, const gui::Rect& panel);

// The selection's address as the name box shows it ("B3", "A2:C5").
std::string name_box_text(const tabrix_app::SheetSelection& selection);

// What the bar shows of a cell's edit text while no edit is open: its first
// line, cut (at a character) past what a field `width` wide can hold in a
// font of `font_size`.
std::string_view bar_shown_part(std::string_view text, float width, float font_size);

}  // namespace tabrix_grid
