#pragma once
// Layout helpers the panels share; not part of the library's interface.

#include "shared/talvo-konto-ui/panel.hpp"

namespace talvo_konto_ui::detail {

// The account colours for the pop-up, list and hover-text windows begun next.
void push_popup_colours(const AccountColors& c);
void pop_popup_colours();
// Vertical space of `h` points (plus the layout's item spacing).
void space(float h);
// The title and subtitle beside the pop-up's avatar.
void sign_in_status_body(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c);

}  // namespace talvo_konto_ui::detail
