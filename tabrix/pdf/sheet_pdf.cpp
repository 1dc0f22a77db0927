/*
 * Makes the PDF of a sheet in two passes: layout_pdf_pages decides which rows, columns and charts
 * each page holds, and write_pdf_document draws those pages and serializes them. The area comes
 * from export_area; hidden rows and columns drop out, and pack_greedy cuts the rest into column
 * strips and row groups. export_sheets_pdf joins the two passes and puts in a blank page when the
 * layout is empty. Both passes work out the geometry from the options for themselves, so they must
 * be given the same options.
 */
#include "tabrix/pdf/sheet_pdf.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/pdf/render.hpp"
#include "tabrix/pdf/unicode_font.hpp"
#include "tabrix/pdf/writer.hpp"

namespace tabrix_pdf {

using tabrix_kern::kLastCol;
using tabrix_kern::kLastRow;

// std::max lets a NaN margin through, as comparisons with NaN are false; the !(m >= 0) test turns
// it into 0. The cap at a quarter of the shorter side keeps at least half of that side for
// content: 1000 mm on A4 becomes 595.28 / 4 = 148.82 points.
PageGeometry page_geometry(const SheetPdfOptions& options) {
  float w = options.paper == 0 ? 595.28f : 612.0f;
  float h = options.paper == 0 ? 841.89f : 792.0f;
  if (options.landscape) std::swap(w, h);
  float m = std::max(options.margin_mm, 0.0f) * 72.0f / 25.4f;
  if (!(m >= 0)) m = 0;
  m = std::min(m, std::min(w, h) / 4);
  return PageGeometry{w, h, m};
}

std::vector<std::vector<std::uint32_t>> pack_greedy(const std::vector<std::pair<std::uint32_t, float>>& items,
                                                    float available) {
  std::vector<std::vector<std::uint32_t>> groups;
  // Infinity makes the first item open a group, so groups.back() below has a group to refer to; no
  // items give no groups.
  float running = std::numeric_limits<float>::infinity();
  for (const auto& [index, extent] : items) {
    // The slack absorbs float rounding: under fit to width the limit is the sum of the columns
    // itself, and the last column could otherwise slip onto a second strip.
    if (available * 1.00001f + 0.01f < running + extent) {
      groups.emplace_back();
      running = 0;
    }
    groups.back().push_back(index);
    running += extent;
  }
  return groups;
}

namespace {

// The {} takes the page count. The limit is spelled out in each language with its own digit
// grouping, so these texts must change together with kMaxPdfPages.
constexpr tabrix_kern::Localized4 kTooManyPages{
    "Das Blatt ergäbe {} Seiten; als PDF werden höchstens 10.000 Seiten geschrieben. Bitte einen kleineren "
    "Druckbereich wählen.",
    "The sheet would make {} pages; at most 10,000 pages are written as PDF. Please choose a smaller print area.",
    "Sayfa {} PDF sayfası tutardı; en fazla 10.000 sayfa yazılır. Lütfen daha küçük bir yazdırma alanı seçin.",
    "Arkusz dałby {} stron; do PDF zapisuje się najwyżej 10 000 stron. Wybierz mniejszy obszar wydruku.",
};
constexpr tabrix_kern::Localized4 kTooManyCells{
    "Das Blatt ist zu groß für ein PDF ({} Zellen auf den Seiten). Bitte einen kleineren Druckbereich wählen.",
    "The sheet is too large for a PDF ({} cells on the pages). Please choose a smaller print area.",
    "Sayfa PDF için çok büyük (sayfalarda {} hücre). Lütfen daha küçük bir yazdırma alanı seçin.",
    "Arkusz jest za duży na PDF ({} komórek na stronach). Wybierz mniejszy obszar wydruku.",
};

std::optional<Area> unite(const std::optional<Area>& a, const Area& b) {
  return a ? Area::unite(*a, b) : b;
}

bool draws_line(const tabrix_kern::Border& b) { return b.style <= tabrix_kern::kLastLineStyle; }

// Whether a stored cell puts anything on paper: a value or formula, a fill
// or a border. A cell whose style only makes text bold or sets a font shows
// nothing by itself.
bool prints(const tabrix_kern::SheetCell& cell) {
  if (!cell.content.is_empty()) return true;
  const tabrix_kern::CellStyle& style = cell.style.get();
  return style.fill_color || draws_line(style.border_top) || draws_line(style.border_bottom) ||
         draws_line(style.border_left) || draws_line(style.border_right);
}

// The stored cells' area, from the first stored row and column to the last
// row and column that print something: a whole row made bold (16,384 stored
// cells) would otherwise widen the pages until fitting them to the paper's
// width shrinks the text to nothing.
std::optional<Area> printed_cells_area(const tabrix_kern::Sheet& sheet) {
  if (sheet.cells.empty()) return std::nullopt;
  // r0 and r1 rely on the cells being ordered by row. c0 also counts cells that print nothing: a
  // merely bold cell in column A still starts the area there.
  std::uint32_t r0 = sheet.cells.begin()->first.row, c0 = kLastCol;
  std::optional<std::uint32_t> r1, c1;
  for (const auto& [pos, cell] : sheet.cells) {
    c0 = std::min(c0, pos.col);
    if (!prints(cell)) continue;
    r1 = pos.row;
    c1 = std::max(c1.value_or(0), pos.col);
  }
  if (!r1) return std::nullopt;
  Area area{r0, c0, *r1, *c1};
  // A merged area reaches as far as its first cell's content or look.
  for (const Area& merge : sheet.merges) {
    const tabrix_kern::SheetCell* first = sheet.cell_at(merge.r0, merge.c0);
    if (!first || !prints(*first)) continue;
    // Only the far edges can grow, since the merge's first cell is stored and so already inside
    // the area.
    area.r1 = std::max(area.r1, merge.r1);
    area.c1 = std::max(area.c1, merge.c1);
  }
  return area;
}

// The stored cells that print, the spill ranges anchored on the sheet and
// the tables.
std::optional<Area> computed_area(const tabrix_kern::Sheet& sheet, const RecalcResult& results, std::size_t index) {
  std::optional<Area> area = printed_cells_area(sheet);
  results.spill_areas.for_each([&](const tabrix_kern::CellKey& key, const Area& spill) {
    // The spill ranges carry their sheet in the key; those of other sheets are skipped.
    if (key.sheet == index) area = unite(area, spill);
  });
  for (const auto& table : sheet.tables) area = unite(area, table.area);
  return area;
}

// A print area is taken as it stands, empty cells included, unless it spans all rows or all
// columns. Then it is cut to the computed area: columns A:C over data in B1:H40 give B1:C40. No
// overlap gives no area and so no cell pages.
std::optional<Area> export_area(const tabrix_kern::Sheet& sheet, const RecalcResult& results, std::size_t index,
                                const std::optional<Area>& print_area) {
  if (!print_area) return computed_area(sheet, results, index);
  const Area& p = *print_area;
  const bool whole = (p.r0 == 0 && p.r1 == kLastRow) || (p.c0 == 0 && p.c1 == kLastCol);
  if (!whole) return p;
  const auto computed = computed_area(sheet, results, index);
  if (!computed) return std::nullopt;
  const Area out{std::max(p.r0, computed->r0), std::max(p.c0, computed->c0), std::min(p.r1, computed->r1),
                 std::min(p.c1, computed->c1)};
  if (out.r0 > out.r1 || out.c0 > out.c1) return std::nullopt;
  return out;
}

}  // namespace

std::expected<std::vector<PdfPage>, std::string> layout_pdf_pages(const Workbook& workbook,
                                                                  const RecalcResult& results, std::size_t index,
                                                                  const std::optional<Area>& print_area,
                                                                  const SheetPdfOptions& options) {
  std::vector<PdfPage> pages;
  if (index >= workbook.sheets.size()) return pages;
  const tabrix_kern::Sheet& sheet = workbook.sheets[index];
  const PageGeometry g = page_geometry(options);
  const float cw = g.content_width(), ch = g.content_height();

  if (const auto area = export_area(sheet, results, index, print_area)) {
    std::vector<std::pair<std::uint32_t, float>> rows, cols;
    // The 64-bit counter passes the last row without wrapping around.
    for (std::uint64_t r = area->r0; r <= area->r1; ++r)
      if (!sheet.hidden_rows.contains(std::uint32_t(r))) rows.emplace_back(std::uint32_t(r), sheet.row_height(std::uint32_t(r)));
    for (std::uint64_t c = area->c0; c <= area->c1; ++c)
      if (!sheet.hidden_cols.contains(std::uint32_t(c))) cols.emplace_back(std::uint32_t(c), sheet.column_width(std::uint32_t(c)));
    float hw = 0, hh = 0;
    if (options.headings == 1) {
      // The row number column is as wide as the area's last, 1-based row number.
      hw = pdf_text_width(std::to_string(std::uint64_t(area->r1) + 1), false, 10) + 10;
      hh = 18;
    }
    double total = hw;
    for (const auto& c : cols) total += c.second;
    // The headings count toward the width, and the scale only ever shrinks. Ten columns of 84 on
    // A4 give 510.24 / 840 = 0.607.
    const float s = options.fit_to_width && cw < total ? float(cw / total) : 1.0f;
    // From here on lengths are in unscaled sheet units, so the page's space is divided by the
    // scale.
    const float ah = ch / s - hh;
    std::size_t repeated = 0;
    double rh = 0;
    // The end is counted in sheet rows, so a hidden row among the first repeat_rows is not made up
    // for by a later one.
    const std::uint64_t repeat_end = std::uint64_t(area->r0) + options.repeat_rows;
    while (repeated < rows.size() && rows[repeated].first < repeat_end) rh += rows[repeated++].second;
    // Repeating is dropped when it would leave no rows for the body, and so no pages, or take over
    // half of the row space.
    if (repeated == rows.size() || rh > 0.5 * ah) {
      repeated = 0;
      rh = 0;
    }
    const auto strips = pack_greedy(cols, cw / s - hw);
    const std::vector<std::pair<std::uint32_t, float>> body(rows.begin() + std::ptrdiff_t(repeated), rows.end());
    const auto groups = pack_greedy(body, float(ah - rh));
    // Count before building: a huge sheet must be refused, not exhaust memory.
    const std::uint64_t page_count = std::uint64_t(strips.size()) * groups.size();
    if (page_count > kMaxPdfPages) return std::unexpected(tabrix_kern::pick_localized(kTooManyPages, std::to_string(page_count)));
    // Repeated rows are counted once per row group, as they are stored again on each of its pages.
    const std::uint64_t cells = std::uint64_t(cols.size()) * (body.size() + repeated * groups.size());
    if (cells > kMaxPdfCells) return std::unexpected(tabrix_kern::pick_localized(kTooManyCells, std::to_string(cells)));
    for (const auto& strip : strips) {
      for (const auto& group : groups) {
        CellPage page;
        page.rows.reserve(repeated + group.size());
        for (std::size_t i = 0; i < repeated; ++i) page.rows.push_back(rows[i].first);
        page.rows.insert(page.rows.end(), group.begin(), group.end());
        page.cols = strip;
        page.heading_width = hw;
        page.heading_height = hh;
        page.scale = s;
        // Comparing addresses finds the last strip; this needs the loop variable to be a reference
        // into strips.
        page.open_right = !print_area && &strip == &strips.back();
        pages.push_back(PdfPage{index, std::move(page)});
      }
    }
  }

  if (!print_area) {
    std::vector<std::pair<std::uint32_t, float>> charts;
    for (std::size_t i = 0; i < sheet.charts.size(); ++i) {
      const float w = std::max(sheet.charts[i].size.first, 120.0f);
      const float h = std::max(sheet.charts[i].size.second, 90.0f);
      // Shrinks a chart until it fits the content width and, with 16 points added, the content
      // height. A NaN ratio sets no limit.
      float c = (ch - 16) / h;
      if (const float ratio = cw / w; !std::isnan(ratio)) c = std::min(c, ratio);
      c = std::min(c, 1.0f);
      charts.emplace_back(std::uint32_t(i), h * c + 16);
    }
    for (auto& group : pack_greedy(charts, ch)) pages.push_back(PdfPage{index, ChartPage{std::move(group)}});
  }
  return pages;
}

std::string write_pdf_document(const Workbook& workbook, const RecalcResult& results,
                               const SheetPdfOptions& options, const std::vector<PdfPage>& pages) {
  const PageGeometry g = page_geometry(options);
  PdfFile file;
  file.width = g.width;
  file.height = g.height;
  UnicodeFonts unicode;
  const TextPainter painter{&unicode};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    file.contents.push_back(
        render_pdf_page(workbook, results, options.gridlines != 0, g, pages[i], i + 1, pages.size(), painter));
  }
  // Comes after the loop, when the painter has drawn the text of all pages.
  unicode.add_to(file, 8 + 2 * pages.size());
  return serialize_pdf(file);
}

std::expected<std::string, std::string> export_sheets_pdf(const Workbook& workbook, const RecalcResult& results,
                                                          std::size_t sheet, const std::optional<Area>& print_area,
                                                          const SheetPdfOptions& options) {
  auto pages = layout_pdf_pages(workbook, results, sheet, print_area, options);
  if (!pages) return std::unexpected(std::move(pages.error()));
  if (pages->empty()) pages->push_back(PdfPage{sheet, BlankPage{}});
  return write_pdf_document(workbook, results, options, *pages);
}

}  // namespace tabrix_pdf
