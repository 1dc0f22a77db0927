#pragma once
// Saving a workbook as an .xlsx package: every part built in memory in a
// fixed order and packed into a deterministic ZIP archive, so the same
// workbook always gives the same bytes.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/save/context.hpp"

namespace tabrix_kern {

struct SavedWorkbook {
  std::vector<std::uint8_t> bytes;
  std::vector<SaveLoss> losses;  // what the file could not hold; empty when nothing was lost
};

// The parts in packing order, [Content_Types].xml first, before zipping.
std::expected<std::vector<PackagePart>, std::string> build_xlsx_parts(const Workbook& workbook,
                                                                     const RecalcView& results,
                                                                     std::vector<SaveLoss>* losses = nullptr);
std::string write_workbook_part(const Workbook& workbook);
// The standard theme, which other programs need to draw charts.
std::string write_theme_part();
std::string write_content_types(const std::vector<PackagePart>& parts);

// The package bytes, or the message for the user in the interface language.
std::expected<SavedWorkbook, std::string> save_xlsx(const Workbook& workbook, const RecalcView& results);
// The same with the results of the workbook's last recalculation.
std::expected<SavedWorkbook, std::string> save_xlsx(const Workbook& workbook, const RecalcResult& results);

}  // namespace tabrix_kern
