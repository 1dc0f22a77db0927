/*
 * Runs the grid for one frame: grid_view first settles scroll offsets, zoom and header width, then
 * lets grid_pointer act, and finally paints from a geometry made afresh. Each layer is recorded
 * into a DrawList and replayed under a clip rectangle, from the cells over the selection and the
 * charts to the headers and scroll bars, so the order of the replays decides what covers what.
 * Cell pop-ups and the in-cell editor come after the painting. The view state kept in the app
 * carries offsets, the running drag, the header width and the editor's rectangle into the next
 * frame.
 */
#include "tabrix/grid/grid_view.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "shared/gui/text_edit.hpp"
#include "shared/platform/unicode.hpp"
#include "tabrix/grid/chart/render.hpp"
#include "tabrix/grid/editor.hpp"
#include "tabrix/grid/formula_check.hpp"
#include "tabrix/grid/grid_pointer.hpp"
#include "tabrix/grid/paint.hpp"
#include "tabrix/grid/popups.hpp"
#include "tabrix/grid/services.hpp"
#include "tabrix/kern/formula/rewrite.hpp"

namespace tabrix_grid {

using tabrix_app::SheetApp;
using tabrix_kern::Area;

// ---------------------------------------------------------------------------
// [SECTION] state

GridViewState& grid_view_state(SheetApp& app) {
  // The state lives in a std::any of the app and is made on first use; a value of another type
  // there is replaced. The reference holds until something else is put into grid_state.
  if (auto* s = std::any_cast<GridViewState>(&app.grid_state)) return *s;
  return app.grid_state.emplace<GridViewState>();
}

// ---------------------------------------------------------------------------
// [SECTION] shared helpers

PointerSnapshot pointer_snapshot(gui::Frame& frame) {
  // The initialiser is positional and has to follow the field order of PointerSnapshot. The
  // command key counts as Ctrl.
  const gui::Input& in = frame.input();
  return {in.pointer,           in.pointer_pressed(), in.pointer_down(), in.pointer_released_after_move(),
          in.modifiers.shift, in.modifiers.ctrl || in.modifiers.command};
}

// Adds up all wheel events of the frame and turns lines into pixels. Callers subtract the result
// from their offsets; a zoom of 1 means no change.
ScrollZoom scroll_zoom_input(gui::Frame& frame) {
  const gui::Input& in = frame.input();
  gui::Vec2 lines;
  for (const auto& e : in.events)
    if (const auto* w = std::get_if<gui::WheelEvent>(&e)) {
      // Shift turns the wheel sideways, as mice without a second wheel
      // expect. The wheel's own modifiers count: a Shift held alone sends
      // no key, so the frame's modifiers do not know it yet.
      gui::Vec2 d = w->delta;
      // Only a purely vertical turn is swapped: (0, -3) becomes (-3, 0), while a device that
      // already reports sideways movement keeps its own.
      if ((w->modifiers.shift || in.modifiers.shift) && d.x == 0) d = {d.y, 0};
      lines = lines + d;
    }
  return {{lines.x * kWheelLine, lines.y * kWheelLine}, in.zoom_delta()};
}

// Several keys can be down in one frame, so next, previous and leave may be true together;
// choosing between them is left to the caller.
SlideKeys slide_keys(gui::Frame& frame) {
  const gui::Input& in = frame.input();
  SlideKeys k;
  k.next = in.key_pressed(gui::Key::ArrowRight) || in.key_pressed(gui::Key::Space) ||
           in.key_pressed(gui::Key::PageDown) || in.key_pressed(gui::Key::ArrowDown);
  k.previous =
      in.key_pressed(gui::Key::ArrowLeft) || in.key_pressed(gui::Key::PageUp) || in.key_pressed(gui::Key::ArrowUp);
  k.leave = in.key_pressed(gui::Key::Escape);
  return k;
}

void clear_keyboard_focus(gui::Frame& frame) {
  gui::focus_text_input(frame.context(), std::nullopt);
  // ImGui keeps its own active item apart from the text focus cleared above. Without a context the
  // call would go through a null pointer, hence the test.
  if (ImGui::GetCurrentContext()) ImGui::ClearActiveID();
}

void paint_centered_label(DrawList& out, gui::TextEngine& engine, gui::Rect rect, std::string_view text, float size,
                          Color colour) {
  auto g = layout_text(engine, text, Font{size, "proportional"});
  // Rounded so that the text starts on whole pixels: a centre at 50 and a width of 31 give 34.5,
  // drawn at 35. Text larger than the rectangle sticks out evenly on both sides.
  gui::Vec2 pos{std::round(rect.center().x - g->size.x / 2), std::round(rect.center().y - g->size.y / 2)};
  out.text(std::move(g), pos, colour, rect);
}

// Takes the whole selection first and the cursor cell second. When both are the same rectangle
// there is neither a tint nor an inner frame, so a single selected cell keeps its own colours.
void paint_selection(DrawList& out, gui::Rect s, gui::Rect a, const SheetPalette& palette, bool fill_handle) {
  const bool single = s == a;
  if (!single) out.fill_rect(s, pal(palette, kSelectionFill));
  out.stroke_rect(s, pal(palette, kAccent), 2);
  if (!single) out.stroke_rect(grown(a, -1), pal(palette, kAccent).scaled(0.6f), 1);
  if (fill_handle) {
    gui::Vec2 c = s.max;
    // The larger square in the cell background colour leaves a 1.5 pixel rim around the accent
    // square, which sets the handle off from the outline it sits on.
    out.fill_rect({{c.x - 5, c.y - 5}, {c.x + 5, c.y + 5}}, pal(palette, kCellBackground), 2);
    out.fill_rect({{c.x - 3.5f, c.y - 3.5f}, {c.x + 3.5f, c.y + 3.5f}}, pal(palette, kAccent), 1);
  }
}

// A formula being typed is often incomplete, so endings are tried in turn until one parses:
// "=SUM(A1:B2" succeeds with a closing bracket and "=A1+" with a 0. The empty ending comes first,
// so a finished formula is read as it stands. When none parses, the result is empty and no frames
// are drawn.
std::vector<FormulaReference> edited_formula_references(std::string_view text) {
  if (text.starts_with('=')) text.remove_prefix(1);
  const bool localized = localized_syntax();
  for (std::string_view tail : {"", ")", "))", ")))", "0", "0)"}) {
    std::string variant(text);
    variant += tail;
    auto tree = check_formula_input(variant, localized);
    if (!tree) continue;
    std::vector<FormulaReference> out;
    for (auto& r : tabrix_kern::collect_references(*tree)) {
      // The name is copied into a string of its own, because the parsed tree ends with this step
      // of the loop and the result outlives it.
      std::optional<std::string> sheet;
      if (r.sheet) sheet = std::string(r.sheet->view());
      out.push_back({std::move(sheet), Area::make(r.area.r0, r.area.c0, r.area.r1, r.area.c1)});
    }
    return out;
  }
  return {};
}

// Keeps the references that lie on the given sheet. One without a sheet name belongs to the sheet
// the editor was opened on, so it shows only there.
std::vector<ReferenceFrame> reference_frames(const std::vector<FormulaReference>& refs, std::string_view sheet_name,
                                             bool editor_on_this_sheet) {
  std::vector<ReferenceFrame> out;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const bool here =
        refs[i].sheet ? platform::equal_ignoring_ascii_case(*refs[i].sheet, sheet_name) : editor_on_this_sheet;
    // The index is the position in the full list, counting references to other sheets too, so a
    // reference has the same colour whichever sheet is shown.
    if (here) out.push_back({i, refs[i].area});
  }
  return out;
}

Color reference_colour(std::size_t i) {
  static constexpr std::uint32_t kColours[6] = {0x2A6FD6, 0xD04E2C, 0x8E4B8E, 0x1E8C45, 0xC4721A, 0x2A8C8C};
  // After six references the colours repeat: index 6 gets the first one again.
  return Color::hex(kColours[i % 6]);
}

// A negative distance shrinks the rectangle, as the inner frames drawn one pixel inside a cell do.
gui::Rect grown(gui::Rect r, float d) { return {{r.min.x - d, r.min.y - d}, {r.max.x + d, r.max.y + d}}; }

float scroll_bar_strength(double since_scroll, bool near_edge, bool dragging) {
  if (near_edge || dragging) return 1;
  return float(std::clamp(1.0 - (since_scroll - 0.8) / 0.4, 0.0, 1.0));
}

// ---------------------------------------------------------------------------
// [SECTION] the view

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// The rectangle limited to another (both axes).
gui::Rect limited(gui::Rect r, gui::Rect to) { return r.intersect(to); }

void replay_clipped(const DrawList& dl, gui::Rect clip, gui::TextEngine& engine) {
  ImDrawList* out = ImGui::GetWindowDrawList();
  // The last argument intersects with the clip already set, so nothing is drawn outside the
  // window. Each push needs its pop, or later drawing in the window stays cut.
  out->PushClipRect(iv(clip.min), iv(clip.max), true);
  dl.replay(out, engine);
  out->PopClipRect();
}

// First and last are both included. The outermost cells may reach past the span, which is why
// painting clips to it.
struct Band {
  std::uint32_t first = 0, last = 0;
  double lo = 0, hi = 0;  // the band's screen span
};

// The frozen and scrolled bands of one axis that are present and not empty.
std::vector<Band> bands_of(const VisibleBand& v, double start, double frozen, double end) {
  // The two spans meet at the frozen edge: start 44, frozen size 100 and end 800 give 44 to 144
  // and 144 to 800. With none frozen, the scrolled band begins right at the start.
  std::vector<Band> out;
  if (v.frozen) out.push_back({v.frozen->first, v.frozen->second, start, start + frozen});
  if (!v.scrolled_empty()) out.push_back({v.first, v.last, start + frozen, end});
  return out;
}

// Grows with the root of the zoom, within limits: 11 at zoom 1, 14 at zoom 4 where the root alone
// would give 22, and 9 at zoom 0.25 instead of 5.5.
float header_label_size(float zoom) { return std::clamp(11 * std::sqrt(zoom), 9.f, 14.f); }

// The row header's width: 44, or what the number of the lowest shown row
// needs with 6 pixels on either side.
float row_header_width(gui::TextEngine& engine, const GridGeometry& geo) {
  const VisibleBand rows = geo.visible_bands().rows;
  const std::uint32_t last = !rows.scrolled_empty() ? rows.last : rows.frozen ? rows.frozen->second : 0;
  // The index counts from 0, so below 9999 the largest number shown has at most four digits and
  // nothing needs measuring. From row number 10,000 on, the text decides.
  if (last < 9999) return kRowHeaderWidth;
  auto g = layout_text(engine, std::to_string(std::uint64_t(last) + 1), Font{header_label_size(geo.zoom), "proportional"});
  return std::max(kRowHeaderWidth, std::ceil(g->size.x + 12));
}

// The charts' rectangles, drawn over the cells and their buttons.
std::vector<gui::Rect> chart_covers(const GridGeometry& geo) {
  std::vector<gui::Rect> out;
  for (const auto& chart : geo.sheet.charts) {
    // Cut to the cells area, so a chart scrolled partly under the headers covers nothing there;
    // one wholly out of view is left out.
    const gui::Rect r = geo.chart_rect(chart).intersect(geo.cells);
    if (r.is_positive()) out.push_back(r);
  }
  return out;
}

// Moves the offsets by no more than it takes to show the cursor cell, separately for each axis. A
// cursor in the frozen columns or rows needs no scrolling along that axis, as those cells do not
// move.
void scroll_to_cursor(SheetApp& app, const GridGeometry& geo, double& sx, double& sy) {
  const auto& sel = app.doc.selection;
  const gui::Rect c = geo.cell_rect(sel.cursor_row, sel.cursor_col);
  if (sel.cursor_col >= geo.sheet.frozen_cols) {
    // A right edge at 810 with the area ending at 800 scrolls by 12, leaving 2 pixels of space.
    // This test comes first, so a cell wider than the room and sticking out on the right is lined
    // up by its right edge.
    if (c.max.x > geo.cells.max.x) sx += c.max.x - geo.cells.max.x + 2;
    else if (c.min.x < geo.cells.min.x + geo.frozen_w) sx -= geo.cells.min.x + geo.frozen_w - c.min.x;
  }
  if (sel.cursor_row >= geo.sheet.frozen_rows) {
    if (c.max.y > geo.cells.max.y) sy += c.max.y - geo.cells.max.y + 2;
    else if (c.min.y < geo.cells.min.y + geo.frozen_h) sy -= geo.cells.min.y + geo.frozen_h - c.min.y;
  }
  sx = std::max(sx, 0.0);
  sy = std::max(sy, 0.0);
}

}  // namespace

// Uses the offsets, zoom and header width as they are stored at the moment of the call, so changed
// offsets must be written to the state before it.
GridGeometry grid_geometry(SheetApp& app, const gui::Rect& panel) {
  GridViewState& st = grid_view_state(app);
  auto [sx, sy] = st.scroll[app.doc.active_sheet];
  return GridGeometry::make(app.doc.sheet(), panel, sx, sy, app.zoom, &st.axes, st.row_header_w);
}

// A GridGeometry does not follow later changes, so it is made again after each step that alters
// offsets, zoom or header width. Keep that pairing when adding a step, or hit tests and painting
// work with old positions.
void grid_view(SheetApp& app, gui::Frame& frame, const gui::Rect& panel) {
  frame.ui();
  // The grid scrolls to the cursor cell whatever keys act on it.
  app.cursor_cell_shown = true;
  GridViewState& st = grid_view_state(app);
  gui::Context& ctx = frame.context();
  gui::TextEngine& engine = gui::text_engine(ctx);
  const gui::Input& in = frame.input();

  // The widget that senses clicks and drags over the whole panel.
  ImGui::SetCursorScreenPos(iv(panel.min));
  // ImGui does not accept an invisible button of size zero, so a collapsed panel still gets one
  // pixel.
  ImGui::InvisibleButton("grid", {std::max(panel.width(), 1.f), std::max(panel.height(), 1.f)},
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  GridResponse response;
  // Without this flag, another widget that is still active, such as a text field being edited,
  // would hide the pointer from the grid.
  response.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  // The rectangle is the one from the last frame, since the editor is drawn at the very end. The
  // test has to come before the click flags, which build on hovered.
  if (response.hovered && st.editor_rect && in.pointer && st.editor_rect->contains(*in.pointer))
    response.hovered = false;  // the open editor takes its own clicks
  response.double_clicked = response.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  response.secondary_clicked = response.hovered && in.pointer_pressed(gui::PointerButton::Secondary);
  frame.access().record(gui::Role::Panel, "grid", true, panel);

  // 1-2. Geometry and offsets.
  const std::uint64_t active = app.doc.active_sheet;
  auto [sx, sy] = st.scroll[active];
  GridGeometry geo = GridGeometry::make(app.doc.sheet(), panel, sx, sy, app.zoom, &st.axes, st.row_header_w);

  // 3. Wheel and zoom, only while the pointer is over the grid.
  if (in.pointer && panel.contains(*in.pointer) && response.hovered) {
    ScrollZoom sz = scroll_zoom_input(frame);
    if (sz.delta.x != 0 || sz.delta.y != 0) {
      // Subtracted because a positive wheel delta moves the view back towards the start.
      sx -= sz.delta.x;
      sy -= sz.delta.y;
      st.last_scroll_time = in.time;
    }
    if (sz.zoom != 1) app.zoom = std::clamp(app.zoom * sz.zoom, 0.25f, 4.f);
  }
  // 4. Offsets are never negative.
  sx = std::max(sx, 0.0);
  sy = std::max(sy, 0.0);
  geo = GridGeometry::make(app.doc.sheet(), panel, sx, sy, app.zoom, &st.axes, st.row_header_w);
  // 5. Back to the start (Ctrl+Home), then to the cursor, once.
  if (std::exchange(app.scroll_home, false)) {
    sx = sy = 0;
    geo = GridGeometry::make(app.doc.sheet(), panel, sx, sy, app.zoom, &st.axes, st.row_header_w);
  }
  // Kept in a local because the request is cleared here, while a changed header width below may
  // call for the same scroll again.
  const bool to_cursor = std::exchange(app.scroll_to_cursor, false);
  if (to_cursor) {
    scroll_to_cursor(app, geo, sx, sy);
    geo = GridGeometry::make(app.doc.sheet(), panel, sx, sy, app.zoom, &st.axes, st.row_header_w);
  }
  if (const float w = row_header_width(engine, geo); w != st.row_header_w) {
    // The rows shown ask for another header width: the cells move sideways,
    // and the cursor cell is brought into view again.
    st.row_header_w = w;
    geo = GridGeometry::make(app.doc.sheet(), panel, sx, sy, app.zoom, &st.axes, st.row_header_w);
    if (to_cursor) {
      scroll_to_cursor(app, geo, sx, sy);
      geo = GridGeometry::make(app.doc.sheet(), panel, sx, sy, app.zoom, &st.axes, st.row_header_w);
    }
  }
  // Must happen before grid_pointer, which reads its offsets from the state and writes them back;
  // without it the wheel and cursor steps above would be lost.
  st.scroll[active] = {sx, sy};

  // 6. The pointer; a press on a cell's drop-down button is the button's.
  if (response.hovered && in.pointer &&
      over_cell_button(app, geo.shown_rects(), geo.cells, *in.pointer, chart_covers(geo)))
    response.hovered = false;
  // A false hovered flag blocks new presses but not a drag already running, which goes on over
  // buttons and outside the panel.
  grid_pointer(app, frame, geo, response);

  // 7. Fresh state after the pointer handling.
  const std::uint64_t shown = app.doc.active_sheet;
  // The pointer step may have changed offsets, sizes, charts or the selection. Painting from the
  // old geometry would show them one frame late.
  geo = grid_geometry(app, panel);
  // Dragging the scroll bar can bring longer row numbers into view, so the width is checked a
  // second time for the rows that will be painted.
  if (const float w = row_header_width(engine, geo); w != st.row_header_w) {
    st.row_header_w = w;
    geo = grid_geometry(app, panel);
  }
  const SheetPalette& palette = tabrix_app::ui_palette(ctx);
  // Refers into geo, so geo must not be assigned again from here on.
  const tabrix_kern::Sheet& sheet = geo.sheet;
  const gui::Rect cells = geo.cells;
  const float z = app.zoom;

  // 8. Panes: grid lines, then the cells.
  const VisibleBands vb = geo.visible_bands();
  const auto row_bands = bands_of(vb.rows, cells.min.y, geo.frozen_h, cells.max.y);
  const auto col_bands = bands_of(vb.cols, cells.min.x, geo.frozen_w, cells.max.x);
  const SheetTools tools = kernel_sheet_tools(tabrix_kern::StatsRevision{app.doc.doc_id, app.doc.recalc_count});
  const CellPaintContext paint_ctx{app.doc.workbook, app.doc.results, palette, std::size_t(shown), z,
                                   app.show_formulas, &tools};
  // At most two bands on each axis make up to four panes. Each has its own list and clip, which
  // keeps scrolled cells from showing over the frozen ones.
  for (const Band& rb : row_bands) {
    for (const Band& cb : col_bands) {
      gui::Rect clip{{float(cb.lo), float(rb.lo)}, {float(cb.hi), float(rb.hi)}};
      clip = clip.intersect(panel);
      if (!clip.is_positive()) continue;
      DrawList dl;
      if (sheet.show_gridlines) {
        for (std::uint32_t c = cb.first; c <= cb.last; ++c) {
          // Half a pixel off a whole coordinate centres a one pixel line on a pixel: a right edge
          // at 120.3 gives 119.5, the last pixel inside the column.
          const float x = std::round(float(geo.column_right(c))) - 0.5f;
          dl.line({x, clip.min.y}, {x, clip.max.y}, pal(palette, kGridLines), 1);
        }
        for (std::uint32_t r = rb.first; r <= rb.last; ++r) {
          const float y = std::round(float(geo.row_bottom(r))) - 0.5f;
          dl.line({clip.min.x, y}, {clip.max.x, y}, pal(palette, kGridLines), 1);
        }
      }
      // Recorded after the grid lines, so whatever the cells paint lies on top of them.
      cell_painter(paint_ctx, engine, dl, Area{rb.first, cb.first, rb.last, cb.last}, geo.plain_rects(), clip);
      replay_clipped(dl, clip, engine);
    }
  }

  DrawList over;
  // 9. Frozen-pane lines.
  const Color frozen_line = pal(palette, kSecondaryText).scaled(0.6f);
  if (geo.frozen_h > 0) {
    const float y = float(cells.min.y + geo.frozen_h);
    over.line({cells.min.x, y}, {cells.max.x, y}, frozen_line, 1);
  }
  if (geo.frozen_w > 0) {
    const float x = float(cells.min.x + geo.frozen_w);
    over.line({x, cells.min.y}, {x, cells.max.y}, frozen_line, 1);
  }
  const auto& sel = app.doc.selection;
  // 10. The spill range around the cursor.
  {
    const tabrix_kern::CellKey key{shown, sel.cursor_row, sel.cursor_col};
    // The cursor may stand on a cell filled by a spill, in which case its anchor is looked up
    // first, or on the anchor itself, which is then asked directly.
    std::optional<Area> spill;
    if (auto anchor = app.doc.results.spill_anchor_of(key))
      spill = app.doc.results.spill_area_at({shown, anchor->row, anchor->col});
    else
      spill = app.doc.results.spill_area_at(key);
    if (spill) over.stroke_rect(geo.area_rect(*spill), kSpillColour, 1.2f, 0, {4, 3});
  }
  // 11. The copied range.
  if (app.clipboard && app.clipboard_shown && app.clipboard_sheet == shown && app.clipboard->size.rows > 0 &&
      app.clipboard->size.cols > 0) {
    const auto& c = *app.clipboard;
    // The last row is origin plus size minus 1: origin 4 and 3 rows give 4 to 6. Empty sizes were
    // ruled out above, so this never falls before the origin, and the minimum keeps the frame on
    // the sheet.
    const Area a{c.origin.row, c.origin.col, std::min(c.origin.row + c.size.rows - 1, tabrix_app::kLastRow),
                 std::min(c.origin.col + c.size.cols - 1, tabrix_app::kLastCol)};
    over.stroke_rect(grown(geo.area_rect(a), -1), pal(palette, kAccent), 1.5f, 0, {5, 4});
  }
  // 12. The references of the formula being typed.
  const auto& editor = app.cell_edit;
  if (editor.open() && editor.text.starts_with('=')) {
    for (const auto& f : reference_frames(edited_formula_references(editor.text), sheet.name, editor.sheet == shown)) {
      // Cutting keeps the outline of a whole column or row near the screen. The 4 extra pixels put
      // the cut sides outside the clip used at the replay, so no border appears where the range
      // really goes on.
      const gui::Rect r = limited(geo.area_rect(f.area), grown(cells, 4));
      if (!r.is_positive()) continue;
      over.fill_rect(r, reference_colour(f.colour).scaled(0.08f));
      over.stroke_rect(r, reference_colour(f.colour), 1.5f);
    }
  }
  // 13. The selection, unless an object is selected.
  if (app.doc.selected_object.kind == tabrix_app::SelectedObject::Kind::None) {
    const gui::Rect s = limited(geo.area_rect(sel.area()), grown(cells, 4));
    const gui::Rect a = geo.merged_cell_rect(sel.cursor_row, sel.cursor_col);
    // No handle is painted while a cell of this sheet is being edited, in step with
    // over_fill_handle, which refuses presses then.
    paint_selection(over, s, a, palette, !(editor.open() && editor.sheet == shown));
  }
  // 14. The fill-handle preview.
  if (st.drag.kind == GridDrag::Fill) {
    Area a = Area::unite(sel.area(), Area::cell(st.drag.row, st.drag.col));
    over.stroke_rect(geo.area_rect(a), pal(palette, kAccent), 1.5f, 0, {4, 3});
  }
  replay_clipped(over, cells, engine);

  // 15. Charts.
  {
    DrawList charts;
    SheetCells sc{app.doc.workbook, app.doc.results, std::size_t(shown),
                  tabrix_kern::StatsRevision{app.doc.doc_id, app.doc.recalc_count}};
    for (std::size_t i = 0; i < sheet.charts.size(); ++i) {
      const gui::Rect r = geo.chart_rect(sheet.charts[i]);
      // Only the test uses the visible part. The frame gets the full rectangle, so a chart
      // scrolled half out of view is cut off and not squeezed.
      if (!r.intersect(cells).is_positive()) continue;
      const bool selected = app.doc.selected_object == tabrix_app::SelectedObject::chart(i);
      chart::chart_frame({sheet.charts[i], sc, palette, z}, engine, charts, r, selected);
    }
    replay_clipped(charts, cells, engine);
  }

  // 16-19. Headers: the strips, then each band clipped to itself and its strip.
  {
    DrawList strips;
    // The upper strip spans the full width and so includes the corner; the left one starts below
    // it.
    strips.fill_rect({panel.min, {panel.max.x, cells.min.y}}, pal(palette, kHeaderStrip));
    strips.fill_rect({{panel.min.x, cells.min.y}, {cells.min.x, panel.max.y}}, pal(palette, kHeaderStrip));
    replay_clipped(strips, panel, engine);
  }
  const Area s_area = sel.area();
  const float label_size = header_label_size(z);
  const Font label_font{label_size, "proportional"};
  for (const Band& cb : col_bands) {
    DrawList band;
    // Clipped to the band, so a scrolled column that slid partly under the frozen ones does not
    // write its letters over their headers.
    const gui::Rect clip{{float(cb.lo), panel.min.y}, {float(cb.hi), cells.min.y}};
    for (std::uint32_t c = cb.first; c <= cb.last; ++c) {
      const gui::Rect h{{float(geo.column_x(c)), panel.min.y}, {float(geo.column_right(c)), cells.min.y}};
      const bool on = c >= s_area.c0 && c <= s_area.c1;
      if (on) {
        band.fill_rect(h, pal(palette, kHeaderSelected));
        band.line({h.min.x, cells.min.y - 1}, {h.max.x, cells.min.y - 1}, pal(palette, kAccent), 2);
      }
      // A column of zero width has no room for letters; its text would land on the neighbours.
      if (h.width() > 0)
        anchored_text(band, engine, tabrix_kern::column_letters(c), label_font,
                      pal(palette, on ? kAccent : kSecondaryText), h.center(), 1, 1);
      band.line({h.max.x - 0.5f, h.min.y}, {h.max.x - 0.5f, h.max.y}, pal(palette, kGridLines), 1);
    }
    replay_clipped(band, clip.intersect(panel), engine);
  }
  for (const Band& rb : row_bands) {
    DrawList band;
    const gui::Rect clip{{panel.min.x, float(rb.lo)}, {cells.min.x, float(rb.hi)}};
    for (std::uint32_t r = rb.first; r <= rb.last; ++r) {
      const gui::Rect h{{panel.min.x, float(geo.row_y(r))}, {cells.min.x, float(geo.row_bottom(r))}};
      const bool on = r >= s_area.r0 && r <= s_area.r1;
      if (on) {
        band.fill_rect(h, pal(palette, kHeaderSelected));
        band.line({cells.min.x - 1, h.min.y}, {cells.min.x - 1, h.max.y}, pal(palette, kAccent), 2);
      }
      if (h.height() > 0)
        anchored_text(band, engine, std::to_string(r + 1), label_font, pal(palette, on ? kAccent : kSecondaryText),
                      h.center(), 1, 1);
      band.line({h.min.x, h.max.y - 0.5f}, {h.max.x, h.max.y - 0.5f}, pal(palette, kGridLines), 1);
    }
    replay_clipped(band, clip.intersect(panel), engine);
  }
  DrawList head;
  head.line({panel.min.x, cells.min.y - 0.5f}, {panel.max.x, cells.min.y - 0.5f}, pal(palette, kBorder), 1);
  head.line({cells.min.x - 0.5f, panel.min.y}, {cells.min.x - 0.5f, panel.max.y}, pal(palette, kBorder), 1);

  // 20. Scroll bars.
  const ScrollExtents ext = geo.scroll_extents(sel.cursor_row, sel.cursor_col);
  // Within 16 pixels of the right or bottom edge, but inside the cells area, the bars show in full
  // together with their tracks.
  const bool near_edge = in.pointer && cells.contains(*in.pointer) &&
                         (cells.max.x - in.pointer->x <= 16 || cells.max.y - in.pointer->y <= 16);
  // Keeps the bars at full strength while one is held, even when the pointer leaves the edge or
  // the panel.
  const bool dragging = st.drag.kind == GridDrag::HScroll || st.drag.kind == GridDrag::VScroll;
  // The wheel step and a bar drag both set this time, so right after either of them the value is
  // about zero.
  const double since = in.time - st.last_scroll_time;
  const float strength = scroll_bar_strength(since, near_edge, dragging);
  if (strength > 0) {
    for (const auto& bar : geo.scroll_bars(ext)) {
      if (near_edge) head.fill_rect(bar.track, pal(palette, kShadow), 4);
      head.fill_rect(bar.thumb, pal(palette, kSecondaryText).scaled(strength * 0.55f), 4);
    }
  }
  // The next frame when the bars change: at the end of their full time,
  // then a step of the fade at a time, and once more when they are gone.
  if (since < 0.8)
    ctx.request_repaint_after(0.8 - since);
  else if (since < 1.3)
    ctx.request_repaint_after(std::min(1.0 / 30, 1.3 - since));
  replay_clipped(head, panel, engine);

  // 21. Pop-ups of the cells.
  cell_popups(app, frame, geo.shown_rects(), cells, chart_covers(geo));

  // 22. The in-cell editor.
  st.editor_rect.reset();
  // The stored rectangle was just cleared and is set again only if the editor is drawn. With the
  // editor closed, in the bar or on another sheet, presses in the next frame therefore go to the
  // grid.
  if (editor.open() && editor.sheet == shown && !editor.in_bar) {
    const gui::Rect r = geo.merged_cell_rect(editor.row, editor.col);
    // An edited cell scrolled out of view gets no editor on screen, but this does not end the
    // edit; the editor is drawn again once the cell is back.
    if (r.intersect(cells).is_positive()) {
      cell_editor(app, frame, r, cells);
      st.editor_rect = r;
    }
  }

  // The cell context menu, when the menus library gave one.
  if (st.hooks.cell_context_menu) {
    ImGui::SetCursorScreenPos(iv(panel.min));
    // By now grid_pointer has handled the same click, so the menu opens on a selection that
    // already fits the clicked cell or header.
    if (response.secondary_clicked) ImGui::OpenPopup("cell-context");
    // ImGui wants EndPopup called only when BeginPopup returned true, so both stay inside this
    // branch.
    if (ImGui::BeginPopup("cell-context")) {
      st.hooks.cell_context_menu(app, frame);
      ImGui::EndPopup();
    }
  }
}

}  // namespace tabrix_grid
