#pragma once
// What the mouse does in the grid view: pointer shapes, selecting cells,
// columns and rows, picking references into a formula (point mode), the
// fill handle, column and row resizing, moving and resizing charts, the
// grid's scroll bars, auto-scroll, double clicks and the secondary click
// before the context menu. Runs inside grid_view each frame before
// painting. Resizes, chart drags and fills are one undo step each; the
// selection is written straight into the document.

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/grid/geometry.hpp"

namespace tabrix_grid {

inline constexpr float kFillHandleRadius = 6;
inline constexpr float kChartCornerRadius = 12;
inline constexpr float kMinCellSize = 8;
inline constexpr float kMinChartWidth = 160, kMinChartHeight = 120;
inline constexpr double kAutoScrollFactor = 0.4;

// What the grid's widget reported this frame.
struct GridResponse {
  bool hovered = false;          // the pointer is over the grid, nothing on top
  bool double_clicked = false;   // a primary double click on the grid
  bool secondary_clicked = false;
};

// The grid's pointer handling; may change the selection, the document, the
// scroll offsets of the active sheet (stored back) and the drag.
void grid_pointer(tabrix_app::SheetApp& app, gui::Frame& frame, const GridGeometry& geo, const GridResponse& response);

// The fill area of a fill-handle drag: the selection extended towards the
// target in the direction with more cells beyond it (rows win ties); none
// when the target lies inside.
std::optional<tabrix_kern::Area> fill_target_area(const tabrix_kern::Area& selection, std::uint32_t target_row,
                                                  std::uint32_t target_col);

}  // namespace tabrix_grid
