#pragma once
// Column autofit: the width that fits the texts shown in a column, measured
// over at most 5,001 rows from the sheet's first used row (the zoom plays no
// part), plus 14, between 24 and 600, whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "tabrix/grid/cells.hpp"
#include "tabrix/grid/draw_list.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid {

inline constexpr std::uint32_t kAutofitRows = 5000;
// Room a filter header keeps for its drop-down button: 16 wide, 2 inside
// the cell's right edge.
inline constexpr float kDropdownRoom = 18;

// The width of a text laid out on one line in a font.
using MeasureText = std::function<float(std::string_view text, const Font& font)>;

// The larger of the running maximum and the width of the cell's display
// text; a width that is not a number leaves the maximum unchanged.
float cell_text_width(const SheetCells& cells, const MeasureText& measure, float running, std::uint32_t row,
                      std::uint32_t col);

// The fitted width of a column; none for a sheet without stored cells.
std::optional<float> autofit_width(const SheetCells& cells, const MeasureText& measure, std::uint32_t col);

// The fitted width of a column of one of the app's sheets, measured with the
// text engine; none for a sheet without stored cells.
std::optional<float> column_fit_width(tabrix_app::SheetApp& app, gui::TextEngine& engine, std::size_t sheet,
                                      std::uint32_t col);

// Fits a column of the app's active sheet and stores the width (one undo
// step); nothing on a sheet without stored cells.
void autofit_column(tabrix_app::SheetApp& app, gui::TextEngine& engine, std::uint32_t col);

}  // namespace tabrix_grid
