#pragma once
// The wildcard matcher of SEARCH, criteria and the lookups: `*` any run,
// `?` one character, `~` makes the next character literal (a `~` at the very
// end matches a `~`). Characters compare by code point; callers lower-case
// both sides for a match without regard to case.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tabrix_kern {

// The whole text must match the whole pattern. Never fails.
bool wildcard_match(std::string_view pattern, std::string_view text);

// The same over decoded characters; with `prefix` the pattern may match any
// prefix of the text (as the pattern followed by `*` would).
bool wildcard_match_chars(const std::vector<char32_t>& pattern, const char32_t* text, std::size_t text_length,
                          bool prefix);

// The first start position from which the pattern matches a prefix of the
// text (SEARCH's rule: every start, every end), or none.
std::optional<std::size_t> wildcard_find_chars(const std::vector<char32_t>& pattern, const std::vector<char32_t>& text);

// UTF-8 to characters (malformed bytes read as U+FFFD).
std::vector<char32_t> decode_chars(std::string_view text);

}  // namespace tabrix_kern
