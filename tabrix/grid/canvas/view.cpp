/*
 * Draws the canvas view. canvas_view paints the panel's background, applies the zoom gesture,
 * computes the layout for this frame and hands it to canvas_body inside a scrolling child window.
 * paint_canvas turns a finished layout into draw list entries, going through the items in order
 * and sending tables to paint_table. Both rest on one mapping, screen = origin + canvas * zoom,
 * while handles, letters and row numbers keep their pixel size at any zoom.
 */
#include "tabrix/grid/canvas/view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "tabrix/grid/canvas/body.hpp"
#include "tabrix/grid/chart/render.hpp"
#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/paint.hpp"
#include "tabrix/grid/services.hpp"

namespace tabrix_grid {

using tabrix_kern::Area;

namespace {

// The plain function behind TableCellRects::fn; ctx must point to a living TableCellRects, since
// its type is not checked.
gui::Rect rect_of_table_cell(const void* ctx, std::uint32_t row, std::uint32_t col) {
  const auto* t = static_cast<const TableCellRects*>(ctx);
  return table_cell_rect(*t->sheet, t->r0, t->c0, t->origin, row, col, t->zoom);
}

// With the origin at 100 and zoom 2, canvas x 48 lands at 100 + 96 = 196.
gui::Rect screen(const gui::Rect& canvas, gui::Vec2 origin, float zoom) {
  return {{origin.x + canvas.min.x * zoom, origin.y + canvas.min.y * zoom},
          {origin.x + canvas.max.x * zoom, origin.y + canvas.max.y * zoom}};
}

// Rectangles that merely touch count as meeting.
bool meets(const gui::Rect& a, const gui::Rect& b) {
  return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y;
}

// The rows (or columns) of [first, last] whose span on screen meets [lo, hi];
// `start` is the screen position of `first`.
std::pair<std::uint32_t, std::uint32_t> visible_span(bool rows, const tabrix_kern::Sheet& sheet, std::uint32_t first,
                                                     std::uint32_t last, float start, float zoom, float lo, float hi) {
  // Screen distances from the table's start are divided by the zoom and added to the offset of
  // `first`, which gives positions on the sheet. With start 100, zoom 2 and lo 300, the search
  // begins 100 sheet units past `first`.
  auto pos = [&](std::uint32_t i) { return rows ? sheet.row_offset(i) : sheet.column_offset(i); };
  auto at = [&](float p) { return rows ? sheet.row_at(p) : sheet.column_at(p); };
  const float base = pos(first);
  const float a = base + std::max(lo - start, 0.f) / zoom;
  const float b = base + std::max(hi - start, 0.f) / zoom;
  // The clamp keeps the answer inside the table, so a table wholly outside [lo, hi] still yields
  // one row or column; callers must clip what they draw.
  std::uint32_t f = std::clamp(at(a), first, last);
  std::uint32_t l = std::clamp(at(b), first, last);
  return {f, l};
}

void paint_table(const CanvasPaint& p, gui::TextEngine& engine, DrawList& out, const tabrix_kern::Workbook& wb,
                 const CanvasItem& item, bool active) {
  // The index is not checked here; paint_canvas does that before the call.
  const tabrix_kern::Table& t = p.tables[item.index];
  const tabrix_kern::Sheet& sheet = wb.sheets[p.sheet];
  const float z = p.zoom;
  const SheetPalette& palette = p.palette;
  const Color style = table_colours(t.style, palette.dark()).rule;
  const gui::Rect frame = screen(item.frame, p.origin, z);
  const gui::Rect body = screen(item.body, p.origin, z);
  if (t.title) {
    auto g = layout_text(engine, t.name, Font{15 * z, "semibold"});
    out.text(std::move(g), frame.min, pal(palette, kText), p.clip);
  }
  // The body may be out of sight while the title or the handles still show, so only the cells
  // depend on this test.
  const gui::Rect body_clip = body.intersect(p.clip);
  if (body_clip.is_positive()) {
    out.fill_rect(body_clip, pal(palette, kCellBackground));
    const auto [r_first, r_last] =
        visible_span(true, sheet, t.area.r0, t.area.r1, body.min.y, z, body_clip.min.y, body_clip.max.y);
    const auto [c_first, c_last] =
        visible_span(false, sheet, t.area.c0, t.area.c1, body.min.x, z, body_clip.min.x, body_clip.max.x);
    // Starts at the second column at the earliest: these are the rules between columns, and the
    // table's outer edge is stroked below, over the cells.
    for (std::uint32_t c = std::max(c_first, t.area.c0 + 1); c <= c_last; ++c) {
      const float x = body.min.x + (sheet.column_offset(c) - sheet.column_offset(t.area.c0)) * z;
      out.line({x, body_clip.min.y}, {x, body_clip.max.y}, style, 0.5f);
    }
    // Must stay alive until cell_painter returns, because rects.fn() refers back to it.
    TableCellRects rects{&sheet, t.area.r0, t.area.c0, body.min, z};
    const CellPaintContext ctx{wb, p.results, palette, p.sheet, z, false, nullptr};
    // Built on the first call and shared by later ones; the context holds just a pointer to it,
    // which the static lifetime keeps valid.
    static const SheetTools tools = kernel_sheet_tools();
    CellPaintContext with_tools = ctx;
    with_tools.tools = &tools;
    cell_painter(with_tools, engine, out, Area{r_first, c_first, r_last, c_last}, rects.fn(), body_clip);
  }
  out.stroke_rect(body, style, 0.8f);
  if (!active) return;
  // The move grip, the resize handle, the column letters and row numbers.
  const gui::Vec2 grip{body.min.x - 13, body.min.y - 9};
  out.circle(grip, 6, pal(palette, kCard), pal(palette, kBorder), 1);
  for (float dy : {-2.f, 0.f, 2.f})
    out.line({grip.x - 2.5f, grip.y + dy}, {grip.x + 2.5f, grip.y + dy}, pal(palette, kSecondaryText), 0.9f);
  const gui::Vec2 handle{body.max.x + 10, body.max.y + 10};
  out.fill_rect({{handle.x - 8, handle.y - 6}, {handle.x + 8, handle.y + 6}}, pal(palette, kCard), 3);
  out.stroke_rect({{handle.x - 8, handle.y - 6}, {handle.x + 8, handle.y + 6}}, pal(palette, kBorder), 1, 3);
  for (float dy : {-1.5f, 1.5f})
    out.line({handle.x - 3.5f, handle.y + dy}, {handle.x + 3.5f, handle.y + dy}, pal(palette, kSecondaryText), 1);
  // The span is taken again from the whole clip, not from body_clip, since the letters stand above
  // the body and can be visible when no cell is.
  const auto [c_first, c_last] =
      visible_span(false, sheet, t.area.c0, t.area.c1, body.min.x, z, p.clip.min.x, p.clip.max.x);
  for (std::uint32_t c = c_first; c <= c_last; ++c) {
    const float x = body.min.x + (sheet.column_offset(c) - sheet.column_offset(t.area.c0)) * z;
    // Half a pixel is left free on both sides. A column of width 0 therefore comes out at width -1
    // and is skipped below.
    const gui::Rect cell{{x + 0.5f, body.min.y - 17}, {x + sheet.column_width(c) * z - 0.5f, body.min.y - 1}};
    if (cell.width() <= 0) continue;
    out.fill_rect(cell, pal(palette, kHeaderStrip), 2);
    paint_centered_label(out, engine, cell, tabrix_kern::column_letters(c), 10, pal(palette, kSecondaryText));
  }
  const auto [r_first, r_last] = visible_span(true, sheet, t.area.r0, t.area.r1, body.min.y, z, p.clip.min.y, p.clip.max.y);
  for (std::uint32_t r = r_first; r <= r_last; ++r) {
    // Offsets count from the sheet's top, so the table's first row is subtracted; row indices
    // start at 0 and the label shows r + 1.
    const float y = body.min.y + (sheet.row_offset(r) - sheet.row_offset(t.area.r0)) * z;
    const gui::Rect cell{{body.min.x - 25, y + 0.5f}, {body.min.x - 1, y + sheet.row_height(r) * z - 0.5f}};
    if (cell.height() <= 0) continue;
    out.fill_rect(cell, pal(palette, kHeaderStrip), 2);
    paint_centered_label(out, engine, cell, std::to_string(r + 1), 10, pal(palette, kSecondaryText));
  }
}

}  // namespace

// The result carries `this`: the TableCellRects must outlive it and must not be a temporary.
CellRectFn TableCellRects::fn() const { return {rect_of_table_cell, this}; }

void paint_object_selection(DrawList& out, gui::Rect r, const SheetPalette& palette) {
  const gui::Rect s = grown(r, 4);
  out.stroke_rect(s, pal(palette, kAccent), 1, 4);
  for (gui::Vec2 c : {s.min, gui::Vec2{s.max.x, s.min.y}, gui::Vec2{s.min.x, s.max.y}, s.max})
    out.circle(c, 4.5f, pal(palette, kCard), pal(palette, kAccent), 1.5f);
}

void paint_canvas(const CanvasPaint& p, gui::TextEngine& engine, DrawList& out) {
  if (p.sheet >= p.workbook.sheets.size()) return;
  // Derived tables get table styles, bands and headers like stored ones.
  tabrix_kern::Workbook wb = p.workbook;
  // Changes the local copy and leaves the caller's workbook alone. `sheet` and `cells` refer to
  // this copy, so it has to live until the loop ends.
  wb.sheets[p.sheet].tables = p.tables;
  const tabrix_kern::Sheet& sheet = wb.sheets[p.sheet];
  SheetCells cells{wb, p.results, p.sheet, p.revision};
  for (const CanvasItem& item : p.items) {
    const gui::Rect frame = screen(item.frame, p.origin, p.zoom);
    // The margin covers what is drawn outside a frame, such as row numbers reaching 25 px to the
    // left and the resize handle reaching 18 px to the right. Without it they would vanish while
    // still in view.
    if (!meets(grown(frame, 40), p.clip)) continue;
    switch (item.kind) {
      case CanvasItem::Kind::Chart: {
        if (item.index >= sheet.charts.size()) break;
        chart::chart_frame({sheet.charts[item.index], cells, p.palette, p.zoom}, engine, out, frame, false);
        if (p.selected == tabrix_app::SelectedObject::chart(item.index)) paint_object_selection(out, frame, p.palette);
        break;
      }
      case CanvasItem::Kind::TextBox: {
        if (item.index >= sheet.text_boxes.size()) break;
        const auto& box = sheet.text_boxes[item.index];
        // The text of the box being edited is left out, though its selection frame is still drawn.
        // With no box in edit the optional is empty and unequal to every index.
        if (p.edited_text_box != item.index) {
          auto g = layout_text(engine, box.text, Font{box.size * p.zoom, box.bold ? "bold" : "proportional"},
                               std::max(frame.width(), 1.f));
          out.text(std::move(g), frame.min, pal(p.palette, kText), p.clip);
        }
        if (p.selected == tabrix_app::SelectedObject::text_box(item.index))
          paint_object_selection(out, frame, p.palette);
        break;
      }
      case CanvasItem::Kind::Table:
        if (item.index < p.tables.size()) paint_table(p, engine, out, wb, item, p.active_table == item.index);
        break;
    }
  }
}

void canvas_view(tabrix_app::SheetApp& app, gui::Frame& frame, const gui::Rect& panel) {
  frame.ui();
  gui::Context& ctx = frame.context();
  const SheetPalette& palette = tabrix_app::ui_palette(ctx);
  // Rounds to 1/32 pixel: 10.03 becomes 321 / 32 = 10.03125.
  auto snap = [](float v) { return std::round(v * 32) / 32; };
  const gui::Rect area{{snap(panel.min.x), snap(panel.min.y)}, {snap(panel.max.x), snap(panel.max.y)}};
  ImGui::GetWindowDrawList()->AddRectFilled({area.min.x, area.min.y}, {area.max.x, area.max.y},
                                            pal(palette, kCard).straight().to_imgui());
  const gui::Input& in = frame.input();
  // The gesture counts only with the pointer over the canvas. It must come before the layout,
  // which takes both its zoom and its wrap width from app.zoom.
  if (in.pointer && area.contains(*in.pointer)) {
    const float factor = in.zoom_delta();
    if (factor != 1) app.zoom = std::min(4.f, std::max(0.25f, app.zoom * factor));
  }
  CanvasFrame layout;
  layout.zoom = app.zoom;
  layout.sheet_index = std::size_t(app.doc.active_sheet);
  layout.sheet = app.doc.sheet();
  // The order matters: items hold indices into these tables, so both must come from the same sheet
  // state. The wrap is in canvas units, so a panel 1200 px wide at zoom 2 leaves 600.
  layout.tables = sheet_tables(layout.sheet);
  layout.wrap = area.width() / layout.zoom;
  layout.items = canvas_layout(layout.sheet, layout.tables, layout.wrap);
  layout.content = canvas_content_size(layout.items);

  ImGui::SetCursorScreenPos({area.min.x, area.min.y});
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
  ImGui::PushStyleColor(ImGuiCol_ChildBg, 0);
  if (ImGui::BeginChild("canvas-scroll", {area.width(), area.height()}, false,
                        ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground)) {
    canvas_body(app, frame, layout, palette);
  }
  // ImGui wants EndChild even when BeginChild returned false, so it stands outside the if; the two
  // pops match the pushes above.
  ImGui::EndChild();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

}  // namespace tabrix_grid
