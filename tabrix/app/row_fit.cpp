/*
 * Measures the texts that can need more than one line and stores the tallest result for each row.
 * One pass over the cells collects heights, a second step gives up rows that no longer need one,
 * and a third writes the rest. auto_height_rows records which heights came from here, and this is
 * what keeps user-set heights apart. SheetApp supplies the text measure and skips the work while
 * document, results and active sheet are unchanged.
 */
#include "tabrix/app/row_fit.hpp"

#include <cmath>
#include <limits>
#include <map>

#include "shared/gui/text_draw.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/result_format.hpp"

namespace tabrix_app {

void fit_sheet_row_heights(tabrix_kern::Sheet& sheet, const tabrix_kern::Workbook& workbook, std::size_t sheet_index,
                           const tabrix_kern::ComputedValues& computed, const TextHeight& measure) {
  if (sheet.cells.size() > kMaxFittedCells) return;
  std::map<std::uint32_t, float> fitted;
  for (const auto& [pos, cell] : sheet.cells) {
    // A stored height without a mark in auto_height_rows was set by the user, so the row is left
    // out.
    if (!sheet.row_heights.empty() && sheet.row_heights.contains(pos.row) && !sheet.auto_height_rows.contains(pos.row))
      continue;
    std::uint32_t c0 = pos.col, c1 = pos.col;
    if (!sheet.merges.empty()) {
      if (auto merge = sheet.merge_at(pos.row, pos.col)) {
        // Only the top left cell of a merge is measured, and only if the merge stays in one row; a
        // taller merge has no single row to grow.
        if (merge->r0 != pos.row || merge->c0 != pos.col || merge->r1 != merge->r0) continue;
        c0 = merge->c0;
        c1 = merge->c1;
      }
    }
    const tabrix_kern::CellStyle& style = cell.style;
    // Only texts hold line breaks: a constant that is no text, or a text
    // without one, is skipped before anything is looked up or formatted.
    if (!style.wrap && !cell.content.is_formula()) {
      const tabrix_kern::Value& constant = cell.content.value();
      if (!constant.is_text() || constant.as_text().find('\n') == std::string_view::npos) continue;
    }
    const tabrix_kern::Value value = tabrix_kern::cell_value(computed, workbook, sheet_index, pos.row, pos.col);
    if (!style.wrap && !(value.is_text() && value.as_text().find('\n') != std::string_view::npos)) continue;
    const auto code = tabrix_kern::shown_number_format(workbook, sheet_index, pos.row, pos.col, value);
    const std::string text =
        tabrix_kern::format_value(value, code ? std::optional<std::string_view>(*code) : std::nullopt).text;
    // Formatting can change the text, so the line break is looked for again in what is really
    // shown.
    if (!style.wrap && text.find('\n') == std::string::npos) continue;
    float width = 0;
    for (std::uint32_t c = c0;; ++c) {
      if (!sheet.hidden_cols.contains(c)) {
        const float* w = sheet.col_widths.get(c);
        width += w ? *w : tabrix_kern::kDefaultColumnWidth;
      }
      // Leaving at c1 before the increment keeps the loop finite even for the highest column
      // number.
      if (c == c1) break;
    }
    // Two columns of 96 give 192, less 10 for the margins: the text wraps at 182. The floor of 1
    // covers cells whose columns are all hidden, where the width is 0.
    const float wrap = style.wrap ? std::max(width - 10.0f, 1.0f) : std::numeric_limits<float>::infinity();
    // A measured 31.2 becomes 37.2 with the padding and is stored as 38; a measured 15 gives 21,
    // which is under the threshold and keeps the default.
    const float height = std::ceil(measure(text, style.font_size.value_or(12.0f), style.bold, style.italic, wrap) + 6.0f);
    float& best = fitted[pos.row];
    best = std::max(best, height);
  }
  // Rows are collected first because erasing from auto_height_rows while looping over it would
  // break the loop. Dropping a row removes height and mark together; a height left without its
  // mark would pass for the user's.
  std::vector<std::uint32_t> dropped;
  for (std::uint32_t row : sheet.auto_height_rows) {
    auto it = fitted.find(row);
    if (it == fitted.end() || it->second <= kFitThreshold) dropped.push_back(row);
  }
  for (std::uint32_t row : dropped) {
    sheet.row_heights.erase(row);
    sheet.auto_height_rows.erase(row);
  }
  for (const auto& [row, height] : fitted) {
    if (height <= kFitThreshold) continue;
    const float* now = sheet.row_heights.get(row);
    if (!now || *now != height) sheet.row_heights.insert_or_assign(row, height);
    if (!sheet.auto_height_rows.contains(row)) sheet.auto_height_rows.insert(row);
  }
}

void SheetApp::fit_row_heights(gui::Context& ctx) {
  const auto key = std::make_tuple(doc.doc_id, doc.recalc_count, doc.active_sheet);
  if (row_fit_key == key) return;
  // doc_id is part of the key so that another document with the same recalc count and sheet is
  // still fitted.
  row_fit_key = key;
  gui::TextEngine& engine = gui::text_engine(ctx);
  const TextHeight measure = [&](std::string_view text, float points, bool bold, bool italic, float wrap) {
    const FontId font = cell_font_id(points, bold, italic);
    gui::LayoutJob job;
    job.text = std::string(text);
    job.default_format.family = font.family;
    job.default_format.size = font.size;
    job.wrap_width = wrap;
    return engine.layout(job)->size.y;
  };
  const std::size_t index = std::min<std::size_t>(doc.active_sheet, doc.workbook.sheets.size() - 1);
  fit_sheet_row_heights(doc.workbook.sheets[index], doc.workbook, index, doc.computed(), measure);
}

}  // namespace tabrix_app
