/*
 * Checks depreciation, interest conversion, cumulative loan payments and dated cash flows with a
 * single table of formulas, expected texts and notes. Results with long fractions are wrapped in
 * ROUND so that the text comparison does not hang on the last digits. Several rows come in pairs
 * that undo each other, such as EFFECT with NOMINAL and DOLLARDE with DOLLARFR, and others sit on
 * either side of a limit.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::Row;

// Some rows build on one another. For AMORDEGRC a rate of 0.15 times the coefficient 2.5 and a
// rate of 0.25 times 1.5 are both 0.375, so the 330 of the first period also explains the next
// one: (2400 - 330) * 0.375 = 776.25, rounded to 776. DB with seven months in the first year
// charges 1000000 * 0.319 * 7/12 = 186083.33 and leaves five months for a seventh period, which
// does not exist when the first year is full.
TEST(Depreciation, Table) {
  // After nine periods DDB has a book value of 2400 * 0.8^9 = 322.12, so the tenth may take only
  // the 22.12 above the salvage of 300. Without the switch VDB leaves 2400 * 0.8^10 undepreciated
  // and stops at 2142.30.
  const Row rows[] = {
      {"=SLN(1000, 100, 0)", "#DIV/0!", "no life"},
      {"=SLN(1000, 100, 9)", "100", "straight line"},
      {"=SYD(1000, 100, 5, 6)", "#NUM!", "period past the life"},
      {"=SYD(1000, 100, 5, 1)", "300", "first year"},
      {"=ROUND(DB(1000000, 100000, 6, 1, 7), 2)", "186083.33", "rate 0.319, seven months"},
      {"=DB(1000000, 100000, 6, 7)", "#NUM!", "month 12 ends with the life"},
      {"=ROUND(DB(1000000, 100000, 6, 7, 7), 2)", "15845.1", "the partial last year"},
      {"=DB(1000, 100, 5, 1, 13)", "#NUM!", "month past 12"},
      {"=DDB(2400, 300, 10, 1)", "480", "double declining"},
      {"=ROUND(DDB(2400, 300, 10, 10), 7)", "22.1225472", "never below salvage"},
      {"=DDB(2400, 2400, 10, 2)", "0", "never negative"},
      {"=VDB(2400, 300, 10, 0, 0.5)", "240", "half the first period"},
      {"=ROUND(VDB(2400, 300, 10, 6, 10), 6)", "329.1456", "straight line never larger"},
      {"=ROUND(VDB(2400, 0, 10, 0, 10), 6)", "2400", "the switch depreciates everything"},
      {"=ROUND(VDB(2400, 0, 10, 5, 10), 6)", "786.432", "the straight-line amount stays"},
      {"=ROUND(VDB(2400, 0, 10, 0, 10, 2, 1), 6)", "2142.301962", "no switch"},
      {"=VDB(2400, 300, 10, 0, 11)", "#NUM!", "end past the life"},
      {"=AMORLINC(2400, 39679, 39813, 300, 1, 0.15, 1)", "360", "a full later period"},
      {"=AMORDEGRC(2400, 39679, 39813, 300, 1, 0.15, 1)", "776", "coefficient 2.5"},
      {"=AMORDEGRC(2400, 39679, 39813, 300, 0, 0.25, 1)", "330", "coefficient 1.5"},
      {"=AMORDEGRC(2400, 39679, 39813, 300, 7, 0.15, 1)", "0", "after the remainder turned negative"},
      {"=AMORDEGRC(2400, 39679, 39813, 300, 1E+15, 0.15, 1)", "0", "a huge period answers at once"},
      {"=AMORDEGRC(2400, 39679, 39813, 300, 1, 0.15, 5)", "#NUM!", "basis out of range"},
      {"=ROUND(EFFECT(0.0525, 4), 6)", "0.053543", "quarterly"},
      {"=ROUND(NOMINAL(0.053543, 4), 6)", "0.0525", "back again"},
      {"=EFFECT(0.05, 0.5)", "#NUM!", "periods below 1"},
      {"=ROUND(PDURATION(0.025, 2000, 2200), 6)", "3.859866", "growth duration"},
      {"=ROUND(RRI(96, 10000, 11000), 8)", "0.00099331", "growth rate"},
      {"=ISPMT(0.1, 1, 0, 1000)", "#DIV/0!", "no periods"},
      {"=ISPMT(0.1/12, 1, 36, 8000000)", "-64814.8148148148", "interest of a period"},
      {"=ROUND(CUMIPMT(0.09/12, 360, 125000, 13, 24, 0), 2)", "-11135.23", "second year"},
      {"=CUMIPMT(0.09/12, 360, 125000, 13, 24, 2)", "#NUM!", "type 2"},
      {"=CUMIPMT(0.1, 10, 1000, 5, 5, 0) = IPMT(0.1, 5, 10, 1000)", "TRUE", "one period is IPMT"},
      {"=ROUND(CUMPRINC(0.09/12, 360, 125000, 13, 24, 0), 2)", "-934.11", "principal"},
      {"=DOLLARDE(1.02, 16)", "1.125", "sixteenths"},
      {"=DOLLARFR(1.125, 16)", "1.02", "back"},
      {"=DOLLARDE(1.02, 0)", "#DIV/0!", "no fraction"},
      {"=DOLLARDE(1.02, 0.5)", "#DIV/0!", "fraction truncates to 0"},
      {"=DOLLARDE(1.02, -1)", "#NUM!", "negative fraction"},
      {"=FVSCHEDULE(1, {0.09, 0.11, 0.1})", "1.33089", "compounded"},
      {"=FVSCHEDULE(100, Z1:Z3)", "100", "no rates"},
      {"=ROUND(MIRR({-120000, 39000, 30000, 21000, 37000, 46000}, 0.1, 0.12), 6)", "0.126094", "mirr"},
      {"=MIRR({1, 2}, 0.1, 0.1)", "#DIV/0!", "no negative flow"},
      {"=ROUND(XNPV(0.09, {-10000, 2750, 4250, 3250, 2750}, {39448, 39508, 39751, 39859, 39904}), 2)", "2086.65",
       "dated flows"},
      {"=XNPV(0.09, {-10000, 2750}, {39448, 39400})", "#NUM!", "date before the first"},
      {"=XNPV(-1, {-10000, 2750}, {39448, 39500})", "#NUM!", "rate -1"},
      {"=XNPV(0.1, {-10000, \"x\"}, {39448, 39500})", "#VALUE!", "a text value"},
      {"=ROUND(XIRR({-10000, 2750, 4250, 3250, 2750}, {39448, 39508, 39751, 39859, 39904}), 8)", "0.37336253",
       "dated irr"},
      {"=XIRR({100, 200}, {45292, 45657})", "#NUM!", "no sign change"},
      {"=XIRR({-100, 200}, {45292, 45657, 45700})", "#NUM!", "counts differ"},
  };
  // No cells are passed, so Z1:Z3 in the FVSCHEDULE row is empty and the principal comes back
  // unchanged.
  function_testing::check_rows(rows);
}

}  // namespace
}  // namespace tabrix_kern
