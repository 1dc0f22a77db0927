#pragma once
// A small workbook builder for evaluator tests: cells are given as A1 text and
// typed content ("=..." is a formula, a number text a number, else a text).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern::calc_testing {

class Book {
 public:
  Book() { wb.sheets.push_back(Sheet::named("Sheet1")); }

  Book& sheet(std::string name) {
    wb.sheets.push_back(Sheet::named(std::move(name)));
    return *this;
  }
  Book& set(std::string_view a1, std::string_view content, std::size_t sheet = 0) {
    auto pos = parse_pos(a1);
    EXPECT_TRUE(pos) << a1;
    put(sheet, pos->row, pos->col, content);
    return *this;
  }
  void put(std::size_t sheet, std::uint32_t row, std::uint32_t col, std::string_view content) {
    Sheet& s = wb.sheets[sheet];
    if (content.starts_with("=")) {
      auto parsed = parse_formula(content, false);
      EXPECT_TRUE(parsed) << content << ": " << (parsed ? "" : parsed.error());
      if (parsed) s.set_content(row, col, CellContent(*parsed));
    } else if (auto n = parse_number_text(content)) {
      s.set_content(row, col, CellContent(Value::number(n->value)));
    } else {
      s.set_content(row, col, CellContent(Value::text(SharedText(content))));
    }
  }
  Book& name(std::string name, std::string_view formula) {
    auto parsed = parse_formula(formula, false);
    EXPECT_TRUE(parsed) << formula;
    wb.names.push_back({std::move(name), *parsed});
    return *this;
  }
  const RecalcResult& calc(RecalcClock clock = {45000.5, 42}) {
    ScopedUiLanguage english(UiLanguage::English);
    result = recalculate_on_large_stack(wb, result, clock);
    return result;
  }
  Value value(std::string_view a1, std::size_t sheet = 0) const {
    auto pos = parse_pos(a1);
    return cell_value(result, wb, sheet, pos->row, pos->col);
  }
  // Numbers in general form, texts as they are, errors and booleans by name.
  std::string shown(std::string_view a1, std::size_t sheet = 0) const {
    ScopedUiLanguage english(UiLanguage::English);
    return value_to_text(value(a1, sheet)).str();
  }

  static std::string text_of(const Value& v) {
    ScopedUiLanguage english(UiLanguage::English);
    return value_to_text(v).str();
  }

  Workbook wb;
  RecalcResult result;
};

// The value of a single formula in a fresh workbook's A1 (other cells given).
inline std::string eval_text(std::string_view formula, Book book = Book()) {
  book.set("Z1000", formula);
  book.calc();
  return book.shown("Z1000");
}

// An array of equally long rows.
inline ArrayPtr array_of(const std::vector<std::vector<Value>>& rows) {
  std::vector<Value> values;
  for (const auto& row : rows) values.insert(values.end(), row.begin(), row.end());
  return ValueArray::make(std::uint32_t(rows.size()), std::uint32_t(rows.front().size()), std::move(values));
}

}  // namespace tabrix_kern::calc_testing
