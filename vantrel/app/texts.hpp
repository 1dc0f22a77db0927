#pragma once
// Vantrel's interface language and the lookup of its texts (the dialogs
// library's `tr` and its tables), with the shell's text helpers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vantrel/ui/tr.hpp"

namespace vantrel_app {

using vantrel_ui::set_ui_language;
using vantrel_ui::tr;
using vantrel_ui::tr_in;
using vantrel_ui::ui_language;

// The byte with values above 3 read as German (1).
std::uint8_t effective_language();
// True when the interface language reads as German.
bool ui_is_german();
// "en", "de", "tr" or "pl" for the interface language (above 3: "de").
std::string_view language_code(std::uint8_t language);

// A text with the Mac key signs written as this platform's key words:
// "⇧⌘Z" → "Ctrl+Shift+Z" ("Strg+Umschalt+Z" in German).
std::string with_key_words(std::string_view text);

// "{}" in `pattern` replaced by `value` (the first one only).
std::string fill(std::string_view pattern, std::string_view value);

}  // namespace vantrel_app
