/*
 * Lays a table out in two passes and paints from the result. The first pass measures cell texts to
 * settle the row heights; the second walks the grid and sums columns and rows into rectangles, so
 * it needs all heights to be final. Painting looks each cell up again by the row and column kept
 * in its rectangle.
 */
#include "lumivo/canvas/tables.hpp"

#include <algorithm>

#include "lumivo/canvas/fills.hpp"
#include "lumivo/canvas/paint.hpp"
#include "lumivo/model/geom.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

float span_width(const lm::Table& t, std::size_t c, std::size_t span) {
  float w = 0;
  for (std::size_t k = c; k < t.cols.size() && k < c + span; ++k) w += t.cols[k];
  return w;
}

}  // namespace

std::vector<CellRect> table_cell_rects(const SlidePaint& paint, const lm::Shape& shape, const lm::Table& table) {
  const float s = paint.scale;
  std::vector<float> heights;
  heights.reserve(table.rows.size());
  for (const lm::Row& row : table.rows) heights.push_back(row.height);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& cells = table.rows[r].cells;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const lm::Cell& cell = cells[c];
      // A cell spanning several rows raises none of them, so its text may be taller than its
      // rectangle. Cells with a span below 1 get no rectangle and are not measured.
      if (cell.row_span != 1 || cell.col_span < 1) continue;
      const float w = span_width(table, c, cell.col_span);
      // Insets wider than the cell would leave a negative width, so at least 1 point remains.
      const float text_w = std::max(w - cell.text.inset[0] - cell.text.inset[2], 1.0f);
      TextLayoutParams params;
      params.theme = &paint.deck.theme;
      params.slide_number = paint.slide_number;
      params.scale = s;
      // The layout works in screen pixels, hence the width times the scale here and the height
      // divided by it below.
      const TextLayout l = layout_text_body(paint.ctx, paint.host, cell.text, text_w * s, params);
      const float needed = l.height / s + cell.text.inset[1] + cell.text.inset[3];
      heights[r] = std::max(heights[r], needed);
    }
  }
  std::vector<CellRect> out;
  float y = shape.frame.y;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    float x = shape.frame.x;
    const auto& cells = table.rows[r].cells;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const lm::Cell& cell = cells[c];
      if (cell.row_span >= 1 && cell.col_span >= 1) {
        float h = 0;
        for (std::size_t k = r; k < heights.size() && k < r + cell.row_span; ++k) h += heights[k];
        out.push_back({r, c, x, y, span_width(table, c, cell.col_span), h});
      }
      // Cells without a rectangle still move x on, which keeps later cells under their own column.
      x += c < table.cols.size() ? table.cols[c] : 0.0f;
    }
    y += heights[r];
  }
  return out;
}

void paint_table(const SlidePaint& paint, const lm::Shape& shape, const lm::Table& table, float o) {
  const std::vector<CellRect> cells = table_cell_rects(paint, shape, table);
  for (const CellRect& r : cells) {
    const lm::Cell& cell = table.rows[r.row].cells[r.col];
    const ShapeXform xf = rect_xform(paint, {r.x, r.y, r.w, r.h});
    fill_paths(paint, lm::preset_outline("rect", {}, r.w, r.h), xf, cell.fill, o);
    paint_text_in_rect(paint, cell.text, xf, {0, 0, r.w, r.h}, o, std::nullopt);
  }
  if (!table.border.color || !(table.border.width > 0)) return;
  // A second loop, because a later cell's fill would otherwise cover a border already drawn.
  for (const CellRect& r : cells) {
    const ShapeXform xf = rect_xform(paint, {r.x, r.y, r.w, r.h});
    stroke_paths(paint, lm::preset_outline("rect", {}, r.w, r.h), xf, table.border, o, false);
  }
}

}  // namespace lumivo_canvas
