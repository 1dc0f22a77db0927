// The REST backend on the suite's real account session: the token comes
// from the shared sign-in store, and a refused token is renewed by the
// session itself at the (fake) service, over the same HTTPS.

#include <thread>

#include "orbisk/engine/tests/rest/rest_fixture.hpp"
#include "orbisk/engine/worker.hpp"
#include "shared/talvo-konto/session.hpp"
#include "shared/talvo-konto/store.hpp"

namespace orbisk_engine::rest_test {
namespace {

using nlohmann::json;
using talvo_konto::test::ScopedEnv;

// A successful token answer. Its lifetime of 3600 seconds is far longer than a test, so a renewal
// here follows from a refusal and not from expiry.
std::string session_answer(const std::string& access, const std::string& refresh) {
  return json{{"access_token", access},
              {"refresh_token", refresh},
              {"expires_in", 3600},
              {"user", {{"id", "u1"}, {"email", "anna@firma.example"}, {"user_metadata", {{"full_name", "Anna"}}}}}}
      .dump();
}

// Points the account library at a private directory and at the fake, through environment variables
// held as long as the fixture lives. konto comes first because env_dir takes its path; the fake
// belongs to the base class, so its address is known by the time env_server is built.
class RestSession : public RestTest {
 protected:
  TempDir konto;
  ScopedEnv env_dir{"TALVO_KONTO_DIR", konto.path().string()};
  ScopedEnv env_server{"TALVO_SERVER", fake.base()};
  ScopedEnv env_app{"TALVO_APP_EXE", std::nullopt};
  ScopedEnv env_local{"LOCALAPPDATA", std::nullopt};
  ScopedEnv env_sign_in{"TALVO_SIGN_IN", std::nullopt};
  ScopedEnv env_bus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
  // The session's own requests run the curl program: it trusts the test CA
  // through curl's own setting.
  ScopedEnv env_ca{"CURL_CA_BUNDLE", certificates().ca.string()};

  // Writes a signed-in account to disk before opening the session, so that the session starts with
  // access token A1 and refresh token R1. Both the secret and the known-accounts entry are stored
  // for the same server and the same user, u1.
  std::shared_ptr<talvo_konto::Session> open_session() {
    talvo_konto::FileSecretStore store(konto.path());
    // The expiry lies an hour ahead, so A1 is still used for the first request.
    EXPECT_TRUE(store.save(fake.base(), {"u1", "anna@firma.example", "Anna", "A1", "R1", talvo_konto::unix_now() + 3600}));
    EXPECT_TRUE(talvo_konto::write_known_accounts(konto.path(), fake.base(),
                                                  talvo_konto::KnownAccount{"u1", "anna@firma.example", "Anna"}));
    talvo_konto::SessionOptions o;
    // Silent sign-in is off and the browser callback below reports failure, so a session without a
    // usable token cannot get one by signing in anew.
    o.silent_sign_in = false;
    o.timings.watch_period = std::chrono::milliseconds(100);
    o.open_browser = [](const std::string&) { return false; };
    auto session = talvo_konto::Session::open({"orbisk", "Orbisk", "0.1.0"}, std::nullopt, o);
    // A weak pointer, so the fixture can see the session end without keeping it alive. The tests
    // hold the session in an inner block for the same reason.
    weak_ = session;
    return session;
  }
  // The session's threads read the environment: let them end before the
  // variables are restored.
  void TearDown() override {
    // Waits at most 1500 times 20 ms, 30 seconds, and then fails instead of hanging. TearDown runs
    // before the members are destroyed, so the variables are still set here. After a skipped SetUp
    // weak_ is empty, which counts as expired.
    for (int i = 0; i < 1500 && !weak_.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(weak_.expired());
  }
  std::weak_ptr<talvo_konto::Session> weak_;
};

TEST_F(RestSession, RefusedTokenIsRenewedBySessionAndTheRequestRepeatedOnce) {
  fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
  fake.answer("POST", "/auth/v1/token", 200, session_answer("A2", "R2"));
  // The answers are served in order, and the last one also serves further requests: the second
  // download gets status 200 again.
  fake.route("GET", "/api/mail/nachrichten/m/original",
             json::array({{{"status", 401}, {"body", ""}}, {{"status", 200}, {"body", "RAW"}}}));
  {
    auto session = open_session();
    RestBackend b(session_account(session), options());
    auto bytes = b.original_message("m");
    ASSERT_TRUE(bytes) << bytes.error().text;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "RAW");
    auto again = b.original_message("m");  // the renewed token is kept
    ASSERT_TRUE(again);
  }
  std::vector<Recorded> mail, token;
  // The session's own requests reach the same fake, so the record is sorted by path before
  // counting.
  for (auto& r : fake.requests()) {
    if (r.path == "/api/mail/nachrichten/m/original") mail.push_back(r);
    if (r.path == "/auth/v1/token") token.push_back(r);
  }
  // Two calls make three requests: A1 is refused, the request is repeated with A2, and the second
  // call starts with A2 straight away.
  ASSERT_EQ(mail.size(), 3u);
  EXPECT_EQ(mail[0].header("Authorization"), "Bearer A1");
  EXPECT_EQ(mail[1].header("Authorization"), "Bearer A2");
  EXPECT_EQ(mail[2].header("Authorization"), "Bearer A2");
  EXPECT_EQ(mail[0].header("User-Agent"), "Orbisk/0.1.0 (Windows)");
  ASSERT_EQ(token.size(), 1u);  // one renewal
  // The renewal has to present the refresh token that was stored on disk.
  EXPECT_EQ(token[0].json()["refresh_token"], "R1");
}

TEST_F(RestSession, RenewalRefusedIsSignedOut) {
  fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
  // The service refuses the refresh token itself, so the 401 below ends as signed_out and not as a
  // general failure.
  fake.answer("POST", "/auth/v1/token", 400, R"({"error":"invalid_grant"})");
  fake.answer("GET", "/api/kalender", 401, "");
  {
    auto session = open_session();
    RestBackend b(session_account(session), options());
    EXPECT_EQ(b.list_calendars().error(), BackendError::signed_out());
  }
  int calendar_requests = 0;
  for (auto& r : fake.requests()) calendar_requests += r.path == "/api/kalender";
  EXPECT_EQ(calendar_requests, 1);  // no repeat without a token
}

TEST_F(RestSession, WorkerPoolOverTheRestBackend) {
  fake.answer_json("GET", "/api/mail/start", json{{"ich", {{"id", "u1"}}}});
  fake.answer_json("GET", "/api/kalender", json{{"kalender", json::array()}});
  // A single event line, ended by one newline with no blank line after it, must be enough to be
  // delivered as news.
  fake.route("GET", "/api/mail/strom",
             json::array({{{"status", 200},
                           {"stream", json::array({{{"data", "data: {\"typ\":\"kalender\"}\n"}, {"delay", 0.1}}})},
                           {"hold", 0.3}}}));
  {
    auto session = open_session();
    // The news thread may outlive the test body: nothing of the test's own.
    auto o = options();
    // The function from options() captures the fixture and appends to its sleeps vector.
    o.sleep = nullptr;
    auto pool = WorkerPool::start(std::make_unique<RestBackend>(session_account(session), o), [] {});
    // The job runs on the pool with the pool's backend, and what it returns comes back through
    // drain_until_idle(), here within ten seconds.
    pool->submit([](MailBackend& backend) -> WorkerEvent { return events::StartLoaded{"", backend.start()}; });
    auto results = pool->drain_until_idle(std::chrono::seconds(10));
    ASSERT_EQ(results.size(), 1u);
    auto& started = std::get<events::StartLoaded>(results[0]);
    ASSERT_TRUE(started.result);
    EXPECT_EQ(started.result->user.id, "u1");
    std::vector<NewsEvent> news;
    // News comes from another thread, so this polls for up to 500 times 10 ms, five seconds,
    // taking whatever is ready in each round.
    for (int i = 0; i < 500 && news.size() < 2; ++i) {
      while (auto n = pool->try_news()) news.push_back(*n);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(news.size(), 2u);
    // Only CalendarChanged stems from the scripted line. Sync comes ahead of it without any event
    // in the stream.
    EXPECT_EQ(news[0].kind, NewsKind::Sync);
    EXPECT_EQ(news[1].kind, NewsKind::CalendarChanged);
  }
}

}  // namespace
}  // namespace orbisk_engine::rest_test
