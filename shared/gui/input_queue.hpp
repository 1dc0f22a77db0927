#pragma once
// A window's input is a queue. Each frame takes events from its front, in
// order; what it leaves waits for the next frame, which comes at once. Code
// that acts on an event which changes where the rest belongs (a key that
// opens an editor, Tab that moves the focus) hands the rest back.

#include <cstddef>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/input.hpp"

namespace gui {

// How many events from the front of a window's queue its next frame takes:
// all, up to the second change of one pointer button or a pointer move
// after a release. ImGui reads the buttons and the pointer once per frame,
// so a press and its release in one frame would be no click to it, and a
// release followed by a move would be a release somewhere else; split, both
// the program and ImGui see the press in one frame and the release, where
// it happened, in the next. Keys do not split: the programs read them in
// order from the list, and a key's text stays with its press.
std::size_t frame_batch_size(const std::vector<Event>& queue);

// A user's act that later input waits behind: a press of a key or a pointer
// button, text, or a clipboard event. A shortcut after one in the same frame
// waits for the next frame, so that it acts on what came before it.
bool is_user_act(const Event& event);

// Hands the frame's events from `index` on back to the window's queue: the
// next frame takes them first, before anything newer. ImGui gets the events
// when the frame's interface starts (Frame::ui); pointer buttons handed back
// after that it would see twice, keys and text do no harm.
void defer_input_from(Frame& frame, std::size_t index);

}  // namespace gui
