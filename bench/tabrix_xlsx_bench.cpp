// Opening a large workbook file: 100,000 rows with 201,000 formulas, written
// by python3-xlsxwriter in the set-up (skipped when it is not installed).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/xml.hpp"
#include "shared/platform/zip.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace {

// Times opening a generated workbook and, beside it, the inflating and XML reading that opening
// cannot do without. Both benchmarks call fixture(), which runs the Python script in a child
// process on first use and keeps the file's bytes in memory for the rest of the run. A failure
// there is kept as text in the fixture, and each benchmark checks it before its loop and skips.
constexpr const char* kScript = R"py(
import sys, xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1])
ws = wb.add_worksheet("Daten")
bold = wb.add_format({"bold": True})
ws.write_row(0, 0, ["Nr", "Name", "Wert", "Doppelt", "Summe"], bold)
for r in range(1, 100001):
    ws.write_number(r, 0, r)
    ws.write_string(r, 1, "Name %d" % (r % 500))
    ws.write_number(r, 2, r * 0.5)
    ws.write_formula(r, 3, "=C%d*2" % (r + 1), None, r)
    ws.write_formula(r, 4, "=IF(A%d>10,SUM(C%d:D%d),0)" % (r + 1, r + 1, r + 1), None, r)
for r in range(1000):
    ws.write_formula(r, 6, "=_xlfn.XLOOKUP(%d,A:A,C:C)" % (r + 1), None, 0)
wb.close()
)py";

struct Fixture {
  std::optional<platform::TempFolder> folder;
  std::vector<std::uint8_t> bytes;
  // Empty means the bytes are ready; any text is the reason both benchmarks report when they skip.
  std::string error;
};

const Fixture& fixture() {
  // Built once, by whichever benchmark asks first and before its timed loop, so writing the
  // workbook is in no measurement. A failure is kept too: the script is not tried again.
  static const Fixture f = [] {
    Fixture out;
    auto folder = platform::make_temp_folder("tabrix-xlsx-bench-");
    if (!folder) {
      out.error = "no temporary folder";
      return out;
    }
    auto path = folder->path() / "large.xlsx";
    platform::RunOptions options;
    options.time_limit = std::chrono::minutes(5);
    auto run = platform::run_program({"/usr/bin/python3", "-c", kScript, path.string()}, options);
    if (!run || run->exit_code != 0) {
      out.error = "python3-xlsxwriter is needed to write the workbook";
      return out;
    }
    auto text = platform::read_file(path, 1u << 30);
    if (!text) {
      out.error = "the written workbook cannot be read";
      return out;
    }
    // The loops read this copy, so disk access is not timed.
    out.bytes.assign(text->begin(), text->end());
    out.folder = std::move(*folder);
    return out;
  }();
  return f;
}

void BM_OpenLargeWorkbook(benchmark::State& state) {
  const Fixture& f = fixture();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  for (auto _ : state) {
    auto wb = tabrix_kern::xlsx::open_xlsx(f.bytes);
    if (!wb) {
      state.SkipWithError(wb.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(wb->sheets[0].cells.size());
  }
  state.counters["file_bytes"] = static_cast<double>(f.bytes.size());
  // Peak of this process (the writer ran in a child and is not counted).
  rusage usage{};
  // The peak covers the whole process so far, including the fixture's copies of the file and
  // anything run earlier, not just this loop. Linux gives ru_maxrss in KiB, so 524288 is shown as
  // 512.
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_OpenLargeWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor under opening: inflating the worksheet part and running the XML
// reader over it with a handler that does nothing.
void BM_InflateAndScanWorksheet(benchmark::State& state) {
  const Fixture& f = fixture();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  struct Null final : platform::xml::Handler {
    bool start(std::string_view, std::span<const platform::xml::Attribute>) override { return true; }
    bool end(std::string_view) override { return true; }
    bool text(std::string_view) override { return true; }
  } handler;
  for (auto _ : state) {
    // Opened anew each iteration, so finding the part and inflating it are timed along with the
    // parse.
    auto zip = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(f.bytes));
    auto part = zip->read(std::string_view("xl/worksheets/sheet1.xml"));
    // Only a view into the inflated bytes: part must live until parse returns.
    std::string_view text(reinterpret_cast<const char*>(part->data()), part->size());
    benchmark::DoNotOptimize(platform::xml::parse(text, handler).has_value());
  }
}
BENCHMARK(BM_InflateAndScanWorksheet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
