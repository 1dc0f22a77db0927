#pragma once
// The few Unicode services the kernel needs: full case mapping, the letter
// and digit test of formula names, UTF-8 stepping and the one comparison of
// sheet names. The platform's ICU helpers do the work; ASCII text takes a
// fast path, since formula text is nearly always ASCII.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tabrix_kern {

// Full upper-casing of the root locale ("ß" becomes "SS", "ü" becomes "Ü").
std::string upper_full(std::string_view text);
// Full lower-casing of the root locale, with the final-sigma context.
std::string lower_full(std::string_view text);
// ASCII letters only; everything else unchanged.
std::string ascii_upper(std::string_view text);

// Letters and digits in the Unicode sense: the Alphabetic property or a
// numeric general category (Nd, Nl, No).
bool is_letter_or_digit(char32_t c);

// Decodes the character at `at` and returns it; `length` gets its byte count.
// A malformed sequence reads as U+FFFD of one byte, so the caller always moves on.
char32_t decode_utf8(std::string_view text, std::size_t at, std::size_t& length);
void append_utf8(std::string& out, char32_t c);  // U+FFFD for surrogates
std::size_t count_code_points(std::string_view text);

// The longest text a cell holds, in UTF-16 code units, as other spreadsheet
// programs count it: every reader cuts longer texts to it, and peers refuse
// a file with a longer cell text.
inline constexpr std::size_t kMaxCellTextUnits = 32767;
// The text cut to at most `max_units` UTF-16 code units, never inside a
// character; none when it fits. Costs nothing for a text of no more bytes.
std::optional<std::string> cut_to_utf16_units(std::string_view text, std::size_t max_units);

// Sheet names are equal when they match after folding ASCII letters, or after
// full Unicode lower-casing of both ("Übersicht" and "übersicht").
bool sheet_names_equal(std::string_view a, std::string_view b);

}  // namespace tabrix_kern
