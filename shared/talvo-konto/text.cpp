/*
 * Gives the account client its text functions: the Unicode ones pass through to the platform
 * library, while lowering and quoting work byte by byte here.
 */
#include "shared/talvo-konto/text.hpp"

#include "shared/platform/unicode.hpp"

namespace talvo_konto {

bool is_unicode_space(std::uint32_t cp) { return platform::is_white_space(static_cast<char32_t>(cp)); }

std::optional<std::uint32_t> next_code_point(std::string_view s, std::size_t& i) {
  auto [cp, len] = platform::next_scalar(s, i);
  if (len == 0) {
    ++i;
    return std::nullopt;
  }
  i += len;
  return cp;
}

std::string_view trim_unicode(std::string_view s) { return platform::trim_white_space(s); }

std::string lossy_utf8(std::string_view bytes) { return platform::valid_utf8_bytewise(bytes); }

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  // Bytes of multi-byte UTF-8 characters lie outside A to Z, so they pass unchanged.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string quote_for_log(std::string_view s) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  for (char c : s) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a control
    // character below.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      out += "\\u{";
      out += hex[u >> 4];
      out += hex[u & 15];
      out += '}';
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace talvo_konto
