#pragma once
// The keyboard shortcuts of the editing window: a fixed table of 53 key
// combinations, each bound to one command, matched against the frame's key
// presses after the panels are drawn; and the toolkit's clipboard events as
// the copy, cut and paste commands.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "lumivo/edit/command.hpp"
#include "shared/gui/input.hpp"

namespace lumivo_edit {

struct ShortcutEntry {
  gui::Modifiers modifiers;  // alt, ctrl (the Ctrl key itself), shift, command
  gui::Key key = gui::Key::None;
  Command command;
};

// The table sorted (stably) by the number of Alt, Ctrl and Shift flags an
// entry needs, most first, so Ctrl+Shift+S is tried before Ctrl+S.
std::vector<ShortcutEntry> sorted_shortcuts();

// Codes still taken while a text field other than the canvas has the focus.
bool works_in_text_fields(std::uint8_t code);

struct ShortcutContext {
  bool text_editing = false;  // text is edited on the canvas (AltGr test)
  bool text_focus = false;    // a widget other than the canvas has the keyboard focus
  // has_altgr_text of the frame's input before anything took its text.
  bool altgr_text = false;
};

// Whether a key press of this frame with Alt held made a character other
// than the key's own: AltGr as X11 reports it (Alt, not Ctrl+Alt).
bool has_altgr_text(const gui::Input& input);

// Consumes the matching key presses of this frame (several presses of one
// entry give one command) and adds the clipboard commands; the commands in
// the order found.
std::vector<Command> take_shortcut_commands(gui::Input& input, const ShortcutContext& context);



}  // namespace lumivo_edit
