#pragma once
// The processes below a program a window test started (the helpers it runs,
// such as dialogs and viewers), read from /proc, and whether one has a
// window on the test's display. Header-only, without Xlib.

#include <dirent.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "shared/platform/tests/patience.hpp"
#include "shared/platform/process.hpp"

namespace gui::testing {

using platform::testing::deadline_in;
using platform::testing::patience;
using platform::testing::patient;

// The parent and command name of a process, from /proc; none once it is gone.
inline std::optional<std::pair<pid_t, std::string>> process_entry(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  const auto open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) return std::nullopt;
  // "pid (comm) state ppid ..."
  const pid_t parent = pid_t(std::atol(stat.c_str() + close + 4));
  if (stat[close + 2] == 'Z') return std::nullopt;  // ended, waiting to be reaped
  return std::pair{parent, stat.substr(open + 1, close - open - 1)};
}

// Every live process below `root` (children, their children, ...), with its
// command name.
inline std::vector<std::pair<pid_t, std::string>> descendants(pid_t root) {
  std::vector<std::pair<pid_t, std::pair<pid_t, std::string>>> all;
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      const pid_t pid = pid_t(std::atol(e->d_name));
      if (pid <= 0) continue;
      if (auto entry = process_entry(pid)) all.push_back({pid, *entry});
    }
    closedir(d);
  }
  std::set<pid_t> inside{root};
  std::vector<std::pair<pid_t, std::string>> out;
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, entry] : all)
      if (inside.contains(entry.first) && !inside.contains(pid)) {
        inside.insert(pid);
        out.push_back({pid, entry.second});
        grew = true;
      }
  }
  return out;
}

inline std::vector<pid_t> descendants_named(pid_t root, std::string_view name) {
  std::vector<pid_t> out;
  for (const auto& [pid, comm] : descendants(root))
    if (comm == name) out.push_back(pid);
  return out;
}

// Waits up to `seconds` for a process named `name` below `root`; -1 when none
// came.
inline pid_t wait_for_descendant(pid_t root, std::string_view name, int seconds) {
  const auto deadline = deadline_in(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto found = descendants_named(root, name); !found.empty()) return found.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return -1;
}

// Whether `pid` has a mapped window on `display` (it sets _NET_WM_PID).
inline bool has_window(const std::string& display, pid_t pid) {
  std::vector<std::string> argv{"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)};
  platform::RunOptions o;
  o.time_limit = patient(30);
  o.extra_env = {{"DISPLAY", display}};
  auto r = platform::run_program(argv, o);
  return r && r->exit_code == 0 && !r->out.empty();
}

inline bool wait_for_window_of(const std::string& display, pid_t pid, int seconds) {
  const auto deadline = deadline_in(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (has_window(display, pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

}  // namespace gui::testing
