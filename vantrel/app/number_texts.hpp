#pragma once
// Number texts of the interface language (grouped digits, counted nouns,
// decimal commas) and the names of the Word features a document lost when
// it was read.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/doc/model.hpp"

namespace vantrel_app {

// 1234567 → "1,234,567" (English), "1.234.567" (German, Turkish), with
// no-break spaces in Polish.
std::string group_digits(std::uint64_t n);
// "3 Words", "3 sözcük", "Liczba wyrazów: 3"; noun keys "Words" and "matches".
std::string count_label(std::uint64_t n, std::string_view noun);
// "10.5" → "10,5" in every language but English.
std::string localize_decimal(std::string_view text);

// The English name of a feature kind (0-14), or empty.
std::string_view import_feature_name(std::uint8_t kind);
// One translated text per warning, with its count where it is shown.
std::vector<std::string> import_warning_features(std::span<const vantrel_doc::ImportNote> notes);

}  // namespace vantrel_app
