#pragma once
// The cell painter: fills (cell, conditional, table bands), data bars, the
// formatted value of every non-empty cell with its font, colour, alignment,
// overflow, underline and strike, note markers, borders and the rules of
// table objects, for one rectangular area of a sheet, into a clipped pane.
// Reads the document, changes nothing.
//
// Passes: fills and bars of the whole area first, so an overflowing text is
// never covered by a neighbour's fill; then texts; then note markers,
// borders and table rules.

#include <cstdint>
#include <string>
#include <vector>

#include "tabrix/grid/draw_list.hpp"
#include "tabrix/grid/geometry.hpp"
#include "tabrix/grid/services.hpp"
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid {

struct CellPaintContext {
  const tabrix_kern::Workbook& workbook;
  const tabrix_kern::RecalcResult& results;
  const SheetPalette& palette;
  std::size_t sheet = 0;
  float zoom = 1;
  bool show_formulas = false;
  const SheetTools* tools = nullptr;  // conditional formats; none: no overrides
};

inline constexpr std::uint32_t kMaxOverflowColumns = 11;
inline constexpr Color kNoteMarker{208, 69, 62, 255};

// The shorter texts a General-format number can show when its text is too
// wide, longest first: fewer decimals (while something other than 0 is
// left), then scientific forms with four down to no decimals.
std::vector<std::string> shorter_general_texts(double x);

// Of a long text, no more than a cell's clip of `width` x `height` can show
// at font size `size`: a character is never narrower than a tenth of the
// size nor a row lower than 0.8 of it. The start of the text, its end when
// `align` is 3 (right) or its middle when 2 (centre); the text itself when
// it is short enough.
std::string_view visible_text(std::string_view text, int align, float width, float height, float size);

// Paints the area's cells. `rect_of` gives a cell's own rectangle (the
// painter joins merged areas itself); `clip` is the pane.
void cell_painter(const CellPaintContext& ctx, gui::TextEngine& engine, DrawList& out, const tabrix_kern::Area& area,
                  CellRectFn rect_of, gui::Rect clip);

}  // namespace tabrix_grid
