#pragma once
// The entries of the shell's painter table and the grid's shell hooks that
// this library fills: title bar, ribbon, sheet tabs, notice strip, status
// bar, inspector, help and About windows, the open dialog, the menus' key
// lookup, the cells' context menu and the name box's jump.

#include <string_view>

#include "tabrix/app/frame.hpp"
#include "tabrix/grid/shell.hpp"

namespace tabrix_ui {

void fill_painters(tabrix_app::SheetPainters& painters);
tabrix_grid::ShellHooks shell_hooks();

// The program's panels without the cloud's entries: the grid's painters and
// this library's, with the views reaching the menus (context menu, name-box
// jump) through the shell hooks kept in their state.
tabrix_app::SheetPainters shell_painters();

// The name box's jump: a cell, area, whole rows or columns of the active
// sheet, or a defined name (switching to its sheet); false and nothing
// changed otherwise.
bool goto_reference(tabrix_app::SheetApp& app, std::string_view text);

}  // namespace tabrix_ui
