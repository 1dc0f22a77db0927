#pragma once
// The in-cell editor: a text field exactly over the edited cell, in the
// cell's font at the view's zoom, growing to the right with its text, and
// the formula hints below it. It edits the shell's open-editor text and
// neither commits nor cancels by itself (the shell handles those keys
// before the views are drawn). The formula bar edits the same text through
// the same field, `editor_text_field`, so both stay in step and characters
// above U+FFFF survive.

#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/gui/text_edit.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/grid/theme.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_grid {

enum class TextVAlign : std::uint8_t { Bottom = 0, Center = 1, Top = 2 };

// A frameless text field in `rect`: margin points left and right (a whole
// number from -128 to 127), none above and below, the text aligned
// vertically as asked. A focus request takes the keyboard focus and puts
// the caret after the last character.
gui::TextInputResponse editor_text_field(gui::Frame& frame, std::string_view id, std::string& text, gui::Rect rect,
                                         const Font& font, Color color, bool focus_request, float margin,
                                         TextVAlign valign);

// min(max(cell width, text width + 14 × zoom), max(room, cell width)), where
// room runs from the cell's left edge to the visible area's right edge.
float editor_width(float cell_width, float text_width, float zoom, float room);

// The open editor of the app over `cell` (screen), in the edited cell's
// font at the app's zoom, bounded on the right by `visible`. Nothing while
// the editor is closed.
void cell_editor(tabrix_app::SheetApp& app, gui::Frame& frame, gui::Rect cell, gui::Rect visible);

// The argument hint and the function suggestions of a text beginning with
// "=", with their top-left corner at `at`. Choosing a name changes the text
// and sets the focus request.
void formula_hints(tabrix_app::SheetApp& app, gui::Frame& frame, gui::Vec2 at);

}  // namespace tabrix_grid
