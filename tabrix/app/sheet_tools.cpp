/*
 * Builds the table of sheet tools out of lambdas that forward to the kernel functions, and keeps
 * one shared copy of it. Three of the lambdas drop a call whose sheet index is past the workbook's
 * sheets, and goal seek answers it with no result. sheet_tools() hands out the shared copy by
 * const reference.
 */
#include "tabrix/app/sheet_tools.hpp"

#include "tabrix/kern/tools/auto_filter.hpp"
#include "tabrix/kern/tools/data_tools.hpp"

namespace tabrix_app {
namespace {

// The table is built on the first call, and later calls return the same object, so references to
// it stay valid until the program ends.
SheetTools& installed() {
  static SheetTools tools = kernel_sheet_tools();
  return tools;
}

}  // namespace

SheetTools kernel_sheet_tools() {
  SheetTools tools;
  tools.find_in_sheet = [](const tabrix_kern::Workbook& wb, const tabrix_kern::RecalcResult& results,
                           const std::string& search, bool match_case, bool whole_cell, bool in_formulas) {
    return tabrix_kern::find_in_sheet(wb, results, search, match_case, whole_cell, in_formulas);
  };
  tools.goal_seek = [](const tabrix_kern::Workbook& wb, std::size_t sheet, tabrix_kern::Pos target,
                       std::pair<double, double> serials, tabrix_kern::Pos changing,
                       double goal) -> std::optional<double> {
    // An index equal to the sheet count is already out of range: with 3 sheets, 2 is the last
    // valid one.
    if (sheet >= wb.sheets.size()) return std::nullopt;
    // A fixed seed: every trial of one search sees the same random numbers.
    const tabrix_kern::RecalcClock clock{serials.first, 7};
    // The kernel takes the goal between the two cell positions, while the table's signature has it
    // last.
    return tabrix_kern::goal_seek(wb, sheet, target.row, target.col, goal, changing.row, changing.col, clock);
  };
  tools.apply_filter = [](tabrix_kern::Workbook& wb, const tabrix_kern::RecalcResult& results, std::size_t sheet) {
    if (sheet < wb.sheets.size()) tabrix_kern::apply_filter(wb, results, sheet);
  };
  tools.remove_duplicate_rows = [](tabrix_kern::Workbook& wb, const tabrix_kern::RecalcResult& results,
                                   std::size_t sheet, const tabrix_kern::Area& area, bool header) -> std::size_t {
    // Zero reads the same to the caller as a sheet without duplicates: no row was removed.
    if (sheet >= wb.sheets.size()) return 0;
    return tabrix_kern::remove_duplicate_rows(wb, results, sheet, area, header);
  };
  tools.replace_in_cells = [](tabrix_kern::Workbook& wb, const std::vector<FoundCell>& cells, const std::string& search,
                              const std::string& replacement, bool match_case, std::int32_t year, bool in_formulas) {
    return tabrix_kern::replace_in_cells(wb, cells, search, replacement, match_case, year, in_formulas);
  };
  tools.split_text_to_columns = [](tabrix_kern::Workbook& wb, std::size_t sheet, const tabrix_kern::Area& area,
                                   char32_t delimiter, std::int32_t year) {
    if (sheet < wb.sheets.size()) tabrix_kern::split_text_to_columns(wb, sheet, area, delimiter, year);
  };
  return tools;
}

const SheetTools& sheet_tools() { return installed(); }

}  // namespace tabrix_app
