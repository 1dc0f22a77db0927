#pragma once
// Rows and cells of new tables, emptied row copies, chart series from the
// assistant's JSON, the legend entries of charts and the row texts that
// describe a table. The banded look of a new table and the automatic chart
// colours are fixed here.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "lumivo/canvas/color.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/platform/json.hpp"

namespace lumivo_canvas {

// Height of a new table row, points.
inline constexpr float kNewRowHeight = 34;

// Rows [first, end), each 34 pt high with `columns` empty cells: the first
// row in `first_row` style on plain Accent1, the others in `body` style on
// Accent1 tinted 0.85 (odd rows) and 0.93 (even rows).
std::vector<lumivo_model::Row> new_table_rows(std::size_t first, std::size_t end, std::size_t columns,
                                              const lumivo_model::RunStyle& first_row,
                                              const lumivo_model::RunStyle& body);
// The same with cell (r, c) holding texts[r][c] (empty where a row is short;
// entries beyond the column count are left out).
std::vector<lumivo_model::Row> table_rows_from_texts(const std::vector<std::vector<std::string>>& texts,
                                                     std::size_t columns, const lumivo_model::RunStyle& first_row,
                                                     const lumivo_model::RunStyle& body);

// One list of texts per JSON array (strings as their contents, other values
// as their JSON text); any other value gives an empty list.
std::vector<std::vector<std::string>> json_rows_to_texts(std::span<const platform::json::Value> rows);
// One series per element: "name" when it is a string, else "Reihe n"; the
// numbers of a "values" array; automatic colour.
std::vector<lumivo_model::Series> json_to_series(std::span<const platform::json::Value> elements);

// Cells for a row inserted beside `cells`: fills and properties kept, text
// emptied to one paragraph in the style of its first character, spans 1.
std::vector<lumivo_model::Cell> copy_row_cells_emptied(const std::vector<lumivo_model::Cell>& cells);

struct LegendEntry {
  std::string text;
  Premul color;
};
// Series colours: own colour, else Accent1..6 by index, darkened by 30 %
// from the seventh series on; faded by `opacity`.
std::vector<LegendEntry> legend_entries_for_series(const std::vector<lumivo_model::Series>& series,
                                                   const lumivo_model::Theme& theme, float opacity);
// Pie and doughnut slices: Accent1..6 by index, channels times 0.7 from the
// seventh on; faded by `opacity`.
std::vector<LegendEntry> legend_entries_for_categories(const std::vector<std::string>& categories,
                                                       const lumivo_model::Theme& theme, float opacity);
// The colour of series i (legend_entries_for_series) and of slice i
// (legend_entries_for_categories), alone.
Premul series_color(const lumivo_model::Series& series, std::size_t index, const lumivo_model::Theme& theme,
                    float opacity);
Premul category_color(std::size_t index, const lumivo_model::Theme& theme, float opacity);

// The cells' plain texts of each row joined with " | ".
std::vector<std::string> table_row_texts(const std::vector<lumivo_model::Row>& rows);

}  // namespace lumivo_canvas
