/*
 * Turns short literals into cell contents, tables and workbooks, and turns a cell back into text
 * so that a test can compare it with a string.
 */
#pragma once
// Small builders shared by the workbook tests.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_kern::testing {

// Reports a formula that does not parse and returns an empty cell in its place, so the calling
// test carries on without reading a missing result.
inline CellContent formula(std::string_view text) {
  auto parsed = parse_formula(text, false);
  EXPECT_TRUE(parsed) << text;
  return parsed ? CellContent(*parsed) : CellContent();
}
inline CellContent number(double x) { return CellContent(Value::number(x)); }
inline CellContent text(std::string_view t) { return CellContent(Value::text(SharedText(t))); }

// "=..." of a formula cell, the number or text of a constant, "" when empty.
inline std::string shown(const Sheet& sheet, std::uint32_t row, std::uint32_t col) {
  const CellContent& content = sheet.content_at(row, col);
  if (const Formula* f = content.formula()) return formula_text(*f, false, false);
  const Value& v = content.value();
  if (v.is_number()) {
    // std::to_string writes six decimals. Zeros are cut from the end until another digit or the
    // point is reached: 1.500000 becomes 1.5, and 10.000000 loses its point and stops at 10.
    std::string s = std::to_string(v.as_number());
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
      bool dot = s.back() == '.';
      s.pop_back();
      if (dot) break;
    }
    return s;
  }
  if (v.is_text()) return std::string(v.as_text());
  if (v.is_bool()) return v.as_bool() ? "TRUE" : "FALSE";
  if (v.is_error()) return std::string(error_name(v.as_error(), false));
  return "";
}

inline Table table(std::string name, Area area = {}) {
  Table t;
  t.name = std::move(name);
  t.area = area;
  return t;
}

// Holds exactly the named sheets, in the given order, unlike Workbook::new_blank(), which brings a
// sheet of its own.
inline Workbook workbook_with(std::initializer_list<const char*> names) {
  Workbook wb;
  for (const char* name : names) wb.sheets.push_back(Sheet::named(name));
  return wb;
}

}  // namespace tabrix_kern::testing
