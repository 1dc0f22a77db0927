#pragma once
// Lumivo's interface texts: every visible text is a German literal that is
// also the key of its English, Turkish and Polish forms. `translate` looks a
// key up in the interface language; templates get their values through
// `fill_placeholders`. Also the language-dependent number, percent and
// shortcut texts.
//
// The language is one process-wide byte (`CurrentLanguage`): 0 English,
// 1 German, 2 Turkish, 3 Polish; any byte above 3 reads as German. All
// windows of a process speak the same language.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "lumivo/edit/placeholders.hpp"

namespace lumivo_app {

using Language = std::uint8_t;
inline constexpr Language kEnglish = 0;
inline constexpr Language kGerman = 1;
inline constexpr Language kTurkish = 2;
inline constexpr Language kPolish = 3;

using lumivo_edit::fill_placeholders;

// The byte as stored, and as callers use it (German for bytes above 3).
std::uint8_t current_language_byte();
Language current_language();
bool german_interface();  // the byte is 1 or above 3
// Stores the byte and gives the menu bar the language's two-letter code.
void set_ui_language(std::uint8_t language);
// "en", "de", "tr" or "pl" (German for bytes above 3).
std::string_view language_code(std::uint8_t language);
// The language tag new text is saved with: the system's own tag for that
// language where it names a region (the first of `system_languages`, most
// preferred first, that does: "en-US" on an American system), else "en-GB",
// "de-DE", "tr-TR" or "pl-PL".
std::string text_language_tag(std::uint8_t language, std::span<const std::string> system_languages);
// The same with the system's preferred languages (platform::preferred_languages).
std::string text_language_tag(std::uint8_t language);

// The key's text in the language: the table's translation; in German (and
// for keys the tables lack) the key itself, with a context suffix ("|Fett")
// cut off for known keys. Never allocates after the first lookup of a
// language.
std::string_view translate(Language language, std::string_view key);
std::string_view translate(std::string_view key);  // in the current language
// translate, then fill_placeholders.
std::string translate_fill(std::string_view key, std::initializer_list<std::string> values);

// Fixed-point with exactly `decimals` places, correctly rounded (ties to
// even), '-' for negatives, no grouping; ',' as the decimal mark in every
// language but English.
std::string format_decimal(Language language, double value, unsigned decimals);
std::string format_decimal(double value, unsigned decimals);
// Digits with the language's thousands separator from five digits on.
std::string format_grouped_integer(Language language, std::int64_t value);
std::string format_grouped_integer(std::int64_t value);
// "Rechteck 3" keeps its number: the word part is translated.
std::string translate_numbered(std::string_view text);
// The texts before and after a percentage.
std::pair<std::string_view, std::string_view> percent_text();
// ("Strg+", "Umschalt+") in German, ("Ctrl+", "Shift+") otherwise.
std::pair<std::string_view, std::string_view> modifier_names();
// The language a settings code names; else the environment's.
Language ui_language_for_code(std::optional<std::string_view> code);

// One row of the translation table.
struct TranslationRow {
  std::string_view de;  // the key
  std::string_view en;
  std::string_view tr;
  std::string_view pl;
};
std::span<const TranslationRow> translation_table();
bool is_translation_key(std::string_view key);

}  // namespace lumivo_app
