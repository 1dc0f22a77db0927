#pragma once
// The real program on an X server of the test's own, with a home folder per
// run (its settings and interface language), for the window tests of this
// library.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/gui/types.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_ui::test {

class ProgramOnXvfb : public ::testing::Test {
 protected:
  void TearDown() override { gui::testing::kill_all(spawned); }

  std::filesystem::path home(const std::string& run) const { return dir.path() / ("home-" + run); }

  std::vector<std::string> env(const std::string& run) const {
    std::vector<std::string> e = gui::testing::display_env_without(
        x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_SPRACHE=", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=",
            "LANG="});
    e.push_back("HOME=" + home(run).string());
    e.push_back("QUENLOFT_KEINE_UPDATES=1");
    return e;
  }

  platform::Result<platform::RunResult> tool(std::vector<std::string> argv) const {
    return gui::testing::on_display(x.display, std::move(argv));
  }

  // The window's top-left corner on the screen.
  std::optional<gui::Vec2> origin(const std::string& window) const {
    const auto at = gui::testing::window_origin(x.display, window);
    if (!at) return std::nullopt;
    return gui::Vec2{at->first, at->second};
  }

  gui::testing::Xvfb x;
  platform::TempFolder dir;
  std::vector<pid_t> spawned;
};

}  // namespace lumivo_ui::test
