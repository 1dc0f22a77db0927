#pragma once
// Tables on the slide: where each cell lies (rows grow to fit their text)
// and the painting of cell fills, texts and borders. Cells ignore the table
// shape's rotation, flips and animated placement; only opacity and the
// reveal clip reach them.

#include <cstdint>
#include <vector>

#include "lumivo/canvas/xform.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_canvas {

struct CellRect {
  std::uint64_t row = 0;
  std::uint64_t col = 0;
  float x = 0, y = 0;  // slide points
  float w = 0, h = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// Every anchor cell (both spans at least 1), row by row, left to right. A row
// is as high as its stored height or the tallest text of a cell that spans
// only that row; spans are cut at the table's edges.
std::vector<CellRect> table_cell_rects(const SlidePaint& paint, const lumivo_model::Shape& shape,
                                       const lumivo_model::Table& table);

// Fills and texts of all cells, then every cell's border on top.
void paint_table(const SlidePaint& paint, const lumivo_model::Shape& shape, const lumivo_model::Table& table,
                 float opacity);

}  // namespace lumivo_canvas
