/*
 * Chooses the fonts for account text: the two account families when both are installed, the
 * proportional family otherwise. The answer is kept in the context's store for one frame, so
 * repeated font requests don't query the font system again.
 */
#include "shared/talvo-konto-ui/account_fonts.hpp"

#include <atomic>
#include <utility>

#include "shared/gui/text_draw.hpp"

namespace talvo_konto_ui {

namespace {

// Counts real queries, not cached answers; it is shared by all contexts in the process, hence
// atomic.
std::atomic<std::uint64_t> g_checks{0};

const gui::Id kFontsAddedId = gui::Id::from_text("talvo-konto-fonts-added");

// The cached answer: (frame number of the window, both families present).
using FontsAdded = std::pair<std::uint64_t, bool>;

// Ten calls in frame 7 cost one query. Frame 8 asks again, so families installed in between are
// noticed.
bool families_installed(gui::Context& ctx) {
  std::uint64_t pass = ctx.current_frame_nr();
  if (auto* cached = ctx.store().get<FontsAdded>(kFontsAddedId); cached && cached->first == pass)
    return cached->second;
  bool present = account_fonts_present(ctx);
  ctx.store().insert(kFontsAddedId, FontsAdded{pass, present});
  return present;
}

}  // namespace

bool account_fonts_present(gui::Context& ctx) {
  ++g_checks;
  gui::FontSystem& fonts = gui::text_engine(ctx).fonts;
  if (!fonts.has_family(kAccountFamily)) return false;
  return fonts.has_family(kAccountSemiboldFamily);
}

FontId account_font(gui::Context& ctx, float size) {
  if (families_installed(ctx)) return {size, std::string(kAccountFamily)};
  return {size, std::string(gui::FontDefinitions::kProportional)};
}

// Tests for both families, as account_font does, so the two weights switch together and never mix
// with the fallback.
FontId account_semibold_font(gui::Context& ctx, float size) {
  if (families_installed(ctx)) return {size, std::string(kAccountSemiboldFamily)};
  return {size, std::string(gui::FontDefinitions::kProportional)};
}

void install_account_font_families(gui::FontDefinitions& defs,
                                   std::optional<std::string_view> semibold_source) {
  std::vector<std::string> proportional;
  if (auto it = defs.families.find(gui::FontDefinitions::kProportional); it != defs.families.end())
    proportional = it->second;
  // Copied before proportional is moved away below. It also remains the answer when no source is
  // given or the source is unknown.
  std::vector<std::string> semibold = proportional;
  if (semibold_source)
    if (auto it = defs.families.find(*semibold_source); it != defs.families.end()) semibold = it->second;
  defs.families.insert_or_assign(std::string(kAccountFamily), std::move(proportional));
  defs.families.insert_or_assign(std::string(kAccountSemiboldFamily), std::move(semibold));
}

std::uint64_t account_font_checks() { return g_checks.load(); }

}  // namespace talvo_konto_ui
