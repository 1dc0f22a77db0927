// Gamma, error functions, binomial coefficients and statistics against
// Python's math and statistics modules over the table made by
// tests/tools/python_further.py (full precision). Numbers agree to 1e-13
// relative unless a row below gives its own bound and reason.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "tabrix/kern/tests/calc/calc_test_util.hpp"

namespace tabrix_kern {
namespace {

// formula -> why our result differs from formulajs's
// formula -> (relative bound, why it is looser)
const std::map<std::string, std::pair<double, std::string>> kLooser = {
    {"=GAMMA(100.5)", {5e-13, "exp of a logarithm of 362 keeps about 13 digits"}},
    {"=GAMMA(170.5)", {5e-13, "exp of a logarithm of 703 likewise"}},
};

TEST(PythonFurther, AgreeOverTheTable) {
  std::ifstream in(std::string(QUENLOFT_TEST_DATA) + "/functions/python_further.tsv");
  ASSERT_TRUE(in) << "fixture missing";
  std::vector<std::pair<std::string, std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  calc_testing::Book book;
  for (std::size_t i = 0; i < rows.size(); ++i) book.put(0, std::uint32_t(i), 0, rows[i].first);
  book.calc();
  double worst = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [formula, theirs] = rows[i];
    Value ours = cell_value(book.result, book.wb, 0, std::uint32_t(i), 0);
    std::string shown = calc_testing::Book::text_of(ours);
    double x = std::strtod(theirs.c_str(), nullptr);
    double bound = kLooser.contains(formula) ? kLooser.at(formula).first : 1e-13;
    ASSERT_TRUE(ours.is_number()) << formula << ": " << shown;
    double err = std::fabs(ours.as_number() - x) / std::fabs(x);
    worst = std::fmax(worst, err);
    EXPECT_LE(err, bound) << formula << ": ours " << ours.as_number() << ", Python " << theirs;
  }
  std::printf("worst relative difference from Python: %.3g\n", worst);
  EXPECT_GT(rows.size(), 50u);
}

}  // namespace
}  // namespace tabrix_kern
