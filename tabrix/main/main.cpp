// Tabrix's process entry: the panels the frame draws are handed in here, as
// the panel libraries sit above the application library.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tabrix/app/frame.hpp"
#include "tabrix/app/startup.hpp"
#include "tabrix/cloud/account.hpp"
#include "tabrix/cloud/assistant.hpp"
#include "tabrix/cloud/painters.hpp"
#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/panels.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/panels.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tabrix_app::SheetPainters painters = tabrix_app::standin_painters();
  tabrix_grid::fill_painters(painters);
  tabrix_ui::fill_painters(painters);
  tabrix_cloud::fill_painters(painters);
  // The account button and the assistant's toggle sit in the shell's
  // toolbar, which reaches the cloud library through its host record.
  painters.cloud_status_poll = [poll = painters.cloud_status_poll](tabrix_app::SheetApp& app, gui::Frame& frame) {
    gui::Context& ctx = frame.context();
    if (!tabrix_ui::ui_host(ctx).ai_toolbar_button) {
      tabrix_ui::UiHost host = tabrix_ui::ui_host(ctx);
      host.ai_toolbar_button = tabrix_cloud::ai_toolbar_button;
      host.cloud_sign_in_button = tabrix_cloud::cloud_sign_in_button;
      tabrix_ui::set_ui_host(ctx, std::move(host));
    }
    poll(app, frame);
  };
  // The views reach the menus (context menu, name-box jump) through the
  // hooks kept in their state.
  for (tabrix_app::PanelPainter* view : {&painters.grid_view, &painters.canvas_view, &painters.formula_bar}) {
    *view = [inner = *view](tabrix_app::SheetApp& app, gui::Frame& frame, const gui::Rect& r) {
      tabrix_grid::grid_view_state(app).hooks = tabrix_ui::shell_hooks();
      inner(app, frame, r);
    };
  }
  auto ran = tabrix_app::spreadsheet_main(std::move(args), std::make_shared<const tabrix_app::SheetPainters>(painters));
  if (!ran) {
    std::fprintf(stderr, "Tabrix: %s\n", ran.error().message.c_str());
    return 1;
  }
  return 0;
}
