/*
 * Turns each user action into a change of the document, mostly by passing a lambda to doc.edit
 * that writes to the workbook in its EditScope. Cell, link, note and object changes go to the
 * sheet that is active in that scope. Selection and active sheet belong to the document, not to
 * the workbook, so the functions that move them do so after the edit. Renaming a sheet can be
 * refused and therefore works on a copy first.
 */
#include "tabrix/app/panel_edits.hpp"

#include <algorithm>
#include <cmath>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/fill.hpp"
#include "tabrix/kern/workbook/sheets.hpp"

namespace tabrix_app {
namespace {

tabrix_kern::Sheet& active(EditScope& s) { return s.workbook.sheets[s.active_sheet]; }

}  // namespace

std::size_t replace_all(SheetDoc& doc, const std::vector<FoundCell>& found, const std::string& search,
                        const std::string& replacement, bool match_case, bool in_formulas) {
  std::size_t changed = 0;
  const std::int32_t year = today_local();
  // The count leaves the lambda through the captured reference.
  doc.edit([&](EditScope s) { changed = sheet_tools().replace_in_cells(s.workbook, found, search, replacement, match_case, year, in_formulas); });
  return changed;
}

void delete_defined_name(SheetDoc& doc, const std::string& name) {
  doc.edit([&](EditScope s) { std::erase_if(s.workbook.names, [&](const auto& n) { return n.name == name; }); });
}

void define_name(SheetDoc& doc, const std::string& name, tabrix_kern::Formula formula) {
  doc.edit([&](EditScope s) {
    // Only ASCII letters are folded: defining "satz" replaces "Satz", but "Übertrag" and
    // "übertrag" stay two names. The new entry goes to the end of the list, whatever place the old
    // one had.
    std::erase_if(s.workbook.names, [&](const auto& n) { return platform::equal_ignoring_ascii_case(n.name, name); });
    s.workbook.names.push_back({name, std::move(formula)});
  });
}

void fill_handle(SheetDoc& doc, const Area& source, const Area& target) {
  doc.edit_fill(source, target);
  doc.selection = SheetSelection{target.r0, target.c0, target.r1, target.c1};
}

void set_column_width(SheetDoc& doc, std::uint32_t col, float width) {
  doc.edit([&](EditScope s) { active(s).col_widths.insert_or_assign(col, width); });
}

// The leading apostrophe makes typed input read as text, so "=A1" from a list is entered as
// "'=A1". Other values pass unchanged and are read like anything typed.
void pick_list_value(SheetDoc& doc, std::uint32_t row, std::uint32_t col, const std::string& value) {
  // A list from a file could carry "=WEBSERVICE(...)": a chosen value is data.
  const std::string typed = value.starts_with("=") ? "'" + value : value;
  const std::int32_t year = today_local();
  doc.edit([&](EditScope s) { (void)tabrix_kern::set_cell_input(s.workbook, s.active_sheet, row, col, typed, year); });
}

void filter_sort(SheetDoc& doc, std::uint32_t key_col, bool ascending) {
  const auto& filter = doc.sheet().filter;
  if (!filter) return;
  doc.edit_sort(filter->area, key_col, ascending, true, doc.results);
}

void move_sheet_tab(SheetDoc& doc, std::size_t from, float distance_in_tabs) {
  const std::size_t count = doc.workbook.sheets.size();
  // The test against count also covers an empty workbook, where count - 1 would wrap. An infinite
  // or NaN distance is refused because NaN would pass through the clamp and has no valid
  // conversion to an index.
  if (from >= count || !std::isfinite(distance_in_tabs)) return;
  // With 3 sheets, dragging tab 1 by 1.6 widths rounds to 2, aims at 3 and is clamped to 2. A drag
  // of 0.4 rounds to 0 and makes no edit.
  const double target = std::clamp(double(from) + std::round(double(distance_in_tabs)), 0.0, double(count - 1));
  const std::size_t to = std::size_t(target);
  if (to == from) return;
  doc.edit([&](EditScope s) { tabrix_kern::move_sheet(s.workbook, from, to); });
  doc.active_sheet = to;
}

std::expected<void, std::string> rename_sheet_tab(SheetDoc& doc, std::size_t index, const std::string& name) {
  // The rename runs on this copy, so a refused name leaves the document and its undo history as
  // they were.
  Workbook copy = doc.workbook;
  if (index >= copy.sheets.size()) return {};
  if (auto renamed = tabrix_kern::rename_sheet(copy, index, name); !renamed) return std::unexpected(renamed.error());
  doc.commit_workbook(std::move(copy));
  return {};
}

void set_goal_value(SheetDoc& doc, std::uint32_t row, std::uint32_t col, double value) {
  // Stored as a number rather than typed text, so the decimal sign of the interface language plays
  // no part.
  doc.edit([&](EditScope s) { active(s).set_content(row, col, tabrix_kern::Value::number(value)); });
}

void set_cell_link(SheetDoc& doc, std::uint32_t row, std::uint32_t col, const std::string& target) {
  doc.edit([&](EditScope s) {
    tabrix_kern::Sheet& sheet = active(s);
    const tabrix_kern::Pos pos{row, col};
    // Removing a link leaves the cell's content alone, even text that was filled in when the link
    // was set.
    if (target.empty()) {
      sheet.links.erase(pos);
      return;
    }
    sheet.links.insert_or_assign(pos, tabrix_kern::SharedText(target));
    // Only an empty cell gets the target as its text; existing content stays and merely gains the
    // link.
    if (sheet.content_at(row, col).is_empty()) {
      std::string_view shown = target;
      while (shown.starts_with("mailto:")) shown.remove_prefix(7);
      sheet.set_content(row, col, tabrix_kern::Value::text(tabrix_kern::SharedText(shown)));
    }
  });
}

void set_cell_note(SheetDoc& doc, std::uint32_t row, std::uint32_t col, const std::string& text) {
  doc.edit([&](EditScope s) {
    if (text.empty())
      active(s).notes.erase(tabrix_kern::Pos{row, col});
    else
      active(s).notes.insert_or_assign(tabrix_kern::Pos{row, col}, tabrix_kern::SharedText(text));
  });
}

void set_validation_list(SheetDoc& doc, tabrix_kern::ListValidation validation) {
  doc.edit([&](EditScope s) {
    tabrix_kern::Sheet& sheet = active(s);
    // The old lists must go before the new one is added, or it would overlap its own area and be
    // removed too. A validation with neither items nor source therefore just clears the area.
    remove_overlapping_validations(sheet.validations, validation.area);
    if (!validation.items.empty() || validation.source) sheet.validations.push_back(std::move(validation));
  });
}

void add_conditional_rule(SheetDoc& doc, tabrix_kern::CondFormat rule) {
  doc.edit_add_rule(std::move(rule));
}

void split_text(SheetDoc& doc, const Area& area, std::uint8_t choice, const std::string& typed) {
  // The semicolon serves choice 0 and also a choice above 3 with nothing typed.
  char32_t delimiter = U';';
  if (choice == 1) delimiter = U',';
  else if (choice == 2) delimiter = U'\t';
  else if (choice == 3) delimiter = U' ';
  else if (choice > 3 && !typed.empty()) {
    std::size_t len = 1;
    // Only the first character counts: typing "||" splits at each "|". Decoding UTF-8 lets it be a
    // character outside ASCII.
    delimiter = tabrix_kern::decode_utf8(typed, 0, len);
  }
  const std::int32_t year = today_local();
  doc.edit([&](EditScope s) { sheet_tools().split_text_to_columns(s.workbook, s.active_sheet, area, delimiter, year); });
}

void replace_chart(SheetDoc& doc, std::size_t index, tabrix_kern::Chart chart) {
  doc.edit([&](EditScope s) {
    // The index is checked inside the edit, against the sheet about to be written.
    if (index < active(s).charts.size()) active(s).charts[index] = std::move(chart);
  });
}

void replace_text_box(SheetDoc& doc, std::size_t index, tabrix_kern::TextBox box) {
  doc.edit([&](EditScope s) {
    if (index < active(s).text_boxes.size()) active(s).text_boxes[index] = std::move(box);
  });
}

void dissolve_table(SheetDoc& doc, std::size_t index) {
  doc.edit([&](EditScope s) {
    auto& tables = active(s).tables;
    // Only the table entry goes; the cells it covered are not touched here.
    if (index < tables.size()) tables.erase(tables.begin() + std::ptrdiff_t(index));
  });
}

}  // namespace tabrix_app
