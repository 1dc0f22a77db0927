#pragma once
// Stand-ins for the cloud in the share and assistant tests: a recording
// request function with scripted answers, a scripted AI backend, and waits
// for the worker threads (generous; the tests never assert on time).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/platform/json.hpp"
#include "shared/talvo-konto-ui/ai_panel.hpp"
#include "shared/talvo-konto-ui/share.hpp"

namespace talvo_konto_ui::test {

// Bytes of a JSON value as the platform's writer gives them (sorted keys, compact).
inline std::string bytes(const nlohmann::json& v) { return platform::json::write(v).value_or("<unwritable>"); }

// A window-less context on the fake clock, for code that only needs one to
// wake the interface.
inline std::unique_ptr<gui::Context> headless_context() {
  gui::Options o;
  o.headless = true;
  return std::move(*gui::Context::create(o));
}

// Waits until `done` holds, running `step` in between; false after a long while.
inline bool wait_until(const std::function<bool()>& done, const std::function<void()>& step = {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (step) step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

// A gate a fake holds its callers at until the test opens it.
class Gate {
 public:
  void close() {
    std::lock_guard g(lock_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard g(lock_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void pass() {
    std::unique_lock g(lock_);
    ++waiting_;
    cv_.wait(g, [&] { return open_; });
    --waiting_;
  }
  int waiting() {
    std::lock_guard g(lock_);
    return waiting_;
  }

 private:
  std::mutex lock_;
  std::condition_variable cv_;
  bool open_ = true;
  int waiting_ = 0;
};

struct RecordedShareCall {
  std::string method, path;
  std::optional<std::string> body;  // the body's bytes
};

// The request function of the share tests: records each call and answers
// from a script per "METHOD path" (the last answer repeats); unscripted
// calls fail with 404 and no code. Workers keep its state alive, and the
// gate opens when the fake goes, so no worker is left waiting.
class RecordingShare {
 public:
  struct State {
    std::mutex lock;
    std::map<std::string, std::deque<ShareAnswer>> script;
    std::vector<RecordedShareCall> calls;
    Gate gate;
  };

  ~RecordingShare() { s_->gate.open(); }
  void answer(const std::string& method, const std::string& path, ShareAnswer a) {
    std::lock_guard g(s_->lock);
    s_->script[method + " " + path].push_back(std::move(a));
  }
  Gate& gate() { return s_->gate; }
  std::vector<RecordedShareCall> calls() {
    std::lock_guard g(s_->lock);
    return s_->calls;
  }
  std::size_t count() {
    std::lock_guard g(s_->lock);
    return s_->calls.size();
  }

  ShareRequestFn fn() {
    return std::make_shared<const ShareRequest>(
        [s = s_](std::string_view method, std::string_view path, const std::optional<nlohmann::json>& body) {
          return call(*s, method, path, body);
        });
  }

 private:
  static ShareAnswer call(State& s, std::string_view method, std::string_view path,
                          const std::optional<nlohmann::json>& body) {
    {
      std::lock_guard g(s.lock);
      s.calls.push_back({std::string(method), std::string(path), body ? std::optional(bytes(*body)) : std::nullopt});
    }
    s.gate.pass();
    std::lock_guard g(s.lock);
    auto it = s.script.find(std::string(method) + " " + std::string(path));
    if (it == s.script.end() || it->second.empty())
      return std::unexpected(talvo_konto::CloudError{"", "Talvo: 404", 404});
    ShareAnswer a = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    return a;
  }
  std::shared_ptr<State> s_ = std::make_shared<State>();
};

// The assistant's backend for tests: answers rounds from a script (the last
// answer repeats), records every round body, and can hold or throw.
class ScriptedAi {
 public:
  using Answer = std::expected<nlohmann::json, std::string>;
  struct State {
    std::mutex lock;
    std::deque<Answer> answers;
    std::expected<bool, std::string> available = true;
    bool throwing = false;
    std::vector<nlohmann::json> bodies;
    int checks = 0;
    int rounds_done = 0;
    Gate gate;  // rounds wait here
  };

  ~ScriptedAi() { s_->gate.open(); }
  Gate& gate() { return s_->gate; }
  void script(std::vector<Answer> answers) {
    std::lock_guard g(s_->lock);
    s_->answers.assign(answers.begin(), answers.end());
  }
  void set_available(std::expected<bool, std::string> a) {
    std::lock_guard g(s_->lock);
    s_->available = std::move(a);
  }
  void set_throwing(bool t) {
    std::lock_guard g(s_->lock);
    s_->throwing = t;
  }
  std::vector<nlohmann::json> bodies() {
    std::lock_guard g(s_->lock);
    return s_->bodies;
  }
  int checks() {
    std::lock_guard g(s_->lock);
    return s_->checks;
  }
  int rounds_done() {
    std::lock_guard g(s_->lock);
    return s_->rounds_done;
  }

  std::shared_ptr<const AiBackend> backend() {
    auto b = std::make_shared<AiBackend>();
    b->available = [s = s_]() -> std::expected<bool, std::string> {
      std::lock_guard g(s->lock);
      ++s->checks;
      if (s->throwing) throw std::runtime_error("broken backend");
      return s->available;
    };
    b->request = [s = s_](const nlohmann::json& body) -> Answer {
      {
        std::lock_guard g(s->lock);
        s->bodies.push_back(body);
      }
      s->gate.pass();
      std::lock_guard g(s->lock);
      ++s->rounds_done;
      if (s->throwing) throw std::runtime_error("broken backend");
      if (s->answers.empty()) return nlohmann::json::object();
      Answer a = s->answers.front();
      if (s->answers.size() > 1) s->answers.pop_front();
      return a;
    };
    return b;
  }

 private:
  std::shared_ptr<State> s_ = std::make_shared<State>();
};

}  // namespace talvo_konto_ui::test
