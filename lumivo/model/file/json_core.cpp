/*
 * Writes numbers and strings as JSON text, builds the wording of type, value and field errors, and
 * reads JSON text with a line and column on its errors. The reader moves one shared position,
 * index_, through the text: helpers look at the next byte, consume it, and hand failures back as
 * std::expected values instead of throwing. Containers are read step by step, with next_element or
 * next_key repeated until the closing bracket and then end_seq or end_map to consume it. Nesting
 * is counted by enter() and leave(), which must stay paired. The same reader can build a tree,
 * fill a typed record, or skip a value.
 */
#include "lumivo/model/file/json_core.hpp"

#include "shared/platform/json.hpp"
#include "shared/platform/unicode.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace lumivo_model {

// ============================================================================
// [SECTION] writing
// ============================================================================

namespace {

// Lays out the shortest digits of a finite, non-zero value: `digits` without
// sign or point, `exp10` the decimal exponent of the first digit.
void lay_out(std::string& out, std::string_view digits, int exp10, int plain_lo, int plain_hi) {
  const int n = static_cast<int>(digits.size());
  // Both bounds are inclusive and apply to exp10, not to the number of digits. Digits "15" with
  // exp10 3 give 1500.0, "12345" with exp10 1 gives 12.345, and "5" with exp10 -3 gives 0.005.
  if (exp10 >= plain_lo && exp10 <= plain_hi) {
    if (exp10 >= 0) {
      // All digits belong to the whole part here, so zeros fill it up to exp10 + 1 places, and the
      // added ".0" keeps the text recognisable as a floating point number.
      if (n <= exp10 + 1) {
        out += digits;
        out.append(static_cast<size_t>(exp10 + 1 - n), '0');
        out += ".0";
      } else {
        out += digits.substr(0, static_cast<size_t>(exp10 + 1));
        out += '.';
        out += digits.substr(static_cast<size_t>(exp10 + 1));
      }
    } else {
      out += "0.";
      out.append(static_cast<size_t>(-exp10 - 1), '0');
      out += digits;
    }
    return;
  }
  // Exponent form has one digit before the point, an explicit sign and no padding of the exponent.
  // Digits "125" with exp10 20 give 1.25e+20, and a lone "1" gives 1.0e+20 but 1e-7, since the
  // ".0" is added for positive exponents only.
  out += digits[0];
  if (n > 1) {
    out += '.';
    out += digits.substr(1);
  } else if (exp10 > 0) {
    // A whole number keeps its point and zero in exponent form as well.
    out += ".0";
  }
  out += 'e';
  out += exp10 < 0 ? '-' : '+';
  out += std::to_string(exp10 < 0 ? -exp10 : exp10);
}

// Kept as a template so that to_chars works in the caller's own precision: 0.1f comes out as 0.1,
// while the same value widened to double would need 0.10000000149011612. The value must be finite,
// because the parsing below relies on an 'e' in the text.
template <class F>
void append_float(std::string& out, F v, int plain_lo, int plain_hi) {
  // Zero has no first significant digit for lay_out to place, so it is written here. signbit is
  // needed because -0.0 == 0 holds and a comparison would lose the sign.
  if (v == 0) {
    out += std::signbit(v) ? "-0.0" : "0.0";
    return;
  }
  char buf[64];
  // Scientific gives the shortest round-trip digits as d.ddde+XX.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  if (s.front() == '-') {
    out += '-';
    s.remove_prefix(1);
  }
  // Splits the text into bare digits and an exponent: 1250 arrives as 1.25e+03 and becomes digits
  // "125" with exp10 3, which lay_out turns into 1250.0.
  const size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e))
    if (c != '.') digits += c;
  int exp10 = 0;
  std::string_view es = s.substr(e + 1);
  // from_chars accepts a leading minus but not a plus, so without this step a positive exponent
  // would stay 0.
  if (!es.empty() && es.front() == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exp10);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  lay_out(out, digits, exp10, plain_lo, plain_hi);
}

// Continuation bytes have the top bits 10, which is the range 0x80 to 0xBF.
bool is_cont(uint8_t b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at s[i], 0 when ill-formed.
size_t utf8_seq_len(std::string_view s, size_t i) {
  // Needs i < s.size(). Bytes are widened through uint8_t because plain char may be signed, which
  // would make the range comparisons fail for values from 0x80 up.
  const auto b0 = static_cast<uint8_t>(s[i]);
  const size_t left = s.size() - i;
  auto at = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
  if (b0 < 0x80) return 1;
  // Starting at 0xC2 leaves out 0xC0 and 0xC1, which could only encode ASCII in two bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && is_cont(at(1)) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3 || !is_cont(at(1)) || !is_cont(at(2))) return 0;
    if (b0 == 0xE0 && at(1) < 0xA0) return 0;   // overlong
    if (b0 == 0xED && at(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4 || !is_cont(at(1)) || !is_cont(at(2)) || !is_cont(at(3))) return 0;
    // The second byte settles the limits of four-byte forms: below 0x90 after 0xF0 the code point
    // would fit in three bytes, and from 0x90 up after 0xF4 it would pass U+10FFFF.
    if (b0 == 0xF0 && at(1) < 0x90) return 0;
    if (b0 == 0xF4 && at(1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

// Empty text counts as valid. Progress is guaranteed because a zero length leaves the loop at
// once.
bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8_seq_len(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace

void append_f32(std::string& out, float v) {
  // JSON has no form for NaN or infinity, so NaN becomes 0.0 and infinity becomes 1.0e+39, which
  // lies beyond the largest float (about 3.4e+38) but is still an ordinary number in the text. The
  // original NaN or its sign cannot be recovered by reading back.
  if (std::isnan(v)) {
    out += "0.0";
  } else if (std::isinf(v)) {
    out += v < 0 ? "-1.0e+39" : "1.0e+39";
  } else {
    // Plain notation covers exponents -6 to 12 for floats, so 1e12 is written as 1000000000000.0
    // and 1e13 as 1.0e+13. The double version uses -5 to 15, so 0.000001 is plain as a float but
    // 1e-6 as a double.
    append_float(out, v, -6, 12);
  }
}

void append_f64(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "0.0";
  } else if (std::isinf(v)) {
    // Infinity is clamped to the largest finite double. A larger literal would not read back,
    // since parse_number reports out of range for values beyond double.
    append_float(out, v < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max(), -5,
                 15);
  } else {
    append_float(out, v, -5, 15);
  }
}

std::string format_f64(double v) {
  std::string s;
  append_f64(s, v);
  return s;
}

void append_u64(std::string& out, uint64_t v) {
  // 24 bytes hold the longest result: 20 digits unsigned, or a minus and 19 digits signed.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void append_i64(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void append_json_string(std::string& out, std::string_view s) { platform::json::append_string(out, s); }

std::string repair_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8_seq_len(s, i);
    // Only one byte is dropped per replacement character, so decoding resumes at the very next
    // byte. A cut-off sequence E2 82 followed by 'A' gives two U+FFFD and then the 'A'. The output
    // can grow past the reserved size, as one bad byte becomes three.
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.data() + i, n);
      i += n;
    }
  }
  return out;
}

// ============================================================================
// [SECTION] messages
// ============================================================================

std::string quote_for_message(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : s) {
    const auto b = static_cast<uint8_t>(ch);
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (b < 0x20 || b == 0x7F) {
          out += "\\u{";
          if (b >= 16) out += kHex[b >> 4];
          out += kHex[b & 15];
          out += '}';
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

std::string describe_value(const JsonValue& v) {
  // Yields the "met" half of the msg_invalid_type and msg_invalid_value texts. Scalars show their
  // value, while containers are named only by kind so that a large one cannot flood the message.
  switch (v.type()) {
    case JsonValue::value_t::null: return "null";
    case JsonValue::value_t::boolean: return v.get<bool>() ? "boolean `true`" : "boolean `false`";
    case JsonValue::value_t::number_unsigned: return "integer `" + std::to_string(v.get<uint64_t>()) + "`";
    case JsonValue::value_t::number_integer: return "integer `" + std::to_string(v.get<int64_t>()) + "`";
    case JsonValue::value_t::number_float: return "floating point `" + format_f64(v.get<double>()) + "`";
    case JsonValue::value_t::string: return "string " + quote_for_message(v.get_ref<const std::string&>());
    case JsonValue::value_t::array: return "sequence";
    default: return "map";
  }
}

std::string msg_invalid_type(std::string_view met, std::string_view expected) {
  return "invalid type: " + std::string(met) + ", expected " + std::string(expected);
}

std::string msg_invalid_value(std::string_view met, std::string_view expected) {
  return "invalid value: " + std::string(met) + ", expected " + std::string(expected);
}

std::string msg_invalid_length(size_t n, std::string_view expected) {
  return "invalid length " + std::to_string(n) + ", expected " + std::string(expected);
}

std::string msg_missing_field(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

std::string msg_duplicate_field(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

std::string msg_unknown_variant(std::string_view name, const std::string_view* names, size_t count) {
  std::string out = "unknown variant `" + std::string(name) + "`, expected ";
  // The list is worded by its length: two names give `a` or `b`, three give one of `a`, `b`, `c`.
  // names must point to at least count entries.
  auto tick = [](std::string_view n) { return "`" + std::string(n) + "`"; };
  if (count == 1) {
    out += tick(names[0]);
  } else if (count == 2) {
    out += tick(names[0]) + " or " + tick(names[1]);
  } else {
    out += "one of ";
    for (size_t i = 0; i < count; ++i) {
      if (i) out += ", ";
      out += tick(names[i]);
    }
  }
  return out;
}


// ============================================================================
// [SECTION] text reader
// ============================================================================

namespace {

// These are bare messages. The position is stored beside them in JsonTextError and joined on by
// text().
constexpr const char* kEofValue = "EOF while parsing a value";
constexpr const char* kEofList = "EOF while parsing a list";
constexpr const char* kEofObject = "EOF while parsing an object";
constexpr const char* kEofString = "EOF while parsing a string";
constexpr const char* kInvalidNumber = "invalid number";
constexpr const char* kOutOfRange = "number out of range";
constexpr const char* kInvalidEscape = "invalid escape";
constexpr const char* kTrailingComma = "trailing comma";
constexpr const char* kTrailingChars = "trailing characters";
constexpr const char* kKeyString = "key must be a string";
constexpr const char* kExpectedValue = "expected value";
constexpr const char* kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr const char* kEndOfHex = "unexpected end of hex escape";
constexpr const char* kRecursion = "recursion limit exceeded";
constexpr const char* kControl = "control character (\\u0000-\\u001F) found while parsing a string";

bool is_digit(uint8_t b) { return b >= '0' && b <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string JsonTextError::text() const {
  // Line and column are printed as stored, so an error still waiting for its position has to pass
  // through fix_position first.
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

JsonValue JsonNumber::to_value() const {
  // kind tells which of u, i and f holds the number; parse_number fills in just that one.
  switch (kind) {
    case Kind::Unsigned: return JsonValue(u);
    case Kind::Signed: return JsonValue(i);
    default: return JsonValue(f);
  }
}

std::string JsonNumber::describe() const { return describe_value(to_value()); }

JsonTextReader::JsonTextReader(std::string_view text, size_t max_depth)
    : text_(text), remaining_depth_(max_depth) {}

std::optional<uint8_t> JsonTextReader::peek() const {
  // Looking never moves index_. The end of the text is reported as nullopt, which keeps it apart
  // from a zero byte in the input.
  if (index_ >= text_.size()) return std::nullopt;
  return static_cast<uint8_t>(text_[index_]);
}

// Returns 0 at the end of the text, which matches no digit, point or exponent letter, so scanning
// loops stop there without a bounds check of their own. Code that must tell the end from a real
// zero byte uses peek() or index_.
uint8_t JsonTextReader::peek_or_null() const { return peek().value_or(0); }

std::optional<uint8_t> JsonTextReader::skip_whitespace() {
  // Stops on the first byte that is not JSON whitespace and returns it unconsumed; callers still
  // have to advance index_ past it.
  while (index_ < text_.size()) {
    const auto b = static_cast<uint8_t>(text_[index_]);
    if (b != ' ' && b != '\n' && b != '\t' && b != '\r') return b;
    ++index_;
  }
  return std::nullopt;
}

namespace {
JsonTextError at(std::string_view text, size_t i, std::string message) {
  JsonTextError e{std::move(message)};
  e.line = 1;
  size_t line_start = 0;
  for (size_t k = 0; k < i; ++k) {
    if (text[k] == '\n') {
      ++e.line;
      line_start = k + 1;
    }
  }
  e.column = i - line_start;
  return e;
}
}  // namespace

// Points at the byte consumed last, so it suits failures found after advancing index_. peek_error
// is the counterpart for a byte that was looked at but not consumed.
JsonTextError JsonTextReader::error(std::string message) const { return at(text_, index_, std::move(message)); }

JsonTextError JsonTextReader::peek_error(std::string message) const {
  // One past index_ makes the column name the unread byte; the clamp keeps the position inside the
  // text when nothing is left to read.
  return at(text_, std::min(index_ + 1, text_.size()), std::move(message));
}

JsonTextError JsonTextReader::fix_position(JsonTextError e) const {
  if (e.line != 0) return e;
  return error(std::move(e.message));
}

bool JsonTextReader::enter() {
  // The last unit of depth is never handed out, so a limit of 128 admits 127 nested containers.
  // When this returns false nothing was taken, and the caller must not call leave().
  if (remaining_depth_ <= 1) return false;
  --remaining_depth_;
  return true;
}

// The caller has already consumed the first letter and passes the remainder, such as "ull". Each
// byte is consumed before it is compared, so the error column falls on the letter that differs.
// What follows the word is not examined: in nullx the x is left for the next read.
JsonTextResult<void> JsonTextReader::parse_ident(std::string_view rest) {
  for (char c : rest) {
    if (index_ >= text_.size()) return std::unexpected(error(kEofValue));
    const char got = text_[index_++];
    if (got != c) return std::unexpected(error("expected ident"));
  }
  return {};
}

// A minus sign must already be consumed, with positive set to false, and start must be the index
// of the number's first character including that minus. The grammar is checked by hand while the
// integer value is gathered in sig; from_chars converts the text from start only when no integer
// form fits.
JsonTextResult<JsonNumber> JsonTextReader::parse_number(bool positive, size_t start) {
  if (index_ >= text_.size()) return std::unexpected(error(kEofValue));
  const auto c = static_cast<uint8_t>(text_[index_++]);
  uint64_t sig = 0;
  bool is_float = false;
  bool nonzero = false;
  int64_t int_len = 0;      // digits of the integer part
  int64_t frac_zeros = 0;   // leading zeros of the fraction when the integer part is 0
  bool frac_nonzero_seen = false;
  int64_t exp = 0;
  if (c == '0') {
    // JSON forbids leading zeros, so 01 fails on its second digit.
    if (is_digit(peek_or_null())) return std::unexpected(peek_error(kInvalidNumber));
    int_len = 0;
  } else if (c >= '1' && c <= '9') {
    sig = c - '0';
    nonzero = true;
    int_len = 1;
    while (is_digit(peek_or_null())) {
      const uint64_t d = peek_or_null() - '0';
      // Tests for overflow before multiplying. With sig at 1844674407370955161 a further 5 still
      // fits and gives the largest uint64_t, while a 6 does not and turns the number into a float.
      // Digits go on being counted in int_len either way.
      if (!is_float && sig > (std::numeric_limits<uint64_t>::max() - d) / 10) is_float = true;  // too long
      if (!is_float) sig = sig * 10 + d;
      ++index_;
      ++int_len;
    }
  } else {
    return std::unexpected(error(kInvalidNumber));
  }
  if (peek_or_null() == '.') {
    is_float = true;
    ++index_;
    size_t digits = 0;
    while (is_digit(peek_or_null())) {
      const char d = text_[index_++];
      ++digits;
      if (d != '0') {
        nonzero = true;
        frac_nonzero_seen = true;
      } else if (!frac_nonzero_seen) {
        ++frac_zeros;
      }
    }
    // At least one digit must follow the point; 1. at the end of the text is reported as an early
    // end, and 1.x as an invalid number.
    if (digits == 0) {
      if (peek()) return std::unexpected(peek_error(kInvalidNumber));
      return std::unexpected(peek_error(kEofValue));
    }
  }
  if (peek_or_null() == 'e' || peek_or_null() == 'E') {
    is_float = true;
    ++index_;
    bool positive_exp = true;
    if (peek_or_null() == '+') {
      ++index_;
    } else if (peek_or_null() == '-') {
      positive_exp = false;
      ++index_;
    }
    if (index_ >= text_.size()) return std::unexpected(error(kEofValue));
    const auto first = static_cast<uint8_t>(text_[index_++]);
    if (!is_digit(first)) return std::unexpected(error(kInvalidNumber));
    int64_t e = first - '0';
    while (is_digit(peek_or_null())) {
      const int64_t d = text_[index_++] - '0';
      // Capping the exponent at 32 bits also keeps the later int64_t sum with the digit count from
      // overflowing. 1e99999999999 is out of range, whereas 1e-99999999999 and 0e99999999999 both
      // give zero.
      if (e * 10 + d > std::numeric_limits<int32_t>::max()) {
        // An exponent past 32 bits: an error when it makes the value huge,
        // else the value is zero.
        if (nonzero && positive_exp) return std::unexpected(error(kOutOfRange));
        while (is_digit(peek_or_null())) ++index_;
        JsonNumber n;
        n.kind = JsonNumber::Kind::Float;
        n.f = positive ? 0.0 : -0.0;
        return n;
      }
      e = e * 10 + d;
    }
    exp = positive_exp ? e : -e;
  }
  JsonNumber n;
  // Integers keep full 64-bit precision: positive ones are Unsigned, negative ones Signed down to
  // -2^63, and a further negative such as -9223372036854775809 is rounded to a double.
  if (!is_float) {
    if (positive) {
      n.kind = JsonNumber::Kind::Unsigned;
      n.u = sig;
    } else if (sig == 0) {
      n.kind = JsonNumber::Kind::Float;  // -0 has no integer form
      n.f = -0.0;
    } else if (sig <= (uint64_t{1} << 63)) {
      n.kind = JsonNumber::Kind::Signed;
      // 2^63 has no positive int64_t counterpart, so it maps straight to the minimum instead of
      // being cast and negated.
      n.i = sig == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(sig);
    } else {
      n.kind = JsonNumber::Kind::Float;
      n.f = -static_cast<double>(sig);
    }
    return n;
  }
  n.kind = JsonNumber::Kind::Float;
  const char* b = text_.data() + start;
  const char* e = text_.data() + index_;
  double v = 0;
  auto r = std::from_chars(b, e, v);
  // from_chars reports the same code for values too large and too small and leaves v untouched, so
  // the decimal exponent of the first nonzero digit decides. 0.001e400 gives -(2 + 1) + 400 = 397,
  // an error; 123e-400 gives 2 - 400 = -398, which becomes zero with its sign kept.
  if (r.ec == std::errc::result_out_of_range) {
    const int64_t exp10 = (int_len > 0 ? int_len - 1 : -(frac_zeros + 1)) + exp;
    if (nonzero && exp10 > 0) return std::unexpected(error(kOutOfRange));
    v = positive ? 0.0 : -0.0;  // below the smallest value: zero
  } else if (r.ec != std::errc()) {
    return std::unexpected(error(kInvalidNumber));
  }
  if (std::isinf(v)) return std::unexpected(error(kOutOfRange));
  n.f = v;
  return n;
}

JsonTextResult<uint16_t> JsonTextReader::decode_hex_escape() {
  // Expects index_ just past the 'u'. With fewer than four characters left the position moves to
  // the end, so the error is placed there.
  if (text_.size() - index_ < 4) {
    index_ = text_.size();
    return std::unexpected(error(kEofString));
  }
  int v = 0;
  bool ok = true;
  // All four characters are taken even when one is not a hex digit, which puts the error at the
  // end of the escape and not in its middle.
  for (int k = 0; k < 4; ++k) {
    const int h = hex_value(text_[index_ + static_cast<size_t>(k)]);
    if (h < 0) ok = false;
    v = v * 16 + (h < 0 ? 0 : h);
  }
  index_ += 4;
  if (!ok) return std::unexpected(error(kInvalidEscape));
  return static_cast<uint16_t>(v);
}

JsonTextResult<void> JsonTextReader::parse_unicode_escape(std::string& out) {
  auto n = decode_hex_escape();
  if (!n) return std::unexpected(n.error());
  // A trailing surrogate cannot come first. Outside the surrogate range the unit is a code point
  // by itself and is appended directly.
  if (*n >= 0xDC00 && *n <= 0xDFFF) return std::unexpected(error(kLoneSurrogate));
  if (*n < 0xD800 || *n > 0xDBFF) {
    platform::append_utf8(out, *n);
    return {};
  }
  for (char want : {'\\', 'u'}) {
    if (index_ >= text_.size()) return std::unexpected(error(kEofString));
    if (text_[index_++] != want) return std::unexpected(error(kEndOfHex));
  }
  auto n2 = decode_hex_escape();
  if (!n2) return std::unexpected(n2.error());
  if (*n2 < 0xDC00 || *n2 > 0xDFFF) return std::unexpected(error(kLoneSurrogate));
  // Each half carries ten bits above a base of 0x10000: D83D and DE00 give (0x3D << 10 | 0x200) +
  // 0x10000 = 0x1F600.
  platform::append_utf8(out, ((static_cast<uint32_t>(*n - 0xD800) << 10) | static_cast<uint32_t>(*n2 - 0xDC00)) + 0x10000);
  return {};
}

// The opening quote must already be consumed. Unescaped stretches are copied in one go from start,
// and the pending stretch is flushed before each escape and at the closing quote. Callers pass an
// empty string, since text is appended and the UTF-8 check covers all of out.
JsonTextResult<void> JsonTextReader::parse_string(std::string& out) {
  size_t start = index_;
  for (;;) {
    while (index_ < text_.size()) {
      const auto b = static_cast<uint8_t>(text_[index_]);
      if (b == '"' || b == '\\' || b < 0x20) break;
      ++index_;
    }
    if (index_ == text_.size()) return std::unexpected(error(kEofString));
    const auto b = static_cast<uint8_t>(text_[index_]);
    if (b == '"') {
      out.append(text_.data() + start, index_ - start);
      ++index_;
      // The check waits for the closing quote because the scan lets bytes from 0x80 up through
      // unexamined.
      if (!valid_utf8(out)) return std::unexpected(error("invalid unicode code point"));
      return {};
    }
    if (b == '\\') {
      out.append(text_.data() + start, index_ - start);
      ++index_;
      if (index_ >= text_.size()) return std::unexpected(error(kEofString));
      const char c = text_[index_++];
      switch (c) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u':
          if (auto r = parse_unicode_escape(out); !r) return r;
          break;
        default: return std::unexpected(error(kInvalidEscape));
      }
      // The next stretch begins after the escape; without this the escape's raw characters would
      // be copied as well.
      start = index_;
      continue;
    }
    // Consuming the control character first makes the error point at it. For a raw newline that
    // means column 0 of the following line.
    ++index_;
    return std::unexpected(error(kControl));
  }
}

JsonTextResult<void> JsonTextReader::ignore_string() {
  for (;;) {
    while (index_ < text_.size()) {
      const auto b = static_cast<uint8_t>(text_[index_]);
      if (b == '"' || b == '\\' || b < 0x20) break;
      ++index_;
    }
    if (index_ == text_.size()) return std::unexpected(error(kEofString));
    const auto b = static_cast<uint8_t>(text_[index_]);
    if (b == '"') {
      ++index_;
      return {};
    }
    if (b != '\\') return std::unexpected(error(kControl));
    ++index_;
    if (index_ >= text_.size()) return std::unexpected(error(kEofString));
    const char c = text_[index_++];
    switch (c) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
      case 'u':
        if (auto r = decode_hex_escape(); !r) return std::unexpected(r.error());
        break;
      default: return std::unexpected(error(kInvalidEscape));
    }
  }
}

// Checks the shape of a number whose minus sign, if present, is already consumed. No value is
// computed, so 1e999 can be skipped although parse_number would refuse it.
JsonTextResult<void> JsonTextReader::ignore_number() {
  const uint8_t c = peek_or_null();
  // The guard keeps index_ within the text; at the end c is 0 and falls through to the invalid
  // number error.
  if (index_ < text_.size()) ++index_;
  if (c == '0') {
    if (is_digit(peek_or_null())) return std::unexpected(peek_error(kInvalidNumber));
  } else if (c >= '1' && c <= '9') {
    while (is_digit(peek_or_null())) ++index_;
  } else {
    return std::unexpected(error(kInvalidNumber));
  }
  if (peek_or_null() == '.') {
    ++index_;
    bool any = false;
    while (is_digit(peek_or_null())) {
      ++index_;
      any = true;
    }
    if (!any) return std::unexpected(peek_error(kInvalidNumber));
  }
  if (peek_or_null() == 'e' || peek_or_null() == 'E') {
    ++index_;
    if (peek_or_null() == '+' || peek_or_null() == '-') ++index_;
    const uint8_t d = peek_or_null();
    if (index_ < text_.size()) ++index_;
    if (!is_digit(d)) return std::unexpected(error(kInvalidNumber));
    while (is_digit(peek_or_null())) ++index_;
  }
  return {};
}

JsonTextResult<void> JsonTextReader::ignore_value() {
  // Nesting is kept in this string and not on the call stack, so skipping uses neither recursion
  // nor the depth budget of enter(). enclosing holds the container directly around the value being
  // read, and frames the ones outside it.
  std::string frames;  // open '[' and '{' below the current one
  std::optional<char> enclosing;
  for (;;) {
    auto p = skip_whitespace();
    if (!p) return std::unexpected(peek_error(kEofValue));
    std::optional<char> frame;
    switch (*p) {
      case 'n':
        ++index_;
        if (auto r = parse_ident("ull"); !r) return r;
        break;
      case 't':
        ++index_;
        if (auto r = parse_ident("rue"); !r) return r;
        break;
      case 'f':
        ++index_;
        if (auto r = parse_ident("alse"); !r) return r;
        break;
      case '-':
        ++index_;
        if (auto r = ignore_number(); !r) return r;
        break;
      case '"':
        ++index_;
        if (auto r = ignore_string(); !r) return r;
        break;
      case '[':
      case '{':
        // The container around the new one moves to the outer stack, and the new bracket becomes
        // current below.
        if (enclosing) frames += *enclosing;
        enclosing.reset();
        ++index_;
        frame = static_cast<char>(*p);
        break;
      default:
        if (is_digit(*p)) {
          if (auto r = ignore_number(); !r) return r;
          break;
        }
        return std::unexpected(peek_error(kExpectedValue));
    }
    bool accept_comma;
    char cur;
    if (frame) {
      // Nothing has been read in a container just opened, so a comma is not allowed yet, but an
      // immediate closing bracket is.
      accept_comma = false;
      cur = *frame;
    } else if (enclosing) {
      accept_comma = true;
      cur = *enclosing;
      enclosing.reset();
    } else if (!frames.empty()) {
      accept_comma = true;
      cur = frames.back();
      frames.pop_back();
    } else {
      return {};
    }
    // Closes as many containers as end here before going on. In [1,{"a":2}] the 2 is followed by
    // }, which brings [ back from frames, and then ] finds frames empty and ends the whole value.
    for (;;) {
      auto q = skip_whitespace();
      if (q && *q == ',' && accept_comma) {
        ++index_;
        break;
      }
      if (q && ((*q == ']' && cur == '[') || (*q == '}' && cur == '{'))) {
        ++index_;
        if (frames.empty()) return {};
        cur = frames.back();
        frames.pop_back();
        accept_comma = true;
        continue;
      }
      if (q) {
        // After an element only a comma or the matching bracket may come. Right after an opening
        // bracket any other byte is taken as the start of the first element and is judged by the
        // outer loop.
        if (accept_comma)
          return std::unexpected(peek_error(cur == '[' ? "expected `,` or `]`" : "expected `,` or `}`"));
        break;
      }
      return std::unexpected(peek_error(cur == '[' ? kEofList : kEofObject));
    }
    // An object member's key and colon are read here, so the outer loop always starts at a value.
    // A trailing comma also ends up here, where } is not the quote a key needs.
    if (cur == '{') {
      auto k = skip_whitespace();
      if (!k) return std::unexpected(peek_error(kEofValue));
      if (*k != '"') return std::unexpected(peek_error(kKeyString));
      ++index_;
      if (auto r = ignore_string(); !r) return r;
      auto c = skip_whitespace();
      if (!c) return std::unexpected(peek_error(kEofObject));
      if (*c != ':') return std::unexpected(peek_error("expected `:`"));
      ++index_;
    }
    enclosing = cur;
  }
}

// Returns true with the position at the next element, or false at ']' without consuming it, which
// end_seq does. first must start as true for each list and is cleared here. The caller has to read
// the element before asking again.
JsonTextResult<bool> JsonTextReader::next_element(bool& first) {
  auto p = skip_whitespace();
  if (!p) return std::unexpected(peek_error(kEofList));
  if (*p == ']') return false;
  if (first) {
    first = false;
    return true;
  }
  if (*p != ',') return std::unexpected(peek_error("expected `,` or `]`"));
  ++index_;
  // Looking past the comma catches [1,] here, with an error of its own, before an element is
  // attempted.
  auto q = skip_whitespace();
  if (!q) return std::unexpected(peek_error(kEofValue));
  if (*q == ']') return std::unexpected(peek_error(kTrailingComma));
  return true;
}

// Returns the decoded key, or nullopt at '}', which is left for end_map. An empty key "" is a real
// key and differs from nullopt. colon() has to follow before the value is read.
JsonTextResult<std::optional<std::string>> JsonTextReader::next_key(bool& first) {
  auto p = skip_whitespace();
  if (!p) return std::unexpected(peek_error(kEofObject));
  if (*p == '}') return std::optional<std::string>();
  if (first) {
    first = false;
    if (*p != '"') return std::unexpected(peek_error(kKeyString));
  } else if (*p == ',') {
    ++index_;
    auto q = skip_whitespace();
    if (!q) return std::unexpected(peek_error(kEofValue));
    if (*q == '}') return std::unexpected(peek_error(kTrailingComma));
    if (*q != '"') return std::unexpected(peek_error(kKeyString));
  } else {
    return std::unexpected(peek_error("expected `,` or `}`"));
  }
  ++index_;
  std::string key;
  if (auto r = parse_string(key); !r) return std::unexpected(r.error());
  return std::optional<std::string>(std::move(key));
}

JsonTextResult<void> JsonTextReader::colon() {
  auto p = skip_whitespace();
  if (!p) return std::unexpected(peek_error(kEofObject));
  if (*p != ':') return std::unexpected(peek_error("expected `:`"));
  ++index_;
  return {};
}

// Consumes the ']' that next_element stopped at. It also serves callers that stop reading early:
// leftover elements then give an error, with a comma directly before ']' told apart from other
// extra content.
JsonTextResult<void> JsonTextReader::end_seq() {
  auto p = skip_whitespace();
  if (!p) return std::unexpected(peek_error(kEofList));
  if (*p == ']') {
    ++index_;
    return {};
  }
  if (*p == ',') {
    ++index_;
    auto q = skip_whitespace();
    if (q && *q == ']') return std::unexpected(peek_error(kTrailingComma));
  }
  return std::unexpected(peek_error(kTrailingChars));
}

JsonTextResult<void> JsonTextReader::end_map() {
  auto p = skip_whitespace();
  if (!p) return std::unexpected(peek_error(kEofObject));
  if (*p == '}') {
    ++index_;
    return {};
  }
  // Unlike end_seq, this does not look beyond the comma, so a further member after it is reported
  // as a trailing comma too.
  if (*p == ',') return std::unexpected(peek_error(kTrailingComma));
  return std::unexpected(peek_error(kTrailingChars));
}

// Builds a tree by calling itself for elements and members. The depth taken by enter() limits that
// recursion, and each way out of a container after a successful enter() gives it back through
// leave(). On failure the partial container is discarded.
JsonTextResult<JsonValue> JsonTextReader::parse_value() {
  auto p = skip_whitespace();
  if (!p) return std::unexpected(peek_error(kEofValue));
  switch (*p) {
    case 'n':
      ++index_;
      if (auto r = parse_ident("ull"); !r) return std::unexpected(r.error());
      return JsonValue(nullptr);
    case 't':
      ++index_;
      if (auto r = parse_ident("rue"); !r) return std::unexpected(r.error());
      return JsonValue(true);
    case 'f':
      ++index_;
      if (auto r = parse_ident("alse"); !r) return std::unexpected(r.error());
      return JsonValue(false);
    case '-': {
      // start keeps the index of the minus while index_ moves past it, so from_chars later sees
      // the sign.
      const size_t start = index_++;
      auto n = parse_number(false, start);
      if (!n) return std::unexpected(n.error());
      return n->to_value();
    }
    case '"': {
      ++index_;
      std::string s;
      if (auto r = parse_string(s); !r) return std::unexpected(r.error());
      return JsonValue(std::move(s));
    }
    case '[': {
      if (!enter()) return std::unexpected(peek_error(kRecursion));
      ++index_;
      JsonValue arr = JsonValue::array();
      bool first = true;
      for (;;) {
        auto more = next_element(first);
        if (!more) {
          leave();
          return std::unexpected(more.error());
        }
        if (!*more) break;
        auto v = parse_value();
        if (!v) {
          leave();
          return std::unexpected(v.error());
        }
        arr.push_back(std::move(*v));
      }
      leave();
      if (auto e = end_seq(); !e) return std::unexpected(e.error());
      return arr;
    }
    case '{': {
      if (!enter()) return std::unexpected(peek_error(kRecursion));
      ++index_;
      JsonValue obj = JsonValue::object();
      bool first = true;
      for (;;) {
        auto key = next_key(first);
        if (!key) {
          leave();
          return std::unexpected(key.error());
        }
        if (!*key) break;
        auto c = colon();
        // A missing colon is turned into a failed value, so both failures share the one branch
        // that calls leave().
        auto v = c ? parse_value() : JsonTextResult<JsonValue>(std::unexpected(c.error()));
        if (!v) {
          leave();
          return std::unexpected(v.error());
        }
        obj[std::move(**key)] = std::move(*v);  // a repeated key keeps the last value
      }
      leave();
      if (auto e = end_map(); !e) return std::unexpected(e.error());
      return obj;
    }
    default:
      if (is_digit(*p)) {
        // The first digit is left unread because parse_number consumes it itself.
        auto n = parse_number(true, index_);
        if (!n) return std::unexpected(n.error());
        return n->to_value();
      }
      return std::unexpected(peek_error(kExpectedValue));
  }
}

// Expects whitespace to be skipped already. Scalars are parsed in order to quote them, as in:
// invalid type: integer `7`, expected a string. Arrays and objects are only named and stay unread.
// If the value is itself malformed, its syntax error is returned in place of the type error.
JsonTextError JsonTextReader::invalid_type_here(std::string_view expecting) {
  std::string met;
  const uint8_t b = peek_or_null();
  switch (b) {
    case 'n':
      ++index_;
      if (auto r = parse_ident("ull"); !r) return r.error();
      met = "null";
      break;
    case 't':
      ++index_;
      if (auto r = parse_ident("rue"); !r) return r.error();
      met = "boolean `true`";
      break;
    case 'f':
      ++index_;
      if (auto r = parse_ident("alse"); !r) return r.error();
      met = "boolean `false`";
      break;
    case '"': {
      ++index_;
      std::string s;
      if (auto r = parse_string(s); !r) return r.error();
      met = "string " + quote_for_message(s);
      break;
    }
    case '[': met = "sequence"; break;
    case '{': met = "map"; break;
    default:
      if (b == '-' || is_digit(b)) {
        const size_t start = index_;
        if (b == '-') ++index_;
        auto n = parse_number(b != '-', start);
        if (!n) return n.error();
        met = n->describe();
        break;
      }
      return peek_error(kExpectedValue);
  }
  return error(msg_invalid_type(met, expecting));
}

JsonTextResult<std::string> JsonTextReader::parse_string_value() {
  auto p = skip_whitespace();
  if (!p) return std::unexpected(peek_error(kEofValue));
  if (*p != '"') return std::unexpected(invalid_type_here("a string"));
  ++index_;
  std::string s;
  if (auto r = parse_string(s); !r) return std::unexpected(r.error());
  return s;
}

// type_word is what the error says was expected. With a max of 255, 300 and -1 are invalid values
// because they are integers out of range, while 1.0 is an invalid type. -0 and integers beyond 64
// bits also count as floats here.
JsonTextResult<uint64_t> JsonTextReader::parse_unsigned_value(uint64_t max, std::string_view type_word) {
  auto p = skip_whitespace();
  if (!p) return std::unexpected(peek_error(kEofValue));
  if (*p != '-' && !is_digit(*p)) return std::unexpected(invalid_type_here(type_word));
  const size_t start = index_;
  if (*p == '-') ++index_;
  auto n = parse_number(*p != '-', start);
  if (!n) return std::unexpected(n.error());
  switch (n->kind) {
    case JsonNumber::Kind::Unsigned:
      if (n->u <= max) return n->u;
      return std::unexpected(error(msg_invalid_value(n->describe(), type_word)));
    case JsonNumber::Kind::Signed:
      return std::unexpected(error(msg_invalid_value(n->describe(), type_word)));
    default:
      return std::unexpected(error(msg_invalid_type(n->describe(), type_word)));
  }
}

JsonTextResult<void> JsonTextReader::end() {
  // Meant for after the outermost value: anything but whitespace left in the text is an error.
  if (skip_whitespace()) return std::unexpected(peek_error(kTrailingChars));
  return {};
}

// A record may be written as an object or as an array; the result is true for an object and must
// be passed on to end_record. Success has taken one level of depth and consumed the bracket. After
// an error no depth is held, so end_record must not be called.
JsonTextResult<bool> JsonTextReader::begin_record(std::string_view expecting) {
  auto p = skip_whitespace();
  if (!p) return std::unexpected(peek_error(kEofValue));
  if (*p == '{' || *p == '[') {
    if (!enter()) return std::unexpected(peek_error(kRecursion));
    ++index_;
    return *p == '{';
  }
  return std::unexpected(invalid_type_here(expecting));
}

JsonTextResult<void> JsonTextReader::end_record(bool object, std::optional<JsonTextError> failure) {
  // Depth is returned first, so it is balanced whether or not the record closes properly.
  leave();
  // Closing is attempted even after a failure, because it can move index_ past the bracket, and a
  // failure without a position, such as a missing field, is then placed at that bracket. The
  // earlier failure takes precedence over an error from closing.
  auto closed = object ? end_map() : end_seq();
  if (failure) return std::unexpected(fix_position(std::move(*failure)));
  return closed;
}

}  // namespace lumivo_model
