/*
 * Feeds byte strings to decode_text_bytes and compares both the UTF-8 text and the reported
 * encoding, then goes the other way through encode_text and judges decoded text with
 * looks_like_text. The utf16 helper builds the UTF-16 input for the tables and for the comparison
 * with Python. That comparison alone needs a program outside the process and is skipped where the
 * interpreter is absent.
 */
#include "shared/platform/text_encoding.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>

#include "shared/platform/process.hpp"

namespace {

using platform::TextEncoding;

// Writes each code unit as two bytes without checking surrogates, so a lone 0xD800 can reach the
// decoder. U+00FC becomes FC 00 in little-endian and 00 FC in big-endian order.
std::string utf16(std::u16string_view text, bool little_endian, bool mark = true) {
  std::string out = mark ? (little_endian ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (char16_t u : text) {
    const char lo = char(u & 0xFF), hi = char(u >> 8);
    out += little_endian ? lo : hi;
    out += little_endian ? hi : lo;
  }
  return out;
}

TEST(TextEncoding, DecodesEachEncodingByItsMarkOrItsBytes) {
  struct Row {
    std::string bytes;
    std::string text;
    TextEncoding encoding;
    const char* why;
  };
  // Literals such as "\x9F" "e" are split because a hex escape swallows every hex digit after it;
  // joined, the e would become part of the escape.
  const Row rows[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e", "Grüße", TextEncoding::Utf8, "well-formed UTF-8 stays as it is"},
      {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e", "Grüße", TextEncoding::Utf8, "the UTF-8 mark is dropped"},
      {"\xEF\xBB\xBF" "a\xFF", "a\uFFFD", TextEncoding::Utf8, "after a UTF-8 mark bad bytes are U+FFFD"},
      {"Gr\xFC\xDF" "e, Stra\xDF" "e", "Grüße, Straße", TextEncoding::Windows1252, "Latin-1 umlauts"},
      {"\x80 \x96 \x84\x93", "€ – „“", TextEncoding::Windows1252, "the 1252 range over Latin-1's controls"},
      {"\x81", "\uFFFD", TextEncoding::Windows1252, "an unassigned byte"},
      {"\xC3\xA4\xE4", "\u00C3\u00A4\u00E4", TextEncoding::Windows1252, "one bad sequence sends all through 1252"},
      {utf16(u"Grüße, Straße\r\n", true), "Grüße, Straße\r\n", TextEncoding::Utf16Le, "UTF-16 little-endian"},
      {utf16(u"Grüße €", false), "Grüße €", TextEncoding::Utf16Be, "UTF-16 big-endian"},
      {utf16(u"a\U0001F600b", true), "a\U0001F600b", TextEncoding::Utf16Le, "a surrogate pair is one character"},
      {utf16(u"a\xD800" u"b", true), "a\uFFFDb", TextEncoding::Utf16Le, "an unpaired surrogate"},
      {utf16(u"ab", true) + "c", "ab\uFFFD", TextEncoding::Utf16Le, "a cut last unit"},
      {"\xFF\xFE", "", TextEncoding::Utf16Le, "the mark alone"},
      {"", "", TextEncoding::Utf8, "nothing"},
  };
  for (const Row& r : rows) {
    const platform::DecodedText d = platform::decode_text_bytes(r.bytes);
    EXPECT_EQ(d.text, r.text) << r.why;
    EXPECT_EQ(d.encoding, r.encoding) << r.why;
  }
}

// Every byte as Python's codecs decode it (a peer that no one here wrote).
TEST(TextEncoding, AgreesWithPython) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  // Gives the script's standard output, or an empty string if the program could not be run. The
  // exit code is not looked at, so a failing script shows up as a text mismatch.
  auto python = [](const std::string& script) {
    auto r = platform::run_program({"/usr/bin/python3", "-c", script}, {});
    return r ? r->out : std::string();
  };
  std::string bytes;
  // NUL is left out, matching range(1,256) in the script. From 0x80 on the sequence is not valid
  // UTF-8, so the decoder has to read all of it as Windows-1252.
  for (int b = 1; b < 256; ++b) bytes += char(b);
  EXPECT_EQ(platform::decode_text_bytes(bytes).text,
            python("import sys\nsys.stdout.buffer.write(bytes(range(1,256)).decode('cp1252','replace').encode())"));
  const std::u16string sample = u"Grüße, Straße; Çağ, Łódź, 𝄞 ½ €";
  for (bool le : {true, false}) {
    // These codec names fix the byte order and would keep a mark as U+FEFF, so Python gets the
    // bytes without one while decode_text_bytes gets them with it. Hex carries the many zero
    // bytes, which a command-line argument cannot hold.
    const std::string codec = le ? "utf-16-le" : "utf-16-be";
    std::string hex;
    for (unsigned char c : utf16(sample, le, false)) hex += fmt::format("{:02x}", c);
    EXPECT_EQ(platform::decode_text_bytes(utf16(sample, le)).text,
              python("import sys\nsys.stdout.buffer.write(bytes.fromhex('" + hex + "').decode('" + codec +
                     "').encode())"))
        << codec;
  }
}

// Encoding gives the bytes decoding reads back; a character Windows-1252
// has no byte for does not fit it.
TEST(TextEncoding, EncodesWhatItDecodes) {
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5 \xE2\x80\x93 \xF0\x9F\x98\x80";  // Grüße € 5 – 😀
  for (auto e : {platform::TextEncoding::Utf8, platform::TextEncoding::Utf16Le, platform::TextEncoding::Utf16Be}) {
    auto bytes = platform::encode_text(text, e);
    ASSERT_TRUE(bytes);
    const auto back = platform::decode_text_bytes(*bytes);
    EXPECT_EQ(back.text, text);
    // The decoder gets no hint, so the bytes from encode_text must themselves reveal their
    // encoding.
    EXPECT_EQ(back.encoding, e);
  }
  const std::string western = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5 \xE2\x80\x93\r\n";
  auto cp = platform::encode_text(western, platform::TextEncoding::Windows1252);
  ASSERT_TRUE(cp);
  // FC never occurs in UTF-8, so decoding these bytes again ends in Windows-1252.
  EXPECT_EQ(*cp, "Gr\xFC\xDF" "e \x80 5 \x96\r\n");
  EXPECT_EQ(platform::decode_text_bytes(*cp).text, western);
  EXPECT_FALSE(platform::encode_text(text, platform::TextEncoding::Windows1252)) << "no byte for the emoji";
}

TEST(TextEncoding, TellsTextFromWhatIsNot) {
  std::string random;
  // A fixed seed gives the same 4096 bytes on each run, so the verdict cannot vary. The unsigned
  // product wraps at 32 bits, and bits 16 to 23 are used because the lowest bits of such a
  // generator repeat after short periods.
  std::uint32_t state = 12345;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1103515245u + 12345u;
    random += char((state >> 16) & 0xFF);
  }
  // Takes away the NUL as a ground for rejection; the other control characters remain.
  std::string no_nul = random;
  for (char& c : no_nul)
    if (c == '\0') c = '\x01';
  // 40 bells in 560 bytes, one in 14.
  std::string a_few;
  for (int i = 0; i < 40; ++i) a_few += "line\x07 of text\n";
  // Rows holding a NUL are built with an explicit length, as a std::string made from a plain
  // literal ends at the first zero.
  struct Row {
    std::string bytes;
    bool text;
    const char* why;
  } rows[] = {
      {"Gr\xFC\xDF" "e, Stra\xDF" "e\r\n", true, "Windows-1252 is text"},
      {utf16(u"Grüße, Straße\r\n", true), true, "UTF-16 with its mark is text"},
      {std::string("plain\0text", 10), false, "a NUL byte"},
      {utf16(u"ab", true) + std::string("\0\0", 2), false, "a NUL character in UTF-16"},
      {random, false, "random bytes"},
      {no_nul, false, "random bytes without a NUL"},
      {a_few, true, "a bell now and then"},
      {"\x1B[1mbold\x1B[0m \f\v\t", true, "escapes, page ends and tabs"},
  };
  // Decoding comes first, so the zero high bytes of UTF-16 letters do not count as NULs; only the
  // unit 00 00 does.
  for (const Row& r : rows)
    EXPECT_EQ(platform::looks_like_text(platform::decode_text_bytes(r.bytes).text), r.text) << r.why;
}

}  // namespace
