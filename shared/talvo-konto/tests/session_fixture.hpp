#pragma once
// A session against the fake Talvo service in a fresh account directory.

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "shared/talvo-konto/session.hpp"
#include "shared/talvo-konto/tests/fake_talvo.hpp"
#include "shared/talvo-konto/tests/log_capture.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace talvo_konto::test {

inline std::string session_answer(const std::string& access, const std::string& refresh, const std::string& user,
                                  const std::string& name = "Anna Berg", int expires_in = 3600) {
  nlohmann::json j = {{"access_token", access},
                      {"refresh_token", refresh},
                      {"expires_in", expires_in},
                      {"user", {{"id", user}, {"email", user + "@firma.example"}, {"user_metadata", {{"full_name", name}}}}}};
  return j.dump();
}

// Waits up to `limit` for `done`; the tests never assert on time itself.
inline bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A "browser" that records the addresses it was given and, when asked,
// calls the callback with a ticket as the sign-in page would.
struct FakeBrowser {
  std::mutex lock;
  std::vector<std::string> opened;
  std::optional<std::string> ticket = "browser-ticket";
  bool works = true;

  static std::string param(const std::string& address, const std::string& key) {
    auto q = address.find('?');
    std::string query = address.substr(q + 1, address.find('#') - q - 1);
    std::size_t start = 0;
    for (;;) {
      auto amp = query.find('&', start);
      std::string piece = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      if (piece.starts_with(key + "=")) {
        std::string value = piece.substr(key.size() + 1);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
          if (value[i] == '%' && i + 2 < value.size()) {
            out += char(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
          } else {
            out += value[i];
          }
        }
        return out;
      }
      if (amp == std::string::npos) return {};
      start = amp + 1;
    }
  }
  static void call_back(const std::string& address, const std::string& ticket) {
    const std::string url = param(address, "redirect") + "?state=" + param(address, "state") + "&ticket=" + ticket;
    run_capture("curl -q -s -o /dev/null '" + url + "'");
  }

  // The session may still be opening a page when the test ends: the opener
  // shares the browser.
  static std::function<bool(const std::string&)> opener(std::shared_ptr<FakeBrowser> self) {
    return [self](const std::string& address) {
      std::optional<std::string> t;
      {
        std::lock_guard g(self->lock);
        self->opened.push_back(address);
        if (!self->works) return false;
        t = self->ticket;
      }
      if (t) std::thread([address, t] { call_back(address, *t); }).detach();
      return true;
    };
  }
  std::vector<std::string> addresses() {
    std::lock_guard g(lock);
    return opened;
  }
};

// The files renamed into a folder, in order: what a reader of the store
// sees appear.
class RenameWatch {
 public:
  explicit RenameWatch(const std::filesystem::path& dir) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ::inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO);
  }
  ~RenameWatch() { ::close(fd_); }
  std::vector<std::string> names() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (char* p = buffer; p < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->len) names_.emplace_back(e->name);
        p += sizeof(inotify_event) + e->len;
      }
    }
    return names_;
  }

 private:
  int fd_ = -1;
  std::vector<std::string> names_;
};

// A program's first file list that gives no list: a failed request, and
// answers without a "dateien" array; with what the program says of each.
struct UnreadableList {
  nlohmann::json answer;
  const char* why;
};
inline std::vector<UnreadableList> unreadable_lists() {
  return {
      {{{"status", 503}, {"body", R"({"error":"Talvo wird gerade gewartet."})"}}, "Talvo wird gerade gewartet."},
      {{{"status", 200}, {"body", "<html>kein JSON</html>"}}, "Talvo hat unerwartet geantwortet."},
      {{{"status", 200}, {"body", R"({"files":[]})"}}, "Talvo hat unerwartet geantwortet."},
      {{{"status", 200}, {"body", R"({"dateien":{"id":"f1"}})"}}, "Talvo hat unerwartet geantwortet."},
  };
}

// The service failing a request as users meet it: a server error without
// words, a connection cut in the middle of the answer, an answer that is no
// JSON, and an answer of 100 MB.
struct FailingAnswer {
  const char* name;
  nlohmann::json answer;
};
inline std::vector<FailingAnswer> failing_answers() {
  return {
      {"500", {{"status", 500}, {"body", ""}}},
      {"cut", {{"status", 200}, {"body", R"({"dateien":[{"id":"f1","name":"Qu)"}, {"cut", true}}},
      {"garbled", {{"status", 200}, {"body", "<html>Wartung</html>"}}},
      {"too big", {{"status", 200}, {"body", std::string(1 << 16, ' ')}, {"repeat", 1600}}},
  };
}

class SessionTest : public ::testing::Test {
 protected:
  FakeTalvo fake;
  TempDir konto;
  ScopedEnv env_dir{"TALVO_KONTO_DIR", konto.path().string()};
  ScopedEnv env_server{"TALVO_SERVER", fake.base()};
  ScopedEnv env_app{"TALVO_APP_EXE", std::nullopt};
  ScopedEnv env_local{"LOCALAPPDATA", std::nullopt};
  ScopedEnv env_sign_in{"TALVO_SIGN_IN", std::nullopt};
  ScopedEnv env_bus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
  ScopedEnv env_lang{"LANG", "de_DE.UTF-8"};
  std::shared_ptr<FakeBrowser> browser_ptr = std::make_shared<FakeBrowser>();
  FakeBrowser& browser = *browser_ptr;

  void SetUp() override {
    fake.answer("GET", "/api/konto-konfig", 200, R"({"anonKey":"anon-123"})");
    fake.answer("POST", "/auth/v1/app-anmeldung/einloesen", 200, session_answer("A1", "R1", "u1"));
    fake.answer("POST", "/auth/v1/logout", 204, "");
  }

  SessionOptions options() {
    SessionOptions o;
    o.silent_sign_in = false;
    o.timings.silent_delay = std::chrono::milliseconds(50);
    o.timings.watch_period = std::chrono::milliseconds(100);
    o.timings.callback.interactive_timeout = std::chrono::seconds(20);
    o.timings.callback.silent_timeout = std::chrono::milliseconds(300);
    o.timings.callback.poll = std::chrono::milliseconds(20);
    o.timings.callback.read_timeout = std::chrono::milliseconds(3000);
    o.timings.store_lock_wait = std::chrono::seconds(20);
    o.open_browser = FakeBrowser::opener(browser_ptr);
    return o;
  }

  std::shared_ptr<Session> open_session(AppDescriptor app = {"lumivo", "Lumivo", "1.0.0"}) {
    auto session = Session::open(std::move(app), std::nullopt, options());
    opened.push_back(session);
    return session;
  }

  // The environment is restored after the test: every session thread that
  // could still read it must have let go of its session first.
  void TearDown() override { wait_for_sessions(); }
  void wait_for_sessions() {
    EXPECT_TRUE(eventually(
        [&] {
          for (const auto& w : opened)
            if (!w.expired()) return false;
          return true;
        },
        std::chrono::seconds(30)))
        << "a session outlived its test";
  }
  std::vector<std::weak_ptr<Session>> opened;

  // Declared after a test's own ScopedEnv and before its sessions: waits for
  // the sessions' threads before that variable is restored.
  struct SessionsGone {
    SessionTest* test;
    ~SessionsGone() { test->wait_for_sessions(); }
  };
  SessionsGone sessions_gone() { return {this}; }

  // Puts a sign-in into the store as another program would have.
  void store_sign_in(const StoredSignIn& record) {
    FileSecretStore store(konto.path());
    ASSERT_TRUE(store.save(fake.base(), record));
    ASSERT_TRUE(write_known_accounts(konto.path(), fake.base(), KnownAccount{record.user_id, record.email, record.name}));
  }

  // The service afresh, its sign-in answers too: the file list of `app`
  // answers `first`, then lists the one file `name` changed on 2 November
  // 2026; nothing is shared.
  void route_file_list(const std::string& app, const nlohmann::json& first, const std::string& name) {
    fake.reset();
    SessionTest::SetUp();
    const nlohmann::json listed = {
        {"status", 200},
        {"body", nlohmann::json({{"dateien", {{{"id", "f1"}, {"name", name}, {"geaendert_am", "2026-11-02T09:15:00Z"},
                                               {"version", 3}}}}})
                     .dump()}};
    fake.route("GET", "/api/dateien", nlohmann::json::array({first, listed}), "app=" + app);
    fake.route("GET", "/api/dateien/geteilt", nlohmann::json::array({{{"status", 200}, {"body", R"({"dateien":[]})"}}}),
               "app=" + app);
  }

  std::vector<RecordedRequest> requests_to(const std::string& path) {
    std::vector<RecordedRequest> out;
    for (auto& r : fake.requests())
      if (r.path == path) out.push_back(r);
    return out;
  }

  static bool signed_in(const std::shared_ptr<Session>& s) { return s->state().kind == SignInState::Kind::SignedIn; }
};

}  // namespace talvo_konto::test
