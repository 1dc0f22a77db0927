/*
 * Checks trigonometric, gamma, counting, random-array and numeral functions at the limits of their
 * domains and where results overflow. Scalar results go through check_rows as shown text, array
 * results through spilled, which joins the cells with commas and semicolons. Where shown text
 * would hide the difference, a row compares inside the formula or the raw value is read with
 * eval_value.
 */
#include <cmath>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::eval_value;
using function_testing::Row;
using function_testing::spilled;

TEST(FurtherMath, TrigonometricAndGamma) {
  // Rows whose last digits are not fixed compare inside the formula and expect TRUE. SEC(PI()/2)
  // is finite because the double nearest pi/2 has a cosine of about 6E-17, not 0. GAMMA(-0.5) is
  // -2*SQRT(PI()), hence the plus sign in its row.
  const Row rows[] = {
      {"=COT(0)", "#DIV/0!", ""},
      {"=CSC(0)", "#DIV/0!", ""},
      {"=COTH(0)", "#DIV/0!", ""},
      {"=CSCH(-0)", "#DIV/0!", ""},
      {"=SEC(PI()/2) > 1E+15", "TRUE", "huge, not an error"},
      {"=ATANH(1)", "#NUM!", ""},
      {"=ATANH(-1)", "#NUM!", ""},
      {"=ACOTH(1)", "#NUM!", ""},
      {"=ACOTH(0.5)", "#NUM!", ""},
      {"=ACOSH(0.999)", "#NUM!", ""},
      {"=ACOT(0) = PI()/2", "TRUE", ""},
      {"=SINH(1000)", "#NUM!", "overflow"},
      {"=FISHER(0.5) = ATANH(0.5)", "TRUE", ""},
      {"=FISHERINV(0.5) = TANH(0.5)", "TRUE", ""},
      {"=SQRTPI(-1)", "#NUM!", ""},
      {"=GAMMA(0)", "#NUM!", ""},
      {"=GAMMA(-2)", "#NUM!", ""},
      {"=GAMMA(5)", "24", "exactly"},
      {"=GAMMA(171.8)", "#NUM!", ""},
      {"=ABS(GAMMA(0.5) - SQRT(PI())) < 1E-15", "TRUE", ""},
      {"=ABS(GAMMA(-0.5) + 2*SQRT(PI())) < 1E-14", "TRUE", "reflection"},
      {"=GAMMALN(0)", "#NUM!", ""},
      {"=ABS(GAMMALN.PRECISE(1)) < 1E-15", "TRUE", "within the Lanczos accuracy"},
  };
  check_rows(rows);
}

TEST(FurtherMath, CountingFunctions) {
  // Arguments are truncated, but the moment differs: FACTDOUBLE(-1.5) becomes -1 and is valid,
  // while PERMUTATIONA(-0.1, 2) is refused before -0.1 could become 0. COMBINA(4, 3) is 6 over 3 =
  // 20, and SERIESSUM(2, 1, 1, {1, 1}) is 2 + 4 = 6.
  const Row rows[] = {
      {"=FACTDOUBLE(-1)", "1", ""},
      {"=FACTDOUBLE(0)", "1", ""},
      {"=FACTDOUBLE(-1.5)", "1", "truncated to -1"},
      {"=FACTDOUBLE(-2)", "#NUM!", ""},
      {"=FACTDOUBLE(6)", "48", ""},
      {"=FACTDOUBLE(7)", "105", ""},
      {"=FACTDOUBLE(301)", "#NUM!", "overflow"},
      {"=FACTDOUBLE(401)", "#NUM!", ""},
      {"=COMBINA(0, 0)", "1", ""},
      {"=COMBINA(0, 3)", "#NUM!", ""},
      {"=COMBINA(4, 3)", "20", ""},
      {"=COMBINA(4.9, 3.2)", "20", ""},
      {"=PERMUTATIONA(3, 2)", "9", ""},
      {"=PERMUTATIONA(-0.1, 2)", "#NUM!", "checked before truncation"},
      {"=PERMUTATIONA(0, 0)", "1", ""},
      {"=MULTINOMIAL(2, 3, 4)", "1260", ""},
      {"=MULTINOMIAL(-1)", "#NUM!", ""},
      {"=MULTINOMIAL(Z1:Z3)", "1", "no numbers"},
      {"=ISO.CEILING(-4.5, 2) = CEILING.PRECISE(-4.5, 2)", "TRUE", ""},
      {"=ISO.CEILING(4.1)", "5", ""},
      {"=SERIESSUM(2, 1, 1, {1, 1})", "6", ""},
      {"=SERIESSUM(2, 1, 1, A1:A3)", "#VALUE!", "an empty coefficient"},
      {"=SUMXMY2(A1:A3, B1:B4)", "#N/A", ""},
      {"=SUMXMY2(Z1:Z3, Y1:Y3)", "0", "no pairs"},
      {"=SUMXMY2(A1:A2, B1:B2)", "4", "the text pair is dropped"},
      {"=SUMX2MY2({1,2}, {3,4})", "-20", ""},
      {"=SUMX2PY2({1,2}, {3;4})", "30", "shapes may differ"},
  };
  // Cells not named here are empty, so ranges in Y and Z hold no numbers. With A2 a text,
  // SUMXMY2(A1:A2, B1:B2) keeps only the pair 1 and 3, which gives 4.
  check_rows(rows, {{"A1", "1"}, {"A2", "x"}, {"B1", "3"}, {"B2", "5"}});
}

TEST(FurtherMath, RandomArrays) {
  // The rows hold for any draw: they test the shape, the bounds or a range of one value (5 to 5).
  // In the AND row with -2 and 3, two separate calls test one bound each on 100 numbers.
  // RANDARRAY(2000, 2001) asks for 4,002,000 cells and is refused.
  const Row rows[] = {
      {"=ROWS(RANDARRAY())", "1", ""},
      {"=RANDARRAY(2000, 2001)", "#VALUE!", ""},
      {"=RANDARRAY(2, 2, 1.5, 3, TRUE)", "#VALUE!", ""},
      {"=RANDARRAY(1, 1, 3, 2)", "#VALUE!", "min above max"},
      {"=SUM(RANDARRAY(1, 1, 5, 5, TRUE))", "5", ""},
      {"=AND(RANDARRAY(20, 5, -2, 3, TRUE) >= -2, RANDARRAY(20, 5, -2, 3, TRUE) <= 3)", "TRUE", ""},
      {"=AND(RANDARRAY(20, 5, , , ) < 1)", "TRUE", "omitted places take defaults"},
  };
  check_rows(rows);
  EXPECT_EQ(spilled("=RANDARRAY(1, 1, 5, 5, TRUE)"), "5");
}

TEST(FurtherMath, NumeralsAndDigitTexts) {
  // ARABIC trims blanks at the ends, but DECIMAL takes the blank in "ff " as a bad digit. Rows
  // joined with & check several results at once: 4, 99 and 5000 read as "4995000". "zz" in radix
  // 36 is 35*36 + 35 = 1295.
  const Row rows[] = {
      {"=ROMAN(3999)", "MMMCMXCIX", ""},
      {"=ROMAN(4000)", "#VALUE!", ""},
      {"=ROMAN(-1)", "#VALUE!", ""},
      {"=ROMAN(1999, 4)", "MIM", ""},
      {"=ROMAN(5, FALSE) = ROMAN(5, 4)", "TRUE", ""},
      {"=ROMAN(5, 5)", "#VALUE!", ""},
      {"=ROMAN(2.9)", "II", ""},
      {"=ROMAN(0)", "", ""},
      {"=ROMAN(499, 0)&ROMAN(499, 1)&ROMAN(499, 2)&ROMAN(499, 3)&ROMAN(499, 4)", "CDXCIXLDVLIVXDIXVDIVID", ""},
      {"=ARABIC(\"  mcmxcix \")", "1999", ""},
      {"=ARABIC(\"-XIV\")", "-14", ""},
      {"=ARABIC(\"X IV\")", "#VALUE!", ""},
      {"=ARABIC(\"X4\")", "#VALUE!", ""},
      {"=ARABIC(\"\")", "0", ""},
      {"=ARABIC(\"-\")", "0", ""},
      {"=ARABIC(\"IIII\")&ARABIC(\"IC\")&ARABIC(\"MMMMM\")", "4995000", "non-canonical numerals"},
      {"=ARABIC(REPT(\"M\", 256))", "#VALUE!", ""},
      {"=BASE(255, 16)", "FF", ""},
      {"=BASE(7, 2, 8)", "00000111", ""},
      {"=BASE(-1, 2)", "#NUM!", ""},
      {"=BASE(5, 37)", "#NUM!", ""},
      {"=BASE(5, 2, 256)", "#NUM!", ""},
      {"=BASE(2^53, 2)", "#NUM!", ""},
      {"=BASE(0, 36)", "0", ""},
      {"=DECIMAL(\"ff\", 16)", "255", ""},
      {"=DECIMAL(\"ff \", 16)", "#NUM!", ""},
      {"=DECIMAL(\"\", 16)", "0", ""},
      {"=DECIMAL(12, 2)", "#NUM!", ""},
      {"=DECIMAL(101, 2)", "5", ""},
      {"=DECIMAL(\"zz\", 36)", "1295", ""},
  };
  check_rows(rows);
  EXPECT_EQ(spilled("=ROMAN({1,4;9,40})"), "I,IV;IX,XL");
  // A row of three numbers against a column of two radixes gives two rows of three: radix 2 above,
  // radix 16 below.
  EXPECT_EQ(spilled("=BASE({1,2,3}, {2;16})"), "1,10,11;1,2,3");
  // The single column of forms is repeated across both columns of numbers. Its third row has no
  // numbers beside it, so that row is filled with #N/A.
  EXPECT_EQ(spilled("=ROMAN({1,4;9,40}, {0;1;2})"), "I,IV;IX,XL;#N/A,#N/A");
  Value empty = eval_value("=ARABIC(\"\")");
  // The table above shows "0" for this formula, and -0 == 0 holds as well, so only the sign bit of
  // the raw value tells them apart.
  EXPECT_TRUE(std::signbit(empty.as_number())) << "the empty text gives -0";
}

}  // namespace
}  // namespace tabrix_kern
