/*
 * Computes one scalar result per call from a span of argument values, for text search, comparison,
 * complex numbers, radix conversion and percent rank. The kernels read their arguments through
 * number_arg and text_arg, which pass an error value straight on as the failure, so the order of
 * those calls settles which of several errors is returned. Optional arguments are looked up by
 * position, and one that was left out counts the same as an empty one. Nothing is shared between
 * calls.
 */
#include "tabrix/kern/calc/kernels.hpp"

#include <cmath>
#include <variant>

#include "tabrix/kern/base/unicode.hpp"
#include "tabrix/kern/calc/eval.hpp"
#include "tabrix/kern/calc/regex.hpp"
#include "tabrix/kern/calc/wildcard.hpp"
#include "tabrix/kern/input/typed_input.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

namespace tabrix_kern {

// ---------------------------------------------------------------------------
// [SECTION] argument conversions
// ---------------------------------------------------------------------------

std::expected<double, ErrorCode> number_arg(const Value& value, double empty_default) {
  // Text that doesn't parse as a number gives #VALUE!, while an error value keeps its own code.
  switch (value.kind()) {
    case ValueKind::Empty: return empty_default;
    case ValueKind::Number: return value.as_number();
    case ValueKind::Bool: return value.as_bool() ? 1.0 : 0.0;
    case ValueKind::Error: return std::unexpected(value.as_error());
    case ValueKind::Text:
      if (auto n = parse_number_text(value.as_text())) return n->value;
      return std::unexpected(ErrorCode::Value);
  }
  return std::unexpected(ErrorCode::Value);
}

// The error test comes first so that an error is passed on as a failure and never turned into its
// display text.
std::expected<SharedText, ErrorCode> text_arg(const Value& value) {
  if (value.is_error()) return std::unexpected(value.as_error());
  return value_to_text(value);
}

// ---------------------------------------------------------------------------
// [SECTION] text kernels
// ---------------------------------------------------------------------------

namespace {

// The bounds test must come first: the span holds only the arguments supplied, so args[i] may not
// exist.
bool absent_or_empty(std::span<const Value> args, std::size_t i) { return i >= args.size() || args[i].is_empty(); }

}  // namespace

// Both modes search from the start character on and add the offset found to the start. With "b" in
// "abcb" from 3, the rest is "cb", the offset is 1 and the result is 4. Positions count decoded
// characters, not UTF-8 bytes.
KernelValue find_kernel(std::span<const Value> args, bool search) {
  auto find = text_arg(args[0]);
  if (!find) return std::unexpected(find.error());
  auto within = text_arg(args[1]);
  if (!within) return std::unexpected(within.error());
  double start = 1;
  if (!absent_or_empty(args, 2)) {
    auto s = number_arg(args[2]);
    if (!s) return std::unexpected(s.error());
    start = *s;
  }
  // Written as a negated comparison so that a NaN start is refused too.
  if (!(start >= 1)) return std::unexpected(ErrorCode::Value);
  std::vector<char32_t> hay = decode_chars(within->view());
  std::int64_t from = saturating_integer(start);
  // A start one past the last character is allowed, so empty text can still be found there: "" in
  // "ab" from 3 gives 3.
  if (std::uint64_t(from) > hay.size() + 1) return std::unexpected(ErrorCode::Value);
  std::size_t skip = std::size_t(from - 1);
  auto found_at = [&](std::size_t s) { return Value::number(double(from) + double(s)); };

  if (!search) {
    std::vector<char32_t> needle = decode_chars(find->view());
    auto it = std::search(hay.begin() + skip, hay.end(), needle.begin(), needle.end());
    // An empty needle matches at once, and when nothing is left to search that match equals the
    // end iterator, so it must not be taken for a failure.
    if (it == hay.end() && !needle.empty()) return std::unexpected(ErrorCode::Value);
    return found_at(std::size_t(it - (hay.begin() + skip)));
  }
  // Only the part after the start is lowered and searched, so the offsets below are relative to
  // it, as found_at expects.
  std::vector<char32_t> rest(hay.begin() + skip, hay.end());
  std::string rest_text;
  for (char32_t c : rest) append_utf8(rest_text, c);
  std::vector<char32_t> lowered = decode_chars(lower_full(rest_text));
  std::vector<char32_t> pattern = decode_chars(lower_full(find->view()));
  // Without a star or question mark an ordinary substring search is enough, and the wildcard
  // matcher is left out.
  bool wild = std::find_if(pattern.begin(), pattern.end(), [](char32_t c) { return c == U'*' || c == U'?'; }) !=
              pattern.end();
  if (!wild) {
    auto it = std::search(lowered.begin(), lowered.end(), pattern.begin(), pattern.end());
    if (it == lowered.end() && !pattern.empty()) return std::unexpected(ErrorCode::Value);
    return found_at(std::size_t(it - lowered.begin()));
  }
  // The pattern matching a prefix of the text from s on is the pattern
  // followed by "*" matching it.
  if (auto s = wildcard_find_chars(pattern, lowered)) return found_at(*s);
  return std::unexpected(ErrorCode::Value);
}

// Compares display texts byte by byte, so case counts and a number equals a text that reads the
// same.
KernelValue exact_kernel(std::span<const Value> args) {
  auto a = text_arg(args[0]);
  if (!a) return std::unexpected(a.error());
  auto b = text_arg(args[1]);
  if (!b) return std::unexpected(b.error());
  return Value::boolean(a->view() == b->view());
}

// The first error in argument order ends the joining, and what was joined so far is dropped.
KernelValue concatenate_kernel(std::span<const Value> args) {
  std::string joined;
  for (const Value& v : args) {
    auto t = text_arg(v);
    if (!t) return std::unexpected(t.error());
    joined.append(t->view());
  }
  return Value::text(SharedText(joined));
}

// Numbers pass through unchanged and empty gives 0. Booleans and texts go through the parser for
// typed input, and whatever it reads as something other than a number gives #VALUE!.
KernelValue value_kernel(std::span<const Value> args) {
  const Value& v = args[0];
  switch (v.kind()) {
    case ValueKind::Empty: return Value::number(0);
    case ValueKind::Number: return v;
    case ValueKind::Error: return std::unexpected(v.as_error());
    default: break;
  }
  SharedText text = value_to_text(v);
  TypedInput typed = parse_input(text.view(), 2000);
  if (const auto* tv = std::get_if<TypedValue>(&typed); tv && tv->value.is_number()) return tv->value;
  return std::unexpected(ErrorCode::Value);
}

// The transform sees the display text, so a number argument also comes back as text.
KernelValue text_unary_kernel(std::span<const Value> args, const std::function<std::string(std::string_view)>& transform) {
  auto t = text_arg(args[0]);
  if (!t) return std::unexpected(t.error());
  return Value::text(SharedText(transform(t->view())));
}

// Errors are decided in the order text, pattern, pattern syntax, flag, search. The flag is the
// fourth argument; the third is not read here.
KernelValue regexextract_kernel(std::span<const Value> args) {
  auto text = text_arg(args[0]);
  if (!text) return std::unexpected(text.error());
  auto pattern = text_arg(args[1]);
  if (!pattern) return std::unexpected(pattern.error());
  std::vector<char32_t> pattern_chars = decode_chars(pattern->view());
  auto compiled = regex_compile(pattern_chars);
  // A pattern that compiles but stops before its last character is refused as well, so trailing
  // characters are not silently ignored.
  if (!compiled || compiled->stop < pattern_chars.size()) return std::unexpected(ErrorCode::Value);
  std::int64_t flag = 0;
  if (!absent_or_empty(args, 3)) {
    auto f = number_arg(args[3]);
    if (!f) return std::unexpected(f.error());
    flag = saturating_integer(*f);
  }
  if (flag != 0 && flag != 1) return std::unexpected(ErrorCode::Value);
  std::vector<char32_t> chars = decode_chars(text->view());
  auto found = regex_search(compiled->regex, regex_subject(chars), 0, flag == 1);
  if (!found) return std::unexpected(found.error());
  // A search that ran but matched nothing gives #N/A, unlike a search that failed, which passes on
  // its own error.
  if (!*found) return std::unexpected(ErrorCode::NA);
  return regex_capture_text(chars, (**found)[0]);
}

// ---------------------------------------------------------------------------
// [SECTION] numeric kernels
// ---------------------------------------------------------------------------

KernelValue format_complex(double real, double imaginary, std::string_view suffix) {
  if (!std::isfinite(real) || !std::isfinite(imaginary)) return std::unexpected(ErrorCode::Num);
  // A zero imaginary part leaves only the real number, without suffix, so 0 and 0 give "0".
  if (imaginary == 0) return Value::text(SharedText(format_general_number(real, 15)));
  // A coefficient of 1 or -1 is left implicit: 3 and -1 give "3-i".
  std::string imag = imaginary == 1 ? "" : imaginary == -1 ? "-" : format_general_number(imaginary, 15);
  std::string out;
  if (real != 0) {
    out = format_general_number(real, 15);
    // Only a positive imaginary part needs a sign added, since a negative one brings its own
    // minus.
    if (imaginary > 0) out += "+";
  }
  out += imag;
  out += suffix;
  return Value::text(SharedText(out));
}

// The suffix is checked before the numbers, so a bad suffix wins over an error in either part.
// Empty text counts as not given, and only lowercase i or j is accepted.
KernelValue complex_kernel(std::span<const Value> args) {
  std::string suffix = "i";
  if (args.size() > 2 && !args[2].is_empty() && !(args[2].is_text() && args[2].as_text().empty())) {
    auto s = text_arg(args[2]);
    if (!s) return std::unexpected(s.error());
    if (s->view() != "i" && s->view() != "j") return std::unexpected(ErrorCode::Value);
    suffix = s->str();
  }
  auto re = number_arg(args[0]);
  if (!re) return std::unexpected(re.error());
  auto im = number_arg(args[1]);
  if (!im) return std::unexpected(im.error());
  return format_complex(*re, *im, suffix);
}

namespace {

// Gives -1 for a character that is no digit of the radix, so '2' is refused in binary. Hexadecimal
// letters may have either case.
int digit_value(char32_t c, int radix) {
  int d = -1;
  if (c >= U'0' && c <= U'9') d = int(c - U'0');
  else if (c >= U'A' && c <= U'F') d = int(c - U'A') + 10;
  else if (c >= U'a' && c <= U'f') d = int(c - U'a') + 10;
  return d < radix ? d : -1;
}

// The width of ten digits: 1, 3 or 4 bits each for radix 2, 8 and 16. Radix 10 must not be passed,
// as it would get the hexadecimal width.
int bits_of(int radix) { return radix == 2 ? 10 : radix == 8 ? 30 : 40; }

}  // namespace

// Goes through a signed integer, with negative numbers in ten-digit two's complement on the
// non-decimal sides. Binary "1111111111" reads as 1023, becomes -1, and is written in hexadecimal
// as "FFFFFFFFFF".
KernelValue radix_kernel(std::span<const Value> args, int from, int to) {
  std::int64_t n = 0;
  if (from == 10) {
    auto x = number_arg(args[0]);
    if (!x) return std::unexpected(x.error());
    n = saturating_integer(*x);
  } else {
    auto t = text_arg(args[0]);
    if (!t) return std::unexpected(t.error());
    std::vector<char32_t> chars = decode_chars(t->view());
    // Ten digits fill at most 40 bits, so the accumulation below cannot overflow. Empty text has
    // no digits and reads as 0.
    if (chars.size() > 10) return std::unexpected(ErrorCode::Num);
    std::uint64_t u = 0;
    for (char32_t c : chars) {
      int d = digit_value(c, from);
      if (d < 0) return std::unexpected(ErrorCode::Num);
      u = u * std::uint64_t(from) + std::uint64_t(d);
    }
    int bits = bits_of(from);
    n = std::int64_t(u);
    // The top bit of the width is the sign: in binary, 512 and up have 1024 subtracted.
    if (u >= (std::uint64_t(1) << (bits - 1))) n -= std::int64_t(1) << bits;
  }
  if (to == 10) return Value::number(double(n));

  int bits = bits_of(to);
  std::int64_t limit = std::int64_t(1) << (bits - 1);
  // The target must hold the number in its signed width, so binary takes -512 to 511.
  if (n < -limit || n >= limit) return std::unexpected(ErrorCode::Num);
  std::uint64_t u = n < 0 ? std::uint64_t(n + (std::int64_t(1) << bits)) : std::uint64_t(n);
  std::string digits;
  // Runs at least once, so that 0 yields the digit "0".
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[u % std::uint64_t(to)]);
    u /= std::uint64_t(to);
  } while (u > 0);
  // A negative number already has its full ten digits, so the places argument is not even read for
  // it, and an error there goes unseen. For 9 in binary, 6 places turn "1001" into "001001".
  if (n >= 0 && !absent_or_empty(args, 1)) {
    auto p = number_arg(args[1]);
    if (!p) return std::unexpected(p.error());
    std::int64_t places = saturating_integer(*p);
    if (places < 1 || places > 10 || places < std::int64_t(digits.size())) return std::unexpected(ErrorCode::Num);
    digits.insert(0, std::size_t(places) - digits.size(), '0');
  }
  return Value::text(SharedText(digits));
}

// The data must be ascending, and args starts at the value to rank, followed by the significance.
// For 3 in {1, 2, 4}, the interpolated position h is 1.5, giving 1.5/2 = 0.75 inclusive and 2.5/4
// = 0.625 exclusive.
KernelValue percentrank_kernel(std::span<const Value> args, const std::vector<double>& v, bool exclusive) {
  auto x = number_arg(args[0]);
  if (!x) return std::unexpected(x.error());
  double significance = 3;
  if (!absent_or_empty(args, 1)) {
    auto s = number_arg(args[1]);
    if (!s) return std::unexpected(s.error());
    significance = *s;
  }
  std::int64_t d = saturating_integer(significance);
  const std::size_t n = v.size();
  if (n == 0 || d < 1) return std::unexpected(ErrorCode::Num);
  // Besides giving #N/A outside the data, this bounds the scan below: it stops at an element not
  // less than x, and without an exact match i is at least 1.
  if (*x > v.back() || *x < v.front()) return std::unexpected(ErrorCode::NA);
  std::size_t i = 0;
  while (i < n && v[i] < *x) ++i;
  // Among duplicates the first position counts.
  double h = v[i] == *x ? double(i) : double(i - 1) + (*x - v[i - 1]) / (v[i] - v[i - 1]);
  // A single data point ranks 1 in the inclusive form, which avoids dividing zero by zero.
  double p = exclusive ? (h + 1) / double(n + 1) : (n == 1 ? 1.0 : h / double(n - 1));
  // A huge significance makes 10^d infinite; the result would not be finite.
  double s = std::pow(10.0, double(d));
  double t = p * s;
  if (!std::isfinite(s) || !std::isfinite(t)) return std::unexpected(ErrorCode::Num);
  double sign = t > 0 ? 1 : (t < 0 ? -1 : 0);
  // The result is cut to d digits, not rounded. The nudge of a few units in the last place keeps a
  // product that fell just short of a whole number from losing a full step.
  double r = std::trunc(t + 4 * 2.220446049250313e-16 * std::fabs(t) * sign) / s;
  if (!std::isfinite(r)) return std::unexpected(ErrorCode::Num);
  return Value::number(r);
}

}  // namespace tabrix_kern
