/*
 * Checks payment, interest, rate and cash-flow formulas at their edges: zero rates, zero terms,
 * omitted or empty arguments and flows without a change of sign. The table goes through
 * check_rows, which evaluates the rows in one workbook with the given cells and compares the shown
 * text.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;

TEST(FinanceFunctions, Table) {
  // A3 is left empty on purpose of the NPV row: text and empty cells take up no period, so 50 is
  // discounted twice, not four times: 100/1.1 + 50/1.21 = 132.2314.
  const function_testing::Cells cells = {{"A1", "100"}, {"A2", "x"}, {"A4", "50"}};
  const Row rows[] = {
      {"=PMT(0.1, 0, 1000)", "#NUM!", ""},
      {"=PMT(0, 10, 1000)", "-100", ""},
      {"=ROUND(PMT(0.05/12, 360, 200000), 2)", "-1073.64", ""},
      {"=ROUND(PMT(0.1, 10, 1000, , 1), 6)", "-147.950359", "omitted fv, type 1"},
      {"=FV(0, 10, -100)", "1000", ""},
      {"=FV(0.1, 0, -100, -1000)", "1000", ""},
      {"=NPER(0, 0, 1000)", "#NUM!", ""},
      {"=NPER(0, -100, 1000)", "10", ""},
      {"=ROUND(RATE(360, -1073.64, 200000), 6)", "0.004167", ""},
      {"=ROUND(RATE(10, -100, 1000, 0, 0, C9), 6)", "0", "an empty guess starts at 0"},
      {"=IPMT(0.1, 1, 10, 1000)", "-100", ""},
      {"=IPMT(0.1, 1, 10, 1000, 0, 1)", "0", ""},
      {"=IPMT(0, 3, 10, 1000)", "0", ""},
      {"=ROUND(PPMT(0.1, 3, 10, 1000) + IPMT(0.1, 3, 10, 1000) - PMT(0.1, 10, 1000), 9)", "0", ""},
      {"=NPV(0.1, A1:A4)", "132.231404958678", "text and empty cells skipped"},
      {"=NPV(-1, 100)", "#NUM!", ""},
      {"=ROUND(IRR({-100, 110}), 12)", "0.1", ""},
      {"=IRR({100, 110})", "#NUM!", ""},
      {"=ROUND(IRR({-100, 110}, NA()), 12)", "0.1", "a failing guess is 0.1"},
      {"=PV(0.1, 10, -100, \"x\")", "#VALUE!", ""},
  };
  check_rows(rows, cells);
}

}  // namespace
}  // namespace tabrix_kern
