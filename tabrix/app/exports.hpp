#pragma once
// CSV import and export and the sheet's PDF as the window's file commands
// use them: the kernel's CSV reader and writer (tabrix/kern/csv) and the
// sheet PDF writer (tabrix/pdf).

#include <cstddef>
#include <expected>
#include <string>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/csv/csv.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/pdf/sheet_pdf.hpp"

namespace tabrix_app {

using tabrix_kern::decode_csv_bytes;
using tabrix_kern::export_csv;
using tabrix_kern::import_csv_counted;

// What the PDF of a sheet looks like; the commands pass the defaults: no
// repeated rows, 15 mm margins, portrait A4, fit to width, no headings.
using PdfPageOptions = tabrix_pdf::SheetPdfOptions;

// The PDF file of the sheet's used area, its tables and charts; the error is
// the message for a sheet too large to print.
std::expected<std::string, std::string> export_sheets_pdf(const tabrix_kern::Workbook& workbook,
                                                          const tabrix_kern::RecalcResult& results, std::size_t sheet,
                                                          const PdfPageOptions& options);

}  // namespace tabrix_app
