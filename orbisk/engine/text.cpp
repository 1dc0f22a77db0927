/*
 * Converts between UTF-8 and code points and builds trimming, lower-casing, searching and preview
 * shortening on top. Non-ASCII input is interpreted by decode_utf8, so malformed bytes are treated
 * alike throughout. The trim functions return views into the caller's buffer, which must outlive
 * them, while lower-casing and collapsing return new strings. There is no shared state.
 */
#include "orbisk/engine/text.hpp"

#include <unicode/unistr.h>
#include <unicode/locid.h>

namespace orbisk_engine::text {

std::vector<char32_t> decode_utf8(std::string_view s) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is an upper bound and the vector does
  // not grow again.
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    // Smallest value that needs the sequence length. It exposes overlong forms: C0 80 decodes to
    // 0, which is below 0x80.
    char32_t min = 0;
    if (b0 < 0x80) { out.push_back(b0); ++i; continue; }
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    // The length stays 0 for a stray continuation byte or an impossible lead byte. A sequence cut
    // off by the end of the text fails here, before its missing bytes are read.
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (b & 0x3F);
    }
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    // Skipping a single byte lets valid text right after the damage survive: E2 41 gives U+FFFD
    // and then A.
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Expects a code point up to 0x10FFFF outside the surrogate range, which is what decode_utf8
// yields. For example, 0xE4 is written as C3 A4.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 ||
         cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

namespace {

// Length of the white-space character at the start of `s`, 0 when none.
std::size_t ws_prefix(std::string_view s) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return is_white_space(b0) ? 1 : 0;
  // A byte that cannot start a sequence gets length 1 and decodes to U+FFFD, which is not white
  // space, so trimming stops there.
  std::size_t len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 1;
  if (len > s.size()) return 0;
  auto cps = decode_utf8(s.substr(0, len));
  return cps.size() == 1 && is_white_space(cps[0]) ? len : 0;
}

// Length of the white-space character at the end of `s`, 0 when none.
std::size_t ws_suffix(std::string_view s) {
  if (s.empty()) return 0;
  // Steps back over at most three continuation bytes to reach the lead byte of the last character.
  std::size_t start = s.size() - 1;
  while (start > 0 && s.size() - start < 4 &&
         (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
    --start;
  }
  const std::size_t len = s.size() - start;
  // The character must fill the whole tail. For the bytes 20 80 the prefix is 1 but the tail is 2,
  // so the blank before a stray byte is not trimmed.
  return ws_prefix(s.substr(start)) == len ? len : 0;
}

}  // namespace

std::string_view trim(std::string_view s) {
  while (auto n = ws_prefix(s)) s.remove_prefix(n);
  while (auto n = ws_suffix(s)) s.remove_suffix(n);
  return s;
}

std::string_view trim_start(std::string_view s) {
  while (auto n = ws_prefix(s)) s.remove_prefix(n);
  return s;
}

std::string_view trim_end(std::string_view s) {
  while (auto n = ws_suffix(s)) s.remove_suffix(n);
  return s;
}

bool has_non_blank(std::string_view s) { return !trim(s).empty(); }

std::string to_lower(std::string_view s) {
  bool ascii = true;
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  }
  std::string out;
  // Pure ASCII text needs no ICU and gets the same result as under the root locale.
  if (ascii) {
    out.assign(s);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  // Go through our own decoder first so that invalid bytes become U+FFFD
  // instead of whatever ICU makes of them.
  std::string clean;
  for (char32_t cp : decode_utf8(s)) append_utf8(clean, cp);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(clean.data(), static_cast<int32_t>(clean.size())));
  u.toLower(icu::Locale::getRoot());
  u.toUTF8String(out);
  return out;
}

bool contains_ignore_case(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return true;
  // Comparing bytes is enough, since in valid UTF-8 a match cannot begin in the middle of a
  // character.
  return to_lower(hay).find(to_lower(needle)) != std::string::npos;
}

// Words joined by single blanks, at most `limit` characters.
std::string collapse_white_space(std::string_view s, std::size_t limit) {
  std::string out;
  std::size_t count = 0;
  bool gap = false;
  for (char32_t cp : decode_utf8(s)) {
    if (is_white_space(cp)) {
      // The blank is only noted here and written when another word follows, which is how leading
      // and trailing white space disappears.
      gap = !out.empty();
      continue;
    }
    if (gap) {
      // The joining blank counts towards the limit: "ab  cd" gives "ab" at limit 2 and "ab c" at
      // limit 4.
      if (count == limit) break;
      out.push_back(' ');
      ++count;
      gap = false;
    }
    if (count == limit) break;
    append_utf8(out, cp);
    ++count;
  }
  return out;
}

}  // namespace orbisk_engine::text
