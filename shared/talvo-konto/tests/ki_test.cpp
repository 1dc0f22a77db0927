// Tokens, sign-out, the requests with the bearer token and the AI endpoint.
#include "shared/talvo-konto/session.hpp"

#include "shared/talvo-konto/pkce.hpp"

#include <future>

#include "shared/talvo-konto/tests/session_fixture.hpp"

namespace talvo_konto {
namespace {

using test::eventually;
using test::SessionTest;
namespace fs = std::filesystem;

// Prepares only the configuration and logout answers, so each test adds the renewal or cloud
// answers it is about. SetUp replaces the base version without calling it, so the ticket exchange
// of a browser sign-in has no answer here; sign-ins come from the store.
class TokenTest : public SessionTest {
 protected:
  void SetUp() override {
    fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
    fake.answer("POST", "/auth/v1/logout", 204, "");
  }
  // Fills the store before opening the session, which then finds the sign-in as if another program
  // had left it. expires_in counts from now: 0 gives a token that has run out and forces a renewal
  // at the first access_token().
  std::shared_ptr<Session> signed_in_session(std::int64_t expires_in = 3600, std::string access = "OLD") {
    store_sign_in({"u1", "anna@firma.example", "Anna", access, "R-OLD", unix_now() + expires_in});
    return open_session();
  }
  void renewal_answers(int status, const std::string& body) { fake.answer("POST", "/auth/v1/token", status, body); }
};

TEST_F(TokenTest, GoodTokenIsTakenOverFromTheStore) {
  // Well above the renewal threshold: the clock reads whole seconds, so a
  // token one second above it renews whenever a second passes meanwhile.
  auto session = signed_in_session(90);
  EXPECT_EQ(session->access_token(), "OLD");
  EXPECT_TRUE(requests_to("/auth/v1/token").empty());
}

// Exactly 60 seconds of remaining life already counts as too short, so the boundary itself renews.
// The cached NEW then serves the second call without another request.
TEST_F(TokenTest, SixtySecondsLeftRenews) {
  renewal_answers(200, test::session_answer("NEW", "R-NEW", "u1"));
  auto session = signed_in_session(60);
  EXPECT_EQ(session->access_token(), "NEW");
  auto renewals = requests_to("/auth/v1/token");
  ASSERT_EQ(renewals.size(), 1u);
  EXPECT_EQ(renewals[0].query, "grant_type=refresh_token");
  EXPECT_EQ(renewals[0].body, R"({"refresh_token":"R-OLD"})");
  EXPECT_EQ(renewals[0].header("apikey"), "anon-123");
  // Read through a separate store object, so this proves that the new refresh token reached the
  // file and not just the session's memory.
  EXPECT_EQ(FileSecretStore(konto.path()).load(fake.base())->refresh, "R-NEW");
  EXPECT_EQ(session->access_token(), "NEW") << "cached now";
  EXPECT_EQ(requests_to("/auth/v1/token").size(), 1u);
}

// The answer names no user, so id and name must come from the stored record. With no record to
// fall back on, an answer without a user id is rejected, as the parsing test below shows.
TEST_F(TokenTest, RenewalWithoutUserKeepsTheStoredOne) {
  renewal_answers(200, R"({"access_token":"NEW","refresh_token":"R-NEW","expires_in":3600})");
  auto session = signed_in_session(0);
  EXPECT_EQ(session->access_token(), "NEW");
  auto stored = FileSecretStore(konto.path()).load(fake.base());
  EXPECT_EQ(stored->user_id, "u1");
  EXPECT_EQ(stored->name, "Anna");
}

// Busy, on-hold and unavailable answers report an error but keep the sign-in, since the refresh
// token may still work later. A 401, or a 200 without a refresh token, ends it.
TEST_F(TokenTest, RenewalAnswers) {
  struct Row {
    int status;
    std::string body;
    AccountError error;
    bool stays_signed_in;
  };
  const Row rows[] = {
      {429, "{}", AccountError::unavailable("Talvo is busy. Please try again in a few minutes."), true},
      {423, R"({"message":"Gesperrt"})", AccountError::message("Gesperrt"), true},
      {423, "{}", AccountError::message("Talvo has put your account on hold. Open Talvo to release it."), true},
      {502, "{}", AccountError::unavailable("Talvo isn't available right now. Please try again in a few minutes."), true},
      {401, "{}", AccountError::signed_out(), false},
      {200, R"({"access_token":"X","user":{"id":"u1"}})", AccountError::signed_out(), false},
  };
  for (const auto& row : rows) {
    fake.reset();
    // The reset also drops the fixture's own answers, so SetUp has to put them back before each
    // row.
    SetUp();
    renewal_answers(row.status, row.body);
    auto session = signed_in_session(0);
    auto token = session->access_token();
    ASSERT_FALSE(token) << row.status;
    EXPECT_EQ(token.error(), row.error) << row.status << " " << row.body;
    EXPECT_EQ(session->state().kind == SignInState::Kind::SignedIn, row.stays_signed_in) << row.status;
    // The secret and the known-accounts entry must be kept or removed together with the state; one
    // left behind would show other programs a half-finished sign-in.
    EXPECT_EQ(FileSecretStore(konto.path()).load(fake.base()).has_value(), row.stays_signed_in);
    EXPECT_EQ(read_known_accounts(konto.path()).count(fake.base()) > 0, row.stays_signed_in);
    if (!row.stays_signed_in) {
      EXPECT_EQ(session->notice(), "Your Talvo sign-in has ended. Please sign in again.");
      // The second number is 0 when the service ends the sign-in and 1 after sign_out().
      EXPECT_EQ(session->take_changes(), (std::vector<AccountChange>{{1, 0}}));
      // The flag file belongs to a sign-out the user chose, so a sign-in that merely ended must
      // not write it.
      EXPECT_FALSE(fs::exists(konto.path() / "automatik.json")) << "no signed-out flag";
    }
  }
}

// A record sealed with the keyring's key, read where no keyring answers (no
// session bus here), is out of reach, not gone: the sign-in is kept for every
// program. A key-file record whose key file is missing is gone for good.
TEST_F(TokenTest, RecordTheKeyringCantUnlockNowIsKept) {
  struct Row {
    char kind;
    bool kept;
  };
  // The two records differ only in the kind letter, so that letter alone accounts for the
  // different outcomes.
  for (const Row row : {Row{'S', true}, Row{'F', false}}) {
    fake.reset();
    SetUp();
    std::string sealed = std::string("QLK1") + row.kind + std::string(12, '\x01') + "ciphertext-bytes" +
                         std::string(16, '\x02');
    const std::string text = account_base64_encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(sealed.data()), sealed.size()),
        Base64Alphabet::Standard, true);
    nlohmann::json file = {{fake.base(), text}};
    // Written straight into the store file, because the test needs this exact sealed text and not
    // a record that the store could open again.
    ASSERT_TRUE(write_file_atomically(secrets_path(konto.path()), file.dump()));
    ASSERT_TRUE(write_known_accounts(konto.path(), fake.base(), KnownAccount{"u1", "anna@firma.example", "Anna"}));

    auto session = open_session();
    session->reload_stored_sign_in();
    // Checked right after the reload and before a token is asked for: reading the store is enough
    // to drop the entry of an F record.
    EXPECT_EQ(read_known_accounts(konto.path()).count(fake.base()) > 0, row.kept) << row.kind;
    auto token = session->access_token();
    ASSERT_FALSE(token);
    if (row.kept) {
      EXPECT_EQ(token.error(), AccountError::unavailable(std::string(texts::kKeyringOutOfReach)));
      EXPECT_TRUE(signed_in(session));
      EXPECT_EQ(FileSecretStore(konto.path()).stored_text(fake.base()), text) << "the record stays untouched";
    } else {
      EXPECT_EQ(token.error(), AccountError::signed_out());
      EXPECT_FALSE(signed_in(session));
    }
    // Neither kind yields a refresh token, so no renewal may be attempted.
    EXPECT_TRUE(requests_to("/auth/v1/token").empty()) << row.kind;
    // The pointer must go before the wait, which ends only once every opened session has expired;
    // holding it would run into the 30-second limit. Waiting here keeps this round's threads away
    // from the files of the next.
    session.reset();
    wait_for_sessions();
  }
}

TEST_F(TokenTest, NoConnection) {
  store_sign_in({"u1", "", "", "OLD", "R", 0});
  // Relies on nothing listening on port 1 of this machine, so the renewal fails to connect instead
  // of getting an HTTP answer.
  test::ScopedEnv server("TALVO_SERVER", "http://127.0.0.1:1");
  auto gone = sessions_gone();
  // Sign-ins are stored per server address, so the one saved for the fake service doesn't count
  // here and the same record is saved again under the new address.
  FileSecretStore(konto.path()).save("http://127.0.0.1:1", {"u1", "", "", "OLD", "R", 0});
  (void)write_known_accounts(konto.path(), "http://127.0.0.1:1", KnownAccount{"u1", "", ""});
  auto session = open_session();
  auto token = session->access_token();
  ASSERT_FALSE(token);
  EXPECT_EQ(token.error(), AccountError::unavailable("Talvo can't be reached. Check the internet connection."));
}

TEST_F(TokenTest, TwoThreadsShareOneRenewal) {
  // The 0.3 second delay keeps the first renewal under way while the other thread asks too. A
  // second renewal would get the 400 for a spent refresh token, so both threads receiving NEW
  // depends on sharing the first.
  fake.route("POST", "/auth/v1/token",
             nlohmann::json::array({{{"status", 200}, {"body", test::session_answer("NEW", "R-NEW", "u1")}, {"delay", 0.3}},
                                    {{"status", 400}, {"body", R"({"error":"refresh_token_already_used"})"}}}));
  auto session = signed_in_session(0);
  auto a = std::async(std::launch::async, [&] { return session->access_token(); });
  auto b = std::async(std::launch::async, [&] { return session->access_token(); });
  EXPECT_EQ(a.get(), "NEW");
  EXPECT_EQ(b.get(), "NEW");
  EXPECT_EQ(requests_to("/auth/v1/token").size(), 1u);
}

// Two programs with stale tokens share one store: the one that waits for
// the store lock takes over the other's renewed token. A second renewal
// with the spent refresh token would have signed both out.
TEST_F(TokenTest, TwoProgramsShareOneRenewal) {
  fake.route("POST", "/auth/v1/token",
             nlohmann::json::array({{{"status", 200}, {"body", test::session_answer("NEW", "R-NEW", "u1")}, {"delay", 0.3}},
                                    {{"status", 400}, {"body", R"({"error":"refresh_token_already_used"})"}}}));
  // Expires at this very second, so both programs find the token stale and want to renew it.
  store_sign_in({"u1", "anna@firma.example", "Anna", "OLD", "R-OLD", unix_now()});
  // The second program is this test binary run again (see TwoProgramsHelper).
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // The helper inherits the fixture's environment and so opens the same account directory and
  // server. It runs on its own thread so that its renewal overlaps with the one below.
  auto other = std::async(std::launch::async, [&] {
    // No leak check in the helper: its stop-the-world at exit can hang for
    // good beside the session's watch thread.
    return test::run_capture("TALVO_TEST_ROLE=renew ASAN_OPTIONS=detect_leaks=0 '" + self +
                             "' --gtest_filter=TokenHelper.Renew 2>&1");
  });
  auto session = open_session();
  auto mine = session->access_token();
  const std::string theirs = other.get();
  ASSERT_TRUE(mine) << mine.error().display_text();
  EXPECT_EQ(*mine, "NEW");
  // Searched for rather than compared, since the helper's output also holds the test framework's
  // own lines.
  EXPECT_NE(theirs.find("token=NEW"), std::string::npos) << theirs;
  EXPECT_EQ(requests_to("/auth/v1/token").size(), 1u);
  EXPECT_EQ(FileSecretStore(konto.path()).load(fake.base())->refresh, "R-NEW");
}

// Runs only as the second program of the test above.
TEST(TokenHelper, Renew) {
  // Without the role variable the test skips, so an ordinary run of the whole binary never opens a
  // session outside the fixture's temporary directory.
  const char* role = std::getenv("TALVO_TEST_ROLE");
  if (!role || std::string(role) != "renew") GTEST_SKIP() << "runs only as a helper process";
  SessionOptions o;
  o.silent_sign_in = false;
  auto session = Session::open({"vantrel", "Vantrel", "1.0.0"}, std::nullopt, o);
  auto token = session->access_token();
  // The parent looks for this line. On failure it carries the error text, which then appears in
  // the parent's assertion message.
  std::printf("token=%s\n", token ? token->c_str() : token.error().display_text().c_str());
}

// Only the token currently in use can be rejected. A late 401 for an older token would otherwise
// throw away one that has just been renewed. After the match, the hour still left on OLD no longer
// counts.
TEST_F(TokenTest, RejectedTokenIsRenewedEvenWithTimeLeft) {
  renewal_answers(200, test::session_answer("NEW", "R-NEW", "u1"));
  auto session = signed_in_session(3600);
  EXPECT_EQ(session->access_token(), "OLD");
  session->reject_token("SOMETHING-ELSE");
  EXPECT_EQ(session->access_token(), "OLD") << "another token only counts as rejected";
  session->reject_token("OLD");
  EXPECT_EQ(session->access_token(), "NEW");
}

// The 401 leads to a rejected token, one renewal and one repeat of the same request with the new
// token; the caller sees just the second answer.
TEST_F(TokenTest, FourOhOneGivesOneRenewalAndOneRetry) {
  renewal_answers(200, test::session_answer("NEW", "R-NEW", "u1"));
  fake.route("GET", "/api/dateien",
             nlohmann::json::array({{{"status", 401}, {"body", "{}"}}, {{"status", 200}, {"body", R"({"ok":true})"}}}));
  auto session = signed_in_session(3600);
  auto answer = session->cloud_request("GET", "/api/dateien", std::nullopt);
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ((*answer)["ok"], true);
  auto calls = requests_to("/api/dateien");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].header("Authorization"), "Bearer OLD");
  EXPECT_EQ(calls[1].header("Authorization"), "Bearer NEW");
  EXPECT_EQ(calls[1].header("Accept"), "application/json");
  EXPECT_EQ(requests_to("/auth/v1/token").size(), 1u);
}

// The service keeps answering 401, so the count of two shows that the retry happens once and can't
// loop. The second answer's text and status become the error.
TEST_F(TokenTest, SecondFourOhOneIsTheAnswer) {
  renewal_answers(200, test::session_answer("NEW", "R-NEW", "u1"));
  fake.answer("GET", "/api/dateien", 401, R"({"error":"nein"})");
  auto session = signed_in_session(3600);
  auto answer = session->cloud_request("GET", "/api/dateien", std::nullopt);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), (CloudError{"", "nein", 401}));
  EXPECT_EQ(requests_to("/api/dateien").size(), 2u);
}

// An error takes code and text from the JSON body; with an empty body the text is built from the
// status, as in "Talvo: 404". A 200 whose body isn't JSON still counts as success and gives null.
TEST_F(TokenTest, CloudRequestAnswers) {
  fake.answer("GET", "/api/a", 404, R"({"code":"kein","error":"Nicht da"})");
  fake.answer("GET", "/api/b", 404, "");
  fake.answer("POST", "/api/c", 200, "not json");
  auto session = signed_in_session(3600);
  EXPECT_EQ(session->cloud_request("GET", "/api/a", std::nullopt).error(), (CloudError{"kein", "Nicht da", 404}));
  EXPECT_EQ(session->cloud_request("GET", "/api/b", std::nullopt).error(), (CloudError{"", "Talvo: 404", 404}));
  auto c = session->cloud_request("POST", "/api/c", nlohmann::json{{"x", 1}});
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->is_null());
  auto sent = requests_to("/api/c");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"x":1})");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
}

TEST_F(TokenTest, CloudRequestWithoutSignInOrConnection) {
  auto session = open_session();
  // Status 0 marks an error that no HTTP answer stands behind.
  EXPECT_EQ(session->cloud_request("GET", "/api/a", std::nullopt).error(),
            (CloudError{"", "Please sign in to Talvo again.", 0}));
  // The first session must be gone before the server variable changes, because its threads could
  // still read the environment.
  session.reset();
  wait_for_sessions();
  test::ScopedEnv server("TALVO_SERVER", "http://127.0.0.1:1");
  auto gone = sessions_gone();
  (void)FileSecretStore(konto.path()).save("http://127.0.0.1:1", {"u1", "", "", "T", "R", unix_now() + 3600});
  (void)write_known_accounts(konto.path(), "http://127.0.0.1:1", KnownAccount{"u1", "", ""});
  auto offline = open_session();
  // The token has an hour left, so no renewal comes first and it is the request itself that fails
  // to connect. Hence this text and not the one access_token() gives.
  EXPECT_EQ(offline->cloud_request("GET", "/api/a", std::nullopt).error(), (CloudError{"", "No connection to Talvo.", 0}));
}

TEST_F(TokenTest, PathsOutsideTheApiSendNothing) {
  auto session = signed_in_session(3600);
  // Covers paths outside /api/, dot segments, encoded slashes, backslashes, fragments, control
  // characters and a missing leading slash. Percent forms count in either case: "/api/%2E./x"
  // decodes to "/api/../x", which would leave the API while carrying the bearer token.
  for (std::string path : {"/auth/v1/token", "/api", "/api/../auth", "/api/a/./b", "/api/%2e%2e/x", "/api/%2E./x",
                           "/api/a%2fb", "/api/a\\b", "/api/a#b", "/api/a\nb", "/api/a\x01", "api/x", ""}) {
    auto r = session->cloud_request("GET", path, std::nullopt);
    ASSERT_FALSE(r) << path;
    EXPECT_EQ(r.error(), (CloudError{"", "Talvo has no such address.", 0})) << path;
  }
  // Not even a configuration request goes out, so the path is checked before any network use.
  EXPECT_TRUE(fake.requests().empty());
  // The rules stop at the question mark: "..%2F" inside a query value is allowed.
  EXPECT_TRUE(is_api_path("/api/dateien/abc-1.docx?q=a.b&x=..%2F"));
}

TEST_F(TokenTest, AiEndpoint) {
  // Only the JSON value true counts as available. The string "true", an empty body and a 403 all
  // mean no, while a 500 is an error, so a disturbance isn't mistaken for a refusal.
  fake.route("GET", "/api/quenloft/ki",
             nlohmann::json::array({{{"status", 200}, {"body", R"({"an":true})"}},
                                    {{"status", 200}, {"body", R"({"an":"true"})"}},
                                    {{"status", 200}, {"body", ""}},
                                    {{"status", 403}, {"body", "{}"}},
                                    {{"status", 500}, {"body", R"({"error":"x"})"}}}));
  auto session = signed_in_session(3600);
  EXPECT_EQ(session->ai_available(), true);
  EXPECT_EQ(session->ai_available(), false);
  EXPECT_EQ(session->ai_available(), false);
  EXPECT_EQ(session->ai_available(), false);
  EXPECT_EQ(session->ai_available().error(), AccountError::unavailable("HTTP 500 x: "));

  // A server error that brings its own words is passed on as a message; one without words becomes
  // the general unavailable text. A 200 that isn't JSON gives null, as with cloud_request().
  fake.route("POST", "/api/quenloft/ki",
             nlohmann::json::array({{{"status", 200}, {"body", R"({"antwort":"Hallo"})"}},
                                    {{"status", 200}, {"body", "kein json"}},
                                    {{"status", 500}, {"body", R"({"error":"KI überlastet"})"}},
                                    {{"status", 500}, {"body", ""}}}));
  EXPECT_EQ(session->ai_request({{"frage", "Hallo?"}}), (nlohmann::json{{"antwort", "Hallo"}}));
  EXPECT_TRUE(session->ai_request({{"frage", "x"}})->is_null());
  EXPECT_EQ(session->ai_request({{"frage", "x"}}).error(), AccountError::message("KI überlastet"));
  EXPECT_EQ(session->ai_request({{"frage", "x"}}).error(),
            AccountError::unavailable("Talvo isn't available right now. Please try again in a few minutes."));
  auto sent = requests_to("/api/quenloft/ki");
  // The list holds the earlier GET requests to the same path too, so the last entry is the one to
  // look at.
  EXPECT_EQ(sent.back().body, R"({"frage":"x"})");
  EXPECT_EQ(sent.back().header("Authorization"), "Bearer OLD");
}

TEST_F(TokenTest, SignOutClearsTheStoreAndEndsTheServerSession) {
  auto session = signed_in_session(3600);
  // Started after the sign-in was stored, so only the files that sign_out() replaces are recorded.
  test::RenameWatch renames(konto.path());
  session->sign_out();
  // The order matters to other programs reading the folder: the secret goes first, then the known
  // account, and the signed-out flag comes last, so the flag never appears beside a usable secret.
  EXPECT_EQ(renames.names(), (std::vector<std::string>{"anmeldung-geheim.json", "anmeldung.json", "automatik.json"}));
  EXPECT_EQ(session->state().kind, SignInState::Kind::NotSignedIn);
  EXPECT_EQ(session->take_changes(), (std::vector<AccountChange>{{1, 1}}));
  EXPECT_EQ(session->notice(), std::nullopt);
  EXPECT_FALSE(FileSecretStore(konto.path()).load(fake.base()));
  EXPECT_TRUE(read_known_accounts(konto.path()).empty());
  EXPECT_TRUE(read_signed_out_flags(konto.path()).at(fake.base()));
  // The local state is already cleared when sign_out() returns, but the logout request may arrive
  // later, so the test waits for it.
  ASSERT_TRUE(eventually([&] { return !requests_to("/auth/v1/logout").empty(); }));
  auto logout = requests_to("/auth/v1/logout")[0];
  EXPECT_EQ(logout.query, "scope=local");
  EXPECT_EQ(logout.header("Authorization"), "Bearer OLD");
  EXPECT_EQ(logout.header("apikey"), "anon-123");
  EXPECT_EQ(logout.body, "{}");
  EXPECT_EQ(session->access_token().error(), AccountError::signed_out());
}

// Ten seconds is below the renewal threshold, so the logout goes out with FRESH and not with a
// token that might expire on the way.
TEST_F(TokenTest, ServerSignOutRenewsAShortLivedTokenFirst) {
  renewal_answers(200, test::session_answer("FRESH", "R2", "u1"));
  auto session = signed_in_session(10);
  session->sign_out();
  ASSERT_TRUE(eventually([&] { return !requests_to("/auth/v1/logout").empty(); }));
  EXPECT_EQ(requests_to("/auth/v1/logout")[0].header("Authorization"), "Bearer FRESH");
}

TEST_F(TokenTest, ServerSignOutGivesUpWhenTheRenewalFails) {
  renewal_answers(401, "{}");
  fake.answer("GET", "/marker", 200, "");
  auto session = signed_in_session(10);
  session->sign_out();
  ASSERT_TRUE(eventually([&] { return !requests_to("/auth/v1/token").empty(); }));
  // A request that must not come can't be waited for; the pause gives a wrongly sent logout time
  // to arrive after the failed renewal.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(requests_to("/auth/v1/logout").empty());
}

// The secret is saved without a known-accounts entry and after the session opened, so the session
// counts as signed out while a secret lies in the store. Signing out must still remove it and set
// the flag.
TEST_F(TokenTest, SignOutWhileSignedOutStillClears) {
  auto session = open_session();
  (void)FileSecretStore(konto.path()).save(fake.base(), {"u1", "", "", "T", "R", 0});
  session->sign_out();
  EXPECT_FALSE(FileSecretStore(konto.path()).load(fake.base()));
  EXPECT_TRUE(read_signed_out_flags(konto.path()).count(fake.base()));
  EXPECT_EQ(session->take_changes(), (std::vector<AccountChange>{{1, 1}}));
}

TEST(SessionAnswer, Parsing) {
  const std::int64_t now = unix_now();
  auto parse = [](const std::string& json, std::optional<StoredSignIn> previous = std::nullopt) {
    return parse_session_answer(nlohmann::json::parse(json), previous);
  };
  // An empty access token is accepted and the spaces around the name stay, whereas an empty
  // refresh token is refused further down.
  auto full = parse(R"({"access_token":"","refresh_token":"r","expires_in":3600,"user":{"id":"u","email":"e","user_metadata":{"full_name":" N "}}})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->access, "");
  EXPECT_EQ(full->name, " N ");
  // The tolerance of 5 seconds covers the time between reading the clock here and in the parser.
  EXPECT_NEAR(double(full->expires_at), double(now + 3600), 5);
  // With no expiry given at all, the token is taken to last 300 seconds.
  EXPECT_NEAR(double(parse(R"({"access_token":"a","refresh_token":"r","user":{"id":"u"}})")->expires_at), double(now + 300), 5);
  // A fractional expires_at is ignored and expires_in is used instead: 1.5 with 60 gives now + 60.
  // A whole number is taken as it stands, even 77, which is long past.
  EXPECT_NEAR(double(parse(R"({"access_token":"a","refresh_token":"r","expires_at":1.5,"expires_in":60,"user":{"id":"u"}})")->expires_at),
              double(now + 60), 5);
  EXPECT_EQ(parse(R"({"access_token":"a","refresh_token":"r","expires_at":77,"user":{"id":"u"}})")->expires_at, 77);
  EXPECT_FALSE(parse(R"({"access_token":"a","refresh_token":"","user":{"id":"u"}})"));
  EXPECT_FALSE(parse(R"({"refresh_token":"r","user":{"id":"u"}})"));
  EXPECT_FALSE(parse(R"({"access_token":"a","refresh_token":"r"})"));
  StoredSignIn prev{"u", "pe", "pn", "pa", "pr", 1};
  // The missing id and email and the blank name come from the previous record, while the tokens
  // come from the answer.
  auto kept = parse(R"({"access_token":"a","refresh_token":"r","user":{"user_metadata":{"full_name":"  "}}})", prev);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, (StoredSignIn{"u", "pe", "pn", "a", "r", kept->expires_at}));
  // The id changed from u to v, so nothing is carried over; otherwise the new account would show
  // the old one's email and name.
  auto other = parse(R"({"access_token":"a","refresh_token":"r","user":{"id":"v"}})", prev);
  EXPECT_EQ(other->email, "");
  EXPECT_EQ(other->name, "");
}

}  // namespace
}  // namespace talvo_konto
