#pragma once
// What the views need of the shell beyond SheetApp's own members: the
// first cell of the reference pointing inserted last, the name box's jump
// and the autofilter's condition edit. The menus library (cell context
// menu, name-box jumps) plugs in through `ShellHooks`; an empty hook falls
// back to the plain version here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_grid {

using tabrix_app::Area;
using tabrix_app::CellEditorState;
using tabrix_app::SheetApp;
using tabrix_app::SheetDoc;

// ---- the cell editor

// The first cell of the reference that pointing inserted last; none when
// none was or it does not read.
std::optional<std::pair<std::uint32_t, std::uint32_t>> editor_reference_anchor(const CellEditorState& editor);

// ---- the name box

// Moves the selection to a typed reference ("D10", "B2:C5", "Blatt2!A1");
// false and nothing changed when it does not read.
bool goto_reference(SheetApp& app, std::string_view text);

// ---- document edits (one undo step each)

// Replaces the autofilter's condition of a column offset (removed when no
// value is hidden) and applies the filter. The condition's values are the
// hidden ones, as the workbook reader stores them.
void edit_filter_condition(SheetDoc& doc, std::uint32_t col_offset, const std::vector<std::string>& hidden);

// ---- hooks of the menus library

struct ShellHooks {
  // Draws the cell context menu's items inside the open pop-up.
  std::function<void(SheetApp&, gui::Frame&)> cell_context_menu;
  // The name box's jump; goto_reference above when empty.
  std::function<bool(SheetApp&, std::string_view)> goto_reference;
};

}  // namespace tabrix_grid
