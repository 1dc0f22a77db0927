#pragma once
// The own window frame every program of the suite draws by default: its
// window is created without the system's title bar and borders, the
// program's title row ends in three window buttons, and an invisible border
// lets the user resize the window. The title row itself (background, title,
// controls) is each program's; how its bare space moves and maximises the
// window is shared.

#include <cstdint>

#include "shared/gui/context.hpp"

namespace talvo_konto_ui {

// Reads QUENLOFT_SYSTEMLEISTE on every call: unset, not valid UTF-8, empty
// or "0" once white space is trimmed keeps the own title bar; any other
// value selects the system's.
bool use_own_title_bar();

struct WindowButtonColors {
  gui::Color32 icon;
  gui::Color32 hover_fill;    // fully zero: no fill
  gui::Color32 pressed_fill;  // fully zero: no fill
};

inline constexpr float kWindowButtonWidth = 46;
inline constexpr float kWindowButtonsWidth = 3 * kWindowButtonWidth;

// Minimise, maximise or restore, and close at the right end of `row` (the
// title row, window coordinates), inside the current ImGui window; acts on
// clicks by sending the window's own viewport commands (a double click on
// maximise toggles once). `language`: 0 English, 1 German, 2 Turkish,
// 3 Polish. Returns the width used (138).
// A shell that hands its title row to the window manager as a drag zone
// does so before this call, so the buttons stay clickable on top of it.
float window_buttons(gui::Frame& frame, gui::Rect row, const WindowButtonColors& colors,
                     std::uint8_t language);

// The bare space of a title row is the window's handle: a drag that starts
// there moves the window, a double click whose two presses both land there
// maximises or restores it.
// `title_row_drag_area` places the handle, an item `id` over `row` (window
// coordinates) that the row's controls, placed after it, lie on top of; it
// returns the item's ImGui id.
std::uint32_t title_row_drag_area(const char* id, gui::Rect row);

// Acts on the primary button on the bare space of `row`, where the pointer
// is over the drag area `drag_area` (0: the row has none) or over nothing.
// Called in the window that holds the row, once its controls are placed:
// over any of them it does nothing, so that a double click on a button is
// two clicks on the button and leaves the window's size alone.
void title_row_handle(gui::Frame& frame, gui::Rect row, std::uint32_t drag_area);

inline constexpr float kResizeCorner = 12;
inline constexpr float kResizeEdge = 5;

// The eight invisible resize zones along the window's edges (none while the
// window is maximised or full screen): the pointer cursor shows the
// direction, and a press starts the system's resize.
void resize_border(gui::Frame& frame);

}  // namespace talvo_konto_ui
