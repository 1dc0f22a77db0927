// The sheet tools at the sizes the program meets: a CSV file of a million
// rows, the PDF of a 10,000 x 12 sheet, and the per-frame conditional-format
// overrides of a colour scale over 100,000 cells.

#include <benchmark/benchmark.h>

#include <string>

#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/csv/csv.hpp"
#include "tabrix/kern/tools/conditional.hpp"
#include "tabrix/pdf/sheet_pdf.hpp"

namespace {

using namespace tabrix_kern;

// Semicolons separate the fields because the price uses a comma as its decimal sign. Row 100
// becomes "Artikel 100;3;9,5;17.3.2024": 100 % 97 = 3, 100 % 13 = 9 and 1 + 100 % 28 = 17. The day
// stays within 1 to 28, so each date exists in March.
std::string csv_text(std::size_t rows) {
  std::string text = "Name;Menge;Preis;Datum\n";
  for (std::size_t r = 0; r < rows; ++r) {
    text += "Artikel " + std::to_string(r) + ";" + std::to_string(r % 97) + ";" + std::to_string(r % 13) + ",5;" +
            std::to_string(1 + r % 28) + ".3.2024\n";
  }
  return text;
}

void CsvImportMillionRows(benchmark::State& state) {
  const std::string text = csv_text(1'000'000);
  for (auto _ : state) {
    // The workbook is destroyed at the end of each pass, so the measured time includes freeing its
    // cells.
    Workbook wb = import_csv_counted(text, "Daten", 2026).workbook;
    benchmark::DoNotOptimize(wb.sheets[0].cells.size());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(CsvImportMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);

void PdfOf10000By12(benchmark::State& state) {
  Workbook wb = Workbook::new_blank();
  Sheet& s = wb.sheets[0];
  // Columns 0, 3, 6 and 9 hold text, the other eight numbers: row 2, column 1 gets 2 * 1.25 + 1 =
  // 3.5.
  for (std::uint32_t r = 0; r < 10'000; ++r)
    for (std::uint32_t c = 0; c < 12; ++c)
      s.set_content(r, c, c % 3 ? CellContent(Value::number(r * 1.25 + c)) : CellContent(Value::text(SharedText("Zeile " + std::to_string(r)))));
  const RecalcResult results = recalculate(wb, RecalcResult{}, RecalcClock{});
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = tabrix_pdf::export_sheets_pdf(wb, results, 0, std::nullopt, {});
    // A failed export counts as 0 bytes, and the counter reports the last pass only.
    bytes = pdf ? pdf->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(PdfOf10000By12)->Unit(benchmark::kMillisecond);

void ColorScaleOverridesPerFrame(benchmark::State& state) {
  Workbook wb = Workbook::new_blank();
  Sheet& s = wb.sheets[0];
  // Whole numbers from 0 to 999, scattered over the rows: row 40, column 3 gets (1240 + 21) % 1000
  // = 261.
  for (std::uint32_t r = 0; r < 10'000; ++r)
    for (std::uint32_t c = 0; c < 10; ++c) s.set_content(r, c, CellContent(Value::number(double((r * 31 + c * 7) % 1000))));
  s.conditional_formats.push_back(
      CondFormat{cond::ColorScale{Rgb{255, 255, 255}, Rgb{255, 235, 132}, Rgb{248, 105, 107}}, {}, Area{0, 0, 9'999, 9}});
  const RecalcResult results = recalculate(wb, RecalcResult{}, RecalcClock{});
  // Declared outside the loop so that what one frame stores is there for the next.
  ConditionalStatsCache cache;
  const Area visible{500, 0, 545, 9};  // a screen of cells
  std::uint64_t frame = 0;
  const bool cached = state.range(0) != 0;
  for (auto _ : state) {
    // The revision stays the same on every pass because neither the workbook nor the results
    // change between frames.
    auto overrides = cached ? conditional_format_overrides(wb, results, 0, visible, cache, StatsRevision{1, 1})
                            : conditional_format_overrides(wb, results, 0, visible);
    benchmark::DoNotOptimize(overrides.size());
    ++frame;
  }
}
BENCHMARK(ColorScaleOverridesPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
