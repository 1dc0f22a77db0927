/*
 * Covers the two directions between areas and text: writing an area as an absolute formula, and
 * resolving what a user types to jump somewhere. Resolving needs a workbook, because the text may
 * be a defined name whose formula points to another sheet.
 */
#include "tabrix/kern/workbook/references.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/formula/parser.hpp"

namespace tabrix_kern {
namespace {

TEST(References, AbsoluteReferenceFormula) {
  // Areas list first row, first column, last row, last column, counted from 0, so {1, 1, 4, 2} is
  // B2:C5. A single cell prints without a colon, column 27 is AB, and an apostrophe in a quoted
  // sheet name is doubled.
  EXPECT_EQ(absolute_reference_formula("Blatt1", Area{1, 1, 4, 2}), "=Blatt1!$B$2:$C$5");
  EXPECT_EQ(absolute_reference_formula("Q1 2024", Area::cell(0, 0)), "='Q1 2024'!$A$1");
  EXPECT_EQ(absolute_reference_formula("O'Brien", Area::cell(9, 27)), "='O''Brien'!$AB$10");
}

// "Umsatz" refers to the second sheet, index 1, and "Konstante" to no cell, so name lookup is
// tested with and without a target.
Workbook two_sheets() {
  Workbook wb = Workbook::new_blank();
  wb.sheets[0].name = "Blatt1";
  wb.sheets.push_back(Sheet::named("Daten"));
  auto f = parse_formula("Daten!$B$2:$C$4", false);
  EXPECT_TRUE(f);
  wb.names.push_back({"Umsatz", *f});
  auto g = parse_formula("1+2", false);
  wb.names.push_back({"Konstante", *g});
  return wb;
}

TEST(References, GotoTexts) {
  const Workbook wb = two_sheets();
  struct Case {
    const char* text;
    std::optional<Area> area;
    // Empty for a plain address, which names no sheet. When `area` is empty no target is expected
    // and this field is not compared.
    std::optional<std::size_t> sheet;
    const char* why;
  };
  const Case cases[] = {
      {"b7", Area::cell(6, 1), std::nullopt, "letters in any case"},
      {"A2:C5", Area{1, 0, 4, 2}, std::nullopt, "an area"},
      {"C:E", Area{0, 2, kLastRow, 4}, std::nullopt, "whole columns"},
      {"umsatz", Area{1, 1, 3, 2}, 1, "a defined name in another case, on its sheet"},
      {"  Umsatz ", Area{1, 1, 3, 2}, 1, "trimmed"},
      {"Konstante", std::nullopt, std::nullopt, "a name without a reference"},
      {"Blatt2!A1", std::nullopt, std::nullopt, "a sheet prefix is no area"},
      {"", std::nullopt, std::nullopt, "nothing typed"},
  };
  for (const Case& c : cases) {
    const auto target = resolve_goto_text(wb, c.text);
    // Must stop the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(target.has_value(), c.area.has_value()) << c.why;
    if (!target) continue;
    EXPECT_EQ(target->area, *c.area) << c.why;
    EXPECT_EQ(target->sheet, c.sheet) << c.why;
  }
}

}  // namespace
}  // namespace tabrix_kern
