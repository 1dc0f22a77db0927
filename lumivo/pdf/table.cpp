/*
 * Lays a table out as a grid and paints it in the table's own coordinates. Column widths become
 * running x offsets, row heights are raised to fit the measured text and become y offsets, and
 * each cell's box is read from the two. Drawing starts from these boxes, so fills, text and
 * borders share one geometry.
 */
#include "lumivo/pdf/table.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/pdf/fills.hpp"
#include "lumivo/pdf/geometry.hpp"
#include "lumivo/pdf/text_draw.hpp"
#include "lumivo/pdf/text_layout.hpp"

namespace lumivo_pdf {

using lumivo_model::Cell;
using lumivo_model::Table;

namespace {

float length_or_zero(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
float inset(const lumivo_model::TextBody& body, size_t i) { return std::isfinite(body.inset[i]) ? body.inset[i] : 0.0f; }

}  // namespace

std::vector<CellBox> table_cell_boxes(PdfDrawContext& ctx, const Table& table) {
  const size_t n = table.cols.size(), m = table.rows.size();
  std::vector<float> xs(n + 1, 0.0f);
  for (size_t i = 0; i < n; ++i) xs[i + 1] = xs[i] + length_or_zero(table.cols[i]);

  std::vector<float> heights(m);
  for (size_t r = 0; r < m; ++r) {
    heights[r] = length_or_zero(table.rows[r].height);
    const auto& cells = table.rows[r].cells;
    for (size_t c = 0; c < cells.size(); ++c) {
      const Cell& cell = cells[c];
      // Only cells one row high can grow a row; taller ones and covered cells (span below 1) have
      // no say in the heights.
      if (cell.row_span != 1 || cell.col_span < 1) continue;
      const size_t start = std::min(c, n), end = std::min(c + cell.col_span, n);
      const float width = xs[end] - xs[start] - inset(cell.text, 0) - inset(cell.text, 2);
      const TextLayout layout = layout_text(cell.text, width, ctx.theme(), ctx.slide_number, ctx.measure);
      const float needed = layout.height + inset(cell.text, 1) + inset(cell.text, 3);
      // Rows only ever grow: height 20 with text 30 and insets 4 + 4 becomes 38.
      if (!std::isnan(needed)) heights[r] = std::max(heights[r], needed);
    }
  }
  std::vector<float> ys(m + 1, 0.0f);
  for (size_t r = 0; r < m; ++r) ys[r + 1] = ys[r] + heights[r];

  std::vector<CellBox> boxes;
  for (size_t r = 0; r < m; ++r) {
    const auto& cells = table.rows[r].cells;
    for (size_t c = 0; c < cells.size(); ++c) {
      const Cell& cell = cells[c];
      if (cell.row_span < 1 || cell.col_span < 1) continue;
      CellBox b;
      b.row = r, b.col = c;
      // Indices are clamped to the grid, so a span past the last column ends at the table's edge.
      // Columns 100, 50, 80 give xs 0, 100, 150, 230; a cell at column 1 spanning 2 gets x 100, w
      // 130.
      b.x = xs[std::min(c, n)];
      b.y = ys[std::min(r, m)];
      b.w = xs[std::min(c + cell.col_span, n)] - b.x;
      b.h = ys[std::min(r + cell.row_span, m)] - b.y;
      boxes.push_back(b);
    }
  }
  return boxes;
}

void draw_table(PdfDrawContext& ctx, cairo_t* cr, const Table& table) {
  const std::vector<CellBox> boxes = table_cell_boxes(ctx, table);
  for (const CellBox& b : boxes) {
    const Cell& cell = table.rows[b.row].cells[b.col];
    {
      // The fill path starts at the cell's origin; the block ends the move before the text, which
      // is placed in table coordinates.
      TransformScope move(ctx, cr, Affine::translate(b.x, b.y));
      if (move.active()) paint_fill(ctx, cr, rect_path(0, 0, b.w, b.h), cell.fill, b.w, b.h);
    }
    if (has_text(cell.text)) {
      const float l = inset(cell.text, 0), t = inset(cell.text, 1), r = inset(cell.text, 2), btm = inset(cell.text, 3);
      draw_text_in_rect(ctx, cr, cell.text, b.x + l, b.y + t, std::max(b.w - l - r, 0.0f), b.h - t - btm);
    }
  }
  // A second pass, since a neighbour's later fill would cover half of a shared border.
  if (const auto stroke = pdf_stroke(ctx.theme(), ctx.opacity, &table.border, true)) {
    for (const CellBox& b : boxes) stroke_path(cr, rect_path(b.x, b.y, b.w, b.h), *stroke);
  }
}

}  // namespace lumivo_pdf
