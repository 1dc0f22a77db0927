#pragma once
// Text editing on the canvas, the keyboard half: typing (text events and
// committed input-method text), caret moves, deletion, paragraph and line
// breaks, list levels and moving between table cells with Tab, select all
// and leaving with Escape; the automatic fit of the edited text while it
// changes; and the caret, selection highlight and edit frame. Where a click
// puts the caret is the pointer handling's (manipulation.hpp).
//
// Typing and deleting in one shape are keyed undo steps (the shape's id), so
// a word typed and corrected within 1.5 s is one step.

#include <optional>
#include <string_view>
#include <vector>

#include "lumivo/canvas/canvas_state.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/input.hpp"

struct ImDrawList;

namespace lumivo_canvas {

// The caret blinks 0.62 s on and 0.44 s off from its last placement, for as
// long as the text is edited.
inline constexpr double kCaretPeriod = 1.06;
inline constexpr double kCaretOn = 0.62;
gui::CaretBlink caret_blink(double caret_time);

// Replaces the selection of the edited text by `text` in the typing style,
// else in the style at the selection's start; caret and anchor go behind
// the new text. Nothing without text editing.
void type_text(EditorHost& host, std::string_view text, double now);

// Handles the frame's events in order while text is edited and removes the
// ones it used. `modifiers` are the keys held when the frame's first text
// arrived (Ctrl without AltGr keeps text from being typed); later text goes
// with the modifiers of the key before it. A key press the editor leaves
// (a shortcut) ends its share: the returned index is the first event after
// that key and its text, which belongs after the shortcut's effect (the
// frame's size when nothing is left over).
std::size_t text_edit_events(EditorHost& host, gui::Context& ctx, const CanvasView& view,
                             std::vector<gui::Event>& events, const gui::Modifiers& modifiers, double now);

// One step of the edited shape's automatic fit (Shrink: font scale by 6 %
// toward fitting; Resize: the frame's height follows the text). True when
// it changed something, so another frame should follow.
bool autofit_edited_text(EditorHost& host, gui::Context& ctx, const CanvasView& view);

// Selection highlight, edit frame and caret of the edited text. The caret
// goes through the frame (Frame::draw_caret), which shows its blinks
// without running the program's frames.
void paint_text_edit(ImDrawList* dl, gui::Frame& frame, EditorHost& host, const CanvasView& view);

// A colour taken at a fraction: every premultiplied channel times `o`,
// plus 0.5, clamped; back as the straight colour the toolkit blends.
gui::Color32 at_percent(gui::Color32 straight, float o);

}  // namespace lumivo_canvas
