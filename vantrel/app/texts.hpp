#pragma once
// Vantrel's interface language and the lookup of its texts. Every text is
// written in English in the code and looked up by that English text.
//
// The German and Turkish tables belong to the dialogs library; until it is
// there those languages show the English text. The Polish table is here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel_app {

// The process-wide interface language: 0 English, 1 German, 2 Turkish,
// 3 Polish; any other value reads as German.
std::uint8_t ui_language();
void set_ui_language(std::uint8_t language);
// The byte with values above 3 read as German (1).
std::uint8_t effective_language();
// True when the interface language reads as German.
bool ui_is_german();
// "en", "de", "tr" or "pl" for the interface language (above 3: "de").
std::string_view language_code(std::uint8_t language);

// The text to show for an English key in the interface language; a key
// without a row in that language's table comes back unchanged (the view then
// points into the caller's key).
std::string_view tr(std::string_view key);
// The same for a given language byte instead of the process language.
std::string_view tr_in(std::uint8_t language, std::string_view key);

// The Polish text of an English key, or none.
std::optional<std::string_view> tr_polish(std::string_view key);

// A text with the Mac key signs written as this platform's key words:
// "⇧⌘Z" → "Ctrl+Shift+Z" ("Strg+Umschalt+Z" in German).
std::string with_key_words(std::string_view text);

// "{}" in `pattern` replaced by `value` (the first one only).
std::string fill(std::string_view pattern, std::string_view value);

}  // namespace vantrel_app
