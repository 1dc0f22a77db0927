#pragma once
// Unicode helpers over ICU, always in the root locale so that the result does
// not depend on the user's locale: full case mapping, character properties,
// lossy UTF-8 decoding and positions counted in Unicode scalar values.
//
// Every function takes any bytes: ill-formed UTF-8 is read as U+FFFD per
// maximal ill-formed subsequence (as WHATWG and Python's "replace" do).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// ---------------------------------------------------------------------------
// Case mapping (full mappings: "ß" upper-cases to "SS", a final capital sigma
// lower-cases to "ς"). The result is valid UTF-8.

std::string to_lower(std::string_view utf8);
std::string to_upper(std::string_view utf8);

// The full mappings of one character, which may be several ("ß" upper-cases
// to "SS"); empty for a value that is not a code point. The title case of a
// character is the first of its upper mapping with the rest lower-cased:
// "ß" gives "Ss", the ligature "ﬁ" gives "Fi".
std::u32string to_lower_char(char32_t c);
std::u32string to_upper_char(char32_t c);
std::u32string to_title_char(char32_t c);

// Compatibility composition (NFKC): the form in which full-width, circled
// and other compatibility variants are the letters they look like
// ("ｈｔｍｌ" gives "html"). Ill-formed bytes read as U+FFFD.
std::string to_nfkc(std::string_view utf8);

// ---------------------------------------------------------------------------
// Properties of one code point (false for values that are not code points)

bool is_white_space(char32_t c);  // White_Space
bool is_alphabetic(char32_t c);   // Alphabetic
bool is_lowercase(char32_t c);    // Lowercase
bool is_numeric(char32_t c);      // general category Nd, Nl or No
inline bool is_alphanumeric(char32_t c) { return is_alphabetic(c) || is_numeric(c); }
// Default_Ignorable_Code_Point: shown as nothing (zero-width space, word
// joiner, byte order mark, soft hyphen, variation selectors, tags ...).
bool is_default_ignorable(char32_t c);

// The general category, by its two-letter Unicode name.
enum class GeneralCategory {
  Lu, Ll, Lt, Lm, Lo,
  Mn, Mc, Me,
  Nd, Nl, No,
  Pc, Pd, Ps, Pe, Pi, Pf, Po,
  Sm, Sc, Sk, So,
  Zs, Zl, Zp,
  Cc, Cf, Cs, Co, Cn,
};

GeneralCategory general_category(char32_t c);

// ---------------------------------------------------------------------------
// UTF-8

// The scalar values of `utf8`, with U+FFFD for ill-formed bytes.
std::u32string decode_utf8_lossy(std::string_view utf8);

// `utf8` with ill-formed bytes replaced by U+FFFD; well-formed text comes back
// unchanged.
std::string valid_utf8(std::string_view utf8);

// As valid_utf8, but one U+FFFD for each byte that starts no well-formed
// sequence ("\xED\xA0\x80" gives three), as JSON repair and the account
// client's texts count them.
std::string valid_utf8_bytewise(std::string_view utf8);

// The UTF-8 bytes of `c`; U+FFFD for surrogates and values past U+10FFFF.
std::string encode_utf8(char32_t c);
void append_utf8(std::string& out, char32_t c);
// The UTF-8 bytes of a sequence of code points, each as encode_utf8 gives it.
std::string encode_utf8(std::u32string_view text);

// Strict reading, for callers with their own rule for bad bytes (refuse the
// text, drop the byte, one U+FFFD per byte): the scalar value whose
// well-formed sequence starts at byte `i`, and that sequence's length. The
// length is 0 where no well-formed sequence starts (overlong forms,
// surrogates, values past U+10FFFF, a cut sequence) and for `i` at or past
// the end. Allocates nothing.
struct Utf8Scalar {
  char32_t value = 0;
  std::size_t length = 0;
};
Utf8Scalar next_scalar(std::string_view utf8, std::size_t i);

// The length of the well-formed sequence at byte `i`, or 0 (as next_scalar).
inline std::size_t utf8_sequence_length(std::string_view utf8, std::size_t i) {
  return next_scalar(utf8, i).length;
}

// True when all of `utf8` is well-formed.
bool is_valid_utf8(std::string_view utf8);

// Equal when ASCII letters are compared without case; every other byte must
// match exactly (names in file formats and protocols).
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// The greatest offset at or before `at` that is not inside a multi-byte
// sequence (a continuation byte does not start one), for cutting text to a
// byte budget without splitting a character; the size for `at` past the end.
std::size_t char_boundary_at_or_before(std::string_view utf8, std::size_t at);

// `utf8` without White_Space characters at both ends, or at the end only;
// ill-formed bytes count as text and stop the trim. Allocates nothing.
std::string_view trim_white_space(std::string_view utf8);
std::string_view trim_white_space_end(std::string_view utf8);

// `utf8` as one line: every run of control characters (line breaks, tabs,
// C0 and C1 controls) and line or paragraph separators becomes one blank;
// the rest is kept as it is. For texts that are one line by nature (a
// mail's subject): a line break in one would show as a line of its own, or
// end a mail header.
std::string one_line(std::string_view utf8);

// ---------------------------------------------------------------------------
// Positions in scalar values

// How many scalar values `utf8` holds (as decode_utf8_lossy would give).
// These three step over ASCII eight bytes at a time: a paragraph of
// megabytes is counted at every caret move.
std::size_t char_count(std::string_view utf8);

// The byte offset where scalar value number `index` starts; the length of the
// text for an index at or past the end.
std::size_t byte_offset_of_char(std::string_view utf8, std::size_t index);

// char_count, but no more than `limit`: costs what the first `limit`
// characters hold, however long the text.
std::size_t char_count_up_to(std::string_view utf8, std::size_t limit);

// The index of the scalar value that contains byte `offset` (an offset inside
// a character gives that character); char_count for an offset at or past the
// end.
std::size_t char_index_of_byte(std::string_view utf8, std::size_t offset);

}  // namespace platform
