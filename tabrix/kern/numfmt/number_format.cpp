/*
 * Turns a number-format code into sections of tokens and sorts codes into kinds.
 * parse_number_format cuts the code at each free ';' and gives every piece to a SectionReader,
 * which walks the text once and then settles in later passes what a single character could not
 * decide: month or minute, the role of a comma, the number of decimals. Those passes all work on
 * the same token list, so their order matters. The sections own their text and do not point into
 * the code. The kind and decimals queries parse afresh on each call and judge mainly by the first
 * section.
 */
#include "tabrix/kern/numfmt/number_format.hpp"

#include <algorithm>
#include <charconv>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/formula/tokenizer.hpp"

namespace tabrix_kern {
namespace {

// ASCII only and independent of the locale: bytes of a multi-byte character pass through
// unchanged, so it can run over UTF-8 text.
char lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; }

// `at` must not be past the end of the text: the subtraction is unsigned and would wrap to a huge
// length, letting the loop read out of range.
bool starts_with_nocase(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(text[at + i]) != lower(word[i])) return false;
  }
  return true;
}

struct Colour {
  std::string_view name;
  Rgb rgb;
};
// Names must be lower case here, since bracket() lowers the code's text before it compares.
// English and German names share one value, and "weiß" may also be written "weiss".
constexpr Colour kColours[] = {
    {"red", {0xD1, 0x24, 0x2F}},     {"rot", {0xD1, 0x24, 0x2F}},     {"blue", {0x1F, 0x5F, 0xBF}},
    {"blau", {0x1F, 0x5F, 0xBF}},    {"yellow", {0xC9, 0x9A, 0x00}},  {"gelb", {0xC9, 0x9A, 0x00}},
    {"cyan", {0x00, 0x8B, 0x9E}},    {"zyan", {0x00, 0x8B, 0x9E}},    {"green", {0x1E, 0x7B, 0x3A}},
    {"grün", {0x1E, 0x7B, 0x3A}},    {"black", {0, 0, 0}},            {"schwarz", {0, 0, 0}},
    {"white", {0xFF, 0xFF, 0xFF}},   {"weiß", {0xFF, 0xFF, 0xFF}},    {"weiss", {0xFF, 0xFF, 0xFF}},
    {"magenta", {0xB0, 0x1F, 0x9E}},
};

// Reads one section. An instance serves for a single read(), which moves the result out, and it
// only views the piece, which must outlive it.
class SectionReader {
 public:
  explicit SectionReader(std::string_view piece) : s_(piece) {}

  // step() must return an index greater than the one it got, or this loop would not end.
  // Separators become literals before settle_commas and count_decimals run: in DD.MM.YYYY the
  // points would otherwise stay decimal points.
  FormatSection read() {
    std::size_t i = 0;
    while (i < s_.size()) i = step(i);
    months_to_minutes();
    if (out_.is_datetime) separators_to_literals();
    settle_commas();
    count_decimals();
    return std::move(out_);
  }

 private:
  std::size_t char_length(std::size_t at) const {
    std::size_t len = 0;
    decode_utf8(s_, at, len);
    return len;
  }

  // Adjacent literal text is joined into one token, so "kg" written without quotes gives one token
  // and not two.
  void literal(std::string_view text) {
    if (!out_.tokens.empty() && out_.tokens.back().kind == FormatTokenKind::Literal) {
      out_.tokens.back().text += text;
      return;
    }
    FormatToken t;
    t.kind = FormatTokenKind::Literal;
    t.text = std::string(text);
    out_.tokens.push_back(std::move(t));
  }

  void token(FormatTokenKind kind) {
    FormatToken t;
    t.kind = kind;
    out_.tokens.push_back(std::move(t));
  }

  // Any date part, even a lone AM/PM, makes the whole section a date section. Seconds are noted
  // here because a later point then starts a fraction of a second.
  void date_part(DatePartKind kind, std::uint8_t count, char unit = 0) {
    FormatToken t;
    t.kind = FormatTokenKind::DateTime;
    t.part = DatePart{kind, count, unit};
    out_.tokens.push_back(std::move(t));
    out_.is_datetime = true;
    if (kind == DatePartKind::Second || (kind == DatePartKind::Elapsed && unit == 's')) seen_seconds_ = true;
  }

  // Kept as a flag rather than a scan of the tokens so far: a code with many
  // points would otherwise cost quadratic time.
  bool seconds_before() const { return seen_seconds_; }

  std::size_t step(std::size_t i) {
    char ch = s_[i];
    switch (ch) {
      case '\\':
      case '!': {
        // The escaped character is taken whole, by its UTF-8 length, so a "€" after the backslash
        // is not cut apart. An escape at the very end yields nothing.
        if (i + 1 < s_.size()) {
          std::size_t len = char_length(i + 1);
          literal(s_.substr(i + 1, len));
          return i + 1 + len;
        }
        return i + 1;
      }
      case '"': {
        auto close = s_.find('"', i + 1);
        // A quote that is never closed takes the rest of the piece as literal text.
        std::size_t end = close == std::string_view::npos ? s_.size() : close;
        literal(s_.substr(i + 1, end - i - 1));
        return close == std::string_view::npos ? s_.size() : close + 1;
      }
      case '0':
      case '#':
      case '?': {
        FormatToken t;
        t.kind = FormatTokenKind::Digit;
        t.digit = ch;
        out_.tokens.push_back(std::move(t));
        return i + 1;
      }
      case '%':
        token(FormatTokenKind::Percent);
        ++out_.percent_count;
        return i + 1;
      case ',': token(FormatTokenKind::Comma); return i + 1;
      case '.': {
        // In ss.00 the point and its zeros become one SecondFraction with count 2. The cap at 255
        // keeps the count from wrapping in its 8 bits: 256 zeros would otherwise give 0.
        if (seconds_before()) {
          std::size_t j = i + 1;
          while (j < s_.size() && s_[j] == '0') ++j;
          date_part(DatePartKind::SecondFraction, std::uint8_t(std::min<std::size_t>(j - i - 1, 255)));
          return j;
        }
        token(FormatTokenKind::DecimalPoint);
        return i + 1;
      }
      case '@':
        token(FormatTokenKind::Text);
        out_.has_text = true;
        return i + 1;
      // The fill character after '*' is skipped and leaves no token, while '_' leaves one blank in
      // place of the character it names.
      case '*': return i + 1 < s_.size() ? i + 1 + char_length(i + 1) : i + 1;
      case '_':
        literal(" ");
        return i + 1 < s_.size() ? i + 1 + char_length(i + 1) : i + 1;
      case 'E':
      case 'e':
        // Only E+ and E- start an exponent; any other E is literal. The zeros after the sign are
        // read by later steps as ordinary Digit tokens.
        if (i + 1 < s_.size() && (s_[i + 1] == '+' || s_[i + 1] == '-')) {
          FormatToken t;
          t.kind = FormatTokenKind::Exponent;
          t.show_plus = s_[i + 1] == '+';
          out_.tokens.push_back(std::move(t));
          out_.scientific = true;
          return i + 2;
        }
        literal(s_.substr(i, 1));
        return i + 1;
      case 'G':
      case 'g':
        if (starts_with_nocase(s_, i, "general")) {
          token(FormatTokenKind::General);
          return i + 7;
        }
        literal(s_.substr(i, 1));
        return i + 1;
      case 'A':
      case 'a':
        if (starts_with_nocase(s_, i, "am/pm")) {
          date_part(DatePartKind::AmPm, 0);
          return i + 5;
        }
        // A/P and a/p: one letter, in the case written.
        if (starts_with_nocase(s_, i, "a/p")) {
          date_part(DatePartKind::AmPm, 1, ch);
          return i + 3;
        }
        literal(s_.substr(i, 1));
        return i + 1;
      case '[': return bracket(i);
      default: break;
    }
    char l = lower(ch);
    if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') {
      // A run of one letter is a single part, and its length picks the form. Years know only two
      // forms, so "yyy" counts as 4; the other letters are capped at their longest form, so "hhh"
      // reads as "hh".
      std::size_t j = i;
      while (j < s_.size() && lower(s_[j]) == l) ++j;
      std::size_t run = j - i;
      switch (l) {
        case 'y': date_part(DatePartKind::Year, run <= 2 ? 2 : 4); break;
        case 'm': date_part(DatePartKind::Month, std::uint8_t(std::min<std::size_t>(run, 5))); break;
        case 'd': date_part(DatePartKind::Day, std::uint8_t(std::min<std::size_t>(run, 4))); break;
        case 'h': date_part(DatePartKind::Hour, std::uint8_t(std::min<std::size_t>(run, 2))); break;
        default: date_part(DatePartKind::Second, std::uint8_t(std::min<std::size_t>(run, 2))); break;
      }
      return j;
    }
    std::size_t len = char_length(i);
    literal(s_.substr(i, len));
    return i + len;
  }

  // The checks run from the most specific to the loosest. Colours come before the elapsed units,
  // as "[magenta]" and "[schwarz]" would otherwise be taken for elapsed minutes and seconds by
  // their first letter. Content that fits no rule leaves no token.
  std::size_t bracket(std::size_t i) {
    auto close = s_.find(']', i + 1);
    std::size_t end = close == std::string_view::npos ? s_.size() : close;
    std::string_view content = s_.substr(i + 1, end - i - 1);
    std::size_t next = close == std::string_view::npos ? s_.size() : close + 1;
    if (!content.empty() && content.front() == '$') {
      std::string_view rest = content.substr(1);
      // Only the part before the first '-' is shown: "[$€-407]" gives "€". Without a '-'
      // everything after the '$' is kept.
      literal(rest.substr(0, rest.find('-')));
      return next;
    }
    std::string lowered = lower_full(content);
    for (const auto& c : kColours) {
      if (lowered == c.name) {
        out_.colour = c.rgb;
        return next;
      }
    }
    if (!content.empty() && (content.front() == '<' || content.front() == '>' || content.front() == '=')) {
      std::size_t k = 0;
      while (k < content.size() && (content[k] == '<' || content[k] == '>' || content[k] == '=')) ++k;
      FormatCondition condition;
      condition.op = std::string(content.substr(0, k));
      std::string number(trim(content.substr(k)));
      // A decimal comma is accepted too: "[>=1,5]" gives the operator ">=" and the value 1.5. Text
      // that is not a number leaves the condition in place with the value 0.
      std::replace(number.begin(), number.end(), ',', '.');
      // Only a plain decimal counts: from_chars alone would also take "inf"
      // and "nan(...)", which would make the condition never or always hold.
      std::string_view digits = number;
      bool negative = false;
      if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
      }
      auto value = read_decimal(digits);
      condition.value = value ? (negative ? -*value : *value) : 0.0;
      out_.condition = std::move(condition);
      return next;
    }
    if (!content.empty()) {
      char l = lower(content.front());
      if (l == 'h' || l == 'm' || l == 's') {
        date_part(DatePartKind::Elapsed, 0, l);
        return next;
      }
    }
    return next;
  }

  static std::string_view trim(std::string_view text) {
    auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
  }

  // An m or mm is minutes when the date part just before it is an hour or the one just after it is
  // a second, as in hh:mm and mm:ss. Literals between them do not count, but other date parts do:
  // in "h AM/PM m" the m stays a month. Three or more letters are always a month.
  void months_to_minutes() {
    std::vector<FormatToken*> parts;
    for (auto& t : out_.tokens) {
      if (t.kind == FormatTokenKind::DateTime) parts.push_back(&t);
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
      DatePart& p = parts[k]->part;
      if (p.kind != DatePartKind::Month || p.count > 2) continue;
      bool after_hour = k > 0 && (parts[k - 1]->part.kind == DatePartKind::Hour ||
                                  (parts[k - 1]->part.kind == DatePartKind::Elapsed && parts[k - 1]->part.unit == 'h'));
      bool before_second = k + 1 < parts.size() &&
                           (parts[k + 1]->part.kind == DatePartKind::Second ||
                            (parts[k + 1]->part.kind == DatePartKind::Elapsed && parts[k + 1]->part.unit == 's'));
      if (after_hour || before_second) p.kind = DatePartKind::Minute;
    }
  }

  // A date section has no decimal point or grouping, so both marks turn into plain text.
  // Neighbouring literals are joined again, since the new ones were not made through literal().
  void separators_to_literals() {
    std::vector<FormatToken> merged;
    for (auto& t : out_.tokens) {
      if (t.kind == FormatTokenKind::DecimalPoint || t.kind == FormatTokenKind::Comma) {
        t.text = t.kind == FormatTokenKind::DecimalPoint ? "." : ",";
        t.kind = FormatTokenKind::Literal;
      }
      if (t.kind == FormatTokenKind::Literal && !merged.empty() && merged.back().kind == FormatTokenKind::Literal) {
        merged.back().text += t.text;
      } else {
        merged.push_back(std::move(t));
      }
    }
    out_.tokens = std::move(merged);
  }

  // Gives each comma its role by its place among the digits. In "#,##0," the last integer digit is
  // token 4: the comma at 1 lies between digits and sets thousands, the one at 5 follows the last
  // digit directly and adds one to scale_commas. Neither stays in the token list.
  void settle_commas() {
    auto& tokens = out_.tokens;
    std::size_t p = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].kind == FormatTokenKind::DecimalPoint) {
        p = i;
        break;
      }
    }
    // Stays empty when no digit stands before the decimal point, as in ".00"; then no comma can
    // scale.
    std::optional<std::size_t> last_digit;
    for (std::size_t i = 0; i < p; ++i) {
      if (tokens[i].kind == FormatTokenKind::Digit) last_digit = i;
    }
    // The first token after the last integer digit that is not a comma: a
    // comma before it is one of a run that follows the digits directly.
    std::size_t run_end = p;
    if (last_digit) {
      run_end = *last_digit + 1;
      while (run_end < p && tokens[run_end].kind == FormatTokenKind::Comma) ++run_end;
    }
    std::vector<FormatToken> kept;
    bool digit_seen = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      FormatToken& t = tokens[i];
      if (t.kind != FormatTokenKind::Comma) {
        if (t.kind == FormatTokenKind::Digit) digit_seen = true;
        kept.push_back(std::move(t));
        continue;
      }
      if (last_digit && i < *last_digit && digit_seen) {
        out_.thousands = true;
        continue;
      }
      if (last_digit && *last_digit < i && i < run_end) {
        ++out_.scale_commas;
        continue;
      }
      // A comma after some digit but outside the direct run, as in 0" x",, is dropped; it sets
      // thousands only before the decimal point. A comma with no digit before it is kept as text.
      if (digit_seen) {
        if (i < p) out_.thousands = true;
        continue;
      }
      t.kind = FormatTokenKind::Literal;
      t.text = ",";
      kept.push_back(std::move(t));
    }
    tokens = std::move(kept);
  }

  void count_decimals() {
    bool after_point = false;
    std::uint32_t n = 0;
    for (const auto& t : out_.tokens) {
      // The digits of the exponent are not decimals: 0.00E+00 counts 2, not 4. A second point is
      // passed over and the count goes on.
      if (t.kind == FormatTokenKind::Exponent) break;
      if (t.kind == FormatTokenKind::DecimalPoint) {
        if (after_point) continue;
        after_point = true;
        continue;
      }
      if (after_point && t.kind == FormatTokenKind::Digit) ++n;
    }
    out_.decimals = n;
  }

  std::string_view s_;
  FormatSection out_;
  bool seen_seconds_ = false;
};

}  // namespace

bool is_general_code(std::string_view code) { return code.size() == 7 && starts_with_nocase(code, 0, "general"); }

FormatSection parse_format_code(std::string_view piece) { return SectionReader(piece).read(); }

// Yields at least one section, even for an empty code, and callers rely on that when they take
// front(). Empty pieces count as well: "0;;" gives three sections.
NumberFormat parse_number_format(std::string_view code) {
  NumberFormat format;
  std::size_t start = 0;
  bool quoted = false;
  bool escaped = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    char ch = code[i];
    if (ch == ';' && !quoted && !escaped) {
      format.sections.push_back(parse_format_code(code.substr(start, i - start)));
      start = i + 1;
      escaped = false;
      continue;
    }
    if (ch == '"') quoted = !quoted;
    // A second backslash cancels the first, so the ';' in 0\;0 is text while the one in 0\\;0
    // separates two sections.
    if (ch == '\\') escaped = !escaped;
    else escaped = false;
  }
  format.sections.push_back(parse_format_code(code.substr(start)));
  return format;
}

// The order of the tests decides mixed codes: a date part outranks everything, and a percent sign
// outranks a currency sign. AM/PM or a fraction of a second alone counts as neither date nor time,
// and such a section falls to Date.
NumberFormatKind number_format_kind(std::optional<std::string_view> code) {
  if (!code || is_general_code(*code)) return NumberFormatKind::General;
  NumberFormat format = parse_number_format(*code);
  const FormatSection& first = format.sections.front();
  if (first.is_datetime) {
    bool date = false;
    bool time = false;
    for (const auto& t : first.tokens) {
      if (t.kind != FormatTokenKind::DateTime) continue;
      switch (t.part.kind) {
        case DatePartKind::Year:
        case DatePartKind::Month:
        case DatePartKind::Day: date = true; break;
        case DatePartKind::Hour:
        case DatePartKind::Minute:
        case DatePartKind::Second:
        case DatePartKind::Elapsed: time = true; break;
        default: break;
      }
    }
    if (date && time) return NumberFormatKind::DateTime;
    if (time) return NumberFormatKind::Time;
    return NumberFormatKind::Date;
  }
  bool has_digit = std::any_of(first.tokens.begin(), first.tokens.end(),
                               [](const FormatToken& t) { return t.kind == FormatTokenKind::Digit; });
  // A section with both '@' and digits is not Text; it goes on to the number tests.
  if (first.has_text && !has_digit) return NumberFormatKind::Text;
  if (first.scientific) return NumberFormatKind::Scientific;
  if (first.percent_count > 0) return NumberFormatKind::Percent;
  // This searches the whole code and not just the first section, so "0;$0" is Currency too.
  if (code->find("€") != std::string_view::npos || code->find('$') != std::string_view::npos) {
    return NumberFormatKind::Currency;
  }
  return NumberFormatKind::Number;
}

// Only the first section counts: "0.00;0.0" gives 2. A missing code and "General" both give 0.
std::uint32_t number_format_decimals(std::optional<std::string_view> code) {
  if (!code) return 0;
  return parse_number_format(*code).sections.front().decimals;
}

}  // namespace tabrix_kern
