/*
 * Evaluates aggregate formulas on small sheets and compares the shown results, from plain sums and
 * counts through SUBTOTAL to the functions with criteria. A row holds a formula, its expected text
 * and a note; the rows of a table share the same cells. Cells that are not listed are empty, and
 * many rows depend on that. The test of hidden rows builds its own workbook, because the row has
 * to be hidden before the calculation.
 */
#include <cmath>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::eval_value;
using function_testing::Row;

// The same value counts differently by where it comes from: the text "3" and TRUE are converted
// when given directly but skipped in a reference. COUNT(1, "2", "x", TRUE, C1:C3, A2) gives 5: the
// 1, the "2", TRUE and the numbers 5 and 6, while the error in C3 is passed over.
TEST(AggregateFunctions, CollectionRules) {
  // D2 holds a formula with an empty text and is not an empty cell, so COUNTA counts it, although
  // COUNTBLANK takes it for blank.
  const function_testing::Cells cells = {{"A1", "4"}, {"A2", "x"}, {"A3", "=TRUE"}, {"B1", "=\"3\""},
                                         {"C1", "5"}, {"C2", "6"},  {"C3", "=1/0"}, {"D2", "=\"\""}};
  const Row rows[] = {
      {"=SUM(0)", "0", ""},
      {"=SUM(\"3\", 4)", "7", "numeric text given directly"},
      {"=SUM(\"x\")", "#VALUE!", ""},
      {"=SUM(B1)", "0", "text in a reference is skipped"},
      {"=SUM(C1:C3)", "#DIV/0!", "an error in a range"},
      {"=SUM(TRUE)", "1", ""},
      {"=SUM(A3)", "0", "a boolean in a reference is skipped"},
      {"=AVERAGE(E1:E3)", "#DIV/0!", ""},
      {"=AVERAGEA(A1:A3)", "1.66666666666667", "text 0, TRUE 1"},
      {"=MAX(E1:E3)", "0", ""},
      {"=MIN(E1:E3)", "0", ""},
      {"=PRODUCT(E1:E3)", "1", ""},
      {"=MAX(1, \"3\", A1:A3)", "4", ""},
      {"=MINA(A1:A3)", "0", "text counts 0"},
      {"=SUMSQ(3, 4)", "25", ""},
      {"=COUNT(1, \"2\", \"x\", TRUE, C1:C3, A2)", "5", "two numbers of the range count"},
      {"=COUNTA(1/0)", "1", ""},
      {"=COUNTA(A1:D3)", "8", "the empty text counts"},
      {"=COUNTBLANK(D1:D10)", "10", "the empty text counts as blank"},
      {"=COUNTBLANK(A1:A10)", "7", ""},
      {"=SUMPRODUCT({1,2}, {3,4})", "11", ""},
      {"=SUMPRODUCT(3, 4)", "12", ""},
      {"=SUMPRODUCT({1,2}, {3;4})", "#VALUE!", "no broadcasting"},
      {"=SUMPRODUCT({TRUE,FALSE}, {5,6})", "5", ""},
      {"=SUMPRODUCT({\"a\",2}, {3,4})", "8", ""},
      {"=SUMPRODUCT({1E+308,1E+308}, {10,10})", "#NUM!", "an overflowing sum"},
      {"=SUMPRODUCT(C1:C3, C1:C3)", "#DIV/0!", ""},
  };
  check_rows(rows, cells);
  Value empty_sum = eval_value("=SUM(E1:E3)");
  ASSERT_TRUE(empty_sum.is_number());
  // The sign has to be read from the number itself, since negative zero is shown as 0 and a table
  // row could not tell the two apart.
  EXPECT_TRUE(std::signbit(empty_sum.as_number())) << "a sum of no numbers is -0";
}

// A4 is itself a SUBTOTAL, so A1:A4 still gives 6; adding it would give 12. The function number is
// cut to an integer before the check, so 9.7 works as 9, while 0, 12 and -9 are refused.
TEST(AggregateFunctions, Subtotal) {
  const function_testing::Cells cells = {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "=SUBTOTAL(9, A1:A3)"},
                                         {"B1", "5"}};
  const Row rows[] = {
      {"=SUBTOTAL(109, A1:A3)", "6", ""},
      {"=SUBTOTAL(9, A1:A4)", "6", "a cell holding SUBTOTAL is left out"},
      {"=SUBTOTAL(9.7, A1:A3)", "6", "truncated"},
      {"=SUBTOTAL(0, A1)", "#VALUE!", ""},
      {"=SUBTOTAL(12, A1)", "#VALUE!", ""},
      {"=SUBTOTAL(-9, A1)", "#VALUE!", ""},
      {"=SUBTOTAL(102, A1:A3)", "3", ""},
      {"=SUBTOTAL(7, 5)", "#DIV/0!", ""},
      {"=SUBTOTAL(1, A1:A3)", "2", ""},
      {"=SUBTOTAL(10, A1:A3)", "1", ""},
      {"=SUBTOTAL(4, A1:A3, B1)", "5", ""},
  };
  check_rows(rows, cells);
}

TEST(AggregateFunctions, SubtotalLeavesOutHiddenRows) {
  calc_testing::Book book;
  book.set("A1", "1").set("A2", "10").set("A3", "100");
  book.set("B1", "=SUBTOTAL(109, A1:A3)").set("B2", "=SUBTOTAL(9, A1:A3)");
  // Rows count from 0 here, so 1 is row 2 with the value 10. Code 109 leaves it out and gives 101;
  // code 9 keeps it and gives 111.
  book.wb.sheets[0].hidden_rows.insert(1);
  book.calc();
  EXPECT_EQ(book.shown("B1"), "101");
  EXPECT_EQ(book.shown("B2"), "111");
}

// Row 5 is empty, A8 holds the empty text and A4 a literal star. That explains the counts: the
// criterion "" finds A5 and A8, and 0 finds only A5. The pattern a* matches apple and Avocado in
// rows 3 and 6, so the sum over column C is 30 + 60 = 90 and the average 45.
TEST(AggregateFunctions, Criteria) {
  const function_testing::Cells cells = {{"A1", "5"},  {"A2", "=\"5\""}, {"A3", "apple"}, {"A4", "*"},
                                         {"A6", "Avocado"}, {"A7", "=1/0"}, {"A8", "=\"\""},  {"C1", "10"},
                                         {"C2", "20"}, {"C3", "30"}, {"C4", "40"}, {"C6", "60"}};
  const Row rows[] = {
      {"=COUNTIF(A1:A8, 5)", "2", "the number and the text 5"},
      {"=COUNTIF(A1:A8, \">4\")", "1", "only numbers order"},
      {"=COUNTIF(A1:A8, \"a*\")", "2", "wildcards without case"},
      {"=COUNTIF(A1:A8, \"~*\")", "1", "a literal star"},
      {"=COUNTIF(A1:A8, \"\")", "2", "empty cells and the empty text"},
      {"=COUNTIF(A1:A8, 0)", "1", "0 also counts empty cells"},
      {"=COUNTIF(A1:A8, NA())", "1", "an error criterion counts every error"},
      {"=SUMIF(A1:A8, \"a*\", C1:C8)", "90", ""},
      {"=SUMIF(A1:A8, \"none\")", "0", ""},
      {"=AVERAGEIF(A1:A8, \"a*\", C1:C8)", "45", ""},
      {"=AVERAGEIF(A1:A8, \"none\", C1:C8)", "#DIV/0!", ""},
      {"=AVERAGEIFS(C1:C8, A1:A8, \"a*\")", "45", ""},
      {"=MAXIFS(C1:C8, A1:A8, \"a*\")", "60", ""},
      {"=MINIFS(C1:C8, A1:A8, \"a*\")", "30", ""},
      {"=MAXIFS(C1:C8, A1:A8, \"none\")", "0", ""},
      {"=SUMIFS(C1:C8, A1:A8, \">0\", C1:C8, \"<20\")", "10", ""},
      {"=SUMIF(A1:A3, \">0\", C1)", "10", "the value range takes the criteria shape"},
  };
  check_rows(rows, cells);
}

}  // namespace
}  // namespace tabrix_kern
