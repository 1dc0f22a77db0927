#pragma once
// The cloud library's entries in the window's painter table: the per-frame
// poll (worker results, automatic save, the assistant's pump), cloud saving
// and sharing, the assistant's side panel, and the share window and file
// browser drawn last (after the shell's own dialog).

#include "tabrix/app/frame.hpp"

namespace tabrix_cloud {

void fill_painters(tabrix_app::SheetPainters& painters);

}  // namespace tabrix_cloud
