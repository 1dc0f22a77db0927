#pragma once
// The mail client's interface language and how a visible text is chosen in
// it. Texts are written where they are used as a German and English pair;
// Turkish and Polish look the English text up in their dictionary and show
// the English text when it has no entry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbisk_app {

class Lang {
 public:
  // The numbers are the codes the program keeps in memory; the preferences
  // file holds the names "De", "En", "Tr", "Pl".
  enum Value : std::uint8_t { De = 0, En = 1, Tr = 2, Pl = 3 };

  constexpr Lang() = default;
  constexpr Lang(Value v) : value_(v) {}  // NOLINT: a Lang is its value
  constexpr operator Value() const { return value_; }

  // The German text for German, the English text for English, else the
  // dictionary's entry for the English text or the English text itself.
  std::string_view text(std::string_view german, std::string_view english) const;
  // `text` with its first "{}" replaced by `argument`.
  std::string text_with(std::string_view german, std::string_view english, std::string_view argument) const;
  // For an English word whose translation depends on the place: the
  // dictionary is asked for `key` first, then for `german`.
  std::string_view text_by_key(std::string_view key, std::string_view german, std::string_view english) const;
  // "5 Treffer", "5 hits"; Polish puts the noun first: "Wyniki: 5".
  std::string count_text(std::uint64_t count, std::string_view german, std::string_view english) const;

  // "de", "en", "tr", "pl".
  std::string_view code() const;
  // "De", "En", "Tr", "Pl": the name in the preferences file.
  std::string_view name() const;

 private:
  Value value_ = De;
};

// The language of a two-letter code in either case, alone or before a region
// ("de", "EN", " tr-TR ", "pl_PL.UTF-8"); none for any other language.
std::optional<Lang> parse_lang_tag(std::string_view tag);

// A dictionary's translation of `english`: an override keyed by `key` (a
// German text or a key word) first, then the main table; none when neither
// has one. German and English have no dictionary.
std::optional<std::string_view> dictionary_lookup(Lang lang, std::string_view key, std::string_view english);

// "512 B", "2 KB" (kilobytes rounded up), "1,5 MB" ("1.5 MB" in English),
// "2,0 GB": a decimal comma in every language but English.
std::string format_byte_size(std::uint64_t size, Lang lang);

// The engine's own German sentences about the service and the network in the
// interface language; every other text comes back unchanged.
std::string transport_error_text(Lang lang, std::string_view message);

}  // namespace orbisk_app
