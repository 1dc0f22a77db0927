#pragma once
// CSV import and export and the sheet's PDF as the window's file commands
// use them. These are plain forms: the CSV reader splits on the delimiter
// the first line uses most, and the PDF lists the displayed values of the
// used area as text in columns.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_app {

// A leading UTF-8 byte-order mark dropped; valid UTF-8 as it is, anything
// else read byte by byte as code page 1252 (unassigned bytes as U+FFFD).
std::string decode_csv_bytes(std::string_view bytes);

// A workbook of one sheet named `sheet_name` whose cells hold every
// non-empty field entered as typed input (`year` completes dates typed
// without one). Fields beyond the sheet's last row or column are dropped.
tabrix_kern::Workbook import_csv(std::string_view text, std::string_view sheet_name, std::int32_t year);

// The sheet's used area as CSV text of the displayed values; the delimiter
// is "," in an English interface, else ";".
std::string export_csv(const tabrix_kern::Workbook& workbook, const tabrix_kern::RecalcResult& results,
                       std::size_t sheet);

// What the PDF of a sheet looks like.
struct PdfPageOptions {
  std::uint32_t repeat_rows = 0;
  float margin_mm = 15;
  bool landscape = false;
  bool fit_width = true;
  bool headings = false;
};

// The PDF file of the sheet's used area on A4 pages.
std::string export_sheets_pdf(const tabrix_kern::Workbook& workbook, const tabrix_kern::RecalcResult& results,
                              std::size_t sheet, const PdfPageOptions& options);

}  // namespace tabrix_app
