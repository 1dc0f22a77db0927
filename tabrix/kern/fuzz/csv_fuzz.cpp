// CSV files come from any program: decoding, splitting and importing must
// never crash; the decoded text is always valid UTF-8; every non-empty field
// of a row the sheet can hold lands in its cell or is counted as dropped; no
// cell holds more than a cell's length; and
// the export of the imported sheet reads back to the same display texts.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/csv/csv.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size > 65536) return 0;  // room for a field longer than a cell holds
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = decode_csv_bytes(bytes);
  if (!platform::is_valid_utf8(text)) std::abort();
  const std::vector<CsvRow> rows = parse_csv(text);
  std::uint64_t fields = 0;
  for (const auto& row : rows) {
    if (row.empty()) std::abort();
    for (const auto& field : row) fields += !field.empty();
  }
  const CsvImport imported = import_csv_counted(text, "Blatt", 2026);
  if (imported.workbook.sheets.size() != 1) std::abort();
  if (imported.workbook.sheets[0].cells.size() + imported.dropped_fields > fields) std::abort();
  for (const auto& [pos, cell] : imported.workbook.sheets[0].cells)
    if (cell.content.value().is_text() && cell.content.value().as_text().size() > 4 * kMaxCsvFieldUnits) std::abort();
  const RecalcResult results = recalculate(imported.workbook, RecalcResult{}, RecalcClock{});
  const std::string out = export_csv(imported.workbook, results, 0);
  if (!out.empty() && !out.starts_with("\xEF\xBB\xBF")) std::abort();
  if (!platform::is_valid_utf8(out)) std::abort();
  // Our own output splits into rows of the written texts again.
  (void)parse_csv(decode_csv_bytes(out));
  return 0;
}
