/*
 * Finds a column's width by formatting its cells as displayed, measuring them and keeping the
 * widest. autofit_width does the scan with any measuring function, column_fit_width supplies the
 * text engine and autofit_column stores the result.
 */
#include "tabrix/app/panel_edits.hpp"
#include "tabrix/grid/autofit.hpp"

#include <algorithm>
#include <cmath>

#include "tabrix/grid/shell.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/result_format.hpp"

#include "tabrix/grid/geometry.hpp"

namespace tabrix_grid {

float cell_text_width(const SheetCells& cells, const MeasureText& measure, float running, std::uint32_t row,
                      std::uint32_t col) {
  const auto& style = cells.style(row, col);
  const tabrix_kern::Value value = cells.value(row, col);
  const auto code = tabrix_kern::shown_number_format(cells.workbook, cells.sheet, row, col, value);
  std::string text =
      tabrix_kern::format_value(value, code ? std::optional<std::string_view>(*code) : std::nullopt).text;
  // Cells without a font size of their own are measured at 12.
  float size = style.font_size.value_or(12.f);
  Font font = cell_font(size, style.bold, style.italic);
  float w = measure(text, font);
  return std::isnan(w) ? running : std::max(running, w);
}

std::optional<float> autofit_width(const SheetCells& cells, const MeasureText& measure, std::uint32_t col) {
  auto used = used_area_of(cells.sheet_ref());
  if (!used) return std::nullopt;
  // Both ends are inclusive: with the first used row at index 2, the scan ends at 5002 at the
  // latest.
  std::uint32_t last = std::min(used->r1, used->r0 + kAutofitRows);
  float widest = 0;
  const auto& map = cells.sheet_ref().cells;
  // A header cell of the autofilter keeps room for its drop-down button
  // right of the text.
  const auto& filter = cells.sheet_ref().filter;
  const std::optional<std::uint32_t> header_row =
      filter && col >= filter->area.c0 && col <= filter->area.c1 ? std::optional(filter->area.r0) : std::nullopt;
  // The room goes on the header alone, before the other rows compete: a header text of 40 counts
  // as 58. A header beyond the scanned rows is left out.
  if (header_row && *header_row <= last)
    widest = cell_text_width(cells, measure, 0, *header_row, col) + kDropdownRoom;
  // Only stored cells can show a text (spilled results aside, which are
  // looked up where the column has no stored cell).
  for (std::uint32_t r = used->r0; r <= last; ++r) {
    // An empty optional equals no row number, so nothing is skipped without a filter.
    if (r == header_row) continue;
    // The stored-cell test comes first, so the value lookup here runs only for positions without
    // one.
    if (!map.contains(tabrix_kern::Pos{r, col}) && cells.value(r, col).is_empty()) continue;
    widest = cell_text_width(cells, measure, widest, r, col);
  }
  // A column with no text gives 0 + 14, raised to 24.
  return std::round(std::min(std::max(widest + 14.f, 24.f), 600.f));
}

std::optional<float> column_fit_width(tabrix_app::SheetApp& app, gui::TextEngine& engine, std::size_t sheet,
                                      std::uint32_t col) {
  // Checked before SheetCells is built on the index.
  if (sheet >= app.doc.workbook.sheets.size()) return std::nullopt;
  MeasureText measure = [&](std::string_view text, const Font& font) { return layout_text(engine, text, font)->size.x; };
  SheetCells cells{app.doc.workbook, app.doc.results, sheet};
  return autofit_width(cells, measure, col);
}

void autofit_column(tabrix_app::SheetApp& app, gui::TextEngine& engine, std::uint32_t col) {
  if (auto w = column_fit_width(app, engine, std::size_t(app.doc.active_sheet), col))
    tabrix_app::set_column_width(app.doc, col, *w);
}

}  // namespace tabrix_grid
