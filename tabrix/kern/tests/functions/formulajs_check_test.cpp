// The function library against @formulajs/formulajs over the table made by
// tests/tools/formulajs_functions.cjs. Rows where we differ on purpose are
// listed with the reason; every other row must agree.

#include <fstream>
#include <map>
#include <string>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/tests/calc/calc_test_util.hpp"

namespace tabrix_kern {
namespace {

// formula -> why our result differs from formulajs's
const std::map<std::string, std::string> kDivergences = {
    {"=UNICHAR(0)", "code 0 gives the character U+0000"},
    {"=LEFT(\"abc\",-1)", "a negative count is #VALUE!"},
    {"=RIGHT(\"abc\",-1)", "likewise"},
    {"=SUBSTITUTE(\"aaa\",\"a\",\"b\",2)", "the second occurrence is replaced: aba (formulajs gives aab)"},
    {"=MOD(1,-3)", "the sign follows the divisor: -2"},
    {"=FACT(-1)", "a negative number is #NUM! (formulajs overflows its stack)"},
    {"=BITOR(281474976710655,1)", "48-bit integers, not 32-bit"},
    {"=BITXOR(281474976710655,1)", "likewise"},
    {"=BITLSHIFT(1,47)", "likewise"},
};

// CHAR maps 128 to 159 through code page 1252 and refuses codes above 255;
// formulajs takes every code as a code point.
bool char_code_page_row(const std::string& formula) {
  if (!formula.starts_with("=CHAR(")) return false;
  int n = std::atoi(formula.c_str() + 6);
  bool unassigned = n == 129 || n == 141 || n == 143 || n == 144 || n == 157;
  return (n >= 128 && n <= 159 && !unassigned) || n > 255;
}

// Characters below U+0020 and U+007F are written by their code points.
std::string printable(const std::string& text) {
  std::size_t length = 0;
  if (text.empty()) return text;
  char32_t c = decode_utf8(text, 0, length);
  if (length == text.size() && (c < 0x20 || c == 0x7F)) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%x", unsigned(c));
    return buffer;
  }
  return text;
}

TEST(FormulajsFunctions, AgreeOverTheTable) {
  std::ifstream in(std::string(QUENLOFT_TEST_DATA) + "/functions/formulajs_functions.tsv");
  ASSERT_TRUE(in) << "fixture missing";
  calc_testing::Book book;
  std::vector<std::pair<std::string, std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    book.put(0, std::uint32_t(rows.size() - 1), 0, rows.back().first);
  }
  ASSERT_GT(rows.size(), 900u);
  book.calc();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& [formula, expected] = rows[i];
    std::string ours = printable(calc_testing::Book::text_of(cell_value(book.result, book.wb, 0, std::uint32_t(i), 0)));
    if (kDivergences.contains(formula) || char_code_page_row(formula)) {
      EXPECT_NE(ours, expected) << formula << " is listed as a divergence but agrees";
      continue;
    }
    EXPECT_EQ(ours, expected) << formula;
  }
}

}  // namespace
}  // namespace tabrix_kern
