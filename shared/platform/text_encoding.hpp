#pragma once
// The bytes of a text file as text, in the encodings editors write on
// Windows: UTF-8, "Unicode" (UTF-16 with its byte-order mark) and the
// Western code page 1252 that files without a mark often still use. Any
// bytes decode; whether they are text at all is a question of its own, so
// that a reader can refuse a program or a picture named as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class TextEncoding : std::uint8_t { Utf8, Utf16Le, Utf16Be, Windows1252 };

struct DecodedText {
  std::string text;  // valid UTF-8, without the byte-order mark
  TextEncoding encoding = TextEncoding::Utf8;
};

// A UTF-8 mark is dropped and the rest read as UTF-8 (ill-formed bytes as
// U+FFFD); a UTF-16 mark (FF FE, FE FF) gives UTF-16 of that byte order,
// unpaired surrogates and a cut last unit as U+FFFD; without a mark, bytes
// that are all well-formed UTF-8 are UTF-8, and any others are read byte by
// byte as Windows-1252, its five unassigned bytes as U+FFFD.
DecodedText decode_text_bytes(std::string_view bytes);

// Text (valid UTF-8) as the bytes of an encoding, UTF-16 with its mark
// (without one it would not read as UTF-16 again); none when a character
// has no byte in Windows-1252. A UTF-8 mark is the caller's to add.
std::optional<std::string> encode_text(std::string_view utf8, TextEncoding encoding);

// The character Windows-1252 gives a byte; U+FFFD for the five it leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t windows_1252_char(unsigned char byte);

// False for what is no text whatever its encoding: a NUL character, or
// among the first 64 Ki characters more than a few and more than a tenth
// that no text holds (control characters other than tab, line and page
// ends and escape, and U+FFFD for bytes no encoding gave). Takes decoded
// text (decode_text_bytes).
bool looks_like_text(std::string_view utf8);

}  // namespace platform
