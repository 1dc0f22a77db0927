#pragma once
// Bidirectional text over ICU (the Unicode bidirectional algorithm), for
// paragraphs that run left to right: the right-to-left stretches inside them
// (Hebrew, Arabic) are shown in their reading order. The text layout of the
// screen and of every PDF asks here for each character's level, each line's
// visual order and where a stretch to shape changes script.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069): they
// reorder what follows them, so a name holding one can show another order
// than the one it is written in ("Rechnung" U+202E "fdp.exe" shows as
// "Rechnungexe.pdf").
bool is_bidi_control(char32_t c);

// A name from outside (a file, a person, a chat, a sender) as the lists show
// it: every bidi control becomes "_", so the name reads in the order it is
// written and shows no other extension than it has. Ill-formed bytes become
// U+FFFD; other text comes back unchanged.
std::string shown_name(std::string_view name);

// Whether `text` holds a character that runs right to left: a Hebrew or
// Arabic letter, a right-to-left mark, embedding, override or isolate. Text
// without one needs no reordering; the check only reads the text.
bool has_right_to_left(std::u32string_view text);

// The embedding level of every scalar value of `text` (even: left to right,
// odd: right to left), each paragraph (ended by a line feed or another
// paragraph separator) set left to right. Empty when the text has no
// right-to-left character, or is too long for ICU (all left to right then).
std::vector<std::uint8_t> bidi_levels(std::u32string_view text);

// The visual order of one line: `levels` are its characters' levels from
// bidi_levels (as many as `line` has). White space and isolates at the
// line's end and before a tab first drop to the paragraph's level, as the
// algorithm asks of each line. The result lists the line's indexes
// 0 .. size - 1 from left to right; the identity when the sizes differ.
std::vector<std::uint32_t> visual_order(std::u32string_view line, std::span<const std::uint8_t> levels);

// Whether a stretch to be shaped in `script` (a script code from here; 0 for
// none yet) must end before `c`, because `c` belongs to another script (a
// Hebrew word next to an Arabic one). Characters of no script of their own
// (spaces, digits, marks) join any. Otherwise `script` becomes c's script.
bool script_changes(int& script, char32_t c);

}  // namespace platform
