#pragma once
// The account families from fontconfig, for tests and demos that have no
// program's font definitions: "Segoe UI" and "Segoe UI Semibold", which
// fontconfig maps to what is installed, Noto Sans and DejaVu Sans after them.

#include <initializer_list>
#include <string>
#include <string_view>

#include "shared/gui/text_draw.hpp"
#include "shared/talvo-konto-ui/account_fonts.hpp"

namespace talvo_konto_ui::test {

inline platform::Result<void> load_account_system_fonts(gui::Context& ctx) {
  gui::FontSystem& fonts = gui::text_engine(ctx).fonts;
  auto load = [&](std::string_view family, std::initializer_list<const char*> candidates) -> platform::Result<void> {
    platform::Result<void> last = platform::fail(platform::ErrorKind::NotFound, "No font for the account interface was found.");
    for (const char* c : candidates) {
      last = fonts.add_system_family(std::string(family), c);
      if (last) return last;
    }
    return last;
  };
  if (auto r = load(kAccountFamily, {"Segoe UI", "Noto Sans", "DejaVu Sans"}); !r) return r;
  return load(kAccountSemiboldFamily, {"Segoe UI Semibold", "Noto Sans", "DejaVu Sans"});
}

}  // namespace talvo_konto_ui::test
