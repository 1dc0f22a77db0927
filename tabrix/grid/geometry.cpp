/*
 * Converts between sheet positions and screen positions for one panel, scroll offset and zoom.
 * `make` gathers the sheet, the axes and the size of the frozen part, and the queries then read
 * that state without changing it. Frozen rows and columns ignore the scroll offset while the
 * others start after them and move with it, so the conversions in both directions split at the
 * frozen edge. The scroll extents also need the sheet's used area, which is remembered per thread
 * and brought up to date from the cells that differ; the scroll bars are then computed from those
 * extents.
 */
#include "tabrix/grid/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace tabrix_grid {

namespace {
// The last cell map asked about and its used area. `valid` is separate because an empty `area` is
// also a proper answer, that of a sheet without cells.
struct UsedAreaMemo {
  tabrix_kern::CellMap cells;
  std::optional<tabrix_kern::Area> area;
  bool valid = false;
};
// One entry per thread needs no lock, but asking about two sheets in turn compares their maps each
// time.
thread_local UsedAreaMemo t_used;

// The used area of `after` from `area`, the used area of `before`, at the
// cost of what differs between them: cells added or changed can only widen
// it; a cell gone from one of its edges needs a new scan.
std::optional<tabrix_kern::Area> used_area_after(const tabrix_kern::CellMap& before, std::optional<tabrix_kern::Area> area,
                                                 const tabrix_kern::Sheet& after) {
  using Entry = std::pair<tabrix_kern::Pos, tabrix_kern::SheetCell>;
  // With no cells left there is nothing to compare or scan.
  if (after.cells.empty()) return std::nullopt;
  const bool complete =
      after.cells.for_each_difference(before, [&](const tabrix_kern::Pos& pos, const Entry* now, const Entry*) {
        // A removed cell strictly inside the area cannot change it. With rows 0 to 9 and columns 0
        // to 3, losing (5, 2) keeps the area, while losing (9, 1) returns false, since row 9 may
        // have held just that cell. The test uses the area as widened so far, which is right: an
        // edge already pushed outwards no longer depends on the removed cell.
        if (!now)
          return !area || (pos.row != area->r0 && pos.row != area->r1 && pos.col != area->c0 && pos.col != area->c1);
        if (!area) {
          area = tabrix_kern::Area::cell(pos.row, pos.col);
          return true;
        }
        area->r0 = std::min(area->r0, pos.row);
        area->r1 = std::max(area->r1, pos.row);
        area->c0 = std::min(area->c0, pos.col);
        area->c1 = std::max(area->c1, pos.col);
        return true;
      });
  // After an early stop `area` may be half updated, so it is dropped for a full scan.
  return complete ? area : after.used_area();
}

}  // namespace

// The first call on a thread scans the sheet, an unchanged map returns the remembered area, and a
// changed one is updated from the differences.
std::optional<tabrix_kern::Area> used_area_of(const tabrix_kern::Sheet& sheet) {
  if (!t_used.valid) {
    t_used.area = sheet.used_area();
  } else if (!t_used.cells.same_tree(sheet.cells) || t_used.cells.size() != sheet.cells.size()) {
    t_used.area = used_area_after(t_used.cells, t_used.area, sheet);
  } else {
    return t_used.area;
  }
  // Stored after the comparison above, which still needs the old map.
  t_used.cells = sheet.cells;
  t_used.valid = true;
  return t_used.area;
}


using tabrix_kern::kLastCol;
using tabrix_kern::kLastRow;
using tabrix_kern::kMaxCols;
using tabrix_kern::kMaxRows;

GridGeometry GridGeometry::make(const tabrix_kern::Sheet& sheet, gui::Rect panel, double scroll_x, double scroll_y,
                                float zoom, AxisCache* cache, float row_header_w) {
  GridGeometry g;
  g.sheet = sheet;
  g.cells = {{panel.min.x + row_header_w, panel.min.y + kColumnHeaderHeight}, panel.max};
  // Negative offsets become 0; there is no upper limit here.
  g.scroll_x = std::max(scroll_x, 0.0);
  g.scroll_y = std::max(scroll_y, 0.0);
  g.zoom = zoom;
  // Without a caller's cache the axes are built for this call alone.
  AxisCache local;
  AxisCache& c = cache ? *cache : local;
  c.rows_of(sheet);
  c.cols_of(sheet);
  g.row_axis = c.rows;
  g.col_axis = c.cols;
  // Uses the axes, so it has to follow their assignment.
  g.frozen_w = g.col_pos(sheet.frozen_cols) * zoom;
  g.frozen_h = g.row_pos(sheet.frozen_rows) * zoom;
  return g;
}

// Take cells starting at x 40, columns 64 wide, one frozen, zoom 2 and scroll 30, so `frozen_w` is
// 128. Column 0 stays at 40, and column 2 lies at 40 + 128 + 64 × 2 - 30 = 266.
double GridGeometry::column_x(std::uint32_t c) const {
  if (c < sheet.frozen_cols) return cells.min.x + col_pos(c) * zoom;
  return cells.min.x + frozen_w + (col_pos(c) - col_pos(sheet.frozen_cols)) * zoom - scroll_x;
}

double GridGeometry::row_y(std::uint32_t r) const {
  if (r < sheet.frozen_rows) return cells.min.y + row_pos(r) * zoom;
  return cells.min.y + frozen_h + (row_pos(r) - row_pos(sheet.frozen_rows)) * zoom - scroll_y;
}

// The far edge of an entry from its own start: the start of the next entry
// lies in the scrolled part when the entry is the last frozen one.
double GridGeometry::column_right(std::uint32_t c) const {
  // In the example at `column_x`, frozen column 0 ends at 40 + 128 = 168, whereas `column_x(1)` is
  // 138 because of the scroll.
  const std::uint32_t next = std::min(c + 1, kMaxCols);
  return column_x(c) + (col_pos(next) - col_pos(c)) * zoom;
}

double GridGeometry::row_bottom(std::uint32_t r) const {
  const std::uint32_t next = std::min(r + 1, kMaxRows);
  return row_y(r) + (row_pos(next) - row_pos(r)) * zoom;
}

gui::Rect GridGeometry::cell_rect(std::uint32_t r, std::uint32_t c) const {
  return {{float(column_x(c)), float(row_y(r))}, {float(column_right(c)), float(row_bottom(r))}};
}

// If the area starts in the frozen part and ends in the scrolled part, its far edge moves with the
// scroll, so the rectangle shrinks and can even turn negative.
gui::Rect GridGeometry::area_rect(const tabrix_kern::Area& a) const {
  return {{float(column_x(a.c0)), float(row_y(a.r0))}, {float(column_right(a.c1)), float(row_bottom(a.r1))}};
}

// The first merge that contains the cell decides. The result is not clipped to the panel, unlike
// that of `shown_cell_rect`.
gui::Rect GridGeometry::merged_cell_rect(std::uint32_t r, std::uint32_t c) const {
  for (const auto& m : sheet.merges)
    if (r >= m.r0 && r <= m.r1 && c >= m.c0 && c <= m.c1) return area_rect(m);
  return cell_rect(r, c);
}

gui::Rect GridGeometry::shown_cell_rect(std::uint32_t r, std::uint32_t c) const {
  tabrix_kern::Area a = tabrix_kern::Area::cell(r, c);
  for (const auto& m : sheet.merges)
    if (r >= m.r0 && r <= m.r1 && c >= m.c0 && c <= m.c1) {
      a = m;
      break;
    }
  // An area on both sides of a frozen edge shows in both panes.
  const float fx = float(cells.min.x + frozen_w), fy = float(cells.min.y + frozen_h);
  // Fully frozen areas end at the frozen edge and fully scrolled ones begin there, so a scrolled
  // cell does not show through the frozen pane.
  gui::Rect pane = cells;
  if (a.c1 < sheet.frozen_cols) pane.max.x = std::min(pane.max.x, fx);
  else if (a.c0 >= sheet.frozen_cols) pane.min.x = std::max(pane.min.x, fx);
  if (a.r1 < sheet.frozen_rows) pane.max.y = std::min(pane.max.y, fy);
  else if (a.r0 >= sheet.frozen_rows) pane.min.y = std::max(pane.min.y, fy);
  const gui::Rect shown = area_rect(a).intersect(pane);
  // A cell scrolled out of its pane leaves no positive overlap and yields the default rectangle.
  return shown.is_positive() ? shown : gui::Rect{};
}

// The result holds a pointer to this geometry, which must stay alive and in place as long as the
// function is used. The same goes for `shown_rects`.
CellRectFn GridGeometry::plain_rects() const {
  return {[](const void* ctx, std::uint32_t r, std::uint32_t c) {
            return static_cast<const GridGeometry*>(ctx)->cell_rect(r, c);
          },
          this};
}

CellRectFn GridGeometry::shown_rects() const {
  return {[](const void* ctx, std::uint32_t r, std::uint32_t c) {
            return static_cast<const GridGeometry*>(ctx)->shown_cell_rect(r, c);
          },
          this};
}

// The inverse of `column_x`: with the numbers given there, x 266 lies 226 into the cells, so the
// position is 64 + (226 - 128 + 30) / 2 = 128, the start of column 2. The index is not limited to
// the last column.
std::uint32_t GridGeometry::raw_column_at(double x) const {
  double d = x - cells.min.x;
  double pos = d < frozen_w ? d / zoom : col_pos(sheet.frozen_cols) + (d - frozen_w + scroll_x) / zoom;
  return col_axis->index_at(pos);
}

std::uint32_t GridGeometry::raw_row_at(double y) const {
  double d = y - cells.min.y;
  double pos = d < frozen_h ? d / zoom : row_pos(sheet.frozen_rows) + (d - frozen_h + scroll_y) / zoom;
  return row_axis->index_at(pos);
}

std::uint32_t GridGeometry::column_at(double x) const { return std::min(raw_column_at(x), kLastCol); }
std::uint32_t GridGeometry::row_at(double y) const { return std::min(raw_row_at(y), kLastRow); }

// Takes x before y but returns the row before the column.
std::pair<std::uint32_t, std::uint32_t> GridGeometry::cell_at(double x, double y) const {
  return {row_at(y), column_at(x)};
}

namespace {
// The border zones of one axis: the right (bottom) border of the entry under
// the pointer, else the left border, which belongs to the previous entry.
template <class EdgeOf>
std::optional<std::uint32_t> resize_target(std::uint32_t raw, std::uint32_t last, double at, double tolerance,
                                           EdgeOf edge) {
  // With borders at 100 and 164 and a tolerance of 4, a pointer at 162 resizes this entry and one
  // at 102 the previous one. Beyond the last entry `f` stays on it, so its far border also reacts
  // from outside.
  std::uint32_t f = std::min(raw, last);
  if (std::abs(edge(f + 1) - at) < tolerance) return f;
  // Entry 0 has no predecessor; going on would let the unsigned `f - 1` wrap around.
  if (raw == 0) {
    if (std::abs(edge(1) - at) < tolerance) return 0u;
    return std::nullopt;
  }
  if (std::abs(edge(f) - at) < tolerance) return f - 1;
  return std::nullopt;
}
}  // namespace

std::optional<std::uint32_t> GridGeometry::column_resize_target(double x) const {
  return resize_target(raw_column_at(x), kLastCol, x, kColumnResizeZone,
                       [&](std::uint32_t c) { return column_x(c); });
}

std::optional<std::uint32_t> GridGeometry::row_resize_target(double y) const {
  return resize_target(raw_row_at(y), kLastRow, y, kRowResizeZone, [&](std::uint32_t r) { return row_y(r); });
}

VisibleBands GridGeometry::visible_bands() const {
  VisibleBands v;
  std::uint32_t nr = sheet.frozen_rows;
  std::uint32_t nc = sheet.frozen_cols;
  // Both ends are inclusive, so a count of 0 must not reach the subtraction.
  if (nr > 0) v.rows.frozen = std::pair{0u, nr - 1};
  if (nc > 0) v.cols.frozen = std::pair{0u, nc - 1};
  // Probing half a point inside the edges keeps a neighbour that merely touches them out of the
  // band. If the frozen rows fill the panel, `last` ends up below `first`: no scrolled row is
  // visible.
  v.rows.first = std::max(std::min(row_at(cells.min.y + frozen_h + 0.5), kLastRow), nr);
  v.rows.last = std::min(row_at(cells.max.y - 0.5), kLastRow);
  v.cols.first = std::max(std::min(column_at(cells.min.x + frozen_w + 0.5), kLastCol), nc);
  v.cols.last = std::min(column_at(cells.max.x - 0.5), kLastCol);
  return v;
}

// Size and offset both scale: at zoom 1.5 a chart of 300 by 200 becomes 450 by 300, set 6 points
// in from its anchor cell.
gui::Rect GridGeometry::chart_rect(const tabrix_kern::Chart& chart) const {
  double left = column_x(std::min(chart.anchor.col, kMaxCols)) + 4.0 * zoom;
  double top = row_y(std::min(chart.anchor.row, kMaxRows)) + 4.0 * zoom;
  double w = double(chart.size.first) * zoom;
  double h = double(chart.size.second) * zoom;
  return {{float(left), float(top)}, {float(left + w), float(top + h)}};
}

ScrollExtents GridGeometry::scroll_extents(std::uint32_t cursor_row, std::uint32_t cursor_col) const {
  std::uint32_t last_col = cursor_col;
  std::uint32_t last_row = cursor_row;
  if (auto used = used_area_of(sheet)) {
    last_col = std::max(used->c1, cursor_col);
    last_row = std::max(used->r1, cursor_row);
  }
  // Leaves room to scroll past the data: with the last used row at 99 and the cursor above it, the
  // content runs to the start of row 159.
  last_col = std::min(last_col + 20, kLastCol);
  last_row = std::min(last_row + 60, kLastRow);
  ScrollExtents e;
  e.content_w = (col_pos(last_col) - col_pos(sheet.frozen_cols)) * zoom;
  e.content_h = (row_pos(last_row) - row_pos(sheet.frozen_rows)) * zoom;
  // Content and viewport both leave out the frozen part, so their difference is the scroll offset
  // at which the content's end is reached.
  e.viewport_w = double(cells.max.x - cells.min.x) - frozen_w;
  e.viewport_h = double(cells.max.y - cells.min.y) - frozen_h;
  return e;
}

std::vector<ScrollBarGeometry> GridGeometry::scroll_bars(const ScrollExtents& e) const {
  std::vector<ScrollBarGeometry> out;
  const float x0 = cells.min.x, y0 = cells.min.y, x1 = cells.max.x, y1 = cells.max.y;
  // A track of 400, viewport 500, content 2000 and scroll 750 give a thumb of 100 starting at 150,
  // half of the free 300. Callers must make sure that the content exceeds the viewport, or the
  // division fails; a scroll beyond the extents leaves the thumb at the track's end.
  auto thumb = [](double track_len, double viewport, double content, double scroll, double& start) {
    double len = std::max(28.0, track_len * viewport / content);
    double t = std::clamp(scroll / (content - viewport), 0.0, 1.0);
    start = (track_len - len) * t;
    return len;
  };
  if (e.content_h > e.viewport_h) {
    ScrollBarGeometry b;
    b.vertical = true;
    // Stops 12 points short of the bottom, as the horizontal track does on the right, so the two
    // bars do not meet in the corner.
    b.track = {{x1 - 11, y0 + 2}, {x1 - 2, y1 - 12}};
    double start = 0;
    double len = thumb(b.track.height(), e.viewport_h, e.content_h, scroll_y, start);
    b.thumb = {{x1 - 9, float(b.track.min.y + start)}, {x1 - 2, float(b.track.min.y + start + len)}};
    out.push_back(b);
  }
  if (e.content_w > e.viewport_w) {
    ScrollBarGeometry b;
    b.track = {{x0 + 2, y1 - 11}, {x1 - 12, y1 - 2}};
    double start = 0;
    double len = thumb(b.track.width(), e.viewport_w, e.content_w, scroll_x, start);
    b.thumb = {{float(b.track.min.x + start), y1 - 9}, {float(b.track.min.x + start + len), y1 - 2}};
    out.push_back(b);
  }
  return out;
}

}  // namespace tabrix_grid
