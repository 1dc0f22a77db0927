/*
 * Checks day counting in two ways. A table of formulas covers DAYS360, YEARFRAC and the INTL forms
 * of the working-day functions with hand-picked cases. The second test reads date pairs with
 * precomputed answers from a tab-separated file, writes the pairs into two columns of a Book,
 * places seven array formulas beside them, recalculates once and compares the spilled cells one by
 * one. The order of the formulas must match the order of the answer columns in the file.
 */
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::Row;

// The same pair can differ between functions. From 29 February to 31 March 2024 both move the
// start to the 30th, but DAYS360 also moves the end and gives 30, while YEARFRAC with basis 0
// keeps the 31 and gives 31/360. Basis 1 over several years divides by their average length: 2024
// to 2026 have 366 + 365 + 365 = 1096 days, so 731 days are divided by 1096/3.
TEST(DayCount, Table) {
  // A weekend mask starts on Monday and marks free days with 1. With seven free days
  // NETWORKDAYS.INTL can still answer 0, but WORKDAY.INTL has no day to land on and returns an
  // error.
  const Row rows[] = {
      {"=DAYS360(DATE(2024,1,31), DATE(2024,3,31))", "60", "US"},
      {"=DAYS360(DATE(2024,1,31), DATE(2024,3,31), 1)", "60", "European"},
      {"=DAYS360(DATE(2024,2,29), DATE(2024,3,31))", "30", "end of February counts as the 30th"},
      {"=DAYS360(DATE(2024,3,1), DATE(2024,1,1))", "-60", "backwards"},
      {"=DAYS360(-5, 10)", "14", "negative serials: 26 December 1899 to 10 January 1900"},
      {"=YEARFRAC(DATE(2024,1,1), DATE(2024,7,1), 1) = 182/366", "TRUE", "leap year"},
      {"=YEARFRAC(DATE(2023,1,1), DATE(2023,7,1), 1) = 181/365", "TRUE", "common year"},
      {"=YEARFRAC(DATE(2023,7,1), DATE(2023,1,1), 1) = 181/365", "TRUE", "order does not matter"},
      {"=YEARFRAC(1, 2, 5)", "#NUM!", "basis"},
      {"=YEARFRAC(-1, 10)", "#NUM!", "negative date"},
      {"=YEARFRAC(DATE(2024,1,1), DATE(2026,1,1), 1) = 731/(1096/3)", "TRUE", "average year"},
      {"=YEARFRAC(DATE(2024,2,29), DATE(2024,3,31), 0) = 31/360", "TRUE", "d2 stays 31"},
      {"=YEARFRAC(DATE(2023,3,1), DATE(2024,2,29), 1) = 365/366", "TRUE", "ends on 29 February"},
      {"=YEARFRAC(DATE(2024,1,1), DATE(2024,12,31), 4) = 359/360", "TRUE", "European"},
      {"=YEARFRAC(DATE(2024,1,1), DATE(2024,12,31), 3) = 365/365", "TRUE", "actual/365"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,1), DATE(2024,1,7), 11)", "6", "only Sunday free"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,1), DATE(2024,1,7), \"0000011\")", "5", "mask"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,1), DATE(2024,1,7), \"000001\")", "#VALUE!", "six characters"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,1), DATE(2024,1,7), \"1111111\")", "0", "all weekend"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,1), DATE(2024,1,7), 8)", "#NUM!", "no such code"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,1), DATE(2024,1,7), Z1)", "#NUM!", "empty cell"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,7), DATE(2024,1,1))", "-5", "backwards"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,1), DATE(2024,1,7), 2)", "5", "Sunday and Monday"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,1), DATE(2024,1,7), 7)", "5", "Friday and Saturday"},
      {"=NETWORKDAYS.INTL(DATE(2024,1,1), DATE(2024,1,7), 1, DATE(2024,1,2))", "4", "a holiday"},
      {"=NETWORKDAYS.INTL(0, 1E+7)", "#NUM!", "span too long"},
      {"=NETWORKDAYS.INTL(1/0, 1)", "#DIV/0!", "the argument's own error"},
      {"=WORKDAY.INTL(DATE(2024,1,5), 1, 7) = DATE(2024,1,7)", "TRUE", "Friday and Saturday off"},
      {"=WORKDAY.INTL(DATE(2024,1,5), 1) = DATE(2024,1,8)", "TRUE", "to Monday"},
      {"=WORKDAY.INTL(100, 5, \"1111111\")", "#VALUE!", "no working day"},
      {"=WORKDAY.INTL(100.7, 0)", "100", "zero days"},
      {"=WORKDAY.INTL(10, -20)", "#NUM!", "below serial 0"},
      {"=WORKDAY.INTL(10, 4000000)", "#NUM!", "too many days"},
      {"=ISNUMBER(YEARFRAC(0, 1E+300, 1))", "TRUE", "far beyond the calendar"},
      {"=ISNUMBER(DAYS360(-1E+300, 1E+300))", "TRUE", "far beyond the calendar"},
  };
  function_testing::check_rows(rows);
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

// A file that cannot be opened gives an empty result and no error, so the caller has to check the
// row count. An empty last field of a line is dropped, which makes that row shorter.
std::vector<std::vector<std::string>> read_fixture(const std::string& name) {
  std::ifstream f(std::string(QUENLOFT_TEST_DATA) + "/functions/" + name);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(f, line);) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    rows.push_back(std::move(fields));
  }
  return rows;
}

// DAYS360 and YEARFRAC over 5,000 date pairs against the conventions
// computed on Python's datetime (tests/tools/daycount_regex_oracles.py).
TEST(DayCountOracle, AgreesWithPythonDatetime) {
  auto rows = read_fixture("daycount.tsv");
  // Stops the test here if the file is missing or cut short; with no rows the ranges built below
  // would end at row 0.
  ASSERT_EQ(rows.size(), 5000u);
  calc_testing::Book book;
  // Row i of the file becomes row i of the sheet, counted from 0, with the start date in column A
  // and the end date in column B.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    book.wb.sheets[0].set_content(std::uint32_t(i), 0, CellContent(Value::number(std::stod(rows[i][0]))));
    book.wb.sheets[0].set_content(std::uint32_t(i), 1, CellContent(Value::number(std::stod(rows[i][1]))));
  }
  const std::string n = std::to_string(rows.size());
  // Entries 0 and 1 belong to DAYS360, first without and then with the European method; entries 2
  // to 6 are YEARFRAC with basis 0 to 4. Index 3 is therefore basis 1, the one skipped below for
  // dates before serial 367, 1 January 1901.
  const std::string tails[] = {")", ", 1)", ", 0)", ", 1)", ", 2)", ", 3)", ", 4)"};
  // One formula per column, entered in the first row of D to J, takes both whole ranges and spills
  // downwards. The cells below must stay empty for the results to fit.
  for (std::uint32_t k = 0; k < 7; ++k)
    book.put(0, 0, 3 + k, std::string(k < 2 ? "=DAYS360(" : "=YEARFRAC(") + "A1:A" + n + ", B1:B" + n + tails[k]);
  book.calc();
  std::size_t mismatches = 0;
  // The limit is tested between rows, so a row once begun is finished and a few more than ten
  // failures can be reported.
  for (std::size_t i = 0; i < rows.size() && mismatches < 10; ++i)
    for (std::uint32_t k = 0; k < 7; ++k) {
      // Divergence: the average year length of actual/actual counts serials,
      // in which 1900 has the fictitious 29 February; Python's calendar not.
      if (k == 3 && std::min(std::stod(rows[i][0]), std::stod(rows[i][1])) < 367) continue;
      Value v = cell_value(book.result, book.wb, 0, std::uint32_t(i), 3 + k);
      // The first two fields are the dates, so answer k stands in field 2 + k, while its result
      // stands in sheet column 3 + k.
      double expected = std::stod(rows[i][2 + k]);
      // The tolerance is relative above 1 and absolute below: 360 days may differ by 3.6e-10, a
      // fraction of 0.5 by 1e-12. An error value or a text counts as a mismatch before its number
      // is read.
      if (!v.is_number() || std::fabs(v.as_number() - expected) > 1e-12 * std::max(1.0, std::fabs(expected))) {
        ADD_FAILURE() << "function " << k << " on " << rows[i][0] << ", " << rows[i][1] << ": "
                      << calc_testing::Book::text_of(v) << " expected " << rows[i][2 + k];
        ++mismatches;
      }
    }
}

}  // namespace
}  // namespace tabrix_kern
