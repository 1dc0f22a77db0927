#pragma once
// The window's title row: the menus at its left end (there is no native
// menu bar here), then the quick-access buttons (Save, Undo, Redo), the
// document's name with its save state, the search field with its popup,
// the account area when the window has a cloud state, and the window
// buttons at the right end. The whole row is the window's drag handle.
//
// The row's geometry follows the row's left edge; with the menus in front
// that edge is where the menus end. Nothing here runs a command: buttons
// and chosen search rows append ids to `menu_commands`, which the next
// frame's message handling runs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vantrel/app/frame.hpp"

namespace vantrel_app {

inline constexpr float kTitleRowHeight = 34;
inline constexpr float kSearchBoxWidth = 300;
inline constexpr float kAccountAreaWidth = 166;

// The search field's id, one of the window's own: every window draws a
// search field, and the one of a window opened later must not take the
// keys another window's field holds.
std::string search_field_id(gui::ViewportId window);

// The English key of the save-state text ("Saving…", "Edited", "Saved in
// Talvo"), empty for none.
std::string_view save_state_key(bool linked, bool cloud_state, std::size_t running_jobs, bool dirty);
// The search box's left edge S for the row's right end after the window
// buttons, with or without the account area.
float search_box_left(float right, bool cloud_state);
// The title's x: centred between `left` and `right` where it fits, moved
// left so that the title and its state text (width + 8, or 0) end 12 before
// the search box, never left of left + 106.
float title_x(float left, float right, float search_left, float title_width, float state_width);
// The highlight after Down (or Up) with `rows` rows; it does not wrap.
std::size_t move_highlight(std::size_t highlight, std::size_t rows, bool down);
// The account button's theme: 1 for "light" and "white", 2 for "dark", else 0.
std::uint8_t theme_index(std::string_view appearance);

// The body of the "title" panel.
void document_title_row(gui::Frame& frame, gui::Rect row, const FramePalette& pal, DocApp& app);

// Save, Undo and Redo in `box`; a click appends its command id.
void quick_access_bar(gui::Frame& frame, gui::Rect box, const FramePalette& pal, std::vector<std::string>& commands);

}  // namespace vantrel_app
