/*
 * Checks the account button, its pop-up and the account section of the settings page, after a few
 * plain functions for initials, colour and display name. A test sets the input, lets the harness
 * draw frames, finds elements by role and label, clicks or types, and reads the actions the
 * drawing code returned. Actions are recorded but not carried out: the input stays as it is until
 * the test changes it, which is why a pop-up can be reopened in the same state. The text of the
 * e-mail field lives in the GUI context and not in the input, so it outlasts the pop-up.
 */
#include "shared/talvo-konto-ui/panel.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto-ui/settings_page.hpp"
#include "shared/talvo-konto-ui/tests/harness.hpp"

namespace talvo_konto_ui {
namespace {

using test::Actions;
using test::english_input;
using test::Harness;
using K = AccountAction::Kind;
using gui::Role;

// The initials are the upper-cased first characters of the first and last word. The mailbox name
// stands in when the name is blank.
TEST(Initials, FromNameOrMailbox) {
  struct Row {
    std::string_view name, email, want;
  };
  // "abc.def-ghi" splits at the dot and the hyphen into three words, and the first and last give
  // "AG". "--" is not blank, so the address is not consulted and the result is "?". The capital of
  // "ß" is "SS", so two initials can be three letters long. Digits count too: "jan 2" gives "J2".
  const Row rows[] = {
      {"", "abc.def-ghi@firma.de", "AG"}, {"  ", "abc.def-ghi@firma.de", "AG"}, {"Xy", "x@y.de", "X"},
      {"", "+++@firma.de", "?"},          {"--", "anna@firma.de", "?"},          {"Anna Maria Berg", "", "AB"},
      {"ßen Öz", "", "SSÖ"},              {"", "noatsign", "N"},                 {"", "", "?"},
      {"jan 2", "", "J2"},
  };
  for (const auto& r : rows) EXPECT_EQ(account_initials(r.name, r.email), r.want) << r.name << " / " << r.email;
}

// The address is trimmed and lower-cased before it is hashed, so one mailbox keeps its colour
// however it was typed. An empty address has a fixed colour too.
TEST(AvatarColour, FollowsTheTrimmedLowerCaseAddress) {
  EXPECT_EQ(avatar_colour("  Anna@Firma.DE "), avatar_colour("anna@firma.de"));
  EXPECT_EQ(avatar_colour(""), (gui::Color32{0x3B, 0x57, 0xC4, 255}));
  // FNV-1a 32 of "a" is 0xe40c292c; 0x2c % 8 == 4.
  EXPECT_EQ(avatar_colour_index("a"), 4u);
}

// The name is trimmed before it is judged, so a name of blanks gives way to the address. Without a
// sign-in there is no display name at all, as opposed to an empty one.
TEST(DisplayName, NameOrMail) {
  EXPECT_EQ(account_display_name(SignInView::signed_in("  Anna  ", "a@b.de")), "Anna");
  EXPECT_EQ(account_display_name(SignInView::signed_in(" ", "a@b.de")), "a@b.de");
  EXPECT_EQ(account_display_name(SignInView::not_signed_in()), std::nullopt);
}

// The button is 4 points wider than it is high. The avatar does not grow at the same rate: it is 6
// points smaller than the button at 22 and 16 points smaller at 40.
TEST(AccountButton, SizesAndName) {
  EXPECT_EQ(account_button_size(22), (gui::Vec2{26, 22}));
  EXPECT_EQ(account_button_avatar_diameter(22), 16);
  EXPECT_EQ(account_button_size(40), (gui::Vec2{44, 40}));
  EXPECT_EQ(account_button_avatar_diameter(40), 24);
  Harness h;
  AccountPanelInput in = english_input(SignInView::signed_in("Anna Berg", "anna@firma.de"), CompanyView::no_company());
  // The input is captured by reference, so the changes of language and sign-in further down show
  // in the next frame.
  h.body = [&](gui::Frame& f) { account_menu_button(f, in, AccountColors::light(), 22); };
  h.frames(2);
  auto b = h.find(Role::Button, "Account: Anna Berg");
  ASSERT_TRUE(b && b->rect);
  EXPECT_EQ(b->rect->size(), (gui::Vec2{26, 22}));
  in.language = Language::German;
  in.sign_in = SignInView::not_signed_in();
  h.frames(1);
  EXPECT_TRUE(h.find(Role::Button, "Konto: Nicht angemeldet"));
}

// Opens the pop-up of the button and runs `step` with the harness.
struct PopupFlow {
  Harness h;
  AccountPanelInput in;
  Actions actions;
  // The frame body holds `this` and reads `in` afresh in each frame. Tests can therefore change
  // `in` between frames, but a PopupFlow must stay where it was built.
  explicit PopupFlow(AccountPanelInput input) : in(std::move(input)) {
    h.body = [this](gui::Frame& f) { actions.add(account_menu_button(f, in, AccountColors::light(), 22)); };
    h.frames(2);
  }
  // Clicks the button and tells whether the menu is there afterwards. A click on the button also
  // closes an open pop-up, so this is for a closed one.
  bool open() {
    auto b = h.access().find(Role::Button, account_button_label(in));
    if (!b) return false;
    h.click(b->rect->center());
    return popup_open();
  }
  // Button and menu carry the same label, so the role is what tells them apart. The label follows
  // the input's language and sign-in.
  bool popup_open() { return h.find(Role::Menu, account_button_label(in)).has_value(); }
};

TEST(AccountPopup, SignInWithoutCompany) {
  PopupFlow p(english_input(SignInView::not_signed_in(), CompanyView::no_company()));
  ASSERT_TRUE(p.open());
  ASSERT_TRUE(p.h.click_on(Role::MenuItem, "Sign in with Talvo"));
  // The body adds a result in each frame, yet one entry is expected: frames in which nothing was
  // chosen leave no trace, and one click must not report twice.
  ASSERT_EQ(p.actions.seen.size(), 1u);
  EXPECT_EQ(p.actions.seen[0], AccountAction::of(K::SignIn));
  EXPECT_FALSE(p.popup_open()) << "an action closes the pop-up";
}

TEST(AccountPopup, FindCompanyWithEnterAndContinue) {
  PopupFlow p(english_input(SignInView::not_signed_in(), CompanyView::not_chosen()));
  ASSERT_TRUE(p.open());
  auto field = p.h.find(Role::TextInput, "E-mail address");
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->enabled);
  // The field asks for focus the first time it is shown; typing goes there.
  p.h.type("  anna@firma.de ");
  p.h.key(gui::Key::Enter);
  ASSERT_EQ(p.actions.seen.size(), 1u);
  // The action carries the trimmed address, while the field keeps the text as typed.
  EXPECT_EQ(p.actions.seen[0], AccountAction::find_company("anna@firma.de"));
  EXPECT_EQ(load_email_field_state(*p.h.ctx)->text, "  anna@firma.de ") << "the text stays in the field";

  // Clicking into the field keeps the pop-up open; "Continue" submits again.
  ASSERT_TRUE(p.open());
  ASSERT_TRUE(p.h.click_on(Role::TextInput, "E-mail address"));
  EXPECT_TRUE(p.popup_open());
  // Nothing is typed the second time: the kept text is enough for the same action.
  ASSERT_TRUE(p.h.click_on(Role::Button, "Continue"));
  ASSERT_EQ(p.actions.seen.size(), 2u);
  EXPECT_EQ(p.actions.seen[1], AccountAction::find_company("anna@firma.de"));
}

TEST(AccountPopup, EnterIsIgnoredWhileTheLookupRuns) {
  PopupFlow p(english_input(SignInView::not_signed_in(), CompanyView::not_chosen()));
  ASSERT_TRUE(p.open());
  p.h.type("anna@firma.de");
  // The state changes while the pop-up is open, as it does when a lookup starts. The field must
  // then lock without losing its text, and Enter must not start a second lookup.
  p.in.company = CompanyView::lookup_running();
  p.h.frames(2);
  auto field = p.h.find(Role::TextInput, "E-mail address");
  ASSERT_TRUE(field);
  EXPECT_FALSE(field->enabled);
  EXPECT_FALSE(p.h.find(Role::Button, "Continue")) << "a spinner stands in its place";
  p.h.key(gui::Key::Enter);
  p.h.type("x");
  EXPECT_TRUE(p.actions.seen.empty());
  EXPECT_EQ(load_email_field_state(*p.h.ctx)->text, "anna@firma.de") << "the busy field takes no text";
}

// The first call fills the field exactly, so "b" would be character 255 and is dropped. What was
// there before stays.
TEST(AccountPopup, FieldKeepsAtMost254Characters) {
  PopupFlow p(english_input(SignInView::not_signed_in(), CompanyView::not_chosen()));
  ASSERT_TRUE(p.open());
  p.h.type(std::string(254, 'a'));
  p.h.type("b");
  EXPECT_EQ(load_email_field_state(*p.h.ctx)->text, std::string(254, 'a'));
}

TEST(AccountPopup, ChooseACompanyOrCancel) {
  PopupFlow p(english_input(SignInView::not_signed_in(), CompanyView::with_choices({"Nord AG", "Süd GmbH"})));
  ASSERT_TRUE(p.open());
  EXPECT_TRUE(p.h.find(Role::Label, "Which company?"));
  ASSERT_TRUE(p.h.click_on(Role::MenuItem, "Süd GmbH"));
  ASSERT_EQ(p.actions.seen.size(), 1u);
  // Companies are reported by their position in the list, counted from 0, so the second entry
  // gives 1. The order of the choices must not change between drawing and handling the action.
  EXPECT_EQ(p.actions.seen[0], AccountAction::choose_company(1));
  ASSERT_TRUE(p.open());
  // Cancel is a link beside the company choices but a menu item while signing in, so the role
  // asked for differs between the two tests.
  ASSERT_TRUE(p.h.click_on(Role::Link, "Cancel"));
  ASSERT_EQ(p.actions.seen.size(), 2u);
  EXPECT_EQ(p.actions.seen[1], AccountAction::of(K::CancelSignIn));
}

TEST(AccountPopup, CancelWhileSigningIn) {
  PopupFlow p(english_input(SignInView::signing_in(false), CompanyView::no_company()));
  ASSERT_TRUE(p.open());
  EXPECT_TRUE(p.h.find(Role::Label, "Finish signing in to Talvo in your browser."));
  ASSERT_TRUE(p.h.click_on(Role::MenuItem, "Cancel"));
  ASSERT_EQ(p.actions.last(), AccountAction::of(K::CancelSignIn));
}

TEST(AccountPopup, SignedInOffersSettingsAndSignOut) {
  PopupFlow p(english_input(SignInView::signed_in("", "anna@firma.de"), CompanyView::company("NORD", "Nord AG")));
  ASSERT_TRUE(p.open());
  EXPECT_TRUE(p.h.find(Role::Label, "Talvo account")) << "the title is the e-mail, so the subtitle names the account";
  auto out = p.h.find(Role::MenuItem, "Sign out");
  ASSERT_TRUE(out);
  // Hovering is enough for the hint; the click comes afterwards.
  p.h.move(out->rect->center());
  EXPECT_TRUE(p.h.find(Role::ToolTip, sign_out_tooltip(Language::English)));
  ASSERT_TRUE(p.h.click_on(Role::MenuItem, "Sign out"));
  EXPECT_EQ(p.actions.last(), AccountAction::of(K::SignOut));
  // Signing out closed the pop-up but did not change the input, so it opens again as signed in.
  ASSERT_TRUE(p.open());
  ASSERT_TRUE(p.h.click_on(Role::MenuItem, "Account settings"));
  EXPECT_EQ(p.actions.last(), AccountAction::of(K::OpenAccountSettings));
  EXPECT_FALSE(p.popup_open());
}

TEST(AccountPopup, NoticeIsTranslated) {
  AccountPanelInput in = english_input(SignInView::not_signed_in(), CompanyView::not_chosen());
  in.language = Language::German;
  // The notice is handed over in English and serves as the key for the translation. A text without
  // a row in the account table would appear in English.
  in.notice = "Please enter your e-mail address.";
  PopupFlow p(in);
  ASSERT_TRUE(p.popup_open()) << "the notice opened it";
  EXPECT_TRUE(p.h.find(Role::Label, "Bitte geben Sie Ihre E-Mail-Adresse ein."));
}

// A sign-in started from the pop-up that fails while the user is in the
// browser: the pop-up opens by itself with the reason, also where it shows
// only "Sign in with Talvo", once for each new notice; a click closes it.
TEST(AccountPopup, AFailedSignInOpensThePopupWithItsReason) {
  // Both company states are run because the pop-up has different contents in them: a single
  // sign-in entry, or the e-mail field.
  for (const CompanyView& company : {CompanyView::no_company(), CompanyView::not_chosen()}) {
    AccountPanelInput in = english_input(SignInView::not_signed_in(), company);
    in.language = Language::German;
    PopupFlow p(in);
    EXPECT_FALSE(p.popup_open());
    p.in.sign_in = SignInView::signing_in(false);
    p.h.frames(2);
    EXPECT_FALSE(p.popup_open()) << "no notice while signing in";
    p.in.sign_in = SignInView::not_signed_in();
    // The notice arrives together with the return to signed out, after frames without one. That
    // change is what opens the pop-up here, with no click on the button.
    p.in.notice = "The sign-in expired. Please try again.";
    p.h.frames(1);                  // the session's change asks for one frame
    p.h.ctx->run_once(p.h, false);  // the pop-up for the next, in which it shows
    EXPECT_TRUE(p.popup_open()) << int(company.kind);
    EXPECT_TRUE(p.h.find(Role::Label, "Die Anmeldung ist abgelaufen. Bitte versuchen Sie es erneut."))
        << int(company.kind);
    p.h.click({5, 700});
    EXPECT_FALSE(p.popup_open()) << "a click outside closes it";
    // The notice is still set in the input. If its mere presence opened the pop-up, the user could
    // not get rid of it.
    p.h.frames(3);
    EXPECT_FALSE(p.popup_open()) << "the same notice opens it once";
  }
}

// The settings page's account section.
struct SectionFlow {
  Harness h;
  AccountPanelInput in;
  Actions actions;
  explicit SectionFlow(AccountPanelInput input) : in(std::move(input)) {
    h.body = [this](gui::Frame& f) {
      // A new slot per frame keeps an action from being reported again in the next one.
      ActionSlot slot;
      account_section_row(f, in, AccountColors::light(), slot);
      actions.add(slot);
    };
    h.frames(2);
  }
};

TEST(AccountSection, UseTheBrowserInstead) {
  // The flag true stands for a sign-in that the desktop app finishes; with false the link to the
  // browser has no purpose and disappears.
  SectionFlow s(english_input(SignInView::signing_in(true), CompanyView::no_company()));
  ASSERT_TRUE(s.h.click_on(Role::Link, "Use the browser instead"));
  EXPECT_EQ(s.actions.last(), AccountAction::of(K::UseBrowserInstead));
  ASSERT_TRUE(s.h.click_on(Role::Button, "Cancel"));
  EXPECT_EQ(s.actions.last(), AccountAction::of(K::CancelSignIn));
  s.in.sign_in = SignInView::signing_in(false);
  s.h.frames(1);
  EXPECT_FALSE(s.h.find(Role::Link, "Use the browser instead")) << "only while the desktop app finishes";
}

// The same link gives different actions. Without a company it asks to switch the account; with one
// it signs out, the same action as the "Sign out" link.
TEST(AccountSection, SwitchAccountDependsOnTheCompany) {
  SectionFlow s(english_input(SignInView::signed_in("Anna Berg", "anna@firma.de"), CompanyView::no_company()));
  EXPECT_TRUE(s.h.find(Role::Label, "anna@firma.de"));
  ASSERT_TRUE(s.h.click_on(Role::Link, "Switch account"));
  EXPECT_EQ(s.actions.last(), AccountAction::of(K::SwitchAccount));
  s.in.company = CompanyView::company("NORD", "Nord AG");
  s.h.frames(1);
  ASSERT_TRUE(s.h.click_on(Role::Link, "Switch account"));
  EXPECT_EQ(s.actions.last(), AccountAction::of(K::SignOut));
  ASSERT_TRUE(s.h.click_on(Role::Link, "Sign out"));
  EXPECT_EQ(s.actions.last(), AccountAction::of(K::SignOut));
}

TEST(AccountSection, SignInAndCompanyChoiceAsButtons) {
  SectionFlow s(english_input(SignInView::not_signed_in(), CompanyView::no_company()));
  ASSERT_TRUE(s.h.click_on(Role::Button, "Sign in with Talvo"));
  EXPECT_EQ(s.actions.last(), AccountAction::of(K::SignIn));
  s.in.company = CompanyView::with_choices({"Nord AG", "Süd GmbH"});
  s.h.frames(1);
  ASSERT_TRUE(s.h.click_on(Role::Button, "Nord AG"));
  EXPECT_EQ(s.actions.last(), AccountAction::choose_company(0));
  // With sign-in not offered, a label takes the place of the controls, even in the state that
  // would otherwise show the e-mail field.
  s.in.offer_sign_in = false;
  s.in.company = CompanyView::not_chosen();
  s.h.frames(1);
  EXPECT_TRUE(s.h.find(Role::Label, "Talvo is available in the desktop app."));
  EXPECT_FALSE(s.h.find(Role::TextInput, "E-mail address"));
}

// The address is typed in the pop-up but not submitted there. The page must then submit it without
// any further typing, which works because both read the field's state from one context.
TEST(EmailField, TextIsSharedBetweenPopupAndSettingsPage) {
  PopupFlow p(english_input(SignInView::not_signed_in(), CompanyView::not_chosen()));
  ASSERT_TRUE(p.open());
  p.h.type("bo@nord.de");
  p.h.hb->press_key(gui::kRootViewport, gui::Key::Escape);
  // Now the settings page in the same context.
  Actions actions;
  // Replacing the body ends the drawing of the button and its pop-up. The separate action list
  // makes sure that the result comes from the page.
  p.h.body = [&](gui::Frame& f) {
    ActionSlot slot;
    account_section_row(f, p.in, AccountColors::light(), slot);
    actions.add(slot);
  };
  p.h.frames(2);
  ASSERT_TRUE(p.h.click_on(Role::Button, "Continue"));
  EXPECT_EQ(actions.last(), AccountAction::find_company("bo@nord.de"));
}

}  // namespace
}  // namespace talvo_konto_ui

namespace talvo_konto_ui {
namespace {

// Goes through hover, open, close by the button and close by a click on the title. The last
// differs from the state with an e-mail field, where a click into the field must leave the pop-up
// open.
TEST(AccountPopup, SecondClickClosesAndHoverShowsTheLabel) {
  test::Harness h;
  AccountPanelInput in = test::english_input(SignInView::signed_in("Anna Berg", "anna@firma.de"), CompanyView::no_company());
  h.body = [&](gui::Frame& f) { account_menu_button(f, in, AccountColors::light(), 22); };
  h.frames(2);
  auto b = h.find(gui::Role::Button, "Account: Anna Berg");
  ASSERT_TRUE(b);
  h.move(b->rect->center());
  EXPECT_TRUE(h.find(gui::Role::ToolTip, "Account: Anna Berg"));
  h.click(b->rect->center());
  EXPECT_TRUE(h.find(gui::Role::Menu, "Account: Anna Berg"));
  h.click(b->rect->center());
  EXPECT_FALSE(h.find(gui::Role::Menu, "Account: Anna Berg")) << "a second click closes it";
  // Any click inside closes it while no e-mail field is shown.
  h.click(b->rect->center());
  auto title = h.find(gui::Role::Label, "Anna Berg");
  ASSERT_TRUE(title);
  h.click(title->rect->center());
  EXPECT_FALSE(h.find(gui::Role::Menu, "Account: Anna Berg"));
}

}  // namespace
}  // namespace talvo_konto_ui
