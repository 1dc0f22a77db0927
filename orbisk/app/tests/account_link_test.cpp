/*
 * Drives an AccountLink through requests and reads back its view and message, with a session from
 * SessionTest behind it. A request takes effect some time after send returns, so the tests wait
 * with eventually, for up to 30 seconds, before they check what followed.
 */
#include "orbisk/app/account_link.hpp"

#include <gtest/gtest.h>

#include "shared/talvo-konto/tests/session_fixture.hpp"

namespace orbisk_app {
namespace {

using talvo_konto::test::eventually;

// The link over a session against the fake Talvo service.
class OrbiskAccountLink : public talvo_konto::test::SessionTest {
 protected:
  std::shared_ptr<AccountLink> open_link() {
    return make_account_link(open_session({"orbisk", "Orbisk", "0.1.0"}), gui::Waker());
  }
};

TEST_F(OrbiskAccountLink, AServerWithoutCompanySignsInWithoutALookup) {
  auto link = open_link();
  EXPECT_TRUE(std::holds_alternative<AccountView::SignedOut>(link->view().value));
  link->send({AccountRequest::ContinueWithEmail{"wer@auch.immer"}});
  ASSERT_TRUE(eventually([&] { return link->view().signed_in() != nullptr; }, std::chrono::seconds(30)));
  EXPECT_EQ(link->view().signed_in()->email, "u1@firma.example");
  EXPECT_EQ(link->view().signed_in()->name, "Anna Berg");
  EXPECT_TRUE(requests_to("/api/app/firma-suchen").empty());
  link->send({AccountRequest::SignOut{}});
  EXPECT_TRUE(eventually([&] { return link->view().signed_in() == nullptr; }, std::chrono::seconds(30)));
}

TEST_F(OrbiskAccountLink, AChoiceOutsideTheOfferedListIsRefused) {
  auto link = open_link();
  // This test has been offered no company list, so 7 can match no entry. The refusal arrives as a
  // message, and the view stays SignedOut instead of moving on.
  link->send({AccountRequest::ChooseCompany{7}});
  ASSERT_TRUE(eventually([&] { return link->message().has_value(); }, std::chrono::seconds(30)));
  EXPECT_EQ(link->message(), "That didn’t work just now. Please try again in a few minutes.");
  EXPECT_TRUE(std::holds_alternative<AccountView::SignedOut>(link->view().value));
}

}  // namespace
}  // namespace orbisk_app
