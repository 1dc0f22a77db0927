/*
 * Fills the window's table of panel hooks with this library's drawing functions and then the
 * separate menu table through install_menu_hooks.
 */
#include "lumivo/ui/install.hpp"

#include "lumivo/app/app.hpp"
#include "lumivo/ui/dialogs/host.hpp"
#include "lumivo/ui/inspector/panel.hpp"
#include "lumivo/ui/menus/app_menus.hpp"
#include "lumivo/ui/ribbon/frame.hpp"
#include "lumivo/ui/small_controls.hpp"
#include "lumivo/ui/status_bar.hpp"
#include "lumivo/ui/windows/sorter_tile.hpp"

namespace lumivo_ui {

void install_panel_hooks() {
  // Must stay a reference: with a copy, the assignments below would not reach the shared table.
  auto& hooks = lumivo_app::panel_hooks();
  hooks.ribbon = ribbon_panel;
  hooks.status_bar = status_bar_content;
  hooks.inspector = inspector_panel;
  hooks.dialog = dialog_frame;
  hooks.sorter_tile = sorter_tile;
  hooks.about_credits = about_credits;
  install_menu_hooks();
}

}  // namespace lumivo_ui
