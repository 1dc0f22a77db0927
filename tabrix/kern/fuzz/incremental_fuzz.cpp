// Edits chosen by the input applied to a small workbook; after each, the
// incremental update must give exactly what a full recalculation gives.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/incremental.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/tests/calc/incremental_edits.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tabrix_kern;
  if (size > 512) return 0;
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb;
  wb.sheets.push_back(Sheet::named("S"));
  wb.sheets.push_back(Sheet::named("T"));
  // Builds a dependency chain for edits to disturb: B doubles A and adds 1, C keeps running sums
  // of B, and the second sheet totals column C. In row 3, B is 7 and C is 3 + 5 + 7 = 15.
  for (std::uint32_t i = 1; i <= 12; ++i) {
    const std::string r = std::to_string(i);
    wb.sheets[0].set_content(i - 1, 0, CellContent(Value::number(i)));
    if (auto f = parse_formula("=A" + r + "*2+1", false)) wb.sheets[0].set_content(i - 1, 1, CellContent(*f));
    if (auto f = parse_formula("=SUM(B1:B" + r + ")", false)) wb.sheets[0].set_content(i - 1, 2, CellContent(*f));
  }
  if (auto f = parse_formula("=SUM(S!C:C)", false)) wb.sheets[1].set_content(0, 0, CellContent(*f));
  std::size_t at = 0;
  // Reads two bytes per choice, high byte first: 1 and 2 with bound 100 give 258 % 100 = 58. Past
  // the end it yields 0, so an edit already begun can finish. The bound must not be 0.
  incremental_testing::Pick pick = [&](std::uint32_t bound) -> std::uint32_t {
    std::uint32_t x = at < size ? data[at] : 0;
    if (at + 1 < size) x = (x << 8) | data[at + 1];
    at += 2;
    return x % bound;
  };
  IncrementalRecalc incremental;
  RecalcResult updated;
  RecalcClock clock{45000, 3};
  incremental.update(wb, updated, clock);
  // After this start, full is fed only its own earlier results, so an error in updated cannot
  // carry over into it.
  RecalcResult full = updated;
  for (int edit = 0; edit < 24 && at < size; ++edit) {
    std::optional<StructureShift> shift;
    incremental_testing::random_edit(wb, updated, pick, &shift);
    clock.now += 1;
    // Both calculations must see the same clock.
    incremental.update(wb, updated, clock, shift ? &*shift : nullptr);
    full = recalculate(wb, full, clock);
    if (!incremental_testing::difference(updated, full).empty()) std::abort();
  }
  return 0;
}
