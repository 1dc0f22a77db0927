#pragma once
// What the primary button does on the slide canvas: the hover cursor, what a
// press selects or starts, moving (with smart guides and the grid, Alt
// leaving copies), resizing, rotating, dragging line ends, the rubber band,
// placing the caret in the edited text, applying the format painter and
// drawing with a pen. One entry, drag_canvas, called once per frame after
// the view is placed and before the slide is painted.
//
// Every drag is one undo step, taken at its first real change (moves and
// resizes after 3 pixels, rotations and line ends at once); a click that
// does not move takes none.

#include <array>
#include <optional>
#include <span>

#include "lumivo/canvas/canvas_state.hpp"
#include "shared/gui/viewport.hpp"

namespace lumivo_canvas {

// The resize handles in the order hover and press test them: (u, v) of the
// frame, clockwise from the top-left corner.
inline constexpr std::array<gui::Vec2, 8> kResizeHandles = {
    gui::Vec2{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}};

inline constexpr float kHitTolerancePx = 5;
inline constexpr float kResizeHandleRadius = 7;
inline constexpr float kRotationHandleRadius = 8;  // also the line ends
inline constexpr float kRotationHandleOffset = 22;
inline constexpr float kDragThreshold = 3;
inline constexpr double kMultiClickTime = 0.45;
inline constexpr float kMultiClickDistance = 6;
inline constexpr float kPenSampling = 2;
inline constexpr float kGuideThreshold = 6;
inline constexpr float kGrid = 20;
inline constexpr float kMinSize = 2;

// A slide point in the shape's unrotated frame (origin at its top-left).
gui::Vec2 to_local(const lumivo_model::Shape& shape, gui::Vec2 point);
// The screen position of the handle at (u, v) of the turned frame.
gui::Vec2 handle_screen_pos(const lumivo_model::Shape& shape, const CanvasView& view, float u, float v);
// 22 pixels above the middle of the turned frame's top edge.
gui::Vec2 rotation_handle_screen_pos(const lumivo_model::Shape& shape, const CanvasView& view);
// The start and end point of a line-like shape (flips swap them per axis).
std::pair<gui::Vec2, gui::Vec2> line_ends(const lumivo_model::Shape& shape);

struct GuideSnap {
  float dx = 0, dy = 0;  // slide points to add to the move
  std::vector<GuideLine> lines;
};
// The nearest slide edge or centre, or edge or centre of another visible
// top-level shape, within `threshold` points of the moving rectangle's
// left, centre or right (top, middle, bottom); the x line first.
GuideSnap snap_guides(EditorHost& host, std::span<const std::uint64_t> excluded, lumivo_model::Rect moving,
                      float threshold);

// The primary button's frame on the canvas; the cursor to show, when it
// has an opinion.
std::optional<gui::CursorIcon> drag_canvas(EditorHost& host, gui::Context& ctx, CanvasState& state,
                                           const PointerInput& in, const CanvasView& view);

}  // namespace lumivo_canvas
