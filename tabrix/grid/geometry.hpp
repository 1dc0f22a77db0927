#pragma once
// Where rows, columns, cells, areas and charts of the grid lie on screen for
// one frame, and the inverse: which row, column or cell lies under a point,
// the resize zones of the headers, the visible index ranges and the grid's
// own scroll bars. Built once per frame by the grid view; changes nothing.
//
// Sheet positions and scroll offsets are doubles (see axis.hpp); a screen
// coordinate becomes a float only when it is handed to the painter.

#include <cstdint>
#include <optional>
#include <vector>

#include "shared/gui/types.hpp"
#include "tabrix/grid/axis.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_grid {

inline constexpr float kRowHeaderWidth = 44;    // screen pixels, not zoomed; wider for long row numbers
inline constexpr float kColumnHeaderHeight = 22;
inline constexpr float kColumnResizeZone = 4;
inline constexpr float kRowResizeZone = 3;

// One axis of the visible cells: the frozen range (present only with a frozen
// count above 0) and the scrolled range (empty when last < first).
struct VisibleBand {
  std::optional<std::pair<std::uint32_t, std::uint32_t>> frozen;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool scrolled_empty() const { return last < first; }
};

struct VisibleBands {
  VisibleBand rows;
  VisibleBand cols;
};

struct ScrollBarGeometry {
  gui::Rect track;
  bool vertical = false;
  gui::Rect thumb;
};

// Content and viewport sizes of the scrolled part, in screen pixels.
struct ScrollExtents {
  double content_w = 0, content_h = 0;
  double viewport_w = 0, viewport_h = 0;
};

// A rectangle-of-cell function with its context: the plain or merge-aware
// form of the grid, or a view's own (the canvas's table cells). An empty
// rectangle means the view cannot show the cell.
struct CellRectFn {
  gui::Rect (*fn)(const void* ctx, std::uint32_t row, std::uint32_t col) = nullptr;
  const void* ctx = nullptr;
  gui::Rect operator()(std::uint32_t row, std::uint32_t col) const { return fn(ctx, row, col); }
};

// Sheet::used_area, kept for the last cell map asked about: the views ask
// every frame, and the kernel's answer scans every stored cell. The answer
// for an edited map costs what the edit changed, unless a cell left the
// area's edge.
std::optional<tabrix_kern::Area> used_area_of(const tabrix_kern::Sheet& sheet);

struct GridGeometry {
  tabrix_kern::Sheet sheet;  // cheap persistent copy of the active sheet
  gui::Rect cells;           // the cells area: panel + (row header width, 22) at its top-left
  double scroll_x = 0;       // screen pixels, never negative
  double scroll_y = 0;
  float zoom = 1;
  double frozen_w = 0;       // screen size of the frozen columns and rows
  double frozen_h = 0;
  std::shared_ptr<const AxisLookup> row_axis;
  std::shared_ptr<const AxisLookup> col_axis;

  // The geometry of `panel` (the whole grid panel, headers included). The
  // cache, when given, keeps the axis lookups between frames.
  static GridGeometry make(const tabrix_kern::Sheet& sheet, gui::Rect panel, double scroll_x, double scroll_y,
                           float zoom, AxisCache* cache = nullptr, float row_header_w = kRowHeaderWidth);

  // Sheet positions (sheet units).
  double col_pos(std::uint32_t c) const { return col_axis->offset(c); }
  double row_pos(std::uint32_t r) const { return row_axis->offset(r); }

  // Screen edges; exact in doubles for every index up to 16,384 and 1,048,576.
  double column_x(std::uint32_t c) const;
  double row_y(std::uint32_t r) const;
  // The right (bottom) edge of a column (row) itself, also for the last
  // frozen one.
  double column_right(std::uint32_t c) const;
  double row_bottom(std::uint32_t r) const;
  gui::Rect cell_rect(std::uint32_t r, std::uint32_t c) const;
  gui::Rect area_rect(const tabrix_kern::Area& area) const;
  // The first merged area (list order) holding the cell, else the cell.
  gui::Rect merged_cell_rect(std::uint32_t r, std::uint32_t c) const;
  // The part of the merged rectangle that shows in the cell's own pane: a
  // scrolled cell that slid under the frozen rows or columns is cut at their
  // edge, and one wholly beneath them gives an empty rectangle.
  gui::Rect shown_cell_rect(std::uint32_t r, std::uint32_t c) const;
  CellRectFn plain_rects() const;
  CellRectFn shown_rects() const;

  // Index under a screen coordinate, capped at 16,383 and 1,048,575.
  std::uint32_t column_at(double x) const;
  std::uint32_t row_at(double y) const;
  std::pair<std::uint32_t, std::uint32_t> cell_at(double x, double y) const;  // (row, column)
  // The column whose right border lies within 4 pixels of x; rows: 3 pixels.
  std::optional<std::uint32_t> column_resize_target(double x) const;
  std::optional<std::uint32_t> row_resize_target(double y) const;

  VisibleBands visible_bands() const;
  gui::Rect chart_rect(const tabrix_kern::Chart& chart) const;

  // The scrolled content and the room for it, from the used area and the
  // cursor (columns +20, rows +60 beyond the larger of the two).
  ScrollExtents scroll_extents(std::uint32_t cursor_row, std::uint32_t cursor_col) const;
  // Zero, one or two bars, the vertical one first.
  std::vector<ScrollBarGeometry> scroll_bars(const ScrollExtents& extents) const;

 private:
  // Uncapped index under a screen coordinate.
  std::uint32_t raw_column_at(double x) const;
  std::uint32_t raw_row_at(double y) const;
};

}  // namespace tabrix_grid
