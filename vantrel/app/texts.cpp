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

std::string with_key_words(std::string_view text) {
  const bool german = ui_is_german();
  const std::string ctrl = german ? "Strg+" : "Ctrl+";
  const std::string shift = german ? "Umschalt+" : "Shift+";
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i).starts_with("\u21E7\u2318")) {
      out += ctrl + shift;
      i += 6;
    } else if (text.substr(i).starts_with("\u2318")) {
      out += ctrl;
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace vantrel_app
