/*
 * Adapts the kernel's conditional-format and filter functions to the types the views take.
 * kernel_sheet_tools returns two lambdas that check the sheet index before they ask the kernel;
 * the overrides then pass through to_grid. apply_filter makes the same check and changes nothing
 * for an index past the last sheet.
 */
#include "tabrix/grid/services.hpp"

#include "tabrix/kern/tools/auto_filter.hpp"

namespace tabrix_grid {

namespace {

CondOverrides to_grid(const tabrix_kern::CellOverrides& in) {
  CondOverrides out;
  out.reserve(in.size());
  for (const auto& [pos, o] : in) {
    CondOverride g;
    g.fill = o.fill;
    g.text = o.text_color;
    g.bold = o.bold;
    if (o.bar) g.bar = std::pair{double(o.bar->fraction), o.bar->color};
    out.emplace(pos, g);
  }
  return out;
}

// The views run on the main thread only; one cache serves every window, and
// a window's revision tells its statistics apart.
tabrix_kern::ConditionalStatsCache& stats_cache() {
  static tabrix_kern::ConditionalStatsCache cache;
  return cache;
}

}  // namespace

SheetTools kernel_sheet_tools(std::optional<tabrix_kern::StatsRevision> revision) {
  SheetTools tools;
  // The revision is copied into the closure, so a SheetTools stays tied to the one it was made
  // with. After an edit the caller needs a new table made with the new revision.
  tools.conditional_format_overrides = [revision](const SheetCells& cells, const tabrix_kern::Area& area) {
    if (cells.sheet >= cells.workbook.sheets.size()) return CondOverrides{};
    // Without a revision nothing tells old statistics from current ones, so that call goes without
    // the shared cache.
    if (revision)
      return to_grid(tabrix_kern::conditional_format_overrides(cells.workbook, cells.results, cells.sheet, area,
                                                               stats_cache(), *revision));
    return to_grid(tabrix_kern::conditional_format_overrides(cells.workbook, cells.results, cells.sheet, area));
  };
  tools.filter_column_values = [](const SheetCells& cells, std::uint32_t col) {
    if (cells.sheet >= cells.workbook.sheets.size()) return std::vector<std::string>{};
    return tabrix_kern::filter_column_values(cells.workbook, cells.results, cells.sheet, col);
  };
  return tools;
}

void apply_filter(tabrix_kern::Workbook& workbook, const tabrix_kern::RecalcResult& results, std::size_t sheet) {
  if (sheet < workbook.sheets.size()) tabrix_kern::apply_filter(workbook, results, sheet);
}

}  // namespace tabrix_grid
