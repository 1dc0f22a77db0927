#pragma once
// Regular expressions of REGEXEXTRACT and REGEXREPLACE on PCRE2, written in
// the pattern language of regex_syntax. Patterns come from workbooks, so
// every match runs under a match and depth limit; a search stopped by a
// limit reports that, never "no match".

#include <algorithm>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tabrix/kern/base/value.hpp"

namespace tabrix_kern {

struct RegexProgram;  // compiled forms, case-sensitive and (on demand) caseless

struct CompiledRegex {
  std::shared_ptr<RegexProgram> program;
  std::size_t groups = 0;  // capturing groups
};

struct RegexCompileResult {
  CompiledRegex regex;
  std::size_t stop = 0;  // characters read; the whole pattern on success
};

// Characters, not bytes, throughout.
struct RegexSpan {
  std::size_t start = 0;
  std::size_t end = 0;
};
using RegexSpans = std::vector<std::optional<RegexSpan>>;  // [0] the whole match, then each group

std::optional<RegexCompileResult> regex_compile(const std::vector<char32_t>& pattern);
// A text encoded once for repeated searches: the UTF-8 bytes and the byte
// offset of every character, then the end.
struct RegexSubject {
  std::string bytes;
  std::vector<std::size_t> offsets;
};
RegexSubject regex_subject(const std::vector<char32_t>& text);
// The leftmost match that starts at `from` or later;
// none when there is none; #CALC! when a limit stopped the search.
using RegexFound = std::expected<std::optional<RegexSpans>, ErrorCode>;
RegexFound regex_search(const CompiledRegex& regex, const RegexSubject& subject, std::size_t from, bool ignore_case);
Value regex_capture_text(const std::vector<char32_t>& text, const std::optional<RegexSpan>& span);

// Limits of one match attempt.
inline constexpr std::uint32_t kRegexMatchLimit = 1000000;
inline constexpr std::uint32_t kRegexDepthLimit = 10000;

}  // namespace tabrix_kern
