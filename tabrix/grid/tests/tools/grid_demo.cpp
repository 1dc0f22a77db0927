// Shows the grid's painters on a real window: painted cells with a table,
// an autofilter and its open pop-up, the in-cell editor with formula hints,
// a list pop-up, and every chart kind; light or dark. Takes a screenshot of
// the screen with ImageMagick's import after a few frames and ends.
//
// Usage: tabrix_grid_demo <light|dark> <cells|list|charts> <screenshot.png>

#include <imgui.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "shared/gui/panels.hpp"
#include "shared/gui/text_draw.hpp"
#include "tabrix/grid/chart/render.hpp"
#include "tabrix/grid/editor.hpp"
#include "tabrix/grid/paint.hpp"
#include "tabrix/grid/popups.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/edit.hpp"

extern char** environ;

namespace {

using namespace tabrix_grid;
using tabrix_kern::Area;

// Builds the one sheet that all scenes share. Rows and columns count from zero here, so row 7 is
// the sheet's row 8. The areas below and the cursor cells in paint_grid depend on these positions;
// moving data means moving them too.
tabrix_kern::Workbook sample() {
  // main sets German for the program, while the inputs below are written the English way, such as
  // SUM and 0.42. The scope lasts until the function returns.
  tabrix_kern::ScopedUiLanguage en(tabrix_kern::UiLanguage::English);
  tabrix_kern::Workbook wb;
  wb.sheets.push_back(tabrix_kern::Sheet::named("Umsatz"));
  const char* rows[][4] = {{"Monat", "Nord", "Süd", "West"}, {"Jan", "120", "80", "45"},
                           {"Feb", "135", "95", "60"},       {"Mär", "150", "70", "72"},
                           {"Apr", "110", "105", "58"},      {"Mai", "165", "120", "81"},
                           {"Jun", "172", "98", "90"}};
  for (std::uint32_t r = 0; r < 7; ++r)
    for (std::uint32_t c = 0; c < 4; ++c) (void)tabrix_kern::set_cell_input(wb, 0, r, c, rows[r][c], 2024);
  (void)tabrix_kern::set_cell_input(wb, 0, 7, 0, "Summe", 2024);
  // For column 1 this gives =SUM(B2:B7), the six months without the header: 120 + 135 + 150 + 110
  // + 165 + 172 = 852.
  for (std::uint32_t c = 1; c < 4; ++c) {
    std::string f = "=SUM(" + tabrix_kern::column_letters(c) + "2:" + tabrix_kern::column_letters(c) + "7)";
    (void)tabrix_kern::set_cell_input(wb, 0, 7, c, f, 2024);
  }
  auto& s = wb.sheets[0];
  tabrix_kern::Table t;
  t.name = "Umsatz";
  // Areas are first row, first column, last row, last column, with both ends included: this is
  // A1:D8, from the header to the totals row.
  t.area = {0, 0, 7, 3};
  t.header_rows = 1;
  t.footer_rows = 1;
  t.banded = true;
  s.tables.push_back(t);
  // The filter's area ends at row 6, one row before the table's, so the totals row stays out of
  // it.
  s.filter = tabrix_kern::AutoFilter{{{1, {"135"}}}, {0, 0, 6, 3}};
  (void)tabrix_kern::set_cell_input(wb, 0, 0, 5, "Status", 2024);
  (void)tabrix_kern::set_cell_input(wb, 0, 1, 5, "offen", 2024);
  (void)tabrix_kern::set_cell_input(wb, 0, 2, 5, "erledigt", 2024);
  // Covers F2:F21. The list scene puts its cursor on F3, which has to stay inside this area for
  // the pop-up to have entries that belong to the cell.
  s.validations.push_back({{"offen", "in Arbeit", "erledigt"}, std::nullopt, {1, 5, 20, 5}});
  (void)tabrix_kern::set_cell_input(wb, 0, 10, 0, "Ein langer Text, der über die leeren Nachbarzellen läuft", 2024);
  (void)tabrix_kern::set_cell_input(wb, 0, 11, 0, "Webseite", 2024);
  s.links.insert_or_assign(tabrix_kern::Pos{11, 0}, tabrix_kern::SharedText("example.org"));
  s.notes.insert_or_assign(tabrix_kern::Pos{2, 1}, tabrix_kern::SharedText("Messe im Februar"));
  (void)tabrix_kern::set_cell_input(wb, 0, 12, 0, "1234567890123", 2024);
  (void)tabrix_kern::set_cell_input(wb, 0, 12, 1, "0.42", 2024);
  // pct is a copy of the cell's style, so the changes reach the sheet only through set_style.
  auto pct = s.style_at(12, 1);
  pct.number_format = tabrix_kern::SharedText("0.0%");
  pct.fill_color = tabrix_kern::Rgb{255, 224, 102};
  pct.bold = true;
  s.set_style(12, 1, pct);
  auto dbl = s.style_at(12, 2);
  dbl.border_bottom = {3, {0, 0, 0}};
  dbl.fill_color = tabrix_kern::Rgb{30, 60, 140};
  s.set_style(12, 2, dbl);
  (void)tabrix_kern::set_cell_input(wb, 0, 12, 2, "blau", 2024);
  // Merges A15:C16; the text and the style go to its top left cell.
  s.merges.push_back({14, 0, 15, 2});
  (void)tabrix_kern::set_cell_input(wb, 0, 14, 0, "Verbundene Zellen", 2024);
  auto mid = s.style_at(14, 0);
  mid.h_align = 2;
  mid.v_align = 1;
  mid.italic = true;
  s.set_style(14, 0, mid);
  s.conditional_formats.push_back({tabrix_kern::cond::DataBar{{47, 122, 79}}, {}, {1, 3, 6, 3}});
  // Of B2:B7 only 165 and 172 are greater than 160, so the rule marks the cells of Mai and Jun.
  s.conditional_formats.push_back({tabrix_kern::cond::CellIs{">", 160, 0}, {tabrix_kern::Rgb{255, 199, 206},
                                                                           tabrix_kern::Rgb{156, 0, 6}, true},
                                   {1, 1, 6, 1}});
  return wb;
}

// Draws one scene per update and counts the updates; main reads that count to know when the
// picture is ready. wb has to stay declared before results, because members are initialised in
// that order and results is calculated from wb.
struct Demo : gui::App {
  bool dark = false;
  std::string scene;
  int frames = 0;
  tabrix_kern::Workbook wb = sample();
  tabrix_kern::RecalcResult results = tabrix_kern::recalculate(wb, {}, {45000, 1});
  CellPopupState popup;
  // Left unfinished on purpose of the scene: the cursor stands in a nested call, written with
  // German names and semicolons. It is only shown in the editor and never entered into the
  // workbook.
  std::string edit_text = "=SUMME(B2;MITTELWERT(C";
  bool focus = true, in_bar = false;
  SheetTools tools = standin_sheet_tools();
  SheetEdits edits;

  gui::Rgba clear_color() const override { return dark ? gui::Rgba{0.11f, 0.11f, 0.12f, 1} : gui::Rgba{1, 1, 1, 1}; }

  // Collects the sheet in a draw list from back to front: background, grid lines, cells, header
  // strips, cursor. The list is replayed into the window before the pop-ups and the editor are
  // called.
  void paint_grid(gui::Frame& f, const gui::Rect& panel, const PaintTheme& theme) {
    auto& engine = gui::text_engine(f.context());
    auto geo = GridGeometry::make(wb.sheets[0], panel, 0, 0, 1);
    DrawList dl;
    // The loops below run only over the visible rows and columns; the last one of each band is
    // included.
    auto bands = geo.visible_bands();
    Area area{bands.rows.first, bands.cols.first, bands.rows.last, bands.cols.last};
    dl.fill_rect(geo.cells, theme[kCellBackground]);
    for (std::uint32_t c = area.c0; c <= area.c1; ++c) {
      // The half pixel puts a line one pixel wide in the middle of a pixel column, so it is not
      // blended over two. A column ending at 128 gets its line at 127.5, which fills the pixels
      // from 127 to 128.
      float x = std::round(float(geo.column_x(c + 1))) - 0.5f;
      dl.line({x, geo.cells.min.y}, {x, geo.cells.max.y}, theme[kGridLines], 1);
    }
    for (std::uint32_t r = area.r0; r <= area.r1; ++r) {
      float y = std::round(float(geo.row_y(r + 1))) - 0.5f;
      dl.line({geo.cells.min.x, y}, {geo.cells.max.x, y}, theme[kGridLines], 1);
    }
    CellPaintContext ctx{wb, results, theme, 0, 1, false, &tools};
    // Comes after the lines, so that what a cell paints covers the grid lines beneath it.
    cell_painter(ctx, engine, dl, area, geo.plain_rects(), geo.cells);
    // Headers, as the grid view draws them.
    dl.fill_rect({panel.min, {panel.max.x, geo.cells.min.y}}, theme[kHeaderStrip]);
    // Both strips start at the panel's corner, so the corner above the row numbers is filled as
    // well.
    dl.fill_rect({panel.min, {geo.cells.min.x, panel.max.y}}, theme[kHeaderStrip]);
    Font header{"proportional", 11};
    for (std::uint32_t c = area.c0; c <= area.c1; ++c) {
      gui::Rect h{{float(geo.column_x(c)), panel.min.y}, {float(geo.column_x(c + 1)), geo.cells.min.y}};
      anchored_text(dl, engine, tabrix_kern::column_letters(c), header, theme[kSecondaryText], h.center(), 1, 1);
      dl.line({h.max.x - 0.5f, h.min.y}, {h.max.x - 0.5f, h.max.y}, theme[kGridLines], 1);
    }
    for (std::uint32_t r = area.r0; r <= area.r1; ++r) {
      gui::Rect h{{panel.min.x, float(geo.row_y(r))}, {geo.cells.min.x, float(geo.row_y(r + 1))}};
      anchored_text(dl, engine, std::to_string(r + 1), header, theme[kSecondaryText], h.center(), 1, 1);
    }
    // Drawn after the strips, which would otherwise cover these borders: they lie half a pixel
    // inside them.
    dl.line({panel.min.x, geo.cells.min.y - 0.5f}, {panel.max.x, geo.cells.min.y - 0.5f}, theme[kBorder], 1);
    dl.line({geo.cells.min.x - 0.5f, panel.min.y}, {geo.cells.min.x - 0.5f, panel.max.y}, theme[kBorder], 1);
    // The list scene stands on F3, inside the validated area; the others stand on B18, an empty
    // cell below the sample's data, where the editor hides nothing.
    std::uint32_t cur_r = scene == "list" ? 2 : 17, cur_c = scene == "list" ? 5 : 1;
    gui::Rect sel = geo.cell_rect(cur_r, cur_c);
    dl.stroke_rect(sel, theme[kAccent], 2);
    dl.replay(ImGui::GetWindowDrawList(), engine);

    PopupHost host{wb, results, 0, cur_r, cur_c, scene != "list", false, popup, edits, tools, theme, {}, {}};
    // Compared for equality, so the pop-up is opened in one frame only and its state in popup
    // carries it through the later ones. It hangs from B1, the header of the filtered column.
    if (frames == 2 && scene == "cells")
      popup.open = CellPopupState::Filter{filter_entries(tools.filter_column_values({wb, results, 0}, 1), wb.sheets[0].filter, 1),
                                          geo.cell_rect(0, 1), 1};
    if (frames == 2 && scene == "list") popup.open = CellPopupState::List{geo.cell_rect(cur_r, cur_c), cur_r, cur_c};
    cell_popups(f, host, geo.merged_rects(), geo.cells);
    if (scene == "cells") {
      tabrix_kern::CellStyle st;
      cell_editor(f, {edit_text, focus, in_bar}, st, 1, theme, geo.cell_rect(cur_r, cur_c), geo.cells);
    }
  }

  // Lays the eight chart kinds out in two rows of four, all fed from the same sample cells.
  void paint_charts(gui::Frame& f, const gui::Rect& panel, const PaintTheme& theme) {
    auto& engine = gui::text_engine(f.context());
    DrawList dl;
    dl.fill_rect(panel, theme[kCellBackground]);
    SheetCells cells{wb, results, 0};
    const tabrix_kern::ChartKind kinds[] = {
        tabrix_kern::ChartKind::Column, tabrix_kern::ChartKind::StackedColumn, tabrix_kern::ChartKind::Bar,
        tabrix_kern::ChartKind::Line,   tabrix_kern::ChartKind::Area,          tabrix_kern::ChartKind::Pie,
        tabrix_kern::ChartKind::Donut,  tabrix_kern::ChartKind::Scatter};
    const char* titles[] = {"Säulen", "Gestapelte Säulen", "Balken", "Linie", "Fläche", "Kreis", "Ring", "Punkte"};
    // Four charts across need five gaps of 10, and two rows need three. A panel of 1280 by 800
    // gives charts of 307.5 by 385.
    float w = (panel.width() - 50) / 4, h = (panel.height() - 30) / 2;
    for (int i = 0; i < 8; ++i) {
      tabrix_kern::Chart c;
      c.kind = kinds[i];
      // Pie and ring take A1:B7, the months and a single series; the scatter chart leaves out the
      // month names. All areas stop before the totals row, which would dwarf the months.
      c.data = (c.kind == tabrix_kern::ChartKind::Pie || c.kind == tabrix_kern::ChartKind::Donut) ? Area{0, 0, 6, 1}
               : c.kind == tabrix_kern::ChartKind::Scatter ? Area{0, 1, 6, 3}  // Nord as x
                                                           : Area{0, 0, 6, 3};
      c.title = titles[i];
      c.legend = true;
      // The remainder picks the column and the whole-number division the row: chart 5 lands in
      // column 1 of row 1, at 327.5 and 405 from the corner of a 1280 by 800 panel.
      gui::Vec2 at{panel.min.x + 10 + float(i % 4) * (w + 10), panel.min.y + 10 + float(i / 4) * (h + 10)};
      chart::chart_frame({c, cells, theme, 1}, engine, dl, gui::Rect::from_min_size(at, {w, h}), i == 0);
    }
    dl.replay(ImGui::GetWindowDrawList(), engine);
  }

  void update(gui::Frame& f) override {
    ++frames;
    PaintTheme theme = default_theme(dark);
    // The shell installs its own styles; the demo takes ImGui's, opaque.
    f.ui();
    if (dark) ImGui::StyleColorsDark();
    else ImGui::StyleColorsLight();
    // Full alpha keeps what lies behind windows and pop-ups from showing through in the picture.
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 1;
    ImGui::GetStyle().Colors[ImGuiCol_PopupBg].w = 1;
    gui::CentralPanel().fill(theme[kCellBackground].straight()).inner_margin(gui::Margin::same(0)).show(
        f, [&](const gui::Rect& r) {
          if (scene == "charts") paint_charts(f, r, theme);
          else paint_grid(f, r, theme);
        });
    // Nobody touches the demo, so it asks for its own next frame. Updates 1 to 7 do so, and update
    // 8 reaches the count main waits for; the two numbers have to change together.
    if (frames < 8) f.context().request_repaint_after(0.05);
  }
};

// Runs import and waits for it to end, so the file is written when this returns. True only if the
// tool started, ended by itself and reported 0.
bool screenshot(const std::string& path) {
  // Takes the whole screen, not one window. The list must end in a null pointer, and path has to
  // outlive the call because only its characters' address is passed.
  const char* argv[] = {"import", "-window", "root", path.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// For each style the second font is tried only if the first could not be added.
void install_fonts(gui::Context& ctx) {
  auto& fonts = gui::text_engine(ctx).fonts;
  for (const char* family : {"proportional", "bold", "italic", "bold-italic", "semibold"})
    if (!fonts.add_system_family(family, "Carlito")) (void)fonts.add_system_family(family, "DejaVu Sans");
}

}  // namespace

// Returns 2 for missing arguments, 1 if there is no window or no screenshot, and 0 once the
// picture is taken.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: tabrix_grid_demo <light|dark> <cells|list|charts> <screenshot.png>\n");
    return 2;
  }
  tabrix_kern::set_default_ui_language(0);  // German
  Demo app;
  app.dark = std::string(argv[1]) == "dark";
  // Not checked against the known names: any word but "charts" draws the grid, and only "cells"
  // and "list" add their pop-ups.
  app.scene = argv[2];
  gui::Options o;
  o.app_name = "tabrix grid demo";
  o.root.title = "Tabrix";
  o.root.inner_size = gui::Vec2{1280, 800};
  o.root.position = gui::Vec2{0, 0};
  auto ctx = gui::Context::create(o);
  if (!ctx) {
    std::fprintf(stderr, "tabrix_grid_demo: %s\n", ctx.error().message.c_str());
    return 1;
  }
  // Done before the first pass, so that every frame is drawn with these fonts.
  install_fonts(**ctx);
  bool shot = false;
  int passes = 0;
  while ((*ctx)->run_once(app, true)) {
    // Bounds the loop should the frames never reach 8 or the window not close.
    if (++passes > 5000) break;
    // Checked between passes, after the eighth update has run; shot keeps it from being taken
    // twice. After a success the loop goes on until the close request ends it.
    if (!shot && app.frames >= 8) {
      shot = screenshot(argv[3]);
      (*ctx)->send_viewport_cmd_to(gui::kRootViewport, gui::cmd::Close{});
      (*ctx)->request_repaint_of(gui::kRootViewport);
      // There is no second try: leaving here makes the exit code 1.
      if (!shot) break;
    }
  }
  return shot ? 0 : 1;
}
