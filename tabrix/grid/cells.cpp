/*
 * Answers questions about one sheet's cells by passing the workbook, the results and the sheet
 * index to the kernel.
 */
#include "tabrix/grid/cells.hpp"

#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/clip.hpp"

namespace tabrix_grid {

tabrix_kern::Value SheetCells::value(std::uint32_t row, std::uint32_t col) const {
  return tabrix_kern::cell_value(results, workbook, sheet, row, col);
}

tabrix_kern::ComputedValues SheetCells::computed() const {
  // Captures the results' address, not `this`: the function may outlive this SheetCells but not
  // the results.
  const tabrix_kern::RecalcResult* r = &results;
  return [r](const tabrix_kern::CellKey& key) { return r->value_at(key); };
}

std::string SheetCells::display_text(std::uint32_t row, std::uint32_t col) const {
  return tabrix_kern::cell_display_text(workbook, sheet, row, col, computed());
}

const tabrix_kern::CellStyle& SheetCells::style(std::uint32_t row, std::uint32_t col) const {
  // The sheet index must be valid; it is not checked.
  return workbook.sheets[sheet].style_at(row, col);
}

}  // namespace tabrix_grid
