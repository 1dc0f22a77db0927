#pragma once
// The entries of the shell's painter table that this library draws: the
// grid and canvas views, the formula bar and the presentation, and the
// grid services the commands use (blocks of the sheet view, its extent and
// the column fit).

#include "tabrix/app/frame.hpp"

namespace tabrix_grid {

void fill_painters(tabrix_app::SheetPainters& painters);

}  // namespace tabrix_grid
