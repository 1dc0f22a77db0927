#pragma once
// Layout helpers the panels share; not part of the library's interface.

#include "shared/talvo-konto-ui/panel.hpp"

namespace talvo_konto_ui::detail {

// Vertical space of `h` points (plus the layout's item spacing).
void space(float h);
// The title and subtitle beside the pop-up's avatar.
void sign_in_status_body(gui::Frame& ui, const AccountPanelInput& in, const AccountColors& c);

}  // namespace talvo_konto_ui::detail
