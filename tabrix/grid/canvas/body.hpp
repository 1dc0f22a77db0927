#pragma once
// The body of the canvas's scroll area: pointer input on the canvas turned
// into selections and edits (moving and resizing tables, charts and text
// boxes, typing into a text box), the objects drawn through paint_canvas,
// then the active table's overlays (formula reference frames, the cell
// selection, the in-cell editor) and the cell pop-ups. A drag or a text-box
// edit is one undo step, and only when the sheet's objects really changed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/grid/canvas/model.hpp"
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid {

struct CanvasDrag {
  enum Kind : std::uint32_t {
    None = 0,
    SelectCells = 1,   // index = canvas table
    PointReference = 2,  // row, col = start
    MoveTable = 3,     // index, grab
    ResizeTable = 4,   // index, grab = press − body's bottom-right corner
    MoveChart = 5,     // index, grab
    ResizeChart = 6,   // index
    MoveTextBox = 7,   // index, grab
  };
  Kind kind = None;
  std::size_t index = 0;
  std::uint32_t row = 0, col = 0;
  gui::Vec2 grab;
  std::pair<float, float> start_at;  // canvas position of the object when the drag began
  tabrix_kern::Area start_area;      // a table's area then
};

struct CanvasViewState {
  std::optional<std::size_t> edited_text_box;
  std::optional<tabrix_app::UndoSnapshot> pending_snapshot;
  CanvasDrag drag;
  tabrix_app::SheetSelection seen_selection;
  bool table_hidden = false;  // a click on empty canvas: no active table until the selection changes
  std::string text_box_buffer;
};

// The app's canvas state (kept in its canvas slot, made on first use).
CanvasViewState& canvas_view_state(tabrix_app::SheetApp& app);

inline constexpr float kItemTolerance = 4;
inline constexpr float kGripHalf = 10;
inline constexpr float kHandleHalfW = 11, kHandleHalfH = 9;
inline constexpr float kChartResizeCorner = 14;
inline constexpr float kMinCanvasPos = 8;
inline constexpr float kMinCanvasChartW = 180, kMinCanvasChartH = 130;

// Everything canvas_body needs of the frame's layout.
struct CanvasFrame {
  gui::Vec2 content;  // canvas units
  float zoom = 1;
  tabrix_kern::Sheet sheet;  // copy of the active sheet
  std::vector<tabrix_kern::Table> tables;
  std::vector<CanvasItem> items;
  std::size_t sheet_index = 0;
  float wrap = 0;
};

void canvas_body(tabrix_app::SheetApp& app, gui::Frame& frame, const CanvasFrame& layout, const SheetPalette& palette);

// The cell of a canvas table under a screen point, clamped into its area;
// `body_origin` is the table body's top-left corner on screen.
std::pair<std::uint32_t, std::uint32_t> table_cell_at(const tabrix_kern::Sheet& sheet, const tabrix_kern::Table& table,
                                                      gui::Vec2 body_origin, float zoom, gui::Vec2 point,
                                                      bool clamp_into_area = true);

// The active table: the first canvas table holding the cursor, unless an
// object is selected or the table-hidden flag is set.
std::optional<std::size_t> active_table(const std::vector<tabrix_kern::Table>& tables,
                                        const tabrix_app::SheetDoc& doc, bool table_hidden);

// A canvas position from a dragged screen point: ((p − grab − origin) / zoom),
// each raised to 8 and rounded.
std::pair<float, float> dragged_position(gui::Vec2 pointer, gui::Vec2 grab, gui::Vec2 origin, float zoom);

}  // namespace tabrix_grid
