/*
 * Checks the branching and logical functions along with LET and LAMBDA, covering which arguments
 * are evaluated, how texts and empty cells count as truth values and how names are scoped.
 * Formulas with one result run from a table over shared cells, array results are compared through
 * spilled, and recursion gets its own book because it needs a defined name.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

TEST(LogicalFunctions, Table) {
  // C9 stays empty for the SWITCH and NOT rows. Text in a range is skipped by AND, so A1:A2 is
  // decided by its 0 and B1:B2 has nothing to count.
  const function_testing::Cells cells = {{"A1", "x"}, {"A2", "0"}, {"B1", "x"}, {"B2", "y"}};
  const Row rows[] = {
      {"=IF(TRUE)", "0", ""},
      {"=IF(FALSE)", "FALSE", ""},
      {"=IF(FALSE, 1, )", "0", ""},
      {"=IF(\"wahr\", 1, 2)", "1", ""},
      {"=IF(\"yes\", 1, 2)", "#VALUE!", ""},
      {"=IFS(FALSE, 1)", "#N/A", ""},
      {"=IFS(1/0, 1, TRUE, 2)", "#DIV/0!", ""},
      {"=IFS(FALSE, 1, TRUE, 2)", "2", ""},
      {"=SWITCH(\"a\", \"A\", 1, 2)", "1", "texts without case"},
      {"=SWITCH(1, TRUE, \"x\", \"none\")", "none", "kinds never match"},
      {"=SWITCH(C9, 0, \"zero\")", "zero", "empty matches 0"},
      {"=SWITCH(3, 1, \"a\", 2, \"b\")", "#N/A", ""},
      {"=SWITCH(1/0, 1, 2)", "#DIV/0!", ""},
      {"=CHOOSE(2.9, \"a\", \"b\", \"c\")", "b", ""},
      {"=CHOOSE(0, \"a\")", "#VALUE!", ""},
      {"=CHOOSE(2, \"a\")", "#VALUE!", ""},
      {"=CHOOSE(1, \"a\", 1/0)", "a", "only the chosen argument is evaluated"},
      {"=AND(TRUE, A1:A2)", "FALSE", ""},
      {"=AND(B1:B2)", "#VALUE!", "no counted value"},
      {"=OR(FALSE, 1/0)", "#DIV/0!", ""},
      {"=XOR(TRUE, TRUE, TRUE)", "TRUE", ""},
      {"=AND(\"TRUE\")", "TRUE", ""},
      {"=NOT(C9)", "TRUE", ""},
      {"=NOT(0.1)", "FALSE", ""},
      {"=NOT(\"Falsch\")", "TRUE", ""},
      {"=NOT(\" TRUE\")", "#VALUE!", ""},
      {"=NOT(\"1\")", "#VALUE!", ""},
      {"=NOT(NA())", "#N/A", ""},
      {"=LET(x, 2, y, x * 3, y + x)", "8", ""},
      {"=LET(x, 1, LET(x, 2, x) + x)", "3", ""},
      {"=LET(x, 1/0, 5)", "5", ""},
      {"=LET(f, LAMBDA(a, b, a + b), f(1, 2))", "3", ""},
      {"=LET(f, LAMBDA(a, b, a + b), f(1, 2, 3))", "#VALUE!", ""},
  };
  check_rows(rows, cells);
  EXPECT_EQ(spilled("=NOT({0,1;TRUE,\"x\"})"), "TRUE,FALSE;FALSE,#VALUE!");
  // The row {TRUE,FALSE} and the column {1;2} are both stretched to 2 by 2. The TRUE column takes
  // 1 and 2, the FALSE column takes 0 twice.
  EXPECT_EQ(spilled("=IF({TRUE,FALSE}, {1;2}, 0)"), "1,0;2,0");
}

// Recursion through a defined name stops at the LAMBDA depth limit.
TEST(LogicalFunctions, LambdaRecursionDepth) {
  calc_testing::Book book;
  // Each level adds 1 until n reaches 0, so down(200) needs 201 nested calls and returns 200. The
  // limit has to lie above that and below what down(300) needs.
  book.name("down", "=LAMBDA(n, IF(n <= 0, 0, 1 + down(n - 1)))");
  book.set("A1", "=down(200)").set("A2", "=down(300)");
  book.calc();
  EXPECT_EQ(book.shown("A1"), "200");
  EXPECT_EQ(book.shown("A2"), "#NUM!");
}

}  // namespace
}  // namespace tabrix_kern
