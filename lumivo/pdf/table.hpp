#pragma once
// Table shapes in the PDF: the grid from column widths and row heights, rows
// grown to fit their cells' text, then cell fills, cell text and cell borders
// (on top), with merged cells. In the shape's frame space; the shape's own
// fill and line are not drawn and the table may reach past its frame.

#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pdf/context.hpp"

namespace lumivo_pdf {

// The box of one drawn cell: its row and column and where it lies.
struct CellBox {
  size_t row = 0, col = 0;
  float x = 0, y = 0, w = 0, h = 0;
};

// Cell boxes in row order, covered cells left out; rows already grown.
std::vector<CellBox> table_cell_boxes(PdfDrawContext& ctx, const lumivo_model::Table& table);

void draw_table(PdfDrawContext& ctx, cairo_t* cr, const lumivo_model::Table& table);

}  // namespace lumivo_pdf
