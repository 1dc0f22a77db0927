#pragma once
// Unicode pieces the engine needs on UTF-8 texts: white space by the Unicode
// White_Space property, trimming and full lower-casing. Invalid UTF-8 never
// fails here: a bad byte counts as one U+FFFD character.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orbisk_engine::text {

// The code points of `s`; each invalid byte becomes U+FFFD.
std::vector<char32_t> decode_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t cp);

// The Unicode White_Space property.
bool is_white_space(char32_t cp);

// `s` with every run of white space made one blank, leading and trailing
// white space dropped, cut after `limit` characters (message previews).
std::string collapse_white_space(std::string_view s, std::size_t limit);

// `s` without white space at both ends.
std::string_view trim(std::string_view s);

// `s` without white space at its start.
std::string_view trim_start(std::string_view s);

// `s` without white space at its end.
std::string_view trim_end(std::string_view s);

// True when `s` holds a character other than white space.
bool has_non_blank(std::string_view s);

// Full Unicode lower-casing (root locale, Final_Sigma applied).
std::string to_lower(std::string_view s);

// Lower-cases both sides and looks for `needle` in `hay`.
bool contains_ignore_case(std::string_view hay, std::string_view needle);

}  // namespace orbisk_engine::text
