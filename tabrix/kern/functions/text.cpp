// Text functions: measuring, cutting, case and cleaning, character codes,
// substitution, joining and splitting, and the conversions between numbers
// and texts. Positions and lengths count Unicode scalar values. (FIND,
// SEARCH, EXACT, CONCATENATE, VALUE, UPPER and LOWER live with the
// evaluator's kernels.)
//
// [SECTION] shared readings
// [SECTION] measuring and cutting
// [SECTION] case and cleaning
// [SECTION] character codes
// [SECTION] substitution and delimiters
// [SECTION] joining and splitting
// [SECTION] numbers as texts

#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

#include "shared/platform/unicode.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/functions/lifting.hpp"
#include "tabrix/kern/input/coerce.hpp"
#include "tabrix/kern/numfmt/code_convert.hpp"

namespace tabrix_kern::functions {
namespace {

// The longest text a cell holds; longer results are refused before they are built.
constexpr std::size_t kMaxTextChars = 32767;

using platform::byte_offset_of_char;
using platform::char_count;

// One constant serves rules with different result types, because std::unexpected converts to
// std::expected whatever its value type is.
constexpr std::unexpected<ErrorCode> kValueError{ErrorCode::Value};

Value text_value(std::string_view s) { return Value::text(SharedText(s)); }

// ---------------------------------------------------------------------------
// [SECTION] shared readings
// ---------------------------------------------------------------------------

// A count: absent or empty the default, negative #VALUE!, then truncated.
std::expected<std::uint64_t, ErrorCode> read_count(std::span<const Value> v, std::size_t i, double fallback) {
  auto n = read_optional(v, i, fallback);
  if (!n) return std::unexpected(n.error());
  // The sign is tested before the fraction is cut, so -0.5 is refused instead of becoming 0, and
  // no negative number reaches the unsigned conversion.
  if (*n < 0) return kValueError;
  return to_uint64(*n);
}

// ---------------------------------------------------------------------------
// [SECTION] measuring and cutting
// ---------------------------------------------------------------------------

KernelResult len_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  return Value::number(double(char_count(text->view())));
}

// Both cuts are made in characters and then turned into byte offsets, so a multi-byte character is
// not split.
template <bool Left>
KernelResult left_right_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  auto count = read_count(v, 1, 1);
  if (!count) return std::unexpected(count.error());
  std::string_view s = text->view();
  if (Left) return text_value(s.substr(0, byte_offset_of_char(s, *count)));
  std::size_t length = char_count(s);
  // Capping the count keeps length - k from wrapping. For "abcde" a count of 2 cuts at character 3
  // and returns "de"; a count of 9 is capped to 5 and returns the whole text.
  std::size_t k = std::min<std::uint64_t>(*count, length);
  return text_value(s.substr(byte_offset_of_char(s, length - k)));
}

// The characters [from, to) of a text: the slice rule of MID and REPLACE.
struct Slice {
  // Zero-based character positions, not bytes, with from <= to <= length. Callers rely on this
  // when they subtract one from the other.
  std::size_t from = 0;
  std::size_t to = 0;
};
std::expected<Slice, ErrorCode> read_slice(std::span<const Value> v, std::size_t at, std::size_t length) {
  auto start = read_optional(v, at, 0);
  if (!start) return std::unexpected(start.error());
  auto count = read_optional(v, at + 1, 0);
  if (!count) return std::unexpected(count.error());
  // The default of 0 makes a blank start fail here, while a blank count is a valid empty slice. A
  // start of 1 or more also keeps the subtraction below from wrapping.
  if (*start < 1 || *count < 0) return kValueError;
  // Start counts from 1. With length 5, start 2 and count 3 the slice is 1 to 4; start 9 is capped
  // to 5 and gives an empty slice at the end.
  std::uint64_t from = std::min<std::uint64_t>(length, to_uint64(*start) - 1);
  // The inner minimum stops from + count from wrapping past the 64-bit range when the count is
  // huge.
  std::uint64_t to = std::min<std::uint64_t>(length, from + std::min<std::uint64_t>(to_uint64(*count), UINT64_MAX - from));
  return Slice{std::size_t(from), std::size_t(to)};
}

KernelResult mid_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  std::string_view s = text->view();
  auto slice = read_slice(v, 1, char_count(s));
  if (!slice) return std::unexpected(slice.error());
  std::size_t a = byte_offset_of_char(s, slice->from), b = byte_offset_of_char(s, slice->to);
  return text_value(s.substr(a, b - a));
}

KernelResult replace_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  std::string_view s = text->view();
  std::size_t length = char_count(s);
  auto slice = read_slice(v, 1, length);
  if (!slice) return std::unexpected(slice.error());
  // Read after the slice, so a bad start or count is reported ahead of an error in the
  // replacement.
  auto replacement = text_arg(v[3]);
  if (!replacement) return std::unexpected(replacement.error());
  // Measured in characters before anything is built. Replacing two characters of "abcdef" from
  // position 3 with "X" gives 6 - 2 + 1 = 5, the length of "abXef".
  if (length - (slice->to - slice->from) + char_count(replacement->view()) > kMaxTextChars) return kValueError;
  std::size_t a = byte_offset_of_char(s, slice->from), b = byte_offset_of_char(s, slice->to);
  std::string out;
  out.reserve(s.size() + replacement->size());
  out.append(s.substr(0, a)).append(replacement->view()).append(s.substr(b));
  return text_value(out);
}

// Times first, then the text; the result is refused past the cell limit.
KernelResult rept_rule(std::span<const Value> v) {
  auto times = read_optional(v, 1, 0);
  if (!times) return std::unexpected(times.error());
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  if (*times < 0) return kValueError;
  double n = std::trunc(*times);
  double chars = double(char_count(text->view()));
  // The product is taken in floating point, so a huge count cannot overflow. For a text that is
  // not empty, passing this test bounds n by the cell limit, which the conversion and reserve
  // below depend on.
  if (chars * n > double(kMaxTextChars)) return kValueError;
  // An empty text passes the limit with any count, so it must leave here or the loop could run for
  // an enormous n.
  if (chars == 0) return text_value("");
  std::string out;
  out.reserve(text->size() * std::size_t(n));
  for (std::size_t i = 0; i < std::size_t(n); ++i) out.append(text->view());
  return text_value(out);
}

// ---------------------------------------------------------------------------
// [SECTION] case and cleaning
// ---------------------------------------------------------------------------

std::string proper_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Carries over whether the previous character was a letter. Whatever follows a non-letter is
  // capitalised, so "o'neill 2nd" becomes "O'Neill 2Nd".
  bool after_letter = false;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 0;
    char32_t c = decode_utf8(s, i, n);
    std::string_view one = s.substr(i, n);
    out.append(after_letter ? lower_full(one) : upper_full(one));
    after_letter = (c < 128 && std::isalpha(int(c))) || platform::is_alphabetic(c);
    i += n;
  }
  return out;
}

// Strips the outer spaces and shrinks inner runs to one. Only the ASCII space counts; tabs and
// no-break spaces stay inside the words. Working on bytes is sound because that byte value never
// occurs within a multi-byte UTF-8 character.
std::string trim_text(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    // i equals j only when trailing spaces ran to the end. The separator is written ahead of a
    // word, never after one, so the result cannot end in a space.
    if (j > i) {
      if (!out.empty()) out.push_back(' ');
      out.append(s.substr(i, j - i));
    }
    i = j;
  }
  return out;
}

std::string clean_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 0;
    char32_t c = decode_utf8(s, i, n);
    // The test is on the decoded character, because bytes 0x80 to 0x9F also occur inside ordinary
    // ones: "À" is stored as C3 80 and must survive.
    if (!(c <= 0x1F || (c >= 0x7F && c <= 0x9F))) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

// Wraps a plain string function as a rule, passing on an error from reading the text.
template <std::string (*Rule)(std::string_view)>
KernelResult text_unary_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  return text_value(Rule(text->view()));
}

// ---------------------------------------------------------------------------
// [SECTION] character codes
// ---------------------------------------------------------------------------

// Windows-1252 at 128 to 159; the five unassigned positions stand for the
// control characters of the same number.
constexpr std::array<char32_t, 32> kCp1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

template <bool Unicode>
KernelResult char_rule(std::span<const Value> v) {
  auto n = read_number(v[0]);
  if (!n) return std::unexpected(n.error());
  // Converting a NaN or an out-of-range double to an integer is undefined in C++, so the number is
  // brought into range first. For CHAR, -5 becomes 0 and is then refused; 65.9 is cut to 65 and
  // gives "A".
  double clamped = std::isnan(*n) ? 0 : std::clamp(*n, 0.0, 4294967295.0);
  auto code = std::uint32_t(clamped);
  char32_t c;
  if (Unicode) {
    // Surrogates and numbers past 0x10FFFF are not Unicode scalar values and have no valid UTF-8
    // form.
    if (code >= 0x110000 || (code >= 0xD800 && code <= 0xDFFF)) return kValueError;
    c = code;
  } else {
    if (code < 1 || code > 255) return kValueError;
    // Only 128 to 159 differ from Unicode: 128 reads entry 0 and gives the euro sign, while 233 is
    // "é" directly.
    c = code >= 128 && code <= 159 ? kCp1252[code - 128] : char32_t(code);
  }
  std::string out;
  platform::append_utf8(out, c);
  return text_value(out);
}

template <bool Unicode>
KernelResult code_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  // There must be at least one byte before the first character can be decoded.
  if (text->empty()) return kValueError;
  std::size_t n = 0;
  char32_t c = decode_utf8(text->view(), 0, n);
  if (Unicode) return Value::number(double(c));
  // The inverse of the table lookup in char_rule, so CODE undoes CHAR: the euro sign is found at
  // entry 0 and gives 128.
  for (std::size_t i = 0; i < kCp1252.size(); ++i)
    if (kCp1252[i] == c) return Value::number(double(128 + i));
  // Characters below 256 are their own code, so "é" gives 233. One outside the code page, such as
  // a Cyrillic letter, gives 63, the code of a question mark.
  return Value::number(c < 256 ? double(c) : 63.0);
}

// ---------------------------------------------------------------------------
// [SECTION] substitution and delimiters
// ---------------------------------------------------------------------------

// Start bytes of the non-overlapping occurrences, from the left; an empty
// delimiter occurs at every character boundary.
std::vector<std::size_t> occurrences(std::string_view text, std::string_view delimiter) {
  std::vector<std::size_t> at;
  // Searching for an empty text would match without moving forward, so the boundaries are listed
  // by decoding instead. "ab" gives 0, 1 and 2; an empty text still gives the single boundary 0.
  if (delimiter.empty()) {
    for (std::size_t i = 0; i < text.size();) {
      at.push_back(i);
      std::size_t n = 0;
      decode_utf8(text, i, n);
      i += n;
    }
    at.push_back(text.size());
    return at;
  }
  // The search resumes behind the whole match, so "aa" is found in "aaa" once, at 0.
  for (std::size_t i = text.find(delimiter); i != std::string_view::npos; i = text.find(delimiter, i + delimiter.size()))
    at.push_back(i);
  return at;
}

template <bool Before>
KernelResult before_after_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  auto delimiter = text_arg(v[1]);
  if (!delimiter) return std::unexpected(delimiter.error());
  auto instance = read_optional(v, 2, 1);
  if (!instance) return std::unexpected(instance.error());
  std::int64_t n = to_int64(*instance);
  // An instance such as 0.5 is cut to 0 and is refused as well, since counting starts at 1 from
  // either end.
  if (n == 0) return kValueError;
  std::string_view s = text->view();
  std::vector<std::size_t> at = occurrences(s, delimiter->view());
  std::uint64_t m = at.size();
  // Negating the lowest 64-bit integer would overflow, so one is added before the negation and
  // again after it: -3 becomes 2, then 3.
  std::uint64_t magnitude = n > 0 ? std::uint64_t(n) : std::uint64_t(-(n + 1)) + 1;
  if (magnitude > m) return std::unexpected(ErrorCode::NA);
  // Negative instances count from the right. In "a-b-c" the dashes are at 1 and 3, so instance -1
  // picks 3: the text before it is "a-b" and the text after it "c".
  std::size_t pick = n > 0 ? at[magnitude - 1] : at[m - magnitude];
  if (Before) return text_value(s.substr(0, pick));
  return text_value(s.substr(pick + delimiter->size()));
}

KernelResult substitute_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  auto old_text = text_arg(v[1]);
  if (!old_text) return std::unexpected(old_text.error());
  auto new_text = text_arg(v[2]);
  if (!new_text) return std::unexpected(new_text.error());
  // Must precede the search, because occurrences would report an empty text at every character
  // boundary.
  if (old_text->empty()) return Value::text(*text);
  std::string_view s = text->view(), o = old_text->view(), r = new_text->view();
  std::vector<std::size_t> at = occurrences(s, o);
  if (v.size() > 3 && !v[3].is_empty()) {
    auto n = value_to_number(v[3]);
    if (!n) return std::unexpected(n.error());
    double k = std::trunc(*n);
    if (!(k >= 1)) return kValueError;
    // An instance past the last match leaves the text unchanged, unlike before_after_rule, which
    // answers #N/A. The comparison is made before the conversion to an index, so a huge k cannot
    // overflow it.
    if (k > double(at.size())) return Value::text(*text);
    // Keeping just the chosen match lets the length check and the loop below serve both one
    // replacement and all of them.
    at = {at[std::size_t(k) - 1]};
  }
  // Floating point allows the difference to be negative when the new text is shorter. Turning both
  // dashes of "a-b-c" into double dashes gives 5 + 2 * (2 - 1) = 7.
  double chars = double(char_count(s)) + double(at.size()) * (double(char_count(r)) - double(char_count(o)));
  if (chars > double(kMaxTextChars)) return kValueError;
  std::string out;
  std::size_t last = 0;
  // last is the byte just past the previous match. Each round copies the untouched stretch before
  // the match, and the rest of the text follows after the loop.
  for (std::size_t p : at) {
    out.append(s.substr(last, p - last)).append(r);
    last = p + o.size();
  }
  out.append(s.substr(last));
  return text_value(out);
}

// ---------------------------------------------------------------------------
// [SECTION] joining and splitting
// ---------------------------------------------------------------------------

// Joins the texts of every value of the arguments (row order), with the
// delimiter between kept texts; the first error value is the result.
Operand join_values(EvalContext& ctx, std::span<const Node> args, std::string_view delimiter, bool skip_empty) {
  std::string out;
  std::size_t chars = 0, delimiter_chars = char_count(delimiter);
  // An empty output does not show whether a text has been kept: joining an empty text and "a" with
  // a comma, nothing skipped, must give ",a". Hence the separate flag.
  bool first = true;
  for (const Node& arg : args) {
    ArrayPtr array = to_array(ctx, evaluate(ctx, arg));
    for (const Value& v : array->values) {
      // Tested before the text conversion. The return also leaves the remaining arguments
      // unevaluated.
      if (v.is_error()) return v;
      SharedText t = value_to_text(v);
      if (skip_empty && t.empty()) continue;
      std::size_t add = char_count(t.view()) + (first ? 0 : delimiter_chars);
      // Checked before each append, so the output never grows past the limit while large ranges
      // are joined.
      if (chars + add > kMaxTextChars) return error_operand(ErrorCode::Value);
      chars += add;
      if (!first) out.append(delimiter);
      out.append(t.view());
      first = false;
    }
  }
  return text_value(out);
}

Operand fn_concat(EvalContext& ctx, std::span<const Node> args) { return join_values(ctx, args, "", false); }

Operand fn_textjoin(EvalContext& ctx, std::span<const Node> args) {
  auto delimiter = eval_text(ctx, args[0]);
  if (!delimiter) return error_operand(delimiter.error());
  auto ignore = eval_bool(ctx, args[1]);
  return join_values(ctx, args.subspan(2), delimiter->view(), ignore ? *ignore : true);
}

// The pieces are views into s, so its text must outlive them. There is at least one piece, and
// neighbouring delimiters leave empty ones: "a,,b" gives "a", an empty piece and "b".
std::vector<std::string_view> split_all(std::string_view s, std::string_view delimiter) {
  std::vector<std::string_view> pieces;
  // An empty delimiter would match at the same place forever, so the text stays whole.
  if (delimiter.empty()) return {s};
  std::size_t last = 0;
  for (std::size_t p = s.find(delimiter); p != std::string_view::npos; p = s.find(delimiter, last)) {
    pieces.push_back(s.substr(last, p - last));
    last = p + delimiter.size();
  }
  pieces.push_back(s.substr(last));
  return pieces;
}

// Arrays that functions build are refused past this many values.
constexpr std::uint64_t kMaxBuiltValues = 4000000;

Operand fn_textsplit(EvalContext& ctx, std::span<const Node> args) {
  auto text = eval_text(ctx, args[0]);
  auto column = eval_text(ctx, args[1]);
  if (!text || !column) return error_operand(ErrorCode::Value);
  // Stays unset when the row delimiter is missing or empty, and the whole text then forms a single
  // line.
  std::optional<SharedText> row;
  if (args.size() > 2 && args[2].kind() != NodeKind::Missing) {
    auto r = eval_text(ctx, args[2]);
    if (r && !r->empty()) row = *r;
  }
  std::vector<std::vector<std::string_view>> rows;
  std::size_t width = 1;
  for (std::string_view line : row ? split_all(text->view(), row->view()) : std::vector{text->view()}) {
    rows.push_back(split_all(line, column->view()));
    width = std::max(width, rows.back().size());
  }
  // The size is known before any value is built. The multiplication is done in 64 bits, and
  // passing the test also makes both dimensions fit the 32-bit casts below.
  if (std::uint64_t(rows.size()) * width > kMaxBuiltValues) return error_operand(ErrorCode::Value);
  std::vector<Value> values;
  values.reserve(rows.size() * width);
  // The values are laid out row by row, and short rows are padded to the widest. "a,b;c" split at
  // commas and semicolons gives a, b and then c, #N/A.
  for (const auto& pieces : rows)
    for (std::size_t c = 0; c < width; ++c)
      values.push_back(c < pieces.size() ? text_value(pieces[c]) : Value::error(ErrorCode::NA));
  return ValueArray::make(std::uint32_t(rows.size()), std::uint32_t(width), std::move(values));
}

// ---------------------------------------------------------------------------
// [SECTION] numbers as texts
// ---------------------------------------------------------------------------

std::string_view decimal_separator() { return ui_language() == UiLanguage::English ? "." : ","; }
// In each language this differs from the decimal separator. NUMBERVALUE needs that, because it
// drops group marks before it looks for the decimal one.
std::string_view group_separator() {
  switch (ui_language()) {
    case UiLanguage::English: return ",";
    case UiLanguage::Polish: return "\u00A0";
    default: return ".";
  }
}

// The first character of an optional separator argument, or the default.
std::expected<std::string, ErrorCode> read_separator(std::span<const Value> v, std::size_t i, std::string_view fallback) {
  if (i >= v.size() || v[i].is_empty()) return std::string(fallback);
  auto t = text_arg(v[i]);
  if (!t) return std::unexpected(t.error());
  if (t->empty()) return std::string(fallback);
  // The first character may take several bytes, as the no-break space does, so its length comes
  // from decoding. The result is an owned string because t ends with this call.
  std::size_t n = 0;
  decode_utf8(t->view(), 0, n);
  return std::string(t->view().substr(0, n));
}

// A decimal floating-point literal and nothing else.
std::optional<double> parse_decimal_literal(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  // One sign at most is taken off and applied at the end. A second one, as in "+-5", meets the
  // digit scan and leaves it without digits, so the text is refused.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string_view rest = s.substr(i);
  if (platform::equal_ignoring_ascii_case(rest, "inf") || platform::equal_ignoring_ascii_case(rest, "infinity"))
    return negative ? -HUGE_VAL : HUGE_VAL;
  if (platform::equal_ignoring_ascii_case(rest, "nan")) return std::nan("");
  std::size_t digits = 0, points = 0, j = i;
  for (; j < s.size() && (std::isdigit((unsigned char)s[j]) || s[j] == '.'); ++j) {
    if (s[j] == '.') ++points;
    else ++digits;
  }
  // A point may lead or trail, so ".5" and "5." pass, while a lone "." and "1.2.3" do not.
  if (digits == 0 || points > 1) return std::nullopt;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    std::size_t exp_digits = 0;
    while (k < s.size() && std::isdigit((unsigned char)s[k])) ++k, ++exp_digits;
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
    if (exp_digits == 0) return std::nullopt;
    j = k;
  }
  if (j != s.size()) return std::nullopt;
  // Plain strtod follows the process locale, where the decimal mark may be a comma. The "C" locale
  // is created once, on first use, and kept.
  static locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
  // strtod_l needs a terminated string, which a view does not promise.
  std::string copy(s.substr(i));
  double x = strtod_l(copy.c_str(), nullptr, c_locale);
  return negative ? -x : x;
}

KernelResult numbervalue_rule(std::span<const Value> v) {
  auto text = text_arg(v[0]);
  if (!text) return std::unexpected(text.error());
  auto decimal = read_separator(v, 1, decimal_separator());
  if (!decimal) return std::unexpected(decimal.error());
  auto group = read_separator(v, 2, group_separator());
  if (!group) return std::unexpected(group.error());
  std::string_view s = text->view();
  // Read from the original text, because the loop below drops percent signs. With English
  // separators "1,234.5%" is cleaned to "1234.5" and then divided by 100, giving 12.345.
  bool percent = platform::trim_white_space_end(s).ends_with('%');
  std::string cleaned;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 0;
    char32_t c = decode_utf8(s, i, n);
    std::string_view one = s.substr(i, n);
    i += n;
    // The group mark is tested ahead of the decimal mark, so a character given for both is
    // dropped.
    if (platform::is_white_space(c) || c == U'%' || one == *group) continue;
    if (one == *decimal) cleaned.push_back('.');
    else cleaned.append(one);
  }
  // A text that was empty, or held nothing but dropped characters, counts as 0 and not as an
  // error.
  if (cleaned.empty()) return Value::number(0);
  auto x = parse_decimal_literal(cleaned);
  if (!x) return kValueError;
  double result = percent ? *x / 100 : *x;
  return finite_or_num(result);
}

// Rounds half away from zero at d decimals with the snap tolerance.
double round_decimals(double amount, std::int32_t d) {
  // A negative d rounds left of the point: 1250 with d = -2 gives q = 12.5, then 13, then 1300. A
  // very negative d takes p to 0 and the result is no longer finite, which the callers test for.
  double p = std::pow(10.0, double(d));
  double q = amount * p;
  if (std::fabs(q) >= 4503599627370496.0) return q / p;  // whole already
  // Binary products can fall just short of a half: 1.005 * 100 is 100.49999999999999, which
  // std::round alone would take to 100. The push goes away from zero for either sign.
  q += std::copysign(snap_tolerance(q), q);
  return std::round(q) / p;
}

// Two decimals give ".00". Zero and negative counts give nothing, which also keeps a negative
// number out of the unsigned string length.
std::string decimals_suffix(std::int32_t d) { return d >= 1 ? "." + std::string(std::size_t(d), '0') : ""; }

KernelResult fixed_rule(std::span<const Value> v) {
  auto number = read_number(v[0]);
  if (!number) return std::unexpected(number.error());
  auto decimals = read_optional(v, 1, 2);
  if (!decimals) return std::unexpected(decimals.error());
  bool grouping = true;
  if (v.size() > 2 && !v[2].is_empty()) {
    auto no_commas = value_to_bool(v[2]);
    if (!no_commas) return std::unexpected(no_commas.error());
    // The argument asks for no commas, so its meaning is turned round here.
    grouping = !*no_commas;
  }
  std::int32_t d = to_int32(*decimals);
  if (d > 127) return kValueError;  // the code would grow without bound
  // Rounding comes before formatting because a format code cannot express negative decimals:
  // 1234.567 with d = -2 becomes 1200 and is shown with "#,##0".
  double rounded = round_decimals(*number, d);
  if (!std::isfinite(rounded)) return std::unexpected(ErrorCode::Num);
  std::string code = (grouping ? "#,##0" : "0") + decimals_suffix(d);
  return text_value(format_value(Value::number(rounded), code).text);
}

template <bool Dollar>
KernelResult currency_rule(std::span<const Value> v) {
  auto amount = read_number(v[0]);
  if (!amount) return std::unexpected(amount.error());
  auto decimals = read_optional(v, 1, 2);
  if (!decimals) return std::unexpected(decimals.error());
  // Compared as a double, so an oversized count is refused before it is narrowed to 32 bits.
  double dt = std::trunc(*decimals);
  if (dt > 127) return kValueError;
  std::int32_t d = to_int32(dt);
  double rounded = round_decimals(*amount, d);
  if (!std::isfinite(rounded)) return std::unexpected(ErrorCode::Num);
  std::string s = decimals_suffix(d);
  // DOLLAR follows the interface language, while USDOLLAR uses the dollar form in all of them.
  bool euro = !Dollar && ui_language() != UiLanguage::English;
  // The part after the semicolon formats negative amounts: -5 with two decimals shows as ($5.00)
  // in dollars and with a leading minus in euros.
  std::string code = euro ? "#,##0" + s + " €;-#,##0" + s + " €" : "$#,##0" + s + ";($#,##0" + s + ")";
  return text_value(format_value(Value::number(rounded), code).text);
}

KernelResult text_rule(std::span<const Value> v) {
  // Read before the value, so an error in the format is reported ahead of one in the value.
  auto format = text_arg(v[1]);
  if (!format) return std::unexpected(format.error());
  Value value = v[0];
  if (value.is_error()) return std::unexpected(value.as_error());  // an error stays an error
  // A text that reads as a number is formatted as that number; any other text goes to the format
  // as it is.
  if (value.is_text())
    if (auto n = parse_number_text(value.as_text())) value = Value::number(n->value);
  // The caller's code is converted first, whereas FIXED and DOLLAR pass the codes they build
  // straight to format_value.
  std::string code = format_code_to_canonical(format->view());
  return text_value(format_value(value, code).text);
}

KernelResult valuetotext_rule(std::span<const Value> v) {
  double format = 0;
  if (v.size() > 1 && !v[1].is_empty()) {
    auto f = value_to_number(v[1]);
    if (!f) return std::unexpected(f.error());
    format = std::trunc(*f);
  }
  // Tested after the fraction is cut, so 1.7 counts as 1.
  if (format != 0 && format != 1) return kValueError;
  // Only texts are quoted, with inner quotes doubled: say "hi" becomes "say ""hi""". Other values
  // give the same text in both formats.
  if (format == 1 && v[0].is_text()) {
    std::string out = "\"";
    for (char ch : v[0].as_text()) {
      if (ch == '"') out.push_back('"');
      out.push_back(ch);
    }
    out.push_back('"');
    return text_value(out);
  }
  return Value::text(value_to_text(v[0]));
}

// Turns a rule into a handler: lift_values evaluates the arguments and calls Rule with their
// values. Rule is a template argument, so the lambda needs no capture and each instance fits the
// table.
template <KernelResult (*Rule)(std::span<const Value>)>
Operand lifted(EvalContext& ctx, std::span<const Node> args) {
  return lift_values(ctx, args, [](std::span<const Value> v) { return Rule(v); });
}

// CONCAT, TEXTJOIN and TEXTSPLIT are bound without lifting, since they take in or build whole
// arrays themselves. The true or false in an entry picks the variant, as with LEFT and RIGHT.
constexpr Binding kHandlers[] = {
    {"LEN", lifted<len_rule>},
    {"LEFT", lifted<left_right_rule<true>>},
    {"RIGHT", lifted<left_right_rule<false>>},
    {"MID", lifted<mid_rule>},
    {"REPLACE", lifted<replace_rule>},
    {"REPT", lifted<rept_rule>},
    {"PROPER", lifted<text_unary_rule<proper_text>>},
    {"TRIM", lifted<text_unary_rule<trim_text>>},
    {"CLEAN", lifted<text_unary_rule<clean_text>>},
    {"CHAR", lifted<char_rule<false>>},
    {"UNICHAR", lifted<char_rule<true>>},
    {"CODE", lifted<code_rule<false>>},
    {"UNICODE", lifted<code_rule<true>>},
    {"TEXTBEFORE", lifted<before_after_rule<true>>},
    {"TEXTAFTER", lifted<before_after_rule<false>>},
    {"SUBSTITUTE", lifted<substitute_rule>},
    {"CONCAT", fn_concat},
    {"TEXTJOIN", fn_textjoin},
    {"TEXTSPLIT", fn_textsplit},
    {"NUMBERVALUE", lifted<numbervalue_rule>},
    {"FIXED", lifted<fixed_rule>},
    {"TEXT", lifted<text_rule>},
    {"DOLLAR", lifted<currency_rule<false>>},
    {"USDOLLAR", lifted<currency_rule<true>>},
    {"VALUETOTEXT", lifted<valuetotext_rule>},
};

}  // namespace

// The span refers to a table with static storage, so callers may keep it.
std::span<const Binding> text_handlers() { return kHandlers; }

}  // namespace tabrix_kern::functions
