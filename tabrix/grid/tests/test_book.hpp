/*
 * Turns pairs of cell reference and text into a calculated workbook: put() enters them in order
 * and then recalculates once, so results match the cells when it returns.
 */
#pragma once
// A small workbook for tests: cells typed as a user types them (English
// conventions), recalculated, and read through SheetCells.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "tabrix/grid/cells.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_grid::testing {

struct Book {
  tabrix_kern::Workbook wb;
  tabrix_kern::RecalcResult results;

  // Gives each book a sheet at index 0, which the defaults of sheet(), put() and cells() rely on.
  Book() { wb.sheets.push_back(tabrix_kern::Sheet::named("Blatt1")); }
  explicit Book(std::initializer_list<std::pair<const char*, const char*>> cells) : Book() { put(cells); }

  tabrix_kern::Sheet& sheet(std::size_t i = 0) { return wb.sheets[i]; }
  void put(std::initializer_list<std::pair<const char*, const char*>> cells, std::size_t sheet = 0) {
    tabrix_kern::ScopedUiLanguage en(tabrix_kern::UiLanguage::English);
    for (auto [ref, text] : cells) {
      auto pos = tabrix_kern::parse_pos(ref);
      // A failed assertion leaves put() at once: later pairs are not entered and nothing is
      // recalculated.
      ASSERT_TRUE(pos) << ref;
      auto r = tabrix_kern::set_cell_input(wb, sheet, pos->row, pos->col, text, 2024);
      ASSERT_TRUE(r.has_value()) << ref << " " << text;
    }
    recalc();
  }
  // Hands in the last results along with the workbook; the fixed clock value keeps runs
  // repeatable.
  void recalc() { results = tabrix_kern::recalculate(wb, results, {45000.0, 1}); }
  SheetCells cells(std::size_t sheet = 0) const { return {wb, results, sheet}; }
};

}  // namespace tabrix_grid::testing
