// The real program on a real X server (Xvfb, Mesa's software GL), driven
// with xdotool as a person would: the demo inbox shows, a click opens a
// conversation, archiving shows its toast. The screenshots are kept under
// the build folder (artefacts/orbisk_app) for a person to look at.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orbisk/app/tests/harness.hpp"
#include "shared/platform/tests/help_text.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace orbisk_app {
namespace {

namespace fs = std::filesystem;
using gui::testing::on_path;
using gui::testing::spawn;
using gui::testing::wait_for;

const std::string kProgram = std::string(QUENLOFT_BINARY_DIR) + "/orbisk/orbisk";

// Runs a helper program to its end; its standard output.
std::optional<std::string> capture(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  testing::TempDir dir;
  const auto out = dir.path / "out";
  std::vector<std::string> sh_args = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + out.string() + "' 2>/dev/null"};
  sh_args.insert(sh_args.end(), args.begin(), args.end());
  const pid_t pid = spawn(sh_args, env);
  if (pid <= 0) return std::nullopt;
  auto status = wait_for(pid, 60);
  if (!status || *status != 0) return std::nullopt;
  return testing::read_all(out);
}

// How many pixels of `colour` ("#RRGGBB") the rectangle of the picture holds.
long count_colour(const fs::path& png, int x, int y, int w, int h, const std::string& colour) {
  const std::string cmd = "convert '" + png.string() + "' -crop " + std::to_string(w) + "x" + std::to_string(h) +
                          "+" + std::to_string(x) + "+" + std::to_string(y) +
                          " +repage -fill black +opaque '" + colour + "' -fill white -opaque '" + colour +
                          "' -format '%[fx:round(mean*w*h)]' info:";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[64] = {};
  const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
  pclose(p);
  return got ? std::atol(buf) : -1;
}

struct Session {
  std::vector<std::string> env;
  testing::TempDir home;
  fs::path shots = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "orbisk_app";

  explicit Session(const gui::testing::Xvfb& x) {
    // As gui::testing::display_env: Mesa's software renderer, no leak check
    // (Mesa and the X libraries keep allocations until exit on purpose).
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(v);
    }
    env.push_back("DISPLAY=" + x.display);
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
    for (const char* dir : {"run", "config", "data"}) fs::create_directories(home.path / dir);
    fs::permissions(home.path / "run", fs::perms::owner_all, fs::perm_options::replace);
    env.push_back("XDG_RUNTIME_DIR=" + (home.path / "run").string());
    env.push_back("APPDATA=" + (home.path / "config").string());
    env.push_back("LOCALAPPDATA=" + (home.path / "data").string());
    env.push_back("HOME=" + home.path.string());
    env.push_back("TALVO_KONTO_DIR=" + (home.path / "config").string());
    fs::create_directories(shots);
  }

  std::optional<std::string> tool(std::vector<std::string> args) { return capture(args, env); }

  // A screenshot of the whole screen, kept through a temporary sibling.
  fs::path shot(const std::string& name) {
    const auto temp = home.path / name;
    tool({"import", "-window", "root", temp.string()});
    const auto target = shots / name;
    const auto part = shots / (name + ".part-" + std::to_string(getpid()));
    std::error_code ec;
    fs::copy_file(temp, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, target, ec);
    return temp;
  }

  // Takes screenshots until `ok` holds for one; a generous limit for slow
  // sanitizer and software-GL runs.
  std::optional<fs::path> shot_until(const std::string& name, const std::function<bool(const fs::path&)>& ok) {
    const auto limit = gui::testing::deadline_in(120);
    while (std::chrono::steady_clock::now() < limit) {
      auto p = shot(name);
      if (ok(p)) return p;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return std::nullopt;
  }
};

TEST(OrbiskWindow, HelpPrintsTheSwitchesWithoutADisplay) {
  platform::testing::check_help(kProgram, {"--demo", "-V, --version", "--help"});
}

TEST(OrbiskWindow, VersionEndsWithoutAWindow) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  EXPECT_EQ(capture({kProgram, "--version", "--demo"}, env), "Orbisk 0.1.0\n");
  EXPECT_EQ(capture({kProgram, "x", "-V"}, env), "Orbisk 0.1.0\n");
}

TEST(OrbiskWindow, TheDemoInboxInARealWindow) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
    if (!on_path(tool)) GTEST_SKIP() << tool;
  gui::testing::Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));  // room for the window's 1440 x 900
  Session s(x);
  const pid_t program = spawn({kProgram, "--demo"}, s.env);
  ASSERT_GT(program, 0);

  std::optional<std::string> window;
  for (const auto until = gui::testing::deadline_in(120); !window && std::chrono::steady_clock::now() < until;) {
    auto found = s.tool({"xdotool", "search", "--name", "^Orbisk$"});
    if (found && !found->empty()) window = found->substr(0, found->find('\n'));
    else std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(window) << "no window";
  s.tool({"xdotool", "windowmove", *window, "0", "0"});

  // The inbox: the navy column and the conversation list drawn, the reading
  // pane without a message card.
  auto inbox = s.shot_until("orbisk_demo_inbox.png", [&](const fs::path& p) {
    if (count_colour(p, 10, 300, 200, 400, "#152641") > 50000 && count_colour(p, 240, 200, 360, 600, "#FFFDF9") > 50000)
      return true;
    // A window not yet mapped ignores the move; the program may also still
    // centre itself after its first frame.
    s.tool({"xdotool", "windowmove", *window, "0", "0"});
    return false;
  });
  ASSERT_TRUE(inbox) << "the inbox never showed";
  EXPECT_LT(count_colour(*inbox, 640, 200, 780, 300, "#FFFDF9"), 100);

  // A click on a conversation opens it in the reading pane. The pinned one:
  // the rows below it move with the time of day ("Heute" or not).
  s.tool({"xdotool", "mousemove", "--window", *window, "420", "175"});
  // The pointer's arrival is taken before the click.
  ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(*window)));
  s.tool({"xdotool", "click", "1"});
  auto opened = s.shot_until("orbisk_demo_conversation.png", [&](const fs::path& p) {
    return count_colour(p, 640, 200, 780, 300, "#FFFDF9") > 20000;
  });
  EXPECT_TRUE(opened) << "the conversation never opened";

  // Archiving it ("e") shows the toast with its undo button.
  s.tool({"xdotool", "key", "e"});
  auto toast = s.shot_until("orbisk_demo_archived.png", [&](const fs::path& p) {
    return count_colour(p, 300, 700, 1000, 280, "#152641") > 5000;
  });
  EXPECT_TRUE(toast) << "no toast after archiving";

  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);
}

}  // namespace
}  // namespace orbisk_app
