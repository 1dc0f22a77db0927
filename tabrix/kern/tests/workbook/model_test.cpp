/*
 * Pins down how a Sheet stores its cells and how a Workbook finds and names its sheets and tables.
 * Content and style go in through separate setters but share one stored cell, and a cell that
 * falls back to the default in both is dropped, so the used area shrinks with it. Workbook copies
 * share their cell tree until one is written. Reading a cell's value combines a lookup of computed
 * results with the constants in the workbook.
 */
#include "tabrix/kern/workbook/model.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

TEST(WorkbookModel, DefaultCellIsNeverStored) {
  Sheet sheet = Sheet::named("S");
  sheet.set_content(4, 1, number(1));
  ASSERT_EQ(sheet.cells.size(), 1u);
  // Putting a default cell erases the entry instead of storing a blank one. Otherwise cleared
  // cells would keep counting towards the used area.
  sheet.put_cell(4, 1, SheetCell{});
  EXPECT_TRUE(sheet.cells.empty());
  EXPECT_FALSE(sheet.used_area());

  CellStyle fill;
  fill.fill_color = Rgb{255, 255, 0};
  sheet.set_style(2, 2, fill);
  ASSERT_TRUE(sheet.used_area());
  // A style alone is enough to make a cell count as used; it needs no content.
  EXPECT_EQ(*sheet.used_area(), Area::cell(2, 2));
  sheet.set_style(2, 2, CellStyle{});
  EXPECT_TRUE(sheet.cells.empty());

  // A border colour without a line is still the default style.
  CellStyle colour_only;
  colour_only.border_top.color = Rgb{1, 2, 3};
  sheet.set_style(0, 0, colour_only);
  EXPECT_TRUE(sheet.cells.empty());
}

TEST(WorkbookModel, ContentAndStyleAreReplacedSeparately) {
  Sheet sheet = Sheet::named("S");
  CellStyle bold;
  bold.bold = true;
  sheet.set_style(0, 0, bold);
  sheet.set_content(0, 0, number(7));
  EXPECT_TRUE(sheet.style_at(0, 0).bold);
  // The opposite order to the cell above: here the style arrives second and must leave the formula
  // alone, while there the content arrives second and must leave the style alone.
  sheet.set_content(1, 0, formula("=A1*2"));
  sheet.set_style(1, 0, bold);
  EXPECT_EQ(shown(sheet, 1, 0), "=A1*2");
  EXPECT_TRUE(sheet.content_at(9, 9).is_empty());
  EXPECT_TRUE(sheet.style_at(9, 9).is_default());
}

TEST(WorkbookModel, UsedAreaSpansFirstAndLastRowAndAllColumns) {
  Sheet sheet = Sheet::named("S");
  sheet.set_content(4, 1, number(1));  // B5
  sheet.set_content(1, 3, number(1));  // D2
  sheet.set_content(8, 0, number(1));  // A9
  // Neither the rows nor the columns are in insertion order. Rows 1 to 8 give 2 and 9, and the
  // columns run from 0 (found only in the last row) to 3 (found only in the first), hence A2:D9.
  EXPECT_EQ(area_text(*sheet.used_area()), "A2:D9");
}

TEST(WorkbookModel, MergeAndTableLookupTakeTheFirstContaining) {
  Sheet sheet = Sheet::named("S");
  // Both areas contain (1, 1), so the order of the list decides which one is returned.
  sheet.merges = {Area{0, 0, 1, 1}, Area{1, 1, 3, 3}};
  EXPECT_EQ(*sheet.merge_at(1, 1), (Area{0, 0, 1, 1}));
  EXPECT_EQ(*sheet.merge_at(3, 3), (Area{1, 1, 3, 3}));
  EXPECT_FALSE(sheet.merge_at(4, 4));
  sheet.tables.push_back(table("T", Area{5, 0, 6, 2}));
  EXPECT_EQ(sheet.table_index_at(6, 2), 0u);
  EXPECT_FALSE(sheet.table_index_at(7, 2));
}

TEST(WorkbookModel, SheetNamesCompareWithoutCase) {
  Workbook wb = workbook_with({"Blatt 1", "Übersicht"});
  EXPECT_EQ(wb.sheet_index_by_name("BLATT 1"), 0u);
  EXPECT_EQ(wb.sheet_index_by_name("übersicht"), 1u);
  EXPECT_FALSE(wb.sheet_index_by_name("Blatt"));
}

TEST(WorkbookModel, DefaultNamesFollowTheLanguage) {
  {
    ScopedUiLanguage german(UiLanguage::German);
    Workbook wb = workbook_with({"Blatt 1", "blatt 2"});
    EXPECT_EQ(next_sheet_name(wb), "Blatt 3");
    // Table names are compared with case, so "tabelle 1" does not block "Tabelle 1". Sheet names
    // are not: "blatt 2" above already uses up the number 2.
    wb.sheets[0].tables.push_back(table("tabelle 1"));
    EXPECT_EQ(next_table_name(wb), "Tabelle 1");
    wb.sheets[0].tables.push_back(table("Tabelle 1"));
    EXPECT_EQ(next_table_name(wb), "Tabelle 2");
  }
  {
    ScopedUiLanguage english(UiLanguage::English);
    Workbook wb = Workbook::new_blank();
    ASSERT_EQ(wb.sheets.size(), 1u);
    EXPECT_EQ(wb.sheets[0].name, "Sheet 1");
    EXPECT_TRUE(wb.sheets[0].show_gridlines);
    EXPECT_EQ(wb.sheets[0].frozen_rows, 0u);
    EXPECT_EQ(wb.sheets[0].frozen_cols, 0u);
  }
  {
    ScopedUiLanguage polish(UiLanguage::Polish);
    EXPECT_EQ(Workbook::new_blank().sheets[0].name, "Arkusz 1");
  }
}

TEST(WorkbookModel, CopiesShareStructureAndStayApart) {
  Workbook wb = workbook_with({"A"});
  for (std::uint32_t r = 0; r < 2000; ++r) wb.sheets[0].set_content(r, r % 7, number(r));
  Workbook copy = wb;
  // Must be checked before the first write to the copy, which is when the trees may start to
  // differ.
  EXPECT_TRUE(copy.sheets[0].cells.same_tree(wb.sheets[0].cells));
  copy.sheets[0].set_content(10, 3, text("changed"));
  // Row 11 has its number in column 11 % 7 = 4, so this erases a stored cell and the copy drops to
  // 1999. Row 10 has its number in column 3, so the write above replaces a cell and leaves the
  // count alone.
  copy.sheets[0].put_cell(11, 4, SheetCell{});
  EXPECT_EQ(shown(wb.sheets[0], 10, 3), "10");
  EXPECT_EQ(shown(copy.sheets[0], 10, 3), "changed");
  EXPECT_EQ(wb.sheets[0].cells.size(), 2000u);
  EXPECT_EQ(copy.sheets[0].cells.size(), 1999u);
}

TEST(WorkbookModel, PositionsPastTheLimitsAreNotStored) {
  Sheet sheet = Sheet::named("S");
  // Positions count from 0, so kMaxRows and kMaxCols are the first indexes outside the sheet. Such
  // writes are dropped silently.
  sheet.set_content(kMaxRows, 0, number(1));
  sheet.set_content(0, kMaxCols, number(1));
  EXPECT_TRUE(sheet.cells.empty());
}

TEST(WorkbookModel, CellValueReadsResultsThenConstants) {
  Workbook wb = workbook_with({"A"});
  wb.sheets[0].set_content(0, 0, number(3));
  wb.sheets[0].set_content(1, 0, formula("=A1*2"));
  wb.sheets[0].set_content(2, 0, formula("=A1*3"));
  Value six = Value::number(6);
  // Answers for A2 only. A3 is a formula without a result and therefore reads as empty, while A1
  // falls through to its constant.
  ComputedValues computed = [&](const CellKey& key) -> const Value* {
    return key.sheet == 0 && key.row == 1 && key.col == 0 ? &six : nullptr;
  };
  EXPECT_EQ(cell_value(computed, wb, 0, 0, 0).as_number(), 3);
  EXPECT_EQ(cell_value(computed, wb, 0, 1, 0).as_number(), 6);
  EXPECT_TRUE(cell_value(computed, wb, 0, 2, 0).is_empty());
  EXPECT_TRUE(cell_value(computed, wb, 0, 5, 5).is_empty());
  // Sheet 3 does not exist in this workbook of one sheet; the answer is an empty value, not a
  // failure.
  EXPECT_TRUE(cell_value({}, wb, 3, 0, 0).is_empty());
}

}  // namespace
}  // namespace tabrix_kern
