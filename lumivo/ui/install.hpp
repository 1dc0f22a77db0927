#pragma once
// Hands the window's panels (lumivo_app) what this library draws in them:
// the ribbon and the status bar's controls. The program calls it once
// before the first window opens.

namespace lumivo_ui {

void install_panel_hooks();

}  // namespace lumivo_ui
