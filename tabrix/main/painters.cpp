#include "tabrix/main/painters.hpp"

#include "tabrix/cloud/account.hpp"
#include "tabrix/cloud/assistant.hpp"
#include "tabrix/cloud/painters.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/panels.hpp"

namespace tabrix_main {

tabrix_app::SheetPainters program_painters() {
  tabrix_app::SheetPainters painters = tabrix_ui::shell_painters();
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
  return painters;
}

}  // namespace tabrix_main
