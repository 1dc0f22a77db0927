/*
 * Evaluates statistics formulas and compares each displayed result, error names included, with an
 * expected text. Table rows hold formula, expected text and an optional note, and check_rows takes
 * them as one batch. Formulas that return an array go through spilled, whose text separates
 * columns with commas and rows with semicolons.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

TEST(StatisticsFunctions, Table) {
  // No cells are passed along, so E1:E3 is empty and MEDIAN finds no number. PERCENTILE
  // interpolates at k*(n-1): 0.3*4 = 1.2 gives 2 + 0.2*(3-2) = 2.2. RANK.AVG averages the tied
  // places 2 and 3 to 2.5.
  const Row rows[] = {
      {"=MEDIAN(1, 2, 3, 4)", "2.5", ""},
      {"=MEDIAN(E1:E3)", "#NUM!", ""},
      {"=MEDIAN(\"x\")", "#VALUE!", ""},
      {"=PERCENTILE({1,2,3,4,5}, 0.3)", "2.2", ""},
      {"=PERCENTILE({1,2}, 1)", "2", ""},
      {"=PERCENTILE({1,2}, 1.01)", "#NUM!", ""},
      {"=QUARTILE({1,2,3,4}, 1)", "1.75", ""},
      {"=QUARTILE({1,2,3,4}, 4.9)", "4", ""},
      {"=QUARTILE({1,2,3,4}, 5)", "#NUM!", ""},
      {"=LARGE({5,1,3}, 1)", "5", ""},
      {"=LARGE({5,1,3}, 2.1)", "1", "k rounded up"},
      {"=SMALL({5,1,3}, 0)", "#NUM!", ""},
      {"=SMALL({5,1,3}, 4)", "#NUM!", ""},
      {"=LARGE({5,1,3}, \"x\")", "#VALUE!", ""},
      {"=MODE(1, 2, 2, 3, 3)", "2", "the earlier of equally frequent values"},
      {"=MODE(3, 3, 2, 2)", "3", ""},
      {"=MODE(1, 2, 3)", "#N/A", ""},
      {"=STDEV(5)", "#DIV/0!", ""},
      {"=STDEVP(5)", "0", ""},
      {"=VAR(1, 2, 3, 4)", "1.66666666666667", ""},
      {"=VARP(1, 2, 3, 4)", "1.25", ""},
      {"=GEOMEAN(2, 8)", "4", ""},
      {"=GEOMEAN(2, 0)", "#NUM!", ""},
      {"=AVEDEV(1, 2, 3, 4)", "1", ""},
      {"=RANK(3, {1,3,3,5})", "2", ""},
      {"=RANK(3, {1,3,3,5}, 1)", "2", ""},
      {"=RANK.AVG(3, {1,3,3,5})", "2.5", ""},
      {"=RANK(4, {1,3,5})", "#N/A", ""},
      {"=RANK(3, {1,3,5}, 1/0)", "2", "an error order counts as descending"},
      {"=CORREL({1,2,3}, {2,4,6})", "1", ""},
      {"=CORREL({1,2,3}, {1,1,1})", "#DIV/0!", ""},
      {"=CORREL({1,2}, {1,2,3})", "#N/A", ""},
      {"=CORREL({1,2,3}, {1;2;3})", "1", "same count, other shape"},
      {"=FORECAST(4, {2,4,6}, {1,2,3})", "8", ""},
      {"=FORECAST(\"x\", {2,4,6}, {1,2,3})", "#VALUE!", ""},
      {"=FORECAST(1, {2,4,6}, {1,1,1})", "#DIV/0!", ""},
  };
  check_rows(rows);
  EXPECT_EQ(spilled("=LARGE({5,1,3}, {1;2})"), "5;3");
  // The known points lie on y = 2x, so each x gives its double.
  EXPECT_EQ(spilled("=FORECAST({1,2,3}, {2,4,6}, {1,2,3})"), "2,4,6");
}

}  // namespace
}  // namespace tabrix_kern
