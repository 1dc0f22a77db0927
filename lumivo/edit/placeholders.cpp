/*
 * Expands brace placeholders in one pass from left to right. Inserted values are not scanned
 * again, so braces inside a value stay as they are.
 */
#include "lumivo/edit/placeholders.hpp"

#include <limits>
#include <vector>

namespace lumivo_edit {

std::string fill_placeholders(std::string_view t, std::span<const std::string> values) {
  std::string out;
  out.reserve(t.size());
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and inserts no value.
    if (c == '{' && i + 1 < t.size() && t[i + 1] == '{') {
      out += '{';
      i += 2;
    } else if (c == '}' && i + 1 < t.size() && t[i + 1] == '}') {
      out += '}';
      i += 2;
    } else if (c == '{' && i + 1 < t.size() && t[i + 1] == '}') {
      if (next < values.size()) out += values[next];
      ++next;
      i += 2;
    } else if (c == '{' && i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9') {
      std::size_t j = i + 1;
      std::size_t index = 0;
      bool overflow = false;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9') {
        const std::size_t digit = static_cast<std::size_t>(t[j] - '0');
        // Tested before multiplying, since an unsigned index would wrap round to a wrong but valid
        // position. The remaining digits are still consumed.
        if (index > (std::numeric_limits<std::size_t>::max() - digit) / 10) overflow = true;
        if (!overflow) index = index * 10 + digit;
        ++j;
      }
      if (j < t.size() && t[j] == '}') {
        if (!overflow && index < values.size()) out += values[index];
        i = j + 1;
      } else {
        out += c;  // not closed: literal
        // Just the brace is passed; the digits after it are then copied as ordinary text.
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string fill_placeholders(std::string_view templ, std::initializer_list<std::string> values) {
  return fill_placeholders(templ, std::span<const std::string>(values.begin(), values.size()));
}

}  // namespace lumivo_edit
