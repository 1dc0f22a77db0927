#pragma once
// Whether a program a window test started sits idle: the processor time it
// used itself (user and system, all its threads, from /proc/PID/stat) over a
// stretch of wall time. A busy machine only delays a program's work, it does
// not add any: so a program that should rest is watched over stretches of
// the length asked until one shows it at rest, within a deadline scaled by
// the patience; one that keeps drawing never rests and fails. Header-only.

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "shared/platform/tests/patience.hpp"

namespace gui::testing {

// The processor seconds (user and system) that a /proc stat file counts,
// of a process or of one of its threads (/proc/PID/task/TID/stat); none
// when it cannot be read.
inline std::optional<double> stat_seconds(const std::string& stat_file) {
  std::ifstream in(stat_file);
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return std::nullopt;
  // Fields after "pid (comm)": state is the 3rd, utime the 14th, stime the 15th.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / double(::sysconf(_SC_CLK_TCK));
}

// The processor seconds `pid` has used so far; none once it is gone.
inline std::optional<double> cpu_seconds(pid_t pid) { return stat_seconds("/proc/" + std::to_string(pid) + "/stat"); }

struct Rest {
  double share = -1;       // of one processor, over the quietest stretch
  double seconds = 0;      // that stretch's wall time
  int stretches = 0;       // watched until one was quiet or time ran out
  bool gone = false;       // the program ended while watched
};

// Watches `pid` over stretches of `seconds` until one uses at most `limit`
// of a processor, or `within` seconds (scaled by the patience) have passed.
inline Rest rest_of(pid_t pid, double seconds, double limit, double within = 60) {
  using Clock = std::chrono::steady_clock;
  Rest best;
  const auto deadline = platform::testing::deadline_in(within);
  do {
    const auto t0 = Clock::now();
    const auto c0 = cpu_seconds(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    const auto c1 = cpu_seconds(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    ++best.stretches;
    if (!c0 || !c1) {
      best.gone = true;
      return best;
    }
    const double share = (*c1 - *c0) / wall;
    if (best.share < 0 || share < best.share) {
      best.share = share;
      best.seconds = wall;
    }
    if (share <= limit) break;
  } while (Clock::now() < deadline);
  return best;
}

}  // namespace gui::testing
