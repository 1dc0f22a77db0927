/*
 * Writes numbers as the current interface language expects them. count_label sends its number
 * through group_digits first, then tries the Turkish and Polish phrasings, and otherwise falls
 * back to the digits followed by the translated noun.
 */
#include "vantrel/ui/counts.hpp"

#include "vantrel/ui/tr.hpp"

namespace vantrel_ui {

std::string localize_decimal(std::string_view text) {
  std::string out(text);
  if (current_language() == Language::English) return out;
  for (char& c : out)
    if (c == '.') c = ',';
  return out;
}

std::string group_digits(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string_view sep;
  switch (std::uint8_t(current_language())) {
    case 0: sep = ","; break;
    case 3: sep = "\u00A0"; break;
    default: sep = "."; break;
  }
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where a multiple of three digits is left: 1234567 breaks at i = 1 and i
    // = 4, 999 nowhere.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
    out += digits[i];
  }
  return out;
}

std::string count_label(std::uint64_t n, std::string_view noun) {
  const std::string digits = group_digits(n);
  const Language l = current_language();
  if (l == Language::Turkish) {
    if (auto phrase = turkish_count_phrase(digits, noun)) return *phrase;
  } else if (l == Language::Polish) {
    if (noun == "Words") return "Liczba wyrazów: " + digits;
    if (noun == "matches") return "Liczba wyników: " + digits;
    if (noun == "replaced") return "Zastąpiono: " + digits;
  }
  return digits + " " + std::string(tr(noun));
}

}  // namespace vantrel_ui
