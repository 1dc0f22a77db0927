#pragma once
// Small text helpers shared by the account client's modules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvo_konto {

// Unicode White_Space trimmed at both ends (the text is UTF-8).
std::string_view trim_unicode(std::string_view s);
// True for a code point with the Unicode White_Space property.
bool is_unicode_space(std::uint32_t cp);
// Decodes one UTF-8 sequence at `i` and advances; none for an invalid one
// (then `i` moves by one byte).
std::optional<std::uint32_t> next_code_point(std::string_view s, std::size_t& i);
// Invalid UTF-8 sequences replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);
// ASCII letters lowered, everything else unchanged.
std::string ascii_lower(std::string_view s);
// A text in double quotes with backslash escapes, for log lines.
std::string quote_for_log(std::string_view s);

}  // namespace talvo_konto
