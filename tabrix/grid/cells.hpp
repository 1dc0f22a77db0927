#pragma once
// Reading the cells of one sheet as the views show them: the value after
// recalculation, the display text under the cell's number format, the style.

#include <cstdint>
#include <optional>
#include <string>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/tools/conditional.hpp"  // StatsRevision
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_grid {

struct SheetCells {
  const tabrix_kern::Workbook& workbook;
  const tabrix_kern::RecalcResult& results;
  std::size_t sheet = 0;
  // The document and its change count, when known: what is read from the
  // cells may then be kept until either changes.
  std::optional<tabrix_kern::StatsRevision> revision;

  // The computed result of a formula or spilled cell, else the stored constant.
  tabrix_kern::Value value(std::uint32_t row, std::uint32_t col) const;
  // The value formatted with the cell's number format; "" for an empty value.
  std::string display_text(std::uint32_t row, std::uint32_t col) const;
  const tabrix_kern::CellStyle& style(std::uint32_t row, std::uint32_t col) const;
  const tabrix_kern::Sheet& sheet_ref() const { return workbook.sheets[sheet]; }
  tabrix_kern::ComputedValues computed() const;
};

}  // namespace tabrix_grid
