#pragma once
// The slide canvas: the central area of a window in normal view. Once per
// frame `canvas` places the current slide at its zoom and pan, hands the
// primary button to the pointer handling (manipulation.hpp), takes the
// secondary click and, with the keyboard, the selection keys or the text
// editor's (text_editing.hpp), and paints the slide with its overlays:
// grid, selection frames and handles, pen stroke, guides, rubber band, the
// table's cell range and comment markers. `notes_panel` is the resizable
// panel below it with the current slide's notes.
//
// Call order inside `canvas`: region, zoom and pan, pointer, secondary
// click, keys, automatic fit, painting; what a frame's input changes is
// painted in that frame.

#include <optional>
#include <vector>

#include "lumivo/canvas/canvas_state.hpp"
#include "shared/gui/input.hpp"

struct ImDrawList;

namespace gui {
class Frame;
}

namespace lumivo_canvas {

inline constexpr float kCanvasMargin = 36;      // fit leaves this much on the tighter axis
inline constexpr float kMinFitZoom = 0.05f;
inline constexpr float kMinZoom = 0.1f, kMaxZoom = 8.0f;
inline constexpr float kPanBeyondEdge = 40;     // pixels of canvas a zoomed slide may show past its edge
inline constexpr float kWheelLine = 40;         // pixels per wheel line

// The frame's zoom input over the canvas.
struct ZoomInput {
  bool hovered = false;
  float factor = 1;  // pinch or Ctrl + wheel
  gui::Vec2 scroll;  // pixels
  bool command = false;
};

// The zoom that fits the slide into the area with the margin.
float fit_zoom_for(gui::Rect area, gui::Vec2 slide_size);
// Applies the zoom input to `zoom`, clamps the pan and places the slide.
CanvasView place_slide(gui::Rect area, gui::Vec2 slide_size, ZoomPan& zoom, float fit_zoom, const ZoomInput& in);

// A secondary click at the slide point: the shape under it joins nothing
// but becomes the selection unless it is selected already; empty canvas
// clears the selection. Text editing ends either way.
void secondary_click(EditorHost& host, gui::Vec2 point, float zoom);

// The selection keys while no text is edited (arrows nudge or change the
// slide, Page Up/Down, Delete, Enter, Tab, Escape, typing into a selected
// shape); consumes the events it used.
// Returns where the text editor's part of `events` begins when a key
// started editing, or where the part begins that waits for the next frame
// after a key whose command runs there (a change of slide, Delete); the
// size of `events` otherwise.
std::size_t canvas_keys(EditorHost& host, std::vector<gui::Event>& events, const gui::Modifiers& modifiers,
                        double now);

// Everything the canvas paints over and around the slide, in order.
void paint_canvas(ImDrawList* dl, gui::Frame& frame, EditorHost& host, const CanvasState& state,
                  float pixels_per_point);

// One frame of the canvas in `area` (inside the central panel's window).
// `keyboard`: no dialog of the window wants the keys.
void canvas(gui::Frame& frame, gui::Rect area, EditorHost& host, CanvasState& state, bool keyboard);

// The notes panel of the current slide (a bottom panel of the window).
void notes_panel(gui::Frame& frame, EditorHost& host);

}  // namespace lumivo_canvas
