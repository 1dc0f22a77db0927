// The English value formatter against the npm package "ssf" (0.11.2), whose
// answers for a generated table of (value, code) pairs are kept in
// tests/data/ssf_formats.tsv (made by tests/tools/ssf_table.js).

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

namespace tabrix_kern {
namespace {

// Where we differ from ssf on purpose; every other pair must agree.
bool divergence(double value, const std::string& code) {
  auto kind = number_format_kind(std::string_view(code));
  bool date = kind == NumberFormatKind::Date || kind == NumberFormatKind::Time || kind == NumberFormatKind::DateTime;
  // Negative serials show "########" (ssf: nothing); serial 0 is 1899-12-31
  // (ssf: "January 0, 1900"); weekdays before 1 March 1900 follow the real
  // calendar (ssf: one day off, as the fictitious leap day implies).
  if (date && value < 1) return true;
  if (date && code.starts_with("ddd") && value < 61) return true;
  // Elapsed parts are written without leading zeros.
  if (code == "[mm]:ss") return true;
  // Commas after the decimal point vanish instead of dividing.
  if (code == "0.0,,") return true;
  // Values that round to zero show no minus sign.
  if (value == -0.001) return true;
  // Halves round away from zero, with the small raise that rounds 1.005 and
  // 2.675 up at two places as users expect.
  if (value == 1.005 || value == 2.675 || (value == -1234.5 && code == "0")) return true;
  // A mantissa that rounds up to the next power moves the exponent on
  // (ssf writes 100.0E+4 for 999999.999).
  if (code == "##0.0E+0" && (value == 9.996 || value == 999999.999)) return true;
  // ssf writes a general number with up to 11 significant digits; cells show 10.
  return code == "General" && (value == 999999.999 || value == 3.14159);
}

TEST(SsfCheck, EnglishFormattingAgrees) {
  ScopedUiLanguage english(UiLanguage::English);
  std::ifstream in(std::string(QUENLOFT_TEST_DATA) + "/ssf_formats.tsv", std::ios::binary);
  ASSERT_TRUE(in) << "fixture missing";
  int compared = 0;
  for (std::string line; std::getline(in, line);) {
    auto tab1 = line.find('\t');
    auto tab2 = line.find('\t', tab1 + 1);
    ASSERT_NE(tab2, std::string::npos) << line;
    std::string value_text = line.substr(0, tab1);
    std::string code = line.substr(tab1 + 1, tab2 - tab1 - 1);
    std::string expected = line.substr(tab2 + 1);
    double value = 0;
    std::from_chars(value_text.data(), value_text.data() + value_text.size(), value);
    if (divergence(value, code)) continue;
    EXPECT_EQ(format_value(Value::number(value), std::string_view(code)).text, expected)
        << value_text << " with " << code;
    ++compared;
  }
  EXPECT_GT(compared, 500);  // of 771 pairs
}

}  // namespace
}  // namespace tabrix_kern
