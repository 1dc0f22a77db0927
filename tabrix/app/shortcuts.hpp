#pragma once
// The main window's keyboard router. SheetApp::handle_shortcuts (declared
// in sheet_app.hpp; the frame calls it by that name) takes every key of the
// frame, not only the shortcuts: it turns keys, typed text and clipboard
// requests into cursor moves, cell-editor actions and command ids. It runs before
// any panel is laid out, on the toolkit's own event list of the window, so
// the widgets see what it leaves. The preparation steps on that list are
// here so they can be tested on their own.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/input.hpp"

namespace tabrix_app {

// A release of Tab or Enter whose press was never seen gets a synthetic
// press right before it.
void restore_lost_key_presses(std::vector<gui::Event>& events, std::set<gui::Key>& seen_presses);
// Text-like events (text, paste, input method) and navigation presses
// (arrows, Escape, Tab, Enter) are handled in separate frames: from the
// first event whose class differs from the previous one's, the rest moves
// to the end of `deferred`.
void defer_mixed_input(std::vector<gui::Event>& events, std::vector<gui::Event>& deferred);
// "\r\n" becomes "\n", trailing "\n" removed: the form two clipboard texts
// are compared in.
std::string normalize_clipboard_text(std::string_view text);

// The command id of the menu item whose shortcut is Ctrl with this key and
// the same Shift and Alt state.
std::optional<std::string> menu_command_for_key(gui::Key key, const gui::Modifiers& modifiers);

// A paste mode asked for by a command holds this many seconds.
inline constexpr double kPasteModeSeconds = 5.0;

}  // namespace tabrix_app
