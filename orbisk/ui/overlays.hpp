#pragma once
// Where the floating layers of the mail window (the toast stack, the event
// reminders) go without covering a control the user needs at that moment.
// A screen notes such controls while it draws (the compose window its
// title buttons and its send row); the layers drawn later in the same frame
// move out of their way.

#include <vector>

#include "shared/gui/context.hpp"

namespace orbisk_ui {

// Notes a control no layer may cover in this frame.
void keep_clear(gui::Context& ctx, const gui::Rect& control);
// The controls noted in this frame.
std::vector<gui::Rect> kept_clear(gui::Context& ctx);

// The top-left corner for a layer of `size` that wants to stand at
// `wanted`: there, unless it covers a noted control; then just left of the
// controls when `screen` has room there, else moved up (`upwards`) or down
// past them.
gui::Vec2 clear_position(const std::vector<gui::Rect>& controls, gui::Vec2 wanted, gui::Vec2 size,
                         const gui::Rect& screen, bool upwards);

}  // namespace orbisk_ui
