/*
 * Fits small data sets whose exact answers can be worked out by hand, through LINEST, LOGEST,
 * TREND and GROWTH, and compares the spilled result as text.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

// Column A is 2 * B + 1 for the first three rows, and C is twice B, so B and C together are
// collinear. A4 serves the size mismatch, E1 the text and F1 the zero.
const function_testing::Cells kData = {
    {"A1", "3"}, {"A2", "5"}, {"A3", "7"}, {"B1", "1"}, {"B2", "2"}, {"B3", "3"}, {"C1", "2"}, {"C2", "4"},
    {"C3", "6"}, {"D1", "1"}, {"D2", "0"}, {"D3", "5"}, {"A4", "9"}, {"E1", "x"}, {"F1", "0"},
};

TEST(RegressionFunctions, Linest) {
  EXPECT_EQ(spilled("=LINEST(A1:A3, B1:B3)", kData), "2,1");
  EXPECT_EQ(spilled("=LINEST(A1:A3)", kData), "2,1") << "x defaults to 1, 2, 3";
  // The fit is exact, so the residual sum is 0 and F has no finite value. The regression sum is 4
  // + 0 + 4 = 8 around the mean 5, with one degree of freedom.
  EXPECT_EQ(spilled("=LINEST(A1:A3, B1:B3, TRUE, TRUE)", kData), "2,1;0,0;1,0;#NUM!,1;8,0");
  // Only the text from the comma on is compared, because the slope through the origin is 34/14,
  // which has no short decimal form.
  EXPECT_EQ(spilled("=LINEST(A1:A3, B1:B3, FALSE)", kData).substr(spilled("=LINEST(A1:A3, B1:B3, FALSE)", kData).find(',')), ",0");
  EXPECT_EQ(spilled("=INDEX(LINEST(A1:A3, B1:B3, FALSE, TRUE), 2, 2)", kData), "#N/A");
  // A suppressed constant in LOGEST is a factor of 1, not 0.
  EXPECT_EQ(spilled("=INDEX(LOGEST(A1:A3, B1:B3, FALSE), 1, 2)", kData), "1");
  EXPECT_EQ(spilled("=LINEST(A1:A3, B1:C3)", kData), "#NUM!") << "collinear columns";
  EXPECT_EQ(spilled("=LINEST(A1:A4, B1:B3)", kData), "#REF!");
  EXPECT_EQ(spilled("=LOGEST(F1:F3, B1:B3)", kData), "#NUM!");
  EXPECT_EQ(spilled("=LINEST(E1:E3, B1:B3)", kData), "#VALUE!");
  EXPECT_EQ(spilled("=ROWS(LINEST(A1:A3, B1:D3, TRUE, TRUE))&COLUMNS(LINEST(A1:A3, B1:D3, TRUE, TRUE))", kData), "#NUM!")
      << "three variables on three observations leave no freedom: the fit is singular";
  // Two variables on four observations: y = 1 + 2 x1 + 3 x2 exactly.
  const function_testing::Cells two = {{"A1", "=1+2*1+3*1"}, {"A2", "=1+2*2+3*0"}, {"A3", "=1+2*3+3*5"},
                                       {"A4", "=1+2*0+3*2"}, {"B1", "1"}, {"B2", "2"}, {"B3", "3"}, {"B4", "0"},
                                       {"C1", "1"}, {"C2", "0"}, {"C3", "5"}, {"C4", "2"}};
  // Coefficients come out in reverse column order: 3 for C, 2 for B, then the constant.
  EXPECT_EQ(spilled("=ROUND(LINEST(A1:A4, B1:C4), 10)", two), "3,2,1");
  // The text 53 is five rows joined to three columns.
  EXPECT_EQ(spilled("=ROWS(LINEST(A1:A4, B1:C4,, TRUE))&COLUMNS(LINEST(A1:A4, B1:C4,, TRUE))", two), "53");
  EXPECT_EQ(spilled("=INDEX(LINEST(A1:A4, B1:C4,, TRUE), 3, 3)", two), "#N/A");
}

TEST(RegressionFunctions, TrendGrowth) {
  // The result takes the shape of the new x block: 2 * 4 + 1 = 9, and so on.
  EXPECT_EQ(spilled("=TREND(A1:A3, B1:B3, {4, 5; 6, 7})", kData), "9,11;13,15");
  EXPECT_EQ(spilled("=TREND(A1:A3, B1:B3)", kData), "3;5;7");
  EXPECT_EQ(spilled("=TREND(A1:A3, B1:B3, {4, \"x\"})", kData), "#VALUE!");
  EXPECT_EQ(spilled("=TREND(A1:A3, B1:B3, 4)", kData), "9");
  EXPECT_EQ(spilled("=ROUND(GROWTH({2, 4, 8}, {1, 2, 3}, 4), 10)"), "16");
  // The exponential fit takes logarithms of y, and zero has none.
  EXPECT_EQ(spilled("=GROWTH({2, 0, 8})"), "#NUM!");
}

}  // namespace
}  // namespace tabrix_kern
