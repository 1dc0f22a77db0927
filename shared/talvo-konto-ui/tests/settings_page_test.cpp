/*
 * Checks the whole account window: theme choice, layout in columns, connected services, product
 * details and notices. Each test builds an input, draws the window through the harness and looks
 * elements up by role and label, since there is no other view of the result. Choices come back as
 * actions and leave the input alone, so the window goes on showing the old value until the test
 * changes it. The last test draws the window and the pop-up together and searches both for
 * leftover English.
 */
#include "shared/talvo-konto-ui/settings_page.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto-ui/tests/harness.hpp"

namespace talvo_konto_ui {
namespace {

using gui::Role;
using test::Actions;
using test::english_input;
using test::Harness;
using K = AccountAction::Kind;

struct WindowFlow {
  Harness h;
  AccountPanelInput in;
  Actions actions;
  // The default width of 1100 leaves 1008 points for the content after 92 points of margins, which
  // is wide enough for two columns. The body holds `this`, so the object must stay in place.
  explicit WindowFlow(AccountPanelInput input, gui::Vec2 size = {1100, 800}) : h(size), in(std::move(input)) {
    h.body = [this](gui::Frame& f) { actions.add(account_window(f, in, AccountColors::light())); };
    h.frames(2);
  }
};

TEST(AccountWindow, ThemeChoice) {
  AccountPanelInput in = english_input(SignInView::not_signed_in(), CompanyView::no_company());
  in.theme = kThemeDark;
  WindowFlow w(in);
  // The box is named after the current value, so "Dark" is both the box and a list entry, and the
  // role separates them.
  ASSERT_TRUE(w.h.click_on(Role::ComboBox, "Dark"));
  ASSERT_TRUE(w.h.click_on(Role::MenuItem, "Dark"));
  EXPECT_TRUE(w.actions.seen.empty()) << "choosing the current value gives nothing";
  EXPECT_FALSE(w.h.find(Role::MenuItem, "Light")) << "the list closed";
  // The box can still be found as "Dark", because the first choice changed nothing.
  ASSERT_TRUE(w.h.click_on(Role::ComboBox, "Dark"));
  ASSERT_TRUE(w.h.click_on(Role::MenuItem, "Light"));
  ASSERT_EQ(w.actions.seen.size(), 1u);
  EXPECT_EQ(w.actions.seen[0], AccountAction::set_theme(kThemeLight));
}

// 7 matches no entry, so the box has an empty name. It must still open and offer the known themes,
// or the user could not leave that state.
TEST(AccountWindow, UnknownThemeShowsNoLabel) {
  AccountPanelInput in = english_input(SignInView::not_signed_in(), CompanyView::no_company());
  in.theme = 7;
  WindowFlow w(in);
  ASSERT_TRUE(w.h.click_on(Role::ComboBox, ""));
  ASSERT_TRUE(w.h.click_on(Role::MenuItem, "System"));
  EXPECT_EQ(w.actions.last(), AccountAction::set_theme(kThemeSystem));
}

TEST(AccountWindow, ColumnsFromNineHundredAndOnePoints) {
  // The content width is the window less the panel's and the page's margins
  // (8 + 8 and 44 + 32).
  auto product_beside_page = [](float content) {
    WindowFlow w(english_input(SignInView::not_signed_in(), CompanyView::no_company()), {content + 16 + 76, 900});
    auto page = w.h.find(Role::Label, "User Information");
    auto product = w.h.find(Role::Label, "Product Information");
    return page->rect->min.y == product->rect->min.y && product->rect->min.x > page->rect->min.x;
  };
  EXPECT_TRUE(product_beside_page(901));
  // Half a point above 900 still gives one column, so the limit cannot be written as "more than
  // 900".
  EXPECT_FALSE(product_beside_page(900.5f));
}

TEST(AccountWindow, ConnectedServicesAndProduct) {
  AccountPanelInput in = english_input(SignInView::signed_in("Anna", "anna@firma.de"), CompanyView::company("N", "   "));
  in.language = Language::German;
  WindowFlow w(in);
  EXPECT_TRUE(w.h.find(Role::Label, "Verbundene Dienste"));
  EXPECT_TRUE(w.h.find(Role::Label, "anna@firma.de")) << "a company name of blanks gives the e-mail";
  EXPECT_TRUE(w.h.find(Role::Label, "Verbunden"));
  EXPECT_TRUE(w.h.find(Role::Label, "Quenloft-Design"));
  EXPECT_TRUE(w.h.find(Role::Label, "Version 1.0.0"));
  ASSERT_TRUE(w.h.click_on(Role::Button, "Über Lumivo"));
  EXPECT_EQ(w.actions.last(), AccountAction::of(K::ShowAbout));
  // Without an offer to sign in, the services section goes away as a whole, even though the input
  // still says signed in.
  w.in.offer_sign_in = false;
  w.h.frames(1);
  EXPECT_FALSE(w.h.find(Role::Label, "Verbundene Dienste"));
}

TEST(AccountWindow, NoticeUnderTheSection) {
  AccountPanelInput in = english_input(SignInView::not_signed_in(), CompanyView::not_chosen());
  in.language = Language::Polish;
  in.notice = "Too many attempts. Please try again in a few minutes.";
  WindowFlow w(in);
  auto notice = w.h.find(Role::Label, "Zbyt wiele prób. Spróbuj ponownie za kilka minut.");
  auto field = w.h.find(Role::TextInput, "Adres e-mail");
  ASSERT_TRUE(notice && field);
  // y grows downwards, so this places the notice fully below the field without overlap.
  EXPECT_GT(notice->rect->min.y, field->rect->max.y);
}

}  // namespace
}  // namespace talvo_konto_ui

namespace talvo_konto_ui {
namespace {

// Every state of the window and the pop-up in every language: no English
// key shows through where the language has its own text.
TEST(AccountWindow, NoEnglishTextShowsThrough) {
  const std::pair<SignInView, CompanyView> states[] = {
      {SignInView::not_signed_in(), CompanyView::no_company()},
      {SignInView::not_signed_in(), CompanyView::not_chosen()},
      {SignInView::not_signed_in(), CompanyView::with_choices({"Nord AG"})},
      {SignInView::signing_in(true), CompanyView::no_company()},
      {SignInView::signed_in("Anna", "anna@firma.de"), CompanyView::company("N", "Nord AG")},
  };
  // English is left out because its texts are the keys themselves.
  for (Language l : {Language::German, Language::Turkish, Language::Polish}) {
    for (const auto& [view, company] : states) {
      AccountPanelInput in = test::english_input(view, company);
      in.language = l;
      test::Harness h({1100, 800});
      h.body = [&](gui::Frame& f) {
        account_window(f, in, AccountColors::light());
        // Opens the pop-up by its ID instead of a click, and in a single frame. ImGui forms the ID
        // from the ID stack, so the pushed string and "popup" must match what account_menu_button
        // uses. If they drift apart, no menu appears and the check after the frames stops the
        // test.
        if (f.frame_nr() == 2) {
          ImGui::PushID("talvo_konto_account_button");
          ImGui::OpenPopup("popup");
          ImGui::PopID();
        }
        // Sets a fixed place for the button inside the 1100 points of width, independent of where
        // the window's layout left the cursor.
        ImGui::SetCursorScreenPos(ImVec2(1000, 10));
        account_menu_button(f, in, AccountColors::light(), 22);
      };
      h.frames(4);
      ASSERT_TRUE(h.find(gui::Role::Menu, account_button_label(in))) << "the pop-up is open";
      // Compares the name of each drawn element with the account keys. Keys whose translation
      // equals the English are passed over, since they would match rightly.
      for (const auto& node : h.access().nodes())
        for (std::string_view key : account_keys())
          if (account_tr(l, key) != key) { EXPECT_NE(node.name, key) << int(l); }
    }
  }
}

}  // namespace
}  // namespace talvo_konto_ui
