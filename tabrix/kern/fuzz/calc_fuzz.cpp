// Formulas from workbooks, evaluated: each input line is a cell of column A
// of a small sheet with a few constants beside it, so formulas refer to one
// another, spill and form cycles. Recalculation must finish without a crash.

#include <cstdint>
#include <string>
#include <string_view>

#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size > 4096) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Workbook wb;
  wb.sheets.push_back(Sheet::named("S"));
  Sheet& sheet = wb.sheets[0];
  sheet.set_content(0, 1, CellContent(Value::number(3)));
  sheet.set_content(1, 1, CellContent(Value::text(SharedText("abc"))));
  sheet.set_content(2, 1, CellContent(Value::boolean(true)));
  std::uint32_t row = 0;
  while (!text.empty() && row < 16) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (auto formula = parse_formula(line, false)) sheet.set_content(row, 0, CellContent(*formula));
    ++row;
  }
  RecalcResult first = recalculate_on_large_stack(wb, RecalcResult(), RecalcClock{45000, 7});
  (void)recalculate_on_large_stack(wb, first, RecalcClock{45000, 7});
  return 0;
}
