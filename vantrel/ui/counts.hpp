#pragma once
// Numbers as the interface writes them: grouped digits, counted nouns and
// the decimal sign.

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel_ui {

// 1234567 → "1,234,567" (English), "1.234.567" (German, Turkish), with
// no-break spaces in Polish.
std::string group_digits(std::uint64_t n);
// "3 Words", "3 sözcük", "Liczba wyrazów: 3"; noun keys "Words" and "matches".
std::string count_label(std::uint64_t n, std::string_view noun);
// "10.5" → "10,5" in every language but English.
std::string localize_decimal(std::string_view text);

}  // namespace vantrel_ui
