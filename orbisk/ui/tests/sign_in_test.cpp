/*
 * Exercises the cards shown before the working window: the sign-in card, driven by a fake account
 * link, and the start card, driven by the client's start state. For sign-in, the link supplies the
 * view and notice to draw and records the requests the card sends, which the tests read back. For
 * the start card, the tests empty the job pool and set `start_loading` and `start_error` by hand,
 * then watch whether a job is queued. A fixture without a link stands for demo mode, which has no
 * account to sign out of.
 */
#include "orbisk/ui/sign_in.hpp"

#include <gtest/gtest.h>

#include "client_fixture.hpp"

namespace orbisk_ui {
namespace {

using orbisk_app::AccountRequest;
using test::ShellFixture;

// Looks only at the newest request and gives `nullopt` when there is none or when it has another
// type. A test therefore also fails if something else was sent afterwards. The value is returned
// as a copy, since the list it comes from ends with this function.
template <class T>
std::optional<T> last_as(const test::FakeLink& link) {
  auto sent = link.sent();
  if (sent.empty()) return std::nullopt;
  if (const T* t = std::get_if<T>(&sent.back().value)) return *t;
  return std::nullopt;
}

TEST(SignInCard, EnterSendsTheTrimmedAddressAndNeedsAnAtSign) {
  auto link = std::make_shared<test::FakeLink>(test::signed_out());
  ShellFixture fx(link);
  fx.h.frames(3);
  EXPECT_TRUE(fx.h.find(gui::Role::Button, "Weiter"));
  EXPECT_TRUE(gui::text_input_has_focus(*fx.h.ctx, kEmailFieldId)) << "an empty field takes the focus";
  fx.h.type("anna.nord.example");
  fx.h.key(gui::Key::Enter);
  EXPECT_TRUE(link->sent().empty()) << "no at sign: nothing happens";
  // Written straight into the buffer, blanks included, to show that trimming happens on the way
  // out: the request carries the clean address while the field keeps its text. The focus is set
  // again so that the next Enter belongs to the field.
  fx.client->sign_in_email = "  anna@nord.example ";
  gui::focus_text_input(*fx.h.ctx, kEmailFieldId);
  fx.h.frames(1);
  fx.h.key(gui::Key::Enter);
  auto sent = last_as<AccountRequest::ContinueWithEmail>(*link);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->address, "anna@nord.example");
  EXPECT_EQ(fx.client->sign_in_email, "  anna@nord.example ") << "the buffer itself stays as typed";
  EXPECT_FALSE(fx.client->start_data) << "no start job while signed out";
}

// The sign-in reports its notices in English; the card shows them in the
// interface's language, and offers the language itself.
TEST(SignInCard, NoticesInTheCardsLanguageAndALanguageSwitch) {
  auto link = std::make_shared<test::FakeLink>(test::signed_out(),
                                               "No connection. Please check your internet connection.");
  ShellFixture fx(link);
  fx.h.frames(3);
  EXPECT_TRUE(fx.h.find(gui::Role::Label, "Keine Verbindung. Bitte prüfen Sie die Internetverbindung."));
  EXPECT_FALSE(fx.h.find(gui::Role::Label, "No connection. Please check your internet connection."));
  // The accessible name of a chosen radio button ends in "[x]", so this also shows that German is
  // the language the card starts in.
  EXPECT_TRUE(fx.h.find(gui::Role::RadioButton, "Deutsch [x]"));
  ASSERT_TRUE(fx.h.click_on(gui::Role::RadioButton, "English"));
  fx.h.frames(2);
  EXPECT_EQ(fx.client->prefs.lang, orbisk_app::Lang::En);
  EXPECT_TRUE(fx.client->prefs.lang_chosen) << "kept as the user's choice";
  EXPECT_TRUE(fx.h.find(gui::Role::Button, "Continue"));
  EXPECT_TRUE(fx.h.find(gui::Role::Label, "No connection. Please check your internet connection."));
  ASSERT_TRUE(fx.h.click_on(gui::Role::RadioButton, "Polski"));
  fx.h.frames(2);
  EXPECT_TRUE(fx.h.find(gui::Role::Label, "Brak połączenia. Sprawdź połączenie z internetem."));

  // A sign-in that could not open its page, on a German card.
  ShellFixture page(std::make_shared<test::FakeLink>(test::signed_out(), "Couldn't open the Talvo sign-in page."));
  page.h.frames(3);
  EXPECT_TRUE(page.h.find(gui::Role::Label, "Die Anmeldeseite von Talvo konnte nicht geöffnet werden."));
  EXPECT_FALSE(page.h.find(gui::Role::Label, "Couldn't open the Talvo sign-in page."));
}

// The button takes the same path as Enter and must send the same kind of request. The address is
// set before the first frame, so the card already has one when the button is clicked.
TEST(SignInCard, ContinueButtonPostsTheRequest) {
  auto link = std::make_shared<test::FakeLink>(test::signed_out());
  ShellFixture fx(link);
  fx.client->sign_in_email = "max@sued.example";
  fx.h.frames(3);
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Weiter"));
  ASSERT_TRUE(last_as<AccountRequest::ContinueWithEmail>(*link));
}

TEST(SignInCard, CompanyChoiceAndCancel) {
  auto link = std::make_shared<test::FakeLink>(test::choose({"Nord AG"}), "Bitte wählen Sie Ihre Firma.");
  ShellFixture fx(link);
  fx.h.frames(3);
  auto entry = fx.h.find(gui::Role::MenuItem, "Nord AG");
  ASSERT_TRUE(entry) << "a single company is still offered as a choice";
  auto notice = fx.h.find(gui::Role::Label, "Bitte wählen Sie Ihre Firma.");
  ASSERT_TRUE(notice);
  EXPECT_GT(notice->rect->min.y, entry->rect->max.y) << "the notice sits below the list";
  fx.h.click(entry->rect->center());
  auto chosen = last_as<AccountRequest::ChooseCompany>(*link);
  ASSERT_TRUE(chosen);
  // The choice is sent as a position in the offered list, not as a name, so the first entry is 0.
  EXPECT_EQ(chosen->index, 0u);
  // The card still offers Cancel after a choice was sent. Because `last_as` reads the newest
  // request, the check below cannot be met by the earlier one.
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Abbrechen"));
  EXPECT_TRUE(last_as<AccountRequest::Cancel>(*link));
}

TEST(SignInCard, BrowserOfferedOnlyWhileTheAppFinishes) {
  auto link = std::make_shared<test::FakeLink>(test::signing_in(false));
  ShellFixture fx(link);
  fx.h.frames(3);
  EXPECT_TRUE(fx.h.find(gui::Role::Button, "Abbrechen"));
  EXPECT_FALSE(fx.h.find(gui::Role::Button, "Im Browser anmelden"));
  // Swaps the view under a running card, as the link would during a sign-in. The frames after it
  // let the card pick up the change, and only then does the browser button exist.
  link->set_view(test::signing_in(true));
  fx.h.frames(2);
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Im Browser anmelden"));
  EXPECT_TRUE(last_as<AccountRequest::UseBrowser>(*link));
}

TEST(StartCard, DemoModeOffersOnlyRetryAndRetrySubmitsTheStartJob) {
  ShellFixture fx;
  // Throws away the start job the fixture queued. If it ran, it would fill in the start data and
  // replace the error card this test wants to see. `start_loading` is cleared with it, since it
  // would otherwise claim that a job is still on its way.
  fx.pool->drop_all();
  fx.client->start_loading = false;
  fx.client->start_error = orbisk_engine::BackendError::unavailable("Talvo ist gerade nicht erreichbar.");
  fx.h.frames(3);
  EXPECT_TRUE(fx.h.find(gui::Role::Label, "Talvo ist gerade nicht erreichbar."));
  EXPECT_FALSE(fx.h.find(gui::Role::Button, "Abmelden")) << "no sign-in link in demo mode";
  EXPECT_EQ(fx.pool->queued(), 0u) << "nothing retries by itself while an error shows";
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Erneut versuchen"));
  // Retrying clears the error and queues exactly one job. The data arrives only when `settle()`
  // lets that job run.
  EXPECT_FALSE(fx.client->start_error);
  EXPECT_EQ(fx.pool->queued(), 1u);
  fx.settle();
  EXPECT_TRUE(fx.client->start_data) << "the working window follows";
}

TEST(StartCard, NoMailboxExplainsAndSignOutGoesToTheLink) {
  auto link = std::make_shared<test::FakeLink>(test::signed_in("Anna Berg", "anna@nord.example"));
  ShellFixture fx(link);
  fx.pool->drop_all();
  fx.client->start_loading = false;
  // This error gets its own button text, "check again" instead of "try again". With a link present
  // the card also offers signing out, which goes to the link as a request.
  fx.client->start_error = orbisk_engine::BackendError::no_mailbox();
  fx.h.frames(3);
  EXPECT_TRUE(fx.h.find(gui::Role::Button, "Erneut prüfen"));
  ASSERT_TRUE(fx.h.click_on(gui::Role::Button, "Abmelden"));
  EXPECT_TRUE(last_as<AccountRequest::SignOut>(*link));
}

// With no data, no error and no job in flight, drawing the card is itself what starts the loading.
// `start_loading` then serves as the guard: four frames in all still leave one job in the queue.
TEST(StartCard, LoadingSubmitsTheStartJobWhenNoneIsInFlight) {
  ShellFixture fx;
  fx.pool->drop_all();
  fx.client->start_loading = false;
  fx.h.frames(1);
  EXPECT_TRUE(fx.client->start_loading);
  EXPECT_EQ(fx.pool->queued(), 1u);
  fx.h.frames(3);
  EXPECT_EQ(fx.pool->queued(), 1u) << "submitted once";
}

}  // namespace
}  // namespace orbisk_ui
