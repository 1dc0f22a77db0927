#pragma once
// The toolkit leaves a window's menus and pop-ups (the menus of a menu bar,
// context menus, drop-downs) open to every key, and to the window losing
// the focus: the click meant for the window behind would only close them,
// or land on one of their entries. One rule for every program's menus.

#include "shared/gui/context.hpp"

namespace gui {

// Escape closes the innermost open pop-up, F10 closes them all, and so does
// the window losing the focus (a click into another window). A modal pop-up
// keeps its keys, and so do the ones below it; a focused text field keeps
// Escape and F10. The key it acts on is taken out of the frame's input, so
// call it before anything else reads the frame's keys. True when it closed
// something.
bool close_popups_by_keys(Frame& frame);

}  // namespace gui
