/*
 * Compares the Unicode helpers with tables of expected results: case mapping, categories and
 * properties, normalisation, trimming, and strict and lossy UTF-8 reading. Most tables also carry
 * ill-formed input, because the helpers take arbitrary bytes and answer with U+FFFD, a length of
 * zero or an unchanged byte rather than an error. The position tests tie several functions
 * together: char_count, byte_offset_of_char and char_index_of_byte must all number characters as
 * decode_utf8_lossy does.
 */
#include "shared/platform/unicode.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Expected values come from Python's str.lower/str.upper, bytes.decode with
// "replace" and unicodedata.category (tests/tools/unicode_expectations.py).

namespace {

// The Greek rows pin a rule that depends on context: a capital sigma becomes ς at the end of a
// word, even before a full stop or a digit, but σ when it stands alone. Other rows change length,
// so a mapping cannot work in place: ß becomes SS, and İ becomes i followed by U+0307.
TEST(Unicode, CaseMappingMatchesPython) {
  struct Row {
    const char* text;
    const char* lower;
    const char* upper;
  } rows[] = {
      {"ΟΔΟΣ", "οδος", "ΟΔΟΣ"},
      {"ΣΑΣ ΟΔΟΣ.", "σας οδος.", "ΣΑΣ ΟΔΟΣ."},
      {"ΑΣ1", "ας1", "ΑΣ1"},
      {"Σ", "σ", "Σ"},
      {"straße", "straße", "STRASSE"},
      {"Straße", "straße", "STRASSE"},
      {"İstanbul", "i̇stanbul", "İSTANBUL"},
      {"ǅungla", "ǆungla", "ǄUNGLA"},
      {"ﬁnish", "ﬁnish", "FINISH"},
      {"ŉ", "ŉ", "ʼN"},
      {"ΐ", "ΐ", "Ϊ́"},
      {"Ǆ", "ǆ", "Ǆ"},
      {"ǰ", "ǰ", "J̌"},
      {"Ὰͅ", "ᾲ", "ᾺΙ"},
      {"ᾳ", "ᾳ", "ΑΙ"},
      {"ÀÉÎÕÜ", "àéîõü", "ÀÉÎÕÜ"},
      {"ĲSSEL", "ĳssel", "ĲSSEL"},
      {"ꞵ", "ꞵ", "Ꞵ"},
      {"𐐀𐐨", "𐐨𐐨", "𐐀𐐀"},
      {"ABC xyz 123", "abc xyz 123", "ABC XYZ 123"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(platform::to_lower(r.text), r.lower) << r.text;
    EXPECT_EQ(platform::to_upper(r.text), r.upper) << r.text;
  }
}

TEST(Unicode, CaseMappingOfBrokenTextGivesValidText) {
  // The stray FF comes out as U+FFFD, the bytes EF BF BD, and the letters on both sides are still
  // mapped.
  EXPECT_EQ(platform::to_upper("a\xFF" "b"), "A\xEF\xBF\xBD" "B");
  // Both strings carry an explicit length of 3; built from plain literals they would end at the
  // NUL and the b would go unchecked.
  EXPECT_EQ(platform::to_lower(std::string_view("A\0B", 3)), std::string("a\0b", 3));
  EXPECT_EQ(platform::to_lower(""), "");
}

// Ill-formed input gives one U+FFFD for each maximal subpart. E2 82 is the beginning of a legal
// sequence and gives one; ED A0 80 gives three, because A0 may not follow ED. In the last row E1
// 80, E2, F0 91 92 and F1 BF are four subparts, and the A after them survives.
TEST(Unicode, LossyDecodingMatchesPython) {
  struct Row {
    const char* bytes;
    std::u32string expected;
  } rows[] = {
      {"a\x80""b", {0x61, 0xFFFD, 0x62}},
      {"\xC3", {0xFFFD}},
      {"\xE2""\x82", {0xFFFD}},
      {"\xE2""\x82""\xAC", {0x20AC}},
      {"\xED""\xA0""\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"\xF4""\x90""\x80""\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"\xC0""\xAF", {0xFFFD, 0xFFFD}},
      {"\xE0""\x80""\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"\xF0""\x9F""\x98", {0xFFFD}},
      {"\xF0""\x9F""\x98""\x80", {0x1F600}},
      {"\xF5", {0xFFFD}},
      {"\xFF""\xFE", {0xFFFD, 0xFFFD}},
      {"\xE1""\x80""\xE2""\xF0""\x91""\x92""\xF1""\xBF""A", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x41}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(platform::decode_utf8_lossy(r.bytes), r.expected) << r.bytes;
    EXPECT_EQ(platform::char_count(r.bytes), r.expected.size()) << r.bytes;
    // Encoding the expected code points again gives what valid_utf8 must return, so the repair and
    // the decoder are held to the same replacement rule.
    std::string reencoded;
    for (char32_t c : r.expected) platform::append_utf8(reencoded, c);
    EXPECT_EQ(platform::valid_utf8(r.bytes), reencoded) << r.bytes;
  }
  // Well-formed text, U+FFFD included, passes unchanged.
  EXPECT_EQ(platform::valid_utf8("ok \xEF\xBF\xBD ü 😀"), "ok \xEF\xBF\xBD ü 😀");
}

TEST(Unicode, GeneralCategoryMatchesPython) {
  struct Row {
    char32_t c;
    platform::GeneralCategory category;
  } rows[] = {
      {0x41, platform::GeneralCategory::Lu},
      {0x61, platform::GeneralCategory::Ll},
      {0x1C5, platform::GeneralCategory::Lt},
      {0x2B0, platform::GeneralCategory::Lm},
      {0x5D0, platform::GeneralCategory::Lo},
      {0x301, platform::GeneralCategory::Mn},
      {0x903, platform::GeneralCategory::Mc},
      {0x20DD, platform::GeneralCategory::Me},
      {0x663, platform::GeneralCategory::Nd},
      {0x2160, platform::GeneralCategory::Nl},
      {0xBD, platform::GeneralCategory::No},
      {0x5F, platform::GeneralCategory::Pc},
      {0x2D, platform::GeneralCategory::Pd},
      {0x28, platform::GeneralCategory::Ps},
      {0x29, platform::GeneralCategory::Pe},
      {0xAB, platform::GeneralCategory::Pi},
      {0xBB, platform::GeneralCategory::Pf},
      {0x21, platform::GeneralCategory::Po},
      {0x2B, platform::GeneralCategory::Sm},
      {0x20AC, platform::GeneralCategory::Sc},
      {0x5E, platform::GeneralCategory::Sk},
      {0xA9, platform::GeneralCategory::So},
      {0x20, platform::GeneralCategory::Zs},
      {0x2028, platform::GeneralCategory::Zl},
      {0x2029, platform::GeneralCategory::Zp},
      {0x7, platform::GeneralCategory::Cc},
      {0xAD, platform::GeneralCategory::Cf},
      {0xD800, platform::GeneralCategory::Cs},
      {0xE000, platform::GeneralCategory::Co},
      {0x378, platform::GeneralCategory::Cn},
      {0x1F600, platform::GeneralCategory::So},
  };
  for (const auto& r : rows)
    EXPECT_EQ(platform::general_category(r.c), r.category)
        << std::hex << static_cast<unsigned>(r.c);
  // A value past U+10FFFF gets the same answer as an unassigned code point such as U+0378, so
  // callers need no range check first.
  EXPECT_EQ(platform::general_category(0x110000), platform::GeneralCategory::Cn);
}

TEST(Unicode, Properties) {
  struct Row {
    char32_t c;
    // Three separate properties, not readings of the general category: U+00AA is Lo, U+2170 is Nl
    // and U+0345 is a mark, yet all three count as lowercase.
    bool white_space, alphabetic, lowercase;
    const char* why;
  } rows[] = {
      {U' ', true, false, false, "space"},
      {U'\t', true, false, false, "tab"},
      {0x85, true, false, false, "next line"},
      {0xA0, true, false, false, "no-break space"},
      {0x3000, true, false, false, "ideographic space"},
      {0x2028, true, false, false, "line separator"},
      {0x200B, false, false, false, "zero width space is not white space"},
      {0x180E, false, false, false, "Mongolian vowel separator stopped being white space"},
      {0x1C, false, false, false, "file separator: Python's isspace says yes, White_Space no"},
      {U'a', false, true, true, "letter"},
      {U'A', false, true, false, "capital"},
      {0xDF, false, true, true, "sharp s"},
      {0xAA, false, true, true, "feminine ordinal: Lo but Lowercase"},
      {0x2170, false, true, true, "small roman numeral one: Nl"},
      {0x345, false, true, true, "combining ypogegrammeni: a mark that is alphabetic"},
      {0x5D0, false, true, false, "Hebrew alef: uncased letter"},
      {U'1', false, false, false, "digit"},
      {0x110000, false, false, false, "not a code point"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(platform::is_white_space(r.c), r.white_space) << r.why;
    EXPECT_EQ(platform::is_alphabetic(r.c), r.alphabetic) << r.why;
    EXPECT_EQ(platform::is_lowercase(r.c), r.lowercase) << r.why;
  }
}

// Expected from Python's unicodedata.normalize("NFKC", ...).
TEST(Unicode, CompatibilityFormMatchesPython) {
  // Compatibility forms are replaced (U+338F becomes the two letters kg) and combining pairs are
  // composed (e and U+0301 become U+00E9). Case and ß stay as they are, since normalising does not
  // fold case. A bad byte becomes U+FFFD.
  const std::pair<std::string, std::string> rows[] = {
      {"\uFF48\uFF54\uFF4D\uFF4C", "html"}, {"x\uFF0E\uFF45\uFF58\uFF45", "x.exe"}, {"\uFB01le", "file"},
      {"\u2460\u2461", "12"},  {"\u338F", "kg"}, {"e\u0301", "\u00E9"}, {"\U0001D400\U0001D401", "AB"},
      {"Stra\u00DFe", "Stra\u00DFe"}, {"ABC", "ABC"}, {"", ""}, {"a\xFF" "b", "a\uFFFDb"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(platform::to_nfkc(in), out) << in;
}

TEST(Unicode, DefaultIgnorable) {
  // Format characters, a variation selector (U+FE0F) and a tag character (U+E0041), which a
  // display may leave out without a trace.
  for (char32_t c : {0x200B, 0xFEFF, 0x00AD, 0x2060, 0x200E, 0x202E, 0xFE0F, 0xE0041})
    EXPECT_TRUE(platform::is_default_ignorable(c)) << std::hex << std::uint32_t(c);
  // Blanks, controls and line separators are not ignorable although they show no glyph; a value
  // past the last code point gives false.
  for (char32_t c : {0x20, 0x41, 0x85, 0x2028, 0x110000})
    EXPECT_FALSE(platform::is_default_ignorable(c)) << std::hex << std::uint32_t(c);
}

TEST(Unicode, OneLine) {
  const std::pair<std::string, std::string> rows[] = {
      {"Zeile1\nZeile2\r\nBcc: a@b.test", "Zeile1 Zeile2 Bcc: a@b.test"},
      {"a\tb\x01\x7F\u0085\u2028\u2029c", "a b c"},
      {"\nvorn und hinten\r", " vorn und hinten "},
      {"Gr\u00FC\u00DFe \u2013 \u20AC", "Gr\u00FC\u00DFe \u2013 \u20AC"},
      {"a\xFF" "b", "a\uFFFDb"},
  };
  // A run of controls and line or paragraph separators becomes one blank: the five characters
  // between b and c in the second row leave a single one, and so does CR LF. A run at either end
  // also leaves its blank, so the result is not trimmed.
  for (const auto& [in, out] : rows) EXPECT_EQ(platform::one_line(in), out) << in;
}

TEST(Unicode, EncodeOneCodePoint) {
  EXPECT_EQ(platform::encode_utf8(U'A'), "A");
  EXPECT_EQ(platform::encode_utf8(0xE9), "é");
  EXPECT_EQ(platform::encode_utf8(0x20AC), "€");
  EXPECT_EQ(platform::encode_utf8(0x1F600), "😀");
  EXPECT_EQ(platform::encode_utf8(0x10FFFF), "\xF4\x8F\xBF\xBF");
  // Values that are no Unicode scalar value are written as U+FFFD, so the result is well-formed
  // UTF-8 whatever number goes in.
  EXPECT_EQ(platform::encode_utf8(0xD800), "\xEF\xBF\xBD") << "a surrogate is not a scalar value";
  EXPECT_EQ(platform::encode_utf8(0x110000), "\xEF\xBF\xBD");
  EXPECT_EQ(platform::encode_utf8(std::u32string_view(U"a\u00E9\U0001F600")), "a\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(Unicode, TrimWhiteSpace) {
  struct Row {
    // both is the text trimmed at the two ends, end the text trimmed at the back only; the third
    // row tells them apart by its leading no-break space.
    std::string_view text, both, end;
    const char* why;
  };
  // Trimming from the back has to step over whole characters of different lengths: E3 80 80, C2
  // A0, blank and tab take 3, 2, 1 and 1 bytes. Where the last bytes do not form a white space
  // character, as with E3 80 or a stray 80, the trim stops and leaves them in place.
  const Row rows[] = {
      {"", "", "", "empty"},
      {" \t\n", "", "", "only white space"},
      {"\xC2\xA0" "a b\xE3\x80\x80", "a b", "\xC2\xA0" "a b", "no-break and ideographic space"},
      {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x", "zero width space is not White_Space"},
      {"\xFF \x80", "\xFF \x80", "\xFF \x80", "ill-formed bytes stop the trim"},
      {"a\xE3\x80\x80\xC2\xA0 \t", "a", "a", "several white spaces of different lengths at the end"},
      {"a \xE3\x80", "a \xE3\x80", "a \xE3\x80", "a cut sequence at the end stops the trim"},
      {"\xC3\xA9\x80 ", "\xC3\xA9\x80", "\xC3\xA9\x80", "a stray continuation byte after a letter stays"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(platform::trim_white_space(r.text), r.both) << r.why;
    EXPECT_EQ(platform::trim_white_space_end(r.text), r.end) << r.why;
  }
}

TEST(Unicode, CharBoundaryForACut) {
  const std::string_view text = "a\xC3\xA9\xE2\x82\xAC";  // a, é (2 bytes), € (3 bytes)
  // The characters start at bytes 0, 1 and 3, and the text ends at 6. The result is the nearest
  // start or end at or before the offset, so a cut there never splits a character.
  EXPECT_EQ(platform::char_boundary_at_or_before(text, 0), 0u);
  EXPECT_EQ(platform::char_boundary_at_or_before(text, 2), 1u) << "inside é";
  EXPECT_EQ(platform::char_boundary_at_or_before(text, 3), 3u);
  EXPECT_EQ(platform::char_boundary_at_or_before(text, 5), 3u) << "inside €";
  EXPECT_EQ(platform::char_boundary_at_or_before(text, 9), text.size()) << "past the end";
}

// Rows checked against Python's strict bytes.decode("utf-8").
TEST(Unicode, StrictReadingOfOneSequence) {
  // at is the byte offset where reading starts; it differs from 0 only in the row that reads at
  // the end of the text.
  struct Row {
    std::string_view bytes;
    std::size_t at;
    char32_t value;
    std::size_t length;  // 0: no well-formed sequence there
    const char* why;
  };
  const Row rows[] = {
      {"A", 0, U'A', 1, "ASCII"},
      {"\xC3\xA9", 0, 0xE9, 2, "two bytes"},
      {"\xE2\x82\xAC", 0, 0x20AC, 3, "three bytes"},
      {"\xF0\x9F\x98\x80", 0, 0x1F600, 4, "four bytes"},
      {"\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4, "the last scalar value"},
      {"\xC0\x80", 0, 0, 0, "overlong NUL"},
      {"\xE0\x80\x80", 0, 0, 0, "overlong three bytes"},
      {"\xED\xA0\x80", 0, 0, 0, "surrogate"},
      {"\xF4\x90\x80\x80", 0, 0, 0, "past U+10FFFF"},
      {"\xF5\x80\x80\x80", 0, 0, 0, "lead byte past F4"},
      {"\x80", 0, 0, 0, "lone continuation byte"},
      {"\xE2\x82", 0, 0, 0, "cut sequence"},
      {"\xE2(\xAC", 0, 0, 0, "broken continuation"},
      {"ab", 2, 0, 0, "at the end"},
  };
  for (const auto& r : rows) {
    auto got = platform::next_scalar(r.bytes, r.at);
    EXPECT_EQ(got.length, r.length) << r.why;
    // For length 0 the value is left open, so callers have to look at the length first.
    if (r.length > 0) { EXPECT_EQ(got.value, r.value) << r.why; }
    EXPECT_EQ(platform::utf8_sequence_length(r.bytes, r.at), r.length) << r.why;
    // Each row read from offset 0 holds a single sequence or a broken one, so the whole string is
    // valid exactly when that sequence covers all its bytes. The row read at offset 2 is left out:
    // its length is 0 although "ab" is valid.
    if (r.at == 0) { EXPECT_EQ(platform::is_valid_utf8(r.bytes), r.length == r.bytes.size()) << r.why; }
  }
}

// The two repairs agree on ED A0 80, where no two bytes begin a legal sequence, and part on E2 82,
// which does begin one: bytewise gives two replacements, valid_utf8 gives one.
TEST(Unicode, BytewiseRepairGivesOneReplacementPerBadByte) {
  EXPECT_EQ(platform::valid_utf8_bytewise("a\xED\xA0\x80" "b"), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b");
  EXPECT_EQ(platform::valid_utf8("a\xED\xA0\x80" "b"), platform::valid_utf8_bytewise("a\xED\xA0\x80" "b"))
      << "a surrogate's three bytes are three maximal subparts too";
  EXPECT_EQ(platform::valid_utf8_bytewise("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(platform::valid_utf8("\xE2\x82"), "\xEF\xBF\xBD") << "the lossy rule takes a cut sequence as one";
}

TEST(Unicode, CharIndexAndByteOffset) {
  // a (1 byte), é (2), € (3), 😀 (4), z (1)
  const std::string text = "aé€😀z";
  ASSERT_EQ(text.size(), 11u);
  EXPECT_EQ(platform::char_count(text), 5u);
  // Entry i is the byte where character i starts; the sixth entry is the end of the text, which
  // both functions accept as position 5. At these offsets each function undoes the other.
  const std::size_t starts[] = {0, 1, 3, 6, 10, 11};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(platform::byte_offset_of_char(text, i), starts[i]) << i;
    EXPECT_EQ(platform::char_index_of_byte(text, starts[i]), i) << i;
  }
  EXPECT_EQ(platform::byte_offset_of_char(text, 99), 11u) << "past the end clamps";
  EXPECT_EQ(platform::char_index_of_byte(text, 99), 5u);
  EXPECT_EQ(platform::char_index_of_byte(text, 8), 3u) << "inside € gives €";
  EXPECT_EQ(platform::char_index_of_byte(text, 2), 1u) << "inside é gives é";
  // Broken bytes count as the replacement characters they decode to.
  EXPECT_EQ(platform::byte_offset_of_char("\xE2\x82x\xFF", 1), 2u);
  // The characters here are E2 82, x and FF, starting at bytes 0, 2 and 3, so index 3 is the end
  // of the text, byte 4.
  EXPECT_EQ(platform::byte_offset_of_char("\xE2\x82x\xFF", 3), 4u);
  EXPECT_EQ(platform::char_count(""), 0u);
}

// ASCII is stepped over eight bytes at a time: stretches of every length
// around other characters and broken bytes give what decoding one character
// after the other gives.
TEST(Unicode, PositionsAcrossAsciiStretches) {
  // One character of two bytes, one of four, and four broken sequences: a byte that is never
  // legal, two cut sequences, and an overlong pair that counts as two characters.
  for (const std::string_view other : {"\xC3\xA9", "\xF0\x9F\x98\x80", "\xFF", "\xE2\x82", "\xC3", "\xC1\xBF"}) {
    // Lengths 0 to 19 move the first other sequence through every offset within eight bytes at
    // least twice. The middle stretch is 9 to 18 bytes long, so it always has more than eight
    // ASCII bytes in a row.
    for (std::size_t run = 0; run <= 19; ++run) {
      const std::string text = std::string(run, 'a') + std::string(other) + std::string(run / 2 + 9, 'b') +
                               std::string(other) + std::string(run, 'c');
      const std::u32string chars = platform::decode_utf8_lossy(text);
      SCOPED_TRACE(text);
      ASSERT_EQ(platform::char_count(text), chars.size());
      // Start offsets found by walking one character at a time, as the reference for the functions
      // that skip ahead.
      std::vector<std::size_t> starts;
      for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const std::size_t n = platform::utf8_sequence_length(text, i);
        // A broken sequence decodes as one character of its maximal part.
        std::size_t k = n ? n : 1;
        // Of the broken sequences listed above, only E2 82 has a maximal part of two bytes; the
        // rest advance by one. Another broken sequence with a longer part would need its own step
        // here.
        if (!n && static_cast<unsigned char>(text[i]) == 0xE2) k = 2;
        i += k;
      }
      // Guards the walk itself: if it disagreed with the decoder, the offsets below would prove
      // nothing.
      ASSERT_EQ(starts.size(), chars.size());
      for (std::size_t k = 0; k < starts.size(); ++k) {
        EXPECT_EQ(platform::byte_offset_of_char(text, k), starts[k]) << k;
        EXPECT_EQ(platform::char_index_of_byte(text, starts[k]), k) << k;
        // The third argument is a limit on characters, so the result is the smaller of the limit
        // and the real count.
        EXPECT_EQ(platform::char_count_up_to(text, k), k) << k;
        // The next start shows whether character k is longer than one byte, so the last character
        // is not probed inside.
        if (k + 1 < starts.size() && starts[k + 1] > starts[k] + 1) {
          EXPECT_EQ(platform::char_index_of_byte(text, starts[k] + 1), k) << "inside character " << k;
        }
      }
      EXPECT_EQ(platform::byte_offset_of_char(text, chars.size()), text.size());
      EXPECT_EQ(platform::char_count_up_to(text, chars.size()), chars.size());
      EXPECT_EQ(platform::char_count_up_to(text, chars.size() + 3), chars.size()) << "a limit past the end";
      EXPECT_EQ(platform::char_index_of_byte(text, text.size()), chars.size());
    }
  }
}

TEST(Unicode, OneCharacterCaseAndNumbers) {
  struct Row {
    char32_t c;
    // The results are strings because one character may become several: ß gives SS in upper case
    // and Ss in title case. A value that is no code point gives empty strings.
    std::u32string upper, lower, title;
  } rows[] = {
      {U'a', U"A", U"a", U"A"},
      {U'\u00DF', U"SS", U"\u00DF", U"Ss"},  // ß
      {U'\uFB01', U"FI", U"\uFB01", U"Fi"},  // the ligature fi
      {U'\u00C4', U"\u00C4", U"\u00E4", U"\u00C4"},
      {U'1', U"1", U"1", U"1"},
      {char32_t(0x110000), U"", U"", U""},  // no code point
  };
  for (const Row& r : rows) {
    EXPECT_EQ(platform::to_upper_char(r.c), r.upper) << std::uint32_t(r.c);
    EXPECT_EQ(platform::to_lower_char(r.c), r.lower) << std::uint32_t(r.c);
    EXPECT_EQ(platform::to_title_char(r.c), r.title) << std::uint32_t(r.c);
  }
  // Numeric is wider than the decimal digits: letter numbers and fractions belong to it as well.
  EXPECT_TRUE(platform::is_numeric(U'7'));
  EXPECT_TRUE(platform::is_numeric(U'\u2163')) << "Roman numeral four, Nl";
  EXPECT_TRUE(platform::is_numeric(U'\u00BD')) << "one half, No";
  EXPECT_FALSE(platform::is_numeric(U'x'));
  EXPECT_TRUE(platform::is_alphanumeric(U'x'));
  EXPECT_FALSE(platform::is_alphanumeric(U'-'));
}

}  // namespace
