/*
 * Checks statistics over single lists, lists with a parameter, frequency and probability tables,
 * and paired lists, mainly where too few values, equal values or bad parameters leave no result.
 * Scalar rows go through check_rows and array results through spilled; both build a fresh workbook
 * per call, so the cells must be handed to each call that reads them.
 */
#include <cmath>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

TEST(FurtherStatistics, SingleLists) {
  // Too few values and zero spread both end in a division by zero: SKEW needs three values, KURT
  // four, and SKEW(3, 3, 3) has no deviation to divide by. STDEVA(A1:A3) sees 1, 0 and 1, so it is
  // the root of (2/3)/2.
  const Row rows[] = {
      {"=DEVSQ(Z1:Z5)", "#DIV/0!", ""},
      {"=HARMEAN(Z1:Z5)", "#NUM!", ""},
      {"=HARMEAN(1, 0)", "#NUM!", ""},
      {"=HARMEAN(1, 2, 4)", "1.71428571428571", ""},
      {"=DEVSQ(1, 2, 3, 4)", "5", ""},
      {"=SKEW(1, 2)", "#DIV/0!", ""},
      {"=SKEW(3, 3, 3)", "#DIV/0!", ""},
      {"=KURT(1, 2, 3)", "#DIV/0!", ""},
      {"=ROUND(SKEW(1, 2, 3, 10), 12)", "1.763632614804", "the formula in exact arithmetic"},
      {"=ROUND(SKEW.P(1, 2, 3, 10), 12)", "1.018233764909", ""},
      {"=ROUND(KURT(1, 2, 3, 10, 4), 12)", "3.152", ""},
      {"=VARA(A1:A2)", "0.5", "the text counts as 0"},
      {"=VARPA(Z1:Z3)", "#DIV/0!", ""},
      {"=STDEVA(A1:A3)", "0.577350269189626", "TRUE counts 1"},
      {"=STDEVPA(A1)", "0", ""},
  };
  check_rows(rows, {{"A1", "1"}, {"A2", "x"}, {"A3", "=TRUE"}});
}

TEST(FurtherStatistics, ListAndK) {
  // The outlier 100 makes trimming visible: the plain mean is 145/10 = 14.5, and without 1 and 100
  // it is 5.5.
  const function_testing::Cells ten = {{"B1", "1"}, {"B2", "2"}, {"B3", "3"}, {"B4", "4"},  {"B5", "5"},
                                       {"B6", "6"}, {"B7", "7"}, {"B8", "8"}, {"B9", "9"}, {"B10", "100"}};
  // PERCENTILE.EXC takes rank k*(n+1), which must lie from 1 to n. For four values, 0.25 gives
  // rank 1.25 and the value 1.25, 0.2 and 0.8 hit ranks 1 and 4 exactly, and 0.1 falls to 0.5 and
  // fails. QUARTILE.EXC truncates 2.7 to 2, the median.
  const Row rows[] = {
      {"=TRIMMEAN(B1:B10, 0.2)", "5.5", "one value off each end"},
      {"=TRIMMEAN(B1:B10, 1)", "#NUM!", ""},
      {"=PERCENTILE.EXC(B1:B4, 0.2)", "1", ""},
      {"=PERCENTILE.EXC(B1:B4, 0.1)", "#NUM!", ""},
      {"=PERCENTILE.EXC(B1:B4, 0.8)", "4", ""},
      {"=PERCENTILE.EXC(B1:B4, 0.25)", "1.25", ""},
      {"=QUARTILE.EXC(B1:B10, 4)", "#NUM!", ""},
      {"=QUARTILE.EXC(B1:B10, 2.7) = PERCENTILE.EXC(B1:B10, 0.5)", "TRUE", ""},
      {"=STANDARDIZE(1, 0, 0)", "#NUM!", ""},
      {"=STANDARDIZE(5, 3, 2)", "1", ""},
  };
  check_rows(rows, ten);
  EXPECT_EQ(spilled("=TRIMMEAN(B1:B10, {0, 0.2})", ten), "14.5,5.5");
}

TEST(FurtherStatistics, ModesFrequenciesProbabilities) {
  EXPECT_EQ(spilled("=MODE.MULT(1, 2, 2, 3, 3)"), "2;3");
  // Modes come in the order of first appearance, not sorted.
  EXPECT_EQ(spilled("=MODE.MULT(3, 3, 2, 2)"), "3;2");
  EXPECT_EQ(spilled("=MODE.MULT(1, 2, 3)"), "#N/A");
  EXPECT_EQ(spilled("=MODE.MULT(Z1:Z3)"), "#N/A");
  EXPECT_EQ(spilled("=MODE.MULT({5, 1, 5, 1, 7, 7, 2})"), "5;1;7");
  EXPECT_EQ(spilled("=FREQUENCY({0, 1, 2, 3, 4, 5}, {3, 1})"), "2;2;2");
  // A repeated bound counts nothing the second time: 0, 1 and 2 fall to the first 2, and the last
  // place takes 3, 4 and 5.
  EXPECT_EQ(spilled("=FREQUENCY({0, 1, 2, 3, 4, 5}, {2, 2})"), "3;0;3");
  // An empty bounds cell is no bound at all, so one count is left that takes every value.
  EXPECT_EQ(spilled("=FREQUENCY({0, 1, 2}, Z1)"), "3");
  // The probabilities must sum to 1 within a tolerance: 0.9999999999 passes, 0.99 does not. A
  // lower limit above the upper one gives 0, not an error.
  const Row rows[] = {
      {"=PROB({1, 2, 3}, {0.2, 0.3, 0.4999999999}, 2)", "0.3", "within 1e-9 of 1"},
      {"=PROB({1, 2, 3}, {0.2, 0.3, 0.49}, 2)", "#NUM!", ""},
      {"=PROB({1, 2, 3}, {0.2, 0.3, 0.5}, 3, 2)", "0", ""},
      {"=PROB({1, 2, 3}, {0.2, 0.3, 0.5}, 2, 3)", "0.8", ""},
      {"=PROB({1, 2, 3}, {0.2, 0.3, 1.5}, 2)", "#NUM!", ""},
      {"=PERCENTOF({0, 0}, {1, 2})", "0", ""},
      {"=PERCENTOF({1}, {0})", "#DIV/0!", ""},
      {"=PERCENTOF(1/0, 1/0)", "#DIV/0!", ""},
      {"=PERCENTOF({1, 3}, {2, 6})", "0.5", ""},
  };
  check_rows(rows);
}

TEST(FurtherStatistics, Pairs) {
  const function_testing::Cells cells = {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "x"}, {"A5", "5"},
                                         {"B1", "2"}, {"B2", "4"}, {"B3", "6"}, {"B4", "8"}, {"B5", "10"},
                                         {"C1", "3"}, {"C2", "3"}, {"C3", "3"}};
  // The first argument holds y, the second x. Row 4 has a text for x, so its pair goes as a whole
  // and the other four lie on y = 2x. Ranges of different size are #N/A before any pairing. STEYX
  // divides by n - 2, so two pairs fail. COVAR's products sum to 2: 2/3 over n, 1 over n - 1.
  const Row rows[] = {
      {"=SLOPE(B1:B5, A1:A5)", "2", "the text pair is skipped"},
      {"=SLOPE(B1:B4, A1:A5)", "#N/A", ""},
      {"=SLOPE(A1:A3, C1:C3)", "#DIV/0!", "all x equal"},
      {"=INTERCEPT(B1:B5, A1:A5)", "0", ""},
      {"=RSQ(B1:B5, A1:A5)", "1", ""},
      {"=STEYX(B1:B5, A1:A5)", "0", "an exact line"},
      {"=STEYX({1, 2}, {3, 4})", "#DIV/0!", "two pairs"},
      {"=COVARIANCE.S({1}, {2})", "#DIV/0!", ""},
      {"=COVAR({1, 2, 3}, {1, 5, 3})", "0.666666666666667", ""},
      {"=COVARIANCE.P({1, 2, 3}, {1, 5, 3}) = COVAR({1, 5, 3}, {1, 2, 3})", "TRUE", "symmetric"},
      {"=COVARIANCE.S({1, 2, 3}, {1, 5, 3})", "1", ""},
      {"=ROUND(STEYX({1, 3, 2, 5}, {1, 2, 3, 4}), 12)", "1.161895003862", "sqrt((8.75 - 5.5^2 / 5) / 2)"},
  };
  check_rows(rows, cells);
}

}  // namespace
}  // namespace tabrix_kern
