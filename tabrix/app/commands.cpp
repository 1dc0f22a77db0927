/*
 * Carries out a command id by changing the document or the state of the window. run_command puts
 * dispatch_command inside a memory guard; dispatch_command first settles an open cell editor, then
 * takes the selection once and offers the id to the shell, edit, format and structure families in
 * that order until one answers true. Document changes go through the edit methods of doc, while
 * dialogs, zoom, panels and view modes are set directly on SheetApp. Copying fills an internal
 * clip and the system clipboard together; pasting only queues an event for a later frame. Notices
 * left by the document are collected after each guarded step.
 */
#include "tabrix/app/commands.hpp"

#include <cstdio>

#include "shared/gui/clipboard.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "tabrix/app/cell_edit.hpp"
#include "tabrix/app/exports.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/frame.hpp"
#include "tabrix/app/native_dialogs.hpp"
#include "tabrix/app/settings.hpp"
#include "tabrix/app/sheet_ops.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/dates.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/html_clip.hpp"
#include "tabrix/kern/workbook/references.hpp"

// [SECTION] helpers
// [SECTION] clipboard and entry
// [SECTION] the dispatcher

namespace tabrix_app {
namespace {

using tabrix_kern::Axis;

// ---------------------------------------------------------------------------
// [SECTION] helpers
// ---------------------------------------------------------------------------

const tabrix_kern::Border kThinLine{0, {0x3A, 0x3A, 0x3C}};

// The sheet-view block of content around a cell, when the window has the
// grid that lays the sheet view out.
std::optional<Area> block_at(const SheetApp& app, std::uint32_t row, std::uint32_t col) {
  // Both the painters object and this hook are optional. Callers must have a fallback for nullopt,
  // which here is the plain selection.
  if (!app.painters || !app.painters->table_area_at) return std::nullopt;
  return app.painters->table_area_at(app.doc.sheet(), row, col);
}

}  // namespace

// The whole id is compared, prefix included: "chart.pie" gives Pie, while a bare "pie" falls
// through to Column.
tabrix_kern::ChartKind chart_kind_of(std::string_view id) {
  using tabrix_kern::ChartKind;
  if (id == "chart.stacked") return ChartKind::StackedColumn;
  if (id == "chart.bar") return ChartKind::Bar;
  if (id == "chart.line") return ChartKind::Line;
  if (id == "chart.area") return ChartKind::Area;
  if (id == "chart.pie") return ChartKind::Pie;
  if (id == "chart.donut") return ChartKind::Donut;
  if (id == "chart.scatter") return ChartKind::Scatter;
  return ChartKind::Column;
}

void focus_name_box(gui::Context& ctx) { gui::focus_text_input(ctx, "name-box"); }
void focus_command_search(gui::Context& ctx) { gui::focus_text_input(ctx, "command-search"); }
void select_inspector_cell_tab(gui::Context& ctx) { ctx.store().insert<int>(gui::Id::from_text(kInspectorTabId), 1); }
void release_editor_focus(gui::Context& ctx) {
  // Focus is dropped only when one of these two editors holds it, so a name box or search field
  // that is being typed in keeps it.
  if (gui::text_input_has_focus(ctx, "bar-editor") || gui::text_input_has_focus(ctx, "cell-editor"))
    gui::focus_text_input(ctx, std::nullopt);
}

// ---------------------------------------------------------------------------
// [SECTION] clipboard and entry
// ---------------------------------------------------------------------------

Area SheetApp::command_area() const {
  // A selection of several cells is taken as the user drew it. A single cell is widened to the
  // table it lies in, else to the block of content around it, else it stays one cell. The table
  // comes first because its borders are stored, whereas the block has to be worked out by the
  // grid.
  const Area sel = doc.selection.area();
  if (sel.r0 != sel.r1 || sel.c0 != sel.c1) return effective_selection();
  const tabrix_kern::Sheet& sheet = doc.sheet();
  if (auto t = sheet.table_index_at(sel.r0, sel.c0)) return sheet.tables[*t].area;
  if (auto block = block_at(*this, sel.r0, sel.c0)) return *block;
  return sel;
}

void SheetApp::copy_selection(gui::Context& ctx, bool cut) {
  // Called from run_command, this guard nests inside the outer one and handles the failure first.
  // It also covers callers that copy without going through a command.
  within_memory([&] { copy_effective_area(ctx, cut); });
}

void SheetApp::copy_effective_area(gui::Context& ctx, bool cut) {
  // The new clip is built completely before the old one is touched, so running out of memory in
  // copy_cells leaves the previous clipboard as it was.
  const Area area = effective_selection();
  const std::vector<Area> spills = doc.results.spill_areas_of(doc.active_sheet);
  // A copy takes what the filter shows; a cut moves every row it empties.
  tabrix_kern::CellClip clip =
      tabrix_kern::copy_cells(doc.workbook, doc.active_sheet, area, doc.computed(), &spills, !cut);
  clip.cut = cut ? 1 : 0;
  // The text must be handed over before the next line moves the clip away, since the string
  // belongs to the clip.
  ctx.copy_text(clip.text);
  clipboard = std::move(clip);
  clipboard_sheet = doc.active_sheet;
  clipboard_shown = true;
}

void SheetApp::request_paste(gui::Context& ctx, PasteMode mode) {
  // A paste event carries only text, so the mode has to wait here, together with the input time of
  // the request, until the event is handled.
  pending_paste = std::make_pair(mode, ctx.input_time());
  // The clipboard text arrives as a paste event of the next frame, as if the
  // paste key had been pressed.
  std::string text = gui::sanitize_utf8(ctx.clipboard_text(), std::size_t(64) << 20);
  // The second attempt reads the clipboard past the toolkit. If that yields nothing either, it has
  // already set the notice, so the return below needs no message of its own.
  if (text.empty()) text = clipboard_paste_text();
  if (text.empty()) return;
  deferred_events.push_back(gui::PasteEvent{std::move(text)});
  // Without this the queued event could wait for the next mouse or key input before a frame
  // handles it.
  ctx.request_repaint();
}

std::string SheetApp::clipboard_paste_text() {
  // Text the toolkit could not read (too large for one answer) comes first.
  static constexpr std::string_view kTypes[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/html"};
  // Raw clipboard data may take 64 MiB. HTML passes a smaller limit of 16 MiB to its conversion,
  // because its markup is turned into cell text rather than used as it stands.
  constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
  std::string text;
  if (auto data = gui::read_clipboard_data(kTypes, kMaxBytes))
    text = data->type == "text/html" ? tabrix_kern::html_clip_text(data->bytes, std::size_t(16) << 20)
                                     : gui::sanitize_utf8(data->bytes, kMaxBytes);
  // This covers both cases: no readable type on the clipboard, and data that came to an empty text
  // after conversion.
  if (text.empty()) notice = std::string(translate_ui("Die Zwischenablage enthält keinen Text zum Einfügen."));
  return text;
}

// Enters the text of the open editor into the whole selection, not just the edited cell. The
// editor state is moved out first, so the editor counts as closed while the edit runs, and it is
// put back whole on either kind of failure.
void SheetApp::commit_edit_to_selection() {
  if (!cell_edit.open()) return;
  CellEditorState was = std::exchange(cell_edit, CellEditorState{});
  const Area area = doc.selection.area();
  // Read as the edited cell takes it: under the Text format as typed.
  const tabrix_kern::CellStyle& style =
      was.sheet < doc.workbook.sheets.size() ? doc.workbook.sheets[was.sheet].style_at(was.row, was.col)
                                             : tabrix_kern::CellStyle::default_style();
  // Parsed once, with the style of the edited cell, and that one result is used for the whole
  // area. The formats of the other selected cells have no say in how the text is read.
  const tabrix_kern::TypedInput input = tabrix_kern::parse_input_for(style, close_open_parentheses(was.text), today_local());
  // A formula that does not parse leaves the document untouched. The message comes first, then the
  // editor returns with the typed text and asks for the focus again.
  if (const auto* error = std::get_if<tabrix_kern::FormulaError>(&input)) {
    show_message_box(error->message, translate_ui("Die Formel enthält einen Fehler."));
    cell_edit = std::move(was);
    cell_edit.want_focus = true;
    return;
  }
  // Nothing stored (too many cells, no memory): the typed text stays in the editor.
  if (!doc.edit_set_formula(area, input)) {
    cell_edit = std::move(was);
    cell_edit.want_focus = true;
  }
}

void SheetApp::toggle_style_flag(StyleFlag flag) {
  // The cursor cell alone decides the new value, and the whole style area receives it. With a bold
  // cursor cell among plain ones the value is false, so the first press removes bold everywhere
  // instead of flipping each cell.
  const bool value = !style_flag(doc.sheet().style_at(doc.selection.cursor_row, doc.selection.cursor_col), flag);
  doc.edit_toggle_style_flag(doc.style_area(), flag, value);
}

// Hiding takes exactly the selected lines; showing reaches one line further on each side, so that
// a hidden line is found from its visible neighbour. With row 4 hidden and only row 3 selected,
// rows 2 to 4 are shown.
void SheetApp::set_rows_cols_hidden(bool rows, bool hide) {
  const Area sel = doc.selection.area();
  std::uint32_t first = rows ? sel.r0 : sel.c0, last = rows ? sel.r1 : sel.c1;
  const std::uint32_t limit = rows ? kLastRow : kLastCol;
  if (!hide) {
    first = first ? first - 1 : 0;
    last = std::min(last + 1, limit);
  }
  // One call covers at most 100,001 lines, the first plus 100,000 more. The sum is formed in 64
  // bits so that it cannot wrap before the comparison.
  last = std::uint32_t(std::min<std::uint64_t>(last, std::uint64_t(first) + 100'000));
  doc.edit_set_rows_cols_hidden(rows ? Axis::Rows : Axis::Columns, first, last, hide);
}

// ---------------------------------------------------------------------------
// [SECTION] the dispatcher
// ---------------------------------------------------------------------------

namespace {

// The format, style and border families.
bool run_format_command(SheetApp& app, gui::Context& ctx, std::string_view id) {
  SheetDoc& doc = app.doc;
  // Font steps, decimals and the format painter start from the style of the cursor cell, even when
  // the selection holds cells of other styles. Each branch reads this reference before it makes
  // its own edit.
  const tabrix_kern::CellStyle& cursor = doc.sheet().style_at(doc.selection.cursor_row, doc.selection.cursor_col);
  static const std::pair<std::string_view, StyleFlag> flags[] = {{"format.bold", StyleFlag::Bold},
                                                                 {"format.italic", StyleFlag::Italic},
                                                                 {"format.underline", StyleFlag::Underline},
                                                                 {"format.strike", StyleFlag::Strike},
                                                                 {"format.wrap", StyleFlag::Wrap}};
  for (const auto& [name, flag] : flags)
    if (id == name) {
      app.toggle_style_flag(flag);
      return true;
    }
  // The codes follow the usual spreadsheet notation: "#,##0.00" groups thousands and shows two
  // decimals, "0%" shows 0.25 as 25%, and "@" treats the content as text.
  static const std::pair<std::string_view, const char*> codes[] = {{"format.number", "#,##0.00"},
                                                                  {"format.thousands", "#,##0.00"},
                                                                  {"format.currency", "#,##0.00 €"},
                                                                  {"format.percent", "0%"},
                                                                  {"format.text", "@"}};
  for (const auto& [name, code] : codes)
    if (id == name) {
      doc.apply_style(set_number_format(std::string(code)));
      return true;
    }
  // In this chain format.general passes nullopt, so the cell is left without a format code instead
  // of getting one that spells out the general format.
  if (id == "format.left") doc.apply_style(set_h_align(HAlign::Left));
  else if (id == "format.center") doc.apply_style(set_h_align(HAlign::Center));
  else if (id == "format.right") doc.apply_style(set_h_align(HAlign::Right));
  else if (id == "format.general") doc.apply_style(set_number_format(std::nullopt));
  else if (id == "format.date") doc.apply_style(set_number_format(std::string(tabrix_kern::default_date_format())));
  else if (id == "format.font_bigger") doc.apply_style(set_font_size(stepped_font_size(cursor, +1)));
  else if (id == "format.font_smaller") doc.apply_style(set_font_size(stepped_font_size(cursor, -1)));
  else if (id == "format.more_decimals" || id == "format.less_decimals") {
    // This string owns the code, and the view below points into it. It has to live until
    // number_format_with_decimals has used both.
    std::optional<std::string> code;
    if (cursor.number_format) code = std::string(cursor.number_format->view());
    const std::optional<std::string_view> view = code ? std::optional<std::string_view>(*code) : std::nullopt;
    // The count comes from the present format: two decimals become three or one. The signed type
    // matters for a format without decimals, where one fewer gives -1 instead of wrapping to a
    // huge number.
    const std::int64_t count = std::int64_t(tabrix_kern::number_format_decimals(view)) + (id == "format.more_decimals" ? 1 : -1);
    const tabrix_kern::Value value = doc.value_at(doc.selection.cursor_row, doc.selection.cursor_col);
    // The code is worked out from the cursor cell's format and value and then goes to the edit
    // together with the whole style area.
    doc.edit_change_decimals(doc.style_area(), number_format_with_decimals(code, count, value));
  } else if (id == "format.merge_center") {
    // The merge runs as a complete command with its own memory guard, so a shortage there is
    // reported inside that call. The centring follows as a separate edit.
    app.run_command(ctx, "table.merge");
    doc.apply_style(set_h_align(HAlign::Center));
  } else if (id == "format.painter") {
    // A second press switches the painter off. Switching it on stores copies of the style and the
    // selection, so later edits or clicks do not change what it holds.
    if (app.format_painter)
      app.format_painter.reset();
    else
      app.format_painter = std::make_pair(cursor, doc.selection);
  } else if (id == "format.cells") {
    app.inspector_visible = true;
    select_inspector_cell_tab(ctx);
  } else if (id.starts_with("style.")) {
    // The prefix "style." has six characters, so the rest of the id is the style's name. Any id
    // with this prefix counts as handled, whatever its tail.
    doc.apply_style(apply_named_style(std::string(id.substr(6))));
  } else if (id.starts_with("border.")) {
    // Borders go to the selection itself and not to style_area(), which the flags and decimals
    // use. The tail after the seven characters of "border." is passed on as it stands, so
    // edit_borders settles which words mean something.
    doc.edit_borders(doc.selection.area(), id.substr(7), kThinLine);
  } else {
    // False means "not mine" and sends the id on to the next family; it does not report a failed
    // edit.
    return false;
  }
  return true;
}

// Editing, clipboard and entry.
bool run_edit_command(SheetApp& app, gui::Context& ctx, std::string_view id, const Area& sel) {
  SheetDoc& doc = app.doc;
  if (id == "edit.undo" || id == "edit.redo") {
    // The dispatcher leaves the editor open for these two ids. Its text is discarded here before
    // the step, so undoing does not first store what was being typed.
    app.cell_edit = CellEditorState{};
    id == "edit.undo" ? doc.undo() : doc.redo();
  } else if (id == "edit.cut") app.copy_selection(ctx, true);
  else if (id == "edit.copy") app.copy_selection(ctx, false);
  else if (id == "edit.paste") app.request_paste(ctx, PasteMode::All);
  else if (id == "edit.paste_values") app.request_paste(ctx, PasteMode::Values);
  else if (id == "edit.paste_formats") app.request_paste(ctx, PasteMode::Formats);
  else if (id == "edit.paste_transpose") app.request_paste(ctx, PasteMode::Transposed);
  else if (id == "edit.clear") doc.edit_clear_contents(sel);
  else if (id == "edit.clear_all") doc.edit_clear_all(sel);
  else if (id == "edit.fill_down") {
    // The first row is the source and the whole selection the target: rows 2 to 5 are filled from
    // row 2. A single row has nothing to fill, yet the command still counts as handled.
    if (sel.r1 > sel.r0) doc.edit_fill(Area{sel.r0, sel.c0, sel.r0, sel.c1}, sel);
  } else if (id == "edit.fill_right") {
    // The same with the first column as the source, so at least two columns are needed.
    if (sel.c1 > sel.c0) doc.edit_fill(Area{sel.r0, sel.c0, sel.r1, sel.c0}, sel);
  } else if (id == "edit.select_all") doc.selection = SheetSelection{0, 0, kLastRow, kLastCol};
  else if (id == "select.row") doc.selection = SheetSelection{sel.r0, 0, sel.r1, kLastCol};
  else if (id == "select.col") doc.selection = SheetSelection{0, sel.c0, kLastRow, sel.c1};
  else if (id == "edit.find" || id == "edit.replace") app.dialog = dialog::FindReplace{};
  else if (id == "edit.goto") focus_name_box(ctx);
  else if (id == "insert.date" || id == "insert.time") {
    // One call supplies both serials, the moment and the day. The date command formats the day
    // with the default date format, the time command formats the moment as hours and minutes.
    const auto [now, today] = now_serials();
    const std::string text = id == "insert.date"
                                 ? tabrix_kern::format_value(tabrix_kern::Value::number(today), tabrix_kern::default_date_format()).text
                                 : tabrix_kern::format_value(tabrix_kern::Value::number(now), "hh:mm").text;
    // The result is placed in the cell editor as text. This branch itself stores nothing in the
    // document, so the user can still change or drop it.
    app.begin_cell_edit(text, false);
  } else if (id == "insert.function") app.dialog = dialog::FunctionBrowser{};
  else if (id == "formula.sum" || id == "formula.autosum") app.insert_aggregate("SUM");
  else if (id == "formula.average") app.insert_aggregate("AVERAGE");
  else if (id == "formula.count") app.insert_aggregate("COUNT");
  else if (id == "formula.max") app.insert_aggregate("MAX");
  else if (id == "formula.min") app.insert_aggregate("MIN");
  else return false;
  return true;
}

// Tables, sheets, rows and columns, objects, data tools and rules.
bool run_structure_command(SheetApp& app, gui::Context& ctx, std::string_view id, const Area& sel) {
  SheetDoc& doc = app.doc;
  // This reference is taken before any edit. Branches that need the sheet after their edit call
  // doc.sheet() again, because an edit may move or replace what the reference points to; adding a
  // sheet can make the list of sheets grow elsewhere.
  const tabrix_kern::Sheet& sheet = doc.sheet();
  const std::uint32_t row = doc.selection.cursor_row, col = doc.selection.cursor_col;
  const bool one_cell = sel.r0 == sel.r1 && sel.c0 == sel.c1;
  if (id == "table.sort_up" || id == "table.sort_down") {
    // What gets sorted depends on where the cursor is. Inside a table it is the table; a single
    // cell elsewhere takes its content block and treats the first row as a header; several cells
    // outside a table are sorted as selected, with no header. The cursor's column is the key in
    // each case.
    Area range = sel;
    bool header = false;
    if (auto t = sheet.table_index_at(row, col)) {
      const tabrix_kern::Table& table = sheet.tables[*t];
      range = table.area;
      // Footer rows stay out of the sort: rows 0 to 10 with one footer row become 0 to 9. The min
      // keeps the end from passing the start, so rows 4 to 5 with three footer rows shrink to row
      // 4 alone.
      range.r1 -= std::min(range.r1 - range.r0, table.footer_rows);
      header = table.header_rows > 0;
    } else if (one_cell) {
      range = block_at(app, row, col).value_or(sel);
      header = true;
    }
    doc.edit_sort(range, col, id == "table.sort_up", header, doc.results);
  } else if (id == "table.freeze") {
    // The command toggles: if either rows or columns are frozen, both are released.
    if (sheet.frozen_rows || sheet.frozen_cols)
      doc.edit_freeze(0, 0);
    else
      doc.edit_freeze(std::max(row, 1u), col);
  } else if (id == "table.merge") doc.edit_merge(sel);
  else if (id == "table.delete_rows") doc.edit_delete_rows_cols(Axis::Rows, sel);
  else if (id == "table.delete_cols") doc.edit_delete_rows_cols(Axis::Columns, sel);
  else if (id == "insert.row_above") doc.edit_insert_rows_cols(Axis::Rows, sel.r0, sel);
  else if (id == "insert.row_below") doc.edit_insert_rows_cols(Axis::Rows, std::min(sel.r1 + 1, kLastRow), sel);
  else if (id == "insert.col_left") doc.edit_insert_rows_cols(Axis::Columns, sel.c0, sel);
  else if (id == "insert.col_right") doc.edit_insert_rows_cols(Axis::Columns, std::min(sel.c1 + 1, kLastCol), sel);
  else if (id == "insert.table") {
    doc.edit_insert_table(1);
    app.inspector_visible = true;
  } else if (id == "insert.text") {
    // The grid's hook reports how far the content reaches; without it 48 stands in.
    const float extent = app.painters && app.painters->canvas_extent ? app.painters->canvas_extent(sheet) : 48.0f;
    // The box is placed 24 beyond the content, and the extent counts as at least 48. With no hook
    // the position is 72, with an extent of 300 it is 324.
    doc.edit_insert_text_box(std::max(extent, 48.0f) + 24.0f);
    doc.selected_object = SelectedObject::text_box(doc.sheet().text_boxes.size() - 1);
    app.view_mode = ViewMode::Sheet;
    app.inspector_visible = true;
  } else if (id == "insert.link") {
    // A null pointer means the cell has no link, and the dialog then starts empty. Otherwise the
    // dialog gets its own copy of the text and does not depend on the sheet's entry.
    const tabrix_kern::SharedText* link = sheet.links.get(tabrix_kern::Pos{row, col});
    app.dialog = dialog::Link{link ? std::string(link->view()) : std::string()};
  } else if (id == "insert.note") {
    const tabrix_kern::SharedText* note = sheet.notes.get(tabrix_kern::Pos{row, col});
    app.dialog = dialog::Note{note ? std::string(note->view()) : std::string()};
  } else if (id.starts_with("chart.")) {
    // Several selected cells are charted as they are. A single cell is widened as in command_area,
    // first to its table and then to its block, and remains one cell when neither exists.
    Area data = app.effective_selection();
    if (one_cell) {
      if (auto t = sheet.table_index_at(row, col))
        data = doc.table_area(*t);
      else
        data = block_at(app, row, col).value_or(sel);
    }
    doc.edit_create_chart(chart_kind_of(id), data);
    // The new chart is looked for at the end of the list. The check for an empty list keeps size()
    // - 1 from wrapping if no chart was created.
    if (!doc.sheet().charts.empty()) doc.selected_object = SelectedObject::chart(doc.sheet().charts.size() - 1);
    app.inspector_visible = true;
    // A selection begun with Strg+click meant another area besides the one
    // before it; the chart shows the one area that is selected.
    if (const auto& pick = app.ctrl_pick;
        pick && pick->sheet == doc.active_sheet && pick->row == doc.selection.anchor_row && pick->col == doc.selection.anchor_col)
      app.notice = translate_ui_fmt("Tabrix wählt mit Strg+Klick keinen weiteren Bereich dazu: Das Diagramm zeigt nur {}.",
                                    tabrix_kern::area_text(data));
  } else if (id == "obj.delete") {
    // The selection is cleared before the edit, so it cannot go on pointing at an object that has
    // been deleted or at the one that moved into its place.
    const SelectedObject object = std::exchange(doc.selected_object, SelectedObject::none());
    doc.edit_delete_object(object);
  } else if (id == "rows.hide" || id == "rows.show") app.set_rows_cols_hidden(true, id == "rows.hide");
  else if (id == "cols.hide" || id == "cols.show") app.set_rows_cols_hidden(false, id == "cols.hide");
  else if (id == "cols.autofit") {
    // One undo step and one recalculation for all columns together.
    const Area a = app.effective_selection();
    // At most 201 columns are measured in one go. A selection from column 5 to the sheet's end
    // stops at column 205.
    const std::uint32_t last = std::min(a.c1, a.c0 + 200);
    // Widths are gathered before the edit begins. A column for which the hook gives no width is
    // left out and keeps the one it has.
    std::vector<std::pair<std::uint32_t, float>> widths;
    if (app.painters && app.painters->column_fit_width)
      for (std::uint32_t c = a.c0; c <= last; ++c)
        if (auto width = app.painters->column_fit_width(app, ctx, std::size_t(doc.active_sheet), c))
          widths.push_back({c, *width});
    // With nothing measured no edit is started, so the history gets no step that changes nothing.
    if (!widths.empty())
      doc.edit([&](EditScope s) {
        for (const auto& [c, w] : widths) s.workbook.sheets[s.active_sheet].col_widths.insert_or_assign(c, w);
      });
  } else if (id == "sheet.add") {
    // The position is fixed before the edit. The clamp keeps it valid if no sheet was added: with
    // the last of three sheets active it would be 3 and is brought back to 2.
    const std::uint64_t at = doc.active_sheet + 1;
    doc.edit_add_sheet();
    doc.active_sheet = std::min<std::uint64_t>(at, doc.workbook.sheets.size() - 1);
  } else if (id == "sheet.duplicate") {
    const std::uint64_t at = doc.active_sheet + 1;
    doc.edit_duplicate_sheet();
    doc.active_sheet = std::min<std::uint64_t>(at, doc.workbook.sheets.size() - 1);
  } else if (id == "sheet.delete") {
    // A workbook keeps at least one sheet. The answer is still true, since the id is known and
    // must not be reported as unknown.
    if (doc.workbook.sheets.size() < 2) return true;
    const std::uint64_t index = doc.active_sheet;
    if (!confirm_dialog(translate_ui_fmt("Möchten Sie das Blatt „{}“ löschen?", sheet.name), translate_ui("Löschen")))
      return true;
    doc.edit_delete_sheet();
    // The left neighbour becomes active. After the first sheet is deleted the index stays 0, which
    // is then the sheet that followed it.
    doc.active_sheet = index ? index - 1 : 0;
  } else if (id == "sheet.rename") app.sheet_rename = std::make_pair(doc.active_sheet, sheet.name);
  else if (id == "sheet.next") doc.active_sheet = (doc.active_sheet + 1) % doc.workbook.sheets.size();
  else if (id == "sheet.prev")
    doc.active_sheet = doc.active_sheet ? doc.active_sheet - 1 : doc.workbook.sheets.size() - 1;
  else if (id == "data.filter") doc.edit_toggle_filter(app.command_area(), doc.results);
  else if (id == "data.filter_clear") doc.edit_clear_filter(doc.results);
  else if (id == "data.dedupe") {
    const Area range = app.command_area();
    ColumnRange first_row{range.c0, range.c1};
    // A range that starts inside a table is taken to have a header without looking at its first
    // row, because the || stops there. This has to be settled before the next line removes rows.
    const bool header = sheet.table_index_at(range.r0, range.c0).has_value() || !column_cells_next(first_row, doc, range.r0);
    const std::size_t removed = doc.edit_remove_duplicates(range, doc.results, header);
    show_message_box(translate_ui_fmt("{} doppelte Zeilen entfernt.", std::to_string(removed)),
                     translate_ui("Duplikate entfernen"));
  } else if (id == "data.list") {
    // The dialog starts with the values of the first validation whose area contains the cursor. If
    // several overlap, the earliest in the list wins; if none matches, the dialog opens empty.
    dialog::ValidationList d;
    for (const auto& v : sheet.validations)
      if (row >= v.area.r0 && row <= v.area.r1 && col >= v.area.c0 && col <= v.area.c1) {
        d.values = validation_list_text(v);
        break;
      }
    app.dialog = std::move(d);
  } else if (id == "data.goal") {
    dialog::GoalSeek d;
    d.target_cell = tabrix_kern::pos_text(row, col);
    app.dialog = std::move(d);
  } else if (id == "data.split") app.dialog = dialog::SplitText{};
  else if (id == "rule.duplicates") doc.edit_add_rule(rule_preset(RulePreset::Duplicates, app.command_area()));
  else if (id == "rule.scale") doc.edit_add_rule(rule_preset(RulePreset::Scale, app.command_area()));
  else if (id == "rule.bar") doc.edit_add_rule(rule_preset(RulePreset::Bar, app.command_area()));
  else if (id == "rule.clear") doc.edit_clear_rules(sel);
  else if (id.size() >= 12 && id.starts_with("rule.dialog.")) {
    dialog::ConditionalRule d;
    // The prefix "rule.dialog." is twelve characters long, and what follows is expected to be a
    // decimal number.
    const std::string_view tail = id.substr(12);
    std::uint64_t n = 0;
    bool number = !tail.empty() && tail.size() <= 9;
    // The sum goes on after a non-digit, but it counts only while number has stayed true, and the
    // limit of nine digits keeps a valid one far below overflow. Thus "3" opens kind 3, "42" is
    // lowered to 6, and an empty tail or "3a" gives 0.
    for (char c : tail) number = number && c >= '0' && c <= '9', n = n * 10 + std::uint64_t(c - '0');
    // The menus send 0 to 6; a larger number opens the last kind.
    d.rule = number ? std::uint32_t(std::min<std::uint64_t>(n, 6)) : 0;
    app.dialog = std::move(d);
  } else if (id == "formula.names") {
    // The name is left for the user to type. The reference is filled in from the selection and
    // includes the sheet's name, so it does not depend on which sheet is active later.
    app.dialog = dialog::DefineName{"", tabrix_kern::absolute_reference_formula(sheet.name, app.effective_selection())};
  } else if (id == "formula.recalc") {
    doc.incremental.reset();  // asked for by hand: every formula, not only what edits touched
    doc.recalc();
  } else {
    return false;
  }
  return true;
}

// Application, file, view and help.
bool run_shell_command(SheetApp& app, gui::Context& ctx, std::string_view id) {
  SheetDoc& doc = app.doc;
  // Closing and full screen go to the window the command came from. A zero id means no particular
  // viewport is current, and the root one is used.
  const gui::ViewportId here = ctx.current_viewport().value ? ctx.current_viewport() : gui::kRootViewport;
  if (id == "app.quit") {
    // With an active window in the window layer, quitting is a request to that layer; otherwise
    // closing the viewport has to do.
    if (talvo_fenster::has_active_window())
      talvo_fenster::push_window_request(talvo_fenster::WindowRequest::quit());
    else
      ctx.send_viewport_cmd_to(here, gui::cmd::Close{});
  } else if (id == "app.about") app.about_open = true;
  else if (id == "app.settings") app.settings_open = true;
  else if (id == "file.new") talvo_fenster::push_window_request(talvo_fenster::WindowRequest::open({}));
  else if (id == "file.open") {
    // A missing path has two meanings. With failure empty the user cancelled and nothing is said;
    // with text in it the dialog itself failed and the text becomes the notice.
    std::string failure;
    if (auto path = sheet_open_dialog(&failure)) app.open_path(ctx, *path);
    else if (!failure.empty()) app.notice = std::move(failure);
  } else if (id == "file.save") app.save(false);
  else if (id == "file.save_as") app.save(true);
  else if (id == "file.export_csv") {
    std::string failure;
    if (auto path = sheet_save_dialog(app.document_title(), "csv", &failure, app.document_folder())) {
      // This is an export of the active sheet alone. It does not go through save_file, so the
      // document keeps its path, disk stamp and modified flag.
      const std::string csv = export_csv(doc.workbook, doc.results, doc.active_sheet);
      if (auto written = write_file_atomic(*path, csv); !written)
        show_message_box(written.error().message, translate_ui("Die Datei lässt sich nicht sichern."));
    } else if (!failure.empty()) {
      app.notice = std::move(failure);
    }
  } else if (id == "file.pdf") app.export_pdf(false);
  else if (id == "file.print") {
    // The print runs in the frame: presses made meanwhile would each open
    // another viewer.
    app.print_guard.run(ctx, [&] { app.export_pdf(true); });
  }
  else if (id == "file.share") {
    // The hook is optional. Without it the command does nothing but still counts as handled.
    if (app.painters && app.painters->share_document) app.painters->share_document(app, ctx);
  } else if (id == "file.close") ctx.send_viewport_cmd_to(here, gui::cmd::Close{});
  else if (id == "view.grid") app.view_mode = ViewMode::Grid;
  else if (id == "view.sheet") app.view_mode = ViewMode::Sheet;
  else if (id == "view.present") {
    // The presentation has a sheet index of its own, which starts at the active sheet.
    app.presenting = true;
    app.presentation_sheet = doc.active_sheet;
    ctx.send_viewport_cmd_to(here, gui::cmd::Fullscreen{true});
  } else if (id == "view.zoom_in") app.zoom = std::min(app.zoom * 1.1f, 4.0f);
  else if (id == "view.zoom_out") app.zoom = std::max(app.zoom / 1.1f, 0.25f);
  else if (id == "view.zoom_reset") app.zoom = 1.0f;
  else if (id == "view.inspector") app.inspector_visible = !app.inspector_visible;
  else if (id == "view.formula_bar") app.formula_bar_visible = !app.formula_bar_visible;
  else if (id == "view.ribbon") {
    app.ribbon_visible = !app.ribbon_visible;
    // Written after the toggle, so the new state is what gets stored. The inspector and formula
    // bar toggles here change only the running window.
    write_setting("menueband", app.ribbon_visible);
  } else if (id == "view.look_dark") set_appearance(ctx, ThemePreference::Dark);
  else if (id == "view.look_light") set_appearance(ctx, ThemePreference::Light);
  else if (id == "view.look_system") set_appearance(ctx, ThemePreference::System);
  else if (id == "view.gridlines") doc.edit_toggle_gridlines();
  else if (id == "view.freeze_row") doc.edit_freeze(1, 0);
  else if (id == "view.freeze_col") doc.edit_freeze(0, 1);
  else if (id == "view.freeze_here") doc.edit_freeze(doc.selection.cursor_row, doc.selection.cursor_col);
  else if (id == "view.unfreeze") doc.edit_freeze(0, 0);
  else if (id == "view.search") focus_command_search(ctx);
  else if (id == "formula.show") app.show_formulas = !app.show_formulas;
  else if (id == "help.keys") app.help_window = HelpTab::Shortcuts;
  else if (id == "help.excel") app.help_window = HelpTab::WhereIsWhat;
  else return false;
  return true;
}

}  // namespace

// May be called from inside a command, as format.merge_center does; the inner call then has its
// own guard and collects its own notices.
void SheetApp::run_command(gui::Context& ctx, std::string_view id) {
  within_memory([&] { dispatch_command(ctx, id); });
}

// Runs a step and turns a failed allocation into the document's out_of_memory flag. Any other
// exception passes through, and then the notices are not collected.
void SheetApp::within_memory(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    // Edits took themselves back (SheetDoc::edit); what else ran only read.
    doc.out_of_memory = true;
  }
  // Collected after success too, because an edit can leave a notice without throwing.
  take_doc_notices();
}

void SheetApp::take_doc_notices() {
  // The exchange clears the flag as it is read, so one shortage gives one message.
  if (std::exchange(doc.out_of_memory, false))
    notice = std::string(translate_ui("Für diesen Schritt reicht der Speicher nicht. Die Mappe ist wie vorher."));
  // Comes second on purpose of order: if both are set, the edit's own notice replaces the general
  // memory message.
  if (doc.edit_notice) notice = *std::exchange(doc.edit_notice, std::nullopt);
}

void SheetApp::dispatch_command(gui::Context& ctx, std::string_view id) {
  // The open cell editor first.
  if (cell_edit.open()) {
    // While a cell is being edited this id changes the reference anchor in the typed text and
    // keeps the editor open; no table is inserted.
    if (id == "insert.table") {
      cell_edit.text = toggle_reference_anchor(cell_edit.text);
      cell_edit.want_focus = true;
      return;
    }
    // Other commands must find the typed text already in the cell, as copying or sorting would
    // otherwise work on the old content. View commands leave the editor open, and undo and redo
    // discard its text themselves.
    if (id != "edit.undo" && id != "edit.redo" && !id.starts_with("view.")) commit_cell_edit(0, 0);
  }
  // Read only now, because committing the editor may have changed the selection. It is a copy, so
  // a branch that assigns doc.selection does not alter the area it is working from.
  const Area sel = doc.selection.area();
  // The chain stops at the first family that answers true, so later families never see an id that
  // was handled.
  if (run_shell_command(*this, ctx, id) || run_edit_command(*this, ctx, id, sel) ||
      run_format_command(*this, ctx, id) || run_structure_command(*this, ctx, id, sel))
    return;
  // An unknown id is reported on the error stream only and shows the user nothing. The line is put
  // together first so that it goes out in a single call.
  const std::string line = "Tabrix: unbekannter Befehl " + std::string(id) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace tabrix_app
