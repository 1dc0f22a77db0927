#pragma once
// The table of painters Tabrix's windows draw with: the grid's, the shell's
// and the cloud's panels. Apart from the process entry so that window tests
// draw with what the program draws.

#include "tabrix/app/frame.hpp"

namespace tabrix_main {

tabrix_app::SheetPainters program_painters();

}  // namespace tabrix_main
