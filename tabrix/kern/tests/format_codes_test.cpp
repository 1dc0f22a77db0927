/*
 * Checks the number format codes: which code a kind, a count of decimals and a thousands flag
 * produce, and how a code changes when decimals are added or removed. Stepping takes two calls,
 * first number_format_decimals for the present count, then number_format_with_decimals with the
 * wanted one. The last test passes generated codes to format_value and compares the text with a
 * second implementation.
 */
#include "tabrix/kern/numfmt/format_codes.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

namespace tabrix_kern {
namespace {

using K = NumberFormatKind;

TEST(FormatCodes, CodeOfEachKind) {
  struct Case {
    K kind;
    std::uint32_t decimals;
    bool thousands;
    std::optional<std::string> code;
  };
  // Only the number, percent, currency and scientific kinds have a place for decimals; a date
  // asked for five gets its usual code. No code at all is the answer for the general kind and for
  // the value 9.
  const Case cases[] = {
      {K::General, 2, true, std::nullopt},
      {K::Number, 2, true, "#,##0.00"},
      {K::Number, 3, false, "0.000"},
      {K::Number, 0, false, "0"},
      {K::Currency, 2, false, "#,##0.00 €"},  // currency groups whatever the flag
      {K::Percent, 1, true, "0.0%"},
      {K::Percent, 0, true, "0%"},
      {K::Date, 5, true, "DD.MM.YYYY"},
      {K::Time, 0, false, "hh:mm"},
      {K::DateTime, 0, false, "DD.MM.YYYY hh:mm"},
      {K::Scientific, 0, false, "0E+00"},
      {K::Scientific, 2, false, "0.00E+00"},
      {K::Text, 2, true, "@"},
      {K(9), 2, true, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(number_format_code(c.kind, c.decimals, c.thousands), c.code) << int(c.kind);
}

TEST(FormatCodes, OneDecimalMoreOrFewer) {
  struct Case {
    std::optional<std::string> code;
    Value value;
    int step;
    std::optional<std::string> expected;
    const char* why;
  };
  // Without a code, the count starts from the decimals the value shows: 3.25 has two, so a step up
  // gives three and a step down one. Text and empty cells have nothing to count and stay without a
  // code.
  const Case cases[] = {
      {"0.00", Value::number(1), +1, "0.000", "plain number"},
      {"#,##0.00", Value::number(1), -1, "#,##0.0", "the separator stays"},
      {"0%", Value::number(0.5), -1, "0%", "no decimals below zero"},
      {"0%", Value::number(0.5), +1, "0.0%", "percent"},
      {std::nullopt, Value::number(3.25), +1, "0.000", "a general cell counts what it shows"},
      {std::nullopt, Value::number(3.25), -1, "0.0", "a general cell counts what it shows"},
      {std::nullopt, Value::number(42), -1, "0", "no decimals shown"},
      {"DD.MM.YYYY", Value::number(45000), +1, "DD.MM.YYYY", "dates stay"},
      {"DD.MM.YYYY", Value::number(45000), -1, "DD.MM.YYYY", "dates stay"},
      {std::nullopt, Value::text(SharedText("abc")), +1, std::nullopt, "a text cell keeps no code"},
      {std::nullopt, Value(), +1, std::nullopt, "an empty cell keeps no code"},
      {"0.0000000000", Value::number(1), +1, "0.0000000000", "ten at most"},
      {"0.00E+00", Value::number(1), +1, "0.000E+00", "scientific"},
  };
  for (const Case& c : cases) {
    const auto view = c.code ? std::optional<std::string_view>(*c.code) : std::nullopt;
    // The sum is signed and 64 bits wide, so a step down from 0 is passed on as -1 rather than
    // wrapping to a huge count; the callee then holds it at 0.
    const std::int64_t requested = std::int64_t(number_format_decimals(view)) + c.step;
    EXPECT_EQ(number_format_with_decimals(c.code, requested, c.value), c.expected) << c.why;
  }
}

TEST(FormatCodes, TwelveStepsUpStopAtTen) {
  std::optional<std::string> code = "0.00";
  // The count starts at 2, so eight steps reach ten decimals and the other four must leave the
  // code unchanged.
  for (int i = 0; i < 12; ++i)
    code = number_format_with_decimals(code, std::int64_t(number_format_decimals(std::string_view(*code))) + 1,
                                       Value::number(1));
  EXPECT_EQ(code, "0.0000000000");
}

// The samples the codes give, as the npm package "ssf" formats them
// (English conventions; the fixture rows were printed by ssf 0.11.2).
TEST(FormatCodes, SamplesAgreeWithSsf) {
  // The samples use a comma for thousands and a point for decimals, so the language must be set
  // before format_value runs.
  ScopedUiLanguage english(UiLanguage::English);
  struct Case {
    double value;
    std::optional<std::string> code;
    const char* ssf;
  };
  // Rounding shows in several rows: 0.256 gives 25.6% with one decimal and 26% with none. In
  // 45292.75 the fraction is three quarters of a day, hence 18:00.
  const Case cases[] = {
      {1234.5678, number_format_code(K::Number, 2, true), "1,234.57"},
      {1234.5678, number_format_code(K::Number, 3, false), "1234.568"},
      {0.256, number_format_code(K::Percent, 1, true), "25.6%"},
      {0.256, number_format_code(K::Percent, 0, true), "26%"},
      {12345.678, number_format_code(K::Scientific, 2, false), "1.23E+04"},
      {45292.75, number_format_code(K::Time, 0, false), "18:00"},
      {-9876.5, number_format_code(K::Number, 1, true), "-9,876.5"},
  };
  // The code is dereferenced without a check, so each case needs a kind that yields one; General
  // would not do.
  for (const Case& c : cases)
    EXPECT_EQ(format_value(Value::number(c.value), std::string_view(*c.code)).text, c.ssf) << *c.code;
}

}  // namespace
}  // namespace tabrix_kern
