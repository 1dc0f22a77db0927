#pragma once
// Driving a real program on a test's own X server as a user does: finding
// its window, clicking, typing at full speed with xdotool, and waiting for a
// file it writes. Header-only, beside xvfb_support.hpp; the test binary links
// the platform library.

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"

namespace gui::testing {

// Runs a tool with `env` (NAME=value entries) for up to `seconds` (scaled by
// the patience); its output, or nullopt when it failed.
inline std::optional<std::string> run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                           int seconds = 60) {
  std::vector<std::pair<std::string, std::string>> extra;
  for (const auto& e : env) {
    const auto eq = e.find('=');
    if (eq != std::string::npos) extra.emplace_back(e.substr(0, eq), e.substr(eq + 1));
  }
  platform::RunOptions o;
  o.time_limit = patient(seconds);
  o.extra_env = std::move(extra);
  auto r = platform::run_program(argv, o);
  if (!r || r->exit_code != 0) return std::nullopt;
  return r->out;
}

struct WindowGeometry {
  int x = 0, y = 0, w = 0, h = 0;
};

// The first window whose whole name matches the regular expression `title`.
inline std::optional<std::string> find_window(const std::string& title, int seconds,
                                              const std::vector<std::string>& env) {
  const auto deadline = gui::testing::deadline_in(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto out = run_tool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, env);
        out && !out->empty())
      return out->substr(0, out->find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

inline WindowGeometry window_geometry(const std::string& window, const std::vector<std::string>& env) {
  WindowGeometry g;
  if (auto out = run_tool({"xdotool", "getwindowgeometry", "--shell", window}, env)) {
    std::stringstream in(*out);
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string k = line.substr(0, eq);
      const int v = std::atoi(line.c_str() + eq + 1);
      if (k == "X") g.x = v;
      if (k == "Y") g.y = v;
      if (k == "WIDTH") g.w = v;
      if (k == "HEIGHT") g.h = v;
    }
  }
  return g;
}

// A click as a hand makes it: move, rest, press, rest, release.
inline bool hand_click(int x, int y, const std::vector<std::string>& env, int rest_ms = 150) {
  const auto pause = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(rest_ms)); };
  if (!run_tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, env)) return false;
  pause();
  if (!run_tool({"xdotool", "mousedown", "1"}, env)) return false;
  pause();
  return run_tool({"xdotool", "mouseup", "1"}, env).has_value();
}

// The X key names that type `text` (ASCII), line feeds as Return and tabs
// as Tab: one `xdotool key` call takes them all at a fixed delay, and key
// names, unlike xdotool's own typing, chain with names of other keys
// ("Home", "ctrl+End"). Empty when a character has no name here.
inline std::vector<std::string> key_names(const std::string& text) {
  static const std::pair<char, const char*> named[] = {
      {' ', "space"},     {',', "comma"},      {'.', "period"},     {':', "colon"},      {';', "semicolon"},
      {'@', "at"},        {'#', "numbersign"}, {'-', "minus"},      {'+', "plus"},       {'_', "underscore"},
      {'*', "asterisk"},  {'/', "slash"},      {'<', "less"},       {'>', "greater"},    {'(', "parenleft"},
      {')', "parenright"}, {'!', "exclam"},    {'?', "question"},   {'=', "equal"},      {'\n', "Return"},
      {'\t', "Tab"},      {'"', "quotedbl"}};
  std::vector<std::string> out;
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out.emplace_back(1, c);
      continue;
    }
    const char* name = nullptr;
    for (const auto& [ch, n] : named)
      if (ch == c) name = n;
    if (!name) return {};
    out.emplace_back(name);
  }
  return out;
}

// Types `text` (see key_names) at one millisecond per key, as fast as a
// person never types.
inline bool type_fast(const std::string& text, const std::vector<std::string>& env) {
  std::vector<std::string> argv{"xdotool", "key", "--delay", "1"};
  const auto names = key_names(text);
  if (names.empty() && !text.empty()) return false;
  argv.insert(argv.end(), names.begin(), names.end());
  return run_tool(argv, env, 300).has_value();
}

// Keys by their X names ("ctrl+Home", "Tab"), one millisecond apart.
inline bool keys_fast(const std::vector<std::string>& keys, const std::vector<std::string>& env) {
  std::vector<std::string> argv{"xdotool", "key", "--delay", "1"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  return run_tool(argv, env).has_value();
}

// A script of keys: ASCII text as key_names has it, with X key names in
// braces between ("CCC{End}DDD", "{shift+End}x"). Empty when a character or
// a brace has no name.
inline std::vector<std::string> script_keys(std::string_view script) {
  std::vector<std::string> out;
  while (!script.empty()) {
    if (script.front() == '{') {
      const auto close = script.find('}');
      if (close == std::string_view::npos || close == 1) return {};
      out.emplace_back(script.substr(1, close - 1));
      script.remove_prefix(close + 1);
      continue;
    }
    const std::string text(script.substr(0, script.find('{')));
    const auto names = key_names(text);
    if (names.empty()) return {};
    out.insert(out.end(), names.begin(), names.end());
    script.remove_prefix(text.size());
  }
  return out;
}

// The paces at which a differential test sends one script of keys: as a
// slow typist does (the reference), as an auto-type tool or a scanner does,
// and all of it while the program is held (SIGSTOP), so that it comes in
// one batch, as a slow frame lets it come.
struct KeyPace {
  const char* name;
  int delay_ms;
  bool held;
};
inline constexpr KeyPace kKeyPaces[] = {{"30 ms a key", 30, false}, {"0 ms a key", 0, false}, {"held", 1, true}};

// Sends `keys` (X key names) to the display of `env` at `pace`; for a held
// pace `pid` stops while they are sent. True when all were sent.
inline bool send_keys(const std::vector<std::string>& keys, const KeyPace& pace, pid_t pid,
                      const std::vector<std::string>& env) {
  std::vector<std::string> argv{"xdotool", "key", "--delay", std::to_string(pace.delay_ms)};
  argv.insert(argv.end(), keys.begin(), keys.end());
  const auto send = [&] { return !keys.empty() && run_tool(argv, env, 300).has_value(); };
  return pace.held ? in_one_batch(pid, send) : send();
}

// Waits until `file` exists and its size has stayed the same for a moment.
inline bool wait_for_file(const std::filesystem::path& file, int seconds) {
  const auto deadline = gui::testing::deadline_in(seconds);
  std::error_code ec;
  std::uintmax_t last = std::uintmax_t(-1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(file, ec)) {
      const auto size = std::filesystem::file_size(file, ec);
      if (!ec && size == last && size > 0) return true;
      last = ec ? std::uintmax_t(-1) : size;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// A program a test started, killed when the test ends however it ends.
struct Program {
  pid_t pid = -1;
  explicit Program(pid_t p) : pid(p) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  bool alive() const { return pid > 0 && kill(pid, 0) == 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
};

}  // namespace gui::testing
