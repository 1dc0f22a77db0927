#pragma once
// Number-format codes (#,##0.00;[Red]-#,##0.00, DD.MM.YYYY hh:mm, 0.00E+00)
// read into sections of tokens. Codes are stored canonically: "," groups,
// "." is the decimal point, Y M D h m s are the date and time letters.
// Reading never fails: what has no rule of its own is literal text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix_kern {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

enum class DatePartKind : std::uint8_t { Year, Month, Day, Hour, Minute, Second, Elapsed, SecondFraction, AmPm };

struct DatePart {
  DatePartKind kind = DatePartKind::Year;
  std::uint8_t count = 0;  // digits or name form; zeros of a SecondFraction; AmPm: 0 AM/PM, 1 A/P
  char unit = 0;           // 'h', 'm' or 's' for Elapsed; 'a' or 'A' for A/P
  friend bool operator==(const DatePart&, const DatePart&) = default;
};

enum class FormatTokenKind : std::uint8_t {
  Literal, Digit, DecimalPoint, Comma, Percent, Exponent, DateTime, Text, General
};

struct FormatToken {
  FormatTokenKind kind = FormatTokenKind::Literal;
  std::string text;        // Literal
  char digit = '0';        // Digit: '0', '#' or '?'
  bool show_plus = false;  // Exponent: E+ or e+
  DatePart part;           // DateTime
};

struct FormatCondition {
  std::string op;  // "<", ">", "<=", ">=", "=", "<>" or another run of those characters
  double value = 0;
};

struct FormatSection {
  std::vector<FormatToken> tokens;
  std::optional<FormatCondition> condition;
  std::uint32_t decimals = 0;
  std::optional<Rgb> colour;
  std::uint32_t percent_count = 0;
  std::uint32_t scale_commas = 0;
  bool is_datetime = false;
  bool has_text = false;
  bool thousands = false;
  bool scientific = false;
};

struct NumberFormat {
  std::vector<FormatSection> sections;  // one per ';'-separated piece
};

enum class NumberFormatKind : std::uint8_t {
  General = 0, Number, Currency, Percent, Date, Time, DateTime, Scientific, Text
};

NumberFormat parse_number_format(std::string_view code);
FormatSection parse_format_code(std::string_view piece);
NumberFormatKind number_format_kind(std::optional<std::string_view> code);
std::uint32_t number_format_decimals(std::optional<std::string_view> code);
// "general" in any mix of ASCII case.
bool is_general_code(std::string_view code);

}  // namespace tabrix_kern
