/*
 * Checks the date and time functions on serial numbers: building and splitting dates, weeks and
 * month steps, and working days with holidays. The tests are tables of formula, expected text and
 * note given to check_rows, and many rows compare two formulas for TRUE so that no serial has to
 * be written out. The serials follow the 1900 date system, in which 60 is the nonexistent 29
 * February 1900 and 0 shows as 31 December 1899. Huge arguments such as 1E+300 appear throughout
 * to pin down what happens far outside the calendar.
 */
#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::Row;
using function_testing::spilled;

// Years below 1900 have 1900 added, so 99 means 1999 and 1899 means 3799. Months and days outside
// their range carry over into the neighbouring year or month. The limit of year 9999 applies once
// the month has been carried but before the day is added: month 13 of 9999 fails, while day 32 of
// its December gives 2958466.
TEST(DateFunctions, BuildingAndSplitting) {
  // Times are rounded to the whole second before they are split. 0.999999 of a day is 86399.91
  // seconds, which rounds to 86400 and wraps to hour 0; 37230.5 seconds is 10:20:30.5 and shows
  // second 31. C9 is empty and reads as serial 0.
  const Row rows[] = {
      {"=DATE(1900, 1, 1)", "1", ""},
      {"=DATE(1900, 1, 0)", "0", ""},
      {"=DATE(1900, 1, -1)", "#NUM!", ""},
      {"=DATE(1900, 2, 29)", "60", ""},
      {"=DATE(1900, 3, 0)", "60", ""},
      {"=DATE(1900, 3, 1)", "61", ""},
      {"=DATE(99, 1, 1)=DATE(1999, 1, 1)", "TRUE", ""},
      {"=DATE(1899, 12, 31)=DATE(3799, 12, 31)", "TRUE", ""},
      {"=DATE(100, 1, 1)=DATE(2000, 1, 1)", "TRUE", ""},
      {"=DATE(2024, 13, 1)=DATE(2025, 1, 1)", "TRUE", ""},
      {"=DATE(2024, 0, 1)=DATE(2023, 12, 1)", "TRUE", ""},
      {"=DATE(2024, 1, -1)=DATE(2023, 12, 30)", "TRUE", ""},
      {"=DATE(9999, 12, 31)", "2958465", ""},
      {"=DATE(9999, 12, 32)", "2958466", ""},
      {"=DATE(10000, 1, 1)", "#NUM!", ""},
      {"=DATE(9999, 13, 1)", "#NUM!", ""},
      {"=DATE(-1, 1, 1)", "#NUM!", ""},
      {"=DATE(1E+18, 1, 1)", "#NUM!", "no overflow"},
      {"=DATE(2000, 1E+18, 1)", "#NUM!", ""},
      {"=DATE(-1E+308, 1E+308, 1)", "#NUM!", ""},
      {"=DATE(2000, 1, 1E+300)", "1E+300", "no upper bound on the day"},
      {"=DATE(1900.9, 1.9, 1.9)", "1", ""},
      {"=DATE(\"abc\", 1, 1)", "#VALUE!", ""},
      {"=YEAR(0)", "1899", ""},
      {"=MONTH(0)", "12", ""},
      {"=DAY(0)", "31", ""},
      {"=DAY(60)", "29", ""},
      {"=MONTH(60)", "2", ""},
      {"=DAY(61)", "1", ""},
      {"=YEAR(C9)", "1899", ""},
      {"=YEAR(-0.5)", "#NUM!", ""},
      {"=YEAR(45000.75)", "2023", ""},
      {"=YEAR(1E+300)", "#NUM!", "beyond the calendar's year"},
      {"=TIME(12, 0, 0)", "0.5", ""},
      {"=TIME(24, 0, 0)", "0", ""},
      {"=TIME(25, 0, 0)=TIME(1, 0, 0)", "TRUE", ""},
      {"=TIME(0, 0, -1)", "#NUM!", ""},
      {"=TIME(1, -30, 0)=1/48", "TRUE", ""},
      {"=TIME(1.9, 59.9, 59.9)=TIME(1, 59, 59)", "TRUE", ""},
      {"=TIME(1E+308, 1E+308, 1E+308)", "#NUM!", "the seconds overflow"},
      {"=HOUR(0.75)", "18", ""},
      {"=HOUR(45000.75)", "18", ""},
      {"=HOUR(0.999999)", "0", "rounded to midnight"},
      {"=SECOND(37230.5/86400)", "31", ""},
      {"=SECOND(37230.4/86400)", "30", ""},
      {"=HOUR(-0.25)", "#NUM!", ""},
      {"=HOUR(TRUE)", "0", ""},
      {"=HOUR(1E+300)", "0", ""},
  };
  check_rows(rows);
}

// Serial 45292 is Monday 1 January 2024 and 45322 is the 31st of that month, so EDATE by one month
// has to fall back to 29 February. The year 2000 began on a Saturday and had 366 days: with weeks
// from Sunday the first week is one day long, 52 full weeks reach day 365, and 31 December opens
// week 54.
TEST(DateFunctions, WeeksMonthsDifferences) {
  // DATEDIF with "MD" from 31 January to 1 March 2023 takes 1 - 31 and adds the 28 days of
  // February, which gives the negative -2. "YM" drops whole years from the 13 months and leaves 1.
  const Row rows[] = {
      {"=WEEKDAY(1)", "1", "serial 1 is a Sunday"},
      {"=WEEKDAY(59)", "3", ""},
      {"=WEEKDAY(60)", "4", ""},
      {"=WEEKDAY(61)", "5", ""},
      {"=TEXT(1, \"dddd\")", "Sunday", "formatted names agree"},
      {"=WEEKDAY(45292, 2)", "1", "2024-01-01 is a Monday"},
      {"=WEEKDAY(45292, 4)", "#NUM!", ""},
      {"=WEEKDAY(45292, 3)", "0", ""},
      {"=WEEKDAY(45292, 16)", "3", ""},
      {"=ISNUMBER(WEEKDAY(-1E+300))", "TRUE", "saturates, no overflow"},
      {"=ISOWEEKNUM(DATE(2021, 1, 1))", "53", ""},
      {"=ISOWEEKNUM(DATE(2024, 12, 30))", "1", ""},
      {"=ISOWEEKNUM(45000)", "11", ""},
      {"=WEEKNUM(DATE(2023, 1, 1))", "1", ""},
      {"=WEEKNUM(DATE(2023, 1, 1), 21)", "52", ""},
      {"=WEEKNUM(DATE(2023, 1, 2))", "1", ""},
      {"=WEEKNUM(DATE(2023, 1, 2), 2)", "2", ""},
      {"=WEEKNUM(DATE(2023, 1, 2), 11)", "2", ""},
      {"=WEEKNUM(DATE(2023, 1, 2), 14)", "1", ""},
      {"=WEEKNUM(DATE(2000, 12, 31))", "54", ""},
      {"=WEEKNUM(DATE(2000, 12, 31), 2)", "53", ""},
      {"=ISOWEEKNUM(DATE(2000, 12, 31))", "52", ""},
      {"=ISOWEEKNUM(DATE(2004, 12, 31))", "53", ""},
      {"=EDATE(45322, 1)=DATE(2024, 2, 29)", "TRUE", ""},
      {"=EDATE(45322, -1)=DATE(2023, 12, 31)", "TRUE", ""},
      {"=EDATE(45322, 1.9)=EDATE(45322, 1)", "TRUE", ""},
      {"=EOMONTH(45292, -1)=DATE(2023, 12, 31)", "TRUE", ""},
      {"=EOMONTH(45, 0)", "60", ""},
      {"=EOMONTH(2958465, 0)", "#NUM!", ""},
      {"=EDATE(-1, 1)", "#NUM!", ""},
      {"=EDATE(-1, \"x\")", "#NUM!", "the start is checked before the months are read"},
      {"=EOMONTH(\"x\", NA())", "#VALUE!", ""},
      {"=EDATE(C9, 1)", "31", ""},
      {"=EOMONTH(0, 0)", "0", ""},
      {"=EDATE(0, 0)", "#NUM!", ""},
      {"=EOMONTH(15, -1)", "0", ""},
      {"=EDATE(15, -1)", "#NUM!", ""},
      {"=EDATE(45000, 1E+300)", "#NUM!", "no overflow"},
      {"=DAYS(10.9, 3.2)", "7", ""},
      {"=DAYS(3, 10)", "-7", ""},
      {"=DAYS(1E+308, -1E+308)", "#NUM!", ""},
      {"=DATEDIF(45292, 45658, \"y\")", "1", ""},
      {"=DATEDIF(45658, 45292, \"D\")", "#NUM!", ""},
      {"=DATEDIF(1, 2, \"W\")", "#NUM!", ""},
      {"=DATEDIF(DATE(2023,1,31), DATE(2023,3,1), \"MD\")", "-2", ""},
      {"=DATEDIF(DATE(2023,1,15), DATE(2024,3,10), \"M\")", "13", ""},
      {"=DATEDIF(DATE(2023,1,15), DATE(2024,3,10), \"YM\")", "1", ""},
      {"=DATEDIF(DATE(2023,5,15), DATE(2024,3,10), \"YD\")", "300", ""},
  };
  check_rows(rows);
}

TEST(DateFunctions, WorkingDaysAndTexts) {
  // A1 is Saturday 6 January 2024 and A2 is Tuesday 2 January, so as holidays A1 takes away no
  // working day and A2 takes away one.
  const function_testing::Cells cells = {{"A1", "45297"}, {"A2", "45293"}};
  // From Monday 45292, ten working days are two weeks and end on 45306; the Tuesday holiday moves
  // that to 45307. A thousand days are 200 weeks of five, hence 1400 calendar days. The row with
  // TODAY and NOW holds across midnight only if both read the same clock.
  const Row rows[] = {
      {"=NETWORKDAYS(45292, 45298)", "5", "Monday to Sunday"},
      {"=NETWORKDAYS(45298, 45292)", "-5", ""},
      {"=NETWORKDAYS(45292, 45298, A1)", "5", "a Saturday holiday changes nothing"},
      {"=NETWORKDAYS(45292, 45298, A1:A2)", "4", ""},
      {"=NETWORKDAYS(1, 1E+300) > 0", "TRUE", "returns at once"},
      {"=NETWORKDAYS(NA(), 1)", "#VALUE!", ""},
      {"=WORKDAY(45296, 1)", "45299", "Friday to Monday"},
      {"=WORKDAY(45298.5, 0)", "45298", "0 days on a Sunday"},
      {"=WORKDAY(45298.5, -0.5)", "45298", ""},
      {"=WORKDAY(45292, 10)", "45306", ""},
      {"=WORKDAY(45292, 10, A2)", "45307", ""},
      {"=WORKDAY(45306, -10)", "45292", ""},
      {"=WORKDAY(45292, 1000)=45292+1400", "TRUE", "whole weeks"},
      {"=WORKDAY(1, 1E+300) > 0", "TRUE", "returns at once"},
      {"=WORKDAY(1E+300, -5) > 0", "TRUE", "beyond a double's precision"},
      {"=DATEVALUE(\"45000\")", "#VALUE!", "no implied format"},
      {"=DATEVALUE(\"50%\")", "0", ""},
      {"=DATEVALUE(\"3/15/2023\")", "45000", ""},
      {"=TIMEVALUE(\"18:00\")", "0.75", ""},
      {"=TIMEVALUE(\"x\")", "#VALUE!", ""},
      {"=TODAY()=INT(NOW())", "TRUE", ""},
  };
  check_rows(rows, cells);
  // The semicolons make a column, and each element gets its own result: the year that is out of
  // range turns into an error without spoiling the two before it.
  EXPECT_EQ(spilled("=YEAR({0;60;1E+300})"), "1899;1900;#NUM!");
}

}  // namespace
}  // namespace tabrix_kern
