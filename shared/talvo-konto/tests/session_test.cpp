/*
 * Drives a Session through its sign-ins by browser, by desktop app and silently, with a fake
 * service, a fake browser and a directory of its own around it. A sign-in goes on in the
 * background, so most tests start one, poll with `eventually` until an account or a notice is
 * there, and then check what reached the service, the browser and the disk. Where a test changes
 * the environment, it does so before opening its session. Callbacks that capture locals are
 * cleared before those locals go, because the session may still notify from another thread.
 */
#include "shared/talvo-konto/session.hpp"

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "shared/talvo-konto/tests/session_fixture.hpp"

namespace talvo_konto {
namespace {

using test::eventually;
using test::SessionTest;
namespace fs = std::filesystem;

TEST_F(SessionTest, OpensSignedInFromTheKnownAccountsWithoutARequest) {
  // The token has an hour left, so nothing forces a refresh; the state, the account and the empty
  // request list together show that the disk alone was enough.
  store_sign_in({"u1", "anna@firma.example", "Anna", "A", "R", unix_now() + 3600});
  auto session = open_session();
  EXPECT_EQ(session->state().kind, SignInState::Kind::SignedIn);
  EXPECT_EQ(session->account(), (Account{"u1", "anna@firma.example", "Anna"}));
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(SessionTest, QueriesAndLanguage) {
  auto session = open_session();
  EXPECT_EQ(session->language(), "de");
  EXPECT_EQ(session->user_agent(), "Lumivo/1.0.0 (Windows)");
  // Case is folded and the region dropped ("PL-pl" gives "pl"); an unknown or one-letter code
  // falls back to "en". The last code starts with a two-byte letter, so its "de" isn't at the
  // front. Its literal is split because a hex escape would otherwise swallow the "d" and "e" as
  // further digits.
  for (auto [code, expected] : std::vector<std::pair<std::string, std::string>>{
           {"PL-pl", "pl"}, {"ru", "en"}, {"e", "en"}, {"tr", "tr"}, {"\xC3\xBC" "de", "en"}}) {
    session->set_language(code);
    EXPECT_EQ(session->language(), expected) << code;
  }
  EXPECT_TRUE(session->take_changes().empty());
  session->notify_changed();  // no callback: nothing happens
  int calls = 0;
  // Calling state() from inside the callback would hang here if notify_changed held a lock that
  // state() needs.
  session->set_change_callback([&] {
    ++calls;
    (void)session->state();  // the callback may call back in
  });
  session->notify_changed();
  session->set_change_callback({});
  // One call, not two: the first notify_changed ran before there was a callback to reach.
  EXPECT_EQ(calls, 1);
}

TEST_F(SessionTest, LanguageFromTheEnvironment) {
  struct Row {
    std::optional<std::string> lang;
    std::string expected;
  };
  // nullopt leaves LANG unset. Only the language part counts: "DE_de.UTF-8" gives "de", while "C"
  // names no language and gives "en".
  for (const Row& row : {Row{std::nullopt, "en"}, Row{"DE_de.UTF-8", "de"}, Row{"pl_PL", "pl"}, Row{"C", "en"},
                         Row{"tr", "tr"}}) {
    test::ScopedEnv lang("LANG", row.lang);
    // Declared after `lang` and so destroyed before it, in each round of the loop; the temporary
    // session below is released at the end of its own statement, earlier still.
    auto gone = sessions_gone();
    EXPECT_EQ(open_session()->language(), row.expected);
  }
}

TEST_F(SessionTest, BrowserSignInEndsSignedInWithTheStoreWritten) {
  auto session = open_session();
  // The watch has to exist before sign_in, or the first rename could be missed.
  test::RenameWatch renames(konto.path());
  std::atomic<int> notified = 0;
  session->set_change_callback([&] { ++notified; });
  session->sign_in();
  ASSERT_TRUE(eventually([&] { return signed_in(session); })) << session->notice().value_or("");
  EXPECT_EQ(session->account(), (Account{"u1", "u1@firma.example", "Anna Berg"}));
  EXPECT_EQ(session->notice(), std::nullopt);
  EXPECT_EQ(session->take_changes(), (std::vector<AccountChange>{{0, 1}}));
  // `notified` is declared after `session` and so is destroyed first; without this line a late
  // notification could write to a dead local. It also settles the count read next.
  session->set_change_callback({});
  // A lower bound only, as the number of notifications on the way isn't fixed.
  EXPECT_GE(notified, 2);

  auto redemption = requests_to("/auth/v1/app-anmeldung/einloesen");
  ASSERT_EQ(redemption.size(), 1u);
  EXPECT_EQ(redemption[0].header("apikey"), "anon-123");
  EXPECT_EQ(redemption[0].header("Content-Type"), "application/json");
  auto body = nlohmann::json::parse(redemption[0].body);
  // Compares the raw text, so the order of the fields and the lack of blanks are checked too,
  // which the parsed JSON wouldn't show.
  EXPECT_TRUE(redemption[0].body.starts_with(R"({"ticket":"browser-ticket","verifier":")")) << redemption[0].body;
  // The page got the challenge of exactly this verifier.
  auto pages = browser.addresses();
  ASSERT_EQ(pages.size(), 1u);
  // The verifier differs with each sign-in, so the expected challenge is computed from the one
  // that arrived in the redemption body.
  EXPECT_EQ(test::FakeBrowser::param(pages[0], "challenge"), pkce_challenge(body["verifier"].get<std::string>()));
  EXPECT_TRUE(pages[0].starts_with(fake.base() + "/?app-anmeldung=1&app=lumivo&challenge="));

  // The store: the protected secret, the known account, no signed-out flag.
  EXPECT_EQ(read_known_accounts(konto.path()).at(fake.base()), (KnownAccount{"u1", "u1@firma.example", "Anna Berg"}));
  FileSecretStore store(konto.path());
  auto stored = store.load(fake.base());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->refresh, "R1");
  // The quotes belong to the search: a bare R1 could turn up by chance in encoded bytes, while
  // "R1" in quotes would be the token as a JSON string.
  EXPECT_EQ(test::read_file(konto.path() / "anmeldung-geheim.json").find("\"R1\""), std::string::npos) << "the token in the clear";
  EXPECT_FALSE(fs::exists(konto.path() / "automatik.json"));
  EXPECT_TRUE(fs::is_empty(konto.path() / "anmeldung-anfragen")) << "the request file goes with the sign-in";
  // The secret is in place before the account appears to other programs.
  EXPECT_EQ(renames.names(), (std::vector<std::string>{"anmeldung-geheim.json", "anmeldung.json"}));
  auto token = session->access_token();
  ASSERT_TRUE(token);
  EXPECT_EQ(*token, "A1");
}

TEST_F(SessionTest, DesktopAppSignIn) {
  const std::string app = std::string(QUENLOFT_SOURCE_DIR) + "/shared/talvo-konto/tests/tools/fake_talvo_app.py";
  test::ScopedEnv exe("TALVO_APP_EXE", app);
  const fs::path app_log = konto.path() / "app.log";
  // The fake app writes the address it was started with to this file, which is read back below.
  test::ScopedEnv log("FAKE_APP_LOG", app_log.string());
  auto gone = sessions_gone();
  // Without a ticket the browser can't complete a sign-in, so reaching signed-in proves that the
  // app did it.
  browser.ticket.reset();
  auto session = open_session();
  session->set_change_callback([] {});
  session->sign_in();
  EXPECT_EQ(session->state().kind, SignInState::Kind::SigningIn);
  EXPECT_TRUE(session->state().via_app);
  ASSERT_TRUE(eventually([&] { return signed_in(session); })) << session->notice().value_or("");
  EXPECT_TRUE(browser.addresses().empty()) << "the browser is not asked when the app opens";
  // The whole page address travels as one parameter of the app's link, hence the percent-encoding
  // of its own "?", "&" and "=".
  EXPECT_TRUE(test::read_file(app_log).starts_with("morvane-talvo://open?url=" + percent_encode(fake.base() + "/?app-anmeldung=1")));
  EXPECT_EQ(nlohmann::json::parse(requests_to("/auth/v1/app-anmeldung/einloesen").at(0).body)["ticket"], "app-ticket");
}

TEST_F(SessionTest, BrowserOnlyWhenAskedFor) {
  // /bin/true exits at once with success, so it would pass for an app that opened but never calls
  // back.
  test::ScopedEnv exe("TALVO_APP_EXE", "/bin/true");
  // The capital letter is deliberate input: the value is compared without regard to case.
  test::ScopedEnv sign_in("TALVO_SIGN_IN", "Browser");
  auto gone = sessions_gone();
  auto session = open_session();
  EXPECT_FALSE(session->allow_app());
  session->sign_in();
  EXPECT_FALSE(session->state().via_app);
  ASSERT_TRUE(eventually([&] { return signed_in(session); }));
  EXPECT_EQ(browser.addresses().size(), 1u);
  // Dropping the handle alone isn't enough, since background threads may still hold the session;
  // changing the environment while another thread reads it is a data race.
  session.reset();
  wait_for_sessions();
  // The value isn't trimmed: with a trailing blank it no longer matches, and the app stays
  // allowed.
  test::ScopedEnv trailing("TALVO_SIGN_IN", "browser ");
  auto gone_too = sessions_gone();
  EXPECT_TRUE(open_session()->allow_app());
}

TEST_F(SessionTest, EmailHintGoesToTheBrowserOnly) {
  // The company search fails with 500, yet the address typed for it must still serve as the hint.
  fake.answer("POST", "/api/app/firma-suchen", 500, "{}");
  test::ScopedEnv dir("TALVO_LEITSTAND", fake.base());
  auto gone = sessions_gone();
  auto session = open_session();
  session->find_company(" anna@firma.example ");
  browser.ticket.reset();
  session->sign_in();
  ASSERT_TRUE(eventually([&] { return !browser.addresses().empty(); }));
  // The blanks around the input are gone and "@" has become %40. The hint sits behind "#", a part
  // that browsers don't send to the server.
  EXPECT_TRUE(browser.addresses()[0].ends_with("#email=anna%40firma.example"));
  session->cancel_sign_in();
}

TEST_F(SessionTest, ReplacedAttemptsTicketIsIgnored) {
  browser.ticket.reset();  // the pages stay open until we call back
  auto session = open_session();
  session->sign_in();
  ASSERT_TRUE(eventually([&] { return browser.addresses().size() == 1; }));
  // A second sign_in while the first still waits replaces that attempt and opens a page of its
  // own.
  session->sign_in();
  ASSERT_TRUE(eventually([&] { return browser.addresses().size() == 2; }));
  const auto pages = browser.addresses();
  // The old ticket is delivered first, so it would win if the replaced attempt still listened; a
  // single redemption carrying "new-ticket" shows that it was dropped.
  test::FakeBrowser::call_back(pages[0], "old-ticket");
  test::FakeBrowser::call_back(pages[1], "new-ticket");
  ASSERT_TRUE(eventually([&] { return signed_in(session); }));
  auto redemption = requests_to("/auth/v1/app-anmeldung/einloesen");
  ASSERT_EQ(redemption.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(redemption[0].body)["ticket"], "new-ticket");
}

TEST_F(SessionTest, WrongStateIsRefusedAndWaitingContinues) {
  browser.ticket.reset();
  auto session = open_session();
  session->sign_in();
  ASSERT_TRUE(eventually([&] { return browser.addresses().size() == 1; }));
  const std::string page = browser.addresses()[0];
  const std::string redirect = test::FakeBrowser::param(page, "redirect");
  // With -i curl prints the status line and headers too, which the 404 check reads; -q keeps a
  // personal curl configuration out of the result.
  const std::string refused = test::run_capture("curl -q -s -i '" + redirect + "?state=forged&ticket=evil'");
  EXPECT_TRUE(refused.starts_with("HTTP/1.1 404 Not Found")) << refused;
  EXPECT_EQ(session->state().kind, SignInState::Kind::SigningIn);
  // The same redirect address is called again, now with the right state: the refused call must not
  // have used up or closed the listener.
  test::FakeBrowser::call_back(page, "good");
  ASSERT_TRUE(eventually([&] { return signed_in(session); }));
  EXPECT_EQ(nlohmann::json::parse(requests_to("/auth/v1/app-anmeldung/einloesen").at(0).body)["ticket"], "good");
}

TEST_F(SessionTest, CancelLeavesTheNoticeAndEmptiesChoices) {
  browser.ticket.reset();
  auto session = open_session();
  session->sign_in();
  session->cancel_sign_in();
  // Checked without polling, so cancel_sign_in has to set the state before it returns.
  EXPECT_EQ(session->state().kind, SignInState::Kind::NotSignedIn);
  EXPECT_TRUE(session->company_choices().empty());
}

TEST_F(SessionTest, SilentSignInTimeOutOnlyLogs) {
  // The app starts but never answers, so the attempt can only end by its time-out.
  test::ScopedEnv exe("TALVO_APP_EXE", "/bin/true");
  auto gone = sessions_gone();
  auto session = open_session();
  test::LogCapture log("talvo_konto");
  session->try_silent_sign_in();
  // The log line is the one thing to wait for, since a failed silent attempt changes neither the
  // state nor the notice.
  ASSERT_TRUE(eventually([&] { return log.all().find("didn't sign Lumivo in by itself") != std::string::npos; }))
      << log.all();
  EXPECT_EQ(session->state().kind, SignInState::Kind::NotSignedIn);
  EXPECT_EQ(session->notice(), std::nullopt);
  EXPECT_TRUE(browser.addresses().empty());
}

TEST_F(SessionTest, SilentSignInRespectsTheSignedOutFlag) {
  test::ScopedEnv exe("TALVO_APP_EXE", "/bin/true");
  auto gone = sessions_gone();
  ASSERT_TRUE(write_signed_out_flag(konto.path(), fake.base(), true));
  auto session = open_session();
  test::LogCapture log("talvo_konto");
  session->try_silent_sign_in();
  // Read straight after the call, without polling: the flag has to be checked, and the line
  // logged, before try_silent_sign_in returns.
  EXPECT_NE(log.all().find("talvo: signed out on purpose, not signing in by itself"), std::string::npos);
  // The request directory is missing altogether, so the attempt stopped before it prepared
  // anything.
  EXPECT_FALSE(fs::exists(konto.path() / "anmeldung-anfragen"));
}

TEST_F(SessionTest, RedemptionFailures) {
  struct Row {
    int status;
    std::string body;
    std::string notice;
  };
  // A 403 passes on the service's own message if there is one and falls back to a fixed text
  // otherwise. The two 200 answers fail as well: one has an empty user id, the other no refresh
  // token, and neither makes a usable account.
  const Row rows[] = {
      {400, "{}", "The sign-in expired. Please try again."},
      {403, R"({"message":"Konto gesperrt"})", "Konto gesperrt"},
      {403, "{}", "Talvo didn't accept the sign-in. Please try again."},
      {503, "{}", "Talvo isn't available right now. Please try again in a few minutes."},
      {200, R"({"access_token":"A","refresh_token":"R","user":{"id":""}})", "Signing in to Talvo didn't work. Please try again."},
      {200, R"({"access_token":"A","user":{"id":"u"}})", "Signing in to Talvo didn't work. Please try again."},
  };
  for (const auto& row : rows) {
    fake.reset();
    // The account key has to be offered again after the reset, since without it the sign-in would
    // fail before it reached the redemption under test.
    fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
    fake.answer("POST", "/auth/v1/app-anmeldung/einloesen", row.status, row.body);
    auto session = open_session();
    session->sign_in();
    ASSERT_TRUE(eventually([&] { return session->notice().has_value(); })) << row.status;
    EXPECT_EQ(session->notice(), row.notice) << row.status << " " << row.body;
    EXPECT_EQ(session->state().kind, SignInState::Kind::NotSignedIn);
    EXPECT_TRUE(session->take_changes().empty());
  }
}

TEST_F(SessionTest, ProfileCompletesAMissingName) {
  fake.reset();
  fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
  // A name of blanks counts as missing and triggers the profile request. The blank in the id "u 1"
  // is there to check the encoding of the query, where it becomes u%201.
  fake.answer("POST", "/auth/v1/app-anmeldung/einloesen", 200, test::session_answer("A1", "R1", "u 1", "   "));
  fake.answer("GET", "/rest/v1/profiles", 200, R"([{"full_name":"  Profil Name  "}])");
  auto session = open_session();
  session->sign_in();
  ASSERT_TRUE(eventually([&] { return signed_in(session); }));
  EXPECT_EQ(session->account()->name, "Profil Name");
  auto profile = requests_to("/rest/v1/profiles");
  ASSERT_EQ(profile.size(), 1u);
  EXPECT_EQ(profile[0].query, "id=eq.u%201&select=full_name");
  // The profile is read with the access token that the redemption has just returned.
  EXPECT_EQ(profile[0].header("Authorization"), "Bearer A1");
}

TEST_F(SessionTest, MissingAccountKeyFailsTheSignIn) {
  fake.reset();
  // The answer is a 200 with valid JSON but no "anonKey"; the user gets the same notice as for a
  // 503.
  fake.answer("GET", "/api/konto-konfig", 200, R"({"other":1})");
  auto session = open_session();
  session->sign_in();
  ASSERT_TRUE(eventually([&] { return session->notice().has_value(); }));
  EXPECT_EQ(session->notice(), "Talvo isn't available right now. Please try again in a few minutes.");
}

}  // namespace
}  // namespace talvo_konto

namespace talvo_konto {
namespace {

using test::eventually;
using test::SessionTest;

TEST_F(SessionTest, SilentSignInThroughTheDesktopApp) {
  const std::string app = std::string(QUENLOFT_SOURCE_DIR) + "/shared/talvo-konto/tests/tools/fake_talvo_app.py";
  test::ScopedEnv exe("TALVO_APP_EXE", app);
  auto gone = sessions_gone();
  auto o = options();
  o.silent_sign_in = true;  // the "talvo-auto" thread starts it after the delay
  // The fake app is a python program: on a loaded machine it needs more than
  // the fixture's short silent wait to call back.
  o.timings.callback.silent_timeout = std::chrono::seconds(10);
  auto session = Session::open({"lumivo", "Lumivo", "1.0.0"}, std::nullopt, o);
  // `opened` holds weak pointers, so listing the session here doesn't prolong its life.
  opened.push_back(session);
  std::mutex lock;
  std::vector<SignInState::Kind> seen;
  // The session stores the callback, so capturing a shared pointer in it would form a cycle and
  // the session would never be destroyed.
  std::weak_ptr<Session> weak = session;
  session->set_change_callback([&lock, &seen, weak] {
    if (auto s = weak.lock()) {
      // The state is read before `lock` is taken, so the test's mutex is never held during a call
      // into the session.
      auto kind = s->state().kind;
      std::lock_guard g(lock);
      seen.push_back(kind);
    }
  });
  ASSERT_TRUE(eventually([&] { return signed_in(session); }));
  // This must come before the lock_guard below: replacing a callback waits for a call under way,
  // and that call may itself be waiting for `lock`, so the other order could deadlock.
  session->set_change_callback({});
  std::lock_guard g(lock);
  EXPECT_EQ(session->notice(), std::nullopt);
  for (auto kind : seen) EXPECT_NE(kind, SignInState::Kind::SigningIn) << "a silent sign-in stays invisible";
  EXPECT_TRUE(browser.addresses().empty());
  auto redemption = requests_to("/auth/v1/app-anmeldung/einloesen");
  ASSERT_EQ(redemption.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(redemption[0].body)["ticket"], "app-ticket");
}

// What a callback captured may go once it is replaced: a call under way on
// another thread ends first.
TEST_F(SessionTest, ReplacingTheCallbackWaitsForACallUnderWay) {
  auto gone = sessions_gone();
  auto session = open_session();
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false, replaced = false, finished = false;
  session->set_change_callback([&] {
    std::unique_lock g(lock);
    entered = true;
    changed.notify_all();
    // A slow callback: it runs for the stretch measured, or until the
    // replacement returns, which it must not do meanwhile.
    changed.wait_for(g, std::chrono::milliseconds(300), [&] { return replaced; });
    // Set with `lock` held again, as wait_for takes it back before returning; the check in the
    // main thread therefore sees a settled value.
    finished = true;
  });
  std::thread caller([&] { session->notify_changed(); });
  {
    std::unique_lock g(lock);
    // Replacing starts only once the callback is surely running; otherwise it might happen before
    // the call and prove nothing.
    changed.wait(g, [&] { return entered; });
  }
  // Has to block for what is left of the callback's 300 ms. The test doesn't hold `lock` here,
  // since the callback needs it to finish.
  session->set_change_callback({});
  {
    std::lock_guard g(lock);
    replaced = true;
    EXPECT_TRUE(finished) << "the callback still ran after it was replaced";
  }
  // Matters only if the replacement returned too early: it wakes the callback at once, so that
  // join needn't sit out the rest of the 300 ms.
  changed.notify_all();
  caller.join();
}

TEST_F(SessionTest, UseTheBrowserInsteadKeepsThePendingSignIn) {
  test::ScopedEnv exe("TALVO_APP_EXE", "/bin/true");  // an app that never answers
  auto gone = sessions_gone();
  auto session = open_session();
  session->sign_in();
  ASSERT_TRUE(session->state().via_app);
  session->use_browser_instead();
  // The switch keeps the attempt going: the kind stays SigningIn and just via_app turns false.
  EXPECT_EQ(session->state().kind, SignInState::Kind::SigningIn);
  EXPECT_FALSE(session->state().via_app);
  ASSERT_TRUE(eventually([&] { return signed_in(session); }));
  ASSERT_EQ(browser.addresses().size(), 1u);
  EXPECT_TRUE(browser.addresses()[0].starts_with(fake.base() + "/?app-anmeldung=1&app=lumivo"));
}

TEST_F(SessionTest, NoPageOpensGivesTheNotice) {
  // The fake browser now reports that it couldn't open a page, which ends the attempt instead of
  // leaving it to wait for a callback.
  browser.works = false;
  auto session = open_session();
  session->sign_in();
  ASSERT_TRUE(eventually([&] { return session->notice().has_value(); }));
  EXPECT_EQ(session->notice(), "Couldn't open the Talvo sign-in page.");
  EXPECT_EQ(session->state().kind, SignInState::Kind::NotSignedIn);
}

// A browser that takes its time must not keep a closing program's session
// alive: the opener threads only hold it between their steps.
TEST_F(SessionTest, SlowBrowserDoesNotKeepTheSessionAlive) {
  // Held by shared pointers, because the opener thread may still be inside the lambda after the
  // test body has returned.
  auto entered = std::make_shared<std::promise<void>>();
  auto release = std::make_shared<std::promise<void>>();
  // The lambda gets the future and not the promise: should the test leave early, destroying
  // `release` breaks the promise, and that ends the wait as well.
  auto released = std::make_shared<std::shared_future<void>>(release->get_future().share());
  SessionOptions o = options();
  o.open_browser = [entered, released](const std::string&) {
    entered->set_value();
    released->wait();
    return true;
  };
  auto session = Session::open({"lumivo", "Lumivo", "1.0.0"}, std::nullopt, o);
  std::weak_ptr<Session> weak = session;
  opened.push_back(weak);
  session->sign_in();
  // The opener must be inside open_browser before the session is dropped, or the test would miss
  // the moment it is about.
  ASSERT_EQ(entered->get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  session.reset();
  // The browser call is still blocked at this point, so the session can expire only if the opener
  // thread doesn't own it meanwhile.
  EXPECT_TRUE(eventually([&] { return weak.expired(); }, std::chrono::seconds(30)));
  release->set_value();
}

TEST_F(SessionTest, StartingWhileSignedInDoesNothing) {
  store_sign_in({"u1", "e", "n", "T", "R", unix_now() + 3600});
  auto session = open_session();
  int calls = 0;
  session->set_change_callback([&] { ++calls; });
  session->sign_in();
  session->set_change_callback({});
  // Not even a passing change of state may be announced.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(browser.addresses().empty());
}

}  // namespace
}  // namespace talvo_konto
