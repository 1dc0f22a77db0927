// Numerals, digit texts and further math against @formulajs/formulajs over
// the table made by tests/tools/formulajs_further.cjs. Numbers agree to
// 1e-12 relative (the table holds 15 significant digits); rows where we
// differ on purpose are listed with the reason.

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "tabrix/kern/tests/calc/calc_test_util.hpp"

namespace tabrix_kern {
namespace {

// formula -> why our result differs from formulajs's
const std::map<std::string, std::string> kDivergences = {
    {"=ROMAN(4000)", "numbers above 3999 are #VALUE!"},
    {"=ROMAN(-1)", "negative numbers are #VALUE!"},
    {"=ROMAN(2.9)", "the number is truncated to 2 (formulajs reads the digits of 2.9)"},
    {"=ROMAN(499,1)", "the forms 1 to 4 write shorter numerals; formulajs knows only the classic one"},
    {"=ROMAN(499,2)", "likewise"},
    {"=ROMAN(499,3)", "likewise"},
    {"=ROMAN(499,4)", "likewise"},
    {"=ROMAN(1999,4)", "likewise"},
    {"=ROMAN(45,1)", "likewise"},
    {"=ARABIC(\"mcmxcix\")", "lower-case letters are read"},
    {"=ARABIC(\"IIII\")", "non-canonical numerals are read as written"},
    {"=ARABIC(\"IC\")", "likewise"},
    {"=ARABIC(\"-XIV\")", "a leading minus negates"},
    {"=ARABIC(\" XL \")", "blanks at both ends are trimmed"},
    {"=BASE(255,16)", "digits are upper case"},
    {"=BASE(35,36)", "likewise"},
    {"=BASE(1000000000000000,36)", "likewise"},
    {"=BASE(5,37)", "a radix above 36 is #NUM!"},
    {"=BASE(-1,2)", "a negative number is #NUM!"},
    {"=DECIMAL(\"12\",2)", "a digit not below the radix is #NUM! (formulajs stops reading there)"},
    {"=ACOT(-2)", "the result lies in (0, pi): pi/2 - atan(x)"},
    {"=ACOT(-0.5)", "likewise"},
    {"=GAMMA(0.5)", "formulajs's gamma is good to about 1e-9"},
    {"=GAMMA(1.5)", "likewise"},
    {"=GAMMA(4.6)", "likewise"},
    {"=GAMMA(-0.5)", "likewise"},
};

// Loads formula and result pairs, evaluates the formulas in one workbook, then compares row by
// row. Listed divergences are checked the other way round: they must still differ.
TEST(FormulajsFurther, AgreeOverTheTable) {
  std::ifstream in(std::string(QUENLOFT_TEST_DATA) + "/functions/formulajs_further.tsv");
  // ASSERT leaves the test at once, so a missing fixture is reported as such and not as a row
  // count that is too low.
  ASSERT_TRUE(in) << "fixture missing";
  std::vector<std::pair<std::string, std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    // Must come before the split: without a tab, tab + 1 would wrap to 0 and the whole line would
    // be taken as the result.
    ASSERT_NE(tab, std::string::npos);
    rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  calc_testing::Book book;
  for (std::size_t i = 0; i < rows.size(); ++i) book.put(0, std::uint32_t(i), 0, rows[i].first);
  book.calc();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [formula, theirs] = rows[i];
    Value ours = cell_value(book.result, book.wb, 0, std::uint32_t(i), 0);
    std::string shown = calc_testing::Book::text_of(ours);
    // Equal text settles errors, texts and numbers that show the same digits; the numeric
    // comparison below is only a second chance.
    bool agrees = shown == theirs;
    char* end = nullptr;
    double x = std::strtod(theirs.c_str(), &end);
    // The peer's text counts as a number only if strtod consumed all of it. The empty text needs
    // its own check, since strtod stops at its terminator too and would make it 0. The tolerance
    // is purely relative: 24 allows 2.4e-11, while an expected 0 allows nothing but 0.
    if (!agrees && ours.is_number() && !theirs.empty() && end && *end == 0)
      agrees = std::fabs(ours.as_number() - x) <= 1e-12 * std::fabs(x);
    // The lookup needs the exact formula text of the fixture, blanks included. An entry that has
    // come to agree fails here, which keeps the list from going stale.
    if (kDivergences.contains(formula)) {
      EXPECT_FALSE(agrees) << formula << " is listed as a divergence but agrees";
      continue;
    }
    EXPECT_TRUE(agrees) << formula << ": ours " << shown << ", formulajs " << theirs;
  }
  // An empty file opens without error and would pass the loop with nothing compared; this bound
  // catches it.
  EXPECT_GT(rows.size(), 100u);
}

}  // namespace
}  // namespace tabrix_kern
