#include "vantrel/doc/detail/unicode.hpp"

#include <cstdint>
#include <cstring>

#include "shared/platform/unicode.hpp"

namespace vantrel_doc::detail {

std::u32string decode_utf8(std::string_view s) { return platform::decode_utf8_lossy(s); }

void append_utf8(std::string& out, char32_t c) { platform::append_utf8(out, c); }

std::string encode_utf8(std::u32string_view s) { return platform::encode_utf8(s); }

namespace {

// Bytes below 0x80 from `i` on, eight at a time: text is mostly ASCII, and a
// paragraph of megabytes is counted at every caret move.
std::size_t ascii_run(std::string_view s, std::size_t i) {
  const char* const bytes = s.data();
  const std::size_t size = s.size();
  std::size_t j = i;
  for (std::uint64_t w; j + 8 <= size; j += 8) {
    std::memcpy(&w, bytes + j, 8);
    if (w & 0x8080808080808080ull) break;
  }
  while (j < size && static_cast<unsigned char>(bytes[j]) < 0x80) ++j;
  return j - i;
}

// Bytes of 0x80 and above from `i` on: no sequence reaches past them.
std::size_t other_run(std::string_view s, std::size_t i) {
  std::size_t j = i;
  while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x80) ++j;
  return j - i;
}

}  // namespace

std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t a = ascii_run(s, i);
    n += a;
    i += a;
    const std::size_t b = other_run(s, i);
    n += platform::char_count(s.substr(i, b));
    i += b;
  }
  return n;
}

std::size_t byte_offset(std::string_view s, std::size_t chars) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t a = std::min(ascii_run(s, i), chars - n);
    n += a;
    i += a;
    if (n == chars) return i;
    const std::size_t b = other_run(s, i);
    const std::string_view stretch = s.substr(i, b);
    const std::size_t c = platform::char_count(stretch);
    if (n + c >= chars) return i + platform::byte_offset_of_char(stretch, chars - n);
    n += c;
    i += b;
  }
  return s.size();
}

bool is_alphabetic(char32_t c) { return platform::is_alphabetic(c); }

bool is_numeric(char32_t c) {
  auto cat = platform::general_category(c);
  using G = platform::GeneralCategory;
  return cat == G::Nd || cat == G::Nl || cat == G::No;
}

bool is_white_space(char32_t c) { return platform::is_white_space(c); }

bool is_lowercase(char32_t c) { return platform::is_lowercase(c); }

std::u32string to_upper(char32_t c) { return platform::decode_utf8_lossy(platform::to_upper(platform::encode_utf8(c))); }

std::u32string to_lower(char32_t c) { return platform::decode_utf8_lossy(platform::to_lower(platform::encode_utf8(c))); }

std::u32string to_title(char32_t c) {
  // Upper-case the first character of the full upper mapping and lower-case
  // the rest: "ß" gives "Ss", the ligature "ﬁ" gives "Fi".
  std::u32string up = to_upper(c);
  if (up.size() <= 1) return up;
  std::u32string out(1, up[0]);
  for (std::size_t i = 1; i < up.size(); ++i) out += to_lower(up[i]);
  return out;
}

std::string lower_text(std::string_view s) { return platform::to_lower(s); }

std::string_view trim_white_end(std::string_view s) { return platform::trim_white_space_end(s); }

std::string_view trim_white(std::string_view s) { return platform::trim_white_space(s); }

}  // namespace vantrel_doc::detail
