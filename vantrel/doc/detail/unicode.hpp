#pragma once
// Character-level helpers of the document core in the shapes its algorithms
// want (one character in, a character sequence out), on top of the
// platform's Unicode helpers (root locale). Private to vantrel_doc.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel_doc::detail {

// Decodes UTF-8; every invalid sequence becomes one U+FFFD.
std::u32string decode_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t c);
std::string encode_utf8(std::u32string_view s);

// Number of scalar values in a UTF-8 text (invalid sequences count as one each).
std::size_t char_count(std::string_view s);
// Byte offset of the character at index `chars` (clamped to the text's end).
std::size_t byte_offset(std::string_view s, std::size_t chars);

bool is_alphabetic(char32_t c);
bool is_numeric(char32_t c);  // general category Nd, Nl or No
inline bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }
bool is_white_space(char32_t c);
bool is_lowercase(char32_t c);

// Full case mappings of one character (may be several characters).
std::u32string to_upper(char32_t c);
std::u32string to_lower(char32_t c);
std::u32string to_title(char32_t c);
// Full lower-case mapping of a UTF-8 text.
std::string lower_text(std::string_view s);

// Trims Unicode White_Space at both ends.
std::string_view trim_white(std::string_view s);
std::string_view trim_white_end(std::string_view s);

}  // namespace vantrel_doc::detail
