/*
 * Holds the error spellings and the ordering of values. Kinds rank as numbers, texts, booleans,
 * errors, but an empty value adapts to its partner and counts as 0, "" or FALSE. Empty therefore
 * equals three values that differ from one another, so equality does not carry over through an
 * empty.
 */
#include "tabrix/kern/base/value.hpp"

#include <bit>
#include <string>

#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_kern {
namespace {

// Indexed by the numeric value of ErrorCode, English then German, so the rows must keep the order
// of the codes.
constexpr std::string_view kErrorNames[kErrorCodeCount][2] = {
    {"#NULL!", "#NULL!"},   {"#DIV/0!", "#DIV/0!"},       {"#VALUE!", "#WERT!"}, {"#REF!", "#BEZUG!"},
    {"#NAME?", "#NAME?"},   {"#NUM!", "#ZAHL!"},          {"#N/A", "#NV"},       {"#SPILL!", "#ÜBERLAUF!"},
    {"#CALC!", "#KALK!"},   {"#CIRC!", "#ZIRKEL!"},
};

int kind_class(ValueKind kind) {
  switch (kind) {
    case ValueKind::Empty:
    case ValueKind::Number: return 0;
    case ValueKind::Text: return 1;
    case ValueKind::Bool: return 2;
    case ValueKind::Error: return 3;
  }
  return 0;
}

std::strong_ordering compare_numbers(double x, double y) {
  // Makes 0.0 and -0.0 equal, which the bit keys would separate. A NaN never passes this test and
  // gets its place from its bits, a positive one above infinity.
  if (x == y) return std::strong_ordering::equal;
  // IEEE 754 total order: flip the magnitude bits of negative patterns.
  auto key = [](double d) {
    // Larger magnitudes have larger bits, so -2.0 would sort above -1.0 without the flip.
    auto bits = std::bit_cast<std::int64_t>(d);
    return bits < 0 ? bits ^ 0x7FFFFFFFFFFFFFFFLL : bits;
  };
  return key(x) <=> key(y);
}

std::strong_ordering compare_texts(std::string_view s, std::string_view t) {
  std::string a = lower_full(s);
  std::string b = lower_full(t);
  return a <=> b;  // byte order of UTF-8 is code point order
}

}  // namespace

std::string_view error_name(ErrorCode code, bool german) {
  auto index = static_cast<std::uint8_t>(code);
  // A code beyond the table reads as #VALUE! and never indexes past the end.
  if (index >= kErrorCodeCount) index = static_cast<std::uint8_t>(ErrorCode::Value);
  return kErrorNames[index][german ? 1 : 0];
}

std::strong_ordering Value::compare(const Value& a, const Value& b) {
  using enum ValueKind;
  const auto less = std::strong_ordering::less;
  const auto equal = std::strong_ordering::equal;
  if (a.kind_ == Empty) {
    switch (b.kind_) {
      case Empty: return equal;
      case Number: return compare_numbers(0.0, b.payload_.number);
      case Text: return b.as_text().empty() ? equal : less;
      case Bool: return b.payload_.boolean ? less : equal;
      case Error: return less;
    }
  }
  // Comparing 0 with the swapped result reverses it: empty against 5 is less, so 5 against empty
  // is greater. The call recurses once, as its first argument is then empty.
  if (b.kind_ == Empty) return 0 <=> compare(b, a);
  if (a.kind_ != b.kind_) return kind_class(a.kind_) <=> kind_class(b.kind_);
  switch (a.kind_) {
    case Number: return compare_numbers(a.payload_.number, b.payload_.number);
    case Text: return compare_texts(a.as_text(), b.as_text());
    case Bool: return int(a.payload_.boolean) <=> int(b.payload_.boolean);
    // Two errors tie whatever their codes, so values_equal also holds for #REF! and #N/A.
    case Error: return equal;
    case Empty: return equal;
  }
  return equal;
}

bool values_equal(const Value& a, const Value& b) {
  auto plain = [](ValueKind k) { return k == ValueKind::Number || k == ValueKind::Text || k == ValueKind::Bool; };
  // 1 and TRUE differ by kind alone. Empty is left out of the plain kinds so that it can still
  // equal 0 through compare.
  if (plain(a.kind()) && plain(b.kind()) && a.kind() != b.kind()) return false;
  return Value::compare(a, b) == std::strong_ordering::equal;
}

}  // namespace tabrix_kern
