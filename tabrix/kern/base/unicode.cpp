/*
 * Puts ASCII shortcuts in front of the platform's Unicode helpers and steps through UTF-8.
 * Counting and cutting both walk the text with decode_utf8, so a malformed byte counts as one
 * character and as one UTF-16 unit.
 */
#include "tabrix/kern/base/unicode.hpp"

#include "shared/platform/unicode.hpp"

namespace tabrix_kern {
namespace {

bool is_ascii(std::string_view text) {
  for (unsigned char ch : text) {
    if (ch >= 0x80) return false;
  }
  return true;
}

char ascii_upper_char(char ch) { return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch; }
char ascii_lower_char(char ch) { return (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch; }

}  // namespace

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = ascii_upper_char(ch);
  return out;
}

std::string upper_full(std::string_view text) {
  if (is_ascii(text)) return ascii_upper(text);
  // The full mapping can change the length, as "ß" to "SS" does, so it cannot work character by
  // character in place.
  return platform::to_upper(text);
}

std::string lower_full(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& ch : out) ch = ascii_lower_char(ch);
    return out;
  }
  return platform::to_lower(text);
}

bool is_letter_or_digit(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }
  if (platform::is_alphabetic(c)) return true;
  auto category = platform::general_category(c);
  using platform::GeneralCategory;
  return category == GeneralCategory::Nd || category == GeneralCategory::Nl || category == GeneralCategory::No;
}

char32_t decode_utf8(std::string_view text, std::size_t at, std::size_t& length) {
  auto [c, n] = platform::next_scalar(text, at);
  // The loops below add this length to their position, so a zero would keep them from ever ending.
  length = n == 0 ? 1 : n;
  return n == 0 ? char32_t(0xFFFD) : c;
}

void append_utf8(std::string& out, char32_t c) { platform::append_utf8(out, c); }

std::size_t count_code_points(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
    decode_utf8(text, i, len);
    ++n;
  }
  return n;
}

// The byte count can settle short texts because UTF-8 never takes fewer bytes than UTF-16 takes
// units: one to three bytes make one unit, four bytes make two.
std::optional<std::string> cut_to_utf16_units(std::string_view text, std::size_t max_units) {
  // Most texts are short: a byte count within the limit settles it.
  if (text.size() <= max_units) return std::nullopt;
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t len = 1;
    char32_t c = decode_utf8(text, at, len);
    std::size_t need = c > 0xFFFF ? 2 : 1;
    // Tested before the character is counted. With a limit of 3, "ab" and a two-unit emoji stop at
    // 2 + 2 > 3, leaving "ab".
    if (units + need > max_units) return std::string(text.substr(0, at));
    units += need;
    at += len;
  }
  return std::nullopt;
}

bool sheet_names_equal(std::string_view a, std::string_view b) {
  if (platform::equal_ignoring_ascii_case(a, b)) return true;
  // For two ASCII names the first test was final. With one non-ASCII name a match is still
  // possible, as the Kelvin sign lower-cases to "k".
  if (is_ascii(a) && is_ascii(b)) return false;
  return lower_full(a) == lower_full(b);
}

}  // namespace tabrix_kern
