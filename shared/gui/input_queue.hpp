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
// all, up to the first event that the frame would merge with an earlier one
// or let overtake it. ImGui reads the buttons and the pointer once per
// frame, and the programs read a frame's pointer before or after its keys
// as their layout has it, so a frame holds one kind of act only: keys
// (with their text, input-method and clipboard events), pointer buttons or
// the wheel. Beyond that it ends before a second change of one button (a
// press and its release would be no click), before a pointer move after a
// button change (a press would be taken where the pointer went on to, a
// release somewhere else) and, unless `presses_counted`, before a second
// press of one key (which a reader of "was it pressed" would count once).
// A window whose last frame had no such reader (Input::keys_read_once) has
// its presses counted: every key that waited behind a slow frame acts in
// the next one, in order. A command (a key pressed
// with Ctrl, Alt or the command key, a function key, a clipboard event)
// stands alone among a frame's keys, with its release and its character:
// the programs run their shortcuts before or after the widgets take the
// keys, and what is typed after one belongs where its effect leaves it.
// Typed text and the editing keys (the arrows, Home, End, Page Up and
// Down, Tab, Return, Backspace, Delete, Insert, Escape) never share a
// frame, nor two editing keys unless they are one key with the same
// modifiers: widgets read a frame's text apart from its keys and lay out
// once a frame, so End after "CCC" goes to the end of the line as typed,
// and "=" after Tab goes into the next cell. A run of plain characters
// still goes in one frame. Key repeats, releases and moves before a press
// do not split.
std::size_t frame_batch_size(const std::vector<Event>& queue, bool presses_counted = false);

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
