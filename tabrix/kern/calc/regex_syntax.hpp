#pragma once
// The pattern language of REGEXEXTRACT and REGEXREPLACE, read by a parser of
// our own and written out as an equivalent PCRE2 pattern. PCRE2 syntax that
// the language does not have (lookaround, named groups, inline options,
// back-references, possessive quantifiers) never reaches the matcher: it is
// refused or read literally exactly as the language reads it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tabrix_kern {

struct RegexTranslation {
  std::string pcre2;          // UTF-8
  std::size_t groups = 0;     // capturing groups
};

// Groups nest at most this deep; deeper patterns are refused, so that no
// pattern can exhaust the parser's or the matcher's stack.
inline constexpr std::size_t kRegexMaxGroupNesting = 100;

// None when the pattern is not well formed (including an unmatched ")").
std::optional<RegexTranslation> translate_regex(const std::vector<char32_t>& pattern);

}  // namespace tabrix_kern
