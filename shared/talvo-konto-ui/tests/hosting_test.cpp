/*
 * Checks how account actions from the interface become session operations, and how session state
 * becomes what the interface shows. FakeOps stands in for the session: its fields are the answers
 * it gives, and its log holds the operations that run_account_action started, in order. The
 * routing test follows an action to its destination, either back to the window or through a
 * channel to the session thread. The last two tests run that thread with a session that no longer
 * exists and show two ways in which it ends.
 */
#include "shared/talvo-konto-ui/hosting.hpp"

#include <gtest/gtest.h>

namespace talvo_konto_ui {
namespace {

using K = AccountAction::Kind;
using talvo_konto::CompanyState;
using talvo_konto::FindCompanyResult;
using talvo_konto::SignInState;

// Records the session operations an action runs.
struct FakeOps : AccountOperations {
  // The fields down to choose_ok are fixed answers set by a test. No operation changes them, so
  // state() still says SignedIn after sign_out().
  SignInState st;
  CompanyState comp = CompanyState::not_chosen();
  bool looking = false;
  std::vector<talvo_konto::CompanyChoice> choices;
  FindCompanyResult find_result = FindCompanyResult::failed(talvo_konto::CompanyLookupError::NoAddress);
  bool choose_ok = true;
  // Only operations that act are logged. Queries such as state() and company() leave no entry, so
  // reading them any number of times does not disturb an expected list.
  std::vector<std::string> calls;

  SignInState state() override { return st; }
  CompanyState company() override { return comp; }
  bool is_looking_up_company() override { return looking; }
  std::vector<talvo_konto::CompanyChoice> company_choices() override { return choices; }
  void start_sign_in() override { calls.push_back("start_sign_in"); }
  FindCompanyResult find_company(std::string_view t) override {
    // The argument is part of the entry, so one comparison covers both the call and what it was
    // given.
    calls.push_back("find_company " + std::string(t));
    return find_result;
  }
  bool choose_company(std::size_t i) override {
    calls.push_back("choose_company " + std::to_string(i));
    return choose_ok;
  }
  void cancel_sign_in() override { calls.push_back("cancel_sign_in"); }
  void use_browser_instead() override { calls.push_back("use_browser_instead"); }
  void sign_out() override { calls.push_back("sign_out"); }
};

using Calls = std::vector<std::string>;

// Each row gives an action, the session's answers and the exact calls expected; an empty list
// means that the session must be left alone.
TEST(RunAccountAction, MapsEachActionToTheSession) {
  talvo_konto::CompanyChoice one{"Nord AG", "https://nord.example", "NORD"};
  struct Row {
    AccountAction action;
    CompanyState company;
    SignInState::Kind state;
    FindCompanyResult find;
    bool choose_ok;
    Calls want;
  };
  // Also fills the column in rows that never look a company up.
  const auto failed = FindCompanyResult::failed(talvo_konto::CompanyLookupError::AddressNotFound);
  const FindCompanyResult found{FindCompanyResult::Kind::One, {one}, {}};
  const FindCompanyResult several{FindCompanyResult::Kind::Several, {one, one}, {}};
  using S = SignInState::Kind;
  // Sign-in follows a lookup only if it finds exactly one company and nobody is signed in, and
  // follows a choice only if the choice succeeds. company() stays not_chosen throughout those
  // rows, so the decision rests on the result of the call. Plain SignIn without a chosen company
  // does nothing.
  const Row rows[] = {
      {AccountAction::of(K::SignIn), CompanyState::no_company(), S::NotSignedIn, failed, true, {"start_sign_in"}},
      {AccountAction::of(K::SignIn), CompanyState::not_chosen(), S::NotSignedIn, failed, true, {}},
      {AccountAction::find_company("a@b.de"), CompanyState::not_chosen(), S::NotSignedIn, found, true,
       {"find_company a@b.de", "start_sign_in"}},
      {AccountAction::find_company("a@b.de"), CompanyState::not_chosen(), S::NotSignedIn, several, true,
       {"find_company a@b.de"}},
      {AccountAction::find_company("a@b.de"), CompanyState::not_chosen(), S::SignedIn, found, true,
       {"find_company a@b.de"}},
      {AccountAction::choose_company(1), CompanyState::not_chosen(), S::NotSignedIn, failed, true,
       {"choose_company 1", "start_sign_in"}},
      {AccountAction::choose_company(1), CompanyState::not_chosen(), S::NotSignedIn, failed, false, {"choose_company 1"}},
      {AccountAction::of(K::CancelSignIn), CompanyState::no_company(), S::SigningIn, failed, true, {"cancel_sign_in"}},
      {AccountAction::of(K::UseBrowserInstead), CompanyState::no_company(), S::SigningIn, failed, true,
       {"use_browser_instead"}},
      {AccountAction::of(K::SignOut), CompanyState::no_company(), S::SignedIn, failed, true, {"sign_out"}},
      {AccountAction::of(K::SwitchAccount), CompanyState::no_company(), S::SignedIn, failed, true,
       {"sign_out", "start_sign_in"}},
      {AccountAction::set_theme(2), CompanyState::no_company(), S::SignedIn, failed, true, {}},
      {AccountAction::of(K::ShowAbout), CompanyState::no_company(), S::SignedIn, failed, true, {}},
  };
  for (const auto& r : rows) {
    // A new fake for each row, so that no calls carry over from the row before.
    FakeOps ops;
    ops.comp = r.company;
    ops.st.kind = r.state;
    ops.find_result = r.find;
    ops.choose_ok = r.choose_ok;
    run_account_action(ops, r.action);
    EXPECT_EQ(ops.calls, r.want) << int(r.action.kind);
  }
}

// Starts with several conditions true at once and takes away the winning one step by step, so each
// check shows what comes next.
TEST(CompanyView, Precedence) {
  FakeOps ops;
  ops.looking = true;
  ops.choices = {{"A", "s", ""}, {"B", "s", ""}};
  EXPECT_EQ(company_view(ops), CompanyView::lookup_running());
  ops.looking = false;
  // The view gets only the names; server and code stay behind.
  EXPECT_EQ(company_view(ops), CompanyView::with_choices({"A", "B"}));
  // Waiting choices are shown ahead of the company state, so they have to go before that state can
  // be seen.
  ops.choices.clear();
  ops.comp = CompanyState::company("NORD", "Nord AG");
  EXPECT_EQ(company_view(ops), CompanyView::company("NORD", "Nord AG"));
  ops.comp = CompanyState::no_company();
  EXPECT_EQ(company_view(ops), CompanyView::no_company());
  ops.comp = CompanyState::not_chosen();
  EXPECT_EQ(company_view(ops), CompanyView::not_chosen());
}

TEST(SignInViewOf, DropsTheUserId) {
  SignInState s;
  s.kind = SignInState::Kind::SignedIn;
  s.account = {"u-1", "a@b.de", "Anna"};
  // The account holds id, address and name, while the view takes the name first and then the
  // address.
  EXPECT_EQ(sign_in_view(s), SignInView::signed_in("Anna", "a@b.de"));
  // The account is still filled in, but while signing in the view carries only whether it runs
  // through the app.
  s.kind = SignInState::Kind::SigningIn;
  s.via_app = true;
  EXPECT_EQ(sign_in_view(s), SignInView::signing_in(true));
}

TEST(RouteAccountAction, WindowActionsComeBackSessionActionsGoToTheThread) {
  auto [tx, rx] = platform::make_channel<AccountAction>();
  AccountHost host;
  host.to_session_thread = tx;
  EXPECT_EQ(route_account_action(host, AccountAction::of(K::ShowAbout)), AccountAction::of(K::ShowAbout));
  EXPECT_EQ(route_account_action(host, AccountAction::set_theme(1)), AccountAction::set_theme(1));
  EXPECT_EQ(route_account_action(host, AccountAction::of(K::OpenAccountSettings)), AccountAction::of(K::OpenAccountSettings));
  // An empty result tells the window that there is nothing left for it to do, as the action has
  // gone into the channel.
  EXPECT_EQ(route_account_action(host, AccountAction::of(K::SignOut)), std::nullopt);
  EXPECT_EQ(route_account_action(host, std::nullopt), std::nullopt);
  auto got = rx.try_recv();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, AccountAction::of(K::SignOut));
  // SignOut was the only message: neither the three window actions nor the empty one were sent.
  EXPECT_FALSE(rx.try_recv());
}

}  // namespace
}  // namespace talvo_konto_ui

namespace talvo_konto_ui {
namespace {

// An empty weak_ptr behaves like a session that has already been destroyed.
TEST(SessionThread, EndsWhenTheSessionIsGone) {
  auto t = start_session_thread(std::weak_ptr<talvo_konto::Session>{});
  ASSERT_TRUE(t);
  t->sender.send(AccountAction::of(AccountAction::Kind::SignOut));
  // t still holds the sender here, so the channel is open and it must be the missing session that
  // ends the thread. If it did not end, join would block.
  t->thread.join();  // the action finds no session and the thread ends
  SUCCEED();
}

TEST(SessionThread, EndsWhenTheSendersAreGone) {
  auto t = start_session_thread(std::weak_ptr<talvo_konto::Session>{});
  ASSERT_TRUE(t);
  // Moved out of t so that the thread can still be joined after the sender is destroyed in the
  // block below.
  platform::Thread thread = std::move(t->thread);
  { auto gone = std::move(t->sender); }
  // No action was sent, so only the closed channel can wake the thread and end it.
  thread.join();
  SUCCEED();
}

}  // namespace
}  // namespace talvo_konto_ui
