// Statistics, distributions, tests, regression, CONVERT, database functions
// and AGGREGATE against LibreOffice Calc: the formulas and data of
// tests/tools/lo_further.py, computed there by LibreOffice and here by us.
// Rows where we differ on purpose are listed with the reason.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

// formula -> why our result differs from LibreOffice's beyond 1e-10
const std::map<std::string, std::string> kDivergences = {
    {"=CONVERT(1,\"lbm\",\"kg\")", "the unit table holds the exact pound of 453.59237 g; LibreOffice an older figure"},
    {"=CONVERT(1,\"atm\",\"mmHg\")", "mmHg is 133.322 Pa in the unit table, so 1 atm is 760.0021 mmHg"},
    {"=CONVERT(1,\"BTU\",\"J\")", "the international-table BTU of 1055.05585262 J"},
    {"=CONVERT(1,\"HP\",\"W\")", "the mechanical horsepower from the exact pound-force and foot"},
};

// Builds the sheet that the fixture's formulas refer to: ten pairs of numbers in A1:B10, a small
// database in D1:F5 and its criteria in H1:I3. A change to any of these values calls for new
// reference results.
calc_testing::Book further_data() {
  const double a[] = {3, 1.5, 7, 7, 2, 9.25, 4, 11, 6, 5};
  const double b[] = {2.5, 3, 6.5, 8, 1, 10, 4.5, 12, 5, 6};
  calc_testing::Book book;
  for (std::uint32_t i = 0; i < 10; ++i) {
    book.wb.sheets[0].set_content(i, 0, CellContent(Value::number(a[i])));
    book.wb.sheets[0].set_content(i, 1, CellContent(Value::number(b[i])));
  }
  const char* db[5][3] = {{"Name", "Age", "Score"}, {"Smith", "30", "5"}, {"Small", "40", "7"},
                          {"Jones", "50", "2"},     {"Brown", "60", "9"}};
  for (std::uint32_t r = 0; r < 5; ++r)
    for (std::uint32_t c = 0; c < 3; ++c) book.put(0, r, 3 + c, db[r][c]);
  // Conditions on different rows of a criteria range are alternatives. Over H1:I3, Smith and Small
  // match by name, Jones and Brown by an age above 45.
  book.set("H1", "Name").set("I1", "Age").set("H2", "Sm*").set("I3", ">45");
  return book;
}

TEST(LibreOfficeFurther, ResultsAgree) {
  std::ifstream in(std::string(QUENLOFT_TEST_DATA) + "/functions/lo_further.tsv");
  ASSERT_TRUE(in) << "fixture missing";
  calc_testing::Book book = further_data();
  std::vector<std::pair<std::string, std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    // The first tab ends the formula and the rest of the line is the expected text.
    rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  // Formula i goes to row i of column U, clear of the data in A to I, so the same index finds its
  // result after the single calculation.
  for (std::size_t i = 0; i < rows.size(); ++i) book.put(0, std::uint32_t(i), 20, rows[i].first);
  book.calc();
  double worst = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [formula, theirs] = rows[i];
    Value ours = cell_value(book.result, book.wb, 0, std::uint32_t(i), 20);
    bool agrees = false;
    std::string shown = calc_testing::Book::text_of(ours);
    // Numbers that the fixture writes with an exponent are compared by relative error. Everything
    // else, such as texts and errors, has to match the shown text exactly.
    if (ours.is_number() && theirs.find('E') != std::string::npos) {
      double x = std::stod(theirs);
      // The floor of 1e-300 avoids a division by zero when the reference is 0. A result of 1e-12
      // then has an error of 1e288 and fails, while an exact 0 passes.
      double err = std::fabs(ours.as_number() - x) / std::fmax(std::fabs(x), 1e-300);
      agrees = err <= 1e-10;
      if (!kDivergences.contains(formula)) worst = std::fmax(worst, err);
    } else {
      agrees = shown == theirs;
    }
    // A listed formula must keep differing, so an entry that has become outdated fails the test.
    // The lookup needs the formula text to equal the fixture's character for character.
    if (kDivergences.contains(formula)) {
      EXPECT_FALSE(agrees) << formula << " is listed as a divergence but agrees";
      continue;
    }
    EXPECT_TRUE(agrees) << formula << ": ours " << shown << ", LibreOffice " << theirs;
  }
  std::printf("worst relative difference from LibreOffice: %.3g over %zu formulas\n", worst, rows.size());
  // A fixture that is empty or cut short would otherwise pass with few or no comparisons.
  EXPECT_GT(rows.size(), 100u);
}

}  // namespace
}  // namespace tabrix_kern
