// Two programs sharing one account directory, and the company lookup kept
// by the session.
#include "shared/talvo-konto/session.hpp"

#include <atomic>

#include "shared/talvo-konto/tests/session_fixture.hpp"

namespace talvo_konto {
namespace {

using test::eventually;
using test::SessionTest;
namespace fs = std::filesystem;

// Only A signs in and out; B has to learn of both through the shared directory, which is why each
// step on B's side is awaited.
TEST_F(SessionTest, SignInInOneProgramShowsInTheOther) {
  auto a = open_session();
  auto b = open_session({"tabrix", "Tabrix", "1.0.0"});
  a->sign_in();
  ASSERT_TRUE(eventually([&] { return signed_in(a); }));
  ASSERT_TRUE(eventually([&] { return signed_in(b); }));
  EXPECT_EQ(b->account(), a->account());
  // The same sign-in leaves different entries in the two queues: {0, 0} in B, which found it in
  // the store, and {0, 1} in A, which wrote it.
  EXPECT_EQ(b->take_changes(), (std::vector<AccountChange>{{0, 0}}));
  EXPECT_EQ(a->take_changes(), (std::vector<AccountChange>{{0, 1}})) << "its own write is no news to A";
  EXPECT_EQ(b->access_token(), "A1") << "B takes the token from the shared store";

  a->sign_out();
  ASSERT_TRUE(eventually([&] { return b->state().kind == SignInState::Kind::NotSignedIn; }));
  // Holds the sign-out alone, because the earlier take_changes already removed the entry for the
  // sign-in.
  EXPECT_EQ(b->take_changes(), (std::vector<AccountChange>{{1, 0}}));
  EXPECT_EQ(b->notice(), std::nullopt);
}

TEST_F(SessionTest, AccountSwitchAndRenameSeenByTheWatch) {
  store_sign_in({"u1", "x@firma.example", "X", "TX", "RX", unix_now() + 3600});
  auto b = open_session();
  // Makes B hold TX in its cache. Without this call, getting TY further down would not show that
  // an old token had been dropped.
  ASSERT_EQ(b->access_token(), "TX");
  // Another program signs in as Y.
  store_sign_in({"u2", "y@firma.example", "Y", "TY", "RY", unix_now() + 3600});
  // The new account appears only after B's watch has looked again, so the queue and the token are
  // checked after this wait.
  ASSERT_TRUE(eventually([&] { return b->account() && b->account()->user_id == "u2"; }));
  EXPECT_EQ(b->take_changes(), (std::vector<AccountChange>{{0, 0}}));
  EXPECT_EQ(b->access_token(), "TY") << "the cached token of X is dropped";
  // The same user with a new name: no change is queued.
  ASSERT_TRUE(write_known_accounts(konto.path(), fake.base(), KnownAccount{"u2", "y@firma.example", "Y Neu"}));
  // Waiting for the new name first gives the empty queue below its meaning: the rename has been
  // seen and still queued nothing.
  ASSERT_TRUE(eventually([&] { return b->account() && b->account()->name == "Y Neu"; }));
  EXPECT_TRUE(b->take_changes().empty());
}

TEST_F(SessionTest, RepairAtStart) {
  // A known account without a stored sign-in is removed.
  ASSERT_TRUE(write_known_accounts(konto.path(), fake.base(), KnownAccount{"u1", "e", "n"}));
  auto a = open_session();
  ASSERT_TRUE(eventually([&] { return a->state().kind == SignInState::Kind::NotSignedIn; }));
  // Read only after the session has settled on not signed in, since the repair belongs to its
  // start.
  EXPECT_TRUE(read_known_accounts(konto.path()).empty());
  // The repair happens when a session starts, so the first one is dropped before the opposite
  // mismatch is written for a second one.
  a.reset();
  // A stored sign-in without a known account gets one.
  ASSERT_TRUE(FileSecretStore(konto.path()).save(fake.base(), {"u3", "z@x", "Z", "T", "R", 0}));
  auto b = open_session();
  // The stored expiry is 0, yet the session still counts as signed in: the state follows from the
  // stored sign-in, not from a token that is still valid.
  ASSERT_TRUE(eventually([&] { return signed_in(b); }));
  EXPECT_EQ(read_known_accounts(konto.path()).at(fake.base()), (KnownAccount{"u3", "z@x", "Z"}));
}

TEST_F(SessionTest, ServerChangeWaitsUntilSignOut) {
  // The file decides the server here, not TALVO_SERVER.
  test::ScopedEnv no_env("TALVO_SERVER", std::nullopt);
  // Locals are destroyed in reverse order: the session is released first, then this object, and
  // TALVO_SERVER is restored last.
  auto gone = sessions_gone();
  ASSERT_TRUE(write_server_config(konto.path(), {"Alt", fake.base(), ""}));
  store_sign_in({"u1", "e", "n", "T", "R", unix_now() + 3600});
  auto session = open_session();
  ASSERT_TRUE(signed_in(session));
  ASSERT_TRUE(write_server_config(konto.path(), {"Neu", "https://neu.example", "NEU123"}));
  // Something that must not happen offers no condition to wait for, so the test gives the watch a
  // fixed time and then checks that the server is unchanged.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(session->server(), fake.base()) << "signed in: the new server waits";
  session->sign_out();
  // Signing out is what lets the waiting configuration in; the file is not written a second time.
  ASSERT_TRUE(eventually([&] { return session->server() == "https://neu.example"; }));
  // The argument orders differ: the configuration takes the name first and the code last, while
  // company takes the code first.
  EXPECT_EQ(session->company(), CompanyState::company("NEU123", "Neu"));
  EXPECT_EQ(session->state().kind, SignInState::Kind::NotSignedIn);
}

TEST_F(SessionTest, SameConfigurationOnlyTakesTheBytes) {
  test::ScopedEnv no_env("TALVO_SERVER", std::nullopt);
  auto gone = sessions_gone();
  ASSERT_TRUE(write_server_config(konto.path(), {"Firma", fake.base(), ""}));
  auto session = open_session();
  // Atomic because the callback may run on a thread of the session.
  std::atomic<int> calls = 0;
  session->set_change_callback([&] { ++calls; });
  // Name and server are the same as before, and the code that is left out was empty, so the file
  // means the same configuration.
  test::write_file(konto.path() / "talvo.json", R"({"firma":"Firma","server":")" + fake.base() + R"("})");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // The counter is declared after the session and so destroyed before it. Removing the callback
  // here keeps the session from calling into a counter that is gone.
  session->set_change_callback({});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(session->company(), CompanyState::company("", "Firma"));
}

TEST_F(SessionTest, WatchEndsWhenTheSessionIsDropped) {
  auto session = open_session();
  // A weak pointer does not keep the session alive, so it expires once the last shared owner lets
  // go. A pass of the watch may be such an owner for a moment, hence the waiting check.
  std::weak_ptr<Session> weak = session;
  session.reset();
  // The watch holds the session only during a pass.
  EXPECT_TRUE(eventually([&] { return weak.expired(); })) << "no thread of the session keeps it alive";
}

// Runs the lookup tests without a server set from outside and with the directory service pointed
// at the fake. The base class is constructed first, so the fake exists when its address is read
// here.
class CompanyTest : public SessionTest {
 protected:
  test::ScopedEnv env_no_server{"TALVO_SERVER", std::nullopt};
  test::ScopedEnv env_directory{"TALVO_LEITSTAND", fake.base()};
};

TEST_F(CompanyTest, OneCompanyIsKeptAndTheSessionSwitches) {
  fake.answer("POST", "/api/app/firma-suchen", 200,
              R"({"talvo":")" + fake.base() + R"(/","name":"ACME GmbH","firmencode":"ac-me 12"})");
  auto session = open_session();
  EXPECT_EQ(session->company().kind, CompanyState::Kind::NotChosen);
  auto result = session->find_company("anna@acme.example");
  ASSERT_EQ(result.kind, FindCompanyResult::Kind::One);
  EXPECT_EQ(session->server(), fake.base());
  // The answer is normalised before it is kept: the code ac-me 12 becomes ACME12, and the slash at
  // the end of the server address is dropped.
  EXPECT_EQ(session->company(), CompanyState::company("ACME12", "ACME GmbH"));
  EXPECT_EQ(session->notice(), std::nullopt);
  EXPECT_FALSE(session->is_looking_up_company());
  EXPECT_EQ(load_server_config(konto.path()).server, fake.base());
  // The other programs follow through talvo.json.
  auto other = open_session({"tabrix", "Tabrix", "1.0.0"});
  EXPECT_EQ(other->server(), fake.base());
}

TEST_F(CompanyTest, SeveralCompaniesAreOfferedAndChosen) {
  fake.answer("POST", "/api/app/firma-suchen", 200,
              R"({"firmen":[{"talvo":"https://a.example","name":"A"},{"talvo":")" + fake.base() + R"(","name":"B"}]})");
  auto session = open_session();
  auto result = session->find_company("anna@acme.example");
  ASSERT_EQ(result.kind, FindCompanyResult::Kind::Several);
  ASSERT_EQ(session->company_choices().size(), 2u);
  // The index counts from 0 in the order of the answer, so 1 picks B, the entry that points at the
  // fake service. The answer gives B no code, which is why the company below has an empty one.
  auto chosen = session->choose_company(1);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "B");
  EXPECT_TRUE(session->company_choices().empty());
  EXPECT_EQ(session->server(), fake.base());
  EXPECT_EQ(session->company(), CompanyState::company("", "B"));
}

TEST_F(CompanyTest, ChoiceOutOfRangeAndFailures) {
  fake.answer("POST", "/api/app/firma-suchen", 404, "{}");
  auto session = open_session();
  // No lookup has run yet, so there are no choices and index 3 is out of range. Unlike the refusal
  // while signed in, this failure leaves a notice.
  EXPECT_EQ(session->choose_company(3).error(), CompanyLookupError::Other);
  EXPECT_EQ(session->notice(), "That didn\xE2\x80\x99t work just now. Please try again in a few minutes.");
  auto result = session->find_company("anna@acme.example");
  EXPECT_EQ(result.error, CompanyLookupError::AddressNotFound);
  // The notice of the latest failure replaces the one left by the bad choice.
  EXPECT_EQ(session->notice(), std::string(company_lookup_error_text(CompanyLookupError::AddressNotFound)));
  EXPECT_EQ(session->find_company("nonsense").error, CompanyLookupError::NoAddress);
}

TEST_F(CompanyTest, SignedInRefusesWithoutANotice) {
  // Overrides the fixture, which clears this variable, so that the session opens on the server the
  // sign-in is stored for.
  test::ScopedEnv server("TALVO_SERVER", fake.base());
  auto gone = sessions_gone();
  store_sign_in({"u1", "e", "n", "T", "R", unix_now() + 3600});
  auto session = open_session();
  EXPECT_EQ(session->find_company("anna@acme.example").error, CompanyLookupError::SignedIn);
  EXPECT_EQ(session->choose_company(0).error(), CompanyLookupError::SignedIn);
  EXPECT_EQ(session->notice(), std::nullopt);
  // The refusal comes before any request, so the address typed in never reaches the directory
  // service.
  EXPECT_TRUE(requests_to("/api/app/firma-suchen").empty());
}

}  // namespace
}  // namespace talvo_konto
