#pragma once
// What the views use of the sheet tools (conditional formats, the
// autofilter's values and hidden rows), as a small table of functions filled
// from the kernel's tools (tabrix/kern/tools).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tabrix/grid/cells.hpp"
#include "tabrix/kern/tools/conditional.hpp"

namespace tabrix_grid {

// What conditional formatting changes in one cell.
struct CondOverride {
  std::optional<tabrix_kern::Rgb> fill;
  std::optional<tabrix_kern::Rgb> text;
  bool bold = false;
  std::optional<std::pair<double, tabrix_kern::Rgb>> bar;  // fill ratio 0..1 and colour
};

struct PosHash {
  std::size_t operator()(const tabrix_kern::Pos& p) const noexcept {
    return (std::size_t(p.row) << 14) ^ std::size_t(p.col);
  }
};
using CondOverrides = std::unordered_map<tabrix_kern::Pos, CondOverride, PosHash>;

struct SheetTools {
  // The overrides of every cell of the area that a rule matches.
  std::function<CondOverrides(const SheetCells&, const tabrix_kern::Area&)> conditional_format_overrides;
  // The distinct display texts of the autofilter's data rows in a column,
  // sorted; empty without an autofilter.
  std::function<std::vector<std::string>(const SheetCells&, std::uint32_t col)> filter_column_values;
};

// The kernel's tools. With a revision (the document and its recalculation
// count) the statistics of colour scales, data bars, top/bottom and
// duplicate rules are kept between frames until the revision changes.
SheetTools kernel_sheet_tools(std::optional<tabrix_kern::StatsRevision> revision = std::nullopt);

// Recomputes the sheet's hidden rows from its autofilter: a data row is
// hidden when, for some condition, its cell's display text in that column
// is one of the hidden values. Rows outside the filter keep their state.
void apply_filter(tabrix_kern::Workbook& workbook, const tabrix_kern::RecalcResult& results, std::size_t sheet);

}  // namespace tabrix_grid
