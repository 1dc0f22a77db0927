/*
 * Evaluates functions that classify or convert a value, such as ISBLANK, TYPE and N, and compares
 * the text of the result with an expected text. Formulas with one result share one set of cells
 * through check_rows. Formulas that return an array go through spilled, whose text separates
 * columns with commas and rows with semicolons.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

TEST(InformationFunctions, Table) {
  // A1 is left out on purpose, so it is an empty cell, while A2 holds a formula that returns empty
  // text. The ISBLANK rows depend on that difference.
  const function_testing::Cells cells = {{"A2", "=\"\""}, {"A3", "5"}, {"B1", "=1+1"}};
  const Row rows[] = {
      {"=ISBLANK(A1)", "TRUE", ""},
      {"=ISBLANK(A2)", "FALSE", "the empty text is no blank"},
      {"=ISTEXT(A2)", "TRUE", ""},
      {"=ISNONTEXT(A1)", "TRUE", ""},
      {"=ISERR(NA())", "FALSE", ""},
      {"=ISNA(NA())", "TRUE", ""},
      {"=ISERROR(1/0)", "TRUE", ""},
      {"=ISEVEN(-3)", "FALSE", ""},
      {"=ISODD(-3)", "TRUE", ""},
      {"=ISEVEN(2.9)", "TRUE", ""},
      {"=ISEVEN(-0.5)", "TRUE", ""},
      {"=ISEVEN(\"x\")", "#VALUE!", ""},
      {"=ISEVEN(A1)", "TRUE", ""},
      {"=ISEVEN(TRUE)", "FALSE", ""},
      {"=ISEVEN(1E+300)", "TRUE", ""},
      {"=ISREF(A1)", "TRUE", ""},
      {"=ISREF(A1:B2)", "TRUE", ""},
      {"=ISREF(1/0)", "FALSE", ""},
      {"=ISREF(\"A1\")", "FALSE", ""},
      {"=ISFORMULA(5)", "#N/A", ""},
      {"=ISFORMULA(B1)", "TRUE", ""},
      {"=ISFORMULA(A3)", "FALSE", ""},
      {"=ISFORMULA(B1:C2)", "TRUE", "only the top-left cell"},
      {"=TYPE(5)", "1", ""},
      {"=TYPE(A1)", "1", ""},
      {"=TYPE(\"a\")", "2", ""},
      {"=TYPE(TRUE)", "4", ""},
      {"=TYPE(1/0)", "16", ""},
      {"=TYPE({1})", "64", ""},
      {"=TYPE(A1:A2)", "64", ""},
      {"=ERROR.TYPE(1/0)", "2", ""},
      {"=ERROR.TYPE(NA())", "7", ""},
      {"=ERROR.TYPE(5)", "#N/A", ""},
      {"=N(TRUE)", "1", ""},
      {"=N(\"7\")", "0", ""},
      {"=T(5)", "", ""},
      {"=T(NA())", "#N/A", ""},
      {"=T(\"x\")", "x", ""},
  };
  check_rows(rows, cells);
  // A1 and B2 are empty while B1 and A2 hold formulas, which gives TRUE,FALSE over FALSE,TRUE.
  EXPECT_EQ(spilled("=ISBLANK(A1:B2)", cells), "TRUE,FALSE;FALSE,TRUE");
  EXPECT_EQ(spilled("=ISNUMBER({1,\"a\"})"), "TRUE,FALSE");
  EXPECT_EQ(spilled("=N({1,\"a\",TRUE})"), "1,0,1");
}

}  // namespace
}  // namespace tabrix_kern
