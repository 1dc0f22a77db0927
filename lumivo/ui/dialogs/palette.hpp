#pragma once
// "Was möchten Sie tun?": the command palette. Typing searches the palette
// table; at most nine results show, Up and Down move the highlight within
// them, Enter or a click runs the highlighted one.

#include "lumivo/ui/dialogs/host.hpp"

namespace lumivo_ui {

inline constexpr std::size_t kPaletteShown = 9;

void command_palette_dialog(DialogUi& ui, AppDialog::Palette& d);

}  // namespace lumivo_ui
