/*
 * Implements the escaping, rounding and number formatting that the part writers build their text
 * with; the functions keep no state, and those that take `out` only append to it.
 */
#include "lumivo/pptx/write/emit.hpp"

#include <charconv>
#include <cmath>

#include "shared/platform/xml.hpp"

namespace lumivo_pptx {

namespace {

constexpr platform::xml::EscapeSet kText{.quote = true, .apostrophe = true};
constexpr platform::xml::EscapeSet kAttr{.quote = true, .apostrophe = true, .tab = true, .line_feed = true};

}  // namespace

void pptx_escape(std::string_view text, std::string& out) { platform::xml::append_escaped(out, text, kText); }

void pptx_escape_attr(std::string_view text, std::string& out) { platform::xml::append_escaped(out, text, kAttr); }

int64_t round_i64(double v) {
  // NaN goes first: it would fail both range tests and reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  // 2^63 is exactly representable; anything at or above it saturates.
  if (v >= 9223372036854775808.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(std::round(v));
}

int64_t to_emu(float points) {
  if (std::isnan(points)) return 0;
  double v = std::round(static_cast<double>(points) * 12700.0);
  // The limits are applied while the value is still a double, so infinity never reaches the cast.
  if (v > static_cast<double>(kMaxEmu)) return kMaxEmu;
  if (v < -static_cast<double>(kMaxEmu)) return -kMaxEmu;
  return static_cast<int64_t>(v);
}

void append_hex(std::string& out, uint64_t v, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char buf[16];
  int n = 0;
  // Digits are gathered lowest first, and at least once, so 0 still gives one. With `digits` 8,
  // the value 10 becomes "0000000A"; longer values are not cut.
  do {
    buf[n++] = kHex[v & 15];
    v >>= 4;
  } while (v && n < 16);
  for (int i = n; i < digits; ++i) out += '0';
  while (n) out += buf[--n];
}

void append_double(std::string& out, double v) {
  // Fixed notation without a precision is the shortest text that reads back
  // as the same value; 1e308 needs 309 digits.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return;
  out.append(buf, r.ptr);
}

}  // namespace lumivo_pptx
