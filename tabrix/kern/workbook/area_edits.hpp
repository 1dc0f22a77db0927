#pragma once
// Edits of every position of an area, as sheet-wide selections ask for
// them: a format, typed input into every cell, many cells written at once.
// Each costs what the area holds plus what it writes. A format of whole
// rows, whole columns or the whole sheet becomes the format of those rows or
// columns (Sheet::row_styles, col_styles), not a cell per position; cells
// are written only where a position's own format must differ from its
// row's or column's. An edit that would still write more than
// kMaxAreaEditCells cells changes nothing and says so.

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern {

// The most cells one edit writes (two columns' worth and a little less).
inline constexpr std::uint64_t kMaxAreaEditCells = 2'000'000;

// The message of an edit refused for its size, in the kernel language.
std::string area_too_large_message();

// Positions of the area, counted in 64 bits; 0 for an inverted area.
std::uint64_t area_positions(const Area& area);

// Stores every cell as Sheet::put_cell does (an empty cell with its
// position's base style is removed), in one ordered pass over the sheet's
// cells when they are many. Entries may come in any order; of two for one
// position the later wins.
void put_cells(Sheet& sheet, std::vector<std::pair<Pos, SheetCell>> cells);

using StyleChange = std::function<void(CellStyle&)>;

// Applies the change to the style of every position of the area: to the
// format of each whole row, whole column (or both, for the whole sheet) the
// area covers, to each stored cell in it, and to the positions that show
// another row's or column's format, which get a cell of their own. A
// change that leaves the default style as it is costs what the area holds;
// one that formats empty positions of an area that is neither whole rows
// nor whole columns writes a cell per position.
std::expected<void, std::string> restyle_area(Sheet& sheet, const Area& area, const StyleChange& change);

// Typed input into every position of the area, each keeping its style (an
// implied number format goes to cells without one): a formula with its
// relative references moved by the position's distance from the area's
// first cell, a constant as it is. An empty input empties the stored
// cells' contents only.
std::expected<void, std::string> set_input_in_area(Sheet& sheet, const Area& area, const TypedInput& input);

}  // namespace tabrix_kern
