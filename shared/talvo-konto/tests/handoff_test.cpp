/*
 * Checks the sign-in handoff, in which a small server on the loopback address waits for the
 * browser to come back with a state and a ticket. Most tests start that server through one helper
 * object, send requests with curl or a raw socket, and then read the single outcome from a future.
 * A request that does not match leaves the server waiting, while a matching one ends it with a
 * ticket or without. The remaining tests cover the request file, the address and query helpers,
 * and the ways to open the companion app or a browser.
 */
#include "shared/talvo-konto/handoff.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <future>

#include <nlohmann/json.hpp>

#include "shared/talvo-konto/pkce.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace talvo_konto {
namespace {

namespace fs = std::filesystem;

// Both time-outs get the same value, so a test can set one without caring whether its sign-in is
// silent.
CallbackTimings fast(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  CallbackTimings t;
  t.interactive_timeout = timeout;
  t.silent_timeout = timeout;
  t.poll = std::chrono::milliseconds(20);
  t.read_timeout = std::chrono::milliseconds(3000);  // a busy client may be slow to send
  return t;
}

// A running callback server with its outcome as a future.
struct Callback {
  std::promise<CallbackOutcome> promise;
  // Must be declared after promise, because its initializer calls get_future() on it.
  std::future<CallbackOutcome> outcome = promise.get_future();
  // Declared last and so destroyed first, while the promise the server reports to still exists.
  PendingSignIn pending;

  explicit Callback(const std::optional<fs::path>& dir = std::nullopt, bool silent = false,
                    CallbackTimings timings = fast(), PageSettings page = {"Lumivo", "en"}) {
    // The callback holds this object's address, so the object has to stay in place. A second
    // report would make set_value throw: one server gives one outcome.
    auto started = start_callback_server("lumivo", dir, page, silent,
                                         [this](CallbackOutcome o) { promise.set_value(std::move(o)); }, timings);
    EXPECT_TRUE(started) << started.error();
    pending = std::move(*started);
  }
  // The thread reports into this object: let it finish first.
  ~Callback() {
    // Cancelling first keeps the wait below from lasting as long as the sign-in time-out.
    pending.cancel_now();
    // After a test has called get() the future is no longer valid and must not be waited on.
    if (outcome.valid()) outcome.wait_for(std::chrono::seconds(10));
  }
  std::string call(const std::string& query) {
    // The single quotes keep a shell from splitting the address at "&". With -i the output begins
    // with the status line, which the tests compare.
    return test::run_capture("curl -q -s -i '" + pending.redirect + "?" + query + "'");
  }
  // Only looks at the future, so get() can still be called afterwards.
  bool done_within(std::chrono::milliseconds ms) { return outcome.wait_for(ms) == std::future_status::ready; }
};

TEST(Handoff, PendingValues) {
  Callback cb;
  // 22 characters are the length of 16 bytes in unpadded base64, and 43 that of 32 bytes, the size
  // of a SHA-256 hash.
  EXPECT_EQ(cb.pending.state.size(), 22u);
  EXPECT_EQ(cb.pending.challenge.size(), 43u);
  EXPECT_TRUE(cb.pending.redirect.starts_with("http://127.0.0.1:"));
  EXPECT_TRUE(cb.pending.redirect.ends_with("/talvo-anmeldung"));
  cb.pending.cancel_now();
}

TEST(Handoff, WrongStateIsRefusedAndWaitingGoesOn) {
  Callback cb;
  std::string wrong = cb.call("state=nope&ticket=T1");
  EXPECT_TRUE(wrong.starts_with("HTTP/1.1 404 Not Found\r\n")) << wrong;
  // The refusal must not repeat the ticket it was given.
  EXPECT_EQ(wrong.find("T1"), std::string::npos);
  EXPECT_TRUE(cb.call("ticket=T1").starts_with("HTTP/1.1 404"));
  EXPECT_FALSE(cb.done_within(std::chrono::milliseconds(100)));

  // "%2B" is decoded to a plus and a bare "+" stays one, so the ticket arrives as "T+1+x".
  std::string right = cb.call("state=" + cb.pending.state + "&ticket=T%2B1+x");
  EXPECT_TRUE(right.starts_with("HTTP/1.1 200 OK\r\n")) << right;
  // The ticket is not redeemed yet: the page promises no success.
  EXPECT_NE(right.find("<title>Completing the sign-in</title>"), std::string::npos);
  EXPECT_NE(right.find("The sign-in is being completed in Lumivo. You can go back there."), std::string::npos);
  // The page's own address carries the state and the ticket; this header keeps it out of the
  // Referer of later requests.
  EXPECT_NE(right.find("Referrer-Policy: no-referrer\r\n"), std::string::npos);
  ASSERT_TRUE(cb.done_within(std::chrono::seconds(30)));
  auto outcome = cb.outcome.get();
  EXPECT_EQ(outcome.kind, CallbackOutcome::Kind::Ticket);
  EXPECT_EQ(outcome.ticket, "T+1+x");
  // The verifier comes with the outcome and must belong to the challenge announced at the start.
  EXPECT_EQ(pkce_challenge(outcome.verifier), cb.pending.challenge);
}

TEST(Handoff, TicketLengthLimit) {
  // 511 characters are accepted and 512 are not. The state is right in both cases, so the long
  // ticket ends the wait instead of getting a 404. Each length needs a new server, as the first
  // one is finished.
  for (std::size_t len : {511u, 512u}) {
    Callback cb;
    std::string page = cb.call("state=" + cb.pending.state + "&ticket=" + std::string(len, 'k'));
    ASSERT_TRUE(cb.done_within(std::chrono::seconds(30)));
    auto outcome = cb.outcome.get();
    if (len == 511) {
      EXPECT_EQ(outcome.kind, CallbackOutcome::Kind::Ticket);
    } else {
      EXPECT_EQ(outcome.kind, CallbackOutcome::Kind::NoTicket);
      EXPECT_NE(page.find("Sign-in failed"), std::string::npos);
    }
  }
}

TEST(Handoff, ErrorsFromThePage) {
  {
    Callback cb;
    std::string page = cb.call("state=" + cb.pending.state + "&fehler=nicht_angemeldet");
    // This error gives a page with an empty title that goes back in the browser history after 900
    // milliseconds.
    EXPECT_NE(page.find("<title></title>"), std::string::npos) << page;
    EXPECT_NE(page.find("history.back()},900)"), std::string::npos);
    ASSERT_TRUE(cb.done_within(std::chrono::seconds(30)));
    EXPECT_EQ(cb.outcome.get().kind, CallbackOutcome::Kind::NoTicket);
  }
  {
    Callback cb(std::nullopt, false, fast(), {"<Lumivo & Co>", "de"});
    // The error wins over the ticket sent with it. The app name holds markup characters to show
    // that the page escapes them.
    std::string page = cb.call("state=" + cb.pending.state + "&fehler=abgebrochen&ticket=T");
    EXPECT_NE(page.find("<title>Anmeldung abgebrochen</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("&lt;Lumivo &amp; Co&gt; ist nicht mit Talvo verbunden."), std::string::npos) << page;
    ASSERT_TRUE(cb.done_within(std::chrono::seconds(30)));
    EXPECT_EQ(cb.outcome.get().kind, CallbackOutcome::Kind::NoTicket);
  }
}

TEST(Handoff, CancelAndTimeOut) {
  {
    Callback cb;
    // Cancelling is reported as NoTicket; only the expired wait further down gives TimedOut.
    cb.pending.cancel_now();
    ASSERT_TRUE(cb.done_within(std::chrono::seconds(30)));
    EXPECT_EQ(cb.outcome.get().kind, CallbackOutcome::Kind::NoTicket);
  }
  Callback cb(std::nullopt, true, fast(std::chrono::milliseconds(200)));
  ASSERT_TRUE(cb.done_within(std::chrono::seconds(30)));
  EXPECT_EQ(cb.outcome.get().kind, CallbackOutcome::Kind::TimedOut);
}

// Raw requests: one word, a bad path, bytes that are not UTF-8, silence.
TEST(Handoff, OddRequestLines) {
  Callback cb;
  const int port = std::stoi(cb.pending.redirect.substr(17));
  // Sends the bytes as they are and reads until the server closes the connection.
  auto raw = [&](const std::string& bytes) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::send(fd, bytes.data(), bytes.size(), 0);
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) got.append(buffer, std::size_t(n));
    ::close(fd);
    return got;
  };
  const std::string good = "state=" + cb.pending.state + "&ticket=T";
  EXPECT_TRUE(raw("GET\r\n").starts_with("HTTP/1.1 404"));
  // The state is valid in this and the next two requests, so the refusal comes from the extra
  // slash, the extra letter and the byte that is not UTF-8.
  EXPECT_TRUE(raw("GET /talvo-anmeldung/?" + good + " HTTP/1.1\r\n").starts_with("HTTP/1.1 404"));
  EXPECT_TRUE(raw("GET /talvo-anmeldungx?" + good + " HTTP/1.1\r\n").starts_with("HTTP/1.1 404"));
  EXPECT_TRUE(raw("GET /talvo-anmeldung?" + good + "\xff HTTP/1.1\r\n").starts_with("HTTP/1.1 404"));
  EXPECT_TRUE(raw("").starts_with("HTTP/1.1 404")) << "a silent client is answered after the read time-out";
  // None of the refused requests may use up the sign-in; the correct one after them still
  // succeeds.
  EXPECT_FALSE(cb.done_within(std::chrono::milliseconds(50)));
  EXPECT_TRUE(raw("GET /talvo-anmeldung?" + good + " HTTP/1.1\r\n").starts_with("HTTP/1.1 200 OK"));
  ASSERT_TRUE(cb.done_within(std::chrono::seconds(30)));
}

TEST(Handoff, RequestFileForTheDesktopApp) {
  test::TempDir dir;
  // Declared outside the block so that the path can be checked once the sign-in is gone.
  fs::path file;
  {
    Callback cb(dir.path(), true);
    ASSERT_TRUE(cb.pending.request_file.path());
    file = *cb.pending.request_file.path();
    EXPECT_EQ(file, dir.path() / "anmeldung-anfragen" / (cb.pending.state + ".json"));
    auto json = nlohmann::json::parse(test::read_file(file));
    std::vector<std::string> keys;
    for (const auto& [k, v] : json.items()) keys.push_back(k);
    // The JSON object sorts its keys, so this shows which keys exist but not their order in the
    // file; the check of the raw text covers how it begins.
    EXPECT_EQ(keys, (std::vector<std::string>{"app", "challenge", "erstellt", "redirect", "state", "still"}));
    EXPECT_EQ(json["app"], "lumivo");
    EXPECT_EQ(json["challenge"], cb.pending.challenge);
    EXPECT_EQ(json["redirect"], cb.pending.redirect);
    EXPECT_EQ(json["still"], true);
    EXPECT_TRUE(test::read_file(file).starts_with(R"({"app":"lumivo","challenge":")"));
    cb.pending.cancel_now();
    cb.done_within(std::chrono::seconds(30));
  }
  EXPECT_FALSE(fs::exists(file)) << "dropping the pending sign-in deletes its request";
}

TEST(Handoff, QueryParameters) {
  EXPECT_EQ(query_param("a=1&b=%2B&c=+", "b"), "+");
  EXPECT_EQ(query_param("a=1&b=%2B&c=+", "c"), "+");
  // An incomplete escape is kept as typed, and a byte that is not valid UTF-8 becomes U+FFFD.
  EXPECT_EQ(query_param("a=%4", "a"), "%4");
  EXPECT_EQ(query_param("a=%e2%82%ac", "a"), "\xE2\x82\xAC");
  EXPECT_EQ(query_param("a=%ff", "a"), "\xEF\xBF\xBD");
  EXPECT_EQ(query_param("flag&a=1", "flag"), std::nullopt);
  EXPECT_EQ(query_param("%61=1", "a"), std::nullopt) << "names are compared raw";
  // The first of two equal names counts.
  EXPECT_EQ(query_param("a=1&a=2", "a"), "1");
}

TEST(Handoff, Addresses) {
  // No server is needed here: the values are filled in by hand.
  PendingSignIn p;
  p.challenge = "ch";
  p.state = "st";
  p.redirect = "http://127.0.0.1:5/talvo-anmeldung";
  EXPECT_EQ(sign_in_url("https://t.example", "lumivo", p),
            "https://t.example/?app-anmeldung=1&app=lumivo&challenge=ch&redirect=http%3A%2F%2F127.0.0.1%3A5%2Ftalvo-anmeldung&state=st");
  p.silent = true;
  EXPECT_TRUE(sign_in_url("https://t.example", "lumivo", p).ends_with("&state=st&still=1"));
  // The hint is trimmed, encoded and put in the fragment, which browsers do not send to the
  // server. An address that already has a fragment stays unchanged, as it does for a blank hint.
  EXPECT_EQ(add_email_hint("https://p/?x=1", " a b@c.de "), "https://p/?x=1#email=a%20b%40c.de");
  EXPECT_EQ(add_email_hint("https://p/#x", "a@c.de"), "https://p/#x");
  EXPECT_EQ(add_email_hint("https://p/", "   "), "https://p/");
}

TEST(Handoff, CompanionAppPath) {
  test::ScopedEnv exe("TALVO_APP_EXE", "/nonexistent/KelidTalvo");
  // The path from the variable is returned even when no such file exists.
  EXPECT_EQ(companion_app_path(), fs::path("/nonexistent/KelidTalvo"));
  EXPECT_FALSE(companion_app_exists());
  EXPECT_FALSE(open_companion_app("https://x")) << "a missing program does not start";
  test::ScopedEnv none("TALVO_APP_EXE", std::nullopt);
  test::TempDir local;
  test::ScopedEnv la("LOCALAPPDATA", local.path().string());
  // Without the variable, a path is given only if the program is found below LOCALAPPDATA; an
  // empty file is enough.
  EXPECT_EQ(companion_app_path(), std::nullopt);
  test::write_file(local.path() / "Programs" / "Kelid Talvo" / "KelidTalvo.exe", "");
  EXPECT_TRUE(companion_app_exists());
}

TEST(Handoff, BrowserRefusesNonWebAddresses) {
  EXPECT_FALSE(open_in_browser("file:///etc/passwd"));
  // Text that begins with dashes could be taken as an option by the program it is handed to.
  EXPECT_FALSE(open_in_browser("--help"));
}

}  // namespace
}  // namespace talvo_konto
