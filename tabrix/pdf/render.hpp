#pragma once
// The content stream of one page of the sheet PDF: header and footer, then a
// cell page's fills, data bars, gridlines, table rules, texts, borders and
// headings, or a chart page's charts. Coordinates are computed top-down from
// the paper's top edge and turned around when written.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tabrix/kern/tools/conditional.hpp"
#include "tabrix/pdf/sheet_pdf.hpp"
#include "tabrix/pdf/writer.hpp"

namespace tabrix_pdf {

class UnicodeFonts;

// How text reaches the page: Helvetica in WinAnsi, or the embedded Unicode
// faces for text Helvetica cannot show (when `unicode` has them).
struct TextPainter {
  UnicodeFonts* unicode = nullptr;
  float width(std::string_view text, bool bold, float size) const;
  // The text operation at (x, baseline) in PDF coordinates.
  void draw(ContentStream& out, int font, float size, Rgb color, float x, float baseline, std::string_view text) const;
};

std::string render_pdf_page(const Workbook& workbook, const RecalcResult& results, bool gridlines,
                            const PageGeometry& geometry, const PdfPage& page, std::size_t page_number,
                            std::size_t page_count, const TextPainter& painter = {});

// ---- pieces shared by the cell and chart pages, open for tests

struct Span {
  float pos = 0;
  float size = 0;
};

// One laid-out cell text: the lines at their positions (top-down).
struct TextLine {
  float x = 0;
  float baseline = 0;
  float width = 0;
  std::string text;
};
struct CellTextItem {
  tabrix_kern::Value value;
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  std::array<float, 4> rect{};  // x, y, w, h; grown by overflow
  bool merged = false;
  std::optional<tabrix_kern::CellOverride> override;
  bool bold = false;
  // Filled by layout_cell_text.
  std::vector<TextLine> lines;
  int font = 1;
  float size = 12;
  bool clip = false;
  bool underline = false;
  bool strike = false;
  Rgb color;
};

struct CellPageContext {
  const Workbook& workbook;
  const RecalcResult& results;
  const tabrix_kern::Sheet& sheet;
  std::size_t sheet_index = 0;
  const CellPage& page;
  std::vector<Span> rows;  // parallel to page.rows
  std::vector<Span> cols;  // parallel to page.cols
  std::vector<Area> merges_on_page;
  TextPainter painter;
  float content_right = 0;  // where the page's content area ends, x
};

void layout_cell_text(const CellPageContext& ctx, CellTextItem& item);

// The text colour by contrast with a background: white on dark fills.
Rgb contrast_text(Rgb background);

// Chart helpers.
std::vector<double> axis_ticks(double lo, double hi);
// Angles in radians, 0 at three o'clock, growing clockwise on the page;
// centre in PDF coordinates.
std::string arc_slice_path(float cx, float cy, float radius, double start, double end, float page_height);
void render_chart(const Workbook& workbook, const RecalcResult& results, std::size_t sheet,
                  const tabrix_kern::Chart& chart, float box_x, float box_top, float box_w, float box_h,
                  const PageGeometry& geometry, ContentStream& out, const TextPainter& painter);

}  // namespace tabrix_pdf
