/*
 * Checks the small decisions around the account and update window: when the update check stays
 * off, how the feed and download addresses relate, and which account choices turn into editor
 * commands. The addresses are compared by their parts, so the tests do not depend on the host in
 * use.
 */
#include "lumivo/cloud/session.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "shared/talvo-konto-ui/tests/cloud_fakes.hpp"

namespace lumivo_cloud {
namespace {

using talvo_konto_ui::AccountAction;
namespace code = lumivo_edit::code;

// Being set is what counts, not the value, so an empty variable also switches the check off.
TEST(LumivoCloudSession, AnEmptySwitchOffVariableStopsTheUpdateCheck) {
  auto ctx = talvo_konto_ui::test::headless_context();
  ::setenv("QUENLOFT_KEINE_UPDATES", "", 1);
  // The variable is set just around this call and removed right after, so that later tests in the
  // same process do not inherit it.
  talvo_konto::UpdateCheck check = start_update_check(*ctx);
  ::unsetenv("QUENLOFT_KEINE_UPDATES");
  EXPECT_FALSE(check.receiver) << "no request is made";
  EXPECT_FALSE(check.poll());
  EXPECT_EQ(update_feed_address().substr(update_feed_address().size() - kUpdateFeedPath.size()), kUpdateFeedPath);
}

// "Download" opens the download page on the feed's host.
TEST(LumivoCloudSession, TheDownloadPageLivesBesideTheFeed) {
  // Cutting the known path off each address leaves the host part, and the two must be equal.
  const std::string page = download_page_address();
  const std::string feed = update_feed_address();
  EXPECT_EQ(page.substr(page.size() - kDownloadPagePath.size()), "/talvo/download/quenloft");
  EXPECT_EQ(page.substr(0, page.size() - kDownloadPagePath.size()), feed.substr(0, feed.size() - kUpdateFeedPath.size()));
}

// Choices that concern the window map to editor commands, with dark as choice 2 of the appearance.
// Signing out gives no command.
TEST(LumivoCloudSession, WindowChoicesBecomeCommands) {
  EXPECT_EQ(account_window_command(AccountAction::set_theme(talvo_konto_ui::kThemeDark)),
            lumivo_edit::Command::choice(code::kAppearance, 2));
  EXPECT_EQ(account_window_command(AccountAction::of(AccountAction::Kind::ShowAbout)),
            lumivo_edit::Command::plain(code::kAbout));
  EXPECT_EQ(account_window_command(AccountAction::of(AccountAction::Kind::OpenAccountSettings)),
            lumivo_edit::Command::plain(code::kAccount));
  EXPECT_EQ(account_window_command(AccountAction::of(AccountAction::Kind::SignOut)), std::nullopt)
      << "account actions go to the account thread";
}

}  // namespace
}  // namespace lumivo_cloud
