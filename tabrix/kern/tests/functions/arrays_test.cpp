/*
 * Checks functions that return whole arrays. spilled writes a result as one text, with commas
 * between columns and semicolons between rows, so shape and content are compared together. The
 * second test sorts keys of mixed kinds.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::spilled;

// An empty result is #CALC!, while an impossible size is #VALUE!: SEQUENCE(0) against
// SEQUENCE(-1). 2000 by 2001 is refused as too large, and 1E+300 must be refused before it is
// turned into an integer, which it does not fit. The case of letters is ignored and ties keep
// their order, so b, A, a sorts to A, a, b.
TEST(ArrayFunctions, Shapes) {
  // In the SORTBY row with two keys, r3 leads with 0; r1 and r2 tie on 1, and the second key,
  // descending, puts c before a. UNIQUE with TRUE as third argument keeps only what occurs once.
  // Stacked rows or columns of unequal length are filled with #N/A.
  const std::pair<const char*, const char*> cases[] = {
      {"=SEQUENCE(3)", "1;2;3"},
      {"=SEQUENCE(2, 3, 0, 2)", "0,2,4;6,8,10"},
      {"=SEQUENCE(0)", "#CALC!"},
      {"=SEQUENCE(-1)", "#VALUE!"},
      {"=SEQUENCE(2000, 2001)", "#VALUE!"},
      {"=SEQUENCE(1E+300, 1E+300)", "#VALUE!"},
      {"=SEQUENCE(NA())", "#VALUE!"},
      {"=SORT({3;1;2})", "1;2;3"},
      {"=SORT({3;1;2}, , -5)", "3;2;1"},
      {"=SORT({3;1;2}, 2)", "#VALUE!"},
      {"=SORT({\"b\";\"A\";\"a\"})", "A;a;b"},
      {"=SORT({TRUE;\"a\";1})", "1;a;TRUE"},
      {"=SORT({3,1,2;6,4,5}, 2, 1, TRUE)", "1,2,3;4,5,6"},
      {"=SORTBY({1;2;3}, {3,1,2})", "2;3;1"},
      {"=SORTBY({1;2;3}, {1;2;3;4})", "#VALUE!"},
      {"=SORTBY({\"r1\";\"r2\";\"r3\"}, {1;1;0}, 1, {\"a\";\"c\";\"b\"}, -1)", "r3;r2;r1"},
      {"=UNIQUE({\"a\";\"A\";\"b\"})", "a;b"},
      {"=UNIQUE({\"a\";\"A\";\"b\"}, , TRUE)", "b"},
      {"=UNIQUE({1;1}, , TRUE)", "#CALC!"},
      {"=UNIQUE({#N/A;#DIV/0!})", "#N/A"},
      {"=UNIQUE({1,2;1,2;2,1})", "1,2;2,1"},
      {"=FILTER({1,2;3,4;5,6}, {TRUE;0;\"TRUE\"})", "1,2;5,6"},
      {"=FILTER({1,2;3,4;5,6}, {TRUE;FALSE})", "#VALUE!"},
      {"=FILTER({1;2}, {FALSE;FALSE}, \"none\")", "none"},
      {"=FILTER({1;2}, {FALSE;FALSE})", "#CALC!"},
      {"=FILTER({1;2}, {#DIV/0!;TRUE})", "2"},
      {"=FILTER({1,2,3}, {TRUE,FALSE,TRUE})", "1,3"},
      {"=VSTACK({1,2}, {3,4,5})", "1,2,#N/A;3,4,5"},
      {"=HSTACK({1;2}, 3)", "1,3;2,#N/A"},
      {"=TAKE({1;2;3;4}, -2)", "3;4"},
      {"=TAKE({1;2;3;4}, 0)", "#CALC!"},
      {"=TAKE({1;2;3;4}, 10)", "1;2;3;4"},
      {"=DROP({1;2;3;4}, -1)", "1;2;3"},
      {"=DROP({1;2;3;4}, 4)", "#CALC!"},
      {"=DROP({1;2;3;4}, NA())", "1;2;3;4"},
      {"=TAKE({1,2;3,4}, 1E+300, -1)", "2;4"},
      {"=TRANSPOSE(5)", "5"},
      {"=TRANSPOSE({1,2;3,4})", "1,3;2,4"},
  };
  for (const auto& [formula, expected] : cases) EXPECT_EQ(spilled(formula), expected) << formula;
}

// Mixed keys of every kind, empty cells included, through the merge sorts: an
// empty key equals 0, "" and FALSE, so it sits between the numbers and FALSE.
TEST(ArrayFunctions, SortMixedKeys) {
  // A3 is left out on purpose and is the empty key; column B numbers the rows, so the SORTBY
  // result can be read as row numbers.
  function_testing::Cells cells = {{"A1", "b"}, {"A2", "2"}, {"A4", "=TRUE"}, {"A5", "=1/0"}, {"A6", "a"},
                                   {"A7", "=-1"}, {"A8", "=FALSE"}, {"B1", "1"}, {"B2", "2"}, {"B3", "3"},
                                   {"B4", "4"}, {"B5", "5"}, {"B6", "6"}, {"B7", "7"}, {"B8", "8"}};
  EXPECT_EQ(spilled("=SORT(A1:A8)", cells), "-1;;2;a;b;FALSE;TRUE;#DIV/0!");
  // Since the empty key equals both 0 and FALSE, the comparison is no strict order and the result
  // depends on which keys get compared. Here FALSE, row 8, lands behind 2 and the empty key, rows
  // 2 and 3. A different sort method may change this line.
  EXPECT_EQ(spilled("=SORTBY(B1:B8, A1:A8, -1)", cells), "5;4;1;6;2;3;8;7");
  // FALSE is missing because it equals the empty cell that came earlier, and the first of equal
  // values is kept.
  EXPECT_EQ(spilled("=UNIQUE(A1:A8)", cells), "b;2;;TRUE;#DIV/0!;a;-1");
}

}  // namespace
}  // namespace tabrix_kern
