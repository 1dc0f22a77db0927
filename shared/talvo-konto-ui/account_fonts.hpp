#pragma once
// The account interface's two font families. A program that installs them
// gets the same look for the account panels whatever its document fonts;
// without them every account text uses the proportional family.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/gui/context.hpp"
#include "shared/gui/fonts.hpp"

namespace talvo_konto_ui {

inline constexpr std::string_view kAccountFamily = "talvo-konto";
inline constexpr std::string_view kAccountSemiboldFamily = "talvo-konto-semibold";

// A font request: a size in points and a family name.
struct FontId {
  float size = 13;
  std::string family{gui::FontDefinitions::kProportional};
  friend bool operator==(const FontId&, const FontId&) = default;
};

// (size, "talvo-konto") when both account families are installed, else
// (size, proportional). The family check runs at most once per frame of a
// window; the answer is kept in the context's store.
FontId account_font(gui::Context& ctx, float size);
FontId account_semibold_font(gui::Context& ctx, float size);

// True when the context's fonts hold "talvo-konto" and "talvo-konto-semibold".
bool account_fonts_present(gui::Context& ctx);

// Adds or replaces the two account families: "talvo-konto" as a copy of the
// proportional family's font list, "talvo-konto-semibold" as a copy of the
// list of `semibold_source` when the definitions have it, else of the
// proportional list.
void install_account_font_families(gui::FontDefinitions& defs,
                                   std::optional<std::string_view> semibold_source);

// Test seam: how often account_fonts_present ran in this process, so tests
// see that the check runs once per frame.
std::uint64_t account_font_checks();

}  // namespace talvo_konto_ui
