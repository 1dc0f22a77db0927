#pragma once
// The keyboard focus beyond single text fields. Tab and Shift+Tab move it
// through the text fields, check boxes and buttons of a window (a dialog, a
// pop-up, or the main window with its panels) in the order they are drawn;
// the keys after Tab wait for the next frame, where the new holder takes
// them. A field entered by Tab has the caret at the end of its text. While a
// control holds the focus, any_text_input_has_focus is true as well, so no
// shortcut takes its keys; a focus on a field or control its window has not
// drawn for two frames (a closed dialog) is gone.

#include "shared/gui/context.hpp"

namespace gui {

struct ControlFocus {
  bool focused = false;  // the control holds the keyboard focus
  bool pressed = false;  // and Space or Enter pressed it in this frame
};

// Puts the ImGui item just drawn (a check box, a button) at `rect` in the
// window's focus chain; draws its focus ring while it holds the focus.
ControlFocus focus_control(Frame& frame, Rect rect, bool enabled = true);

// Tab (Shift+Tab) while nothing holds the focus gives it to the first
// (last) field or control of the current ImGui window's chain, as drawn in
// this frame; what followed the Tab waits for the next frame. Called by a
// dialog after its content; true when Tab was taken so.
bool enter_focus_chain(Frame& frame);

// Called by the context at the end of each frame of a window: a focus on a
// field or control that the frame did not draw ends after one more frame,
// which it asks for. A form closed by a key (a mail sent with Ctrl+Enter)
// so leaves no field holding the keys once the window is idle.
void settle_focus(Frame& frame);

}  // namespace gui
