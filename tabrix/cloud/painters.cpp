#include "tabrix/cloud/painters.hpp"

#include "tabrix/cloud/assistant.hpp"

namespace tabrix_cloud {

void fill_painters(tabrix_app::SheetPainters& p) {
  p.cloud_status_poll = [](tabrix_app::SheetApp& app, gui::Frame& frame) {
    const bool signed_in = app.cloud && tabrix_app::cloud_signed_in(*app.cloud);
    pump_ai_assistant(app, frame.context(), signed_in);
  };
  p.ai_panel_open = [](tabrix_app::SheetApp& app) { return ai_panel_open(app); };
  p.ai_panel = ai_side_panel_body;
}

}  // namespace tabrix_cloud
