#pragma once
// The small controls and pop-ups drawn over the cells each frame: the list
// button of the cursor cell, the autofilter buttons, the note and link tips
// of the hovered cell, and the one open pop-up (allowed values, or the
// filter pop-up with sort buttons and a checklist). Stores a picked value,
// sorts and filters through the document's edits, opens links on Ctrl-click.

#include <span>
#include <variant>

#include "shared/gui/context.hpp"
#include "tabrix/grid/geometry.hpp"
#include "tabrix/grid/popup_logic.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/grid/services.hpp"
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid {

// The one open cell pop-up; the shell keeps it between frames.
struct CellPopupState {
  struct List {
    gui::Rect cell;
    std::uint32_t row = 0, col = 0;
  };
  struct Filter {
    std::vector<FilterEntry> entries;
    gui::Rect cell;
    std::uint32_t col = 0;
  };
  std::variant<std::monostate, List, Filter> open;
};

// The app's one open pop-up (kept in its cell-popup slot).
CellPopupState& cell_popup_state(tabrix_app::SheetApp& app);

// One 16 × 16 drop-down button 2 pixels inside the cell's right edge; true
// when pressed in this frame. It reads the press from the frame's input, as
// the view's own click area under it would take the press from the toolkit.
bool cell_dropdown_button(gui::Frame& frame, const SheetPalette& palette, gui::Rect cell, bool in_use);
gui::Rect dropdown_button_rect(gui::Rect cell);

// The drop-down buttons the pop-ups put over the cells this frame: the list
// button of the cursor cell, then one per autofilter column.
struct CellButton {
  enum class Kind { List, Filter } kind = Kind::List;
  gui::Rect cell;
  std::uint32_t row = 0, col = 0;
};
// `covers` are what the view draws over its cells (charts): a button they
// would hide is left out, and a pointer over them shows no tips.
std::vector<CellButton> cell_buttons(const tabrix_app::SheetApp& app, CellRectFn rect_of, gui::Rect visible,
                                     std::span<const gui::Rect> covers = {});
// True when the point lies on one of them: the view leaves that press to the button.
bool over_cell_button(const tabrix_app::SheetApp& app, CellRectFn rect_of, gui::Rect visible, gui::Vec2 p,
                      std::span<const gui::Rect> covers = {});

// The buttons, tips and the open pop-up of the active sheet; `rect_of` is
// the view's merge-aware rectangle of a cell as far as it shows (empty when
// hidden), `visible` its cells area.
void cell_popups(tabrix_app::SheetApp& app, gui::Frame& frame, CellRectFn rect_of, gui::Rect visible,
                 std::span<const gui::Rect> covers = {});

}  // namespace tabrix_grid
