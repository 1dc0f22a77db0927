/*
 * Checks the functions over criteria tables (DSUM, DGET and their kin) and AGGREGATE by evaluating
 * formulas against small sheets. Each test builds a list of cells and a list of rows, a row being
 * a formula, the text expected from it and a note, and hands both to check_rows. The first two
 * tests share kTable, whose criteria blocks stand in columns beside the data so that one sheet
 * serves many formulas. The last test also loops over function numbers and options, using spilled
 * to get the result as text.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;

// A table in A1:C6 and criteria tables beside it.
const function_testing::Cells kTable = {
    {"A1", "Name"},  {"B1", "Age"}, {"C1", "Score"}, {"A2", "Smith"}, {"B2", "30"}, {"C2", "5"},
    {"A3", "Small"}, {"B3", "40"},  {"C3", "7"},     {"A4", "Jones"}, {"B4", "50"}, {"C4", "=1/0"},
    {"A5", "Sm"},    {"B5", "7"},   {"C5", "x"},     {"A6", "Brown"}, {"B6", "60"}, {"C6", "2"},
    // E: Name = Sm* ; F: Name == Sm ; G: Age 7 ; H: Age > 45 OR Name Smith
    {"E1", "Name"},  {"E2", "Sm"},  {"F1", "Name"},  {"F2", "=\"=Sm\""},   {"G1", "Age"}, {"G2", "'7"},
    {"H1", "Age"},   {"I1", "Name"}, {"H2", ">45"},  {"I3", "Smith"},
    // J: an empty criteria row selects every record; K: only a header row
    {"J1", "Name"},  {"K1", "Name"},
    // L/M: a header not in the database
    {"L1", "Town"},  {"M1", "Name"}, {"L2", "X"},    {"M3", "Brown"},
    // N/O: AND of two conditions in one row
    {"N1", "Name"},  {"O1", "Age"}, {"N2", "Sm"},   {"O2", ">35"},
    // P: ">5" as text never selects the text 7
    {"P1", "Score"}, {"P2", ">1"},
};

// The criteria ranges pick the records, then the field picks the column. E1:E2 selects the ages
// 30, 40 and 7, hence the sum 77, the product 8400 and "40" joined to "7" as 407. H1:I3 takes 50
// and 60 from its first row and 30 from its second, 140 in all. In L1:M3 the row with the unknown
// header selects nothing, while the next row leaves that header empty and still finds Brown, 60.
TEST(DatabaseFunctions, CriteriaTables) {
  // J1:J2 selects the five ages 30, 40, 50, 7 and 60 with mean 37.4. Their squared deviations add
  // up to 1655.2, which gives 331.04 over 5 for DVARP and 413.8 over 4 for DVAR.
  const Row rows[] = {
      {"=DCOUNTA(A1:C6, 1, E1:E2)", "3", "Sm followed by * selects Smith, Small and Sm"},
      {"=DCOUNTA(A1:C6, 1, F1:F2)", "1", "=Sm selects only Sm"},
      {"=DSUM(A1:C6, \"age\", H1:I3)", "140", "OR of two rows; header ignoring case"},
      {"=DSUM(A1:C6, 2, J1:J2)", "187", "an empty criteria row selects everything"},
      {"=DSUM(A1:C6, 2, K1)", "0", "only a header row selects nothing"},
      {"=DSUM(A1:C6, 2, L1:M3)", "60", "an unknown header accepts no record in its row"},
      {"=DSUM(A1:C6, 2, N1:O2)", "40", "AND within a row"},
      {"=DCOUNT(A1:C6, , E1:E2)", "3", "no field counts records"},
      {"=DCOUNT(A1:C6, 3)", "0", "no criteria table"},
      {"=DCOUNT(A1:C6, 3, E1:E2)", "2", "the error and the text are skipped"},
      {"=DCOUNTA(A1:C6, 3, E1:E2)", "3", "the error counts"},
      {"=DSUM(A1:C6, 3, E1:E2)", "12", "the text is skipped"},
      {"=DSUM(A1:C6, 3, J1:J2)", "#DIV/0!", "the error in the field column"},
      {"=DSUM(A1:C6, 3, P1:P2)", "14", "an error cell fails a comparison"},
      {"=DSUM(A1:C6, 2.9, E1:E2)", "77", "field 2.9 is column 2"},
      {"=DSUM(A1:C6, 0, E1:E2)", "#VALUE!", ""},
      {"=DSUM(A1:C6, 4, E1:E2)", "#VALUE!", ""},
      {"=DSUM(A1:C6, \"Town\", E1:E2)", "#VALUE!", ""},
      {"=DSUM(A1:C6, TRUE, E1:E2)", "#VALUE!", ""},
      {"=DSUM(A1:C6, 1/0, E1:E2)", "#DIV/0!", ""},
      {"=DGET(A1:C6, 2, F1:F2)", "7", ""},
      {"=DGET(A1:C6, 2, E1:E2)", "#NUM!", "several"},
      {"=DGET(A1:C6, 2, K1)", "#VALUE!", "none"},
      {"=DSUM(A1:C6, 2, K1)", "0", "-0 shows as 0"},
      {"=DMAX(A1:C6, 2, K1)&DMIN(A1:C6, 2, K1)&DPRODUCT(A1:C6, 2, K1)", "000", ""},
      {"=DAVERAGE(A1:C6, 2, K1)", "#DIV/0!", ""},
      {"=DVAR(A1:C6, 2, F1:F2)", "#DIV/0!", "one number"},
      {"=DSTDEV(A1:C6, 2, F1:F2)", "#DIV/0!", ""},
      {"=DAVERAGE(A1:C6, 2, E1:E2)", "25.6666666666667", ""},
      {"=DVARP(A1:C6, 2, J1:J2)", "331.04", ""},
      {"=DVAR(A1:C6, 2, J1:J2)", "413.8", ""},
      {"=ROUND(DSTDEVP(A1:C6, 2, J1:J2), 10)", "18.1945046649", ""},
      {"=ROUND(DSTDEV(A1:C6, 2, J1:J2), 10)", "20.3420746238", ""},
      {"=DPRODUCT(A1:C6, 2, E1:E2)", "8400", ""},
      {"=DMAX(A1:C6, 2, E1:E2)&DMIN(A1:C6, 2, E1:E2)", "407", ""},
  };
  check_rows(rows, kTable);
}

TEST(DatabaseFunctions, TextCriteriaOfNumbers) {
  // A criteria cell with the text 7 selects the number 7.
  const Row rows[] = {{"=DCOUNT(A1:C6, 2, G1:G2)", "1", ""}};
  // A copy, so that kTable stays as it is for the other test. The pushed entry is the second one
  // for G2 and comes after the table's '7, so it counts only if entries are applied in list order.
  function_testing::Cells cells = kTable;
  cells.push_back({"G2", "=\"7\""});
  check_rows(rows, cells);
}

TEST(Aggregate, OptionsAndFunctions) {
  // A3 holds a nested SUBTOTAL worth 3, which tells the options apart: option 0 skips it and sums
  // 12, option 4 keeps it and sums 15. Column B mixes numbers with an error and a text.
  const function_testing::Cells cells = {
      {"A1", "1"}, {"A2", "2"}, {"A3", "=SUBTOTAL(9, A1:A2)"}, {"A4", "4"}, {"A5", "5"},
      {"B1", "3"}, {"B2", "=1/0"}, {"B3", "1"}, {"B4", "x"}, {"B5", "7"},
  };
  // With errors ignored, B1:B5 leaves 7, 3 and 1, so the second largest is 3. A missing k is read
  // as 0 and refused, and the quartile 4.7 is cut to 4, the maximum.
  const Row rows[] = {
      {"=AGGREGATE(9, 0, A1:A5)", "12", "the SUBTOTAL cell is left out"},
      {"=AGGREGATE(9, 4, A1:A5)", "15", ""},
      {"=AGGREGATE(9, 6, B1:B5)", "11", "the error is ignored"},
      {"=AGGREGATE(9, 4, B1:B5)", "#DIV/0!", ""},
      {"=AGGREGATE(14, 6, B1:B5, 2)", "3", "second largest"},
      {"=AGGREGATE(14, 6, B1:B5)", "#NUM!", "k = 0"},
      {"=AGGREGATE(17, 6, B1:B5, 4.7)", "7", "the maximum"},
      {"=AGGREGATE(19, 6, B1:B5, 0)", "#NUM!", ""},
      {"=AGGREGATE(20, 0, A1)", "#VALUE!", ""},
      {"=AGGREGATE(1, 8, A1)", "#VALUE!", ""},
      {"=AGGREGATE(2, 0, B3:B5)", "2", "a text and two numbers"},
      {"=AGGREGATE(2, 0, B1:B2)", "1", "the error is not counted"},
      {"=AGGREGATE(3, 0, B1:B2)", "2", "but counted by COUNTA"},
      {"=AGGREGATE(1/0, 8, A1)", "#DIV/0!", "the function number's error first"},
      {"=AGGREGATE(9, 0, {1, 2}, 4)", "7", "arrays and further references"},
  };
  check_rows(rows, cells);
}

TEST(Aggregate, NineteenFunctionsByOptions) {
  // Data 3, #DIV/0!, 1, x, 7, 7 with options 6 (errors left out): every function.
  const function_testing::Cells cells = {{"B1", "3"}, {"B2", "=1/0"}, {"B3", "1"}, {"B4", "x"}, {"B5", "7"},
                                         {"B6", "7"}};
  // The numbers left are 1, 3, 7 and 7 with sum 18. Their squared deviations from 4.5 add up to
  // 27, hence the variances 9 over 3 and 6.75 over 4. The inclusive first quartile lies 0.75 of
  // the way from 1 to 3, at 2.5; the exclusive percentile 0.4 falls on rank 0.4 * 5 = 2, which is
  // 3.
  const Row rows[] = {
      {"=AGGREGATE(1, 6, B1:B6)", "4.5", ""},
      {"=AGGREGATE(2, 6, B1:B6)", "4", ""},
      {"=AGGREGATE(3, 6, B1:B6)", "5", ""},
      {"=AGGREGATE(4, 6, B1:B6)", "7", ""},
      {"=AGGREGATE(5, 6, B1:B6)", "1", ""},
      {"=AGGREGATE(6, 6, B1:B6)", "147", ""},
      {"=AGGREGATE(7, 6, B1:B6)", "3", ""},
      {"=ROUND(AGGREGATE(8, 6, B1:B6), 12)", "2.598076211353", ""},
      {"=AGGREGATE(9, 6, B1:B6)", "18", ""},
      {"=AGGREGATE(10, 6, B1:B6)", "9", ""},
      {"=AGGREGATE(11, 6, B1:B6)", "6.75", ""},
      {"=AGGREGATE(12, 6, B1:B6)", "5", ""},
      {"=AGGREGATE(13, 6, B1:B6)", "7", ""},
      {"=AGGREGATE(14, 6, B1:B6, 1)", "7", ""},
      {"=AGGREGATE(15, 6, B1:B6, 1)", "1", ""},
      {"=AGGREGATE(16, 6, B1:B6, 0.5)", "5", ""},
      {"=AGGREGATE(17, 6, B1:B6, 1)", "2.5", ""},
      {"=AGGREGATE(18, 6, B1:B6, 0.4)", "3", ""},
      {"=AGGREGATE(19, 6, B1:B6, 3)", "7", ""},
  };
  check_rows(rows, cells);
  // These options do not leave errors out, so the #DIV/0! in B2 must come through. The trailing 1
  // is k for functions 14 to 19 and one more value to aggregate for the lower numbers, so one
  // formula pattern fits both groups.
  for (const char* option : {"0", "1", "4", "5"}) {
    for (int f = 1; f <= 19; ++f) {
      // COUNT passes over the error and COUNTA counts it, so neither returns it.
      if (f == 2 || f == 3) continue;
      std::string formula = "=AGGREGATE(" + std::to_string(f) + ", " + option + ", B1:B6, 1)";
      EXPECT_EQ(function_testing::spilled(formula, cells), "#DIV/0!") << formula;
    }
  }
}

}  // namespace
}  // namespace tabrix_kern
