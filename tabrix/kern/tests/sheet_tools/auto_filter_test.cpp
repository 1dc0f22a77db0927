/*
 * Tests the filter on a sheet: which rows its conditions hide, and which values a column offers
 * for choosing. Conditions list the values to hide, not those to show, and are compared with the
 * text a cell displays. For that reason both functions take a recalculation result next to the
 * workbook. Applying the filter rewrites the hidden state of the data rows in its area and leaves
 * the heading row and rows outside alone.
 */
#include "tabrix/kern/tools/auto_filter.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "../workbook/test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

// Passes an empty result and a default clock, so the values come from the workbook under test and
// not from an earlier run.
RecalcResult recalc(const Workbook& wb) { return recalculate(wb, RecalcResult{}, RecalcClock{}); }
std::vector<std::uint32_t> hidden(const Sheet& s) { return {s.hidden_rows.begin(), s.hidden_rows.end()}; }

Workbook sample() {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  const char* a[] = {"Zahl", "1", "2", "3", "1", "Anna", "anna"};
  const char* b[] = {"Code", "x", "y", "y", "z", "x", "w"};
  for (std::uint32_t r = 0; r < 7; ++r) {
    s.set_content(r, 0, text(a[r]));
    s.set_content(r, 1, text(b[r]));
  }
  // Row 0 holds the headings, rows 1 to 6 the data, and no condition is set yet.
  s.filter = AutoFilter{{}, Area{0, 0, 6, 1}};
  return wb;
}

TEST(ApplyFilter, HidesRowsShowingAHiddenValue) {
  Workbook wb = sample();
  Sheet& s = wb.sheets[0];
  s.filter->columns = {FilterColumn{0, {"1", "2"}}, FilterColumn{1, {"x"}}};
  apply_filter(wb, recalc(wb), 0);
  // One matching column is enough to hide a row: column 0 hides rows 1, 2 and 4, column 1 hides
  // rows 1 and 5.
  EXPECT_EQ(hidden(s), (std::vector<std::uint32_t>{1, 2, 4, 5}));
  s.filter->columns = {FilterColumn{0, {"Anna"}}};
  apply_filter(wb, recalc(wb), 0);
  // Rows hidden by the earlier conditions are visible again, so each run starts afresh. "anna" in
  // row 6 stays visible.
  EXPECT_EQ(hidden(s), (std::vector<std::uint32_t>{5})) << "case counts";
}

TEST(ApplyFilter, WithoutConditionsShowsEveryDataRowOnly) {
  Workbook wb = sample();
  Sheet& s = wb.sheets[0];
  // One row of each sort: the heading, a data row, and a row below the area. Only the data row may
  // be shown again.
  for (std::uint32_t r : {0u, 3u, 9u}) s.hidden_rows.insert(r);
  apply_filter(wb, recalc(wb), 0);
  EXPECT_EQ(hidden(s), (std::vector<std::uint32_t>{0, 9})) << "heading row and rows outside stay";
  // Row 3 becomes the heading of an area without data. Its cell does contain the hidden value "3",
  // yet it keeps the state it had.
  s.filter->area = Area{3, 0, 3, 1};
  s.hidden_rows.insert(3);
  s.filter->columns = {FilterColumn{0, {"3"}}};
  apply_filter(wb, recalc(wb), 0);
  EXPECT_EQ(hidden(s), (std::vector<std::uint32_t>{0, 3, 9})) << "a heading-only area touches nothing";
  s.filter.reset();
  apply_filter(wb, recalc(wb), 0);
  EXPECT_EQ(hidden(s), (std::vector<std::uint32_t>{0, 3, 9}));
}

TEST(ApplyFilter, ComparesDisplayTexts) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  CellStyle percent;
  percent.number_format = SharedText("0%");
  s.set_content(0, 0, text("H"));
  s.put_cell(1, 0, SheetCell{number(0.5), percent});
  s.put_cell(2, 0, SheetCell{number(0.25), percent});
  // The area reaches the last row of the sheet although only rows 0 to 2 are used. This matters
  // for the blank condition below, which would otherwise match about a million rows.
  s.filter = AutoFilter{{FilterColumn{0, {"50%"}}}, Area{0, 0, 1'048'575, 0}};
  apply_filter(wb, recalc(wb), 0);
  EXPECT_EQ(hidden(s), (std::vector<std::uint32_t>{1}));
  // The stored number is 0.5 but the cell shows "50%", so this condition matches nothing and row 1
  // reappears.
  s.filter->columns = {FilterColumn{0, {"0.5"}}};
  apply_filter(wb, recalc(wb), 0);
  EXPECT_TRUE(hidden(s).empty());
  s.filter->columns = {FilterColumn{0, {""}}};
  apply_filter(wb, recalc(wb), 0);
  EXPECT_TRUE(hidden(s).empty()) << "rows below the used ones are never hidden";
}

TEST(FilterColumnValues, SortedByLowerCaseWithoutDuplicates) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  const char* col[] = {"H", "b", "B", nullptr, "a", "b", "a"};
  for (std::uint32_t r = 0; r < 7; ++r)
    if (col[r]) s.set_content(r, 0, text(col[r]));
  // Extends the data by a row that is blank in column 0 and filled in column 1, so each column has
  // blanks to offer as "".
  s.set_content(7, 1, text("x"));
  s.filter = AutoFilter{{}, Area{0, 0, 7, 1}};
  const RecalcResult r = recalc(wb);
  EXPECT_EQ(filter_column_values(wb, r, 0, 0), (std::vector<std::string>{"", "a", "b", "B"}));
  EXPECT_EQ(filter_column_values(wb, r, 0, 1), (std::vector<std::string>{"", "x"}));
  // A column outside the area gives an empty list, as does a sheet without a filter.
  EXPECT_TRUE(filter_column_values(wb, r, 0, 5).empty());
  s.filter.reset();
  EXPECT_TRUE(filter_column_values(wb, r, 0, 0).empty());
}

// Numbers and dates by their values (2 before 10, a date before a later
// one whatever the text), after the blank and before the other texts.
TEST(FilterColumnValues, NumbersComeByValue) {
  // The expected texts depend on the language: -3.5 is listed as "-3,5".
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, text("H"));
  const double numbers[] = {10, 2, 1, -3.5, 2, 100};
  for (std::uint32_t r = 0; r < 6; ++r) s.set_content(r + 1, 0, number(numbers[r]));
  s.set_content(7, 0, text("10"));  // shows as the number 10 does: listed once
  s.set_content(8, 0, text("Beta"));
  CellStyle date;
  date.number_format = SharedText("DD.MM.YYYY");
  // Added before the earlier date, and as text "09.01.2024" would also sort ahead of "15.03.2023".
  // Only ordering by the serial numbers, 45000 before 45300, gives the expected list; both exceed
  // 100 and so follow the plain numbers.
  s.put_cell(10, 0, SheetCell{number(45300), date});  // 09.01.2024
  s.put_cell(11, 0, SheetCell{number(45000), date});  // 15.03.2023
  s.filter = AutoFilter{{}, Area{0, 0, 12, 0}};
  EXPECT_EQ(filter_column_values(wb, recalc(wb), 0, 0),
            (std::vector<std::string>{"", "-3,5", "1", "2", "10", "100", "15.03.2023", "09.01.2024", "Beta"}));
}

TEST(FilterColumnValues, DropsEveryExactDuplicate) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  // "a" and "A" are equal for sorting but are separate entries. The two equal texts can therefore
  // end up with "A" between them, where removing only neighbouring duplicates would miss one.
  const char* col[] = {"H", "a", "A", "a"};
  for (std::uint32_t r = 0; r < 4; ++r) s.set_content(r, 0, text(col[r]));
  s.filter = AutoFilter{{}, Area{0, 0, 3, 0}};
  EXPECT_EQ(filter_column_values(wb, recalc(wb), 0, 0), (std::vector<std::string>{"a", "A"}));
}

}  // namespace
}  // namespace tabrix_kern
