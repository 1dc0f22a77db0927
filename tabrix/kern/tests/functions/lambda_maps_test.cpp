/*
 * Runs the functions that take a LAMBDA, or the bare name of a function, and apply it over arrays:
 * MAP, REDUCE, SCAN, BYROW, BYCOL and MAKEARRAY, with ISOMITTED beside them. Each formula is
 * evaluated by spilled and its whole array is compared as one text, so both the shape and the
 * values are checked.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::Cells;
using function_testing::spilled;

// A1:C2 reads 1,2,3 over 4,-5,6 and sums to 11. E1 lies outside that block and serves REDUCE as an
// array of one cell.
const Cells kGrid = {{"A1", "1"}, {"B1", "2"}, {"C1", "3"}, {"A2", "4"}, {"B2", "-5"}, {"C2", "6"}, {"E1", "9"}};

TEST(LambdaMaps, Table) {
  // MAP pads arrays of unequal shape instead of repeating them: {1,2,3} with {10;20;30} makes a 3
  // by 3 result in which just the top left cell has both inputs, 1+10=11, and the rest is #N/A.
  // SCAN carries its total from the end of one row into the next, so {1,2;3,4} gives 1,3 and then
  // 6,10.
  const std::pair<const char*, const char*> cases[] = {
      {"=MAP(A1:B2, LAMBDA(x, x*2))", "2,4;8,-10"},
      {"=MAP({1,2,3}, {10;20;30}, LAMBDA(a, b, a+b))", "11,#N/A,#N/A;#N/A,#N/A,#N/A;#N/A,#N/A,#N/A"},
      {"=MAP({1,2}, {10,20}, LAMBDA(a, b, a+b))", "11,22"},
      {"=MAP(A1:C1, LAMBDA(a, b, ISOMITTED(b)))", "TRUE,TRUE,TRUE"},
      {"=MAP(A1:C1, LAMBDA(a, b, ISOMITTED(a)))", "FALSE,FALSE,FALSE"},
      {"=MAP(A1:A2, B1:B2, LAMBDA(a, a))", "#VALUE!;#VALUE!"},
      {"=MAP(A1:C1, 5)", "#VALUE!"},
      {"=MAP(A1:B2, ABS)", "1,2;4,5"},
      {"=MAP(A1:C1, nothing_here)", "#NAME?"},
      {"=MAP(A1:C1, LAMBDA(x, {1,2}))", "#CALC!,#CALC!,#CALC!"},
      {"=MAP(A1:C1, LAMBDA(x, LAMBDA(y, y)))", "#CALC!,#CALC!,#CALC!"},
      {"=REDUCE(0, A1:C1, LAMBDA(acc, v, acc+v))", "6"},
      {"=REDUCE(0, A1:C2, SUM)", "11"},
      {"=REDUCE(A1:C2, E1, LAMBDA(acc, v, acc))", "1,2,3;4,-5,6"},
      {"=ROWS(REDUCE(A1:C2, E1, LAMBDA(acc, v, acc)))", "2"},
      {"=REDUCE(1, A1:B1, LAMBDA(acc, acc))", "#VALUE!"},
      {"=SCAN(0, {1,2,3}, LAMBDA(a, v, a+v))", "1,3,6"},
      {"=SCAN(0, {1,2;3,4}, LAMBDA(a, v, a+v))", "1,3;6,10"},
      {"=SCAN(, {\"a\",\"b\"}, LAMBDA(a, v, a&v))", "a,ab"},
      {"=BYROW(A1:C2, LAMBDA(r, SUM(r)))", "6;5"},
      {"=BYROW(A1:C2, LAMBDA(r, r))", "#CALC!;#CALC!"},
      {"=BYCOL(A1:C2, LAMBDA(c, ROWS(c)))", "2,2,2"},
      {"=BYCOL(A1:C2, MAX)", "4,2,6"},
      {"=MAKEARRAY(2, 3, LAMBDA(r, c, r*10+c))", "11,12,13;21,22,23"},
      {"=MAKEARRAY(0, 3, LAMBDA(r, c, r))", "#VALUE!"},
      {"=MAKEARRAY(2001, 2000, LAMBDA(r, c, r))", "#VALUE!"},
      {"=MAKEARRAY(1E+300, 1E+300, LAMBDA(r, c, r))", "#VALUE!"},
      {"=MAKEARRAY(1/0, 2, LAMBDA(r, c, r))", "#DIV/0!"},
      {"=MAKEARRAY(2, 2, 7)", "#VALUE!"},
      {"=MAKEARRAY(1, 2, LAMBDA(r, c, LAMBDA(x, x)))", "#CALC!,#CALC!"},
      {"=ISOMITTED(D9)", "FALSE"},
      {"=ISOMITTED(\"\")", "FALSE"},
      {"=LET(f, LAMBDA(a, b, ISOMITTED(b)), f(1))", "TRUE"},
      {"=LET(f, LAMBDA(a, b, ISOMITTED(b)), f(1, 2))", "FALSE"},
  };
  for (const auto& [formula, expected] : cases) EXPECT_EQ(spilled(formula, kGrid), expected) << formula;
}

TEST(LambdaMaps, GermanFunctionNamesAsCallables) {
  // The function is passed by name without being called, so the name itself has to resolve to
  // something MAP can call, in German as well as with the file format's prefix.
  EXPECT_EQ(spilled("=MAP(A1:B1, WURZEL)", {{"A1", "4"}, {"B1", "9"}}), "2,3");
  EXPECT_EQ(spilled("=MAP(A1:B1, _xlfn.SQRT)", {{"A1", "4"}, {"B1", "9"}}), "2,3");
}

}  // namespace
}  // namespace tabrix_kern
