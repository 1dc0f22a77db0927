#pragma once
// What a program's blinking caret costs, as the caret benchmarks measure it:
// the program's processor time (user and system, from /proc) while its
// caret blinks after a click, blinks shown over the window's kept frame and
// every blink a whole frame (QUENLOFT_KEPT_FRAMES=0), the median of a few
// starts of each taken in turn. Include after the Xvfb test headers.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/median.hpp"
#include "shared/platform/files.hpp"

namespace bench {

// The processor seconds `pid` spends from half a second after a click into
// the middle of `window` (the click's own frames) to five seconds after it;
// -1 when the click or a reading failed.
inline double cpu_while_blinking(const gui::testing::Xvfb& x, pid_t pid, const std::string& window,
                                 const std::vector<std::string>& display) {
  namespace gt = gui::testing;
  using Clock = std::chrono::steady_clock;
  const auto g = gt::window_geometry(window, display);
  gt::screen_at_rest(x.display, g.x, g.y, g.w, g.h);
  if (!gt::hand_click(g.x + g.w / 2, g.y + g.h / 2, display, 20)) return -1;
  const auto clicked = Clock::now();
  std::this_thread::sleep_until(clicked + std::chrono::milliseconds(500));
  const auto start = gt::cpu_seconds(pid);
  std::this_thread::sleep_until(clicked + std::chrono::milliseconds(5000));
  const auto end = gt::cpu_seconds(pid);
  return start && end ? *end - *start : -1;
}

// The benchmark: `blink_cost(kept_frames, folder)` without and with kept
// frames, three times each in turn, in a temporary folder named after
// `prefix`. Counters: whole_frame_cpu_s, kept_frame_cpu_s and their ratio.
template <class Cost>
void caret_blink_benchmark(benchmark::State& state, const char* prefix, Cost blink_cost) {
  for (const char* tool : {"Xvfb", "openbox", "xdotool"})
    if (!gui::testing::on_path(tool)) {
      state.SkipWithError((std::string(tool) + " is missing").c_str());
      return;
    }
  auto folder = platform::make_temp_folder(prefix);
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::vector<double> whole, kept;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      if (double s = blink_cost(false, folder->path()); s >= 0) whole.push_back(s);
      if (double s = blink_cost(true, folder->path()); s >= 0) kept.push_back(s);
    }
    if (whole.empty() || kept.empty()) {
      state.SkipWithError("the program did not blink its caret");
      return;
    }
    state.SetIterationTime(median(kept));
  }
  state.counters["whole_frame_cpu_s"] = median(whole);
  state.counters["kept_frame_cpu_s"] = median(kept);
  state.counters["ratio"] = median(kept) > 0 ? median(whole) / median(kept) : 0;
}

}  // namespace bench
