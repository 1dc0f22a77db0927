#pragma once
// The small controls and pop-ups drawn over the cells each frame: the list
// button of the cursor cell, the autofilter buttons, the note and link tips
// of the hovered cell, and the one open pop-up (allowed values, or the
// filter pop-up with sort buttons and a checklist). Stores a picked value,
// sorts and filters through the document's edits, opens links on Ctrl-click.

#include <functional>
#include <variant>

#include "shared/gui/context.hpp"
#include "tabrix/grid/geometry.hpp"
#include "tabrix/grid/popup_logic.hpp"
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

// What the pop-ups read and change in the shell.
struct PopupHost {
  const tabrix_kern::Workbook& workbook;
  const tabrix_kern::RecalcResult& results;
  std::size_t active_sheet = 0;
  std::uint32_t cursor_row = 0, cursor_col = 0;
  bool editor_open = false;
  bool object_selected = false;
  CellPopupState& state;
  const SheetEdits& edits;
  const SheetTools& tools;
  const PaintTheme& theme;
  // Follows an internal link: the sheet (when it exists) and the cell.
  std::function<void(std::optional<std::size_t> sheet, std::optional<tabrix_kern::Pos> cell)> go_to;
  // Opens a checked web address; platform::open_web_address when empty.
  std::function<void(const std::string&)> open_web;
};

// One 16 × 16 drop-down button 2 pixels inside the cell's right edge; true
// when clicked.
bool cell_dropdown_button(gui::Frame& frame, const PaintTheme& theme, gui::Rect cell, bool in_use, gui::Id id);

void cell_popups(gui::Frame& frame, PopupHost& host, CellRectFn rect_of, gui::Rect visible);

}  // namespace tabrix_grid
