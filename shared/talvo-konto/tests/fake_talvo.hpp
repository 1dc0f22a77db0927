#pragma once
// The fake Talvo service (tests/tools/fake_talvo.py) as the tests use it:
// started per test on 127.0.0.1, scripted and inspected through curl, which
// keeps the checks independent of the transport under test.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/platform/unicode.hpp"
#include "shared/talvo-konto/pkce.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace talvo_konto::test {

struct RecordedRequest {
  std::string method, target, path, query, body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string header(std::string_view name) const {
    for (const auto& [k, v] : headers)
      if (platform::equal_ignoring_ascii_case(k, name)) return v;
    return {};
  }
};

class FakeTalvo {
 public:
  FakeTalvo() {
    const auto port_file = dir_.path() / "port";
    const std::string script = std::string(QUENLOFT_SOURCE_DIR) + "/shared/talvo-konto/tests/tools/fake_talvo.py";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execlp("python3", "python3", script.c_str(), port_file.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // A busy machine may take a while to start python.
    for (int i = 0; i < 6000 && !std::filesystem::exists(port_file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    port_ = std::stoi(read_file(port_file));
  }
  ~FakeTalvo() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  FakeTalvo(const FakeTalvo&) = delete;
  FakeTalvo& operator=(const FakeTalvo&) = delete;

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Adds an answer list for method and path (and optionally an exact query).
  void route(const std::string& method, const std::string& path, const nlohmann::json& answers,
             const std::optional<std::string>& query = std::nullopt) {
    nlohmann::json r = {{"method", method}, {"path", path}, {"answers", answers}};
    if (query) r["query"] = *query;
    control("/__fake/routes", nlohmann::json::array({r}).dump());
  }
  // One answer with a status and a text body.
  void answer(const std::string& method, const std::string& path, int status, const std::string& body,
              double delay = 0) {
    nlohmann::json a = {{"status", status}, {"body", body}};
    if (delay > 0) a["delay"] = delay;
    route(method, path, nlohmann::json::array({a}));
  }

  // Forgets every route and recorded request.
  void reset() { control("/__fake/reset", ""); }

  std::vector<RecordedRequest> requests() {
    auto json = nlohmann::json::parse(control("/__fake/requests", ""));
    std::vector<RecordedRequest> out;
    for (const auto& r : json) {
      RecordedRequest rec;
      rec.method = r["method"];
      rec.target = r["target"];
      rec.path = r["path"];
      rec.query = r["query"];
      auto bytes = account_base64_decode(r["body_b64"].get<std::string>()).value_or(std::vector<std::uint8_t>{});
      rec.body.assign(bytes.begin(), bytes.end());
      for (const auto& h : r["headers"]) rec.headers.emplace_back(h[0], h[1]);
      out.push_back(std::move(rec));
    }
    return out;
  }

 private:
  std::string control(const std::string& path, const std::string& body) {
    const auto file = dir_.path() / "control.json";
    write_file(file, body);
    return run_capture("curl -q -s -X " + std::string(path == "/__fake/requests" ? "GET" : "POST") +
                       " --data-binary @" + file.string() + " " + base() + path);
  }

  TempDir dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace talvo_konto::test
