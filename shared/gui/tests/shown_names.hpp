#pragma once
// For the tests of lists that show names from outside: the names a frame
// recorded that still hold a bidi control, which would reorder what the
// user reads. Header-only, for test programs of any folder.

#include <string>
#include <vector>

#include "shared/gui/accessibility.hpp"
#include "shared/platform/bidi.hpp"
#include "shared/platform/unicode.hpp"

namespace gui::testing {

inline std::vector<std::string> names_obeying_bidi_controls(const gui::AccessRecorder& access) {
  std::vector<std::string> out;
  for (const auto& n : access.nodes())
    for (char32_t c : platform::decode_utf8_lossy(n.name))
      if (platform::is_bidi_control(c)) {
        out.push_back(n.name);
        break;
      }
  return out;
}

}  // namespace gui::testing
