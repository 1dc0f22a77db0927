#pragma once
// The cloud library's entries in the window's painter table: the per-frame
// poll (worker results, automatic save, the assistant's pump, the share
// window), cloud saving and sharing, and the assistant's side panel.

#include "tabrix/app/frame.hpp"

namespace tabrix_cloud {

void fill_painters(tabrix_app::SheetPainters& painters);

}  // namespace tabrix_cloud
