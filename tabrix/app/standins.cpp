// The plain panels a window draws while the panel libraries are not
// plugged in: the title row, the sheet tabs and a read-only table of the
// displayed values with row and column headers.

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "shared/gui/text_draw.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "tabrix/app/frame.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/workbook/clip.hpp"

namespace tabrix_app {
namespace {

constexpr float kHeaderWidth = 44;
constexpr float kHeaderHeight = 22;
constexpr float kTextSize = 13;

// These two overloads turn toolkit points or a pair of numbers into ImGui's vector type for the
// draw calls below.
ImVec2 iv(gui::Vec2 v) { return ImVec2(v.x, v.y); }
ImVec2 iv(float x, float y) { return ImVec2(x, y); }
gui::Color32 color_of(tabrix_kern::Rgb c) { return {c.r, c.g, c.b, 255}; }

// `at.x` is the left edge, middle or right edge of the text, depending on `h`; `at.y` is its
// vertical middle in each case. Callers can pass the centre of a row or cell without knowing the
// font's height.
gui::Rect text(gui::Frame& f, gui::Vec2 at, gui::Align h, std::string_view s, float size, std::string family,
               gui::Color32 color, bool bold = false, bool italic = false) {
  gui::TextFormat fmt;
  fmt.family = std::move(family);
  fmt.size = size;
  fmt.color = color;
  fmt.bold = bold;
  fmt.italic = italic;
  return gui::draw_text(ImGui::GetWindowDrawList(), gui::text_engine(f.context()), at, h, gui::VAlign::Center, s, fmt,
                        f.info().pixels_per_point);
}

// ---- title row

void title_row(SheetApp& app, gui::Frame& f, const gui::Rect& row) {
  const SheetPalette& p = ui_palette(f.context());
  const bool own = talvo_konto_ui::use_own_title_bar();
  const ImGuiID drag_area = talvo_konto_ui::title_row_drag_area("title-drag", row);
  text(f, {row.min.x + 16, row.center().y}, gui::Align::Left, "Tabrix", 13, "semibold", p.color(11));
  text(f, {row.center().x, row.center().y}, gui::Align::Center, app.title_text(), 13, "semibold", p.color(7));
  f.access().record(gui::Role::Label, app.title_text(), true, row);
  // main_window_options switches the system's decorations off by the same test, so the window does
  // not end up with two sets of buttons.
  if (own) {
    const gui::Color32 hover = p.color(4);
    talvo_konto_ui::window_buttons(f, row, {p.color(7), hover, p.color(10)}, static_cast<std::uint8_t>(ui_language()));
  }
  talvo_konto_ui::title_row_handle(f, row, drag_area);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddLine(iv(row.min.x, row.max.y - 0.5f), iv(row.max.x, row.max.y - 0.5f), p.color(10).to_imgui());
}

// ---- sheet tabs

void sheet_tabs(SheetApp& app, gui::Frame& f, const gui::Rect& row) {
  const SheetPalette& p = ui_palette(f.context());
  ImDrawList* dl = ImGui::GetWindowDrawList();
  gui::TextEngine& te = gui::text_engine(f.context());
  float x = row.min.x + 12;
  for (std::size_t i = 0; i < app.doc.workbook.sheets.size(); ++i) {
    const std::string& name = app.doc.workbook.sheets[i].name;
    gui::LayoutJob job;
    job.text = name;
    job.default_format.family = "medium";
    job.default_format.size = 12.5f;
    // Measured in the medium face even for the active tab, which is drawn semibold, so a tab keeps
    // its width when it becomes active. A name 40 wide gives a tab 68 wide, and the next one
    // starts 70 further on.
    const float w = te.layout(job)->size.x + 28;
    const gui::Rect tab{{x, row.min.y + 4}, {x + w, row.max.y}};
    // Read before the click is handled, so a clicked tab is still drawn as inactive in this frame.
    const bool active = i == app.doc.active_sheet;
    ImGui::SetCursorScreenPos(iv(tab.min));
    // The buttons share one label; the index keeps their ImGui ids apart, also for sheets with
    // equal names.
    ImGui::PushID(int(i));
    if (ImGui::InvisibleButton("sheet-tab", iv(tab.width(), tab.height()))) {
      app.doc.active_sheet = i;
      app.doc.selected_object = SelectedObject::none();
      f.context().request_repaint();  // the tabs above were drawn with the old sheet
    }
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    if (active || hovered) {
      dl->AddRectFilled(iv(tab.min), iv(tab.max), (active ? p.color(2) : p.color(4)).to_imgui(), 6,
                        ImDrawFlags_RoundCornersTop);
    }
    if (active) dl->AddLine(iv(tab.min.x + 8, tab.max.y - 1.5f), iv(tab.max.x - 8, tab.max.y - 1.5f), p.color(11).to_imgui(), 2);
    text(f, tab.center(), gui::Align::Center, name, 12.5f, active ? "semibold" : "medium", active ? p.color(7) : p.color(8));
    f.access().record(gui::Role::Tab, name, true, tab);
    x += w + 2;
  }
}

// ---- the read-only table

// The table style row kind of a cell: a header, a band or nothing.
struct TableLook {
  std::optional<gui::Color32> fill;
  std::optional<gui::Color32> text;
};

// Gives a cell the look of the table it lies in, or an empty look outside tables. Take a banded
// table on rows 2 to 9 with one header and one footer row: rows 2 and 9 get the header fill, row 3
// stays plain, as (3 - 2 - 1) % 2 is 0, and row 4 gets the band. Header rows are ruled out before
// the band test, so its subtraction cannot fall below zero.
TableLook table_look(const tabrix_kern::Sheet& s, std::uint32_t r, std::uint32_t c, bool dark) {
  auto t = s.table_index_at(r, c);
  if (!t) return {};
  const tabrix_kern::Table& table = s.tables[*t];
  const TableStyle style = table_style(table.style, dark);
  TableLook look;
  if (r < table.area.r0 + table.header_rows || (table.footer_rows && r > table.area.r1 - table.footer_rows)) {
    // An alpha of 0 means the style has no fill. Handing on that transparent black would make
    // value_table pick its text colour for a black background.
    if (style.header_fill.a) look.fill = style.header_fill;
    if (style.header_text && r < table.area.r0 + table.header_rows) look.text = color_of(*style.header_text);
  } else if (table.banded && ((r - table.area.r0 - table.header_rows) % 2 == 1) && style.band_fill.a) {
    look.fill = style.band_fill;
  }
  return look;
}

// The scroll position gives the first row and column, two lists collect the visible ones with
// their screen positions, and cells, cursor, editor and headers all walk these lists. Cells and
// headers are drawn in screen coordinates, so the scroll offset is subtracted while the lists are
// built. Later drawing covers earlier drawing, so the order of the parts matters.
void value_table(SheetApp& app, gui::Frame& f, const gui::Rect& area) {
  gui::Context& ctx = f.context();
  const SheetPalette& p = ui_palette(ctx);
  const SheetDoc& doc = app.doc;
  const tabrix_kern::Sheet& sheet = doc.sheet();
  const tabrix_kern::ComputedValues computed = doc.computed();

  // The scrolled area covers the used cells and a screen beyond them.
  const auto used = sheet.used_area();
  // The offset of the column after the last used one is the right edge of the used cells. With
  // that at 600 and an area 800 wide this gives 1400; an empty sheet gets 800.
  const float content_w = sheet.column_offset(used ? used->c1 + 1 : 0) + area.width();
  const float content_h = sheet.row_offset(used ? used->r1 + 1 : 0) + area.height();
  ImGui::SetCursorScreenPos(iv(area.min));
  ImGui::BeginChild("value-table", iv(area.width(), area.height()), false, ImGuiWindowFlags_HorizontalScrollbar);
  // Draw list calls do not count towards ImGui's content size; this invisible item gives the child
  // its scroll range.
  ImGui::Dummy(iv(content_w + kHeaderWidth, content_h + kHeaderHeight));
  const float sx = ImGui::GetScrollX(), sy = ImGui::GetScrollY();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const gui::Vec2 origin{area.min.x + kHeaderWidth, area.min.y + kHeaderHeight};
  const float view_w = area.width() - kHeaderWidth, view_h = area.height() - kHeaderHeight;

  // The first column may be partly scrolled out: if it starts at 100 and the scroll is 130, its x
  // lies 30 left of the origin and the clip rectangle cuts it there.
  const std::uint32_t c0 = sheet.column_at(sx), r0 = sheet.row_at(sy);
  std::vector<std::pair<std::uint32_t, float>> cols, rows;  // index and screen start
  for (std::uint32_t c = c0; c <= kLastCol; ++c) {
    const float x = origin.x + sheet.column_offset(c) - sx;
    if (x > origin.x + view_w) break;
    // Columns of width 0 are left out here, so no cell, header letter, cursor frame or editor
    // shows for them.
    if (sheet.column_width(c) > 0) cols.push_back({c, x});
  }
  for (std::uint32_t r = r0; r <= kLastRow; ++r) {
    const float y = origin.y + sheet.row_offset(r) - sy;
    if (y > origin.y + view_h) break;
    if (sheet.row_height(r) > 0) rows.push_back({r, y});
  }

  dl->PushClipRect(iv(origin), iv(area.max), true);
  for (const auto& [r, y] : rows) {
    const float h = sheet.row_height(r);
    for (const auto& [c, x] : cols) {
      const float w = sheet.column_width(c);
      const tabrix_kern::CellStyle& style = sheet.style_at(r, c);
      const TableLook look = table_look(sheet, r, c, p.dark());
      std::optional<gui::Color32> fill = look.fill;
      if (style.fill_color) fill = color_of(*style.fill_color);
      if (fill) dl->AddRectFilled(iv(x, y), iv(x + w, y + h), fill->to_imgui());
      if (sheet.show_gridlines) dl->AddRect(iv(x - 0.5f, y - 0.5f), iv(x + w + 0.5f, y + h + 0.5f), p.color(10).to_imgui());
      const std::string shown = tabrix_kern::cell_display_text(doc.workbook, doc.active_sheet, r, c, computed);
      if (shown.empty()) continue;
      // The cell's own text colour wins, then the table header's, then one that contrasts with the
      // fill; the palette's colour is for unfilled cells. A pale yellow cell thus has dark text in
      // the dark theme too.
      gui::Color32 ink = p.color(7);
      if (look.text) ink = *look.text;
      if (style.text_color)
        ink = color_of(*style.text_color);
      else if (fill && !look.text)
        ink = color_of(contrast_text_color({fill->r, fill->g, fill->b}));
      const tabrix_kern::Value v = doc.value_at(r, c);
      gui::Align align = v.kind() == tabrix_kern::ValueKind::Number ? gui::Align::Right : gui::Align::Left;
      if (style.h_align == 1) align = gui::Align::Left;
      if (style.h_align == 2) align = gui::Align::Center;
      if (style.h_align == 3) align = gui::Align::Right;
      const float tx = align == gui::Align::Left ? x + 4 : align == gui::Align::Right ? x + w - 4 : x + w / 2;
      // A cell's font size is scaled by 4/3, so 12 becomes 16, while kTextSize is used as it is.
      // Bold and italic travel in the family name, so text() gets no flags for them.
      const FontId font = cell_font_id(style.font_size ? *style.font_size * 4.f / 3.f : kTextSize, style.bold, style.italic);
      // Cuts long text at the edges of its own cell.
      dl->PushClipRect(iv(x, y), iv(x + w, y + h), true);
      text(f, {tx, y + h / 2}, align, shown, font.size, font.family, ink);
      dl->PopClipRect();
    }
  }
  // The cursor cell.
  const SheetSelection& sel = doc.selection;
  // Drawn after the cells, since the frame reaches one point beyond its cell and the fills of
  // later neighbours would cover it.
  for (const auto& [r, y] : rows) {
    if (r != sel.cursor_row) continue;
    for (const auto& [c, x] : cols)
      if (c == sel.cursor_col)
        dl->AddRect(iv(x - 1, y - 1), iv(x + sheet.column_width(c) + 1, y + sheet.row_height(r) + 1),
                    p.color(11).to_imgui(), 0, 0, 2);
  }
  dl->PopClipRect();

  // The open cell editor over its cell.
  if (app.cell_edit.open() && app.cell_edit.sheet == doc.active_sheet) {
    // The editor is submitted only while its cell is in view; scrolled away, its text stays in
    // app.cell_edit and nothing here closes it.
    for (const auto& [r, y] : rows) {
      if (r != app.cell_edit.row) continue;
      for (const auto& [c, x] : cols) {
        if (c != app.cell_edit.col) continue;
        gui::TextInputOptions options;
        options.width = std::max(sheet.column_width(c), 160.0f);
        options.format.size = kTextSize;
        options.format.color = p.color(7);
        options.fill = p.color(0);
        options.border_focused = p.color(11);
        options.margin = gui::Margin::same(2);
        options.label = "cell-editor";
        // A one-time request: left set, it would put the caret back at the end of the text in each
        // frame.
        if (app.cell_edit.want_focus) {
          gui::focus_text_input(ctx, "cell-editor");
          gui::place_text_input_caret(ctx, "cell-editor", app.cell_edit.text.size());
          app.cell_edit.want_focus = false;
        }
        ImGui::SetCursorScreenPos(iv(x, y));
        gui::text_input(f, "cell-editor", app.cell_edit.text, options);
      }
    }
  }

  // Headers over the cells.
  dl->AddRectFilled(iv(area.min), iv(area.max.x, origin.y), p.color(1).to_imgui());
  dl->AddRectFilled(iv(area.min), iv(origin.x, area.max.y), p.color(1).to_imgui());
  // Keeps the letter of a partly scrolled column out of the corner above the row numbers.
  dl->PushClipRect(iv(origin.x, area.min.y), iv(area.max.x, origin.y), true);
  for (const auto& [c, x] : cols) {
    const float w = sheet.column_width(c);
    dl->AddLine(iv(x + w - 0.5f, area.min.y), iv(x + w - 0.5f, origin.y), p.color(10).to_imgui());
    text(f, {x + w / 2, area.min.y + kHeaderHeight / 2}, gui::Align::Center, tabrix_kern::column_letters(c), 11.5f,
         "proportional", p.color(8));
  }
  dl->PopClipRect();
  dl->PushClipRect(iv(area.min.x, origin.y), iv(origin.x, area.max.y), true);
  for (const auto& [r, y] : rows) {
    const float h = sheet.row_height(r);
    dl->AddLine(iv(area.min.x, y + h - 0.5f), iv(origin.x, y + h - 0.5f), p.color(10).to_imgui());
    text(f, {origin.x - 6, y + h / 2}, gui::Align::Right, std::to_string(r + 1), 11.5f, "proportional", p.color(8));
  }
  dl->PopClipRect();
  dl->AddLine(iv(area.min.x, origin.y - 0.5f), iv(area.max.x, origin.y - 0.5f), p.color(10).to_imgui());
  dl->AddLine(iv(origin.x - 0.5f, area.min.y), iv(origin.x - 0.5f, area.max.y), p.color(10).to_imgui());
  ImGui::EndChild();
  f.access().record(gui::Role::Panel, "value-table", true, area);
}

}  // namespace

SheetPainters standin_painters() {
  SheetPainters p;
  p.title_bar = title_row;
  p.sheet_tabs_panel = sheet_tabs;
  p.grid_view = value_table;
  return p;
}

}  // namespace tabrix_app
