#pragma once
// Help for the built-in functions: the German call form, one German sentence
// and a category per function, constant data sorted by the English name, and
// the German-English mapping of parameter names for call forms in English.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tabrix_kern {

struct HelpEntry {
  std::string_view name;         // canonical English name, the key
  std::string_view call_form;    // "SVERWEIS(Suchkriterium; Matrix; Spaltenindex; [Bereich_Verweis])"
  std::string_view description;  // one German sentence
  std::uint8_t category = 0;     // 0 to 10, see help_category_name
};

struct ParameterName {
  std::string_view german;
  std::string_view english;
};

inline constexpr std::size_t kHelpCategoryCount = 11;

// All 499 entries in ascending byte order of their names.
std::span<const HelpEntry> function_help_table();
// Exact, case-sensitive lookup of a canonical name; nullptr when there is none.
const HelpEntry* help_entry(std::string_view name);
// "[Zahl2]" gives "[number2]", "Zins" gives "rate"; unknown names stay as they are.
std::string english_parameter_name(std::string_view piece);
// The German name of a category ("Finanzmathematik"); empty past the last one.
std::string_view help_category_name(std::uint8_t category);
// The call form as the calling thread's kernel language shows it: the stored
// form in German, else the English name with English parameter names joined
// by ", " (English) or "; " (Turkish, Polish).
std::string help_call_form_text(const HelpEntry& entry);

std::span<const ParameterName> parameter_names();

namespace detail {
extern const HelpEntry kHelpEntries[];
extern const std::size_t kHelpEntryCount;
extern const ParameterName kParameterNames[];
extern const std::size_t kParameterNameCount;
extern const std::string_view kCategoryNames[];
}  // namespace detail

}  // namespace tabrix_kern
