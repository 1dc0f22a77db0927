#include "tabrix/kern/workbook/chart_lines.hpp"

#include <algorithm>

namespace tabrix_kern {

Pos chart_cell(const Chart& chart, const Area& data, std::uint32_t line, std::uint32_t point) {
  return chart.by_rows ? Pos{data.r0 + line, data.c0 + point} : Pos{data.r0 + point, data.c0 + line};
}

Area chart_line_area(const Chart& chart, const Area& data, std::uint32_t line, std::uint32_t first,
                     std::uint32_t last) {
  Pos a = chart_cell(chart, data, line, first);
  Pos b = chart_cell(chart, data, line, last);
  return Area::make(a.row, a.col, b.row, b.col);
}

ChartShape chart_shape(const Chart& chart, const Sheet& sheet, const ChartCellValue& cell_value) {
  ChartShape s;
  Area a = Area::make(chart.data.r0, chart.data.c0, chart.data.r1, chart.data.c1);
  a.r1 = std::min(a.r1, kLastRow);
  a.c1 = std::min(a.c1, kLastCol);
  // A whole column or row would mean a million points: keep what holds cells.
  if (a.r1 == kLastRow || a.c1 == kLastCol) {
    auto used = sheet.used_area();
    if (a.r1 == kLastRow) a.r1 = std::max(a.r0, used ? used->r1 : a.r0);
    if (a.c1 == kLastCol) a.c1 = std::max(a.c0, used ? used->c1 : a.c0);
  }
  s.data = a;
  const std::uint32_t rows = a.r1 - a.r0 + 1;
  const std::uint32_t cols = a.c1 - a.c0 + 1;
  s.lines = chart.by_rows ? rows : cols;
  s.points = chart.by_rows ? cols : rows;
  auto value = [&](std::uint32_t line, std::uint32_t point) {
    Pos p = chart_cell(chart, a, line, point);
    return cell_value(p.row, p.col);
  };
  if (s.lines >= 2 && s.points >= 2) {
    for (std::uint32_t l = 1; l < s.lines && !s.header; ++l) s.header = value(l, 0).is_text();
  }
  s.first = s.header ? 1 : 0;
  if (s.lines >= 2) {
    for (std::uint32_t p = s.first; p < s.points && !s.category; ++p) s.category = value(0, p).is_text();
    if (!s.category) {
      Value corner = value(0, 0);
      s.category = corner.is_empty() || (s.header && corner.is_text());
    }
  }
  return s;
}

}  // namespace tabrix_kern
