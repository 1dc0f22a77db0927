/*
 * Picks one of four interface languages from a byte and offers small text helpers around the
 * dialogs library's lookup.
 */
#include "vantrel/app/texts.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

namespace vantrel_app {


std::uint8_t effective_language() {
  std::uint8_t l = ui_language();
  return l > 3 ? 1 : l;
}
bool ui_is_german() { return effective_language() == 1; }

std::string_view language_code(std::uint8_t language) {
  switch (language > 3 ? 1 : language) {
    case 0: return "en";
    case 2: return "tr";
    case 3: return "pl";
    default: return "de";
  }
}

std::string with_key_words(std::string_view text) { return vantrel_ui::with_key_words(text); }

std::string fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  // A pattern without "{}" comes back unchanged; braces inside the value are not filled in turn.
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace vantrel_app
