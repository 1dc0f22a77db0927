#pragma once
// Text body operations live on TextBody (deck.hpp); this header adds the
// bullet numbering labels.

#include <cstdint>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_model {

// Longest letter label auto_number_label writes; larger numbers are shown in
// decimal digits instead, so a huge count can never write endless letters.
inline constexpr uint64_t kMaxLetterRepeat = 64;

// Label of the n-th numbered paragraph (counted from 1) in a DrawingML
// auto-number scheme such as "arabicPeriod", "alphaLcParenR", "romanUcPeriod".
// Letter schemes with n = 0 give the bare punctuation; numbers too large for
// a bounded letter or Roman label are written in decimal digits.
std::string auto_number_label(std::string_view scheme, uint64_t n);

// Lower-case Roman numeral (4000 is "mmmm"), 0 is empty. Thousands past
// kMaxRomanThousands are cut so that a huge number cannot write without end.
inline constexpr uint64_t kMaxRomanThousands = 64;
std::string roman_numeral(uint64_t n);

}  // namespace lumivo_model
