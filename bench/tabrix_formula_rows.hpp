#pragma once
// Workbooks the Tabrix benchmarks share.

#include <cstdint>
#include <string>

#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace bench_data {

// Row i holds i, =A*2+1, an IF on the row's half and, every hundredth row,
// the sum of the hundred above; bench/tabrix_edit_recalc_hyperformula.cjs
// builds the same one.
inline tabrix_kern::Workbook formula_rows(std::uint32_t rows) {
  using namespace tabrix_kern;
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Blatt 1"));
  Sheet& s = wb.sheets[0];
  auto formula = [&](std::uint32_t row, std::uint32_t col, const std::string& text) {
    if (auto parsed = parse_formula(text, false)) s.set_content(row, col, CellContent(*parsed));
  };
  const std::string half = std::to_string(rows);
  for (std::uint32_t i = 1; i <= rows; ++i) {
    const std::string r = std::to_string(i);
    s.set_content(i - 1, 0, CellContent(Value::number(i)));
    formula(i - 1, 1, "=A" + r + "*2+1");
    formula(i - 1, 2, "=IF(B" + r + ">" + half + ",B" + r + "-A" + r + ",A" + r + "+B" + r + ")");
    if (i % 100 == 0) formula(i - 1, 3, "=SUM(C" + std::to_string(i - 99) + ":C" + r + ")");
  }
  return wb;
}

// formula_rows(rows) with `feeding` more formulas F = $G$1+B in its first
// rows (past `rows` they add an empty cell), so that typing into G1
// changes exactly that many formulas;
// bench/tabrix_edit_recalc_hyperformula.cjs builds the same one.
inline tabrix_kern::Workbook fed_rows(std::uint32_t rows, std::uint32_t feeding) {
  using namespace tabrix_kern;
  Workbook wb = formula_rows(rows);
  Sheet& s = wb.sheets[0];
  s.set_content(0, 6, CellContent(Value::number(1)));
  for (std::uint32_t i = 1; i <= feeding; ++i)
    if (auto f = parse_formula("=$G$1+B" + std::to_string(i), false)) s.set_content(i - 1, 5, CellContent(*f));
  return wb;
}

// `rows` rows of 10 numbers where every fourth row adds its first and
// last number in column K.
inline tabrix_kern::Workbook wide_rows(std::uint32_t rows) {
  using namespace tabrix_kern;
  Workbook wb;
  wb.sheets.push_back(Sheet::named("Blatt 1"));
  Sheet& s = wb.sheets[0];
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < 10; ++c) s.set_content(r, c, CellContent(Value::number(double(r * 10 + c))));
    if (r % 4 == 0) {
      const std::string row = std::to_string(r + 1);
      if (auto f = parse_formula("=A" + row + "+J" + row, false)) s.set_content(r, 10, CellContent(*f));
    }
  }
  return wb;
}

}  // namespace bench_data
