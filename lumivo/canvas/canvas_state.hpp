#pragma once
// The canvas's own state, which the window keeps between frames (the view
// of the last frame, the drag in progress, guide lines, rubber band, the
// multi-click counter, the pen stroke being drawn), and the lookups the
// canvas view, the pointer handling and the text editor share.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "lumivo/canvas/editing.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/gui/types.hpp"

namespace gui {
class Context;
}

namespace lumivo_canvas {

// Where the slide lies in this frame: a slide point p is drawn at
// origin + p * zoom.
struct CanvasView {
  gui::Vec2 origin;
  float zoom = 1;  // screen pixels per slide point

  gui::Vec2 to_slide(gui::Vec2 screen) const { return (screen - origin) * (1.0f / zoom); }
  gui::Vec2 to_screen(gui::Vec2 point) const { return origin + point * zoom; }
};

// A smart guide: a vertical line at x = at, or a horizontal one at y = at.
struct GuideLine {
  bool vertical = false;
  float at = 0;  // slide points
  friend bool operator==(const GuideLine&, const GuideLine&) = default;
};

// The drag started by a press on the canvas. `moved` records that the drag
// has taken its undo snapshot.
struct DragState {
  struct Move {
    std::vector<std::pair<std::uint64_t, lumivo_model::Rect>> frames;  // at the press
    gui::Vec2 start;                                                    // slide point of the press
    bool moved = false;
    bool duplicate = false;  // Alt at the press: copies stay behind
  };
  struct Resize {
    lumivo_model::Shape start_shape;  // as it was at the press
    gui::Vec2 handle;                 // (u, v) of the handle table
    bool moved = false;
  };
  struct Rotate {
    std::uint64_t shape = 0;
    float start_angle = 0;  // degrees, the pointer's screen angle about the frame centre
    float start_rot = 0;
    bool moved = false;
  };
  struct LineEnd {
    std::uint64_t shape = 0;
    gui::Vec2 anchor;  // slide point of the end that stays
    bool moved = false;
  };
  struct RubberBand {
    std::vector<std::uint64_t> base;
    gui::Vec2 start;  // screen point of the press
  };
  struct TextSelect {};
  std::variant<Move, Resize, Rotate, LineEnd, RubberBand, TextSelect> v;
};

struct CanvasState {
  CanvasView view;  // of the current frame, stored before the pointer handling
  std::uint64_t canvas_id = 0;
  std::optional<DragState> drag;
  std::vector<GuideLine> guide_lines;
  std::optional<gui::Rect> rubber_band;  // screen
  double last_press_time = -1e9;         // input clock
  gui::Vec2 last_press_pos;              // screen
  std::uint8_t click_count = 0;          // saturates
  std::vector<gui::Vec2> ink_points;     // slide points of the stroke being drawn
};

// The primary button as one frame of the canvas sees it.
struct PointerInput {
  std::optional<gui::Vec2> pos;  // latest pointer position, screen
  bool hovered = false;          // over the canvas, nothing in front of it
  bool pressed = false;          // went down this frame
  bool down = false;             // held at the end of the frame
  bool released_after_move = false;  // see gui::Input::pointer_released_after_move
  bool alt = false, shift = false, command = false;
  double time = 0;  // input clock
};

// The shapes found for the ids (groups searched depth first), in id order;
// ids not found are skipped.
std::vector<const lumivo_model::Shape*> shapes_by_ids(std::span<const std::uint64_t> ids,
                                                      const std::vector<lumivo_model::Shape>& shapes);
// (row, column) of every cell not covered by a merge, row by row.
std::vector<CellIndex> visible_table_cells(const lumivo_model::Table& table);

// A measuring paint context of the canvas for the current slide.
SlidePaint canvas_paint(EditorHost& host, gui::Context& ctx, const CanvasView& view);
// The table cell at a slide point (edges included); none when the shape is
// missing, no table, or no cell holds the point.
std::optional<CellIndex> table_cell_at(EditorHost& host, gui::Context& ctx, const CanvasView& view,
                                       std::uint64_t shape_id, gui::Vec2 point);
// The laid-out text of the shape (or its cell) on the current slide, as it
// is painted; without `fit`, at the body's stored scale.
std::optional<TextEditLayout> edited_text_layout(EditorHost& host, gui::Context& ctx, const CanvasView& view,
                                                 std::uint64_t shape_id, std::optional<CellIndex> cell,
                                                 bool fit = true);

// The topmost visible top-level shape of the slide within `tolerance`
// points of the point; none on empty canvas.
const lumivo_model::Shape* top_shape_at(const lumivo_model::Slide& slide, gui::Vec2 point, float tolerance);
// Whether no run of the body holds text.
bool has_no_text(const lumivo_model::TextBody& body);

}  // namespace lumivo_canvas
