// The authorised request against a small python3 http.server on 127.0.0.1,
// the texts of refused answers, and the update check's off switch.

#include "vantrel/app/cloud.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "shared/gui/tests/xvfb_support.hpp"
#include "vantrel/app/tests/env.hpp"
#include "vantrel/app/texts.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using talvo_konto::HttpResponse;

// Port 0 lets the kernel choose a free port, so parallel runs don't collide. The number is written
// to a ".tmp" file and then renamed, so whoever sees the port file appear reads the whole number.
// The log is line-buffered, which lets a test read a request while the server still runs. Only
// /api/files looks at the token: "Bearer old" gets 401, anything else 200.
constexpr const char* kServer = R"PY(
import http.server, json, sys
log = open(sys.argv[2], "a", buffering=1)
class H(http.server.BaseHTTPRequestHandler):
    def reply(self, status, body, kind="application/json"):
        data = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_GET(self):
        log.write("%s %s %s | %s\n" % (self.command, self.path, self.headers.get("Authorization"), self.headers.get("User-Agent")))
        auth = self.headers.get("Authorization")
        if self.path == "/api/files":
            if auth == "Bearer old":
                self.reply(401, '{"error": "expired"}')
            else:
                self.reply(200, '{"files": []}')
        elif self.path == "/api/always401":
            self.reply(401, "{}")
        elif self.path == "/api/forbidden":
            self.reply(403, '{"error": "Kein Zugriff auf diese Datei."}')
        elif self.path == "/api/empty-error":
            self.reply(409, '{"error": ""}')
        elif self.path == "/api/html":
            self.reply(500, "<html><body>Internal error</body></html>", "text/html")
        else:
            self.reply(404, "{}")
    def log_message(self, *args):
        pass
s = http.server.HTTPServer(("127.0.0.1", 0), H)
open(sys.argv[1] + ".tmp", "w").write(str(s.server_address[1]))
import os
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
s.serve_forever()
)PY";

// Hands out "old" until it is refused, then "new".
struct FakeTokens final : TokenSource {
  std::string base;
  // Refused tokens in order. Besides being the record the tests check, a non-empty list is what
  // switches access_token() from "old" to "new".
  std::vector<std::string> rejected;
  bool signed_in = true;
  std::expected<std::string, std::string> access_token() override {
    // The error carries no words of its own; the offline test expects authorized_request to supply
    // the sentence about the ended sign-in.
    if (!signed_in) return std::unexpected(std::string());
    return rejected.empty() ? "old" : "new";
  }
  void reject_token(const std::string& token) override { rejected.push_back(token); }
  std::string server() override { return base; }
};

// Runs one server process per test. GoogleTest builds a new fixture object for each test, so every
// server gets its own folder, and neither a port file nor log lines carry over from the test
// before.
class ShellCloudRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves out the test body, but TearDown still runs, with pid at -1.
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
    test::write_text(dir / "server.py", kServer);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // The script's argv[1] is the port file and argv[2] the log, so the order of these arguments
    // matters.
    pid = gui::testing::spawn({"/usr/bin/python3", (dir / "server.py").string(), (dir / "port").string(),
                               (dir / "log").string()},
                              env);
    ASSERT_GT(pid, 0);
    // Waits at most 500 x 20 ms, ten seconds, for the renamed port file.
    for (int i = 0; i < 500 && !fs::exists(dir / "port"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    port = test::read_text(dir / "port");
    ASSERT_FALSE(port.empty()) << "the server did not start";
  }
  void TearDown() override {
    // Without this check a skipped or failed start would call kill(-1, SIGTERM), which signals
    // every process the user may signal.
    if (pid > 0) {
      kill(pid, SIGTERM);
      gui::testing::wait_for(pid, 10);
    }
  }
  // Returns finished lines only: a line is handed over at its newline and the buffer emptied by
  // the exchange, so text after the last newline is dropped.
  std::vector<std::string> log_lines() {
    std::vector<std::string> out;
    std::string text = test::read_text(dir / "log"), line;
    for (char c : text) {
      if (c == '\n') out.push_back(std::exchange(line, {}));
      else line += c;
    }
    return out;
  }
  test::TempDir dir;
  pid_t pid = -1;
  std::string port;
};

TEST_F(ShellCloudRequests, OneRetryWithTheNewTokenAndNoDoubleSlash) {
  FakeTokens tokens;
  // The three slashes must be gone before the path is joined on, since the log lines below expect
  // exactly "/api/files".
  tokens.base = "http://127.0.0.1:" + port + "///";
  auto r = authorized_request(tokens, "GET", "/api/files", {{"Accept", "application/json"}}, std::nullopt, 30);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->status, 200);
  // "old" met the 401 and was reported once; the repeat with "new" got the 200 and was not
  // reported.
  EXPECT_EQ(tokens.rejected, std::vector<std::string>{"old"});
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "GET /api/files Bearer old | Vantrel/1.0.0 (Linux)");
  EXPECT_EQ(lines[1], "GET /api/files Bearer new | Vantrel/1.0.0 (Linux)");
}

TEST_F(ShellCloudRequests, SecondRefusalIsTheAnswer) {
  FakeTokens tokens;
  tokens.base = "http://127.0.0.1:" + port;
  // This path refuses whatever token comes, so "new" fails as well. The second 401 comes back as
  // an ordinary response, not as an error.
  auto r = authorized_request(tokens, "GET", "/api/always401", {}, std::nullopt, 30);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->status, 401);
  EXPECT_EQ(log_lines().size(), 2u) << "exactly one retry";
}

TEST_F(ShellCloudRequests, RefusedAnswerTexts) {
  FakeTokens tokens;
  tokens.base = "http://127.0.0.1:" + port;
  struct Row {
    const char* path;
    std::uint16_t status;
    std::string text;
  };
  // A reason in the JSON body is shown as the server worded it, even when empty; the HTML page has
  // none to read, so its 500 gets the interface's general sentence.
  const Row rows[] = {
      {"/api/forbidden", 403, "Kein Zugriff auf diese Datei."},
      {"/api/empty-error", 409, ""},
      {"/api/html", 500, "Talvo isn't available right now. Please try again in a few minutes."},
  };
  // The last row's sentence is in the interface's language, so that is fixed to English.
  test::Language english(0);
  for (const Row& row : rows) {
    auto r = authorized_request(tokens, "GET", row.path, {}, std::nullopt, 30);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->status, row.status);
    EXPECT_EQ(text_cloud_error_text(*r), row.text) << row.path;
  }
}

TEST(ShellCloudRequestsOffline, NoServerAndNoSignIn) {
  // A port that was free a moment ago: nothing answers there.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to port 0 makes the kernel pick a free port, which getsockname reads back. The socket
  // never listens and is closed before the request, so the connection is refused.
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  FakeTokens tokens;
  tokens.base = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  auto r = authorized_request(tokens, "GET", "/api/files", {}, std::nullopt, 10);
  ASSERT_TRUE(r.has_value());
  // A failed connection is still a value, with status 0; the error side is kept for the missing
  // sign-in tested below.
  EXPECT_EQ(r->status, 0);
  const std::uint8_t saved = ui_language();
  set_ui_language(0);
  EXPECT_EQ(text_cloud_error_text(*r), "No connection to Talvo.");
  set_ui_language(saved);

  // Now no token can be had, and the call ends in an error instead of a response with status 0.
  tokens.signed_in = false;
  for (const auto& [language, said] :
       {std::pair<std::uint8_t, std::string>{0, "Your Talvo sign-in has ended. Please sign in again."},
        {1, "Ihre Anmeldung bei Talvo ist abgelaufen. Bitte melden Sie sich erneut an."}}) {
    test::Language shown(language);
    auto none = authorized_request(tokens, "GET", "/api/files", {}, std::nullopt, 10);
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error(), said) << "in the interface's language";
  }
}

TEST(ShellUpdateCheck, AnEmptySwitchStillTurnsItOff) {
  test::EnvGuard env;
  env.set("QUENLOFT_KEINE_UPDATES", "");
  gui::Options o;
  o.headless = true;
  auto ctx = gui::Context::create(o);
  ASSERT_TRUE(ctx.has_value());
  // No value means that no check was started.
  EXPECT_FALSE(start_update_check(**ctx).has_value());
}

// A dialog program that cannot show its window is told apart from a cancel
// (also one ended from outside), once, so the window can say so.
TEST(ShellFileDialogs, AFailureIsToldOnceAndACancelNever) {
  test::TempDir dir;
  test::EnvGuard env;
  const auto helper = dir / "zenity";
  env.set("QUENLOFT_DIALOGS", helper.string());
  struct Row {
    std::string script;
    DialogFailure failure;
  };
  // Exit status 255 counts as a failure and 1 as a cancel. In the last script $$ is the shell's
  // own process id, so it dies by a signal without any exit status, and that counts as a cancel
  // too.
  for (const Row& row : {Row{"#!/bin/sh\nexit 255\n", DialogFailure::Failed},
                         Row{"#!/bin/sh\nexit 1\n", DialogFailure::None},
                         Row{"#!/bin/sh\nkill -TERM $$\n", DialogFailure::None}}) {
    test::write_text(helper, row.script);
    ::chmod(helper.c_str(), 0755);
    EXPECT_FALSE(ask_save_path("a.docx", std::nullopt, {}));
    EXPECT_EQ(take_dialog_failure(), row.failure) << row.script;
    // Taking the failure clears it, so no row sees the one before.
    EXPECT_EQ(take_dialog_failure(), DialogFailure::None);
  }
  // A path with no program behind it gives a failure of its own, here through the open dialog
  // instead of the save dialog.
  env.set("QUENLOFT_DIALOGS", (dir / "missing").string());
  EXPECT_FALSE(ask_open_path({}));
  EXPECT_EQ(take_dialog_failure(), DialogFailure::NotInstalled);
}

}  // namespace
}  // namespace vantrel_app
