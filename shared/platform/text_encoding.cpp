/*
 * Converts file bytes to UTF-8 and back. Decoding picks the encoding itself: first by byte-order
 * mark, then by whether the bytes are well-formed UTF-8, with Windows-1252 as the fallback, so it
 * has no failure result. Encoding copies UTF-8 as it stands; for the other targets it walks the
 * text one scalar at a time. Both directions share one table for bytes 0x80-0x9F. Whether a
 * decoded result is text at all is judged separately, on the UTF-8.
 */
#include "shared/platform/text_encoding.hpp"

#include <array>

#include "shared/platform/unicode.hpp"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252's bytes 0x80-0x9F; 0 marks the five it leaves unassigned.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string decode_utf16(std::string_view bytes, bool little_endian) {
  std::string out;
  // A two-byte unit takes up to three bytes in UTF-8, hence half as much again.
  out.reserve(bytes.size() + bytes.size() / 2);
  auto unit = [&](std::size_t i) -> char32_t {
    const auto lo = static_cast<unsigned char>(bytes[little_endian ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[little_endian ? i + 1 : i]);
    return char32_t(hi) << 8 | lo;
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t k = 0; k < units; ++k) {
    const char32_t u = unit(2 * k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const char32_t next = unit(2 * k + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++k;
        continue;
      }
    }
    // An unpaired surrogate becomes U+FFFD here.
    append_utf8(out, u);
  }
  if (bytes.size() % 2 != 0) append_utf8(out, kReplacement);
  return out;
}

}  // namespace

char32_t windows_1252_char(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char32_t c = kCp1252High[byte - 0x80];
  return c ? c : kReplacement;
}

DecodedText decode_text_bytes(std::string_view bytes) {
  // Has to come before the validity test: this mark is itself well-formed UTF-8 and would stay in
  // the text as U+FEFF.
  if (bytes.starts_with("\xEF\xBB\xBF")) return {valid_utf8(bytes.substr(3)), TextEncoding::Utf8};
  if (bytes.starts_with("\xFF\xFE")) return {decode_utf16(bytes.substr(2), true), TextEncoding::Utf16Le};
  if (bytes.starts_with("\xFE\xFF")) return {decode_utf16(bytes.substr(2), false), TextEncoding::Utf16Be};
  if (is_valid_utf8(bytes)) return {std::string(bytes), TextEncoding::Utf8};
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (unsigned char b : bytes) append_utf8(out, windows_1252_char(b));
  return {std::move(out), TextEncoding::Windows1252};
}

std::optional<std::string> encode_text(std::string_view utf8, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return std::string(utf8);
  std::string out;
  // UTF-8 has returned above, so whatever is not Windows-1252 here is UTF-16.
  const bool utf16 = encoding != TextEncoding::Windows1252;
  const bool little = encoding == TextEncoding::Utf16Le;
  auto unit = [&](std::uint32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += little ? lo : hi;
    out += little ? hi : lo;
  };
  if (utf16) {
    out.reserve(utf8.size() * 2 + 2);
    unit(0xFEFF);
  } else {
    out.reserve(utf8.size());
  }
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Scalar s = next_scalar(utf8, i);
    if (s.length == 0) return std::nullopt;  // not valid UTF-8
    i += s.length;
    const char32_t c = s.value;
    if (utf16) {
      if (c >= 0x10000) {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        unit(c);
      }
      continue;
    }
    // Code points 0x80-0x9F are left to the table search, since those byte values stand for other
    // characters.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    unsigned char byte = 0;
    // Searches the table backwards, from character to byte: U+20AC sits at index 0 and gives 0x80.
    // The zero entries can't match, as c is at least 0x80 here.
    for (unsigned b = 0x80; b < 0xA0 && byte == 0; ++b)
      if (kCp1252High[b - 0x80] == c) byte = static_cast<unsigned char>(b);
    if (byte == 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

bool looks_like_text(std::string_view utf8) {
  if (utf8.find('\0') != std::string_view::npos) return false;
  constexpr std::size_t kLooked = 64 << 10;
  std::size_t seen = 0, odd = 0;
  for (std::size_t i = 0; i < utf8.size() && seen < kLooked; ++seen) {
    const Utf8Scalar s = next_scalar(utf8, i);
    if (s.length == 0) {  // not decoded text after all: a byte of its own
      ++odd;
      ++i;
      continue;
    }
    const char32_t c = s.value;
    const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1B;
    if (control || c == kReplacement) ++odd;
    i += s.length;
  }
  // The fixed 8 keeps short texts from failing over a few odd characters: 100 characters may hold
  // 18, and an empty text passes.
  return odd <= 8 + seen / 10;
}

}  // namespace platform
