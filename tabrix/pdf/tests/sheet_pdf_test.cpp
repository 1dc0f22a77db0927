/*
 * Tests the sheet PDF at three levels: the page layout as data, the text and chart helpers with
 * hand-made input, and whole exports. The exports are written to a temporary folder and read back
 * by command line tools, whose text, font list or pixels are then checked; such a test is skipped
 * where its tools are missing. A last test compares the bytes with a stored file. The expected
 * positions rest on A4 with the default margin, which puts the content's corner at 42.52 and
 * 58.52, and on default cells of 84 by 22. Tests that look for localized words set the language
 * first.
 */
#include "tabrix/pdf/sheet_pdf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shared/gui/tests/mixed_line.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/pdf/render.hpp"

namespace tabrix_pdf {
namespace {

using tabrix_kern::CellContent;
using tabrix_kern::ScopedUiLanguage;
using tabrix_kern::UiLanguage;
using tabrix_kern::Value;

// Starts from an empty earlier result and a default clock, so nothing carries over from one call
// to the next.
RecalcResult recalc(const Workbook& wb) { return tabrix_kern::recalculate(wb, RecalcResult{}, tabrix_kern::RecalcClock{}); }
CellContent num(double x) { return CellContent(Value::number(x)); }
CellContent txt(std::string_view t) { return CellContent(Value::text(tabrix_kern::SharedText(t))); }

Workbook one_sheet(std::string name = "Daten") {
  Workbook wb;
  wb.sheets.push_back(tabrix_kern::Sheet::named(std::move(name)));
  return wb;
}

// A refused layout marks the test as failed and gives an empty list, so callers check the size
// before they index into it.
std::vector<PdfPage> pages_of(const Workbook& wb, const SheetPdfOptions& o = {}, std::optional<Area> area = {}) {
  auto pages = layout_pdf_pages(wb, recalc(wb), 0, area, o);
  EXPECT_TRUE(pages);
  return pages ? *pages : std::vector<PdfPage>{};
}
// std::get throws when the page holds charts or is blank, which fails the test.
const CellPage& cells(const PdfPage& p) { return std::get<CellPage>(p.kind); }

// 15 mm are 15 * 72 / 25.4 = 42.52 points. Two margins leave 595.28 - 85.04 = 510.24 across; down
// the page another 32 go to header and footer, leaving 724.85. The margin plus 16 is the content's
// top edge that the drawing tests count from.
TEST(SheetPdfLayout, Geometry) {
  const PageGeometry g = page_geometry({});
  EXPECT_NEAR(g.margin, 42.52, 0.005);
  EXPECT_NEAR(g.content_width(), 510.24, 0.005);
  EXPECT_NEAR(g.content_height(), 724.85, 0.005);
  EXPECT_NEAR(g.margin + 16, 58.52, 0.005);
  SheetPdfOptions huge;
  // Far more than the paper, so the cap of a quarter of the shorter side applies.
  huge.margin_mm = 1000;
  EXPECT_NEAR(page_geometry(huge).margin, 595.28 / 4, 0.001);
}

TEST(SheetPdfLayout, PackGreedy) {
  using G = std::vector<std::vector<std::uint32_t>>;
  EXPECT_EQ(pack_greedy({}, 10), G{});
  // Two items fill the 8 exactly; the third would make 12 and opens a new group.
  EXPECT_EQ(pack_greedy({{0, 4}, {1, 4}, {2, 4}}, 8), (G{{0, 1}, {2}}));
  EXPECT_EQ(pack_greedy({{0, 20}, {1, 1}}, 8), (G{{0}, {1}})) << "too large: a group of its own";
}

TEST(SheetPdfLayout, FitToWidthAndStrips) {
  Workbook wb = one_sheet();
  wb.sheets[0].set_content(0, 0, num(1));
  // Column J ends the area, so the empty columns between count too: 10 * 84 = 840 points, shrunk
  // to the content width of 510.24.
  wb.sheets[0].set_content(0, 9, num(1));
  auto fit = pages_of(wb);
  ASSERT_EQ(fit.size(), 1u);
  EXPECT_EQ(cells(fit[0]).cols.size(), 10u);
  EXPECT_NEAR(cells(fit[0]).scale, 510.24 / 840.0, 1e-5);
  SheetPdfOptions plain;
  // Without shrinking, 510.24 holds six columns of 84 (504), and the other four go onto a second
  // strip. The 100 rows split into 32, 32, 32 and 4, so each strip has four pages.
  plain.fit_to_width = 0;
  wb.sheets[0].set_content(99, 0, num(1));  // 100 rows: more than one page high
  auto strips = pages_of(wb, plain);
  ASSERT_EQ(strips.size(), 8u) << "two strips of four pages";
  EXPECT_EQ(cells(strips[0]).cols.size(), 6u);
  EXPECT_EQ(cells(strips[3]).cols.size(), 6u) << "down first";
  // Page 4 starts the second strip, after all row groups of the first.
  EXPECT_EQ(cells(strips[4]).cols.size(), 4u);
  EXPECT_EQ(cells(strips[0]).rows.front(), 0u);
  EXPECT_EQ(cells(strips[1]).rows.front(), 32u) << "32 rows of 22 fit 724.85";
}

TEST(SheetPdfLayout, RowsHiddenTallAndRepeated) {
  Workbook wb = one_sheet();
  auto& s = wb.sheets[0];
  for (std::uint32_t r = 0; r < 200; ++r) s.set_content(r, 0, num(r));
  s.hidden_rows.insert(5);
  // Column A holds the 200 numbers but is hidden, so its rows still set the area's length while
  // only column B is printed.
  s.hidden_cols.insert(0);
  s.set_content(0, 1, num(1));
  SheetPdfOptions o;
  o.repeat_rows = 2;
  auto pages = pages_of(wb, o);
  ASSERT_GT(pages.size(), 1u);
  for (const auto& p : pages) {
    // The first two rows lead each page. On the first page they are not doubled, because the body
    // begins after the repeated rows.
    EXPECT_EQ(cells(p).rows[0], 0u);
    EXPECT_EQ(cells(p).rows[1], 1u);
    EXPECT_EQ(cells(p).cols, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(std::count(cells(p).rows.begin(), cells(p).rows.end(), 5u), 0);
  }
  // Rows 0 and 1 now take 400 + 22 = 422 points, over half of 724.85.
  s.row_heights.insert_or_assign(0, 400.0f);  // taller than half the row space: nothing repeats
  s.row_heights.insert_or_assign(50, 2000.0f);
  pages = pages_of(wb, o);
  bool alone = false;
  for (const auto& p : pages) {
    // Fails for a page after the first that still begins with rows 0 and 1.
    EXPECT_NE(cells(p).rows[0] == 0 && cells(p).rows.size() > 1 && cells(p).rows[1] == 1 && &p != &pages[0], true);
    // The 2000 points of row 50 exceed a page, so neither the row before nor the row after can
    // share its group.
    if (cells(p).rows == std::vector<std::uint32_t>{50}) alone = true;
  }
  EXPECT_TRUE(alone) << "a row taller than a page has a page of its own";
}

TEST(SheetPdfLayout, AreasAndCharts) {
  Workbook wb = one_sheet();
  auto& s = wb.sheets[0];
  // The cells B40 and H1 make the used area B1:H40. The print area A:C cuts this to B1:C40, and 40
  // rows of 22 need 880 points, hence two pages.
  s.set_content(39, 1, num(1));
  s.set_content(0, 7, num(1));
  auto pages = pages_of(wb, {}, Area{0, 0, tabrix_kern::kLastRow, 2});
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(cells(pages[1]).rows.back(), 39u) << "a whole-column print area ends with the data";
  EXPECT_EQ(cells(pages[0]).cols, (std::vector<std::uint32_t>{1, 2})) << "the used area starts in column B";

  Workbook charts = one_sheet();
  for (float h : {300.f, 300.f, 300.f}) {
    tabrix_kern::Chart c;
    // Each of these takes 300 + 16 = 316 points. Two make 632 and fit into 724.85, a third would
    // make 948. The second page then holds 316 + 106 = 422.
    c.size = {400, h};
    charts.sheets[0].charts.push_back(c);
  }
  charts.sheets[0].charts.push_back(tabrix_kern::Chart{});  // stored 0 x 0: laid out 120 x 90
  pages = pages_of(charts);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(std::get<ChartPage>(pages[0].kind).charts, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(std::get<ChartPage>(pages[1].kind).charts, (std::vector<std::uint32_t>{2, 3}));
  // An area that spans neither all rows nor all columns is used as given, so even this sheet
  // without cells gets a cell page.
  for (const auto& p : pages_of(charts, {}, Area{0, 0, 3, 3}))
    EXPECT_TRUE(std::holds_alternative<CellPage>(p.kind)) << "with a print area no chart pages";
}

// The area ends where the last cell prints something: a whole row made
// bold (its 16,384 cells stored) neither widens the pages nor shrinks their
// text, while a fill, a border or a merged title reaches as far as it goes.
TEST(SheetPdfLayout, CellsThatPrintNothingDoNotWidenTheArea) {
  tabrix_kern::CellStyle bold;
  bold.bold = true;
  tabrix_kern::CellStyle filled;
  filled.fill_color = tabrix_kern::Rgb{255, 255, 0};
  tabrix_kern::CellStyle boxed;
  boxed.border_bottom = tabrix_kern::Border{0, {0, 0, 0}};
  tabrix_kern::CellStyle unknown_line;
  // A style number above kLastLineStyle must count as no border, or the area would reach E7.
  unknown_line.border_top = tabrix_kern::Border{40, {0, 0, 0}};  // no line the model draws
  struct Case {
    const char* why;
    std::optional<tabrix_kern::CellStyle> extra;  // at E7, besides bold row 1 and A1:C3
    std::optional<Area> merge;
    // Zero-based and inclusive: E7 is row 6, column 4.
    std::uint32_t last_row, last_col;
  } cases[] = {
      {"bold cells only", std::nullopt, std::nullopt, 2, 2},
      {"a filled cell", filled, std::nullopt, 6, 4},
      {"a bordered cell", boxed, std::nullopt, 6, 4},
      {"a line of no known style", unknown_line, std::nullopt, 2, 2},
      {"a merged title over A1:F1", std::nullopt, Area{0, 0, 0, 5}, 2, 5},
  };
  // The widest case ends at column F, 6 * 84 = 504 points, which still fits the 510.24 of the
  // page. A scale of exactly 1 therefore shows that the bold cells further right were left out of
  // the width.
  for (const Case& c : cases) {
    Workbook wb = one_sheet();
    auto& s = wb.sheets[0];
    for (std::uint32_t col = 0; col <= tabrix_kern::kLastCol; ++col) s.set_style(0, col, bold);
    for (std::uint32_t r = 0; r < 3; ++r)
      for (std::uint32_t col = 0; col < 3; ++col) s.set_content(r, col, num(r * 3 + col));
    if (c.extra) s.set_style(6, 4, *c.extra);
    // The merge counts because its first cell, A1, holds a number.
    if (c.merge) s.merges.push_back(*c.merge);
    auto pages = pages_of(wb);
    ASSERT_EQ(pages.size(), 1u) << c.why;
    EXPECT_EQ(cells(pages[0]).rows.back(), c.last_row) << c.why;
    EXPECT_EQ(cells(pages[0]).cols.back(), c.last_col) << c.why;
    EXPECT_EQ(cells(pages[0]).scale, 1.0f) << c.why;
  }
  // Bold cells alone print nothing: one blank page.
  Workbook only_bold = one_sheet();
  for (std::uint32_t col = 0; col < 100; ++col) only_bold.sheets[0].set_style(4, col, bold);
  // The layout gives no pages here; the blank page is added later by export_sheets_pdf.
  EXPECT_TRUE(pages_of(only_bold).empty());
}

TEST(SheetPdfLayout, TooManyPagesAreRefused) {
  Workbook wb = one_sheet();
  wb.sheets[0].set_content(0, 0, num(1));
  // Two cells are enough, since the rows between them count as well. At 32 rows a page, a single
  // strip passes the limit of 10,000 pages after 320,000 rows.
  wb.sheets[0].set_content(tabrix_kern::kLastRow, 0, num(1));
  // The message is looked up in the current language, and only the English one groups the digits
  // as 10,000.
  ScopedUiLanguage english(UiLanguage::English);
  auto pdf = export_sheets_pdf(wb, recalc(wb), 0, std::nullopt, {});
  ASSERT_FALSE(pdf);
  EXPECT_NE(pdf.error().find("10,000"), std::string::npos) << pdf.error();
  wb.sheets[0].set_content(tabrix_kern::kLastRow, 0, num(0));
  // Now the cell limit has to refuse the sheet. Fitting 16,384 columns to one page shrinks it so
  // far that a page takes tens of thousands of rows, so the page count stays low. Already 2,001
  // rows by 16,384 columns are about 32.8 million cells, over the 20 million allowed.
  wb.sheets[0].set_content(0, tabrix_kern::kLastCol, num(1));
  wb.sheets[0].set_content(2000, 0, num(1));
  EXPECT_FALSE(export_sheets_pdf(wb, recalc(wb), 0, std::nullopt, {})) << "fit to width packs millions of cells";
}

TEST(SheetPdfRender, CellTextLayout) {
  Workbook wb = one_sheet();
  auto& s = wb.sheets[0];
  s.set_content(0, 0, num(1234567));
  s.set_content(1, 0, num(123456789012345));
  tabrix_kern::CellStyle wrap;
  wrap.wrap = true;
  s.put_cell(2, 0, tabrix_kern::SheetCell{num(123456789012345), wrap});
  s.set_content(3, 0, txt("a rather long text that runs on and on and on and on"));
  s.set_content(3, 3, txt("stop"));
  const RecalcResult results = recalc(wb);
  CellPage page;
  page.rows = {0, 1, 2, 3};
  page.cols = {0, 1, 2, 3};
  // The context holds references, so the workbook, results and page must outlive it. The default
  // painter has no Unicode faces, hence widths are those of Helvetica.
  CellPageContext ctx{wb, results, s, 0, page, {}, {}, {}, {}};
  for (int i = 0; i < 4; ++i) {
    ctx.rows.push_back(Span{58.52f + 22 * i, 22});
    ctx.cols.push_back(Span{42.52f + 84 * i, 84});
  }
  // Fills only what layout_cell_text needs for a cell in column A; the lines, the clip flag and
  // the grown rect are its results.
  auto laid = [&](std::uint32_t row) {
    CellTextItem item;
    item.value = tabrix_kern::cell_value(results, wb, 0, row, 0);
    item.row = row;
    item.rect = {42.52f, 58.52f + 22 * row, 84, 22};
    layout_cell_text(ctx, item);
    return item;
  };
  EXPECT_EQ(laid(0).lines[0].text, "1234567");
  // The number is too wide for the cell and may not be cut, so it becomes a row of # signs, as
  // many as fit between the insets of 5 on both sides: 84 - 10 = 74 points hold eleven at about
  // 6.7 each.
  EXPECT_EQ(laid(1).lines[0].text, std::string(11, '#'));
  const CellTextItem wrapped = laid(2);
  EXPECT_FALSE(wrapped.lines[0].text.starts_with("#")) << "a wrapped number is drawn as it is";
  EXPECT_TRUE(wrapped.clip);
  // Fifteen digits are about 100 points wide. Aligned to the right edge they begin left of the
  // cell, and clipping keeps them out of its neighbour.
  EXPECT_LT(wrapped.lines[0].x, 42.52f);
  const CellTextItem overflow = laid(3);
  // Three columns of 84: the cell's own and the empty B and C. D4 holds a text and ends the run.
  EXPECT_FLOAT_EQ(overflow.rect[2], 252) << "runs across B and C, stops before D";
  EXPECT_TRUE(overflow.clip);
}

// Wrapped text keeps its alignment in the PDF as on screen: every line of a
// centred cell is centred in its box, of a right-aligned one ends at its
// right edge, numbers included.
TEST(SheetPdfRender, WrappedTextKeepsItsAlignment) {
  Workbook wb = one_sheet();
  auto& s = wb.sheets[0];
  // By row: 2 is centred, 3 is right-aligned, and 0 sets no alignment. The last two rows hold
  // numbers, and a number without an alignment is expected at the right edge.
  const std::uint8_t aligns[] = {2, 3, 2, 0};
  for (std::uint32_t row = 0; row < 4; ++row) {
    tabrix_kern::CellStyle st;
    st.wrap = true;
    st.h_align = aligns[row];
    s.put_cell(row, 0, tabrix_kern::SheetCell{row < 2 ? txt("Umsatz im ganzen Jahr") : num(1234), st});
  }
  const RecalcResult results = recalc(wb);
  CellPage page;
  page.rows = {0, 1, 2, 3};
  page.cols = {0};
  CellPageContext ctx{wb, results, s, 0, page, {}, {}, {}, {}};
  // Rows of twice the default height give the wrapped header room for a second line.
  for (int i = 0; i < 4; ++i) ctx.rows.push_back(Span{58.52f + 44 * i, 44});
  ctx.cols.push_back(Span{42.52f, 84});
  for (std::uint32_t row = 0; row < 4; ++row) {
    CellTextItem item;
    item.value = tabrix_kern::cell_value(results, wb, 0, row, 0);
    item.row = row;
    item.rect = {42.52f, 58.52f + 44 * row, 84, 44};
    layout_cell_text(ctx, item);
    ASSERT_FALSE(item.lines.empty());
    if (row == 0) { EXPECT_GE(item.lines.size(), 2u) << "the header wraps"; }
    // The text box is the cell less 5 points on each side, from 47.52 to 121.52.
    const float left = 42.52f + 5, right = 42.52f + 84 - 5;
    for (const TextLine& line : item.lines) {
      // Centred means equal gaps on both sides; the other rows are checked by where the line ends.
      if (aligns[row] == 2) EXPECT_NEAR(line.x - left, right - (line.x + line.width), 0.01f) << row;
      else EXPECT_NEAR(line.x + line.width, right, 0.01f) << row;
    }
  }
}

// The last two greys pin down the switch: 117 still gets white text, 118 already black.
TEST(SheetPdfRender, ContrastColours) {
  EXPECT_EQ(contrast_text(Rgb{0, 0, 128}), (Rgb{255, 255, 255}));
  EXPECT_EQ(contrast_text(Rgb{255, 255, 0}), (Rgb{0, 0, 0}));
  EXPECT_EQ(contrast_text(Rgb{117, 117, 117}), (Rgb{255, 255, 255}));
  EXPECT_EQ(contrast_text(Rgb{118, 118, 118}), (Rgb{0, 0, 0}));
}

// Ticks reach past the data to round steps: 87 ends at 100 in steps of 20. An empty range is
// widened to both sides, and a NaN bound falls back to 0 to 1. The comparison is exact, so
// 0.6000000000000001 is written as the double that the arithmetic gives.
TEST(SheetPdfRender, AxisTicksAndSlices) {
  EXPECT_EQ(axis_ticks(0, 87), (std::vector<double>{0, 20, 40, 60, 80, 100}));
  EXPECT_EQ(axis_ticks(0, 0), (std::vector<double>{-1, -0.5, 0, 0.5, 1}));
  EXPECT_EQ(axis_ticks(10, 30), (std::vector<double>{10, 15, 20, 25, 30}));
  EXPECT_EQ(axis_ticks(NAN, 3), (std::vector<double>{0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}));
  // From twelve to three o'clock. The path goes from the centre to the top of the circle, y = 110
  // because PDF coordinates grow upwards, and a quarter needs a single curve.
  const std::string quarter = arc_slice_path(100, 100, 10, -M_PI / 2, 0, 200);
  EXPECT_TRUE(quarter.starts_with("100 100 m 100 110 l ")) << quarter;
  EXPECT_EQ(std::count(quarter.begin(), quarter.end(), 'c'), 1);
}

// ---- files checked by the peers: qpdf, poppler's pdfinfo, pdffonts, pdftotext, pdftoppm

bool have(const char* tool) { return std::filesystem::exists(std::string("/usr/bin/") + tool); }

// A tool that does not start or that reports an error fails the test, but the test goes on with
// whatever output there is.
std::string run(const std::vector<std::string>& argv) {
  auto ran = platform::run_program(argv);
  EXPECT_TRUE(ran && ran->exit_code == 0) << argv[0] << ": " << (ran ? ran->err : "did not start");
  return ran ? ran->out : std::string();
}

// Keeps the temporary folder and the file's path together; the object has to live as long as a
// tool reads the file.
struct PdfOnDisk {
  platform::TempFolder dir;
  std::string path;
  explicit PdfOnDisk(const std::string& bytes) : dir(*platform::make_temp_folder("sheet-pdf")) {
    path = (dir.path() / "out.pdf").string();
    // The unnamed stream is closed at the end of the statement, so the bytes are on disk before a
    // tool opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

// One sheet with something for each kind of check: letters Helvetica lacks in A1, letters it has
// in B1, white text on navy in A2, euro amounts with data bars in B2:B200 and a pie over B2:B4.
// The tests below depend on these positions and values.
Workbook showcase() {
  Workbook wb = one_sheet("Umsätze 2024");
  auto& s = wb.sheets[0];
  s.set_content(0, 0, txt("Ağaç łódź"));
  s.set_content(0, 1, txt("Grüße ä"));
  tabrix_kern::CellStyle euro;
  euro.number_format = tabrix_kern::SharedText("#,##0.00 \"€\"");
  // B2 is 1.5 and each row adds as much again, up to 298.5 in B200.
  for (std::uint32_t r = 1; r < 200; ++r) s.put_cell(r, 1, tabrix_kern::SheetCell{num(r * 1.5), euro});
  tabrix_kern::CellStyle navy;
  navy.fill_color = Rgb{0, 0, 128};
  s.put_cell(1, 0, tabrix_kern::SheetCell{txt("WHITE"), navy});
  s.conditional_formats.push_back(tabrix_kern::CondFormat{tabrix_kern::cond::DataBar{Rgb{99, 142, 198}}, {},
                                                          Area{1, 1, 199, 1}});
  tabrix_kern::Chart pie;
  pie.kind = tabrix_kern::ChartKind::Pie;
  pie.data = Area{1, 1, 3, 1};
  pie.size = {300, 300};
  s.charts.push_back(pie);
  return wb;
}

TEST(SheetPdfPeers, QpdfPdfinfoPdffontsPdftotext) {
  if (!have("qpdf") || !have("pdfinfo") || !have("pdftotext") || !have("pdffonts"))
    GTEST_SKIP() << "qpdf or poppler-utils is not installed";
  ScopedUiLanguage german(UiLanguage::German);
  const Workbook wb = showcase();
  auto bytes = export_sheets_pdf(wb, recalc(wb), 0, std::nullopt, {});
  ASSERT_TRUE(bytes);
  PdfOnDisk file(*bytes);
  run({"qpdf", "--check", file.path});
  const std::string info = run({"pdfinfo", file.path});
  // The layout is computed a second time to learn the page count the file must have: 200 rows at
  // 32 a page make 7 pages, and the chart adds one.
  const auto pages = layout_pdf_pages(wb, recalc(wb), 0, std::nullopt, {});
  ASSERT_TRUE(pages);
  // Skips the six characters of the label; the stream then passes over the blanks before the
  // number.
  std::istringstream fields(info.substr(info.find("Pages:") + 6));
  std::size_t page_count = 0;
  fields >> page_count;
  EXPECT_EQ(page_count, pages->size()) << info;
  EXPECT_NE(info.find("595.28 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Tabrix"), std::string::npos) << info;
  const std::string fonts = run({"pdffonts", file.path});
  // The trailing blank ends the font's name, so a bold Helvetica alone would not satisfy this.
  EXPECT_NE(fonts.find("Helvetica "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  const std::string text = run({"pdftotext", "-layout", file.path, "-"});
  // The words come from both fonts, from the header, the footer and a formatted number; 1,50 € is
  // B2.
  for (const std::string& want : {std::string("Umsätze 2024"), std::string("Seite 3 von " + std::to_string(pages->size())),
                                  std::string("Grüße ä"), std::string("1,50 €"), std::string("Ağaç łódź")}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
}

// A budget's chart prints as the sheet shows it: month ends computed by
// formulas as dates, the value axis in the first amount's euros; and a
// chart over one column under a header is named after it.
TEST(SheetPdfPeers, ChartsPrintTheirLabelsAsTheCellsShowThem) {
  if (!have("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = one_sheet("Haushalt");
  auto& s = wb.sheets[0];
  ASSERT_TRUE(tabrix_kern::set_cell_input(wb, 0, 0, 0, "Monat", 2025));
  ASSERT_TRUE(tabrix_kern::set_cell_input(wb, 0, 0, 1, "Ausgaben", 2025));
  ASSERT_TRUE(tabrix_kern::set_cell_input(wb, 0, 0, 3, "Sparen", 2025));
  ASSERT_TRUE(tabrix_kern::set_cell_input(wb, 0, 1, 0, "31.01.2025", 2025));
  tabrix_kern::CellStyle euro;
  euro.number_format = tabrix_kern::SharedText("#,##0 €");
  // Each formula refers to the cell above it: A3 is =MONATSENDE(A2;1), one month end after
  // 31.01.2025, and so on down to 31.12.2025 in A13.
  for (std::uint32_t r = 1; r < 13; ++r) {
    if (r > 1) {
      ASSERT_TRUE(tabrix_kern::set_cell_input(wb, 0, r, 0, "=MONATSENDE(A" + std::to_string(r) + ";1)", 2025));
    }
    s.put_cell(r, 1, tabrix_kern::SheetCell{num(1500.0 + 100 * r), euro});
    s.put_cell(r, 3, tabrix_kern::SheetCell{num(50.0 * r), euro});
  }
  // The second chart covers one column whose first cell is the header, so its name has to come
  // from D1.
  for (const char* data : {"A1:B13", "D1:D13"}) {
    tabrix_kern::Chart c;
    c.data = *tabrix_kern::parse_area(data);
    c.size = {420, 280};
    s.charts.push_back(c);
  }
  auto bytes = export_sheets_pdf(wb, recalc(wb), 0, std::nullopt, {});
  ASSERT_TRUE(bytes);
  PdfOnDisk file(*bytes);
  const std::string text = run({"pdftotext", file.path, "-"});
  for (const char* shown : {"31.01.2025", "28.02.2025", "31.12.2025", "2.000 €", "Sparen", "200 €"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " is not in the PDF:\n" << text;
  for (const char* not_shown : {"45716", "Reihe 1"})
    EXPECT_EQ(text.find(not_shown), std::string::npos) << not_shown << " is in the PDF:\n" << text;
}

// The page as pixels: pdftoppm's PPM at 72 dpi, one pixel per point.
struct Pixels {
  // Three bytes for each pixel, row by row from the top.
  int width = 0, height = 0;
  std::string data;
  // Takes points from the paper's top left corner and cuts them to whole pixels. With a width of
  // 600, at(10.7, 2.3) reads from byte (2 * 600 + 10) * 3 = 3630. Nothing checks the range, so
  // callers first make sure that a page was read.
  Rgb at(float x, float top) const {
    const std::size_t i = (std::size_t(top) * width + std::size_t(x)) * 3;
    return Rgb{std::uint8_t(data[i]), std::uint8_t(data[i + 1]), std::uint8_t(data[i + 2])};
  }
};

// Gives one page, counted from 1, as pixels. If the image cannot be read, the width stays 0, which
// the callers' check of the width catches.
Pixels render_page(const std::string& pdf_path, int page, const std::string& dir) {
  const std::string stem = dir + "/page";
  // With -singlefile the tool adds no page number, so the name of the image is known in advance.
  run({"pdftoppm", "-r", "72", "-f", std::to_string(page), "-l", std::to_string(page), "-singlefile", pdf_path, stem});
  auto bytes = platform::read_file(stem + ".ppm", 64 << 20);
  Pixels p;
  if (!bytes) return p;
  std::istringstream in(*bytes);
  std::string magic;
  int max = 0;
  in >> magic >> p.width >> p.height >> max;
  // Exactly one whitespace character separates the header from the pixels. Skipping more could
  // swallow pixel bytes that happen to look like blanks.
  in.get();
  p.data = bytes->substr(std::size_t(in.tellg()));
  return p;
}

// Compares channel by channel; the 8-bit values are widened to int before subtracting, so the
// difference may be negative.
bool near(Rgb a, Rgb b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(SheetPdfPeers, PixelProbes) {
  if (!have("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = showcase();
  auto bytes = export_sheets_pdf(wb, recalc(wb), 0, std::nullopt, {});
  ASSERT_TRUE(bytes);
  PdfOnDisk file(*bytes);
  // Pictures of every page for a person to look at.
  const std::string artefacts = std::string(QUENLOFT_BINARY_DIR) + "/artefacts/tabrix_pdf";
  std::filesystem::create_directories(artefacts);
  run({"pdftoppm", "-r", "60", "-png", file.path, artefacts + "/showcase"});
  const Pixels first = render_page(file.path, 1, file.dir.path().string());
  // Also stops the test before the probes index into an empty image.
  ASSERT_GT(first.width, 500);
  const float s = float(510.2362 / 840.0) > 1 ? 1 : 1;  // two columns fit: no scaling
  (void)s;
  // Row 2 (index 1): A is navy with white text, B holds the smallest bar.
  const float top = 58.52f + 22, left = 42.52f;
  // One point inside the left edge, before the text's inset of 5, so only the fill is there.
  EXPECT_TRUE(near(first.at(left + 1, top + 11), Rgb{0, 0, 128})) << "navy fill";
  // The exact place of the letters is not fixed here; one nearly white pixel in the text's band is
  // enough.
  bool white = false;
  for (float x = left + 5; x < left + 60 && !white; x += 0.5f)
    for (float y = top + 6; y < top + 18 && !white; y += 0.5f) white = near(first.at(x, y), Rgb{255, 255, 255}, 30);
  EXPECT_TRUE(white) << "white text on navy";
  // The last row of the bars on page one holds a long bar in the lightened colour.
  const Rgb bar = first.at(left + 84 + 6, 58.52f + 22 * 30 + 11);
  EXPECT_TRUE(near(bar, Rgb{185, 204, 229}, 6)) << int(bar.r) << " " << int(bar.g) << " " << int(bar.b);
  // The pie: first slice (1.5 of 7.5) from twelve o'clock in the first palette colour.
  const auto pages = layout_pdf_pages(wb, recalc(wb), 0, std::nullopt, {});
  ASSERT_TRUE(pages);
  // Charts come after all cell pages, so the pie is on the last page.
  const Pixels pie = render_page(file.path, int(pages->size()), file.dir.path().string());
  // Box 300 x 300 at the top of the content, inner area below the title.
  const float cx = 42.52f + 510.24f / 2, box_top = 58.52f;
  // With these numbers the inner height is 260, the radius 130 and the centre's y 218.52. The
  // probes sit half a radius out, away from the slices' edges and the centre.
  const float t = box_top + 10 + 20, ih = 300 - 20 - 20, cy = t + ih / 2, r = std::min(276.f, ih) / 2;
  EXPECT_TRUE(near(pie.at(cx + r * 0.5f * std::sin(0.3f), cy - r * 0.5f * std::cos(0.3f)), Rgb{47, 122, 79}));
  EXPECT_TRUE(near(pie.at(cx - r * 0.5f, cy + 2), Rgb{196, 114, 26})) << "the half slice ends at nine o'clock";
}

// Hebrew and Arabic words inside a cell's text: their glyphs lie from the
// left as HarfBuzz shapes each run in its own direction (the Arabic letters
// joined), and pdftotext gives the words as written. Chinese and Japanese
// characters, which the sheet's face lacks, come from the face fontconfig
// has for them.
TEST(SheetPdfPeers, RightToLeftAndFallbackTextReadAsWritten) {
  if (!have("mutool") || !have("pdftotext")) GTEST_SKIP() << "mupdf-tools or poppler-utils is not installed";
  Workbook wb = one_sheet("Texte");
  auto& s = wb.sheets[0];
  // Wide enough for the whole line, yet under the 510.24 of the page, so nothing is scaled.
  s.col_widths.insert_or_assign(0u, 480.0f);
  s.set_content(0, 0, txt(mixed_line::kText));
  const std::string cjk = "\u4E2D\u6587\u6587\u5B57 \u30C6\u30B9\u30C8";
  s.set_content(1, 0, txt(cjk));
  auto bytes = export_sheets_pdf(wb, recalc(wb), 0, std::nullopt, {});
  ASSERT_TRUE(bytes);
  const std::string artefacts = std::string(QUENLOFT_BINARY_DIR) + "/artefacts/tabrix_pdf";
  std::filesystem::create_directories(artefacts);
  std::ofstream(artefacts + "/right-to-left.pdf", std::ios::binary) << *bytes;
  PdfOnDisk file(*bytes);
  const std::string trace = run({"mutool", "trace", file.path});
  const auto line = mixed_line::line_of(mixed_line::traced_glyphs(trace));
  // A result of -1 means no difference between the drawn glyphs and the shaped ones.
  EXPECT_EQ(mixed_line::first_difference(line, mixed_line::shape()), -1) << trace;
  // Makes sure that the comparison can fail: the same line must differ from the other order.
  EXPECT_NE(mixed_line::first_difference(line, mixed_line::as_it_was()), -1);
  const std::string text = run({"pdftotext", file.path, "-"});
  const auto words = mixed_line::words(text);
  const auto want = mixed_line::words_as_written();
  // Looks for the words as one unbroken run, so the header and footer around them do not matter.
  EXPECT_NE(std::search(words.begin(), words.end(), want.begin(), want.end()), words.end()) << text;
  EXPECT_NE(text.find(cjk), std::string::npos) << text;
  const std::string fonts = run({"pdffonts", file.path});
  // The fallback face is chosen by fontconfig, so this check depends on the fonts installed on the
  // machine.
  EXPECT_NE(fonts.find("DroidSansFallback"), std::string::npos) << fonts;
}

// A text that runs past its narrow cell into the empty columns to its right
// shows there, as on screen, also past the last column of the used area.
TEST(SheetPdfPeers, OverflowingTextShowsOverItsEmptyNeighbours) {
  if (!have("pdftoppm") || !have("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  Workbook wb = one_sheet("Lauf");
  auto& s = wb.sheets[0];
  // Two columns of 40 end the used area 80 points from the left edge, and the text is much longer
  // than that.
  s.col_widths.insert_or_assign(0u, 40.0f);
  s.col_widths.insert_or_assign(1u, 40.0f);
  const std::string long_text = "This text runs far past its own narrow cell";
  s.set_content(0, 0, txt(long_text));  // past the used area's last column
  s.set_content(1, 0, txt(long_text));  // over B, then past the used area
  s.set_content(2, 1, txt("b"));
  s.set_content(3, 0, txt(long_text));  // stopped by B
  s.set_content(3, 1, txt("stop"));
  auto bytes = export_sheets_pdf(wb, recalc(wb), 0, std::nullopt, {});
  ASSERT_TRUE(bytes);
  PdfOnDisk file(*bytes);
  const std::string artefacts = std::string(QUENLOFT_BINARY_DIR) + "/artefacts/tabrix_pdf";
  std::filesystem::create_directories(artefacts);
  run({"pdftoppm", "-r", "72", "-png", "-singlefile", file.path, artefacts + "/overflow"});
  const Pixels page = render_page(file.path, 1, file.dir.path().string());
  ASSERT_GT(page.width, 500);
  const float left = 42.52f, top = 58.52f;
  // Counts dark pixels between two x positions in one row, leaving out 3 points at the top and
  // bottom so that neighbouring rows do not count.
  auto ink = [&](float x0, float x1, int row) {
    int n = 0;
    for (float y = top + 22 * row + 3; y < top + 22 * row + 19; y += 1)
      for (float x = x0; x < x1; x += 1) n += page.at(x, y).r < 128;
    return n;
  };
  // The probe begins where column B ends, so ink there can only come from text that left the used
  // area.
  EXPECT_GT(ink(left + 80, left + 200, 0), 40) << "row 1 runs on past column B";
  EXPECT_GT(ink(left + 80, left + 200, 1), 40) << "row 2 too";
  EXPECT_GT(ink(left + 45, left + 75, 3), 10) << "row 4 shows its neighbour's text";
  // The filled neighbour must stop the text completely, hence zero and not merely little ink.
  EXPECT_EQ(ink(left + 100, left + 200, 3), 0) << "and no more of its own past it";
  const std::string text = run({"pdftotext", "-layout", file.path, "-"});
  EXPECT_NE(text.find(long_text), std::string::npos) << text;
}

// Covers in one small page what the drawing code treats specially: gridlines, a border, bold text,
// an umlaut, the euro sign, and parentheses, which delimit strings in PDF. Comparing bytes works
// only while the export writes nothing that varies from run to run, such as the time.
TEST(SheetPdfPeers, OnePageGolden) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = one_sheet("Golden");
  auto& s = wb.sheets[0];
  s.set_content(0, 0, txt("Name"));
  s.set_content(0, 1, txt("Wert"));
  s.set_content(1, 0, txt("Äpfel (rot)"));
  s.set_content(1, 1, num(12.5));
  tabrix_kern::CellStyle boxed;
  boxed.border_bottom = tabrix_kern::Border{3, Rgb{0, 0, 0}};
  boxed.bold = true;
  s.put_cell(2, 0, tabrix_kern::SheetCell{txt("Summe 5 €"), boxed});
  SheetPdfOptions o;
  o.gridlines = 1;
  auto bytes = export_sheets_pdf(wb, recalc(wb), 0, std::nullopt, o);
  ASSERT_TRUE(bytes);
  const std::string path = std::string(QUENLOFT_TEST_DATA) + "/one_page.pdf";
  // Set to rewrite the golden after a deliberate change of the output.
  if (std::getenv("TABRIX_PDF_WRITE_GOLDEN")) std::ofstream(path, std::ios::binary) << *bytes;
  // Read after the optional rewrite, so a run that rewrites the file compares the output with
  // itself.
  auto golden = platform::read_file(path, 1 << 20);
  ASSERT_TRUE(golden) << "missing " << path;
  EXPECT_EQ(*bytes, *golden);
}

}  // namespace
}  // namespace tabrix_pdf
