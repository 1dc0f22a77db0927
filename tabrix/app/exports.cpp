/*
 * Passes a PDF request to the sheet PDF writer with std::nullopt as its fourth argument, which
 * callers here cannot set, and returns the result unchanged.
 */
#include "tabrix/app/exports.hpp"

namespace tabrix_app {

std::expected<std::string, std::string> export_sheets_pdf(const tabrix_kern::Workbook& workbook,
                                                          const tabrix_kern::RecalcResult& results, std::size_t sheet,
                                                          const PdfPageOptions& options) {
  return tabrix_pdf::export_sheets_pdf(workbook, results, sheet, std::nullopt, options);
}

}  // namespace tabrix_app
