#pragma once
// Formula tables for the function library: each row is a formula, the value
// it shows (numbers in general form, errors and booleans by name) and why
// the row exists. Cells the formulas read are set up per table.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tabrix/kern/tests/calc/calc_test_util.hpp"

namespace tabrix_kern::function_testing {

struct Row {
  const char* formula;
  const char* expected;
  const char* why;
};

using Cells = std::vector<std::pair<const char*, const char*>>;

// Evaluates every row in one workbook (cells given) under the language and
// compares the shown text in that language.
inline void check_rows(std::span<const Row> rows, const Cells& cells = {},
                       UiLanguage language = UiLanguage::English) {
  calc_testing::Book book;
  for (const auto& [a1, content] : cells) book.set(a1, content);
  for (std::size_t i = 0; i < rows.size(); ++i) book.put(0, std::uint32_t(2000 + 60 * i), 30, rows[i].formula);
  {
    ScopedUiLanguage scope(language);
    book.result = recalculate_on_large_stack(book.wb, book.result, RecalcClock{45000.5, 42});
  }
  ScopedUiLanguage scope(language);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Value v = cell_value(book.result, book.wb, 0, std::uint32_t(2000 + 60 * i), 30);
    EXPECT_EQ(value_to_text(v).str(), rows[i].expected) << rows[i].formula << " (" << rows[i].why << ")";
  }
}

// The value of one formula (English).
inline Value eval_value(std::string_view formula, const Cells& cells = {}) {
  calc_testing::Book book;
  for (const auto& [a1, content] : cells) book.set(a1, content);
  book.set("AE3000", formula);
  book.calc();
  return book.value("AE3000");
}

// An array result as "a,b;c,d" (rows by ";"), a single value as its text.
inline std::string spilled(std::string_view formula, const Cells& cells = {},
                           UiLanguage language = UiLanguage::English) {
  calc_testing::Book book;
  for (const auto& [a1, content] : cells) book.set(a1, content);
  book.set("AE3000", formula);
  {
    ScopedUiLanguage scope(language);
    book.result = recalculate_on_large_stack(book.wb, book.result, RecalcClock{45000.5, 42});
  }
  ScopedUiLanguage scope(language);
  auto pos = parse_pos("AE3000");
  Area area{pos->row, pos->col, pos->row, pos->col};
  if (auto a = book.result.spill_area_at(CellKey{0, pos->row, pos->col})) area = *a;
  std::string out;
  for (std::uint32_t r = area.r0; r <= area.r1; ++r) {
    if (r > area.r0) out += ";";
    for (std::uint32_t c = area.c0; c <= area.c1; ++c) {
      if (c > area.c0) out += ",";
      out += value_to_text(cell_value(book.result, book.wb, 0, r, c)).str();
    }
  }
  return out;
}

}  // namespace tabrix_kern::function_testing
