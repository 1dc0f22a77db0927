#pragma once
// A modal layer over one window: a backdrop over the whole window that
// swallows the pointer, and a card centred on it that sizes itself to its
// body. The card keeps its measured size between frames (the first frame
// of a new card is measured and drawn again at once).
//
// What the caller decides itself: whether a backdrop click or Escape closes
// the dialog. The response only reports them, Escape only for the topmost
// modal of the window (the one drawn last in the previous frame), so two
// stacked modals do not both close on one key.

#include <functional>
#include <optional>
#include <string_view>

#include "shared/gui/context.hpp"

namespace gui {

struct ModalStyle {
  Color32 backdrop{0, 0, 0, 100};
  Color32 fill{255, 255, 255, 255};
  Color32 outline{220, 220, 220, 255};
  float outline_width = 1;  // 0: none
  float rounding = 12;
  float margin = 20;                  // between the card's edge and its body
  std::optional<float> content_width; // fixed; none: as wide as the body
};

struct ModalResponse {
  bool backdrop_clicked = false;
  bool escape = false;       // Escape pressed while this modal is the topmost
  bool enter = false;        // Enter pressed while it is the topmost
  bool topmost = true;
  bool first_frame = false;  // the modal was not shown in the window's previous frame
  Rect card;
};

// Shows the modal `id` for this frame; `body` runs inside the card with
// ImGui's cursor at the body's top-left corner.
ModalResponse modal(Frame& frame, std::string_view id, const ModalStyle& style, const std::function<void()>& body);

// True when a modal was shown in the window's current or previous frame:
// widgets under it should leave the keys alone.
bool modal_shown(Context& ctx);

}  // namespace gui
