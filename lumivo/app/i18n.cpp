/*
 * Supplies interface texts and number formats in the current language, which one atomic byte holds
 * for the whole process. Overloads without a language argument read that byte and hand it to the
 * fuller version. Text lookups go through one hash map per foreign language, while German needs no
 * map because the key already is its text. set_ui_language also passes the choice on to the shared
 * menu labels and the platform messages, so a change of language has to go through it.
 */
#include "lumivo/app/i18n.hpp"

#include <atomic>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "shared/platform/languages.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/platform/wording.hpp"
#include "shared/talvo-konto-ui/language.hpp"
#include "shared/talvo-menue/menu_labels.hpp"

namespace lumivo_app {
namespace {

std::atomic<std::uint8_t> g_language{kGerman};

using Map = std::unordered_map<std::string_view, std::string_view>;

// The map holds views only, so the table's texts must outlive it. If two rows share a German key,
// emplace keeps the first.
Map build(std::string_view TranslationRow::*column) {
  Map m;
  const auto rows = translation_table();
  m.reserve(rows.size() * 2);
  for (const auto& row : rows) m.emplace(row.de, row.*column);
  return m;
}

// Each built on its first use, once per process.
const Map& english() {
  static const Map m = build(&TranslationRow::en);
  return m;
}
const Map& turkish() {
  static const Map m = build(&TranslationRow::tr);
  return m;
}
const Map& polish() {
  static const Map m = build(&TranslationRow::pl);
  return m;
}

}  // namespace

std::uint8_t current_language_byte() { return g_language.load(std::memory_order_relaxed); }

Language current_language() {
  const std::uint8_t b = current_language_byte();
  return b > 3 ? kGerman : b;
}

bool german_interface() { return current_language() == kGerman; }

std::string_view language_code(std::uint8_t language) {
  switch (language) {
    case kEnglish: return "en";
    case kTurkish: return "tr";
    case kPolish: return "pl";
    default: return "de";
  }
}

std::string text_language_tag(std::uint8_t language, std::span<const std::string> system_languages) {
  const std::string_view code = language_code(language);
  for (const std::string& tag : system_languages) {
    // Language and a region of two letters: "en-US", "de-AT".
    if (tag.size() != 5 || tag[2] != '-' || !platform::equal_ignoring_ascii_case(tag.substr(0, 2), code)) continue;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(tag[3]) || !letter(tag[4])) continue;
    std::string out(code);
    out += '-';
    // Both region letters were checked above, so this only raises them to capitals. The language
    // part comes from our own code: "EN-us" gives "en-US".
    for (char c : tag.substr(3)) out += char(c >= 'a' ? c - 'a' + 'A' : c);
    return out;
  }
  switch (language) {
    case kEnglish: return "en-GB";
    case kTurkish: return "tr-TR";
    case kPolish: return "pl-PL";
    default: return "de-DE";
  }
}

std::string text_language_tag(std::uint8_t language) {
  return text_language_tag(language, platform::preferred_languages());
}

void set_ui_language(std::uint8_t language) {
  g_language.store(language, std::memory_order_relaxed);
  talvo_menue::set_menu_language(language_code(language));
  // What the platform says (a save that failed and why) follows the interface.
  platform::set_message_language(language);
}

// Without a translation the result is a view into the caller's key, so that text must outlive it.
// A known "Einfügen|Reiter" reads "Einfügen" in German, while an unknown text with a bar in it
// stays whole.
std::string_view translate(Language language, std::string_view key) {
  const Map* map = nullptr;
  if (language == kEnglish) map = &english();
  if (language == kTurkish) map = &turkish();
  if (language == kPolish) map = &polish();
  if (map) {
    if (auto it = map->find(key); it != map->end()) return it->second;
  }
  const auto bar = key.find('|');
  if (bar == std::string_view::npos) return key;
  // The English table stands for the set of known keys.
  if (english().contains(key)) return key.substr(0, bar);
  return key;
}

std::string_view translate(std::string_view key) { return translate(current_language(), key); }

std::string translate_fill(std::string_view key, std::initializer_list<std::string> values) {
  return fill_placeholders(translate(key), values);
}

bool is_translation_key(std::string_view key) { return english().contains(key); }

std::string format_decimal(Language language, double value, unsigned decimals) {
  // to_chars with a precision rounds the exact binary value, ties to even.
  std::vector<char> buf(std::size_t(decimals) + 400);
  // The largest double has 309 digits before the point, so the 400 characters beyond the decimals
  // suffice for any value. 1.005 with two places gives 1.00, because the stored number lies
  // slightly below 1.005.
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, int(decimals));
  std::string out(buf.data(), r.ec == std::errc() ? r.ptr : buf.data());
  if (language > 3) language = kGerman;
  if (language != kEnglish)
    for (char& c : out)
      if (c == '.') c = ',';
  return out;
}

std::string format_decimal(double value, unsigned decimals) {
  return format_decimal(current_language(), value, decimals);
}

std::string format_grouped_integer(Language language, std::int64_t value) {
  if (language > 3) language = kGerman;
  // Negated as unsigned, since the smallest int64 has no positive counterpart; its magnitude 2^63
  // fits here.
  const std::uint64_t magnitude = value < 0 ? ~std::uint64_t(value) + 1 : std::uint64_t(value);
  std::string digits = std::to_string(magnitude);
  std::string_view sep = language == kEnglish ? "," : language == kPolish ? "\u00A0" : ".";
  std::string out;
  if (digits.size() <= 4) {
    out = digits;
  } else {
    // The first group takes what is left over after groups of three: 1234567 has seven digits, so
    // lead is 1 and German gives "1.234.567". With 123456 the remainder is 0, and a full group of
    // three leads.
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out = digits.substr(0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
      out += sep;
      out += digits.substr(i, 3);
    }
  }
  return value < 0 ? "-" + out : out;
}

std::string format_grouped_integer(std::int64_t value) { return format_grouped_integer(current_language(), value); }

std::string translate_numbered(std::string_view text) {
  if (german_interface()) return std::string(text);
  const auto space = text.rfind(' ');
  // A text that ends in a blank has no digits to check and would pass as numbered, so it is
  // translated whole.
  if (space != std::string_view::npos && space + 1 < text.size()) {
    std::string_view digits = text.substr(space + 1);
    bool all_digits = true;
    for (char c : digits) all_digits = all_digits && c >= '0' && c <= '9';
    if (all_digits) return std::string(translate(text.substr(0, space))) + " " + std::string(digits);
  }
  return std::string(translate(text));
}

std::pair<std::string_view, std::string_view> percent_text() {
  // For 50 this gives "50 %" in German, "%50" in Turkish and "50%" in English and Polish.
  switch (current_language()) {
    case kGerman: return {"", " %"};
    case kTurkish: return {"%", ""};
    default: return {"", "%"};
  }
}

std::pair<std::string_view, std::string_view> modifier_names() {
  if (german_interface()) return {"Strg+", "Umschalt+"};
  return {"Ctrl+", "Shift+"};
}

Language ui_language_for_code(std::optional<std::string_view> code) {
  std::optional<talvo_konto_ui::Language> l;
  if (code) l = talvo_konto_ui::parse_language_tag(*code);
  if (!l) l = talvo_konto_ui::language_from_environment();
  // The cast needs both Language types to number the languages alike.
  return static_cast<Language>(*l);
}

}  // namespace lumivo_app
