/*
 * Turns one frame's pointer state into selection changes, formula references, sheet edits and new
 * scroll offsets. A press chooses a drag kind and stores it in the view state, the frames with the
 * button held apply that kind, and the release ends it: resizes and chart drags push the snapshot
 * taken at the press as their undo step, and a fill is carried out only then. Hit tests use the
 * geometry handed in, which stays fixed during the call, while edits go to the live document. The
 * caller therefore has to make a new geometry afterwards to see the result.
 */
#include "tabrix/app/panel_edits.hpp"
#include "tabrix/app/sheet_ops.hpp"
#include "tabrix/grid/grid_pointer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tabrix/grid/autofit.hpp"
#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/shell.hpp"

namespace tabrix_grid {

using tabrix_app::SelectedObject;
using tabrix_app::SheetApp;
using tabrix_app::kLastCol;
using tabrix_app::kLastRow;
using tabrix_kern::Area;

// Only one direction grows. With rows 2 to 4 and columns 1 to 2 selected and the target at row 7,
// column 4, the target lies 3 rows and 2 columns beyond, so the result is rows 2 to 7 with the
// columns unchanged.
std::optional<Area> fill_target_area(const Area& s, std::uint32_t tr, std::uint32_t tc) {
  // Each difference is taken only after the comparison, so the unsigned subtraction cannot wrap; a
  // target between the two edges counts as 0.
  const std::uint32_t rows = tr > s.r1 ? tr - s.r1 : tr < s.r0 ? s.r0 - tr : 0;
  const std::uint32_t cols = tc > s.c1 ? tc - s.c1 : tc < s.c0 ? s.c0 - tc : 0;
  Area out = s;
  // The test for rows above 0 is needed because a target inside the selection gives 0 and 0, which
  // would pass the tie rule.
  if (rows > 0 && rows >= cols) {
    if (tr > s.r1) out.r1 = tr;
    else out.r0 = tr;
  } else if (cols > 0) {
    if (tc > s.c1) out.c1 = tc;
    else out.c0 = tc;
  } else {
    return std::nullopt;
  }
  return out;
}

namespace {

float dist(gui::Vec2 a, gui::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Says nothing about which columns: an area of one column or of many passes as long as it runs
// from the first row to the last.
bool whole_columns(const Area& a) { return a.r0 == 0 && a.r1 == kLastRow; }

// The topmost chart under the point (the last in the list).
std::optional<std::size_t> chart_at(const GridGeometry& geo, gui::Vec2 p) {
  // The index is compared before it is lowered, so an empty list ends the loop at once and index 0
  // is still tested.
  for (std::size_t i = geo.sheet.charts.size(); i-- > 0;)
    if (geo.chart_rect(geo.sheet.charts[i]).contains(p)) return i;
  return std::nullopt;
}

// The handle is a circle around the bottom right corner of the selection, so it also reaches over
// the neighbouring cells. While an editor is open it takes no press.
bool over_fill_handle(const SheetApp& app, const GridGeometry& geo, gui::Vec2 p) {
  if (app.cell_edit.open()) return false;
  const gui::Rect s = geo.area_rect(app.doc.selection.area());
  return dist(p, s.max) <= kFillHandleRadius;
}

// The scroll bar whose track holds the point.
std::optional<ScrollBarGeometry> bar_at(const std::vector<ScrollBarGeometry>& bars, gui::Vec2 p) {
  for (const auto& b : bars)
    if (b.track.contains(p)) return b;
  return std::nullopt;
}

// Gives none when the grid has no bar in that direction; the caller then leaves the offset as it
// is.
std::optional<ScrollBarGeometry> bar_of(const std::vector<ScrollBarGeometry>& bars, bool vertical) {
  for (const auto& b : bars)
    if (b.vertical == vertical) return b;
  return std::nullopt;
}

bool in_point_mode(const SheetApp& app) { return app.cell_edit.open() && tabrix_app::formula_expects_reference(app.cell_edit); }

// The sheet that edits must be written to. The one in the geometry is a copy, used here for
// looking things up.
tabrix_kern::Sheet& active_sheet(SheetApp& app) {
  return app.doc.workbook.sheets[std::size_t(app.doc.active_sheet)];
}

}  // namespace

void grid_pointer(SheetApp& app, gui::Frame& frame, const GridGeometry& geo, const GridResponse& response) {
  GridViewState& st = grid_view_state(app);
  const PointerSnapshot ptr = pointer_snapshot(frame);
  // Without a position even a running drag is left as it is; it goes on, or ends, in the next call
  // that has one.
  if (!ptr.pos) return;
  const gui::Vec2 p = *ptr.pos;
  const gui::Rect cells = geo.cells;
  const float x0 = cells.min.x, y0 = cells.min.y, x1 = cells.max.x, y1 = cells.max.y;
  // The header zones have no outer limit, so a point outside the panel can also count as a header.
  // Presses are kept to the grid by the hovered flag.
  const bool in_col_header = p.x >= x0 && p.y < y0;
  const bool in_row_header = p.x < x0 && p.y >= y0;
  const bool in_corner = p.x < x0 && p.y < y0;
  const bool in_cells = p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
  auto& sel = app.doc.selection;
  // These are copies. The drag steps below change them, and the last line of the function stores
  // them back.
  auto [sx, sy] = st.scroll[app.doc.active_sheet];
  const ScrollExtents ext = geo.scroll_extents(sel.cursor_row, sel.cursor_col);
  const auto bars = geo.scroll_bars(ext);

  // The pointer shape.
  if (response.hovered) {
    gui::CursorIcon icon = gui::CursorIcon::Default;
    if (in_col_header && geo.column_resize_target(p.x)) icon = gui::CursorIcon::ResizeHorizontal;
    else if (in_row_header && geo.row_resize_target(p.y)) icon = gui::CursorIcon::ResizeVertical;
    else if (in_cells && over_fill_handle(app, geo, p)) icon = gui::CursorIcon::Crosshair;
    else if (in_cells && chart_at(geo, p)) icon = gui::CursorIcon::PointingHand;
    else if (in_cells) icon = gui::CursorIcon::Crosshair;
    frame.set_cursor(icon);
  }

  // A press.
  if (ptr.pressed && response.hovered) {
    // The cell of the last press moves to the previous slot and the current slot is emptied first,
    // so a press on a header leaves no cell behind and cannot pair with a press on a cell as a
    // double click.
    st.previous_press_cell = std::exchange(st.press_cell, std::nullopt);
    if (in_cells) {
      const auto [r, c] = geo.cell_at(p.x, p.y);
      st.press_cell = tabrix_kern::Pos{r, c};
    }
    // Starts from no drag. Branches that set no kind, such as the corner or a whole-column
    // reference, stay without one while the button is held.
    st.drag = {};
    st.drag.start = p;
    // Bars are tested first, so a press on a track goes to the bar even where a chart or cell lies
    // at the same point.
    if (auto bar = bar_at(bars, p)) {
      st.drag.kind = bar->vertical ? GridDrag::VScroll : GridDrag::HScroll;
      // The distance from the thumb's corner to the pointer is kept for the whole drag, so the
      // thumb does not jump. That holds for a press on the track beside the thumb too: the drag
      // starts from the offset already shown.
      st.drag.grab = {p.x - bar->thumb.min.x, p.y - bar->thumb.min.y};
    } else if (auto chart = in_cells ? chart_at(geo, p) : std::nullopt) {
      app.doc.selected_object = SelectedObject::chart(*chart);
      st.pending = app.doc.snapshot();
      const gui::Rect r = geo.chart_rect(geo.sheet.charts[*chart]);
      st.drag.index = *chart;
      if (dist(p, r.max) < kChartCornerRadius) {
        st.drag.kind = GridDrag::ResizeChart;
      } else {
        st.drag.kind = GridDrag::MoveChart;
        st.drag.grab = {p.x - r.min.x, p.y - r.min.y};
      }
    } else if (in_corner) {
      app.run_command(frame.context(), "edit.select_all");
    } else if (in_col_header) {
      const std::uint32_t c = geo.column_at(p.x);
      // The target can differ from the column under the pointer: 2 pixels right of the border
      // between the second and third columns, the pointer is over the third but the second is
      // resized.
      if (auto target = geo.column_resize_target(p.x)) {
        st.pending = app.doc.snapshot();
        st.drag.kind = GridDrag::ColumnWidth;
        st.drag.index = *target;
      } else if (in_point_mode(app)) {
        app.insert_reference(Area{0, c, kLastRow, c});
      } else {
        app.commit_cell_edit(0, 0);
        // Shift keeps the anchor and moves only the cursor end. With the anchor in column 2, a
        // Shift press on column 5 selects columns 2 to 5 in full.
        const std::uint32_t anchor_col = ptr.shift ? sel.anchor_col : c;
        sel = {0, anchor_col, kLastRow, c};
        app.doc.selected_object = SelectedObject::none();
        st.drag.kind = GridDrag::SelectColumns;
      }
    } else if (in_row_header) {
      const std::uint32_t r = geo.row_at(p.y);
      if (auto target = geo.row_resize_target(p.y)) {
        st.pending = app.doc.snapshot();
        st.drag.kind = GridDrag::RowHeight;
        st.drag.index = *target;
      } else {
        app.commit_cell_edit(0, 0);
        const std::uint32_t anchor_row = ptr.shift ? sel.anchor_row : r;
        sel = {anchor_row, 0, r, kLastCol};
        app.doc.selected_object = SelectedObject::none();
        st.drag.kind = GridDrag::SelectRows;
      }
    } else if (in_cells) {
      auto [r, c] = geo.cell_at(p.x, p.y);
      const auto& e = app.cell_edit;
      bool select = true;
      if (over_fill_handle(app, geo, p)) {
        const Area s = sel.area();
        st.drag.kind = GridDrag::Fill;
        // Until a drag step moves it, the target is the last cell of the selection, for which
        // fill_target_area returns none.
        st.drag.row = s.r1;
        st.drag.col = s.c1;
        select = false;
      } else if (in_point_mode(app)) {
        // Without Shift, or when the editor has no anchor to give, the pressed cell is both
        // corners of the reference. The anchor is stored in the drag so that later steps span from
        // it.
        std::pair<std::uint32_t, std::uint32_t> anchor{r, c};
        if (ptr.shift)
          if (auto a = editor_reference_anchor(e)) anchor = *a;
        app.insert_reference(Area::make(anchor.first, anchor.second, r, c));
        st.drag.kind = GridDrag::Point;
        st.drag.row = anchor.first;
        st.drag.col = anchor.second;
        select = false;
      } else if (e.open() && (e.row != r || e.col != c || e.sheet != app.doc.active_sheet)) {
        // When the commit fails, the selection stays where it is. The drag step for cells does
        // nothing as long as the editor is open, so holding the button does not move it either.
        if (!app.commit_cell_edit(0, 0)) {
          st.drag.kind = GridDrag::SelectCells;
          select = false;
        }
      } else if (e.open()) {
        st.drag.kind = GridDrag::SelectCells;
        select = false;
      }
      if (select) {
        r = std::min(r, kLastRow);
        c = std::min(c, kLastCol);
        if (ptr.shift) sel.cursor_row = r, sel.cursor_col = c;
        else sel = tabrix_app::SheetSelection::at(r, c);
        // Ctrl alone records the pick, a plain press drops it, and a press with Shift leaves an
        // earlier pick untouched.
        if (ptr.ctrl && !ptr.shift) app.ctrl_pick = SheetApp::CtrlPick{app.doc.active_sheet, r, c};
        else if (!ptr.shift) app.ctrl_pick.reset();
        app.doc.selected_object = SelectedObject::none();
        clear_keyboard_focus(frame);
        st.drag.kind = GridDrag::SelectCells;
      }
    }
  }

  // While the button is held, and to where it was let go after a last move.
  if (ptr.dragging() && st.drag.kind != GridDrag::None) {
    const auto kind = st.drag.kind;
    if (kind == GridDrag::SelectCells || kind == GridDrag::Point || kind == GridDrag::Fill) {
      // Towards the frozen rows and columns only for a drag that began in
      // the scrolled part: a press held on a frozen cell leaves the view be.
      const bool scrolled_x = st.drag.start.x >= x0 + geo.frozen_w;
      const bool scrolled_y = st.drag.start.y >= y0 + geo.frozen_h;
      // Speed grows with the distance: 30 pixels past the right edge adds 0.4 * 30 = 12 pixels per
      // frame. Past the left edge the difference is negative and scrolls back.
      double dx = 0, dy = 0;
      if (p.x > x1) dx = kAutoScrollFactor * (p.x - x1);
      else if (p.x < x0 + geo.frozen_w && scrolled_x) dx = kAutoScrollFactor * (p.x - (x0 + geo.frozen_w));
      if (p.y > y1) dy = kAutoScrollFactor * (p.y - y1);
      else if (p.y < y0 + geo.frozen_h && scrolled_y) dy = kAutoScrollFactor * (p.y - (y0 + geo.frozen_h));
      // The frame of the release does not scroll any more. The repaint request keeps the scrolling
      // going while the pointer rests outside and sends no events.
      if (ptr.down && (dx != 0 || dy != 0)) {
        sx = std::max(sx + dx, 0.0);
        sy = std::max(sy + dy, 0.0);
        frame.context().request_repaint();
      }
    }
    // A pointer outside the cells counts as one pixel inside the nearest edge, so the drag reaches
    // the outermost shown cell. The inner maximum keeps the bounds in order in a tiny panel, since
    // std::clamp is undefined when the lower one is larger.
    const gui::Vec2 q{std::clamp(p.x, x0 + 1, std::max(x0 + 1, x1 - 1)),
                      std::clamp(p.y, y0 + 1, std::max(y0 + 1, y1 - 1))};
    const auto [r, c] = geo.cell_at(q.x, q.y);
    tabrix_kern::Sheet& sheet = active_sheet(app);
    switch (kind) {
      case GridDrag::SelectCells:
        if (!app.cell_edit.open() && (r != sel.cursor_row || c != sel.cursor_col)) {
          sel.cursor_row = std::min(r, kLastRow);
          sel.cursor_col = std::min(c, kLastCol);
          app.doc.selected_object = SelectedObject::none();
        }
        break;
      case GridDrag::SelectColumns: sel.cursor_row = kLastRow, sel.cursor_col = c; break;
      case GridDrag::SelectRows: sel.cursor_row = r, sel.cursor_col = kLastCol; break;
      case GridDrag::Point: app.insert_reference(Area::make(st.drag.row, st.drag.col, r, c)); break;
      case GridDrag::Fill: st.drag.row = r, st.drag.col = c; break;
      case GridDrag::ColumnWidth: {
        const std::uint32_t col = std::uint32_t(st.drag.index);
        // Screen distance from the column's left edge, turned into sheet units. With the edge at
        // 100, the pointer at 251 and zoom 2 this is 75.5, rounded to 76; nothing goes below 8.
        const float w = std::round(std::max(float((p.x - geo.column_x(col)) / geo.zoom), kMinCellSize));
        const Area s = sel.area();
        // When the dragged column belongs to a selection of whole columns, all of them get the
        // same width.
        if (whole_columns(s) && col >= s.c0 && col <= s.c1) {
          for (std::uint32_t k = s.c0; k <= s.c1; ++k) sheet.col_widths.insert_or_assign(k, w);
        } else {
          sheet.col_widths.insert_or_assign(col, w);
        }
        break;
      }
      case GridDrag::RowHeight: {
        const std::uint32_t row = std::uint32_t(st.drag.index);
        const float h = std::round(std::max(float((p.y - geo.row_y(row)) / geo.zoom), kMinCellSize));
        sheet.row_heights.insert_or_assign(row, h);
        // A height set by hand is no longer one the automatic fitting may change.
        sheet.auto_height_rows.erase(row);
        break;
      }
      case GridDrag::MoveChart:
        if (st.drag.index < sheet.charts.size()) {
          // Taking off the grab offset gives the chart's wanted top left corner, held out of the
          // headers. The chart is anchored to the cell under that corner, so it moves in steps of
          // whole cells.
          const auto [ar, ac] = geo.cell_at(std::max(double(p.x - st.drag.grab.x), double(x0)),
                                            std::max(double(p.y - st.drag.grab.y), double(y0)));
          sheet.charts[st.drag.index].anchor = {ar, ac};
        }
        break;
      case GridDrag::ResizeChart:
        if (st.drag.index < sheet.charts.size()) {
          auto& ch = sheet.charts[st.drag.index];
          const gui::Rect cr = geo.chart_rect(ch);
          // The minimum applies in sheet units after the zoom: 300 screen pixels at zoom 2 are
          // 150, raised to 160.
          ch.size = {std::max((p.x - cr.min.x) / geo.zoom, kMinChartWidth),
                     std::max((p.y - cr.min.y) / geo.zoom, kMinChartHeight)};
        }
        break;
      case GridDrag::HScroll:
      case GridDrag::VScroll: {
        const bool vertical = kind == GridDrag::VScroll;
        if (auto bar = bar_of(bars, vertical)) {
          const float track_start = vertical ? bar->track.min.y : bar->track.min.x;
          const float track_len = vertical ? bar->track.height() : bar->track.width();
          const float thumb_len = vertical ? bar->thumb.height() : bar->thumb.width();
          const float along = (vertical ? p.y - st.drag.grab.y : p.x - st.drag.grab.x) - track_start;
          // The share of the free track the thumb has passed. A track of 400 with a thumb of 100
          // and the thumb 150 along gives 0.5; with content of 3000 in a viewport of 1000 the
          // offset becomes 1000. The lower limit of 1 avoids dividing by zero when the thumb fills
          // the track.
          const double f = std::clamp(double(along) / std::max(double(track_len - thumb_len), 1.0), 0.0, 1.0);
          const double room = vertical ? ext.content_h - ext.viewport_h : ext.content_w - ext.viewport_w;
          (vertical ? sy : sx) = f * std::max(room, 0.0);
          st.last_scroll_time = frame.input().time;
        }
        break;
      }
      default: break;
    }
  }

  // The button is up: the drag ends.
  if (!ptr.down && st.drag.kind != GridDrag::None) {
    const auto kind = st.drag.kind;
    // Relies on the order of the GridDrag values: the kinds that take a snapshot at the press must
    // lie between these two.
    if (kind >= GridDrag::ColumnWidth && kind <= GridDrag::ResizeChart) {
      // One undo step, also when nothing changed: the press was a deliberate act.
      if (st.pending) app.doc.push_undo(std::move(*st.pending));
      // Moving out of an optional leaves it engaged, so it has to be emptied by hand or a later
      // release would push a used snapshot.
      st.pending.reset();
    } else if (kind == GridDrag::Fill) {
      const Area s = sel.area();
      if (auto fill = fill_target_area(s, st.drag.row, st.drag.col); fill && !(*fill == s))
        tabrix_app::fill_handle(app.doc, s, *fill);
    }
    st.drag = {};
  }

  // Clicks.
  if (response.double_clicked) {
    if (in_col_header) {
      if (auto target = geo.column_resize_target(p.x)) {
        autofit_column(app, gui::text_engine(frame.context()), *target);
        // The fit ends the width drag the second press began: its release
        // must not set the width to the pointer again.
        if (st.drag.kind == GridDrag::ColumnWidth) {
          // This snapshot dates from the second press, before the fit, so undoing brings back the
          // width from before the double click.
          if (st.pending) app.doc.push_undo(std::move(*st.pending));
          st.pending.reset();
          st.drag = {};
        }
      }
    } else if (in_cells && !chart_at(geo, p) && !app.cell_edit.open() && st.press_cell &&
               st.press_cell == st.previous_press_cell) {
      // Two quick clicks on different cells are two clicks, not a double one.
      app.begin_cell_edit(std::nullopt, false);
    }
  }
  if (response.secondary_clicked) {
    if (in_cells) {
      const auto [r, c] = geo.cell_at(p.x, p.y);
      const Area s = sel.area();
      // A secondary click inside the selection keeps it, so that the context menu can act on all
      // of it. Outside, the clicked cell becomes the selection.
      if (r < s.r0 || r > s.r1 || c < s.c0 || c > s.c1) {
        sel = tabrix_app::SheetSelection::at(r, c);
        app.doc.selected_object = SelectedObject::none();
      }
    } else if (in_col_header) {
      const std::uint32_t c = geo.column_at(std::max(p.x, x0 + 1));
      const Area s = sel.area();
      // A selected block that merely crosses this column does not count; only whole columns are
      // kept.
      if (!(whole_columns(s) && c >= s.c0 && c <= s.c1)) {
        app.commit_cell_edit(0, 0);
        sel = {0, c, kLastRow, c};
        app.doc.selected_object = SelectedObject::none();
      }
    } else if (in_row_header) {
      const std::uint32_t r = geo.row_at(std::max(p.y, y0 + 1));
      const Area s = sel.area();
      if (!(s.c0 == 0 && s.c1 == kLastCol && r >= s.r0 && r <= s.r1)) {
        app.commit_cell_edit(0, 0);
        sel = {r, 0, r, kLastCol};
        app.doc.selected_object = SelectedObject::none();
      }
    }
  }

  st.scroll[app.doc.active_sheet] = {sx, sy};
}

}  // namespace tabrix_grid
