#pragma once
// The title row's icons: save, undo, redo and share. They belong to the
// ribbon library's icon set; until it is there these plain strokes stand in.

#include "shared/gui/context.hpp"

struct ImDrawList;

namespace vantrel_app {

void icon_save(ImDrawList* dl, gui::Rect r, gui::Color32 c);
void icon_undo(ImDrawList* dl, gui::Rect r, gui::Color32 c);
void icon_redo(ImDrawList* dl, gui::Rect r, gui::Color32 c);
void icon_title(ImDrawList* dl, gui::Rect r, gui::Color32 c);  // the share icon
// The search field's magnifier in a square of side `side` at `at`.
void icon_magnifier(ImDrawList* dl, gui::Vec2 at, float side, gui::Color32 c);

}  // namespace vantrel_app
