#pragma once
// The canvas view mode: the sheet as a free, scrollable canvas on which its
// tables (stored and derived), charts and text boxes stand as objects.
// `canvas_view` is the central panel; `paint_canvas` draws the objects and
// is shared with the presentation page. The pointer handling and overlays
// are the canvas body's (canvas/body.hpp).

#include <optional>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/grid/canvas/model.hpp"
#include "tabrix/grid/cells.hpp"
#include "tabrix/grid/draw_list.hpp"
#include "tabrix/grid/geometry.hpp"
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid {

// What one call of paint_canvas draws.
struct CanvasPaint {
  const tabrix_kern::Workbook& workbook;
  const tabrix_kern::RecalcResult& results;
  std::size_t sheet = 0;
  const std::vector<tabrix_kern::Table>& tables;  // the canvas tables
  const std::vector<CanvasItem>& items;
  gui::Vec2 origin;  // screen position of canvas (0, 0)
  float zoom = 1;
  gui::Rect clip;
  std::optional<std::size_t> active_table;
  tabrix_app::SelectedObject selected;
  std::optional<std::size_t> edited_text_box;
  const SheetPalette& palette;
  // The document's change count (SheetCells::revision), when known.
  std::optional<tabrix_kern::StatsRevision> revision;
};

// Draws the objects in layout order (later over earlier); items whose frame
// grown by 40 px misses the clip are skipped, and a table's cells are
// painted only for its visible rows and columns.
void paint_canvas(const CanvasPaint& p, gui::TextEngine& engine, DrawList& out);

// The selection frame of a chart or text box on the canvas: 4 px outside,
// radius 4, 1 px accent, with round handles at its corners.
void paint_object_selection(DrawList& out, gui::Rect screen_frame, const SheetPalette& palette);

// The central panel in canvas mode.
void canvas_view(tabrix_app::SheetApp& app, gui::Frame& frame, const gui::Rect& panel);

// Table cells on screen: the rectangle-of-cell function of one canvas table
// whose body's top-left corner is at `origin`.
struct TableCellRects {
  const tabrix_kern::Sheet* sheet = nullptr;
  std::uint32_t r0 = 0, c0 = 0;
  gui::Vec2 origin;
  float zoom = 1;
  CellRectFn fn() const;
};

}  // namespace tabrix_grid
