#include "tabrix/ui/host.hpp"

#include "tabrix/app/native_dialogs.hpp"

namespace tabrix_ui {
namespace {

const gui::Id kHostId = gui::Id::from_text("tabrix-ui-host");

}  // namespace

void set_ui_host(gui::Context& ctx, UiHost host) { ctx.store().insert(kHostId, std::move(host)); }

const UiHost& ui_host(gui::Context& ctx) {
  return ctx.store().get_or_insert_with<UiHost>(kHostId, [] { return UiHost{}; });
}

void run_command(SheetApp& app, gui::Context& ctx, std::string_view id) {
  const UiHost& host = ui_host(ctx);
  if (host.run_command) {
    // A copy: the command may replace the host record.
    const auto run = host.run_command;
    run(app, ctx, id);
  } else {
    app.run_command(ctx, id);
  }
  // What the command changed, and the menu it came from closing, show in
  // the next frame.
  ctx.request_repaint();
}

void message_box(gui::Context& ctx, std::string_view text, std::string_view title) {
  const UiHost& host = ui_host(ctx);
  if (host.message_box)
    host.message_box(text, title);
  else
    tabrix_app::show_message_box(text, title);
}

}  // namespace tabrix_ui
