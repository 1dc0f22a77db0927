#include "tabrix/grid/autofit.hpp"

#include <algorithm>
#include <cmath>

#include "tabrix/kern/numfmt/format_value.hpp"

namespace tabrix_grid {

float cell_text_width(const SheetCells& cells, const PaintTheme& theme, const MeasureText& measure, float running,
                      std::uint32_t row, std::uint32_t col) {
  const auto& style = cells.style(row, col);
  auto code = style.number_format ? std::optional<std::string_view>(style.number_format->view()) : std::nullopt;
  std::string text = tabrix_kern::format_value(cells.value(row, col), code).text;
  float size = style.font_size.value_or(12.f);
  Font font = theme.cell_font ? theme.cell_font(size, style.bold, style.italic) : Font{"proportional", size};
  float w = measure(text, font);
  return std::isnan(w) ? running : std::max(running, w);
}

std::optional<float> autofit_width(const SheetCells& cells, const PaintTheme& theme, const MeasureText& measure,
                                   std::uint32_t col) {
  auto used = cells.sheet_ref().used_area();
  if (!used) return std::nullopt;
  std::uint32_t last = std::min(used->r1, used->r0 + kAutofitRows);
  float widest = 0;
  const auto& map = cells.sheet_ref().cells;
  // Only stored cells can show a text (spilled results aside, which are
  // looked up where the column has no stored cell).
  for (std::uint32_t r = used->r0; r <= last; ++r) {
    if (!map.contains(tabrix_kern::Pos{r, col}) && cells.value(r, col).is_empty()) continue;
    widest = cell_text_width(cells, theme, measure, widest, r, col);
  }
  return std::round(std::min(std::max(widest + 14.f, 24.f), 600.f));
}

void autofit_column(const SheetCells& cells, const PaintTheme& theme, gui::TextEngine& engine,
                    const SheetEdits& edits, std::uint32_t col) {
  MeasureText measure = [&](std::string_view text, const Font& font) { return layout_text(engine, text, font)->size.x; };
  auto w = autofit_width(cells, theme, measure, col);
  if (w && edits.autofit_column) edits.autofit_column(col, *w);
}

}  // namespace tabrix_grid
