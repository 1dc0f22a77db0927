/*
 * Sets up what a REST test runs against: a fake service in a child process, an account that hands
 * out predictable tokens, and backend options that trust the test CA. RestTest ties them together;
 * a test scripts answers with route() or its shortcuts, calls the object from backend(), and reads
 * the traffic back with requests(). The certificates are shared by the whole test program, while
 * the service, its directory and the account are new for each test. A failed openssl or python3
 * start shows up as ok == false or port 0, and SetUp then skips the test.
 */
#pragma once
// The REST backend against the fake mail service (tests/tools/fake_mail.py):
// HTTPS on 127.0.0.1 with a certificate made for the test run by openssl and
// signed by a CA of its own, which the backend trusts through its CA setting.
// The fake is scripted and read through its plain control port with the curl
// program, so the checks do not depend on the client under test.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "orbisk/engine/rest/rest_backend.hpp"
#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto/pkce.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace orbisk_engine::rest_test {

using talvo_konto::test::read_file;
using talvo_konto::test::run_capture;
using talvo_konto::test::TempDir;
using talvo_konto::test::write_file;

// The paths are filled in even when openssl failed, so check ok before using them.
struct Certificates {
  std::filesystem::path ca, cert, key;
  bool ok = false;
};

// A CA and a server certificate for 127.0.0.1 and localhost, made once per
// test program.
inline const Certificates& certificates() {
  // The directory is static because the paths in certs point into it and every later fixture uses
  // them.
  static TempDir dir;
  static Certificates certs;
  static std::once_flag once;
  // Initialising the statics is thread-safe by itself, but filling them is not. call_once lets one
  // caller run openssl while others wait for the finished result.
  std::call_once(once, [] {
    const auto d = dir.path().string();
    write_file(dir.path() / "ext.cnf",
               "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n"
               "extendedKeyUsage=serverAuth\n");
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // Three steps joined by "&&": create the CA, create the server's request, sign it. All openssl
    // output is discarded and "echo ok" runs only if every step succeeded, so finding "ok" in the
    // output is proof enough. -nodes leaves the keys without a passphrase, so nothing prompts.
    const std::string cmd =
        "cd '" + d + "' && openssl req -x509 " + ec +
        " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Orbisk Test CA'"
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
        " >/dev/null 2>&1 && openssl req " + ec +
        " -keyout server.key -out server.csr -subj '/CN=127.0.0.1' >/dev/null 2>&1"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2"
        " -extfile ext.cnf -out server.pem >/dev/null 2>&1 && echo ok";
    certs.ca = dir.path() / "ca.pem";
    certs.cert = dir.path() / "server.pem";
    certs.key = dir.path() / "server.key";
    certs.ok = run_capture(cmd).find("ok") != std::string::npos;
  });
  return certs;
}

// One request as the fake received it. target is the path with its query, still percent-encoded;
// headers stay a list, which keeps their order and any repeats.
struct Recorded {
  std::string method, target, path, query, body;
  std::vector<std::pair<std::string, std::string>> headers;
  // The first match wins, ignoring ASCII case. A missing header and an empty one both give "", so
  // use has_header() to tell them apart.
  std::string header(std::string_view name) const {
    for (const auto& [k, v] : headers)
      if (platform::equal_ignoring_ascii_case(k, name)) return v;
    return {};
  }
  bool has_header(std::string_view name) const {
    for (const auto& [k, v] : headers)
      if (platform::equal_ignoring_ascii_case(k, name)) return true;
    return false;
  }
  // Throws if the body is empty or not JSON.
  nlohmann::json json() const { return nlohmann::json::parse(body); }
};

class FakeMail {
 public:
  // Starts the service and waits for the file in which it reports its ports. The constructor does
  // not report failure itself: port() stays 0.
  explicit FakeMail(bool tls = true) : tls_(tls) {
    const auto port_file = dir_.path() / "port";
    const std::string script = std::string(QUENLOFT_SOURCE_DIR) + "/orbisk/engine/tests/tools/fake_mail.py";
    const auto& certs = certificates();
    if (tls_ && !certs.ok) return;
    // The strings are built before the fork, so the child has little to do but exec.
    const std::string cert = certs.cert.string(), key = certs.key.string();
    pid_ = ::fork();
    // execlp returns only on failure. _exit then ends the child at once; a normal exit would run
    // the static destructors of the test program a second time, in the copy.
    if (pid_ == 0) {
      // The certificate and key are two extra arguments, passed only for TLS. execlp is variadic,
      // so the closing null must have pointer type.
      if (tls_)
        ::execlp("python3", "python3", script.c_str(), port_file.c_str(), cert.c_str(), key.c_str(),
                 static_cast<char*>(nullptr));
      else
        ::execlp("python3", "python3", script.c_str(), port_file.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Waits at most 1000 times 10 ms, about ten seconds, and stops early if the child has already
    // ended.
    for (int i = 0; i < 1000 && !std::filesystem::exists(port_file); ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {  // python3 did not start
        // waitpid has collected the child, so its number may be given to another process; -1 keeps
        // the destructor from signalling it.
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On a timeout pid_ stays set, so the destructor still stops the slow process.
    if (!std::filesystem::exists(port_file)) return;
    const std::string ports = read_file(port_file);
    // The file holds two numbers: "40123 40124" gives port 40123 and control port 40124. Without a
    // space both remain 0.
    const auto space = ports.find(' ');
    if (space != std::string::npos) {
      port_ = std::stoi(ports.substr(0, space));
      control_port_ = std::stoi(ports.substr(space + 1));
    }
  }
  ~FakeMail() {
    // The check matters: kill() with -1 would signal every process the user may signal. Waiting
    // afterwards leaves no zombie, and the child has ended before dir_ is destroyed.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would stop the same process twice.
  FakeMail(const FakeMail&) = delete;
  FakeMail& operator=(const FakeMail&) = delete;

  int port() const { return port_; }
  std::string base() const { return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_); }

  // `answers` is a list, so successive calls to one path can get different answers, such as 401
  // and then 200.
  void route(const std::string& method, const std::string& path, const nlohmann::json& answers,
             const std::optional<std::string>& query = std::nullopt) {
    nlohmann::json r = {{"method", method}, {"path", path}, {"answers", answers}};
    if (query) r["query"] = *query;
    control("/routes", nlohmann::json::array({r}).dump());
  }
  void answer(const std::string& method, const std::string& path, int status, const std::string& body) {
    route(method, path, nlohmann::json::array({{{"status", status}, {"body", body}}}));
  }
  void answer_json(const std::string& method, const std::string& path, const nlohmann::json& body, int status = 200) {
    answer(method, path, status, body.dump());
  }

  std::vector<Recorded> requests() {
    // Parsing throws if the control port gave no answer.
    auto json = nlohmann::json::parse(control("/requests", ""));
    std::vector<Recorded> out;
    for (const auto& r : json) {
      Recorded rec;
      rec.method = r["method"];
      rec.target = r["target"];
      rec.path = r["path"];
      rec.query = r["query"];
      // Bodies arrive as base64 so that any bytes survive the JSON; one that cannot be decoded
      // becomes empty.
      auto bytes =
          talvo_konto::account_base64_decode(r["body_b64"].get<std::string>()).value_or(std::vector<std::uint8_t>{});
      rec.body.assign(bytes.begin(), bytes.end());
      for (const auto& h : r["headers"]) rec.headers.emplace_back(h[0], h[1]);
      out.push_back(std::move(rec));
    }
    return out;
  }
  // The only request made, failing the test otherwise.
  Recorded only_request() {
    auto all = requests();
    // ASSERT_EQ works only in functions returning void, hence EXPECT_EQ and the empty Recorded,
    // which avoids calling front() on an empty vector.
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? Recorded{} : all.front();
  }
  void reset() { control("/reset", ""); }

 private:
  std::string control(const std::string& path, const std::string& body) {
    // The body goes through a file, so it needs no shell quoting. The one file is overwritten by
    // each call, so calls must not overlap. -q makes curl ignore the user's own configuration.
    const auto file = dir_.path() / "control.json";
    write_file(file, body);
    return run_capture("curl -q -s -X " + std::string(path == "/requests" ? "GET" : "POST") + " --data-binary @" +
                       file.string() + " http://127.0.0.1:" + std::to_string(control_port_) + path);
  }

  bool tls_;
  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  int control_port_ = 0;
};

// An account with scripted tokens: each renewal hands out the next one.
class TestAccount final : public RestAccount {
 public:
  explicit TestAccount(std::string server) : server_(std::move(server)) {}
  std::string server() const override {
    std::lock_guard g(lock_);
    return server_;
  }
  // The first call gives "T1" and later ones repeat it; after reject_token("T1") the next gives
  // "T2". With error set, the call is counted but nothing is renewed.
  BackendResult<std::string> access_token() override {
    std::lock_guard g(lock_);
    ++token_calls;
    if (error) return backend_fail(*error);
    if (!current_) {
      ++renewals;
      current_ = "T" + std::to_string(renewals);
    }
    return *current_;
  }
  void reject_token(const std::string& token) override {
    std::lock_guard g(lock_);
    rejected.push_back(token);
    // Only the current token is dropped: a late refusal of "T1" is recorded but leaves a newer
    // "T2" in place.
    if (current_ == token) current_.reset();
  }
  std::string user_agent() const override { return "Orbisk/0.1.0 (Windows)"; }
  void set_server(std::string s) {
    std::lock_guard g(lock_);
    server_ = std::move(s);
  }

  // Changed under the lock but read by tests without it, so look at them only when no call is
  // running.
  int token_calls = 0;
  int renewals = 0;
  std::vector<std::string> rejected;
  std::optional<BackendError> error;

 private:
  mutable std::mutex lock_;
  std::string server_;
  std::optional<std::string> current_;
};

class RestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Certificates are checked first: without them the port is 0 too, and the message would blame
    // python3.
    if (!certificates().ok) GTEST_SKIP() << "openssl could not make the test certificates";
    if (fake.port() == 0) GTEST_SKIP() << "python3 could not start the fake mail service";
  }

  RestOptions options() {
    RestOptions o;
    o.ca_file = certificates().ca.string();
    o.call_timeout = std::chrono::milliseconds(5000);
    o.connect_timeout = std::chrono::milliseconds(2000);
    // Records the wait and returns at once, so retries cost no time. It captures the fixture,
    // which must therefore outlive the backend.
    o.sleep = [this](std::chrono::milliseconds d) { sleeps.push_back(d); };
    return o;
  }
  RestBackend backend() { return RestBackend(account, options()); }

  // Must stay ahead of account, whose initialiser calls fake.base().
  FakeMail fake;
  std::shared_ptr<TestAccount> account = std::make_shared<TestAccount>(fake.base());
  std::vector<std::chrono::milliseconds> sleeps;
};

inline std::string text_of(const BackendError& e) { return e.text; }

}  // namespace orbisk_engine::rest_test

namespace orbisk_engine::rest_test {

// Runs a python3 tool of tests/tools with `input` on standard input; its
// standard output. Test-only: the command line is fixed.
inline std::string run_python_tool_plain(const std::string& tool, const std::string& input, const std::string& args) {
  TempDir dir;
  const auto in = dir.path() / "input";
  // Input passes through a file and needs no quoting. args stands unquoted in the command, so one
  // string can hold several arguments.
  write_file(in, input);
  const std::string script = std::string(QUENLOFT_SOURCE_DIR) + "/orbisk/engine/tests/tools/" + tool;
  return run_capture("python3 '" + script + "' " + args + " < '" + in.string() + "'");
}

}  // namespace orbisk_engine::rest_test
