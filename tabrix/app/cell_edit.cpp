/*
 * Holds the editing of a cell: the text an editor opens with, the checks on the way back into the
 * workbook, and the cursor moves around it. begin_cell_edit fills cell_edit, the insert methods
 * change its text, and commit_cell_edit takes it out, checks it, stores it in a copy of the
 * workbook and then moves on. cell_edit and doc.selection are the state they share. The free
 * functions at the top hold the text rules.
 */
#include "tabrix/app/cell_edit.hpp"

#include <algorithm>

#include "shared/platform/unicode.hpp"
#include "tabrix/app/native_dialogs.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

bool is_ascii_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Takes signed 64-bit numbers, so a step above row 0 or left of column 0 arrives here as a
// negative number and not as a huge one.
bool inside_sheet(std::int64_t r, std::int64_t c) { return r >= 0 && c >= 0 && r <= kLastRow && c <= kLastCol; }

std::string function_name_for_ui(std::string_view canonical) {
  if (tabrix_kern::ui_language_is_german()) return tabrix_kern::german_function_name(canonical);
  return std::string(canonical);
}

}  // namespace

// ---------------------------------------------------------------------------
// Text rules

std::string toggle_reference_anchor(std::string_view text) {
  // Walks back from the end of the text, so just the last reference changes: in "=A1:B2" that is
  // B2. If the end is no reference, the text comes back unchanged.
  std::size_t start = text.size();
  while (start > 0 && (text[start - 1] == '$' || is_ascii_alnum(text[start - 1]))) --start;
  const std::string_view run = text.substr(start);
  const auto ref = tabrix_kern::parse_cell_ref(run);
  if (!ref) return std::string(text);
  // The column flips at each call and the row flips when the column was relative, which gives the
  // cycle A1, $A$1, A$1, $A1 and back to A1.
  const bool col_abs = !ref->col_abs;
  const bool row_abs = ref->col_abs ? ref->row_abs : !ref->row_abs;
  std::string out(text.substr(0, start));
  if (col_abs) out += '$';
  tabrix_kern::append_column_letters(out, ref->col);
  if (row_abs) out += '$';
  out += std::to_string(std::uint64_t(ref->row) + 1);
  return out;
}

// "=SUM(A1;MAX(B1" gets "))". Parentheses inside quotes do not count, and a surplus ")" is ignored
// and does not offset a "(" that comes later. Text that is not a formula stays as it is.
std::string close_open_parentheses(std::string_view text) {
  if (text.empty() || text.front() != '=') return std::string(text);
  std::size_t open = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"')
      quoted = !quoted;
    else if (!quoted && c == '(')
      ++open;
    else if (!quoted && c == ')' && open > 0)
      --open;
  }
  return std::string(text) + std::string(open, ')');
}

std::string formula_display_text(const tabrix_kern::Formula& formula) {
  const auto conv = tabrix_kern::formula_conventions();
  return tabrix_kern::formula_text(formula, conv.german_names, conv.german_separators);  // with its "="
}

// Gives the text to edit, which can differ from the one the cell displays: a formula, or a value
// written so that it can be typed back in. A sheet index that does not exist gives an empty text.
std::string cell_edit_text(const SheetApp& app, std::size_t sheet_index, std::uint32_t row, std::uint32_t col) {
  const Workbook& wb = app.doc.workbook;
  if (sheet_index >= wb.sheets.size()) return {};
  const tabrix_kern::Sheet& sheet = wb.sheets[sheet_index];
  const tabrix_kern::CellContent& content = sheet.content_at(row, col);
  if (const tabrix_kern::Formula* f = content.formula()) return formula_display_text(*f);
  const tabrix_kern::Value& v = content.value();
  if (v.is_number()) {
    const auto& code = sheet.style_at(row, col).number_format;
    const std::optional<std::string_view> view = code ? std::optional<std::string_view>(code->view()) : std::nullopt;
    // Dates are shown in the order of the interface language, whatever date format the cell itself
    // has.
    const std::string date = tabrix_kern::ui_language() == tabrix_kern::UiLanguage::English ? "MM/DD/YYYY" : "DD.MM.YYYY";
    // A percent cell holding 0.25 opens as "25%". Number formats not listed here show the plain
    // number without the cell's formatting.
    switch (tabrix_kern::number_format_kind(view)) {
      case tabrix_kern::NumberFormatKind::Percent:
        return std::string(tabrix_kern::value_to_text(tabrix_kern::Value::number(v.as_number() * 100)).view()) + "%";
      case tabrix_kern::NumberFormatKind::Date: return tabrix_kern::format_value(v, date).text;
      case tabrix_kern::NumberFormatKind::Time: return tabrix_kern::format_value(v, "hh:mm:ss").text;
      case tabrix_kern::NumberFormatKind::DateTime: return tabrix_kern::format_value(v, date + " hh:mm:ss").text;
      default: return std::string(tabrix_kern::value_to_text(v).view());
    }
  }
  if (v.is_text()) {
    const std::string_view text = v.as_text();
    // A text that would read as something else keeps it with a leading "'",
    // unless the cell's Text format keeps it so already.
    const tabrix_kern::TypedInput back = tabrix_kern::parse_input_for(sheet.style_at(row, col), text, today_local());
    const bool formula = std::holds_alternative<tabrix_kern::Formula>(back);
    const auto* typed = std::get_if<tabrix_kern::TypedValue>(&back);
    // The text "12" in a cell without the Text format opens as "'12", since without the mark
    // committing it would make a number of it.
    if (formula || (typed && !typed->value.is_text())) return "'" + std::string(text);
    return std::string(text);
  }
  return std::string(tabrix_kern::value_to_text(v).view());
}

// The first rule that covers the cell decides. Without a rule, or for a blank text, everything is
// allowed.
bool validation_allows_value(const SheetApp& app, std::size_t sheet_index, std::uint32_t row, std::uint32_t col,
                             std::string_view text) {
  const Workbook& wb = app.doc.workbook;
  if (sheet_index >= wb.sheets.size()) return true;
  const tabrix_kern::ListValidation* rule = nullptr;
  for (const auto& v : wb.sheets[sheet_index].validations)
    if (row >= v.area.r0 && row <= v.area.r1 && col >= v.area.c0 && col <= v.area.c1) {
      rule = &v;
      break;
    }
  if (!rule) return true;
  const std::string_view trimmed = tabrix_kern::trim_white_space(text);
  if (trimmed.empty()) return true;
  // A copy, because texts read from the source cells are added to it below.
  std::vector<std::string> items = rule->items;
  if (rule->source) {
    // The list comes from cells: their displayed values.
    const std::string_view src = std::string_view(*rule->source).substr(rule->source->starts_with("=") ? 1 : 0);
    std::size_t src_sheet = sheet_index;
    std::string_view ref = src;
    // Searches from the right, so a "!" inside a quoted sheet name does no harm. "='Blatt
    // 2'!$A$1:$A$5" gives the sheet Blatt 2 and, without the "$" signs, the area A1:A5.
    if (auto bang = src.rfind('!'); bang != std::string_view::npos) {
      std::string name(src.substr(0, bang));
      if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
      if (auto i = wb.sheet_index_by_name(name)) src_sheet = *i;
      ref = src.substr(bang + 1);
    }
    std::string plain;
    for (char c : ref)
      if (c != '$') plain += c;
    if (auto area = tabrix_kern::parse_area(plain)) {
      const auto computed = app.doc.computed();
      tabrix_kern::for_each_cell_in(wb.sheets[src_sheet], *area, [&](const tabrix_kern::Pos& p, const auto&) {
        if (items.size() < 10'000)
          items.push_back(tabrix_kern::cell_display_text(wb, src_sheet, p.row, p.col, computed));
      });
    }
  }
  // The text matches with or without its outer white space. Case is ignored for ASCII letters
  // alone: "ja" matches "Ja", but "ä" does not match "Ä".
  for (const std::string& item : items)
    if (platform::equal_ignoring_ascii_case(item, text) || platform::equal_ignoring_ascii_case(item, trimmed))
      return true;
  return false;
}

// ---------------------------------------------------------------------------
// The editor

void SheetApp::begin_cell_edit(std::optional<std::string> text, bool in_bar) {
  std::uint32_t row = doc.selection.cursor_row, col = doc.selection.cursor_col;
  // Inside a merged area the editor works on the top left cell, wherever the cursor stands.
  if (auto merge = doc.sheet().merge_at(row, col)) {
    row = merge->r0;
    col = merge->c0;
  }
  CellEditorState e;
  e.state = CellEditorState::State::Open;
  // A given text replaces the cell's content from the start; without one the editor loads what the
  // cell holds.
  e.typing = text.has_value();
  e.text = text ? std::move(*text) : cell_edit_text(*this, doc.active_sheet, row, col);
  e.sheet = doc.active_sheet;
  e.row = row;
  e.col = col;
  e.in_bar = in_bar;
  e.want_focus = true;
  doc.selected_object = SelectedObject::none();
  cell_edit = std::move(e);
}

// False means that the text was refused and the editor is open again, so the caller should not
// move on. With no editor open it returns true and does nothing.
bool SheetApp::commit_cell_edit(int dr, int dc) {
  if (!cell_edit.open()) return true;
  // The editor counts as closed from here on; reopen puts the saved state back when the text is
  // refused.
  CellEditorState was = std::exchange(cell_edit, CellEditorState{});
  auto reopen = [&] {
    cell_edit = was;
    cell_edit.want_focus = true;
    return false;
  };
  // Unchanged text is not checked or stored, so leaving a cell untouched commits nothing, even if
  // a list rule would refuse its old value.
  if (was.text != cell_edit_text(*this, was.sheet, was.row, was.col)) {
    if (!validation_allows_value(*this, was.sheet, was.row, was.col, was.text)) {
      show_message_box(
          translate_ui("Dieser Wert ist in dieser Zelle nicht zulässig. Wählen Sie einen Wert aus der Liste."),
          translate_ui("Datenüberprüfung"));
      return reopen();
    }
    Workbook copy = doc.workbook;
    // The sheet may be gone since the editor was opened; the typed text is then dropped.
    if (was.sheet >= copy.sheets.size()) return true;
    auto stored =
        tabrix_kern::set_cell_input(copy, was.sheet, was.row, was.col, close_open_parentheses(was.text), today_local());
    if (!stored) {
      show_message_box(stored.error(), translate_ui("Die Formel enthält einen Fehler."));
      return reopen();
    }
    doc.commit_workbook(std::move(copy));
  }
  // While references were being picked another sheet may have become active, so this goes back to
  // the edited one.
  doc.active_sheet = std::min<std::uint64_t>(was.sheet, doc.workbook.sheets.size() - 1);
  const Area sel = doc.selection.area();
  // With one cell selected the move starts from the edited cell and makes the target the new
  // selection. A larger selection is kept and the cursor walks inside it.
  if (sel.r0 == sel.r1 && sel.c0 == sel.c1) {
    std::int64_t r = std::int64_t(was.row) + dr, c = std::int64_t(was.col) + dc;
    // A step off the sheet stays on the edited cell.
    if (!inside_sheet(r, c)) r = was.row, c = was.col;
    doc.selection = SheetSelection::at(std::uint32_t(r), std::uint32_t(c));
    doc.selected_object = SelectedObject::none();
    if (dr || dc) scroll_to_cursor = true;
  } else {
    step_in_selection(dr, dc);
  }
  return true;
}

// Wraps inside the selection. In A1:B3 a step down from A3 goes to B1, and from B3 back to A1; a
// step right from B1 goes to A2.
void SheetApp::step_in_selection(int dr, int dc) {
  const Area a = doc.selection.area();
  std::int64_t r = std::int64_t(doc.selection.cursor_row) + dr, c = std::int64_t(doc.selection.cursor_col) + dc;
  const std::int64_t top = a.r0, bottom = a.r1, left = a.c0, right = a.c1;
  if (r > bottom) c += 1, r = top;
  if (r < top) c -= 1, r = bottom;
  if (c > right) {
    c = left;
    // Only a sideways step moves on to the next row here. After a step down the row has already
    // been set to the top.
    if (dc != 0) r += 1;
  }
  if (c < left) {
    c = right;
    if (dc != 0) r -= 1;
  }
  if (r > bottom) r = top;
  if (r < top) r = bottom;
  doc.selection.cursor_row = std::uint32_t(r);
  doc.selection.cursor_col = std::uint32_t(c);
}

void SheetApp::insert_reference(const Area& area) {
  if (!cell_edit.open()) return;
  std::string ref = tabrix_kern::area_text(area);
  if (doc.active_sheet != cell_edit.sheet)
    ref = tabrix_kern::quote_sheet_name(doc.sheet().name) + "!" + ref;
  std::size_t start = cell_edit.text.size();
  // The first pick is appended, and each further pick replaces the one before: "=SUM(" becomes
  // "=SUM(A1" and then "=SUM(B2".
  if (cell_edit.state == CellEditorState::State::Pointing) {
    // Both ends are kept within the text, so replace is not given a position past its end.
    start = std::min(cell_edit.start, cell_edit.text.size());
    const std::size_t end = std::clamp(cell_edit.end, start, cell_edit.text.size());
    cell_edit.text.replace(start, end - start, ref);
  } else {
    cell_edit.text += ref;
  }
  cell_edit.state = CellEditorState::State::Pointing;
  cell_edit.start = start;
  cell_edit.end = start + ref.size();
  cell_edit.want_focus = true;
}

void SheetApp::insert_function_call(std::string_view name) {
  const std::string shown = function_name_for_ui(name);
  if (!cell_edit.open()) {
    begin_cell_edit("=" + shown + "(", false);
    return;
  }
  // Text that is not a formula is thrown away and a new formula started.
  if (!cell_edit.text.starts_with("=")) cell_edit.text = "=";
  cell_edit.text += shown + "(";
  // Leaves pointing, so the next picked reference is added after the "(" and does not replace the
  // earlier one.
  cell_edit.state = CellEditorState::State::Open;
  cell_edit.want_focus = true;
}

// Proposes the run of numbers directly above the cursor or, if there is none, the run directly to
// its left. With numbers in just B2 and B3 and the cursor in B4, SUM opens as "=SUM(B2:B3)"; with
// no run the parentheses stay empty.
void SheetApp::insert_aggregate(std::string_view name) {
  const std::string shown = function_name_for_ui(name);
  const std::uint32_t row = doc.selection.cursor_row, col = doc.selection.cursor_col;
  auto number_at = [&](std::uint32_t r, std::uint32_t c) { return doc.value_at(r, c).is_number(); };
  std::optional<Area> range;
  std::uint32_t r = row;
  while (r > 0 && number_at(r - 1, col)) --r;
  if (r < row) {
    range = Area{r, col, row - 1, col};
  } else {
    std::uint32_t c = col;
    while (c > 0 && number_at(row, c - 1)) --c;
    if (c < col) range = Area{row, c, row, col - 1};
  }
  begin_cell_edit("=" + shown + "(" + (range ? tabrix_kern::area_text(*range) : std::string()) + ")", false);
}

// ---------------------------------------------------------------------------
// Areas

Area SheetApp::effective_selection() const { return tabrix_kern::edit_bounds(doc.sheet(), doc.selection.area()); }

// Returns the column step for leaving a cell and remembers where a run of sideways steps began.
// From B2 two steps right lead to D2; a step down there returns 1 - 3 = -2, back to column B.
int SheetApp::entry_step(std::uint32_t row, std::uint32_t col, int dr, int dc) {
  // The run is taken out at once, so any move but a sideways one within the sheet ends it.
  const auto run = std::exchange(tab_run, std::nullopt);
  // The run goes on only from the very cell it last led to; moving elsewhere in between starts a
  // new one.
  const bool continues = run && run->sheet == doc.active_sheet && run->row == row && run->at_col == col;
  if (dc != 0 && dr == 0) {
    const std::int64_t to = std::int64_t(col) + dc;
    if (!inside_sheet(row, to)) return 0;
    tab_run = TabRun{doc.active_sheet, row, continues ? run->start_col : col, std::uint32_t(to)};
    return dc;
  }
  if (dr == 1 && dc == 0 && continues) return int(std::int64_t(run->start_col) - std::int64_t(col));
  return dc;
}

void SheetApp::move_cursor(bool shift, bool ctrl, int dr, int dc) {
  std::int64_t r = doc.selection.cursor_row, c = doc.selection.cursor_col;
  if (ctrl) {
    const auto target = doc.ctrl_arrow_target(doc.selection.cursor_row, doc.selection.cursor_col, dr, dc);
    r = target.first;
    // Without Ctrl a step off the sheet is ignored and the cursor stays.
    c = target.second;
  } else if (inside_sheet(r + dr, c + dc)) {
    r += dr;
    c += dc;
  }
  r = std::min<std::int64_t>(r, kLastRow);
  c = std::min<std::int64_t>(c, kLastCol);
  // With Shift the anchor stays where it is, so the selection stretches to the cursor; without it
  // both move together.
  if (!shift) {
    doc.selection.anchor_row = std::uint32_t(r);
    doc.selection.anchor_col = std::uint32_t(c);
  }
  doc.selection.cursor_row = std::uint32_t(r);
  doc.selection.cursor_col = std::uint32_t(c);
  doc.selected_object = SelectedObject::none();
  scroll_to_cursor = true;
}

}  // namespace tabrix_app
