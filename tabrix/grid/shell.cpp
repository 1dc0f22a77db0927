#include "tabrix/grid/shell.hpp"

#include <algorithm>

#include "tabrix/grid/canvas/model.hpp"
#include "tabrix/grid/formula_check.hpp"
#include "tabrix/grid/popup_logic.hpp"
#include "tabrix/grid/services.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/fill.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"

namespace tabrix_grid {

using tabrix_app::translate_ui;

namespace {

std::size_t active(const SheetDoc& doc) { return std::size_t(doc.active_sheet); }

}  // namespace

// ---------------------------------------------------------------------------
// The cell editor

std::string cell_edit_text(const SheetApp& app, std::size_t sheet, std::uint32_t row, std::uint32_t col) {
  const auto& wb = app.doc.workbook;
  if (sheet >= wb.sheets.size()) return {};
  const auto& content = wb.sheets[sheet].content_at(row, col);
  if (const auto* f = content.formula()) return formula_display_text(*f);
  return std::string(tabrix_kern::value_to_text(content.value()).view());
}

void begin_cell_edit(SheetApp& app, std::optional<std::string> initial, bool in_bar) {
  const SheetDoc& doc = app.doc;
  std::uint32_t row = doc.selection.cursor_row, col = doc.selection.cursor_col;
  if (auto m = doc.sheet().merge_at(row, col)) row = m->r0, col = m->c0;
  CellEditorState& e = app.cell_edit;
  e = CellEditorState{};
  e.state = CellEditorState::State::Open;
  e.sheet = doc.active_sheet;
  e.row = row;
  e.col = col;
  e.typing = initial.has_value();
  e.text = initial ? std::move(*initial) : cell_edit_text(app, active(doc), row, col);
  e.in_bar = in_bar;
  e.want_focus = true;
}

bool commit_cell_edit(SheetApp& app, int row_step, int col_step) {
  CellEditorState& e = app.cell_edit;
  if (!e.open()) return true;
  SheetDoc& doc = app.doc;
  const std::size_t sheet = std::size_t(e.sheet);
  if (sheet < doc.workbook.sheets.size() && e.text != cell_edit_text(app, sheet, e.row, e.col)) {
    SheetCells cells{doc.workbook, doc.results, sheet};
    if (!validation_allows_value(cells, e.row, e.col, e.text)) {
      app.notice = std::string(translate_ui("Dieser Wert ist in dieser Zelle nicht zulässig. Wählen Sie einen Wert aus der Liste."));
      e.want_focus = true;
      return false;
    }
    // Checked on a copy first: a formula that does not read leaves no undo step.
    tabrix_kern::Workbook trial = doc.workbook;
    auto stored = tabrix_kern::set_cell_input(trial, sheet, e.row, e.col, e.text, tabrix_app::today_local());
    if (!stored) {
      app.notice = stored.error();
      e.want_focus = true;
      return false;
    }
    doc.commit_workbook(std::move(trial));
  }
  const std::uint32_t row = e.row, col = e.col;
  doc.active_sheet = std::min<std::uint64_t>(e.sheet, doc.workbook.sheets.size() - 1);
  e = CellEditorState{};
  if (row_step || col_step) {
    auto step = [](std::uint32_t v, int d, std::uint32_t last) {
      std::int64_t n = std::int64_t(v) + d;
      return std::uint32_t(std::clamp<std::int64_t>(n, 0, last));
    };
    doc.selection = tabrix_app::SheetSelection::at(step(row, row_step, tabrix_app::kLastRow),
                                                   step(col, col_step, tabrix_app::kLastCol));
    app.scroll_to_cursor = true;
  }
  return true;
}

void insert_reference(SheetApp& app, const Area& area) {
  CellEditorState& e = app.cell_edit;
  if (!e.open()) return;
  std::string ref;
  if (app.doc.active_sheet != e.sheet) ref = tabrix_kern::quote_sheet_name(app.doc.sheet().name) + "!";
  ref += tabrix_kern::area_text(area);
  if (e.state == CellEditorState::State::Pointing && e.start <= e.end && e.end <= e.text.size()) {
    e.text.replace(e.start, e.end - e.start, ref);
  } else {
    e.start = e.text.size();
    e.text += ref;
  }
  e.end = e.start + ref.size();
  e.state = CellEditorState::State::Pointing;
  e.want_focus = true;
}

bool formula_expects_reference(const CellEditorState& e) {
  if (!e.open()) return false;
  if (e.state == CellEditorState::State::Pointing) return true;
  if (!e.text.starts_with('=') || e.text.empty()) return false;
  return std::string_view("-=*+/^&(;,<>:").find(e.text.back()) != std::string_view::npos;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> editor_reference_anchor(const CellEditorState& e) {
  if (e.state != CellEditorState::State::Pointing || e.start > e.end || e.end > e.text.size()) return std::nullopt;
  std::string_view ref(e.text.data() + e.start, e.end - e.start);
  if (auto bang = ref.rfind('!'); bang != std::string_view::npos) ref.remove_prefix(bang + 1);
  auto a = tabrix_kern::parse_area(ref);
  if (!a) return std::nullopt;
  return std::pair{a->r0, a->c0};
}

// ---------------------------------------------------------------------------
// Commands

namespace {

struct ChartCommand {
  std::string_view id;
  tabrix_kern::ChartKind kind;
};
constexpr ChartCommand kChartCommands[] = {
    {"chart.column", tabrix_kern::ChartKind::Column}, {"chart.stacked", tabrix_kern::ChartKind::StackedColumn},
    {"chart.bar", tabrix_kern::ChartKind::Bar},       {"chart.line", tabrix_kern::ChartKind::Line},
    {"chart.area", tabrix_kern::ChartKind::Area},     {"chart.pie", tabrix_kern::ChartKind::Pie},
    {"chart.donut", tabrix_kern::ChartKind::Donut},   {"chart.scatter", tabrix_kern::ChartKind::Scatter},
};

}  // namespace

void run_command(SheetApp& app, std::string_view id) {
  SheetDoc& doc = app.doc;
  if (id == "edit.select_all") {
    doc.selection = {0, 0, tabrix_app::kLastRow, tabrix_app::kLastCol};
    doc.selected_object = tabrix_app::SelectedObject::none();
    return;
  }
  if (id == "view.present") {
    app.presenting = true;
    app.presentation_sheet = doc.active_sheet;
    return;
  }
  for (const auto& c : kChartCommands) {
    if (c.id != id) continue;
    Area data = doc.selection.area();
    if (data.r0 == data.r1 && data.c0 == data.c1)
      if (auto t = table_area_at(doc.sheet(), data.r0, data.c0)) data = *t;
    std::size_t index = 0;
    doc.edit([&](tabrix_app::EditScope s) {
      index = tabrix_kern::add_chart(s.workbook, std::size_t(s.active_sheet), c.kind, data);
    });
    doc.selected_object = tabrix_app::SelectedObject::chart(index);
    return;
  }
}

void insert_function_call(SheetApp& app, std::string_view english_name) {
  const bool german = tabrix_kern::ui_language() == tabrix_kern::UiLanguage::German;
  std::string name = german ? tabrix_kern::german_function_name(english_name) : std::string(english_name);
  CellEditorState& e = app.cell_edit;
  if (!e.open()) {
    begin_cell_edit(app, "=" + name + "(", false);
    return;
  }
  if (!e.text.starts_with('=')) e.text = "=";
  e.text += name + "(";
  e.state = CellEditorState::State::Open;
  e.want_focus = true;
}

bool goto_reference(SheetApp& app, std::string_view text) {
  SheetDoc& doc = app.doc;
  std::string_view ref = text;
  while (!ref.empty() && ref.front() == ' ') ref.remove_prefix(1);
  while (!ref.empty() && ref.back() == ' ') ref.remove_suffix(1);
  std::optional<std::size_t> sheet;
  if (auto bang = ref.rfind('!'); bang != std::string_view::npos) {
    std::string name(ref.substr(0, bang));
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
      name = name.substr(1, name.size() - 2);
      for (std::size_t i = 0; (i = name.find("''", i)) != std::string::npos; ++i) name.erase(i, 1);
    }
    sheet = doc.workbook.sheet_index_by_name(name);
    if (!sheet) return false;
    ref.remove_prefix(bang + 1);
  }
  auto area = tabrix_kern::parse_area(ref);
  if (!area) return false;
  if (sheet) doc.active_sheet = *sheet;
  doc.selection = {area->r0, area->c0, area->r1, area->c1};
  doc.selected_object = tabrix_app::SelectedObject::none();
  return true;
}

// ---------------------------------------------------------------------------
// Document edits

void edit_fill(SheetDoc& doc, const Area& source, const Area& target) {
  doc.edit([&](tabrix_app::EditScope s) {
    tabrix_kern::fill_series(s.workbook, std::size_t(s.active_sheet), source, target);
    s.selection = {target.r0, target.c0, target.r1, target.c1};
  });
}

void edit_autofit_column(SheetDoc& doc, std::uint32_t col, float width) {
  doc.edit([&](tabrix_app::EditScope s) {
    s.workbook.sheets[std::size_t(s.active_sheet)].col_widths.insert_or_assign(col, width);
  });
}

void edit_pick_list_value(SheetDoc& doc, std::uint32_t row, std::uint32_t col, const std::string& text) {
  doc.edit([&](tabrix_app::EditScope s) {
    (void)tabrix_kern::set_cell_input(s.workbook, std::size_t(s.active_sheet), row, col, text,
                                      tabrix_app::today_local());
  });
}

void edit_sort(SheetDoc& doc, const Area& area, std::uint32_t col, bool ascending) {
  const tabrix_kern::ComputedValues computed = doc.computed();
  doc.edit([&](tabrix_app::EditScope s) {
    tabrix_kern::sort_range(s.workbook, std::size_t(s.active_sheet), area, col, ascending, true, computed);
  });
}

void edit_filter_condition(SheetDoc& doc, std::uint32_t col_offset, const std::vector<std::string>& hidden) {
  const tabrix_kern::RecalcResult results = doc.results;
  doc.edit([&](tabrix_app::EditScope s) {
    auto& sheet = s.workbook.sheets[std::size_t(s.active_sheet)];
    if (!sheet.filter) return;
    auto& columns = sheet.filter->columns;
    std::erase_if(columns, [&](const tabrix_kern::FilterColumn& c) { return c.col == col_offset; });
    if (!hidden.empty()) columns.push_back({col_offset, hidden});
    apply_filter(s.workbook, results, std::size_t(s.active_sheet));
  });
}

}  // namespace tabrix_grid
