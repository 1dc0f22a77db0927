/*
 * Converts between UTF-8 and scalar values by hand and leaves case mapping and character classes
 * to ICU. Decoding and counting read through one sequence reader and both step a single byte past
 * bad input, so the count equals the length of the decoded string. Encoding goes through one
 * append function that replaces what is not a scalar value, so what it writes is well-formed. No
 * state is kept between calls.
 */
#include "lumivo/model/unicode_detail.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace lumivo_model::detail {

namespace {

// Length of a well-formed sequence starting at i, or 0 when malformed.
size_t utf8_seq(std::string_view s, size_t i, char32_t& out) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c0 = b(i);
  if (c0 < 0x80) {
    out = c0;
    return 1;
  }
  // n is the sequence length the lead byte announces, and min the smallest value that needs that
  // length; min lets the last check reject overlong forms.
  size_t n;
  char32_t cp;
  char32_t min;
  if ((c0 & 0xE0) == 0xC0) {
    n = 2, cp = c0 & 0x1F, min = 0x80;
  } else if ((c0 & 0xF0) == 0xE0) {
    n = 3, cp = c0 & 0x0F, min = 0x800;
  } else if ((c0 & 0xF8) == 0xF0) {
    n = 4, cp = c0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed. Testing here keeps the loop below from
  // reading past the view.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // The bytes C0 80 decode to 0, below the two-byte minimum 0x80, and so are refused. Surrogates
  // and values past 0x10FFFF are not scalar values.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  out = cp;
  return n;
}

}  // namespace

std::u32string utf8_decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c;
    size_t n = utf8_seq(s, i, c);
    if (n == 0) {
      out.push_back(U'\uFFFD');
      ++i;
    } else {
      out.push_back(c);
      i += n;
    }
  }
  return out;
}

size_t utf8_count(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    char32_t c;
    size_t n = utf8_seq(s, i, c);
    i += n == 0 ? 1 : n;
  }
  return count;
}

void utf8_append(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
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

std::string utf8_encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) utf8_append(out, c);
  return out;
}

std::u32string to_lower_full(std::u32string_view text) {
  if (text.empty()) return {};
  std::vector<UChar> u16;
  u16.reserve(text.size() * 2);
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    // ICU works on UTF-16, so values past 0xFFFF become a surrogate pair: U+1F600 turns into D83D
    // DE00.
    if (c >= 0x10000) {
      u16.push_back(static_cast<UChar>(0xD800 + ((c - 0x10000) >> 10)));
      u16.push_back(static_cast<UChar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      u16.push_back(static_cast<UChar>(c));
    }
  }
  // Lower-casing grows a text by at most a factor of three.
  std::vector<UChar> lower(u16.size() * 3 + 4);
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), u16.data(),
                           static_cast<int32_t>(u16.size()), "", &status);
  // A failed mapping hands the text back with its case unchanged.
  if (U_FAILURE(status) || n < 0) return std::u32string(text);
  std::u32string out;
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    char32_t c = lower[static_cast<size_t>(i)];
    // Joins a surrogate pair back into one value. The bound on i + 1 matters when a high surrogate
    // is the last unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
      char32_t lo = lower[static_cast<size_t>(i) + 1];
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    out.push_back(c);
  }
  return out;
}

bool is_alphanumeric(char32_t c) {
  // Setting bit 0x20 folds ASCII capitals onto small letters without letting neighbours in: '@'
  // becomes '`', just below 'a', and '[' becomes '{', just above 'z'.
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  const int8_t t = u_charType(cp);
  return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

}  // namespace lumivo_model::detail
