#include "tabrix/kern/calc/wildcard.hpp"

#include "tabrix/kern/base/unicode.hpp"

namespace tabrix_kern {

std::vector<char32_t> decode_chars(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 1;
    out.push_back(decode_utf8(text, at, length));
    at += length == 0 ? 1 : length;
  }
  return out;
}

namespace {

// `hopeless` is set when the match failed with a `*` taken: the part after
// the last `*` then fits nowhere from the earliest place the parts before it
// could reach, and a later start only reaches them later.
bool match_chars(const std::vector<char32_t>& pattern, const char32_t* text, std::size_t text_length, bool prefix,
                 bool* hopeless) {
  const std::size_t n = pattern.size();
  std::size_t p = 0, t = 0;
  std::size_t star = SIZE_MAX, star_t = 0;
  while (t < text_length) {
    if (prefix && p == n) return true;
    if (p < n && pattern[p] == U'*') {
      star = p++;
      star_t = t;
      continue;
    }
    if (p < n) {
      char32_t c = pattern[p];
      std::size_t step = 1;
      bool literal = false;
      if (c == U'~') {
        literal = true;
        if (p + 1 < n) {
          c = pattern[p + 1];
          step = 2;
        }
      }
      if ((c == U'?' && !literal) || c == text[t]) {
        p += step;
        ++t;
        continue;
      }
    }
    // Mismatch: the last star takes one more character.
    if (star == SIZE_MAX) return false;
    t = ++star_t;
    p = star + 1;
  }
  while (p < n && pattern[p] == U'*') ++p;
  if (p == n) return true;
  if (hopeless && star != SIZE_MAX) *hopeless = true;
  return false;
}

}  // namespace

bool wildcard_match_chars(const std::vector<char32_t>& pattern, const char32_t* text, std::size_t text_length,
                          bool prefix) {
  return match_chars(pattern, text, text_length, prefix, nullptr);
}

std::optional<std::size_t> wildcard_find_chars(const std::vector<char32_t>& pattern, const std::vector<char32_t>& text) {
  for (std::size_t s = 0; s <= text.size(); ++s) {
    bool hopeless = false;
    if (match_chars(pattern, text.data() + s, text.size() - s, true, &hopeless)) return s;
    if (hopeless) break;
  }
  return std::nullopt;
}

bool wildcard_match(std::string_view pattern, std::string_view text) {
  auto p = decode_chars(pattern);
  auto t = decode_chars(text);
  return wildcard_match_chars(p, t.data(), t.size(), false);
}

}  // namespace tabrix_kern
