/*
 * These tests run three tools that work on a sheet: splitting texts into columns, removing
 * duplicate rows and goal seek. The first two change the workbook in place, so their tests read
 * the cells back through shown and cell_at. Removing duplicates compares displayed texts and so
 * needs fresh results for each call. Goal seek only returns the value found and leaves the
 * workbook as it was.
 */
#include "tabrix/kern/tools/data_tools.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "../workbook/test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

constexpr std::int32_t kYear = 2026;

RecalcResult recalc(const Workbook& wb) { return recalculate(wb, RecalcResult{}, RecalcClock{}); }

TEST(SplitTextToColumns, Table) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, text("a, b ,c"));
  s.set_content(1, 0, text("1;2"));
  s.set_content(2, 0, text("a,,b"));
  // This cell is filled beforehand so that the empty part of "a,,b" has something to clear.
  s.set_content(2, 1, text("old"));
  // The comma is inside a formula's text; only constant texts are split.
  s.set_content(3, 0, formula("=\"x,y\""));
  s.set_content(4, 0, number(5));
  // The first part, "=1+", starts like a formula but does not parse, which must not lose the typed
  // characters.
  s.set_content(5, 0, text("=1+,z"));
  split_text_to_columns(wb, 0, Area{0, 0, 5, 0}, U',', kYear);
  EXPECT_EQ(shown(s, 0, 0), "a");
  EXPECT_EQ(shown(s, 0, 1), "b");
  EXPECT_EQ(shown(s, 0, 2), "c");
  EXPECT_EQ(shown(s, 1, 0), "1;2") << "no comma in it";
  EXPECT_EQ(s.cell_at(2, 1), nullptr) << "the empty middle part empties the cell";
  EXPECT_EQ(shown(s, 2, 2), "b");
  EXPECT_EQ(shown(s, 3, 0), "=\"x,y\"") << "formulas stay";
  EXPECT_EQ(shown(s, 4, 0), "5");
  EXPECT_EQ(shown(s, 5, 0), "=1+") << "a refused part is stored as text";
  split_text_to_columns(wb, 0, Area{1, 0, 1, 0}, U';', kYear);
  // Parts are read like typed input, so "1" and "2" become numbers and not texts.
  EXPECT_TRUE(s.content_at(1, 0).value().is_number());
  EXPECT_TRUE(s.content_at(1, 1).value().is_number());
}

TEST(SplitTextToColumns, PartsPastTheLastColumnAreDropped) {
  Workbook wb = workbook_with({"S"});
  std::string many;
  // This makes 20000 parts, more than a row can hold; the cells that fit are still written, up to
  // and including the last column.
  for (int i = 0; i < 20000; ++i) many += "p,";
  wb.sheets[0].set_content(0, 0, text(many));
  split_text_to_columns(wb, 0, Area{0, 0, 0, 0}, U',', kYear);
  EXPECT_EQ(wb.sheets[0].cells.size(), std::size_t(kMaxCols));
  EXPECT_EQ(shown(wb.sheets[0], 0, kLastCol), "p");
}

TEST(RemoveDuplicateRows, ByDisplayTextIgnoringCase) {
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  CellStyle whole;
  // Under the format "0" both 1 and 1.04 show as 1, so rows 1 and 2 count as equal although their
  // numbers differ.
  whole.number_format = SharedText("0");
  const char* names[] = {"Name", "Anna", "anna", "Bob", "x"};
  for (std::uint32_t r = 0; r < 5; ++r) s.set_content(r, 0, text(names[r]));
  s.put_cell(1, 1, SheetCell{number(1), whole});
  s.put_cell(2, 1, SheetCell{number(1.04), whole});
  // This replaces the "x" from the list, so row 4 repeats row 3.
  s.set_content(4, 0, text("Bob"));
  s.set_content(0, 5, text("outside"));
  s.set_content(3, 5, text("stays"));
  // Rows 2 and 4 go, and "Bob" moves up from row 3 to row 2. The rows freed at the end of the area
  // are emptied.
  EXPECT_EQ(remove_duplicate_rows(wb, recalc(wb), 0, Area{0, 0, 4, 1}, true), 2u);
  EXPECT_EQ(shown(s, 0, 0), "Name") << "the heading is neither compared nor moved";
  EXPECT_EQ(shown(s, 1, 0), "Anna");
  EXPECT_EQ(shown(s, 2, 0), "Bob");
  EXPECT_EQ(s.cell_at(3, 0), nullptr);
  EXPECT_EQ(s.cell_at(4, 0), nullptr);
  EXPECT_EQ(shown(s, 3, 5), "stays") << "cells outside the area's columns stay";
  // A second run over the same area, which now ends in blank rows, finds nothing more to remove.
  EXPECT_EQ(remove_duplicate_rows(wb, recalc(wb), 0, Area{0, 0, 4, 1}, true), 0u);
}

TEST(RemoveDuplicateRows, ReferencesFollowTheMovedCells) {
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb = workbook_with({"S", "T"});
  Sheet& s = wb.sheets[0];
  // Rows 3 to 6 (zero-based 2 to 5): row 4 repeats row 3.
  s.set_content(2, 0, text("k"));
  s.set_content(3, 0, text("k"));
  s.set_content(4, 0, text("m"));
  // This formula sits in a row that moves and refers to a cell of the same row, so both the
  // formula and its target shift.
  s.set_content(4, 1, formula("=A5"));
  s.set_content(5, 0, text("n"));
  wb.sheets[1].set_content(0, 0, formula("=S!A5&S!A4"));
  // The range spans the whole area. It loses one row and its end follows "n" from row 6 to row 5.
  wb.sheets[1].set_content(1, 0, formula("=SUM(S!A3:A6)"));
  // This range consists of the removed row alone, so nothing of it is left to refer to.
  wb.sheets[1].set_content(2, 0, formula("=S!A4:A4"));
  EXPECT_EQ(remove_duplicate_rows(wb, recalc(wb), 0, Area{2, 0, 5, 1}, false), 1u);
  EXPECT_EQ(shown(s, 3, 0), "m");
  EXPECT_EQ(shown(s, 3, 1), "=A4") << "=A5 moved up a row becomes =A4";
  EXPECT_EQ(shown(wb.sheets[1], 0, 0), "=S!A4&#REF!") << "the removed row's cell is gone";
  EXPECT_EQ(shown(wb.sheets[1], 1, 0), "=SUM(S!A3:A5)");
  EXPECT_EQ(shown(wb.sheets[1], 2, 0), "=#REF!");
}

TEST(RemoveDuplicateRows, WholeColumnsAreClippedToUsedRows) {
  Workbook wb = workbook_with({"S"});
  // The rows read b, a, b, a, so two of four are duplicates and two cells remain.
  for (std::uint32_t r = 0; r < 4; ++r) wb.sheets[0].set_content(r, 0, text(r % 2 ? "a" : "b"));
  EXPECT_EQ(remove_duplicate_rows(wb, recalc(wb), 0, Area{0, 0, kLastRow, 2}, false), 2u);
  EXPECT_EQ(wb.sheets[0].cells.size(), 2u);
}

struct Seek {
  Workbook wb = workbook_with({"S"});
  // The target is B1 and the changing cell is A1, both on the first sheet; each case below fills
  // these two cells.
  std::optional<double> run(double wanted) { return goal_seek(wb, 0, 0, 1, wanted, 0, 0, RecalcClock{}); }
};

TEST(GoalSeek, Table) {
  Seek linear;
  linear.wb.sheets[0].set_content(0, 0, number(3));
  linear.wb.sheets[0].set_content(0, 1, formula("=A1*2"));
  EXPECT_EQ(linear.run(10), 5.0);
  EXPECT_EQ(shown(linear.wb.sheets[0], 0, 0), "3") << "the workbook is not changed";

  Seek square;
  // The search starts from the value in the changing cell, here 1, and ends at the positive root
  // of 2.
  square.wb.sheets[0].set_content(0, 0, number(1));
  square.wb.sheets[0].set_content(0, 1, formula("=A1*A1"));
  const auto root = square.run(2);
  ASSERT_TRUE(root);
  EXPECT_NEAR(*root, 1.4142135623730951, 1e-9);

  Seek flat;
  flat.wb.sheets[0].set_content(0, 1, formula("=7"));
  EXPECT_FALSE(flat.run(1)) << "the target does not depend on the changing cell";

  Seek broken;
  // Subtracting the text "x" gives an error whatever A1 holds, so there is no number to steer by
  // and no result.
  broken.wb.sheets[0].set_content(0, 1, formula("=1/A1-\"x\""));
  EXPECT_FALSE(broken.run(1));

  Seek from_formula;
  from_formula.wb.sheets[0].set_content(0, 0, formula("=100"));
  from_formula.wb.sheets[0].set_content(0, 1, formula("=A1+1"));
  EXPECT_EQ(from_formula.run(4), 3.0) << "a formula in the changing cell starts at 0 and is replaced by trials";

  Seek empty_target;
  // The residual is the target's result minus the wanted value: 0 - 2 = -2. The trial value 9
  // changes nothing, as no formula reads it.
  EXPECT_EQ(goal_seek_residual(empty_target.wb, 0, 0, 1, 2, 0, 0, RecalcClock{}, 9), -2.0) << "empty counts as 0";
}

}  // namespace
}  // namespace tabrix_kern
