#pragma once
// What the views use of the sheet tools and of the document's edit entry,
// as small tables of functions. The shell fills them with its own (every
// edit one undo step followed by a recalculation); `standin_sheet_tools`
// serves tests, the demo and a shell whose tools are not there yet.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tabrix/grid/cells.hpp"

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

// The document edits the views make, each one undo step.
struct SheetEdits {
  std::function<void(std::uint32_t row, std::uint32_t col, const std::string& text)> pick_list_value;
  // Sorts the rows of the area below its header row by a column.
  std::function<void(const tabrix_kern::Area& area, std::uint32_t col, bool ascending)> sort;
  // Replaces the autofilter condition of a column offset (none when empty).
  std::function<void(std::uint32_t col_offset, const std::vector<std::string>& hidden)> filter_condition;
  std::function<void(std::uint32_t col, float width)> autofit_column;
};

// Cell-value rules ("=", "<>", "<", ">", "<=", ">=", between), text
// containment and data bars; other rule kinds change nothing.
SheetTools standin_sheet_tools();

}  // namespace tabrix_grid
