#pragma once
// The search field's magnifier; every other icon of the window is the
// ribbon library's (vantrel/ui/icons.hpp).

#include "shared/gui/context.hpp"

struct ImDrawList;

namespace vantrel_app {

// The magnifier in a square of side `side` at `at`.
void icon_magnifier(ImDrawList* dl, gui::Vec2 at, float side, gui::Color32 c);

}  // namespace vantrel_app
