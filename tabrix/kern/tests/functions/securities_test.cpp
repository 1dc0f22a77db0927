/*
 * Checks the coupon schedule, bond, odd period, discount and treasury bill functions with a table
 * of formulas, each paired with the text it must give. The formulas hold constants only and refer
 * to no cells, so the rows do not depend on each other and may be added or moved freely. Accepted
 * values stand next to the refused arguments around them, such as a wrong frequency or basis, a
 * settlement on the maturity date or a negative yield.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::Row;

// Dates are compared inside the formula, so the expected text is TRUE instead of a serial number.
// Most computed prices and yields are rounded in the formula as well, which keeps the last digits
// of a double out of the text comparison.
TEST(Securities, Table) {
  // Several rows can be worked by hand. For basis 1 the period from 15 November 2023 to 15 May
  // 2024 has 182 days, split into 71 accrued and 111 to come; basis 3 gives 365 / 2 = 182.5. The
  // bill price is 100 * (1 - 0.05 * 90 / 360) = 98.75. Accrual over 60 days of a 360-day year is
  // 1000 * 0.1 / 6 = 16.666667, and over 30 days half of that. The empty par counts as 1000.
  const Row rows[] = {
      {"=COUPNUM(DATE(2024,5,30), DATE(2024,5,31), 2)", "1", "one day before maturity"},
      {"=COUPNCD(DATE(2024,5,30), DATE(2024,5,31), 2) = DATE(2024,5,31)", "TRUE", "next coupon is maturity"},
      {"=COUPPCD(DATE(2023,12,15), DATE(2025,5,31), 2) = DATE(2023,11,30)", "TRUE", "month ends stay month ends"},
      {"=COUPPCD(DATE(2023,12,15), DATE(2025,5,30), 2) = DATE(2023,11,30)", "TRUE", "the 30th"},
      {"=COUPPCD(DATE(2024,3,15), DATE(2025,8,29), 4) = DATE(2024,2,29)", "TRUE", "leap February"},
      {"=COUPPCD(DATE(2023,3,15), DATE(2025,8,29), 4) = DATE(2023,2,28)", "TRUE", "common February"},
      {"=COUPDAYS(DATE(2024,1,25), DATE(2024,11,15), 2, 0)", "180", "30/360"},
      {"=COUPDAYS(DATE(2024,1,25), DATE(2024,11,15), 2, 3)", "182.5", "actual/365"},
      {"=COUPDAYS(DATE(2024,1,25), DATE(2024,11,15), 2, 1)", "182", "actual"},
      {"=COUPDAYBS(DATE(2024,1,25), DATE(2024,11,15), 2, 1)", "71", "days accrued"},
      {"=COUPDAYSNC(DATE(2024,1,25), DATE(2024,11,15), 2, 1)", "111", "days to the next coupon"},
      {"=COUPNUM(DATE(2024,1,25), DATE(2024,11,15), 3)", "#NUM!", "frequency 3"},
      {"=COUPNUM(DATE(2024,1,25), DATE(2024,11,15), 2, 5)", "#NUM!", "basis 5"},
      {"=COUPNUM(DATE(2024,1,25), DATE(2024,11,15), 2, -1)", "#NUM!", "basis -1"},
      {"=COUPNUM(DATE(2024,11,15), DATE(2024,11,15), 2)", "#NUM!", "settlement on maturity"},
      {"=COUPNUM(DATE(2024,1,25), DATE(2024,11,15), \"2\")", "2", "frequency as text"},
      {"=COUPNUM(1, 1E+12, 2)", "#NUM!", "maturity past the calendar answers at once"},
      {"=ROUND(PRICE(DATE(2008,2,15), DATE(2017,11,15), 0.0575, 0.065, 100, 2, 0), 6)", "94.634362", "price"},
      {"=ROUND(YIELD(DATE(2008,2,15), DATE(2016,11,15), 0.0575, 95.04287, 100, 2, 0), 6)", "0.065",
       "yield"},
      {"=ABS(YIELD(DATE(2008,2,15), DATE(2017,11,15), 0.0575, PRICE(DATE(2008,2,15), DATE(2017,11,15), 0.0575, "
       "0.065, 100, 2, 0), 100, 2, 0) - 0.065) < 1E-12",
       "TRUE", "yield of the price"},
      {"=YIELD(DATE(2008,2,15), DATE(2017,11,15), 0.0575, 1E+200, 100, 2, 0)", "-1.999999999", "lowest yield"},
      {"=PRICE(DATE(2008,2,15), DATE(2017,11,15), 0.0575, -0.1, 100, 2, 0)", "#NUM!", "negative yield"},
      {"=ROUND(ODDFPRICE(DATE(2008,11,11), DATE(2021,3,1), DATE(2008,10,15), DATE(2009,3,1), 0.0785, 0.0625, "
       "100, 2, 1), 6)",
       "113.597717", "odd first period"},
      {"=ODDFPRICE(DATE(2008,11,11), DATE(2021,3,1), DATE(2008,10,15), DATE(2009,3,1), 0.0785, -0.01, 100, 2, 1)",
       "#NUM!", "negative yield"},
      {"=ROUND(ODDFYIELD(DATE(2008,11,11), DATE(2021,3,1), DATE(2008,10,15), DATE(2009,3,1), 0.0575, 84.5, 100, "
       "2, 0), 4)",
       "0.0772", "odd first yield"},
      {"=ODDFYIELD(DATE(2008,11,11), DATE(2021,3,1), DATE(2008,10,15), DATE(2009,3,1), 0.0575, 0, 100, 2, 0)",
       "#NUM!", "price 0"},
      {"=ROUND(ODDLPRICE(DATE(2008,2,7), DATE(2008,6,15), DATE(2007,10,15), 0.0375, 0.0405, 100, 2, 0), 6)",
       "99.878286", "odd last price"},
      {"=ROUND(ODDLYIELD(DATE(2008,4,20), DATE(2008,6,15), DATE(2007,12,24), 0.0375, 99.875, 100, 2, 0), 6)",
       "0.045192", "odd last yield"},
      {"=ROUND(PRICEMAT(DATE(2008,2,15), DATE(2008,4,13), DATE(2007,11,11), 0.061, 0.061, 0), 6)", "99.984499",
       "price at maturity"},
      {"=ROUND(YIELDMAT(DATE(2008,3,15), DATE(2008,11,3), DATE(2007,11,8), 0.0625, 100.0123, 0), 6)", "0.060954",
       "yield at maturity"},
      {"=ROUND(ACCRINT(DATE(2008,3,1), DATE(2008,8,31), DATE(2008,5,1), 0.1, 1000, 2, 0), 6)", "16.666667",
       "accrued from issue"},
      {"=ROUND(ACCRINT(DATE(2008,3,1), DATE(2008,4,1), DATE(2008,5,1), 0.1, 1000, 2, 0, FALSE), 6)", "8.333333",
       "accrued from the first interest date"},
      {"=ACCRINTM(DATE(2023,1,1), DATE(2024,1,1), 0.1, , 3)", "100", "par empty"},
      {"=TBILLPRICE(45000, 45090, 0.05)", "98.75", "bill price"},
      {"=TBILLPRICE(45000, 45366, 0.05)", "#NUM!", "366 days"},
      {"=TBILLYIELD(45000, 45090, 100)", "#NUM!", "price at par"},
      {"=ROUND(TBILLEQ(DATE(2008,3,31), DATE(2008,6,1), 0.0914), 6)", "0.094151", "bond equivalent"},
      {"=DISC(45000, 45090, 97.5, 100, 2)", "0.1", "discount"},
      {"=PRICEDISC(45000, 45090, 0.1, 100, 2)", "97.5", "price of a discount"},
      {"=ROUND(INTRATE(DATE(2008,2,15), DATE(2008,5,15), 1000000, 1014420, 2), 6)", "0.05768", "interest rate"},
      {"=INTRATE(1, 2, 3, 4) = YIELDDISC(1, 2, 3, 4)", "TRUE", "one function"},
      {"=ROUND(RECEIVED(DATE(2008,2,15), DATE(2008,5,15), 1000000, 0.0575, 2), 2)", "1014584.65", "received"},
      {"=DISC(45000, 45090, 97.5, 100, 9)", "#NUM!", "basis"},
      {"=ACCRINT(1, -1E+12, 100, 0.1, 1000, 4)", "#NUM!", "a first interest date before any date answers at once"},
      {"=ODDFPRICE(100, 200, -1E+12, 150, 0.1, 0.1, 100, 4)", "#NUM!", "an issue before any date answers at once"},
  };
  // The rows with 1E+12 must fail on the range of the date before a schedule is walked, since
  // stepping there coupon by coupon would take far too long. The lowest yield follows from the
  // frequency: with two coupons a year 1 + y / 2 has to stay positive, so the answer stops just
  // above -2 however high the price.
  function_testing::check_rows(rows);
}

}  // namespace
}  // namespace tabrix_kern
