#include "vantrel/doc/detail/unicode.hpp"

#include "shared/platform/unicode.hpp"

namespace vantrel_doc::detail {

std::u32string decode_utf8(std::string_view s) { return platform::decode_utf8_lossy(s); }

void append_utf8(std::string& out, char32_t c) { platform::append_utf8(out, c); }

std::string encode_utf8(std::u32string_view s) { return platform::encode_utf8(s); }

std::size_t char_count(std::string_view s) { return platform::char_count(s); }

std::size_t byte_offset(std::string_view s, std::size_t chars) { return platform::byte_offset_of_char(s, chars); }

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
