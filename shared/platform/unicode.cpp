#include "shared/platform/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "shared/platform/log.hpp"

namespace platform {
namespace {

constexpr char32_t replacement = 0xFFFD;

struct Decoded {
  char32_t value;
  std::size_t length;  // bytes used, at least 1
  bool well_formed;
};

// One scalar value from `s` at `i`, following the table of well-formed byte
// sequences; an ill-formed sequence yields U+FFFD for its maximal subpart.
Decoded decode_at(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned b0 = byte(i);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need;
  unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
  char32_t value;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    value = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
    else if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    else if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return {replacement, 1, false};
  }
  std::size_t used = 1;
  for (std::size_t k = 0; k < need; ++k, lo = 0x80, hi = 0xBF) {
    if (i + used >= s.size()) return {replacement, used, false};
    const unsigned b = byte(i + used);
    if (b < lo || b > hi) return {replacement, used, false};
    value = (value << 6) | (b & 0x3F);
    ++used;
  }
  return {value, used, true};
}

// The end of the bytes below 0x80 from `i` on, eight at a time: text is
// mostly ASCII, and a paragraph of megabytes is checked when it is read and
// laid out.
std::size_t ascii_end(const char* bytes, std::size_t i, std::size_t size) {
  for (std::uint64_t w; i + 8 <= size; i += 8) {
    std::memcpy(&w, bytes + i, 8);
    if (w & 0x8080808080808080ull) break;
  }
  while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

const UCaseMap* root_case_map() {
  static const UCaseMap* map = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* m = ucasemap_open("", 0, &status);  // "" is the root locale
    if (U_FAILURE(status)) {
      log::get("platform::unicode")->error("platform: no ICU case map: {}", u_errorName(status));
      return static_cast<UCaseMap*>(nullptr);
    }
    return m;
  }();
  return map;
}

using Mapper = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

std::string map_case(std::string_view input, Mapper mapper) {
  std::string text = valid_utf8(input);
  const UCaseMap* map = root_case_map();
  // ICU counts in int32_t; text this large never reaches a case mapping here.
  if (!map || text.size() > INT32_MAX / 4) {
    log::get("platform::unicode")->error("platform: case mapping skipped for {} bytes", text.size());
    return text;
  }
  std::string out(text.size() + text.size() / 2 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = mapper(map, out.data(), static_cast<int32_t>(out.size()), text.data(),
                     static_cast<int32_t>(text.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(n), '\0');
    status = U_ZERO_ERROR;
    n = mapper(map, out.data(), static_cast<int32_t>(out.size()), text.data(),
               static_cast<int32_t>(text.size()), &status);
  }
  if (U_FAILURE(status)) {
    log::get("platform::unicode")->error("platform: case mapping failed: {}", u_errorName(status));
    return text;
  }
  out.resize(static_cast<std::size_t>(n));
  return out;
}

bool is_code_point(char32_t c) { return c <= 0x10FFFF; }

}  // namespace

// ---------------------------------------------------------------------------
// Case mapping

std::string to_lower(std::string_view utf8) { return map_case(utf8, ucasemap_utf8ToLower); }
std::string to_upper(std::string_view utf8) { return map_case(utf8, ucasemap_utf8ToUpper); }

std::u32string to_lower_char(char32_t c) {
  if (!is_code_point(c)) return {};
  return decode_utf8_lossy(to_lower(encode_utf8(c)));
}

std::u32string to_upper_char(char32_t c) {
  if (!is_code_point(c)) return {};
  return decode_utf8_lossy(to_upper(encode_utf8(c)));
}

std::string to_nfkc(std::string_view utf8) {
  std::string text = valid_utf8(utf8);
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
  if (U_FAILURE(status) || text.size() > INT32_MAX / 8) {
    log::get("platform::unicode")->error("platform: NFKC skipped for {} bytes: {}", text.size(), u_errorName(status));
    return text;
  }
  // Through UTF-16, which is what ICU normalises; ASCII is its own form.
  if (ascii_end(text.data(), 0, text.size()) == text.size()) return text;
  const std::u32string chars = decode_utf8_lossy(text);
  std::u16string in;
  in.reserve(chars.size() + 8);
  for (char32_t c : chars) {
    if (c >= 0x10000) {
      in.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      in.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      in.push_back(char16_t(c));
    }
  }
  std::u16string out(in.size() * 2 + 16, u'\0');
  int32_t n = unorm2_normalize(nfkc, reinterpret_cast<const UChar*>(in.data()), int32_t(in.size()),
                               reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.assign(std::size_t(n), u'\0');
    n = unorm2_normalize(nfkc, reinterpret_cast<const UChar*>(in.data()), int32_t(in.size()),
                         reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &status);
  }
  if (U_FAILURE(status)) {
    log::get("platform::unicode")->error("platform: NFKC failed: {}", u_errorName(status));
    return text;
  }
  std::string result;
  result.reserve(std::size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    char32_t c = out[std::size_t(i)];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
      const char32_t lo = out[std::size_t(i) + 1];
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    append_utf8(result, c);
  }
  return result;
}

std::u32string to_title_char(char32_t c) {
  std::u32string up = to_upper_char(c);
  if (up.size() <= 1) return up;
  std::u32string out(1, up[0]);
  for (std::size_t i = 1; i < up.size(); ++i) out += to_lower_char(up[i]);
  return out;
}

// ---------------------------------------------------------------------------
// Properties

bool is_white_space(char32_t c) { return is_code_point(c) && u_isUWhiteSpace(static_cast<UChar32>(c)); }
bool is_alphabetic(char32_t c) { return is_code_point(c) && u_isUAlphabetic(static_cast<UChar32>(c)); }
bool is_lowercase(char32_t c) { return is_code_point(c) && u_isULowercase(static_cast<UChar32>(c)); }
bool is_default_ignorable(char32_t c) {
  return is_code_point(c) && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool is_numeric(char32_t c) {
  const GeneralCategory g = general_category(c);
  return g == GeneralCategory::Nd || g == GeneralCategory::Nl || g == GeneralCategory::No;
}

GeneralCategory general_category(char32_t c) {
  using G = GeneralCategory;
  if (!is_code_point(c)) return G::Cn;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER: return G::Lu;
    case U_LOWERCASE_LETTER: return G::Ll;
    case U_TITLECASE_LETTER: return G::Lt;
    case U_MODIFIER_LETTER: return G::Lm;
    case U_OTHER_LETTER: return G::Lo;
    case U_NON_SPACING_MARK: return G::Mn;
    case U_COMBINING_SPACING_MARK: return G::Mc;
    case U_ENCLOSING_MARK: return G::Me;
    case U_DECIMAL_DIGIT_NUMBER: return G::Nd;
    case U_LETTER_NUMBER: return G::Nl;
    case U_OTHER_NUMBER: return G::No;
    case U_CONNECTOR_PUNCTUATION: return G::Pc;
    case U_DASH_PUNCTUATION: return G::Pd;
    case U_START_PUNCTUATION: return G::Ps;
    case U_END_PUNCTUATION: return G::Pe;
    case U_INITIAL_PUNCTUATION: return G::Pi;
    case U_FINAL_PUNCTUATION: return G::Pf;
    case U_OTHER_PUNCTUATION: return G::Po;
    case U_MATH_SYMBOL: return G::Sm;
    case U_CURRENCY_SYMBOL: return G::Sc;
    case U_MODIFIER_SYMBOL: return G::Sk;
    case U_OTHER_SYMBOL: return G::So;
    case U_SPACE_SEPARATOR: return G::Zs;
    case U_LINE_SEPARATOR: return G::Zl;
    case U_PARAGRAPH_SEPARATOR: return G::Zp;
    case U_CONTROL_CHAR: return G::Cc;
    case U_FORMAT_CHAR: return G::Cf;
    case U_SURROGATE: return G::Cs;
    case U_PRIVATE_USE_CHAR: return G::Co;
    default: return G::Cn;
  }
}

// ---------------------------------------------------------------------------
// UTF-8

std::u32string decode_utf8_lossy(std::string_view utf8) {
  // Written through a pointer into room for one value per byte, then copied
  // at once: paragraphs of a million characters are decoded on every key.
  std::unique_ptr<char32_t[]> room(new char32_t[utf8.size() + 1]);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  char32_t* to = room.get();
  for (std::size_t i = 0, size = utf8.size(); i < size;) {
    if (bytes[i] < 0x80) {
      *to++ = bytes[i++];
      continue;
    }
    auto d = decode_at(utf8, i);
    *to++ = d.value;
    i += d.length;
  }
  return std::u32string(room.get(), std::size_t(to - room.get()));
}

std::string valid_utf8(std::string_view utf8) {
  if (is_valid_utf8(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size() + 8);
  for (std::size_t i = 0; i < utf8.size();) {
    auto d = decode_at(utf8, i);
    append_utf8(out, d.value);
    i += d.length;
  }
  return out;
}

std::string valid_utf8_bytewise(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = utf8_sequence_length(utf8, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(utf8.substr(i, n));
    i += n;
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = replacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string encode_utf8(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

Utf8Scalar next_scalar(std::string_view utf8, std::size_t i) {
  if (i >= utf8.size()) return {};
  auto d = decode_at(utf8, i);
  if (!d.well_formed) return {};
  return {d.value, d.length};
}

bool is_valid_utf8(std::string_view utf8) {
  const char* const bytes = utf8.data();
  for (std::size_t i = 0, size = utf8.size(); i < size;) {
    i = ascii_end(bytes, i, size);
    if (i == size) break;
    auto d = decode_at(utf8, i);
    if (!d.well_formed) return false;
    i += d.length;
  }
  return true;
}

std::size_t char_boundary_at_or_before(std::string_view utf8, std::size_t at) {
  if (at >= utf8.size()) return utf8.size();
  while (at > 0 && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) --at;
  return at;
}

std::string_view trim_white_space_end(std::string_view utf8) {
  // From the end, so that a line of megabytes costs its trailing blanks.
  // A byte that ends no well-formed sequence stops the trim, as it would
  // going forward: a lead byte never lies inside another's sequence.
  std::size_t end = utf8.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
    const auto [c, n] = next_scalar(utf8, start);
    if (n == 0 || start + n != end || !is_white_space(c)) break;
    end = start;
  }
  return utf8.substr(0, end);
}

std::string one_line(std::string_view utf8) {
  // Most texts hold none: those characters' bytes are below 0x20, 0x7F, or
  // start with C2 (U+0080..U+009F) or E2 (U+2028, U+2029).
  const bool plain = std::none_of(utf8.begin(), utf8.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F || b == 0xC2 || b == 0xE2;
  });
  if (plain) return valid_utf8(utf8);
  std::string out;
  out.reserve(utf8.size());
  bool gap = false;
  for (char32_t c : decode_utf8_lossy(utf8)) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
      gap = true;
      continue;
    }
    if (gap) out.push_back(' ');
    gap = false;
    append_utf8(out, c);
  }
  if (gap) out.push_back(' ');
  return out;
}

std::string_view trim_white_space(std::string_view utf8) {
  std::size_t start = 0;
  while (start < utf8.size()) {
    auto [c, n] = next_scalar(utf8, start);
    if (n == 0 || !is_white_space(c)) break;
    start += n;
  }
  return trim_white_space_end(utf8.substr(start));
}

// ---------------------------------------------------------------------------
// Positions

// ASCII bytes are one character each and are stepped over without decoding.
std::size_t char_count(std::string_view utf8) {
  // Counted in one loop, without a call for each stretch: a text box of
  // short lines is counted line by line, many times a frame. ASCII goes
  // eight bytes at a time, a well-formed pair of bytes (Latin letters) at
  // once; anything else is decoded.
  const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t count = 0, i = 0;
  while (i < size) {
    if (i + 8 <= size) {
      std::uint64_t w;
      std::memcpy(&w, b + i, 8);
      if (!(w & 0x8080808080808080ull)) {
        count += 8;
        i += 8;
        continue;
      }
    }
    const unsigned c = b[i];
    if (c < 0x80) {
      ++i;
    } else if (c >= 0xC2 && c <= 0xDF && i + 1 < size && (b[i + 1] & 0xC0) == 0x80) {
      i += 2;
    } else {
      i += decode_at(utf8, i).length;
    }
    ++count;
  }
  return count;
}

std::size_t byte_offset_of_char(std::string_view utf8, std::size_t index) {
  std::size_t i = 0;
  for (std::size_t k = 0, size = utf8.size(); k < index && i < size;) {
    // An ASCII stretch is as many characters as bytes.
    // The scan stops where the index is reached, not at the stretch's end.
    const std::size_t ascii = ascii_end(utf8.data(), i, std::min(size, i + (index - k))) - i;
    if (ascii > 0) {
      i += ascii;
      k += ascii;
      continue;
    }
    i += decode_at(utf8, i).length;
    ++k;
  }
  return i;
}

std::size_t char_count_up_to(std::string_view utf8, std::size_t limit) {
  const std::size_t end = byte_offset_of_char(utf8, limit);
  // At the text's end there are `limit` characters or fewer before it.
  return end < utf8.size() ? limit : char_count(utf8);
}

std::size_t char_index_of_byte(std::string_view utf8, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t end = std::min(offset, utf8.size());
  std::size_t i = 0, index = 0;
  while (i < utf8.size()) {
    if (bytes[i] < 0x80) {
      // ASCII up to the offset: each byte ends a character there.
      const std::size_t ascii = ascii_end(utf8.data(), i, end);
      if (ascii > i) {
        index += ascii - i;
        i = ascii;
        continue;
      }
    }
    std::size_t next = i + (bytes[i] < 0x80 ? 1 : decode_at(utf8, i).length);
    if (next > offset) break;
    i = next;
    ++index;
  }
  return index;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

}  // namespace platform
