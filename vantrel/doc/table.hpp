#pragma once
// Tables of the text document: a stretch of consecutive body paragraphs
// carrying a CellRef, plus a TableDef with the column widths. These
// operations create and reshape such stretches through the grid form of
// table_grid and write the grid back with dense row and column numbers.

#include <cstdint>
#include <optional>

#include "vantrel/doc/edit.hpp"
#include "vantrel/doc/model.hpp"

namespace vantrel_doc {

enum class TableOp : std::uint8_t {
  RowAbove = 0,     // "table.row_above"
  RowBelow = 1,     // "table.row_below"
  ColLeft = 2,      // "table.col_left"
  ColRight = 3,     // "table.col_right"
  DeleteRow = 4,    // "table.delete_row"
  DeleteCol = 5,    // "table.delete_col"
  DeleteTable = 6,  // "table.delete"
};

// Sizes beyond these are refused: far past any real document, small enough
// that a request from outside cannot exhaust memory.
inline constexpr std::uint32_t kMaxTableRows = 32767;
inline constexpr std::uint32_t kMaxTableCols = 63;

// Inserts a table of empty cells at the position and returns the index of its
// first cell. Nothing changes (and `para` comes back) inside a table cell, or
// for 0 rows or columns or a size past the limits above.
std::size_t insert_table(Document& doc, std::size_t para, std::size_t offset, std::uint32_t rows,
                         std::uint32_t cols);

// Applies `op` to the table holding paragraph `para`; returns the caret.
DocPos table_edit(Document& doc, std::size_t para, std::size_t offset, TableOp op);

// Tab (backward false) or Shift+Tab in a table: the next or previous cell
// selected whole; Tab in the last cell adds a row. None: not in a table or
// nothing to do.
std::optional<Selection> table_tab(Document& doc, std::size_t para, std::size_t offset, bool backward);

}  // namespace vantrel_doc
