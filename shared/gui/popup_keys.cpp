/*
 * Decides from ImGui's stack of open pop-ups and the frame's input how many levels stay open, then
 * cuts the stack to that number.
 */
#include "shared/gui/popup_keys.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include "shared/gui/text_edit.hpp"

namespace gui {

bool close_popups_by_keys(Frame& frame) {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || g->OpenPopupStack.empty()) return false;
  // The pop-ups above the topmost modal one; none when a modal one is on top.
  int base = 0;
  for (int i = g->OpenPopupStack.Size - 1; i >= 0; --i)
    if (const ImGuiWindow* w = g->OpenPopupStack[i].Window; w && (w->Flags & ImGuiWindowFlags_Modal)) {
      // With a menu, a modal and a drop-down stacked, base is 2: only the drop-down may close.
      base = i + 1;
      break;
    }
  const int open = g->OpenPopupStack.Size;
  if (base >= open) return false;
  Input& in = frame.input();
  for (const Event& e : in.events)
    if (const auto* f = std::get_if<WindowFocusEvent>(&e); f && !f->focused) {
      // Comes before the text field check, so a focused field does not keep pop-ups open here.
      ImGui::ClosePopupToLevel(base, false);
      return true;
    }
  if (any_text_input_has_focus(frame.context())) return false;
  if (in.consume_key(Modifiers::none(), Key::F10)) {
    ImGui::ClosePopupToLevel(base, true);
    return true;
  }
  if (in.consume_key(Modifiers::none(), Key::Escape)) {
    ImGui::ClosePopupToLevel(open - 1, true);
    return true;
  }
  return false;
}

}  // namespace gui
