#pragma once
// Small widgets on ImGui that also note themselves in the accessibility
// record, and text labels drawn by our text engine.

#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/gui/text_layout.hpp"

namespace gui {

struct WidgetResponse {
  bool clicked = false;
  bool hovered = false;
  Rect rect;
};

// A push button with ImGui's look; a disabled one never reports clicks.
WidgetResponse button(Frame& frame, std::string_view label, bool enabled = true);
// A check box bound to `value`; clicked is true when it changed.
WidgetResponse checkbox(Frame& frame, std::string_view label, bool& value, bool enabled = true);
// Text through our engine at ImGui's cursor, wrapped to `wrap_width`
// (0: the available width; negative: no wrapping).
WidgetResponse label(Frame& frame, std::string_view text, const TextFormat& format, float wrap_width = 0);

}  // namespace gui
