/*
 * Checks the left column in a complete shell: the user shown in the footer, the page buttons, the
 * settings button and the vertical layout. Each test settles the fixture first, so that the start
 * data and the first layout are there before anything is read or clicked.
 */
#include "orbisk/ui/left_column.hpp"

#include <gtest/gtest.h>

#include "client_fixture.hpp"

namespace orbisk_ui {
namespace {

using test::ShellFixture;

TEST(LeftColumn, FooterShowsTheStartDataInDemoMode) {
  ShellFixture fx;
  fx.settle();
  FooterUser u = footer_user(*fx.client);
  EXPECT_EQ(u.name, fx.client->start_data->user.name);
  EXPECT_FALSE(u.email.empty());
}

TEST(LeftColumn, ASignedInUserWithoutNameShowsTheAddress) {
  auto link = std::make_shared<test::FakeLink>(test::signed_in("", "anna@nord.example"));
  ShellFixture fx(link);
  fx.settle();
  FooterUser u = footer_user(*fx.client);
  // The name stays empty and is not filled with the address; whoever draws the footer has to cope
  // with that.
  EXPECT_EQ(u.name, "");
  EXPECT_EQ(u.email, "anna@nord.example");
}

TEST(LeftColumn, PageSwitchAndSettings) {
  ShellFixture fx;
  fx.settle();
  int settings = 0;
  // Replacing the hook means a click is only counted and no settings page covers the button before
  // the second click.
  fx.shell.pages.open_settings = [&](orbisk_app::ClientState&) { ++settings; };
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Kalender"));
  EXPECT_EQ(fx.client->prefs.page, orbisk_app::Page::Calendar);
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "E-Mail"));
  EXPECT_EQ(fx.client->prefs.page, orbisk_app::Page::Mail);
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Einstellungen"));
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Einstellungen"));
  EXPECT_EQ(settings, 2) << "each click opens the settings anew";
}

TEST(LeftColumn, TopInsetAndALowWindow) {
  ShellFixture fx(nullptr, {}, {1000, 300});
  fx.settle();
  auto header = fx.h.find(gui::Role::Label, "Orbisk");
  ASSERT_TRUE(header);
  EXPECT_FLOAT_EQ(header->rect->min.y, 14) << "an inset below 14 gives 14";
  // 32 lies above the minimum of 14 and is therefore used unchanged.
  fx.client->top_inset = 32;
  fx.h.frames(1);
  EXPECT_FLOAT_EQ(fx.h.find(gui::Role::Label, "Orbisk")->rect->min.y, 32);
  // The scroll area keeps at least 60 px, so the New-mail button still shows.
  EXPECT_TRUE(fx.h.find(gui::Role::Button, "Neue E-Mail"));
}

}  // namespace
}  // namespace orbisk_ui
