/*
 * Builds a two-sheet workbook by entering texts as if typed, then adds number formats, tables and
 * charts over the filled areas. Cells come first on each sheet, and the areas below are written
 * out by hand, so adding a row or column means changing every area that covers it. The add
 * functions return the index of the new object, which is then used to name it.
 */
#include "tabrix/app/sample.hpp"

#include <array>
#include <string_view>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"
#include "tabrix/kern/workbook/sheets.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;

// Dates typed without a year would take this one; none of the sample's do.
constexpr std::int32_t kSampleYear = 2026;

// Row r and column c of the array land in the same row and column of the sheet, starting at A1.
// Input errors are ignored, so a mistyped formula here would not be reported.
template <std::size_t R, std::size_t C>
void enter(Workbook& wb, std::size_t sheet, const std::array<std::array<std::string_view, C>, R>& rows) {
  for (std::size_t r = 0; r < R; ++r)
    for (std::size_t c = 0; c < C; ++c)
      (void)set_cell_input(wb, sheet, std::uint32_t(r), std::uint32_t(c), rows[r][c], kSampleYear);
}

// Both ends of the area are included. The style is copied and put back with only the number format
// changed, so the cell's other formatting survives.
void set_number_format(Workbook& wb, std::size_t sheet, const Area& area, std::string_view code) {
  Sheet& s = wb.sheets[sheet];
  for (std::uint32_t r = area.r0; r <= area.r1; ++r) {
    for (std::uint32_t c = area.c0; c <= area.c1; ++c) {
      CellStyle style = s.style_at(r, c);
      style.number_format = SharedText(code);
      s.set_style(r, c, std::move(style));
    }
  }
}

// The result is dereferenced unchecked, so the text must be a valid area; use it with fixed texts
// only.
Area area(std::string_view text) { return *parse_area(text); }

}  // namespace

Workbook build_sample_workbook() {
  // The amounts and formulas are German input ("12.400 €", SUMME).
  ScopedUiLanguage german(UiLanguage::German);

  Workbook wb = Workbook::new_blank();
  (void)rename_sheet(wb, 0, "Umsatz");
  const std::array<std::array<std::string_view, 5>, 8> sales = {{
      {"Monat", "Nord", "Süd", "West", "Summe"},
      {"Januar", "12.400 €", "9.800 €", "7.150 €", "=SUMME(B2:D2)"},
      {"Februar", "13.150 €", "10.200 €", "7.900 €", "=SUMME(B3:D3)"},
      {"März", "15.900 €", "11.750 €", "8.420 €", "=SUMME(B4:D4)"},
      {"April", "14.300 €", "12.900 €", "9.100 €", "=SUMME(B5:D5)"},
      {"Mai", "16.750 €", "13.400 €", "10.050 €", "=SUMME(B6:D6)"},
      {"Juni", "18.200 €", "14.100 €", "11.300 €", "=SUMME(B7:D7)"},
      {"Gesamt", "=SUMME(B2:B7)", "=SUMME(C2:C7)", "=SUMME(D2:D7)", "=SUMME(E2:E7)"},
  }};
  enter(wb, 0, sales);
  // This area and the next cover exactly the formula cells; the typed amounts carry their own €
  // sign. January's total, 12400 + 9800 + 7150, shows as 29350 in that format.
  set_number_format(wb, 0, area("E2:E8"), "#,##0 €");
  set_number_format(wb, 0, area("B8:D8"), "#,##0 €");
  for (std::uint32_t col = 1; col <= 4; ++col) wb.sheets[0].col_widths.insert_or_assign(col, 96.0f);
  const std::size_t sales_table = add_table(wb, 0, area("A1:E8"), 1);
  // The table spans A1:E8, so its one footer row is row 8, "Gesamt".
  wb.sheets[0].tables[sales_table].footer_rows = 1;
  wb.sheets[0].tables[sales_table].name = "Umsatz nach Region";
  // The chart stops at D7: with the total row or the "Summe" column included, sums would stand
  // beside the values they add up.
  const std::size_t sales_chart = add_chart(wb, 0, ChartKind::Column, area("A1:D7"));
  wb.sheets[0].charts[sales_chart].title = "Umsatz je Monat";

  const std::size_t costs = add_sheet(wb, 1);
  (void)rename_sheet(wb, costs, "Kosten");
  const std::array<std::array<std::string_view, 3>, 6> cost_rows = {{
      {"Kostenart", "Betrag", "Anteil"},
      {"Personal", "48.000 €", "=B2/SUMME($B$2:$B$6)"},
      {"Miete", "14.400 €", "=B3/SUMME($B$2:$B$6)"},
      {"Fahrzeuge", "9.600 €", "=B4/SUMME($B$2:$B$6)"},
      {"Software", "3.200 €", "=B5/SUMME($B$2:$B$6)"},
      {"Sonstiges", "2.800 €", "=B6/SUMME($B$2:$B$6)"},
  }};
  enter(wb, costs, cost_rows);
  // The shares are plain fractions: "Personal" is 48000 / 78000, about 0.615, and shows as 61.5%.
  set_number_format(wb, costs, area("C2:C6"), "0.0%");
  wb.sheets[costs].col_widths.insert_or_assign(0u, 120.0f);
  const std::size_t cost_table = add_table(wb, costs, area("A1:C6"), 2);
  wb.sheets[costs].tables[cost_table].name = "Kosten 1. Halbjahr";
  // Only names and amounts go into the chart; the share column stays out because it repeats the
  // same proportions.
  const std::size_t cost_chart = add_chart(wb, costs, ChartKind::Donut, area("A1:B6"));
  wb.sheets[costs].charts[cost_chart].title = "Kostenverteilung";
  return wb;
}

}  // namespace tabrix_app
