/*
 * Checks how the account font families are filled from existing families and which family the font
 * getters return. The install test works on plain definitions; the others collect the getters'
 * results inside harness frames, since the choice is made per context and frame.
 */
#include "shared/talvo-konto-ui/account_fonts.hpp"

#include <gtest/gtest.h>

#include "shared/gui/text_draw.hpp"
#include "shared/talvo-konto-ui/tests/harness.hpp"
#include "shared/talvo-konto-ui/tests/system_fonts.hpp"

namespace talvo_konto_ui {
namespace {

using Defs = gui::FontDefinitions;

TEST(AccountFonts, InstallCopiesTheSourceLists) {
  Defs d;
  d.families["proportional"] = {"Regular A", "Fallback B"};
  d.families["semibold"] = {"Semi A"};
  d.families["talvo-konto"] = {"old"};
  install_account_font_families(d, "semibold");
  EXPECT_EQ(d.families["talvo-konto"], (std::vector<std::string>{"Regular A", "Fallback B"}));
  EXPECT_EQ(d.families["talvo-konto-semibold"], (std::vector<std::string>{"Semi A"}));
  // No "semibold" source exists here, so the proportional list stands in for it.
  Defs without;
  without.families["proportional"] = {"Regular A"};
  install_account_font_families(without, "semibold");
  EXPECT_EQ(without.families["talvo-konto-semibold"], (std::vector<std::string>{"Regular A"}));
  Defs empty;
  install_account_font_families(empty, std::nullopt);
  // Indexing adds a missing key, so this holds whether the install left an empty list or no entry
  // at all.
  EXPECT_TRUE(empty.families["talvo-konto"].empty());
}

TEST(AccountFonts, FallBackToTheProportionalFamily) {
  test::Harness h;
  std::vector<FontId> seen;
  h.body = [&](gui::Frame& f) {
    seen.push_back(account_semibold_font(f.context(), 13));
    seen.push_back(account_font(f.context(), 12));
  };
  h.frames(1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (FontId{13, "proportional"}));
  EXPECT_EQ(seen[1], (FontId{12, "proportional"}));

  // Only one of the two families: still the proportional one.
  ASSERT_TRUE(gui::text_engine(*h.ctx).fonts.add_system_family("talvo-konto", "DejaVu Sans"));
  // Drops the first frame's fonts, so that seen[0] comes from the frame drawn after the family was
  // added.
  seen.clear();
  h.frames(1);
  EXPECT_EQ(seen[0].family, "proportional");
}

TEST(AccountFonts, BothFamiliesAndOneCheckPerFrame) {
  test::Harness h;
  ASSERT_TRUE(test::load_account_system_fonts(*h.ctx));
  std::vector<FontId> seen;
  h.body = [&](gui::Frame& f) {
    for (int i = 0; i < 5; ++i) seen.push_back(account_font(f.context(), 13));
    seen.push_back(account_semibold_font(f.context(), 14));
  };
  // The counter takes no context and may already include checks from earlier tests, so only
  // differences from this value are compared.
  std::uint64_t before = account_font_checks();
  h.frames(1);
  EXPECT_EQ(account_font_checks() - before, 1u) << "six texts, one family check";
  EXPECT_EQ(seen.front(), (FontId{13, "talvo-konto"}));
  EXPECT_EQ(seen.back(), (FontId{14, "talvo-konto-semibold"}));
  h.frames(1);
  EXPECT_EQ(account_font_checks() - before, 2u) << "the next frame checks again";
}

}  // namespace
}  // namespace talvo_konto_ui
