/*
 * Works out how a chart's area divides into lines and points and which of them hold names or
 * categories. chart_shape first cuts the area to the used cells, then lets chart_roles judge the
 * values, reading each through chart_cell, the one place where by_rows decides which way lines
 * run.
 */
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
    // The max with the first row keeps the area from inverting when the used cells end above it;
    // the unsigned row count below would wrap otherwise.
    if (a.r1 == kLastRow) a.r1 = std::max(a.r0, used ? used->r1 : a.r0);
    if (a.c1 == kLastCol) a.c1 = std::max(a.c0, used ? used->c1 : a.c0);
  }
  s.data = a;
  const std::uint32_t rows = a.r1 - a.r0 + 1;
  const std::uint32_t cols = a.c1 - a.c0 + 1;
  s.lines = chart.by_rows ? rows : cols;
  s.points = chart.by_rows ? cols : rows;
  const ChartRoles roles = chart_roles(s.lines, s.points, [&](std::uint32_t line, std::uint32_t point) {
    Pos p = chart_cell(chart, a, line, point);
    return cell_value(p.row, p.col);
  });
  s.header = roles.header;
  s.category = roles.category;
  s.first = s.header ? 1 : 0;
  return s;
}

ChartRoles chart_roles(std::uint32_t lines, std::uint32_t points,
                       const std::function<Value(std::uint32_t line, std::uint32_t point)>& value) {
  ChartRoles out;
  if (points >= 2) {
    if (lines == 1) out.header = value(0, 0).is_text();
    for (std::uint32_t l = 1; l < lines && !out.header; ++l) out.header = value(l, 0).is_text();
  }
  const std::uint32_t first = out.header ? 1 : 0;
  if (lines >= 2) {
    for (std::uint32_t p = first; p < points && !out.category; ++p) out.category = value(0, p).is_text();
    if (!out.category) {
      const Value corner = value(0, 0);
      // Numeric categories are told by the corner: years in A2:A4 under an empty A1, beside
      // numbers in column B, make column A the category line.
      out.category = corner.is_empty() || (out.header && corner.is_text());
    }
  }
  return out;
}

}  // namespace tabrix_kern
