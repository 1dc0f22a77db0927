/*
 * Checks the update notice from its wording up to a whole check result shown in a window. The
 * banner tests draw the strip in a harness and click it by the rectangles recorded for its
 * buttons. The last test feeds a version through a channel and follows the notice until it is put
 * off.
 */
#include "shared/talvo-konto-ui/update_banner.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto-ui/hosting.hpp"
#include "shared/talvo-konto-ui/tests/harness.hpp"

namespace talvo_konto_ui {
namespace {

using gui::Role;

TEST(UpdateBanner, VersionLine) {
  // The arguments are the own version and then the new one, while the sentence names the new one
  // first.
  EXPECT_EQ(update_version_line(Language::English, "1.0.0", "2026.11.28"),
            "Version 2026.11.28, you are working with 1.0.0.");
  EXPECT_EQ(update_version_line(Language::German, "1.0.0", "2026.11.28"), "Fassung 2026.11.28, Sie arbeiten mit 1.0.0.");
  EXPECT_EQ(update_version_line(Language::Turkish, "{own}", "x"), "Sürüm x, sizde {own} yüklü.")
      << "a version is inserted as it is";
}

TEST(UpdateBanner, DownloadAndLater) {
  test::Harness h;
  std::vector<UpdateChoice> choices;
  Language lang = Language::Polish;
  h.body = [&](gui::Frame& f) {
    // The choice is only collected, so the strip stays and both rectangles found below remain
    // valid for the two clicks.
    if (auto c = update_banner(f, AccountColors::light(), lang, "1.0.0", "2026.11.28")) choices.push_back(*c);
  };
  h.frames(3);
  EXPECT_TRUE(choices.empty()) << "no click, no choice";
  EXPECT_TRUE(h.find(Role::Label, "Dostępna jest nowsza wersja Quenloft."));
  auto download = h.find(Role::Button, "Pobierz");
  auto later = h.find(Role::Button, "Później");
  ASSERT_TRUE(download && later);
  EXPECT_LT(download->rect->max.x, later->rect->min.x) << "Later at the right end";
  EXPECT_NEAR(later->rect->max.x, 1000 - 8, 0.5);
  h.click(download->rect->center());
  h.click(later->rect->center());
  // Exactly one entry per click: a choice reported again in a later frame would make the list
  // longer.
  EXPECT_EQ(choices, (std::vector<UpdateChoice>{UpdateChoice::Download, UpdateChoice::Later}));
}

TEST(UpdateNotice, ShownUntilLater) {
  test::Harness h;
  auto [tx, rx] = platform::make_channel<talvo_konto::UpdateMessage>();
  talvo_konto::UpdateCheck check{std::move(rx), "1.0.0", std::nullopt};
  // Sent before the first frame, so the check finds the message waiting when it is drawn.
  tx.send(std::string("2026.11.28"));
  bool later = false;
  std::vector<std::string> opened;
  h.before_central = [&](gui::Frame& f) {
    show_update_notice(f, check, later, AccountColors::light(), 0, false, kDownloadPage,
                       [&](std::string_view a) { opened.emplace_back(a); });
  };
  h.frames(2);
  ASSERT_TRUE(h.click_on(Role::Button, "Download"));
  EXPECT_EQ(opened, (std::vector<std::string>{std::string(kDownloadPage)}));
  ASSERT_TRUE(h.click_on(Role::Button, "Later"));
  EXPECT_TRUE(later);
  // The flag is set while a frame is being drawn; one more is needed before the button is gone
  // from the recorded widgets.
  h.frames(1);
  EXPECT_FALSE(h.find(Role::Button, "Download"));
}

}  // namespace
}  // namespace talvo_konto_ui
