/*
 * Runs the account worker against a fake sign-in service and a scripted browser and checks both
 * ways it can end. With exactly one company found for the address it starts a sign-in and reports
 * no error; otherwise it hands back a text for the user and the session stays signed out.
 */
#include <gtest/gtest.h>

#include "shared/talvo-konto/tests/session_fixture.hpp"
#include "vantrel/cloud/workers.hpp"

namespace vantrel_cloud {
namespace {

using talvo_konto::test::eventually;

class AccountAction : public talvo_konto::test::SessionTest {};

TEST_F(AccountAction, OneCompanyStartsTheSignIn) {
  talvo_konto::test::ScopedEnv dir("TALVO_LEITSTAND", fake.base());
  fake.answer("POST", "/api/app/firma-suchen", 200,
              R"({"firmen":[{"talvo":")" + fake.base() + R"(","name":"Firma","firmencode":"F1"}]})");
  browser.ticket.reset();  // the page stays open
  auto session = open_session({"vantrel", "Vantrel", "1.0.0"});
  auto done = account_action_worker(*session, "anna@firma.example");
  EXPECT_FALSE(done.error.has_value()) << *done.error;
  EXPECT_EQ(session->state().kind, talvo_konto::SignInState::Kind::SigningIn);
  // The address may arrive after the worker has returned, so this waits for it instead of looking
  // once.
  EXPECT_TRUE(eventually([&] { return !browser.addresses().empty(); }));
  session->cancel_sign_in();
}

TEST_F(AccountAction, FailuresHaveTheirTexts) {
  talvo_konto::test::ScopedEnv dir("TALVO_LEITSTAND", fake.base());
  struct Row {
    int status;
    std::string typed;
    std::string text;
  } rows[] = {
      {404, "anna@firma.example",
       "We don’t know this e-mail address. Please check the spelling or ask your Talvo administration."},
      {429, "anna@firma.example", "Too many attempts. Please try again in a few minutes."},
      {200, "weder noch", "Please enter your e-mail address."},
  };
  auto session = open_session({"vantrel", "Vantrel", "1.0.0"});
  // One session serves all rows, while the fake is cleared for each. The third row has a 200
  // prepared, so its message is about what was typed and not about the status.
  for (const auto& row : rows) {
    fake.reset();
    fake.answer("POST", "/api/app/firma-suchen", row.status, "{}");
    auto done = account_action_worker(*session, row.typed);
    ASSERT_TRUE(done.error.has_value()) << row.status;
    EXPECT_EQ(*done.error, row.text);
  }
  EXPECT_EQ(session->state().kind, talvo_konto::SignInState::Kind::NotSignedIn);
}

}  // namespace
}  // namespace vantrel_cloud
