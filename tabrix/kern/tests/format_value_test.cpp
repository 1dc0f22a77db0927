/*
 * Checks how a value and a number format code become display text, in the English, German, Polish
 * and Turkish interface. Most tests are tables of number, code and expected text that go through
 * check and fmt into format_value. The language comes from a ScopedUiLanguage object, which has to
 * be alive while the formatting runs. Further tests cover texts, booleans and errors, the general
 * number form, the size of the format cache and codes of extreme length. The fraction and padding
 * table is run twice, directly and inside a TEXT formula, so both routes have to give the same
 * text.
 */
#include "tabrix/kern/numfmt/format_value.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/tests/calc/calc_test_util.hpp"

namespace tabrix_kern {
namespace {

// Keeps only the text of the result, so a test that cares about the colour calls format_value
// itself. The code is taken as a C string and ends at its first zero byte.
std::string fmt(double x, const char* code) { return format_value(Value::number(x), std::string_view(code)).text; }

// Expected text is held as a plain pointer, but it is compared by content, because fmt returns a
// std::string on the other side of EXPECT_EQ.
struct Row {
  double x;
  const char* code;
  const char* text;
};

// One scope object covers the whole table and ends with the call, so a test may run several
// languages one after the other. EXPECT_EQ lets the rows after a failing one still run, and the
// message names the number and the code.
void check(UiLanguage language, std::initializer_list<Row> rows) {
  ScopedUiLanguage scope(language);
  for (const auto& row : rows) EXPECT_EQ(fmt(row.x, row.code), row.text) << row.x << " with " << row.code;
}

// Rounding follows the decimal digits a user sees, not the stored binary value: 1.005 is stored
// slightly below 1.005 and still has to give 1.01, as 2.675 gives 2.68. A result that rounds to
// zero loses its sign, so -0.001 gives 0.00. In exponent form rounding may add a digit and move
// the exponent: 9.996 becomes 10.00 and is written 1.00E+01. With three places before the point
// the exponent moves in steps of three, so 999.96 ends as 1.0E+3.
TEST(FormatValue, NumbersInEnglish) {
  // Two commas directly before the decimal point divide by a million (1234567 gives 1.2), while
  // the same commas after the decimals change nothing. A condition picks its section before the
  // sign does: 5 fails [>10] and falls to the second section. A point in the code is written even
  // when no decimals follow, hence "1." for 1 under 0.##.
  check(UiLanguage::English, {
                                 {1234.5, "#,##0.00", "1,234.50"},
                                 {-1234.5, "0.00", "-1234.50"},
                                 {-0.001, "0.00", "0.00"},
                                 {1.005, "0.00", "1.01"},
                                 {2.675, "0.00", "2.68"},
                                 {0.5, "0", "1"},
                                 {0, "0;-0;\"null\"", "null"},
                                 {5, "[>10]0;0", "5"},
                                 {-5, "[<0]\"minus\" 0;0", "minus 5"},
                                 {0.5, "#.##", ".5"},
                                 {1, "0.##", "1."},
                                 {1, "0.0#", "1.0"},
                                 {3.5, "??.??", " 3.5 "},
                                 {12345, "0.00E+00", "1.23E+04"},
                                 {12345, "##0.0E+0", "12.3E+3"},
                                 {12345, "0.0E-0", "1.2E4"},
                                 {0.00012, "0.00E+00", "1.20E-04"},
                                 {9.996, "0.00E+00", "1.00E+01"},
                                 {999.96, "##0.0E+0", "1.0E+3"},
                                 {0.5, "0%", "50%"},
                                 {1234567, "0,,.0", "1.2"},
                                 {1234567, "0.0,,", "1234567.0"},
                                 {1234567, "#,##0", "1,234,567"},
                                 // Text sections are for texts: a code of them alone leaves
                                 // numbers in general form, and one written last serves no number.
                                 {123.45, "@", "123.45"},
                                 {-7, "@", "-7"},
                                 {5, "\"Nr. \"@", "5"},
                                 {-5, "[Red]@;@", "-5"},
                                 {-7, "0;@", "-7"},
                                 {0, "0;0;@", "0"},
                                 {-7, "0;0;@", "7"},
                                 {1234.5, "#,##0.00 €", "1,234.50 €"},
                                 {42, "General", "42"},
                                 {42, "\"n=\"General", "n=42"},
                                 {7, "000", "007"},
                                 {1e20, "0", "100000000000000000000"},
                             });
  // The scope inside check ended when it returned, so the language is set again for the direct
  // call below.
  ScopedUiLanguage english(UiLanguage::English);
  // A negative number takes the second section and is formatted without its minus sign; the
  // brackets in the code mark it instead. The [Red] tag leaves the text alone and sets the colour,
  // a fixed shade and not full red.
  auto coloured = format_value(Value::number(-1234.5), std::string_view("#,##0.00;[Red](#,##0.00)"));
  EXPECT_EQ(coloured.text, "(1,234.50)");
  EXPECT_EQ(coloured.colour, (Rgb{0xD1, 0x24, 0x2F}));
}

// Codes are written with the English comma and point in every language; only the result takes the
// separators of the interface.
TEST(FormatValue, NumbersInOtherLanguages) {
  check(UiLanguage::German, {{1234.5, "#,##0.00", "1.234,50"}, {1234567, "#,##0", "1.234.567"}});
  check(UiLanguage::Polish, {{1234.5, "#,##0.00", "1\u00A0234,50"}});
  check(UiLanguage::Turkish, {{0.25, "0.0%", "25,0%"}});
}

// The whole part of the number is the day and the fraction the time: 45000 is 15 March 2023 and
// 0.75 is 18:00. [h] counts elapsed hours across days, so 1.5 gives 36:00. 0.000011574 days are
// 0.9999936 seconds, which round to 1.000; the carry has to reach the seconds field instead of
// leaving 00.000 or 00.1000. A negative day and one too far ahead give eight number signs. Day 366
// is 31 December 1900, the last day that still shows that year.
TEST(FormatValue, DatesAndTimes) {
  check(UiLanguage::English, {
                                 {45000.75, "DD.MM.YYYY hh:mm", "3/15/2023 18:00"},  // the files' short date
                                 {45000.75, "DD/MM/YYYY hh:mm", "15/03/2023 18:00"},
                                 {1.5, "[h]:mm", "36:00"},
                                 {0.75, "h:mm AM/PM", "6:00 PM"},
                                 {0, "h:mm AM/PM", "12:00 AM"},
                                 {0.000011574, "hh:mm:ss.000", "00:00:01.000"},
                                 {-1, "DD.MM.YYYY", "########"},
                                 {3000000, "DD.MM.YYYY", "########"},
                                 {45000, "dddd, mmmm d, yyyy", "Wednesday, March 15, 2023"},
                                 {45000, "ddd mmm yy", "Wed Mar 23"},
                                 {45000, "mmmmm", "M"},
                                 {366, "yyyy", "1900"},
                             });
  // The day, month, year order with points stays as written in German, whereas the English table
  // turns the same code into 3/15/2023. The fraction of a second takes the decimal comma.
  check(UiLanguage::German, {{0.000011574, "hh:mm:ss.000", "00:00:01,000"},
                             {45000.75, "DD.MM.YYYY hh:mm", "15.03.2023 18:00"},
                             {45000, "dddd, d. mmmm yyyy", "Mittwoch, 15. März 2023"}});
  check(UiLanguage::Polish, {{45000, "dddd mmmm", "środa marzec"}});
  check(UiLanguage::Turkish, {{45000, "ddd mmm", "Çar Mar"}});
}

// Values that are not numbers mostly pass by the number sections: a text without a text section is
// shown unchanged, and a boolean or an error appears as its name in the interface language. With
// four sections the last one serves texts, so abc becomes <abc>.
TEST(FormatValue, OtherKinds) {
  ScopedUiLanguage german(UiLanguage::German);
  EXPECT_EQ(format_value(Value::text(SharedText("abc")), std::string_view("0.00")).text, "abc");
  EXPECT_EQ(format_value(Value::text(SharedText("abc")), std::string_view("\"Nr. \"@")).text, "Nr. abc");
  EXPECT_EQ(format_value(Value::text(SharedText("abc")), std::string_view("0;0;0;[Blue]\"<\"@\">\"")).text,
            "<abc>");
  EXPECT_EQ(format_value(Value::boolean(true), std::string_view("0.00")).text, "WAHR");
  EXPECT_EQ(format_value(Value::error(ErrorCode::Value), std::nullopt).text, "#WERT!");
  // An empty value stays empty under a number code; it is not treated as 0, which would show 0,00.
  EXPECT_EQ(format_value(Value(), std::string_view("0.00")).text, "");
  // Without a code the general form has room for ten digits, so this twelve-digit number turns to
  // exponent form: 1.234567890 times 10 to the 11th, with the last zero dropped. value_to_text
  // below keeps all twelve digits of the same number.
  EXPECT_EQ(format_value(Value::number(123456789012), std::nullopt).text, "1,23456789E+11");
  EXPECT_EQ(value_to_text(Value::number(123456789012)), "123456789012");
  // The German scope is still alive here; the inner one takes over for the last two checks.
  ScopedUiLanguage english(UiLanguage::English);
  EXPECT_EQ(format_value(Value::boolean(true), std::nullopt).text, "TRUE");
  EXPECT_EQ(format_value(Value::error(ErrorCode::Value), std::nullopt).text, "#VALUE!");
}

// The second argument is the number of digits that may be shown. A number that needs more is
// written with an exponent, after rounding and without trailing zeros.
TEST(FormatValue, GeneralNumbers) {
  ScopedUiLanguage english(UiLanguage::English);
  EXPECT_EQ(format_general_number(1234567890, 10), "1234567890");
  EXPECT_EQ(format_general_number(12345678901, 10), "1.23456789E+10");
  // Ten decimals just fit the limit of ten; the next check needs eleven and goes to exponent form.
  EXPECT_EQ(format_general_number(0.0000000001, 10), "0.0000000001");
  EXPECT_EQ(format_general_number(0.00000000001, 10), "1E-11");
  // The sum is stored as 0.30000000000000004; fifteen digits round the tail away.
  EXPECT_EQ(format_general_number(0.1 + 0.2, 15), "0.3");
  EXPECT_EQ(format_general_number(1.5e20, 10), "1.5E+20");
  // Negative zero must not show a minus sign.
  EXPECT_EQ(format_general_number(-0.0, 10), "0");
  // 1000 needs four digits where three are allowed. The exponent is written with at least two
  // digits, hence E+03.
  EXPECT_EQ(format_general_number(1000, 3), "1E+03");
  // Ten digits rounded half away from zero, as the peers show them.
  const std::pair<double, std::string_view> rounded[] = {
      {1234567890.5, "1234567891"}, {-1234567890.5, "-1234567891"}, {2345678901.5, "2345678902"},
      {0.12345678905, "0.1234567891"}, {9999999999.5, "1E+10"}, {99999999995, "1E+11"},
      {12345678905, "1.234567891E+10"}, {2.675, "2.675"}, {1.5, "1.5"}, {0.5, "0.5"}};
  // 1234567890.5 tells this rounding from rounding to even, which would give 1234567890. Rounding
  // may also lengthen the number past the limit: 9999999999.5 becomes 10000000000, eleven digits,
  // and so appears as 1E+10.
  for (const auto& [x, text] : rounded) EXPECT_EQ(format_general_number(x, 10), text) << x;
  // Values that are not finite give the number error in the interface language, #NUM! here and
  // #ZAHL! in German below.
  EXPECT_EQ(format_general_number(std::numeric_limits<double>::infinity(), 10), "#NUM!");
  ScopedUiLanguage german(UiLanguage::German);
  EXPECT_EQ(format_general_number(std::numeric_limits<double>::quiet_NaN(), 10), "#ZAHL!");
  EXPECT_EQ(format_general_number(2.5, 10), "2,5");
}

// The quoted counter makes each of the 5000 codes different, which is more than the cache may
// hold. The size is checked after each call and not just at the end, so a cache that grows too far
// in between fails as well. The text is checked too, because an entry mixed up with another code
// would show the wrong number. ASSERT stops at the first failure instead of reporting thousands.
TEST(FormatValue, CacheIsBounded) {
  ScopedUiLanguage english(UiLanguage::English);
  for (int i = 0; i < 5000; ++i) {
    std::string code = "0.00\"" + std::to_string(i) + "\"";
    ASSERT_EQ(fmt(1.5, code.c_str()), "1.50" + std::to_string(i));
    ASSERT_LE(format_cache_size(), 4097u);
  }
}

// Extreme codes have to come back with some text; what it looks like is left open, so only
// emptiness is tested.
TEST(FormatValue, HostileCodesDoNotFail) {
  ScopedUiLanguage english(UiLanguage::English);
  // 70000 places are more than a 16-bit counter can hold (65535), so a narrow count would wrap
  // here.
  std::string many_places = "0." + std::string(70000, '0');
  EXPECT_FALSE(fmt(1.5, many_places.c_str()).empty());
  std::string many_exponent = "0E+" + std::string(70000, '0');
  EXPECT_FALSE(fmt(1.5, many_exponent.c_str()).empty());
  // An infinite number gives the error text whatever the code asks for.
  EXPECT_EQ(fmt(std::numeric_limits<double>::infinity(), "0.00"), "#NUM!");
  // Twenty places of a second are beyond what a double can tell apart, and ten to the 20th does
  // not fit a 64-bit integer.
  EXPECT_FALSE(fmt(1.5, "ss.00000000000000000000").empty());
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

// Booleans and errors are German only in German; separators differ in all but English.
TEST(FormatValue, NamesAndSeparatorsInEveryLanguage) {
  // This local type hides the Row of the tables above and has one expected text for each kind of
  // value.
  struct Row { UiLanguage language; const char* boolean; const char* error; const char* general; };
  for (auto row : {Row{UiLanguage::German, "WAHR", "#NV", "1234,5"}, Row{UiLanguage::English, "TRUE", "#N/A", "1234.5"},
                   Row{UiLanguage::Turkish, "TRUE", "#N/A", "1234,5"}, Row{UiLanguage::Polish, "TRUE", "#N/A", "1234,5"}}) {
    ScopedUiLanguage scope(row.language);
    EXPECT_EQ(format_value(Value::boolean(true), std::nullopt).text, row.boolean);
    EXPECT_EQ(value_to_text(Value::boolean(true)), row.boolean);
    EXPECT_EQ(format_value(Value::error(ErrorCode::NA), std::nullopt).text, row.error);
    EXPECT_EQ(value_to_text(Value::error(ErrorCode::NA)), row.error);
    // The general form has no grouping, so only the decimal separator differs between the
    // languages: 1234.5 in English and 1234,5 in the others.
    EXPECT_EQ(format_value(Value::number(1234.5), std::nullopt).text, row.general);
    EXPECT_EQ(value_to_text(Value::number(0.1 + 0.2)), row.language == UiLanguage::English ? "0.3" : "0,3");
  }
}

// Fractions, A/P and "?" padding among grouping, as LibreOffice Calc (en-US)
// writes them, both as a cell's number format and through TEXT: the rows
// are what tests/tools/lo_formats.py printed (soffice --headless
// --convert-to csv of an openpyxl workbook, cell contents as shown); "?\?"
// keeps the compiler from reading a trigraph.
const Row kLibreOfficeRows[] = {
    {1.5, "# ?/?", "1 1/2"},
    {0.5, "# ?/?", " 1/2"},
    {2, "# ?/?", "2    "},
    {0, "# ?/?", "0    "},
    {-1.25, "# ?/?", "-1 1/4"},
    {3.14159, "# ?\?/??", "3 14/99"},
    {0.333, "?/?", "1/3"},
    {1.5, "?/?", "3/2"},
    {2.75, "# ?/4", "2 3/4"},
    {0.1, "# ?/8", " 1/8"},
    {1.5, "0 ?/?", "1 1/2"},
    {5.0625, "# ??\?/???", "5   1/16 "},
    {0.999, "# ?/?", "1    "},
    {12.34, "# ?\?/100", "12 34/100"},
    {-0.5, "?/?", "-1/2"},
    {0.25, "# ?/?", " 1/4"},
    {-0.25, "# ?/?", "- 1/4"},
    {0.04, "# ?/?", "0    "},
    {-2, "# ?/?", "-2    "},
    {0, "?/?", "0/1"},
    {1.5, "# ?/??", "1 1/2 "},
    {1.5, "# ?\?/?", "1  1/2"},
    {0.75, "0 ?/?", "0 3/4"},
    {1.5, "$# ?/?", "$1 1/2"},
    {1.33333333, "# ?/?", "1 1/3"},
    {100.5, "# ?/?", "100 1/2"},
    {0.5, "?/2", "1/2"},
    {1.5, "?/2", "3/2"},
    {2.5, "# ?/10", "2 5/10"},
    {0.3, "# ?/10", " 3/10"},
    {0.6, "hh:mm a/p", "02:24 p"},
    {0.6, "hh:mm:ss AM/PM", "02:24:00 PM"},
    {0.6069, "hh:mm:ss a/p", "02:33:56 p"},
    {0.1, "h a/p", "2 a"},
    {1234567, "?,???????", " 1,234,567"},
    {1234567, "#,##0.00", "1,234,567.00"},
    {12.5, "???.??", " 12.5 "},
    {0.5, "?.??", " .5 "},
    {5, "??", " 5"},
    {1234.5, "?,???.?", "1,234.5"},
    {7, "0??", "0 7"},
    {5, "?,???", "    5"},
    {12345, "???,???,???", "     12,345"},
    {1234, "??,???,???", "     1,234"},
    {5, "0,0??", "0,0 5"},
    {5, "#,#0?", "05"},
    {1234567, "0,???????", "01,234,567"},
    {-1234567, "?,???????", "- 1,234,567"},
    {0, "?,???", "     "},
    {5, "?,??0", "    5"},
    {123, "0000,?", "00,123"},
};

TEST(FormatValue, FractionsAmPmAndPaddingAsLibreOffice) {
  ScopedUiLanguage english(UiLanguage::English);
  for (const Row& row : kLibreOfficeRows) {
    EXPECT_EQ(fmt(row.x, row.code), row.text) << row.x << " with " << row.code;
    // The buffer has to hold the longest formula built from the table. snprintf cuts a longer one
    // off, and its row would then fail for lack of the closing quote and bracket.
    char formula[96];
    // Seventeen significant digits bring back exactly the same double when the formula is read, so
    // both routes format one number. The codes in the table hold no quotation marks, so they can
    // go into the formula text without doubling any.
    std::snprintf(formula, sizeof formula, "=TEXT(%.17g,\"%s\")", row.x, row.code);
    EXPECT_EQ(calc_testing::eval_text(formula), row.text) << formula;
  }
}

// A/P keeps the case it is written in, as the file's program shows it.
TEST(FormatValue, AmPmLetterKeepsItsCase) {
  // The letters stay A and P in the German interface too; 0.25 is six in the morning and 0.75 six
  // in the evening.
  check(UiLanguage::German, {{0.25, "h:mm A/P", "6:00 A"}, {0.75, "h:mm A/P", "6:00 P"}, {0.75, "hh:mm a/p", "06:00 p"}});
}

}  // namespace
}  // namespace tabrix_kern
