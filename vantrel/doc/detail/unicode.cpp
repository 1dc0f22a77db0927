#include "vantrel/doc/detail/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace vantrel_doc::detail {

namespace {

// Decodes one character at `i`, advancing `i`; invalid input yields U+FFFD
// and consumes the maximal invalid prefix of one sequence (at least one byte).
char32_t next_char(std::string_view s, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t c = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2; c = b0 & 0x1F; min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3; c = b0 & 0x0F; min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4; c = b0 & 0x07; min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  std::size_t j = i + 1;
  for (int k = 1; k < len; ++k, ++j) {
    if (j >= s.size()) {
      i = j;
      return 0xFFFD;
    }
    auto b = static_cast<unsigned char>(s[j]);
    if ((b & 0xC0) != 0x80) {
      i = j;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
    // Reject overlong forms, surrogates and values past U+10FFFF as early
    // as the second byte decides them, as the WHATWG decoder does.
    if (k == 1) {
      if ((b0 == 0xE0 && b < 0xA0) || (b0 == 0xED && b > 0x9F) ||
          (b0 == 0xF0 && b < 0x90) || (b0 == 0xF4 && b > 0x8F)) {
        i = j;
        return 0xFFFD;
      }
    }
  }
  i = j;
  if (c < min) return 0xFFFD;
  return c;
}

std::u32string from_uchars(const UChar* buf, int32_t len) {
  std::u32string out;
  for (int32_t i = 0; i < len;) {
    UChar32 c;
    U16_NEXT(buf, i, len, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

using MapFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::u32string map_one(char32_t c, MapFn fn) {
  UChar src[2];
  int32_t n = 0;
  UBool err = false;
  U16_APPEND(src, n, 2, static_cast<UChar32>(c), err);
  if (err) return std::u32string(1, c);
  UChar dest[16];
  UErrorCode status = U_ZERO_ERROR;
  int32_t len = fn(dest, 16, src, n, "", &status);
  if (U_FAILURE(status)) return std::u32string(1, c);
  return from_uchars(dest, len);
}

int32_t title_fn(UChar* dest, int32_t cap, const UChar* src, int32_t len, const char* locale,
                 UErrorCode* status) {
  return u_strToTitle(dest, cap, src, len, nullptr, locale, status);
}

}  // namespace

std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(next_char(s, i));
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) append_utf8(out, c);
  return out;
}

std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next_char(s, i);
  return n;
}

std::size_t byte_offset(std::string_view s, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < chars && i < s.size(); ++k) next_char(s, i);
  return i;
}

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_numeric(char32_t c) {
  auto cat = u_charType(static_cast<UChar32>(c));
  return cat == U_DECIMAL_DIGIT_NUMBER || cat == U_LETTER_NUMBER || cat == U_OTHER_NUMBER;
}

bool is_white_space(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

bool is_lowercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE); }

std::u32string to_upper(char32_t c) { return map_one(c, u_strToUpper); }
std::u32string to_lower(char32_t c) { return map_one(c, u_strToLower); }
std::u32string to_title(char32_t c) { return map_one(c, title_fn); }

std::string lower_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : decode_utf8(s)) {
    if (c < 0x80) {
      append_utf8(out, (c >= 'A' && c <= 'Z') ? c + 32 : c);
    } else {
      for (char32_t m : to_lower(c)) append_utf8(out, m);
    }
  }
  return out;
}

std::string_view trim_white_end(std::string_view s) {
  auto cs = decode_utf8(s);
  // Walk back over whole characters; invalid bytes decode to U+FFFD, which is
  // no white space, so the byte arithmetic below stays on valid characters.
  std::size_t end = s.size();
  for (std::size_t k = cs.size(); k > 0; --k) {
    char32_t c = cs[k - 1];
    if (!is_white_space(c)) break;
    std::string enc;
    append_utf8(enc, c);
    end -= enc.size();
  }
  return s.substr(0, end);
}

std::string_view trim_white(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i;
    char32_t c = next_char(s, j);
    if (!is_white_space(c)) break;
    i = j;
  }
  return trim_white_end(s.substr(i));
}

}  // namespace vantrel_doc::detail
