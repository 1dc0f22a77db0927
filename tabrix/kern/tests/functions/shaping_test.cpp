/*
 * Rearranges small arrays and ranges with TOCOL, TOROW, CHOOSEROWS, CHOOSECOLS, EXPAND, WRAPROWS
 * and WRAPCOLS, and compares the spilled result as text. An empty element shows as nothing between
 * two separators.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::Cells;
using function_testing::spilled;

// A1:B2 holds a, b / c, d; A4:B5 holds 1, an empty cell / #DIV/0!, 4.
const Cells kCells = {{"A1", "a"}, {"B1", "b"}, {"A2", "c"}, {"B2", "d"},
                      {"A4", "1"}, {"A5", "=1/0"}, {"B5", "4"}};

TEST(Shaping, Table) {
  // For TOCOL, 1 drops empty cells, 2 drops errors and 3 drops both; -1 gives the same as 3 here.
  // Negative positions in CHOOSEROWS count from the end, so -4 of three rows is out of range just
  // like 4. A wrap count of 0.5 is an error because less than one whole element fits in a line.
  const std::pair<const char*, const char*> cases[] = {
      {"=TOCOL(A1:B2)", "a;b;c;d"},
      {"=TOCOL(A1:B2, , TRUE)", "a;c;b;d"},
      {"=TOROW(A1:B2, 0, TRUE)", "a,c,b,d"},
      {"=TOCOL(A4:B5)", "1;;#DIV/0!;4"},
      {"=TOCOL(A4:B5, 1)", "1;#DIV/0!;4"},
      {"=TOCOL(A4:B5, 2)", "1;;4"},
      {"=TOCOL(A4:B5, 3)", "1;4"},
      {"=TOCOL(A4:B5, -1)", "1;4"},
      {"=TOCOL(A4:B5, 4)", "#VALUE!"},
      {"=TOCOL(D1:E3, 1)", "#CALC!"},
      {"=TOCOL(A1:B2, NA())", "#N/A"},
      {"=TOCOL(A1:B2, 0, \"x\")", "#VALUE!"},
      {"=CHOOSEROWS({1;2;3}, 3, 1, 3)", "3;1;3"},
      {"=CHOOSEROWS({1;2;3}, -1)", "3"},
      {"=CHOOSEROWS({1;2;3}, 0)", "#VALUE!"},
      {"=CHOOSEROWS({1;2;3}, 4)", "#VALUE!"},
      {"=CHOOSEROWS({1;2;3}, -4)", "#VALUE!"},
      {"=CHOOSEROWS({1;2;3}, \"2\")", "2"},
      {"=CHOOSEROWS({1;2;3}, \"x\")", "#VALUE!"},
      {"=CHOOSEROWS({1;2;3}, {1,2})", "1;2"},
      {"=CHOOSEROWS({1;2;3}, 1, #N/A)", "#N/A"},
      {"=CHOOSECOLS({1,2,3;4,5,6}, 3)", "3;6"},
      {"=CHOOSECOLS({1,2,3;4,5,6}, -1, 1)", "3,1;6,4"},
      {"=EXPAND({1,2;3,4}, 3, 3)", "1,2,#N/A;3,4,#N/A;#N/A,#N/A,#N/A"},
      {"=EXPAND({1,2;3,4}, 3, 3, 0)", "1,2,0;3,4,0;0,0,0"},
      {"=EXPAND({1,2;3,4}, 1, 3)", "#VALUE!"},
      {"=EXPAND({1,2;3,4}, 3)", "1,2;3,4;#N/A,#N/A"},
      {"=EXPAND({1,2;3,4}, , 3, \"x\")", "1,2,x;3,4,x"},
      {"=EXPAND({1,2;3,4}, 3000, 3000)", "#VALUE!"},
      {"=EXPAND({1,2;3,4}, 1/0)", "#DIV/0!"},
      {"=WRAPROWS({1,2,3,4,5}, 2)", "1,2;3,4;5,#N/A"},
      {"=WRAPCOLS({1,2,3,4,5}, 2)", "1,3,5;2,4,#N/A"},
      {"=WRAPROWS({1;2;3}, 2, 0)", "1,2;3,0"},
      {"=WRAPROWS({1,2,3}, 0.5)", "#NUM!"},
      {"=WRAPROWS({1,2;3,4}, 2)", "#VALUE!"},
      {"=WRAPROWS(7, 3)", "7,#N/A,#N/A"},
      {"=WRAPROWS({1,2}, NA())", "#N/A"},
      {"=WRAPROWS({1,2}, 1E+15)", "#VALUE!"},
      {"=WRAPCOLS({1,2,3}, 1)", "1,2,3"},
  };
  for (const auto& [formula, expected] : cases) EXPECT_EQ(spilled(formula, kCells), expected) << formula;
}

// Large requests are refused before anything is allocated.
TEST(Shaping, HugeRequestsAnswerAtOnce) {
  // The product of the two sizes is 1e30, beyond a 64-bit integer, so the size check has to hold
  // without relying on that product.
  EXPECT_EQ(spilled("=EXPAND(1, 1E+15, 1E+15)"), "#VALUE!");
  // Three rows of two million cells make six million and are refused, while the four million of
  // the next line pass, so the pair brackets the limit.
  EXPECT_EQ(spilled("=CHOOSEROWS(SEQUENCE(1,2000000), 1, 1, 1)"), "#VALUE!");
  EXPECT_EQ(spilled("=ROWS(CHOOSEROWS(SEQUENCE(1,2000000), 1, 1))"), "2");
}

}  // namespace
}  // namespace tabrix_kern
