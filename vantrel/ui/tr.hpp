#pragma once
// Vantrel's interface language and the lookup of its texts. Every text is
// written in English in the code and shown through `tr`, which gives the
// German, Turkish or Polish text of the key in the current language, or the
// key itself (the same address) in English or when no table holds it. A miss
// never falls back to another language.
//
// The tables come from texts.tsv at build time: 399 keys, the same in each
// table. Lookups allocate nothing, take no lock and need no set-up; any
// thread may call them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shared/talvo-konto-ui/language.hpp"

namespace vantrel_ui {

using talvo_konto_ui::Language;

// The process-wide language byte: 0 English, 1 German, 2 Turkish, 3 Polish;
// German until start-up sets it; 4 or more reads as German.
std::uint8_t ui_language();
void set_ui_language(std::uint8_t language);
inline void set_ui_language(Language language) { set_ui_language(std::uint8_t(language)); }
Language current_language();
bool language_is_german();

// The text of `key` in the interface language (or in `language`).
std::string_view tr(std::string_view key);
std::string_view tr_in(std::uint8_t language, std::string_view key);

// A text's shortcut symbols as this platform names its keys: "⇧⌘" becomes
// "Ctrl+Shift+" ("Strg+Umschalt+" in German), "⌘" "Ctrl+" ("Strg+"); the
// interface font has no glyph for ⌘.
std::string with_key_words(std::string_view text);

// "5 eşleşme" for "matches", "5 sözcük" for "Words"; none for other nouns.
// `count` is written already, with its digit grouping.
std::optional<std::string> turkish_count_phrase(std::string_view count, std::string_view noun);

// Test seam: every key, in the order of the tables, for tests and tools.
std::span<const std::string_view> table_keys();

}  // namespace vantrel_ui
