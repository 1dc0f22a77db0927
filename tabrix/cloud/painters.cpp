/*
 * Connects the window's painter table to the cloud state and the assistant panel.
 */
#include "tabrix/cloud/painters.hpp"

#include "tabrix/cloud/assistant.hpp"
#include "tabrix/cloud/cloud_state.hpp"

namespace tabrix_cloud {

void fill_painters(tabrix_app::SheetPainters& p) {
  p.cloud_status_poll = cloud_status_poll;
  p.save_to_cloud = [](tabrix_app::SheetApp& app) { save_to_cloud(app); };
  p.share_document = share_document;
  p.share_dialog_open = [](tabrix_app::SheetApp& app) {
    // Looks without creating the state, so asking does not start a worker.
    auto* holder = app.cloud ? std::any_cast<std::shared_ptr<SheetCloud>>(&app.cloud->worker) : nullptr;
    return holder && *holder && (*holder)->share_dialog.has_value();
  };
  p.ai_panel_open = [](tabrix_app::SheetApp& app) { return ai_panel_open(app); };
  p.ai_panel = ai_side_panel_body;
  // Wraps the entry already present, so the shell's own must be set before; a second call would
  // draw the cloud windows twice.
  p.commit_dialog = [inner = p.commit_dialog](tabrix_app::SheetApp& app, gui::Frame& frame) {
    if (inner) inner(app, frame);
    cloud_windows(app, frame);
  };
}

}  // namespace tabrix_cloud
