#pragma once
// Counts as the interface writes them: grouped digits and counted nouns.

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel_ui {

// 1234567 → "1,234,567" (English), "1.234.567" (German, Turkish), with
// no-break spaces in Polish.
std::string group_digits(std::uint64_t n);
// "3 Words", "3 sözcük", "Liczba wyrazów: 3"; noun keys "Words" and "matches".
std::string count_label(std::uint64_t n, std::string_view noun);

}  // namespace vantrel_ui
