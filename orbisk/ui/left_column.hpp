#pragma once
// The dark navy column at the left of the working window: the program's
// header, the switch between the mail and the calendar page, the scrolling
// folder sidebar and a footer with the signed-in user and the settings
// button. The shell gives it its panel.

#include "orbisk/app/client_state.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_ui {

struct ShellPages;

// The header row: the light mark, "Orbisk" over "Kelid Talvo".
void column_header(gui::Frame& ui);
// The whole column content.
void left_column(orbisk_app::ClientState& client, gui::Frame& ui, const ShellPages& pages);

// The user the footer shows: the signed-in account, else the start data's.
struct FooterUser {
  std::string name, email;
};
FooterUser footer_user(const orbisk_app::ClientState& client);

}  // namespace orbisk_ui
