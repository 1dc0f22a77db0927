/*
 * These tests state what a typed text becomes under a given UI language: a value with an optional
 * number format, a formula, or a formula error. The function typed flattens the outcome into one
 * line, and check compares a table of such lines within one language scope. The tables thus serve
 * as the list of accepted spellings, where a refused number or date falls back to text. The last
 * test covers converting existing values to a truth value or a number.
 */
#include "tabrix/kern/input/typed_input.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/input/coerce.hpp"

namespace tabrix_kern {
namespace {

// What a typed text became, in one printable line: "num 1234.5 #,##0.00",
// "text ...", "bool 1", "error 6", "formula SUM(A1)", "formula-error ...".
std::string typed(std::string_view text, std::int32_t year = 2024) {
  // The year completes dates typed without one. With the default 2024, "24.12." becomes serial
  // 45650, the same as "24.12.2024".
  TypedInput in = parse_input(text, year);
  if (auto* v = std::get_if<TypedValue>(&in)) {
    std::string out;
    switch (v->value.kind()) {
      case ValueKind::Empty: out = "empty"; break;
      case ValueKind::Number: {
        char buffer[64];
        // Seventeen significant digits identify a double exactly, so the tables pin the precise
        // result: 3E-1 shows as 0.29999999999999999.
        std::snprintf(buffer, sizeof buffer, "num %.17g", v->value.as_number());
        out = buffer;
        break;
      }
      case ValueKind::Text: out = "text " + std::string(v->value.as_text()); break;
      case ValueKind::Bool: out = v->value.as_bool() ? "bool 1" : "bool 0"; break;
      // Errors print as the number of their ErrorCode; the table below has 6 for both #NV and
      // #N/A.
      case ValueKind::Error: out = "error " + std::to_string(int(v->value.as_error())); break;
    }
    // The format is appended only when the input implies one, so "num 1.5" also asserts that no
    // format was set.
    if (v->format) out += " " + v->format->str();
    return out;
  }
  // The formula's text is in canonical syntax whatever language it was typed in: "=SUMME(1;2,5)"
  // comes out as SUM(1,2.5).
  if (auto* f = std::get_if<Formula>(&in)) return "formula " + f->text().str();
  return "formula-error " + std::get<FormulaError>(in).message;
}

struct Row {
  const char* text;
  const char* expected;
};

void check(UiLanguage language, std::initializer_list<Row> rows) {
  ScopedUiLanguage scope(language);
  // The typed text is added to a failure, because all rows share this one line.
  for (const auto& row : rows) EXPECT_EQ(typed(row.text), row.expected) << row.text;
}

// The dot has two readings in German. Before a group of three digits it separates thousands, so
// "1.234" is 1234; otherwise day and month are tried, so "1.5" is 1 May 2024, serial 45413.
TEST(TypedInput, GermanNumbers) {
  // A sign must come before the currency symbol, and EUR counts only in capitals; otherwise the
  // input stays text. "1e400" overflows to infinity, yet an exponent with too many digits is no
  // number at all.
  check(UiLanguage::German, {
                                {"1.234,5", "num 1234.5 #,##0.00"},
                                {"1.234", "num 1234 #,##0"},
                                {"1.5", "num 45413 DD.MM.YYYY"},
                                {"1,5", "num 1.5"},
                                {",5", "num 0.5"},
                                {"5,", "num 5"},
                                {"12,5%", "num 0.125 0.00%"},
                                {"- 5 €", "num -5 #,##0 €"},
                                {"1.000 €", "num 1000 #,##0.00 €"},
                                {"€-5", "text €-5"},
                                {"3E2", "num 300 0.00E+00"},
                                {"3E-1", "num 0.29999999999999999 0.00E+00"},
                                {"5 EUR", "num 5 #,##0 €"},
                                {"5 eur", "text 5 eur"},
                                {"1,1%", "num 0.010999999999999999 0.00%"},  // the double nearest 0.011,
                                {"1e400", "num inf 0.00E+00"},
                                {"+7", "num 7"},
                                {"12.34.567", "text 12.34.567"},
                                {"1E", "text 1E"},
                                {"1E99999999999", "text 1E99999999999"},
                            });
}

TEST(TypedInput, OtherLanguagesNumbers) {
  // In English the comma only groups three digits, so "1,5" stays text and does not turn into 15
  // or 1.5.
  check(UiLanguage::English, {{"1,234.5", "num 1234.5 #,##0.00"}, {"1,5", "text 1,5"}, {"$5", "num 5 $#,##0"},
                              {"$1,234.50", "num 1234.5 $#,##0.00"}, {"-$2.5", "num -2.5 $#,##0.00"},
                              {"12$", "num 12 $#,##0"}, {"$", "text $"}, {"$x", "text $x"}});
  // The accepted currency symbol goes with the language: the dollar makes an amount in English but
  // not in German.
  check(UiLanguage::German, {{"$5", "text $5"}});
  // Polish groups with a plain or a no-break space, again only before three digits, so "12 34"
  // stays text.
  check(UiLanguage::Polish, {{"1 234,5", "num 1234.5 #,##0.00"},
                             {"1\u00A0234,5", "num 1234.5 #,##0.00"},
                             {"12 34", "text 12 34"}});
  // Turkish takes the percent sign on either side of the number, but not on both.
  check(UiLanguage::Turkish, {{"%50", "num 0.5 0%"}, {"50%", "num 0.5 0%"}, {"%50%", "text %50%"}});
}

// An apostrophe in front forces text and is itself dropped. White space alone empties the cell;
// around a number or truth value it is ignored, while a text keeps its own.
TEST(TypedInput, TextsFormulasAndLiterals) {
  // A leading "+" starts a formula before a reference, as in "+A1", but "+(1+2)" stays text. A "="
  // with something unfinished behind it is a formula error, whereas "=" alone is text. The English
  // and German words for truth values and errors are both accepted, in any case.
  check(UiLanguage::German, {
                                {"'=1+2", "text =1+2"},
                                {"'", "text "},
                                {"   ", "empty"},
                                {"  Wort  ", "text   Wort  "},
                                {"=1+", "formula-error Die Formel ist unvollständig."},
                                {"+A1", "formula A1"},
                                {"+(1+2)", "text +(1+2)"},
                                {"=", "text ="},
                                {"=SUMME(1;2,5)", "formula SUM(1,2.5)"},
                                {"==1", "formula 1"},  // the formula reader drops its own "=" too
                                {"+=A1", "formula A1"},
                                {"wahr", "bool 1"},
                                {"True", "bool 1"},
                                {"FALSCH", "bool 0"},
                                {"#NV", "error 6"},
                                {"#N/A", "error 6"},
                                {"#foo", "text #foo"},
                                // White space of any kind around, trimmed from the end backwards.
                                {"\u3000 5\u00A0\u2003", "num 5"},
                                {" wahr\u00A0", "bool 1"},
                                {"5 \xC3", "text 5 \xC3"},  // a cut last character is no white space
                            });
  // In English the comma separates arguments and the dot marks decimals, so typed and canonical
  // text are the same.
  check(UiLanguage::English, {{"=SUM(1,2.5)", "formula SUM(1,2.5)"}});
}

// Dates become serial days and times fractions of a day: 14:30 is 14.5 / 24 = 0.604166..., and a
// date with a time is the sum of both.
TEST(TypedInput, DatesAndTimes) {
  // Days must exist in the calendar: 1900 was no leap year, so 29.02.1900 stays text, while
  // 29.02.2024 is a date. Hours stop before 24 and minutes before 60, and 13:00 PM is refused.
  // 12:00 AM is midnight, which leaves 45650 whole but keeps the time in the format.
  check(UiLanguage::German, {
                                {"24.12.2024", "num 45650 DD.MM.YYYY"},
                                {"24.12.24", "num 45650 DD.MM.YYYY"},
                                {"24.12.", "num 45650 DD.MM.YYYY"},
                                {"24/12/2024", "num 45650 DD.MM.YYYY"},
                                {"2024-12-24", "num 45650 DD.MM.YYYY"},
                                {"12/24/2024", "text 12/24/2024"},
                                {"29.02.1900", "text 29.02.1900"},
                                {"31.04.2024", "text 31.04.2024"},
                                {"29.02.2024", "num 45351 DD.MM.YYYY"},
                                {"24.12.2024 14:30", "num 45650.604166666664 DD.MM.YYYY hh:mm"},
                                {"24 Dez 2024", "text 24 Dez 2024"},
                                {"14:30", "num 0.60416666666666663 hh:mm"},
                                {"9:05:07", "num 0.37855324074074076 hh:mm:ss"},
                                {"2:30PM", "num 0.60416666666666663 hh:mm"},
                                {"12:15 am", "text 12:15 am"},
                                {"24:00", "text 24:00"},
                                {"12:60", "text 12:60"},
                                {"24.12.2024 13:00 PM", "text 24.12.2024 13:00 PM"},
                                {"24.12.2024 12:00 AM", "num 45650 DD.MM.YYYY hh:mm"},
                            });
  // English reads the month first and uses slashes, so the German spelling stays text. The stored
  // format code is still DD.MM.YYYY, the same as for German input.
  check(UiLanguage::English, {{"12/24/2024", "num 45650 DD.MM.YYYY"},
                              {"24.12.2024", "text 24.12.2024"},
                              {"Dec 24, 2024", "text Dec 24, 2024"},
                              {"12/24/2024 14:30", "num 45650.604166666664 DD.MM.YYYY hh:mm"}});
}

TEST(Coerce, ToBoolAndNumber) {
  ScopedUiLanguage german(UiLanguage::German);
  EXPECT_EQ(value_to_bool(Value::text(SharedText("wahr"))), true);
  EXPECT_EQ(value_to_bool(Value::text(SharedText("Yes"))), std::unexpected(ErrorCode::Value));
  // Unlike typed input, this conversion does not trim: the leading space is enough to refuse the
  // word.
  EXPECT_EQ(value_to_bool(Value::text(SharedText(" TRUE"))), std::unexpected(ErrorCode::Value));
  EXPECT_EQ(value_to_bool(Value::number(0.0)), false);
  EXPECT_EQ(value_to_bool(Value()), false);
  // An error value passes through with its own code and does not turn into ErrorCode::Value.
  EXPECT_EQ(value_to_bool(Value::error(ErrorCode::NA)), std::unexpected(ErrorCode::NA));
  EXPECT_EQ(value_to_number(Value::boolean(true)), 1.0);
  EXPECT_EQ(value_to_number(Value::text(SharedText("abc"))), std::unexpected(ErrorCode::Value));
  // Text is read as a number by the rules of the active language, here with a dot for thousands
  // and a decimal comma.
  EXPECT_EQ(value_to_number(Value::text(SharedText("1.234,5"))), 1234.5);
  // An empty value counts as 0, just as it counts as false above.
  EXPECT_EQ(value_to_number(Value()), 0.0);
}

}  // namespace
}  // namespace tabrix_kern
