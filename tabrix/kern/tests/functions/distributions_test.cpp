/*
 * Checks the continuous and discrete distributions, the statistical tests over ranges and the
 * matrix functions. Exact results and error values go through tables with check_rows; results that
 * need a tolerance are read as doubles with number_of and compared by EXPECT_NEAR; arrays are
 * compared as text from spilled, with commas between columns and semicolons between rows.
 * EXPECT_EQ on doubles is used where two results must agree to the last bit, such as the two
 * halves of a symmetric function.
 */
#include <cmath>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::eval_value;
using function_testing::Row;
using function_testing::spilled;

// If the result is not a number, the failure is recorded with the formula and its text, and the
// test goes on. The NaN returned then fails the caller's comparison too, as NaN is neither equal
// nor near to anything.
double number_of(std::string_view formula, const function_testing::Cells& cells = {}) {
  Value v = eval_value(formula, cells);
  EXPECT_TRUE(v.is_number()) << formula << " gave " << value_to_text(v).str();
  return v.is_number() ? v.as_number() : std::nan("");
}

TEST(ContinuousDistributions, NormalFamily) {
  const Row rows[] = {
      {"=NORM.S.INV(0.5)", "0", "the middle"},
      {"=NORM.S.INV(0)", "#NUM!", ""},
      {"=NORM.S.INV(1)", "#NUM!", ""},
      {"=NORM.DIST(1, 0, 0, TRUE)", "#NUM!", "zero deviation"},
      {"=GAUSS(0)", "0", ""},
      {"=NORM.S.DIST(\"x\", TRUE)", "#VALUE!", "a text that is no number"},
      {"=LOGNORM.DIST(0, 0, 1, TRUE)", "#NUM!", "x must be positive"},
      {"=NORM.INV(0.5, 3, -1)", "#NUM!", ""},
      {"=NORMINV(0.5, 3, 2)", "3", ""},
  };
  check_rows(rows);
  EXPECT_NEAR(number_of("=NORM.S.INV(0.975)"), 1.959963984540, 1e-11);
  // Exact equality: the two quantiles must be mirror images, not merely close.
  EXPECT_EQ(number_of("=NORM.S.INV(0.025)"), -number_of("=NORM.S.INV(0.975)"));
  // The density of the standard normal at its mean is 1 over the square root of 2 pi.
  EXPECT_EQ(number_of("=NORM.DIST(0, 0, 1, FALSE)"), 1 / 2.5066282746310002);
  EXPECT_EQ(number_of("=GAUSS(-1.3)"), -number_of("=GAUSS(1.3)"));
  EXPECT_NEAR(number_of("=NORM.S.DIST(1, TRUE)"), 0.8413447460685429, 1e-15);
  // The tolerance is tiny because the value is: 1e-28 still asks for about twelve correct digits.
  // Computing this tail as 1 minus a number close to 1 would lose them, since doubles just below 1
  // are about 1.1e-16 apart.
  EXPECT_NEAR(number_of("=NORM.S.DIST(-8, TRUE)"), 6.220960574271785e-16, 1e-28);
  // The quantile is exp(mean + deviation * z), where z is the standard normal quantile of 0.3.
  EXPECT_NEAR(number_of("=LOGNORM.INV(0.3, 1, 0.5)"), std::exp(1 + 0.5 * -0.5244005127080407), 1e-13);
}

TEST(ContinuousDistributions, CumulativeFlagReadings) {
  // Both cells are formulas that yield texts, so the flag arrives as text and not as a number. B9,
  // used below, is left empty.
  const function_testing::Cells cells = {{"A1", "=\"1\""}, {"A2", "=\"x\""}};
  EXPECT_EQ(number_of("=NORM.S.DIST(0, B9)", cells), 1 / 2.5066282746310002) << "an empty flag is the density";
  EXPECT_EQ(number_of("=NORM.S.DIST(0, A1)", cells), 0.5) << "a number text reads as 1";
  EXPECT_EQ(eval_value("=NORM.S.DIST(0, A2)", cells).as_error(), ErrorCode::Value);
}

TEST(ContinuousDistributions, ArraysBroadcast) {
  EXPECT_EQ(spilled("=NORM.S.DIST({-1,0,1}, TRUE) > 0.1"), "TRUE,TRUE,TRUE");
  EXPECT_EQ(spilled("=NORM.S.DIST({0,1,2}, FALSE) > 0"), "TRUE,TRUE,TRUE");
  const function_testing::Cells cells = {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"B1", "0"}, {"B2", "0"}};
  // The second range has two rows against three, so the third element has no partner and becomes
  // #N/A while the first two are still computed.
  EXPECT_EQ(spilled("=NORM.DIST(A1:A3, B1:B2, 1, TRUE) > 0.5", cells), "TRUE;TRUE;#N/A");
}

TEST(ContinuousDistributions, StudentChiSquaredFGammaBeta) {
  // Many rows sit on the edge of a domain, where the families differ: probability 0 gives 0 for
  // CHISQ.INV, F.INV and GAMMA.INV, but #NUM! for BETA.INV.
  const Row rows[] = {
      {"=T.DIST(0, 5, TRUE)", "0.5", ""},
      {"=T.DIST.2T(0, 5)", "1", ""},
      {"=TDIST(1, 5, 3)", "#NUM!", "tails 1 or 2"},
      {"=TDIST(1, 5.9, 2) = TDIST(1, 5, 2)", "TRUE", "degrees of freedom truncated"},
      {"=T.DIST.2T(-1, 5)", "#NUM!", ""},
      {"=T.DIST(1, 0.5, TRUE)", "#NUM!", ""},
      {"=T.INV(0.5, 10)", "0", ""},
      {"=T.INV.2T(1, 10)", "0", ""},
      {"=T.INV.2T(0, 10)", "#NUM!", ""},
      {"=CHISQ.INV(0, 3)", "0", ""},
      {"=CHISQ.INV.RT(1, 3)", "0", ""},
      {"=CHISQ.DIST(-1, 3, TRUE)", "#NUM!", ""},
      {"=F.INV(0, 2, 3)", "0", ""},
      {"=F.INV.RT(1, 2, 3)", "0", ""},
      {"=GAMMA.INV(0, 2, 1)", "0", ""},
      {"=GAMMA.INV(1, 2, 1)", "#NUM!", ""},
      {"=GAMMA.DIST(0, 0.5, 1, FALSE)", "#NUM!", "an infinite density"},
      {"=BETA.INV(0, 2, 3)", "#NUM!", ""},
      {"=BETA.DIST(0.5, 2, 3, TRUE, 0, 0)", "#NUM!", "A >= B"},
      {"=BETA.DIST(0.5, 2, 3, TRUE, 0, B9) = BETA.DIST(0.5, 2, 3, TRUE)", "TRUE", "an empty upper bound is 1"},
      {"=ROUND(BETADIST(0.5, 2, 3), 14)", "0.6875", ""},
      {"=WEIBULL.DIST(0, 1, 1, FALSE)", "1", "exactly"},
      {"=EXPON.DIST(-1, 1, TRUE)", "#NUM!", ""},
      {"=CONFIDENCE.T(0.05, 1, 1)", "#DIV/0!", ""},
      {"=CONFIDENCE.NORM(0.05, 1, 0.5)", "#NUM!", "the size truncates to 0"},
  };
  check_rows(rows);
  // Probability 1 is accepted, but the result stays just below the upper bound 1, so a range is
  // checked and not a value.
  double beta_inv = number_of("=BETA.INV(1, 2, 3)");
  EXPECT_LT(beta_inv, 1);
  EXPECT_GT(beta_inv, 0.99);
  // At 0 the chi-squared density with two degrees of freedom is exactly 1/2, and the gamma density
  // with shape 1 is 1; with shape 0.5, in the table above, it is infinite and refused.
  EXPECT_NEAR(number_of("=CHISQ.DIST(0, 2, FALSE)"), 0.5, 1e-15);
  EXPECT_NEAR(number_of("=GAMMA.DIST(0, 1, 1, FALSE)"), 1, 1e-15);
  EXPECT_NEAR(number_of("=T.DIST.RT(1.3, 7)"), 1 - number_of("=T.DIST(1.3, 7, TRUE)"), 1e-15);
  EXPECT_NEAR(number_of("=T.INV(0.975, 10)"), 2.228138851986274, 1e-12);
  EXPECT_NEAR(number_of("=CHISQ.INV.RT(0.05, 3)"), 7.814727903251178, 1e-11);
  EXPECT_NEAR(number_of("=F.INV.RT(0.05, 3, 10)"), 3.708264819046844, 1e-12);
  EXPECT_NEAR(number_of("=CONFIDENCE.NORM(0.05, 2.5, 50)"), 0.692951912174839, 1e-12);
  // Unlike CONFIDENCE.NORM this uses the t quantile with 49 degrees of freedom, about 2.01 instead
  // of 1.96, divided by the square root of 50.
  EXPECT_NEAR(number_of("=CONFIDENCE.T(0.05, 1, 50)"), 0.284196855495730, 1e-13);
}

TEST(ContinuousDistributions, TestsOverRanges) {
  // Rows 1 and 2 are observed and expected counts with a text in column C. Columns G and H are the
  // samples; H has a seventh number so that the unpaired tests can run on unequal sizes.
  const function_testing::Cells cells = {
      {"A1", "58"}, {"B1", "35"}, {"C1", "x"},  {"D1", "4"},   {"E1", "5"},  {"A2", "=45.35"}, {"B2", "=47.65"},
      {"C2", "x"},  {"D2", "3"},  {"E2", "6"},  {"A3", "11"},  {"B3", "25"}, {"C3", "7"},     {"A4", "1"},
      {"B4", "2"},  {"C4", "3"},  {"A5", "1"},  {"B5", "0"},   {"C5", "5"},  {"A6", "2"},     {"B6", "2"},
      {"C6", "2"},  {"G1", "3"},  {"G2", "4"},  {"G3", "5"},   {"G4", "8"},  {"G5", "9"},     {"G6", "1"},
      {"H1", "6"},  {"H2", "19"}, {"H3", "3"},  {"H4", "2"},   {"H5", "14"}, {"H6", "4"},     {"H7", "5"},
  };
  const Row rows[] = {
      {"=ABS(CHISQ.TEST(A1:E1, A2:E2) - CHISQ.DIST.RT((58-45.35)^2/45.35 + (35-47.65)^2/47.65 + 1/3 + 1/6, 4)) < 1E-15", "TRUE",
       "df 4 with text cells"},
      {"=CHISQ.TEST(A3:C4, A4:C5)", "#DIV/0!", "an expected 0 opposite a number"},
      {"=CHISQ.TEST(A3:C4, A3:B4)", "#N/A", "different shapes"},
      {"=CHISQ.TEST(A1, A2)", "#N/A", "a single cell"},
      {"=ABS(CHISQ.TEST(A3:C4, A4:C5 + 1) - CHISQ.DIST.RT(10^2/2 + 23^2/1 + 4^2/4 + 1/2 + 2/1 + 3^2/6, 2)) < 1E-15", "TRUE",
       "df (2 - 1)(3 - 1)"},
      {"=T.TEST(G1:G5, H1:H6, 2, 1)", "#N/A", "paired ranges of different sizes"},
      {"=F.TEST(A6:C6, G1:G6)", "#DIV/0!", "identical numbers"},
      {"=T.TEST(G1:G6, H1:H6, 3, 1)", "#NUM!", "tails"},
      {"=T.TEST(G1:G6, H1:H6, 2, 4)", "#NUM!", "type"},
      {"=Z.TEST(A1, 3)", "#DIV/0!", "one number without sigma"},
      {"=Z.TEST(G1:G6, 4, ) = Z.TEST(G1:G6, 4)", "TRUE", "an omitted sigma uses the sample deviation"},
  };
  check_rows(rows, cells);
  // The text pair in column C adds nothing to the statistic, yet the degrees of freedom come from
  // the shape of the range, 5 - 1 = 4. Here both sides must be the same double, where the table
  // allows a difference of 1E-15.
  EXPECT_EQ(number_of("=CHISQ.TEST(A1:E1, A2:E2)", cells), number_of("=CHISQ.DIST.RT((58-45.35)^2/45.35 + (35-47.65)^2/47.65 + 1/3 + 1/6, 4)"));
  // With sigma given, one number is enough: z is (58 - 3) / (2 / 1), and erfc turns it into the
  // upper tail.
  EXPECT_NEAR(number_of("=Z.TEST(A1, 3, 2)", cells), 0.5 * std::erfc(55 / 2.0 / std::sqrt(2)), 1e-15);
  // Figures of mpmath at 40 digits for the same numbers.
  EXPECT_NEAR(number_of("=T.TEST(G1:G6, H1:H6, 2, 1)", cells), 0.3498012482104962, 1e-12);
  // Type 2 pools the two variances and type 3 keeps them apart, so the same samples give different
  // probabilities. Type 1 pairs the numbers and so stops at H6 above.
  EXPECT_NEAR(number_of("=T.TEST(G1:G6, H1:H7, 2, 2)", cells), 0.3886625853220490, 1e-12);
  EXPECT_NEAR(number_of("=T.TEST(G1:G6, H1:H7, 2, 3)", cells), 0.3691613828693172, 1e-12);
  EXPECT_NEAR(number_of("=F.TEST(G1:G6, H1:H7)", cells), 0.1226329940471397, 1e-12);
}

TEST(DiscreteDistributions, EdgeList) {
  // BINOM.INV returns the smallest count whose cumulative probability reaches alpha: with two
  // trials at 0.5, one success gives 0.25 + 0.5 = 0.75, which is enough for alpha 0.75. In the
  // HYPGEOM row a sample of 3 from 4 with 3 successes must contain at least two, so 0 lies outside
  // the range.
  const Row rows[] = {
      {"=BINOM.DIST(3, 3, 0.5, TRUE)", "1", ""},
      {"=BINOM.DIST(0, 5, 0, FALSE)", "1", ""},
      {"=BINOM.DIST(5, 5, 1, FALSE)", "1", ""},
      {"=BINOM.DIST(6, 5, 0.5, FALSE)", "#NUM!", ""},
      {"=BINOM.DIST(2, 5, 1.5, FALSE)", "#NUM!", ""},
      {"=BINOM.DIST(2.9, 5, 0.5, FALSE) = BINOM.DIST(2, 5, 0.5, FALSE)", "TRUE", "counts truncated"},
      {"=POISSON.DIST(0, 0, TRUE)", "1", ""},
      {"=POISSON.DIST(2, 0, FALSE)", "0", ""},
      {"=POISSON.DIST(-1, 2, FALSE)", "#NUM!", ""},
      {"=BINOM.INV(10, 0.5, 0.5)", "5", ""},
      {"=BINOM.INV(2, 0.5, 0.75)", "1", "the cumulative value equals alpha"},
      {"=BINOM.INV(10, 0.5, 0)", "0", ""},
      {"=BINOM.INV(0, 0.5, 1)", "0", ""},
      {"=BINOM.INV(1, 0.3, 0.9)", "1", ""},
      {"=BINOM.INV(-1, 0.5, 0.5)", "#NUM!", ""},
      {"=BINOM.DIST.RANGE(10, 0.5, 3) = BINOM.DIST(3, 10, 0.5, FALSE)", "TRUE", ""},
      {"=BINOM.DIST.RANGE(10, 0.5, 5, 3)", "#NUM!", ""},
      {"=BINOM.DIST.RANGE(10, 0.5, 3, 11)", "#NUM!", ""},
      {"=ROUND(BINOM.DIST.RANGE(10, 0.5, 0, 10), 12)", "1", ""},
      {"=NEGBINOM.DIST(0, 1, 0.5, FALSE)", "0.5", ""},
      {"=NEGBINOM.DIST(1, 0, 0.5, FALSE)", "#NUM!", ""},
      {"=HYPGEOM.DIST(0, 3, 3, 4, TRUE)", "#NUM!", "two successes are certain"},
      {"=HYPGEOM.DIST(1, 5, 3, 4, FALSE)", "#NUM!", "sample above population"},
      {"=CRITBINOM(10, 0.5, 0.5)", "5", ""},
  };
  check_rows(rows);
  // Counted by combinations: 8 ways to draw one success, 220 ways to draw three of the 12 others,
  // out of 4845 samples of four from 20.
  EXPECT_NEAR(number_of("=HYPGEOM.DIST(1, 4, 8, 20, FALSE)"), 8 * 220 / 4845.0, 1e-15);
  EXPECT_NEAR(number_of("=HYPGEOM.DIST(2, 4, 8, 20, TRUE)"), (495 + 8 * 220 + 28 * 66) / 4845.0, 1e-15);
  EXPECT_NEAR(number_of("=BINOM.DIST(4, 10, 0.5, TRUE)"), 386 / 1024.0, 1e-15);
  // Up to two failures before the third success: 0.4^3 * (1 + 3 * 0.6 + 6 * 0.36) = 0.064 * 4.96.
  EXPECT_NEAR(number_of("=NEGBINOM.DIST(2, 3, 0.4, TRUE)"), 0.31744, 1e-15);
  EXPECT_EQ(spilled("=BINOM.DIST({0,1;2,3}, 3, 0.5, FALSE) * 8"), "1,3;3,1");
}

TEST(MatrixFunctions, EdgeList) {
  // B3 is left empty. Reading A3:B4 row by row meets it before the error in A4, hence #VALUE!,
  // while A4:B4 starts with the error and returns that.
  const function_testing::Cells cells = {{"A1", "1"}, {"B1", "2"}, {"A2", "3"}, {"B2", "x"},
                                         {"A3", "1"}, {"A4", "=1/0"}, {"B4", "2"}};
  const Row rows[] = {
      {"=MMULT({1,2}, {3;4})", "11", ""},
      {"=MMULT({1,2,3;4,5,6}, {1,2,3;4,5,6})", "#VALUE!", "inner sizes differ"},
      {"=MDETERM(A1:B2)", "#VALUE!", "a text cell"},
      {"=MDETERM(A3:B4)", "#VALUE!", "an empty cell comes first"},
      {"=MDETERM(A4:B4)", "#DIV/0!", "the first non-number's own error"},
      {"=MDETERM({1,2;2,4})", "0", "singular, exactly"},
      {"=MINVERSE({1,2;2,4})", "#NUM!", ""},
      {"=MDETERM({0,1;1,0})", "-1", ""},
      {"=MDETERM({5})", "5", ""},
      {"=MINVERSE({1,2,3;4,5,6})", "#VALUE!", "not square"},
      {"=MUNIT(0)", "#VALUE!", ""},
      {"=MUNIT(2001)", "#VALUE!", ""},
      {"=MUNIT(\"x\")", "#VALUE!", ""},
      {"=MDETERM(MUNIT(1001))", "#VALUE!", "elimination past 1000 rows is refused"},
  };
  check_rows(rows, cells);
  EXPECT_EQ(spilled("=MINVERSE({2,0;0,4})"), "0.5,0;0,0.25");
  EXPECT_EQ(spilled("=MUNIT(2.9)"), "1,0;0,1");
  EXPECT_EQ(spilled("=ROUND(MMULT({1,2;3,4}, MINVERSE({1,2;3,4})), 12)"), "1,0;0,1");
  // The determinant is -2, so the adjugate 4, -2; -3, 1 is divided by -2; the text must match
  // without rounding.
  EXPECT_EQ(spilled("=MINVERSE({1,2;3,4})"), "-2,1;1.5,-0.5");
  // The product 1E+308 * 10 exceeds the range of a double, which has to surface as an error and
  // not as infinity.
  EXPECT_EQ(spilled("=MMULT({1E+308,1}, {10;1})"), "#NUM!");
  // The expected value is the expansion along the first row: 99 - 6 - 9 = 84.
  EXPECT_NEAR(number_of("=MDETERM({3,2,1;1,5,2;2,1,7})"), 3 * 33 - 2 * 3 + 1 * (1 - 10), 1e-12);
}

}  // namespace
}  // namespace tabrix_kern
