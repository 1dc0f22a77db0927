/*
 * Draws a magnifier as a ring and a handle whose positions scale with the side while stroke widths
 * stay fixed.
 */
#include "vantrel/app/icons.hpp"

#include <imgui.h>

namespace vantrel_app {

void icon_magnifier(ImDrawList* dl, gui::Vec2 at, float s, gui::Color32 col) {
  const ImU32 c = col.to_imgui();
  dl->AddCircle(ImVec2(at.x + 0.42f * s, at.y + 0.42f * s), 0.26f * s, c, 16, 1.3f);
  dl->AddLine(ImVec2(at.x + 0.62f * s, at.y + 0.62f * s), ImVec2(at.x + 0.88f * s, at.y + 0.88f * s), c, 1.8f);
}

}  // namespace vantrel_app
