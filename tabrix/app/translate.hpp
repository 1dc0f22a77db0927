#pragma once
// Tabrix's own interface texts: written in German in the code and looked up
// by that German text in the English, Turkish or Polish table. A key may
// carry a context after "#" ("Einfügen#paste") to give one German word two
// translations. A text without a translation is shown unchanged.
//
// The interface language is a process-wide byte in the kernel's order
// (0 German, 1 English, 2 Turkish, 3 Polish; 4 and above count as German),
// always set together with the formula kernel's language byte. The shared
// libraries' `Language` order swaps 0 and 1.
//
// Lookups return static texts (or the caller's key) and allocate nothing,
// except that a context lookup in a language other than German forms its
// key in a small temporary.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "shared/talvo-konto-ui/language.hpp"

namespace tabrix_app {

using talvo_konto_ui::Language;

// Sets the interface byte and the kernel's language byte from a shared
// `Language` (English 0 -> 1, German 1 -> 0, Turkish and Polish stay).
void set_ui_language(Language language);
// The shared `Language` of the interface byte (German for 4 and above).
Language ui_language();
// The raw interface byte, in the kernel's order.
std::uint8_t ui_language_byte();
// Stores a raw byte in both process-wide bytes (tests use 7 for "German").
void set_ui_language_byte(std::uint8_t byte);
// The kernel-order byte of a shared `Language` and back.
std::uint8_t kernel_language_byte(Language language);
Language language_of_byte(std::uint8_t byte);

// The translation in the current language, or `german` itself.
std::string_view translate_ui(std::string_view german);
// The translation of `german` in `context`, else translate_ui(german).
std::string_view translate_ui_in(std::string_view german, std::string_view context);

// translate_ui, then every "{}" replaced by the next argument's text (by
// nothing once the arguments are used up); arguments left over are ignored.
std::string fill_placeholders(std::string_view pattern, const std::vector<std::string>& args);

template <class... Args>
std::string translate_ui_fmt(std::string_view german, const Args&... args) {
  std::vector<std::string> texts;
  texts.reserve(sizeof...(Args));
  (texts.push_back(fmt::format("{}", args)), ...);
  return fill_placeholders(translate_ui(german), texts);
}

// A shortcut label ("Strg+Umschalt+L") with its key names in the current
// language ("Ctrl+Shift+L"); plain text replacement of nine words.
std::string key_display_name(std::string_view german_label);

// The tables, for tests: every row is a German key and its three texts.
struct TranslationRow {
  std::string_view key;
  std::string_view en;
  std::string_view tr;
  std::string_view pl;
};
inline constexpr std::size_t kTranslationRows = 514;
const std::array<TranslationRow, kTranslationRows>& translation_rows();

}  // namespace tabrix_app
