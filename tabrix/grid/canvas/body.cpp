/*
 * Runs the canvas for one frame: pointer input becomes changes to `app.doc`, then the changed
 * sheet is laid out afresh and painted with its overlays, editors and pop-ups. Hits are judged
 * against the layout passed in, while painting uses one computed after the input, so a drag shows
 * its result in the same frame. What must outlast a frame, such as the current drag, the text box
 * being edited and the undo snapshot waiting for its outcome, sits in `CanvasViewState`. A gesture
 * on an object stores its snapshot before changing anything, and the release or the end of typing
 * decides whether that becomes an undo step.
 */
#include "tabrix/app/sheet_ops.hpp"
#include "tabrix/grid/canvas/body.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "shared/gui/text_edit.hpp"
#include "tabrix/grid/canvas/view.hpp"
#include "tabrix/grid/editor.hpp"
#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/popups.hpp"
#include "tabrix/grid/shell.hpp"

namespace tabrix_grid {

using tabrix_app::SelectedObject;
using tabrix_app::SheetApp;
using tabrix_kern::Area;

// The pointer form of `any_cast` yields null when the slot is empty or holds another type; in both
// cases `emplace` puts a fresh default state there, replacing what was stored.
CanvasViewState& canvas_view_state(SheetApp& app) {
  if (auto* s = std::any_cast<CanvasViewState>(&app.canvas_interaction)) return *s;
  return app.canvas_interaction.emplace<CanvasViewState>();
}

std::pair<std::uint32_t, std::uint32_t> table_cell_at(const tabrix_kern::Sheet& sheet, const tabrix_kern::Table& t,
                                                      gui::Vec2 origin, float zoom, gui::Vec2 p, bool clamp_into) {
  // The sheet looks up rows by distance from its own top, so the table's first row offset is added
  // to the distance within the body. At zoom 2, a point 60 pixels below `origin` lies 30 units
  // below the top of row `r0`.
  std::uint32_t row = sheet.row_at((p.y - origin.y) / zoom + sheet.row_offset(t.area.r0));
  std::uint32_t col = sheet.column_at((p.x - origin.x) / zoom + sheet.column_offset(t.area.c0));
  // The sheet limits hold even with `clamp_into` off, which is how a table resize asks for cells
  // outside the present area.
  row = std::min(row, tabrix_app::kLastRow);
  col = std::min(col, tabrix_app::kLastCol);
  if (clamp_into) {
    row = std::clamp(row, t.area.r0, t.area.r1);
    col = std::clamp(col, t.area.c0, t.area.c1);
  }
  return {row, col};
}

std::optional<std::size_t> active_table(const std::vector<tabrix_kern::Table>& tables, const tabrix_app::SheetDoc& doc,
                                        bool table_hidden) {
  // The result indexes the list passed in. `canvas_body` therefore asks twice, once with the
  // incoming tables for input and once with the fresh ones for painting, and must not mix the two
  // answers.
  if (table_hidden || doc.selected_object.kind != SelectedObject::Kind::None) return std::nullopt;
  const auto& s = doc.selection;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const Area& a = tables[i].area;
    if (s.cursor_row >= a.r0 && s.cursor_row <= a.r1 && s.cursor_col >= a.c0 && s.cursor_col <= a.c1) return i;
  }
  return std::nullopt;
}

std::pair<float, float> dragged_position(gui::Vec2 p, gui::Vec2 grab, gui::Vec2 origin, float zoom) {
  // With origin 100, grab 20 and zoom 2, a pointer at 250 gives 65; a pointer at 110 gives -5,
  // which is raised to 8, so an object cannot be dragged off the top or left edge.
  auto one = [&](float v) { return std::round(std::max(v, kMinCanvasPos)); };
  return {one((p.x - grab.x - origin.x) / zoom), one((p.y - grab.y - origin.y) / zoom)};
}

namespace {

// Canvas units to screen pixels, the reverse of the mapping in `dragged_position`. Hit tests and
// overlays go through it, so their tolerances are in pixels whatever the zoom.
gui::Rect screen(const gui::Rect& canvas, gui::Vec2 origin, float zoom) {
  return {{origin.x + canvas.min.x * zoom, origin.y + canvas.min.y * zoom},
          {origin.x + canvas.max.x * zoom, origin.y + canvas.max.y * zoom}};
}

float dist(gui::Vec2 a, gui::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool same_objects(const tabrix_kern::Sheet& a, const tabrix_kern::Sheet& b) {
  // Cell contents are not compared: for the undo decision, a gesture counts as a change through
  // these three lists alone.
  return a.tables == b.tables && a.charts == b.charts && a.text_boxes == b.text_boxes;
}

// An object dropped where it started leaves the sheet as it was: a derived
// table stays derived and an automatically placed chart keeps no position.
void undo_drop_in_place(SheetApp& app, CanvasViewState& st) {
  // Has to run before `resolve_pending`, which moves the snapshot away, and before the drag is
  // cleared, since both are read here.
  if (!st.pending_snapshot) return;
  const std::size_t s = std::size_t(app.doc.active_sheet);
  if (s >= st.pending_snapshot->workbook.sheets.size()) return;
  const auto& before = st.pending_snapshot->workbook.sheets[s];
  auto& live = app.doc.workbook.sheets[s];
  const CanvasDrag& d = st.drag;
  switch (d.kind) {
    case CanvasDrag::MoveTable:
    case CanvasDrag::ResizeTable:
      // The whole list goes back, not just the dragged table, because `store_derived_tables` may
      // have turned several derived tables into stored ones at the press. A missing `at` means
      // that no move was written, as in a resize.
      if (d.index < live.tables.size() && live.tables[d.index].area == d.start_area &&
          (!live.tables[d.index].at || *live.tables[d.index].at == d.start_at))
        live.tables = before.tables;
      break;
    case CanvasDrag::MoveChart:
    case CanvasDrag::ResizeChart:
      // A resize writes `at` along with the size, so a chart whose size came back unchanged gets
      // its earlier position back too, which may be none.
      if (d.index < live.charts.size() && d.index < before.charts.size() &&
          live.charts[d.index].size == before.charts[d.index].size &&
          (!live.charts[d.index].at || *live.charts[d.index].at == d.start_at))
        live.charts[d.index].at = before.charts[d.index].at;
      break;
    // Selecting cells and pointing at references change no objects, and a text box has no
    // automatic placement to return to.
    default: break;
  }
}

// Pushes a pending snapshot as one undo step when the objects changed, else drops it.
void resolve_pending(SheetApp& app, CanvasViewState& st) {
  if (!st.pending_snapshot) return;
  // The snapshot leaves the slot before the comparison, so it is gone whichever way that turns out
  // and a second call does nothing.
  tabrix_app::UndoSnapshot snap = std::move(*st.pending_snapshot);
  st.pending_snapshot.reset();
  const std::size_t s = std::size_t(app.doc.active_sheet);
  // If the active sheet is missing on either side there is nothing to compare, and the snapshot is
  // pushed as a step.
  if (s < snap.workbook.sheets.size() && s < app.doc.workbook.sheets.size() &&
      same_objects(snap.workbook.sheets[s], app.doc.workbook.sheets[s]))
    return;
  app.doc.push_undo(std::move(snap));
}

// Derived tables become stored ones, keeping names, headers and order.
void store_derived_tables(SheetApp& app, const std::vector<tabrix_kern::Table>& tables) {
  auto& sheet = app.doc.workbook.sheets[std::size_t(app.doc.active_sheet)];
  // `sheet_tables` lists the stored tables first and appends the derived ones, so a longer list
  // means that some are derived. Taking it over whole keeps the indices, and `drag.index` then
  // fits the live list as well.
  if (tables.size() > sheet.tables.size()) sheet.tables = tables;
}

// The context that `canvas_cell_rect` receives through its `void*`. It owns nothing, so the sheet
// and lists must outlive the call it is passed to, and `items` must have been laid out from these
// same `tables`.
struct CanvasCellRects {
  const tabrix_kern::Sheet* sheet = nullptr;
  const std::vector<tabrix_kern::Table>* tables = nullptr;
  const std::vector<CanvasItem>* items = nullptr;
  gui::Vec2 origin;
  float zoom = 1;
};

gui::Rect canvas_cell_rect(const void* ctx, std::uint32_t row, std::uint32_t col) {
  const auto* c = static_cast<const CanvasCellRects*>(ctx);
  for (const CanvasItem& item : *c->items) {
    if (item.kind != CanvasItem::Kind::Table) continue;
    const Area& a = (*c->tables)[item.index].area;
    if (row < a.r0 || row > a.r1 || col < a.c0 || col > a.c1) continue;
    const gui::Vec2 body{c->origin.x + item.body.min.x * c->zoom, c->origin.y + item.body.min.y * c->zoom};
    return table_cell_rect(*c->sheet, a.r0, a.c0, body, row, col, c->zoom);
  }
  // A cell that no canvas table shows gets an inside-out rectangle: with min at +inf and max at
  // -inf, no point lies between them.
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {{inf, inf}, {-inf, -inf}};
}

// An item's place in the layout differs from its table's index, so it is searched by kind and
// index. The pointer refers into `items` and lasts as long as that vector stays unchanged.
const CanvasItem* table_item(const std::vector<CanvasItem>& items, std::size_t table) {
  for (const auto& i : items)
    if (i.kind == CanvasItem::Kind::Table && i.index == table) return &i;
  return nullptr;
}

}  // namespace

void canvas_body(SheetApp& app, gui::Frame& frame, const CanvasFrame& in_layout, const SheetPalette& palette) {
  CanvasViewState& st = canvas_view_state(app);
  gui::Context& ctx = frame.context();
  gui::TextEngine& engine = gui::text_engine(ctx);
  const float z = in_layout.zoom;

  // 1. The canvas area.
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  // The button covers at least the free area, so a press on blank canvas beyond the content still
  // lands on it. Content of 400 x 300 at zoom 2 in an area of 1000 x 500 gives 1000 x 600.
  const gui::Vec2 size{std::max(in_layout.content.x * z, avail.x), std::max(in_layout.content.y * z, avail.y)};
  // ImGui asserts on an invisible button of zero size, hence the minimum of one pixel.
  ImGui::InvisibleButton("canvas", {std::max(size.x, 1.f), std::max(size.y, 1.f)},
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  // Without this flag, an active item such as a focused text input would hide the hover, and the
  // press meant to leave it would not reach the canvas.
  bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  // `origin` moves with scrolling because it comes from the cursor position; `visible` is the
  // window itself and stays put.
  const gui::Vec2 origin{start.x, start.y};
  const ImVec2 wmin = ImGui::GetWindowPos(), wsize = ImGui::GetWindowSize();
  const gui::Rect visible{{wmin.x, wmin.y}, {wmin.x + wsize.x, wmin.y + wsize.y}};
  // A press on a cell's drop-down button is the button's.
  if (hovered && frame.input().pointer) {
    CanvasCellRects before{&in_layout.sheet, &in_layout.tables, &in_layout.items, origin, z};
    // Clearing `hovered` holds back the cursor shape, presses, double clicks and right clicks
    // below. A drag already under way does not ask for it and carries on.
    if (over_cell_button(app, {canvas_cell_rect, &before}, visible, *frame.input().pointer)) hovered = false;
  }
  const bool double_clicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);

  // 2. The pointer.
  const PointerSnapshot ptr = pointer_snapshot(frame);
  // These refer to the caller's layout, not to the document, so they stay unchanged while the
  // input below edits `doc`.
  const tabrix_kern::Sheet& sheet = in_layout.sheet;
  const auto& tables = in_layout.tables;
  const auto& items = in_layout.items;
  auto& doc = app.doc;

  // 3. Input.
  if (ptr.pos) {
    const gui::Vec2 p = *ptr.pos;
    const auto active = active_table(tables, doc, st.table_hidden);
    const CanvasItem* hit = nullptr;
    // There is no break, so the last match wins. `canvas_layout` lists tables, then charts, then
    // text boxes, so where they overlap a text box beats a chart and a chart beats a table.
    for (const auto& item : items)
      if (grown(screen(item.frame, origin, z), kItemTolerance).contains(p)) hit = &item;
    std::optional<gui::Vec2> grip, handle;
    if (active)
      if (const CanvasItem* ai = table_item(items, *active)) {
        const gui::Rect body = screen(ai->body, origin, z);
        // Grip and handle lie mostly outside the body at fixed pixel distances. The grip reaches
        // from 23 to 3 pixels left of the body, and the handle from 1 pixel inside to 21 pixels
        // beyond its right edge. They are therefore tested on their own, ahead of `hit`.
        grip = gui::Vec2{body.min.x - 13, body.min.y - 9};
        handle = gui::Vec2{body.max.x + 10, body.max.y + 10};
      }
    const bool on_grip = grip && std::abs(p.x - grip->x) <= kGripHalf && std::abs(p.y - grip->y) <= kGripHalf;
    const bool on_handle =
        !on_grip && handle && std::abs(p.x - handle->x) <= kHandleHalfW && std::abs(p.y - handle->y) <= kHandleHalfH;

    if (hovered) {
      gui::CursorIcon icon = gui::CursorIcon::Default;
      if (on_grip) icon = gui::CursorIcon::Move;
      else if (on_handle) icon = gui::CursorIcon::ResizeNwSe;
      else if (hit && hit->kind != CanvasItem::Kind::Table) icon = gui::CursorIcon::PointingHand;
      else if (hit && screen(hit->body, origin, z).contains(p)) icon = gui::CursorIcon::Crosshair;
      frame.set_cursor(icon);
    }

    if (ptr.pressed && hovered) {
      // 1. A press ends text-box editing.
      if (st.edited_text_box) {
        st.edited_text_box.reset();
        // The typing has to be settled here: the branches below may store a new snapshot in the
        // same slot, and the text change would lose its undo step.
        resolve_pending(app, st);
      }
      st.drag = {};
      if (on_grip || on_handle) {
        // Committing before the snapshot puts whatever the cell edit writes into it, so undoing
        // the drag does not take the typed cell back as well.
        app.commit_cell_edit(0, 0);
        st.pending_snapshot = doc.snapshot();
        // Comes after the snapshot, which thus still knows the tables as derived;
        // `undo_drop_in_place` relies on that.
        store_derived_tables(app, tables);
        st.drag.kind = on_grip ? CanvasDrag::MoveTable : CanvasDrag::ResizeTable;
        st.drag.index = *active;
        // `active` and `ai` are both present here, since grip and handle are set just when the
        // active table has an item.
        const CanvasItem* ai = table_item(items, *active);
        const gui::Rect f = screen(ai->frame, origin, z);
        // Measured from the frame, title or letter band included, because a table's `at` is the
        // corner of its frame and not of its body.
        st.drag.grab = {p.x - f.min.x, p.y - f.min.y};
        st.drag.start_at = {ai->frame.min.x, ai->frame.min.y};
        st.drag.start_area = tables[*active].area;
        if (on_handle) {
          // A resize follows the body's bottom-right corner instead, so the grab is replaced by
          // the distance from there.
          const gui::Rect body = screen(ai->body, origin, z);
          st.drag.grab = {p.x - body.max.x, p.y - body.max.y};
        }
      } else if (hit && hit->kind == CanvasItem::Kind::Chart) {
        app.commit_cell_edit(0, 0);
        doc.selected_object = SelectedObject::chart(hit->index);
        st.pending_snapshot = doc.snapshot();
        const gui::Rect f = screen(hit->frame, origin, z);
        st.drag.index = hit->index;
        st.drag.start_at = {hit->frame.min.x, hit->frame.min.y};
        // The distance is in pixels. A press 9 left of and 9 above the corner is about 12.7 away
        // and resizes; 10 and 10 is about 14.1 and moves the chart.
        if (dist(p, f.max) < kChartResizeCorner) {
          st.drag.kind = CanvasDrag::ResizeChart;
        } else {
          st.drag.kind = CanvasDrag::MoveChart;
          st.drag.grab = {p.x - f.min.x, p.y - f.min.y};
        }
      } else if (hit && hit->kind == CanvasItem::Kind::TextBox) {
        app.commit_cell_edit(0, 0);
        doc.selected_object = SelectedObject::text_box(hit->index);
        st.pending_snapshot = doc.snapshot();
        const gui::Rect f = screen(hit->frame, origin, z);
        st.drag.kind = CanvasDrag::MoveTextBox;
        st.drag.index = hit->index;
        st.drag.grab = {p.x - f.min.x, p.y - f.min.y};
      } else if (hit && hit->kind == CanvasItem::Kind::Table) {
        const tabrix_kern::Table& t = tables[hit->index];
        const gui::Rect body = screen(hit->body, origin, z);
        if (body.contains(p)) {
          const auto [row, col] = table_cell_at(sheet, t, body.min, z, p);
          auto& e = app.cell_edit;
          // True means that no cell edit stands in the way and the press selects. It turns false
          // when the edit stays open, either because its formula takes the pressed cell as a
          // reference or because the edit is not left.
          bool closed_path = true;
          if (e.open() && tabrix_app::formula_expects_reference(e)) {
            app.insert_reference(Area::cell(row, col));
            st.drag.kind = CanvasDrag::PointReference;
            st.drag.row = row;
            st.drag.col = col;
            closed_path = false;
          } else if (e.open()) {
            // A press on the edited cell itself does not try to commit. There, and when the commit
            // is refused, the edit stays open and the selection is left alone; the drag set below
            // stays idle for as long as the edit is open.
            if (!(e.sheet == doc.active_sheet && e.row == row && e.col == col) && app.commit_cell_edit(0, 0)) {
              closed_path = true;
            } else {
              st.drag.kind = CanvasDrag::SelectCells;
              st.drag.index = hit->index;
              closed_path = false;
            }
          }
          if (closed_path) {
            // Shift moves just the cursor end, stretching the selection from its other corner. In
            // a table that is not active, the press starts a new selection instead of stretching
            // one across tables.
            if (ptr.shift && active == hit->index) {
              doc.selection.cursor_row = row;
              doc.selection.cursor_col = col;
            } else {
              doc.selection = tabrix_app::SheetSelection::at(row, col);
            }
            doc.selected_object = SelectedObject::none();
            // Reset by hand because pressing the cell that is already selected leaves the
            // selection equal, and the comparison with `seen_selection` further down would not
            // notice it.
            st.table_hidden = false;
            clear_keyboard_focus(frame);
            st.drag.kind = CanvasDrag::SelectCells;
            st.drag.index = hit->index;
          }
        } else {
          // Outside the body, on the band or in the tolerance around the frame, a press takes the
          // table's whole area. No drag kind is set, so moving on changes nothing.
          app.commit_cell_edit(0, 0);
          doc.selection = {t.area.r0, t.area.c0, t.area.r1, t.area.c1};
          doc.selected_object = SelectedObject::none();
        }
      } else {
        app.commit_cell_edit(0, 0);
        doc.selected_object = SelectedObject::none();
        // The selection itself is kept, so the cursor still lies in its table; this flag alone
        // makes `active_table` return nothing.
        st.table_hidden = true;
      }
    }

    // While the button is down, and to where it was let go after a last move.
    if (ptr.dragging() && st.drag.kind != CanvasDrag::None) {
      auto& live = doc.workbook.sheets[std::size_t(doc.active_sheet)];
      // The index dates from the press. Each case checks it against the list it uses, as the lists
      // may have become shorter since.
      const std::size_t i = st.drag.index;
      switch (st.drag.kind) {
        case CanvasDrag::SelectCells:
          if (!app.cell_edit.open() && i < tables.size())
            if (const CanvasItem* ti = table_item(items, i)) {
              // The cell is clamped into the table where the drag began, so pulling beyond its
              // edge selects up to the edge.
              const auto [row, col] = table_cell_at(sheet, tables[i], screen(ti->body, origin, z).min, z, p);
              if (row != doc.selection.cursor_row || col != doc.selection.cursor_col) {
                doc.selection.cursor_row = row;
                doc.selection.cursor_col = col;
                doc.selected_object = SelectedObject::none();
              }
            }
          break;
        case CanvasDrag::PointReference:
          // The press kept only the starting cell, so its table is looked up again. Clamping to
          // that table keeps the reference from running into a neighbour.
          for (const auto& item : items) {
            if (item.kind != CanvasItem::Kind::Table) continue;
            const Area& a = tables[item.index].area;
            if (st.drag.row < a.r0 || st.drag.row > a.r1 || st.drag.col < a.c0 || st.drag.col > a.c1) continue;
            const auto [row, col] = table_cell_at(sheet, tables[item.index], screen(item.body, origin, z).min, z, p);
            app.insert_reference(Area::make(st.drag.row, st.drag.col, row, col));
            break;
          }
          break;
        case CanvasDrag::MoveTable:
          if (i < live.tables.size()) live.tables[i].at = dragged_position(p, st.drag.grab, origin, z);
          break;
        case CanvasDrag::MoveChart:
          if (i < live.charts.size()) live.charts[i].at = dragged_position(p, st.drag.grab, origin, z);
          break;
        case CanvasDrag::MoveTextBox:
          if (i < live.text_boxes.size()) live.text_boxes[i].at = dragged_position(p, st.drag.grab, origin, z);
          break;
        case CanvasDrag::ResizeTable:
          if (i < live.tables.size())
            if (const CanvasItem* ti = table_item(items, i)) {
              auto& t = live.tables[i];
              // Measured from where the press stood off the body's corner, so a
              // press without a move changes nothing.
              const gui::Vec2 corner{p.x - st.drag.grab.x - 0.5f, p.y - st.drag.grab.y - 0.5f};
              const auto [row, col] = table_cell_at(sheet, t, screen(ti->body, origin, z).min, z, corner, false);
              Area next = t.area;
              // One row must remain below the header: a table starting at row 4 with one header
              // row cannot end above row 5. Without a header it may shrink to a single row.
              next.r1 = std::max(t.area.r0 + t.header_rows, std::min(row, tabrix_app::kLastRow));
              next.c1 = std::max(t.area.c0, std::min(col, tabrix_app::kLastCol));
              bool overlaps = false;
              for (std::size_t k = 0; k < live.tables.size(); ++k)
                if (k != i && areas_intersect(live.tables[k].area, next)) overlaps = true;
              // An area that would run into another table is refused whole and the last one that
              // fitted stays; the next move tries again.
              if (!overlaps) t.area = next;
            }
          break;
        case CanvasDrag::ResizeChart:
          if (i < live.charts.size())
            for (const auto& item : items) {
              if (item.kind != CanvasItem::Kind::Chart || item.index != i) continue;
              const gui::Rect f = screen(item.frame, origin, z);
              // Pins the chart where it was drawn. Left to automatic placement, a growing chart
              // could stop fitting beside its table and jump below it in mid-drag.
              live.charts[i].at = std::pair{item.frame.min.x, item.frame.min.y};
              // At zoom 2, a pointer 300 pixels right of the chart's left edge asks for 150 units
              // and gets the minimum width of 180.
              live.charts[i].size = {std::round(std::max((p.x - f.min.x) / z, kMinCanvasChartW)),
                                     std::round(std::max((p.y - f.min.y) / z, kMinCanvasChartH))};
              break;
            }
          break;
        default: break;
      }
    }
    if (!ptr.down && st.drag.kind != CanvasDrag::None) {
      // The order matters: first an object dropped in place is set back, then the comparison can
      // find the sheet unchanged and drop the snapshot. Selection drags bring no snapshot, and
      // both calls return at once.
      undo_drop_in_place(app, st);
      resolve_pending(app, st);
      st.drag = {};
    }

    // 4. Clicks.
    if (double_clicked && hit) {
      if (hit->kind == CanvasItem::Kind::Table && screen(hit->body, origin, z).contains(p) && !app.cell_edit.open()) {
        // The press has already put the cursor on this cell, so no cell is passed. An edit that is
        // still open is left as it is.
        app.begin_cell_edit(std::nullopt, false);
      } else if (hit->kind == CanvasItem::Kind::TextBox) {
        st.pending_snapshot = doc.snapshot();
        st.edited_text_box = hit->index;
        if (hit->index < sheet.text_boxes.size()) st.text_box_buffer = sheet.text_boxes[hit->index].text;
        gui::focus_text_input(ctx, "text-box");
        // The second press of the double click has started a move. Unless it is cleared, letting
        // go would resolve the snapshot taken above while the typing has hardly begun.
        st.drag = {};
      }
    }
    if (hovered && frame.input().pointer_pressed(gui::PointerButton::Secondary) && hit &&
        hit->kind == CanvasItem::Kind::Table) {
      const gui::Rect body = screen(hit->body, origin, z);
      if (body.contains(p)) {
        const auto [row, col] = table_cell_at(sheet, tables[hit->index], body.min, z, p);
        const Area s = doc.selection.area();
        // A right click within the selection keeps it, so the menu can act on all of it. With rows
        // 2 to 5 selected, row 3 keeps them, while row 7 becomes the new selection.
        if (row < s.r0 || row > s.r1 || col < s.c0 || col > s.c1) {
          doc.selection = tabrix_app::SheetSelection::at(row, col);
          doc.selected_object = SelectedObject::none();
        }
      }
    }
  }

  // 5. A fresh layout after the input.
  const std::size_t si = std::size_t(doc.active_sheet);
  // A copy, so the table and box references taken from it below hold while text-box editing writes
  // to the document.
  const tabrix_kern::Sheet now = doc.sheet();
  const auto now_tables = sheet_tables(now);
  const auto now_items = canvas_layout(now, now_tables, in_layout.wrap);
  // Has to come before `active_table`, which reads the flag. A change of selection from elsewhere,
  // such as the keyboard, brings the table back; the press on blank canvas left the selection
  // equal, so its flag survives.
  if (!(doc.selection == st.seen_selection)) {
    st.table_hidden = false;
    st.seen_selection = doc.selection;
  }
  const auto active = active_table(now_tables, doc, st.table_hidden);
  // Typing goes into the cursor cell only while a table shows it.
  app.cursor_cell_shown = active.has_value();

  // 6. The objects.
  DrawList dl;
  paint_canvas({doc.workbook, doc.results, si, now_tables, now_items, origin, z, visible, active,
                doc.selected_object, st.edited_text_box, palette, tabrix_kern::StatsRevision{doc.doc_id, doc.recalc_count}},
               engine, dl);

  // 7. The active table's overlays.
  const auto& e = app.cell_edit;
  std::optional<gui::Rect> editor_cell;
  if (active)
    if (const CanvasItem* ai = table_item(now_items, *active)) {
      const tabrix_kern::Table& t = now_tables[*active];
      const gui::Rect body = screen(ai->body, origin, z);
      auto rect = [&](std::uint32_t r, std::uint32_t c) { return table_cell_rect(now, t.area.r0, t.area.c0, body.min, r, c, z); };
      if (e.open() && e.sheet == doc.active_sheet && e.text.starts_with('=')) {
        for (const auto& f : reference_frames(edited_formula_references(e.text), now.name, true)) {
          if (!areas_intersect(f.area, t.area)) continue;
          // Just the part of the reference that lies in this table is framed: rows 0 to 9 against
          // a table of rows 5 to 20 give 5 to 9.
          const Area a{std::max(f.area.r0, t.area.r0), std::max(f.area.c0, t.area.c0), std::min(f.area.r1, t.area.r1),
                       std::min(f.area.c1, t.area.c1)};
          const gui::Rect r{rect(a.r0, a.c0).min, rect(a.r1, a.c1).max};
          dl.fill_rect(r, reference_colour(f.colour).scaled(0.08f));
          dl.stroke_rect(r, reference_colour(f.colour), 1.5f);
        }
      }
      Area s = doc.selection.area();
      Area clipped{std::max(s.r0, t.area.r0), std::max(s.c0, t.area.c0), std::min(s.r1, t.area.r1),
                   std::min(s.c1, t.area.c1)};
      // Without common cells, the clipped area would have its ends swapped and give an inside-out
      // rectangle; the table's first cell stands in.
      if (clipped.r0 > clipped.r1 || clipped.c0 > clipped.c1) clipped = Area::cell(t.area.r0, t.area.c0);
      const gui::Rect sr{rect(clipped.r0, clipped.c0).min, rect(clipped.r1, clipped.c1).max};
      paint_selection(dl, sr, rect(doc.selection.cursor_row, doc.selection.cursor_col), palette, false);
      if (e.open() && e.sheet == doc.active_sheet && !e.in_bar && e.row >= t.area.r0 && e.row <= t.area.r1 &&
          e.col >= t.area.c0 && e.col <= t.area.c1)
        editor_cell = rect(e.row, e.col);
    }
  ImDrawList* out = ImGui::GetWindowDrawList();
  out->PushClipRect({visible.min.x, visible.min.y}, {visible.max.x, visible.max.y}, true);
  dl.replay(out, engine);
  out->PopClipRect();
  // Runs after the replay, so the editor lies over the painted cell; that is why its rectangle was
  // only remembered above.
  if (editor_cell) cell_editor(app, frame, *editor_cell, visible);

  // 8. The pop-ups.
  CanvasCellRects rects{&now, &now_tables, &now_items, origin, z};
  cell_popups(app, frame, {canvas_cell_rect, &rects}, visible);

  // 9. Text-box editing.
  if (st.edited_text_box && *st.edited_text_box < now.text_boxes.size()) {
    const std::size_t bi = *st.edited_text_box;
    const auto& box = now.text_boxes[bi];
    // One line more than the text has, leaving room to go on typing: "a\nb" counts two lines and
    // gets three.
    const float lines = float(text_box_lines(st.text_box_buffer) + 1);
    const gui::Rect r = gui::Rect::from_min_size({box.at.first * z + origin.x, box.at.second * z + origin.y},
                                                 {box.width * z, lines * kTextBoxLineHeight * box.size * z});
    gui::TextInputOptions o;
    o.edit.multiline = true;
    o.width = std::max(r.width(), 1.f);
    o.rows = int(lines);
    o.format.family = box.bold ? "bold" : "proportional";
    o.format.size = box.size * z;
    o.format.color = pal(palette, kText).straight();
    o.fill = pal(palette, kCellBackground).straight();
    o.border_focused = pal(palette, kAccent).straight();
    o.margin = gui::Margin::same(0);
    o.label = "text-box";
    ImGui::SetCursorScreenPos({r.min.x, r.min.y});
    // Focus is asked for again while the box is being edited, in case the request made at the
    // double click has not taken hold yet.
    if (!gui::text_input_has_focus(ctx, "text-box")) gui::focus_text_input(ctx, "text-box");
    auto resp = gui::text_input(frame, "text-box", st.text_box_buffer, o);
    // The document follows the buffer in each frame of editing, while the pending snapshot keeps
    // the text from before. Escape therefore ends the typing but does not take it back.
    doc.workbook.sheets[si].text_boxes[bi].text = st.text_box_buffer;
    if (resp.lost_focus || frame.input().key_pressed(gui::Key::Escape)) {
      st.edited_text_box.reset();
      resolve_pending(app, st);
      gui::focus_text_input(ctx, std::nullopt);
    }
  } else if (st.edited_text_box) {
    st.edited_text_box.reset();  // the box went away
    resolve_pending(app, st);
  }

  // 10. The cell context menu.
  GridViewState& gs = grid_view_state(app);
  if (gs.hooks.cell_context_menu) {
    // ImGui opens this on release of the right button. The press has by then already settled the
    // selection that the menu works on.
    if (ImGui::BeginPopupContextItem("cell-context")) {
      gs.hooks.cell_context_menu(app, frame);
      ImGui::EndPopup();
    }
  }
}

}  // namespace tabrix_grid
