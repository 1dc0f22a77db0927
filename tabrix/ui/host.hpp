#pragma once
// What the chrome asks of the rest of the program, as one record per GUI
// context: the dispatcher every control hands its command id to, the
// blocking message box, and the cloud and assistant buttons of the title
// bar that the cloud library supplies. Empty entries use the shell's own
// (SheetApp::run_command, the native message box) or draw nothing. Tests
// install a recording dispatcher and a message box that never blocks.

#include <functional>
#include <string_view>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"

namespace tabrix_ui {

using tabrix_app::SheetApp;

struct UiHost {
  std::function<void(SheetApp&, gui::Context&, std::string_view id)> run_command;
  std::function<void(std::string_view text, std::string_view title)> message_box;
  // The sign-in or account entry at the right end of the quick toolbar.
  std::function<void(SheetApp&, gui::Frame&)> cloud_sign_in_button;
  // The assistant's toolbar button, 24 points high.
  std::function<void(SheetApp&, gui::Frame&)> ai_toolbar_button;
};

// Replaces the context's host record (main thread).
void set_ui_host(gui::Context& ctx, UiHost host);
const UiHost& ui_host(gui::Context& ctx);

// Hands a command id to the dispatcher.
void run_command(SheetApp& app, gui::Context& ctx, std::string_view id);
// A blocking message box with `title` as caption.
void message_box(gui::Context& ctx, std::string_view text, std::string_view title);

}  // namespace tabrix_ui
