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

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower_char(a[i]) != ascii_lower_char(b[i])) return false;
  }
  return true;
}

std::string upper_full(std::string_view text) {
  if (is_ascii(text)) return ascii_upper(text);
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
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(at);
  length = 1;
  if (b0 < 0x80) return b0;
  std::size_t need = 0;
  char32_t c = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) { need = 1; c = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { need = 2; c = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { need = 3; c = b0 & 0x07; min = 0x10000; }
  else return 0xFFFD;
  if (at + need >= text.size()) return 0xFFFD;
  for (std::size_t k = 1; k <= need; ++k) {
    unsigned char b = byte(at + k);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  length = need + 1;
  return c;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (c >> 18)));
    out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

std::size_t count_code_points(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
    decode_utf8(text, i, len);
    ++n;
  }
  return n;
}

bool sheet_names_equal(std::string_view a, std::string_view b) {
  if (ascii_iequal(a, b)) return true;
  if (is_ascii(a) && is_ascii(b)) return false;
  return lower_full(a) == lower_full(b);
}

}  // namespace tabrix_kern
