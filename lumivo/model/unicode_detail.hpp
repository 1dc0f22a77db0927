#pragma once
// Small Unicode helpers private to the model: UTF-8 to scalar values and
// back, full lower-case mapping and the letter-or-number class. Kept here
// until the platform layer offers the same.

#include <string>
#include <string_view>

namespace lumivo_model::detail {

// Each malformed byte becomes one U+FFFD, so counting never stalls.
std::u32string utf8_decode(std::string_view text);
size_t utf8_count(std::string_view text);
void utf8_append(std::string& out, char32_t c);
std::string utf8_encode(std::u32string_view text);

// Full lower-case mapping in the root locale (may change the length).
std::u32string to_lower_full(std::u32string_view text);
// Unicode alphabetic or numeric (Nd, Nl, No).
bool is_alphanumeric(char32_t c);

}  // namespace lumivo_model::detail
