#pragma once
// The PDF of one sheet: its cell area cut into pages (down first, then
// across), then pages holding its charts, each page with the sheet name on
// top and "Seite 3 von 7" (in the kernel language) at the bottom. The
// program's PDF and print commands call export_sheets_pdf and save or print
// the bytes.
//
// The cell area runs from the first stored cell's row and column to the last
// row and column that print something (a value, a fill, a border), and over
// the sheet's spill ranges and tables: cells that are only bold add nothing.
//
// Sheet lengths are used as points; a column without a width is 84, a row
// without a height 22. Text that the standard Helvetica cannot show (Turkish
// and Polish letters, other scripts) is drawn in an embedded subset of a
// Unicode font (unicode_font.hpp).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tabrix/kern/calc/context.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_pdf {

using tabrix_kern::Area;
using tabrix_kern::RecalcResult;
using tabrix_kern::Workbook;

struct SheetPdfOptions {
  std::uint32_t repeat_rows = 0;  // rows at the top of the area repeated on every page of a strip
  float margin_mm = 15.0f;        // all four sides
  std::uint8_t landscape = 0;
  std::uint8_t paper = 0;         // 0 A4, anything else US Letter
  std::uint8_t fit_to_width = 1;  // shrink so that all columns fit one page width
  std::uint8_t gridlines = 0;
  std::int32_t headings = 0;      // 1: row numbers and column letters
};

// Points; computed once per export.
struct PageGeometry {
  float width = 0;
  float height = 0;
  float margin = 0;
  float content_width() const { return width - 2 * margin; }
  float content_height() const { return height - 2 * margin - 32; }
};

struct CellPage {
  std::vector<std::uint32_t> rows;  // repeated rows first, then the page's own
  std::vector<std::uint32_t> cols;
  float heading_width = 0;
  float heading_height = 0;
  float scale = 1;
  // No page shows the sheet's columns right of these (the last strip of the
  // used area): text may run on into the sheet's empty columns there.
  bool open_right = false;
};
struct ChartPage {
  std::vector<std::uint32_t> charts;  // indices into the sheet's charts, top to bottom
};
struct BlankPage {};

struct PdfPage {
  std::size_t sheet = 0;
  std::variant<CellPage, ChartPage, BlankPage> kind;
};

// The most pages and page cells one export makes; beyond them it is refused
// with a message instead of exhausting memory.
inline constexpr std::uint64_t kMaxPdfPages = 10'000;
inline constexpr std::uint64_t kMaxPdfCells = 20'000'000;

PageGeometry page_geometry(const SheetPdfOptions& options);

// Greedy packing of (index, extent) items into groups of at most `available`
// extent; an item larger than that gets a group of its own.
std::vector<std::vector<std::uint32_t>> pack_greedy(const std::vector<std::pair<std::uint32_t, float>>& items,
                                                    float available);

// The pages, or the message when there would be too many.
std::expected<std::vector<PdfPage>, std::string> layout_pdf_pages(const Workbook& workbook,
                                                                  const RecalcResult& results, std::size_t sheet,
                                                                  const std::optional<Area>& print_area,
                                                                  const SheetPdfOptions& options);

// The file's bytes; a sheet without anything to print gives one blank page
// with its header and footer. Fails only with the too-many-pages message.
std::expected<std::string, std::string> export_sheets_pdf(const Workbook& workbook, const RecalcResult& results,
                                                          std::size_t sheet, const std::optional<Area>& print_area,
                                                          const SheetPdfOptions& options);

// The file of the given pages.
std::string write_pdf_document(const Workbook& workbook, const RecalcResult& results,
                               const SheetPdfOptions& options, const std::vector<PdfPage>& pages);

}  // namespace tabrix_pdf
