#include "shared/talvo-konto/text.hpp"

#include "shared/platform/unicode.hpp"

namespace talvo_konto {

std::string_view trim_ascii(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool is_unicode_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

std::optional<std::uint32_t> next_code_point(std::string_view s, std::size_t& i) {
  auto [cp, len] = platform::next_scalar(s, i);
  if (len == 0) {
    ++i;
    return std::nullopt;
  }
  i += len;
  return cp;
}

std::string_view trim_unicode(std::string_view s) {
  // Leading: walk forward over space code points.
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t i = start;
    auto cp = next_code_point(s, i);
    if (!cp || !is_unicode_space(*cp)) break;
    start = i;
  }
  // Trailing: find the end of the last non-space code point.
  std::size_t end = start;
  for (std::size_t i = start; i < s.size();) {
    auto cp = next_code_point(s, i);
    if (!cp || !is_unicode_space(*cp)) end = i;
  }
  return s.substr(start, end - start);
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t from = i;
    if (next_code_point(bytes, i)) out.append(bytes.substr(from, i - from));
    else out += "\xEF\xBF\xBD";
  }
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string quote_for_log(std::string_view s) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  for (char c : s) {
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
