// The function library against reference values checked in as fixtures,
// made by tests/tools/function_oracles.py from Python's datetime, cmath and
// statistics.

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

// Splits a fixture into rows of tab-separated fields. A file that cannot be opened gives an empty
// result and no error here.
std::vector<std::vector<std::string>> read_tsv(const std::string& name) {
  std::ifstream f(std::string(QUENLOFT_TEST_DATA) + "/functions/" + name);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(f, line);) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    // Reading up to a tab yields nothing after a final tab, so a last field that is empty is added
    // by hand. A line of a, tab, b, tab thus has three fields.
    if (line.ends_with('\t')) fields.emplace_back();
    rows.push_back(std::move(fields));
  }
  return rows;
}

// YEAR to WEEKNUM over 100,000 serials, each function lifted once over the
// whole column.
TEST(FunctionOracles, DatesAgreeWithPythonDatetime) {
  auto rows = read_tsv("dates.tsv");
  // Also catches a missing fixture, which arrives here as zero rows.
  ASSERT_GT(rows.size(), 99000u);
  calc_testing::Book book;
  for (std::size_t i = 0; i < rows.size(); ++i)
    book.wb.sheets[0].set_content(std::uint32_t(i), 0, CellContent(Value::number(std::stod(rows[i][0]))));
  const std::string n = std::to_string(rows.size());
  // Each formula is joined from its start, the last row number and the tail with the same index.
  // The order has to follow the fixture, where field 1 + k is the expected result of formula k.
  const char* formulas[] = {"YEAR(A1:A", "MONTH(A1:A", "DAY(A1:A", "WEEKDAY(A1:A", "WEEKDAY(A1:A",
                            "ISOWEEKNUM(A1:A", "WEEKNUM(A1:A", "WEEKNUM(A1:A"};
  const char* tails[] = {")", ")", ")", ")", ", 2)", ")", ")", ", 2)"};
  // The formulas stand in the first row alone, from C1 to J1, and spill downwards. Result i of
  // formula k is therefore read at row i, column 2 + k.
  for (std::uint32_t k = 0; k < 8; ++k) book.put(0, 0, 2 + k, std::string("=") + formulas[k] + n + tails[k]);
  book.calc();
  std::size_t mismatches = 0;
  // The limit is tested between rows, so a badly broken function stops the run after a few
  // messages and does not print one for each serial.
  for (std::size_t i = 0; i < rows.size() && mismatches < 10; ++i)
    for (std::uint32_t k = 0; k < 8; ++k) {
      // Divergence: before the fictitious leap day the weeks follow the
      // spreadsheet's weekdays (serial 1 a Sunday), Python's the calendar's.
      if (k == 5 && std::stod(rows[i][0]) < 61) continue;
      Value v = cell_value(book.result, book.wb, 0, std::uint32_t(i), 2 + k);
      if (!v.is_number() || v.as_number() != std::stod(rows[i][1 + k])) {
        ADD_FAILURE() << formulas[k] << " serial " << rows[i][0] << ": " << calc_testing::Book::text_of(v)
                      << " expected " << rows[i][1 + k];
        ++mismatches;
      }
    }
}

// The tolerance is relative to the reference b once its size exceeds 1 and absolute below that:
// 1e-12 around 0.5, but 1e-9 around 1000.
bool close(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); }

TEST(FunctionOracles, ComplexAgreesWithCmath) {
  auto rows = read_tsv("complex.tsv");
  ASSERT_GT(rows.size(), 100u);
  for (const auto& r : rows) {
    // A row holds the function name, one or two arguments, then the real and the imaginary part.
    // Arguments are quoted because complex numbers are passed as text, and an empty second field
    // drops that argument.
    std::string call = "=" + r[0] + "(\"" + r[1] + "\"" + (r[2].empty() ? "" : ", \"" + r[2] + "\"") + ")";
    // The exponent of IMPOWER is a plain number and goes in without quotes.
    if (r[0] == "IMPOWER") call = "=IMPOWER(\"" + r[1] + "\", " + r[2] + ")";
    double re = std::stod(r[3]), im = std::stod(r[4]);
    // The complex result is itself a text, so each part is taken out by a wrapping formula.
    // Dropping the first character removes the inner equals sign.
    Value real = function_testing::eval_value("=IMREAL(" + call.substr(1) + ")");
    Value imaginary = function_testing::eval_value("=IMAGINARY(" + call.substr(1) + ")");
    ASSERT_TRUE(real.is_number() && imaginary.is_number()) << call;
    // The texts carry 15 significant digits, so the parts agree to that.
    EXPECT_NEAR(real.as_number(), re, 1e-13 * std::max(1.0, std::fabs(re)) + 1e-14 * std::fabs(im)) << call;
    // The second term allows for rounding that passes from a large part into a small one. With a
    // real part of 1e6 and an imaginary part of 0 the tolerance is about 1e-8 instead of 1e-13.
    EXPECT_NEAR(imaginary.as_number(), im, 1e-13 * std::max(1.0, std::fabs(im)) + 1e-14 * std::fabs(re)) << call;
  }
}

TEST(FunctionOracles, ForecastAgreesWithLinearRegression) {
  for (const auto& r : read_tsv("forecast.tsv")) {
    // FORECAST takes the new x, then the known y values, then the known x values. The fixture
    // stores the known x first and y second, so the fields go in reverse order.
    std::string call = "=FORECAST(" + r[2] + ", {" + r[1] + "}, {" + r[0] + "})";
    Value v = function_testing::eval_value(call);
    ASSERT_TRUE(v.is_number()) << call;
    EXPECT_TRUE(close(v.as_number(), std::stod(r[3]))) << call << " gives " << v.as_number() << ", expected " << r[3];
  }
}

}  // namespace
}  // namespace tabrix_kern
