#pragma once
// The canvas view's model of a sheet: its data blocks, the tables it shows
// (stored ones first, then one derived table per block that no stored table
// covers), and where tables, charts and text boxes stand on the canvas.
// Pure: reads the sheet, changes nothing. Canvas units are logical pixels
// at zoom 1.

#include <cstdint>
#include <optional>
#include <vector>

#include "shared/gui/types.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_grid {

inline constexpr float kCanvasMargin = 48;      // left margin, start of the flow, least extent
inline constexpr float kCanvasGap = 44;         // between a table, its charts and the next table
inline constexpr float kTitleBand = 34;         // a table with its name shown above
inline constexpr float kLetterBand = 16;        // a table without: room for its column letters
inline constexpr float kChartReserve = 24;      // a chart beside its table keeps this from the wrap width
inline constexpr float kTextBoxLineHeight = 1.6f;
inline constexpr float kContentPadX = 96, kContentPadY = 144;

struct CanvasItem {
  enum class Kind : std::uint8_t { Table = 0, Chart = 1, TextBox = 2 };
  Kind kind = Kind::Table;
  std::size_t index = 0;  // into the canvas tables, the charts or the text boxes
  gui::Rect frame;        // the whole object, a table's title band included
  gui::Rect body;         // a table's cells; the frame for charts and text boxes
};

// The blocks of filled cells (a formula, or a constant that is not empty):
// rows grouped into runs of consecutive rows, then within each run columns
// into runs of consecutive columns; each gives its bounding box. Computed
// once per version of the cell map and kept for the next call.
std::vector<tabrix_kern::Area> table_layouts(const tabrix_kern::Sheet& sheet);

// The stored tables, then a derived table per block that overlaps none.
std::vector<tabrix_kern::Table> sheet_tables(const tabrix_kern::Sheet& sheet);

// Tables in table order, then charts (beside or below the table whose data
// they show, or in the flow), then text boxes. `wrap` is the room across in
// canvas units (infinity for none).
std::vector<CanvasItem> canvas_layout(const tabrix_kern::Sheet& sheet, const std::vector<tabrix_kern::Table>& tables,
                                      float wrap);

// The largest bottom edge of the unwrapped layout, at least 48.
float canvas_extent(const tabrix_kern::Sheet& sheet);

// The first data block holding the cell.
std::optional<tabrix_kern::Area> table_area_at(const tabrix_kern::Sheet& sheet, std::uint32_t row, std::uint32_t col);

// The screen rectangle of a cell of a table whose area starts at (r0, c0)
// and whose body's top-left corner is at `origin` on screen; the top-left
// cell of a merged area covers the whole merge.
gui::Rect table_cell_rect(const tabrix_kern::Sheet& sheet, std::uint32_t r0, std::uint32_t c0, gui::Vec2 origin,
                          std::uint32_t row, std::uint32_t col, float zoom);

// The scrollable content size of a layout: its right and bottom edges plus
// 96 and 144; NaN edges are ignored.
gui::Vec2 canvas_content_size(const std::vector<CanvasItem>& items);

// Lines of a text box's text: line feeds plus one.
std::size_t text_box_lines(const std::string& text);

bool areas_intersect(const tabrix_kern::Area& a, const tabrix_kern::Area& b);

}  // namespace tabrix_grid
