#pragma once
// The reading pane until the HTML one arrives: the open conversation's
// subject, its actions and every message with its plain-text body, in the
// shell's reading-pane place. It reads the client state and calls
// controller operations only.

#include "orbisk/app/client_state.hpp"
#include "shared/gui/context.hpp"

namespace orbisk_main {

void plain_reading_pane(orbisk_app::ClientState& client, gui::Frame& frame, const gui::Rect& area);

}  // namespace orbisk_main
