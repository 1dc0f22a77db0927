/*
 * Decides what typed text becomes by trying one reading after another, from the most explicit to
 * plain text. parse_input checks for an apostrophe, emptiness, a formula, a boolean word, an error
 * literal, a number and a date or time, and the first reading that fits wins. A reader that does
 * not recognise its input returns nullopt, which passes the text on to the next one; only a failed
 * formula ends the search with an error. Separators and date order follow ui_language(), so the
 * same text can give different values under different languages.
 */
#include "tabrix/kern/input/typed_input.hpp"

#include <charconv>
#include <vector>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/tokenizer.hpp"
#include "tabrix/kern/numfmt/dates.hpp"

namespace tabrix_kern {
namespace {

// Two bytes long in UTF-8, so code that skips a separator must add its size and not 1.
constexpr std::string_view kNoBreakSpace = "\u00A0";
constexpr std::string_view kEuro = "€";

struct Separators {
  std::string_view decimal;
  std::string_view thousands;
  bool percent_before = false;  // Turkish writes %50
  bool polish = false;
};

Separators separators_of(UiLanguage language) {
  switch (language) {
    case UiLanguage::English: return {".", ",", false, false};
    case UiLanguage::Turkish: return {",", ".", true, false};
    case UiLanguage::Polish: return {",", kNoBreakSpace, false, true};
    case UiLanguage::German: break;
  }
  // German returns from here, after the switch, as would a value outside the enumeration.
  return {",", ".", false, false};
}

std::string_view trim_start(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = 0;
    char32_t c = decode_utf8(text, i, len);
    if (!platform::is_white_space(c)) break;
    i += len;
  }
  return text.substr(i);
}

// From the end backwards: a cell of megabytes is trimmed at the cost of its
// last characters. A malformed last sequence is no white space.
std::string_view trim_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // Steps back over at most three continuation bytes to the start of the last character. The
    // decoded length must then reach exactly to end, otherwise the bytes are no whole character
    // and trimming stops.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t len = 0;
    const char32_t c = decode_utf8(text, start, len);
    if (start + len != end || !platform::is_white_space(c)) break;
    end = start;
  }
  return text.substr(0, end);
}

// True for empty text, so callers that need at least one digit test for that themselves.
bool all_ascii_digits(std::string_view text) {
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// A decimal integer with an optional sign that fits in 32 bits.
std::optional<std::int64_t> read_exponent(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !all_ascii_digits(text)) return std::nullopt;
  std::int64_t n = 0;
  for (char ch : text) {
    n = n * 10 + (ch - '0');
    // Checked after each digit, so a long run of digits cannot overflow n. The limit is one above
    // the largest positive value because -2147483648 is allowed; the test after the sign is
    // applied rejects +2147483648.
    if (n > 2147483648LL) return std::nullopt;
  }
  if (negative) n = -n;
  if (n > 2147483647LL || n < -2147483648LL) return std::nullopt;
  return n;
}

// Gives one part more than there are delimiters, empty ones included: "5.3." gives "5", "3" and
// "". The parts are views into text and must not outlive it.
std::vector<std::string_view> split_any(std::string_view text, std::string_view delimiters) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (delimiters.find(text[i]) != std::string_view::npos) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A date part: one to four characters, an optional "+", then digits.
std::optional<std::int32_t> read_date_number(std::string_view part) {
  if (part.empty() || part.size() > 4) return std::nullopt;
  if (part.front() == '+') part.remove_prefix(1);
  if (part.empty() || !all_ascii_digits(part)) return std::nullopt;
  std::int32_t n = 0;
  for (char ch : part) n = n * 10 + (ch - '0');
  return n;
}

bool is_leap(std::int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

std::optional<double> read_date(std::string_view part, std::int32_t default_year, bool english) {
  auto parts = split_any(part, "./-");
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  auto get = [&](std::size_t i) { return read_date_number(parts[i]); };
  bool has_dash = part.find('-') != std::string_view::npos;
  bool has_dot = part.find('.') != std::string_view::npos;
  bool has_slash = part.find('/') != std::string_view::npos;
  // The year comes first only when the first part has four characters, as in 2024-03-05.
  if (has_dash && parts.size() == 3 && parts[0].size() == 4) {
    auto y = get(0), m = get(1), d = get(2);
    if (!y || !m || !d) return std::nullopt;
    year = *y; month = *m; day = *d;
  } else if (has_dot && !english && (parts.size() == 2 || parts.size() == 3)) {
    auto d = get(0), m = get(1);
    if (!d || !m) return std::nullopt;
    day = *d; month = *m;
    // "5.3" and "5.3." both take the default year, the second because its last part is empty.
    if (parts.size() == 2 || parts[2].empty()) {
      year = default_year;
    } else {
      auto y = get(2);
      if (!y) return std::nullopt;
      year = *y;
    }
  } else if (has_slash && parts.size() == 3) {
    auto a = get(0), b = get(1), y = get(2);
    if (!a || !b || !y) return std::nullopt;
    // 3/4/2024 is 4 March in English and 3 April in the other languages.
    month = english ? *a : *b;
    day = english ? *b : *a;
    year = *y;
  } else {
    return std::nullopt;
  }
  // Short years fall between 1930 and 2029: 29 becomes 2029 and 30 becomes 1930. This must come
  // before the range check, which would reject them.
  if (year >= 0 && year < 100) year += year < 30 ? 2000 : 1900;
  if (year < 1900 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 is no leap year here, so 29.2.1900 is refused and date_to_serial is given real calendar
  // days only.
  int length = kDays[month - 1] + ((month == 2 && is_leap(year)) ? 1 : 0);
  if (day < 1 || day > length) return std::nullopt;
  return date_to_serial(year, std::uint32_t(month), std::uint32_t(day));
}

struct TimeOfDay {
  double fraction;
  bool seconds;
};

std::optional<TimeOfDay> read_time(std::string_view part) {
  int am_pm = 0;  // 1 AM, 2 PM
  if (part.size() >= 2) {
    // Setting bit 0x20 turns an ASCII capital into its small letter, so AM, am and Pm are all
    // recognised.
    char a = char(part[part.size() - 2] | 0x20);
    char m = char(part[part.size() - 1] | 0x20);
    if ((a == 'a' || a == 'p') && m == 'm') {
      am_pm = a == 'a' ? 1 : 2;
      part = trim_white_space(part.substr(0, part.size() - 2));
    }
  }
  auto parts = split_any(part, ":");
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  int values[3] = {0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty() || parts[i].size() > 2 || !all_ascii_digits(parts[i])) return std::nullopt;
    for (char ch : parts[i]) values[i] = values[i] * 10 + (ch - '0');
  }
  int hours = values[0];
  if (am_pm != 0) {
    if (hours < 1 || hours > 12) return std::nullopt;
    // On the twelve-hour clock 12 stands for 0, so 12 AM gives hour 0 and 12 PM gives 0 + 12 = 12.
    // "7:30PM" gives 19 hours and 30 minutes, which is 70200 / 86400 = 0.8125.
    if (hours == 12) hours = 0;
    if (am_pm == 2) hours += 12;
  }
  if (hours >= 24 || values[1] >= 60 || values[2] >= 60) return std::nullopt;
  return TimeOfDay{(hours * 3600.0 + values[1] * 60.0 + values[2]) / 86400.0, parts.size() == 3};
}

std::optional<TypedValue> read_date_time(std::string_view trimmed, std::int32_t default_year) {
  bool english = ui_language() == UiLanguage::English;
  std::string_view date_part;
  std::string_view time_part;
  auto space = trimmed.find(' ');
  if (space != std::string_view::npos) {
    date_part = trimmed.substr(0, space);
    time_part = trim_white_space(trimmed.substr(space + 1));
  } else if (trimmed.find(':') != std::string_view::npos) {
    time_part = trimmed;
  } else {
    date_part = trimmed;
  }
  std::optional<double> date;
  if (!date_part.empty()) {
    date = read_date(date_part, default_year, english);
    if (!date) return std::nullopt;
  }
  std::optional<TimeOfDay> time;
  // Once there is a space, what follows it must be a time. Otherwise "5.3.2024 abc" would lose its
  // last word and be stored as a date.
  if (!time_part.empty() || space != std::string_view::npos) {
    time = read_time(time_part);
    if (!time) return std::nullopt;
  }
  if (date && time) {
    // The date is the whole part of the serial and the time its fraction: 5.3.2024 12:00 gives
    // 45356.5. Typed seconds stay in the value, though this format does not show them.
    return TypedValue{Value::number(*date + time->fraction), SharedText(std::string(default_date_format()) + " hh:mm")};
  }
  if (date) return TypedValue{Value::number(*date), SharedText(default_date_format())};
  if (time) return TypedValue{Value::number(time->fraction), SharedText(time->seconds ? "hh:mm:ss" : "hh:mm")};
  return std::nullopt;
}

// Tells a formula such as "+A1" from a signed number such as "+5". The text must not be empty,
// since its first character is decoded at once.
bool has_alphabetic_after_first(std::string_view text) {
  std::size_t len = 0;
  decode_utf8(text, 0, len);
  for (std::size_t i = len; i < text.size(); i += len) {
    char32_t c = decode_utf8(text, i, len);
    if ((c < 0x80 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) || (c >= 0x80 && platform::is_alphabetic(c))) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) { return trim_end(trim_start(text)); }

// Peels the text from the outside in: sign, currency, percent sign, exponent, decimal part and
// grouping. What is left must be plain digits, which are put together again in a neutral spelling
// for read_decimal. The order matters: "EUR" has to be gone before the search for an exponent,
// which would stop at its E.
std::optional<NumberText> parse_number_text(std::string_view text) {
  const Separators sep = separators_of(ui_language());
  std::string_view rest = trim_white_space(text);
  if (rest.empty()) return std::nullopt;

  bool negative = false;
  // The sign is taken before the currency, so "-€5" is a number while "€-5" fails the digit check
  // below.
  if (rest.front() == '-' || rest.front() == '+') {
    negative = rest.front() == '-';
    rest = trim_start(rest.substr(1));
  }

  bool currency = false;
  if (rest.size() >= 3) {
    if (rest.ends_with(kEuro)) {
      rest = trim_end(rest.substr(0, rest.size() - kEuro.size()));
      currency = true;
    } else if (rest.starts_with(kEuro)) {
      rest = trim_start(rest.substr(kEuro.size()));
      currency = true;
    }
  }
  if (rest.size() >= 3) {
    if (rest.ends_with("EUR")) {
      rest = trim_end(rest.substr(0, rest.size() - 3));
      currency = true;
    } else if (rest.starts_with("EUR")) {
      rest = trim_start(rest.substr(3));
      currency = true;
    }
  }

  // The English interface reads dollar amounts as it reads euro amounts.
  bool dollar = false;
  if (!currency && ui_language() == UiLanguage::English && rest.size() >= 2) {
    if (rest.front() == '$') {
      rest = trim_start(rest.substr(1));
      currency = dollar = true;
    } else if (rest.back() == '$') {
      rest = trim_end(rest.substr(0, rest.size() - 1));
      currency = dollar = true;
    }
  }

  bool percent = false;
  if (sep.percent_before && !rest.empty() && rest.front() == '%') {
    percent = true;
    while (!rest.empty() && rest.front() == '%') rest.remove_prefix(1);
    rest = trim_start(rest);
  } else if (!rest.empty() && rest.back() == '%') {
    percent = true;
    while (!rest.empty() && rest.back() == '%') rest.remove_suffix(1);
    rest = trim_end(rest);
  }
  // A sign, currency or percent sign with no number beside it ends here.
  if (rest.empty()) return std::nullopt;

  std::string_view mantissa = rest;
  std::int64_t exponent = 0;
  bool has_exponent = false;
  auto e = rest.find_first_of("Ee");
  if (e != std::string_view::npos) {
    auto value = read_exponent(rest.substr(e + 1));
    if (!value) return std::nullopt;
    exponent = *value;
    has_exponent = true;
    mantissa = rest.substr(0, e);
  }

  std::string_view int_view = mantissa;
  std::optional<std::string_view> fraction;
  // The last decimal separator counts. An earlier one stays in the integer part and fails the
  // digit check, so "1.2.3" is no number in English.
  auto dec = mantissa.rfind(sep.decimal);
  if (dec != std::string_view::npos) {
    int_view = mantissa.substr(0, dec);
    fraction = mantissa.substr(dec + sep.decimal.size());
  }

  std::string int_part(int_view);
  if (sep.polish) {
    std::string replaced;
    for (char ch : int_part) {
      // The space bar types an ordinary space, so "1 234" has to group like the same number with
      // no-break spaces.
      if (ch == ' ') replaced += kNoBreakSpace;
      else replaced.push_back(ch);
    }
    int_part = std::move(replaced);
  }
  bool grouped = false;
  if (int_part.find(sep.thousands) != std::string::npos) {
    std::string digits;
    std::size_t start = 0;
    bool first = true;
    while (true) {
      auto next = int_part.find(sep.thousands, start);
      std::string_view group = std::string_view(int_part).substr(start, next == std::string::npos ? std::string::npos : next - start);
      std::size_t chars = count_code_points(group);
      // The first group has one to three characters and the others exactly three: in German
      // "1.234" is 1234, but "1.23" is no number. This also leaves dotted dates such as "5.3.2024"
      // to the date reader.
      if (first ? (chars < 1 || chars > 3) : chars != 3) return std::nullopt;
      digits += group;
      first = false;
      if (next == std::string::npos) break;
      start = next + sep.thousands.size();
    }
    int_part = std::move(digits);
    grouped = true;
  }

  if (!all_ascii_digits(int_part) || (fraction && !all_ascii_digits(*fraction))) return std::nullopt;
  // One side of the decimal separator may be empty, but not both: in German ",5" is 0.5 and "5,"
  // is 5, while "," alone is no number.
  if (fraction) {
    if (int_part.empty() && fraction->empty()) return std::nullopt;
  } else if (int_part.empty()) {
    return std::nullopt;
  }

  // The digits and the exponent are read in one step, and a percentage moves
  // the exponent, so 3E-1 is 0.3 and 1,1% is 0.011 without a rounding step.
  std::string decimal = int_part.empty() ? "0" : int_part;
  if (fraction && !fraction->empty()) {
    decimal += '.';
    decimal += *fraction;
  }
  // German "1.234,5%" arrives here as "1234.5" with a scale of -2, so "1234.5e-2" is read and
  // gives 12.345.
  std::int64_t scale = exponent - (percent ? 2 : 0);
  if (scale != 0) {
    decimal += 'e';
    decimal += std::to_string(scale);
  }
  auto value = read_decimal(decimal);
  if (!value) return std::nullopt;
  double x = negative ? -*value : *value;

  bool has_fraction_digits = fraction && !fraction->empty();
  // The format is a view, so it may point only at string literals, which outlive the call.
  // Currency wins over percent and percent over an exponent; a plain "3,5" implies no format.
  NumberText out{x, std::nullopt};
  if (dollar) out.format = (has_fraction_digits || grouped) ? "$#,##0.00" : "$#,##0";
  else if (currency) out.format = (has_fraction_digits || grouped) ? "#,##0.00 €" : "#,##0 €";
  else if (percent) out.format = has_fraction_digits ? "0.00%" : "0%";
  else if (has_exponent) out.format = "0.00E+00";
  else if (grouped) out.format = has_fraction_digits ? "#,##0.00" : "#,##0";
  return out;
}

TypedInput parse_input(std::string_view text, std::int32_t default_year) {
  // Tested before trimming, so the text after the apostrophe keeps its spaces, and "'=1" stays
  // text.
  if (!text.empty() && text.front() == '\'') return TypedValue{Value::text(SharedText(text.substr(1))), std::nullopt};
  std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return TypedValue{Value(), std::nullopt};

  // After an ASCII "=" or "+", a second byte is a second character.
  bool formula = trimmed.size() >= 2 &&
                 (trimmed.front() == '=' || (trimmed.front() == '+' && has_alphabetic_after_first(trimmed)));
  if (formula) {
    bool german_separators = ui_language() != UiLanguage::English;
    // The formula reader drops one more leading "=", so "==1" is the formula 1.
    auto parsed = parse_formula(trimmed.substr(1), german_separators);
    if (!parsed) return FormulaError{std::move(parsed.error())};
    return std::move(*parsed);
  }

  // Upper-casing never makes fewer characters: a text of more than six
  // (more than 24 bytes) is no boolean, and is not upper-cased whole.
  if (trimmed.size() <= 24) {
    const std::string upper = upper_full(trimmed);
    if (upper == "TRUE" || upper == "WAHR") return TypedValue{Value::boolean(true), std::nullopt};
    if (upper == "FALSE" || upper == "FALSCH") return TypedValue{Value::boolean(false), std::nullopt};
  }

  if (trimmed.front() == '#') {
    // Text that starts with "#" but is no error literal goes on to the readers below.
    if (auto code = parse_error_literal(trimmed)) return TypedValue{Value::error(*code), std::nullopt};
  }

  // Numbers come before dates, so German "1.234" is a grouped number.
  if (auto number = parse_number_text(trimmed)) {
    std::optional<SharedText> format;
    if (number->format) format = SharedText(*number->format);
    return TypedValue{Value::number(number->value), std::move(format)};
  }

  if (auto date = read_date_time(trimmed, default_year)) return std::move(*date);
  // Plain text is stored as typed, with the spaces at its ends.
  return TypedValue{Value::text(SharedText(text)), std::nullopt};
}

}  // namespace tabrix_kern
