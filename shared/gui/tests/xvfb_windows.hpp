#pragma once
// Talking to the windows on a test's own X server: running a tool such as
// xdotool against the display, waiting for a window by its exact title, and
// screenshots until they show a step's effect.
// Header-only, for test programs of any folder.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"

namespace gui::testing {

// `argv` run with DISPLAY set to `display`, its output captured.
inline platform::Result<platform::RunResult> on_display(const std::string& display, std::vector<std::string> argv,
                                                        std::chrono::seconds limit = std::chrono::seconds(30)) {
  platform::RunOptions o;
  o.time_limit = patient(double(limit.count()));
  o.extra_env = {{"DISPLAY", display}};
  return platform::run_program(argv, o);
}

// The first window titled exactly `title` (a regular expression for
// xdotool), waiting up to `seconds` for it; empty when none came.
inline std::string wait_for_window_titled(const std::string& display, const std::string& title, int seconds = 90) {
  const auto deadline = gui::testing::deadline_in(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    auto r = on_display(display, {"xdotool", "search", "--name", "^" + title + "$"});
    if (r && r->exit_code == 0 && !r->out.empty()) return r->out.substr(0, r->out.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return {};
}

// The top-left corner of `window` on the screen, as xdotool reports it.
inline std::optional<std::pair<float, float>> window_origin(const std::string& display, const std::string& window) {
  auto r = on_display(display, {"xdotool", "getwindowgeometry", "--shell", window});
  if (!r || r->exit_code != 0) return std::nullopt;
  float at[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const auto p = r->out.find(i == 0 ? "X=" : "Y=");
    if (p == std::string::npos) return std::nullopt;
    at[i] = std::stof(r->out.substr(p + 2));
  }
  return std::pair{at[0], at[1]};
}

// Screenshots of `display`'s whole screen into `shot`, each kept as
// `folder`/`name`, until one `shows` what the step claims; the last one.
template <class Shows>
Picture screen_until(const std::string& display, const std::filesystem::path& shot,
                     const std::filesystem::path& folder, const std::string& name, const Shows& shows) {
  return picture_until(
      [&] {
        if (!on_display(display, {"import", "-window", "root", shot.string()})) return std::filesystem::path{};
        keep_artefact(shot, folder, name);
        return shot;
      },
      shows);
}

}  // namespace gui::testing
