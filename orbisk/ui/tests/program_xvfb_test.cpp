// The real program on a real X server with a window manager (openbox, which
// carries out maximising), driven with xdotool as a person would: the demo
// inbox shows its unread dots, a click selects and opens a conversation
// (the selected-row fill), a drag on the top bar moves the window and a
// double click there maximises it. The screenshots are kept under
// build/test/artefacts/orbisk_ui.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

const std::string kProgram = std::string(QUENLOFT_BINARY_DIR) + "/orbisk/orbisk";

struct Session {
  fs::path home;
  std::vector<std::string> env;
  fs::path shots = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "orbisk_ui";

  explicit Session(const Xvfb& x) {
    std::string tmpl = (fs::temp_directory_path() / "orbisk-program-XXXXXX").string();
    home = mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::temp_directory_path();
    for (const char* dir : {"run", "config", "data"}) fs::create_directories(home / dir);
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    env = display_env(x);
    for (const std::string& v : {"XDG_RUNTIME_DIR=" + (home / "run").string(), "APPDATA=" + (home / "config").string(),
                                 "LOCALAPPDATA=" + (home / "data").string(), "HOME=" + home.string(),
                                 "TALVO_KONTO_DIR=" + (home / "config").string()})
      env.push_back(v);
    fs::create_directories(shots);
  }
  ~Session() {
    std::error_code ec;
    fs::remove_all(home, ec);
  }

  // A tool's standard output; none when it failed.
  std::optional<std::string> run(const std::vector<std::string>& args) {
    const fs::path out = home / "out.txt";
    std::vector<std::string> sh = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + out.string() + "' 2>/dev/null"};
    sh.insert(sh.end(), args.begin(), args.end());
    const pid_t pid = spawn(sh, env);
    if (pid <= 0) return std::nullopt;
    auto status = wait_for(pid, 60);
    if (!status || *status != 0) return std::nullopt;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A screenshot kept in the artefacts through a temporary sibling.
  fs::path shot(const std::string& name) {
    const fs::path temp = home / name;
    run({"import", "-window", "root", temp.string()});
    const fs::path part = shots / (name + ".part-" + std::to_string(getpid()));
    std::error_code ec;
    fs::copy_file(temp, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, shots / name, ec);
    return temp;
  }

  // Pixels of `colour` ("#RRGGBB") in the rectangle of a screenshot.
  long count(const fs::path& png, int x, int y, int w, int h, const std::string& colour) {
    auto out = run({"convert", png.string(), "-crop",
                    std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y),
                    "+repage", "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour, "-format",
                    "%[fx:round(mean*w*h)]", "info:"});
    return out ? std::atol(out->c_str()) : -1;
  }

  // Screenshots until `ok` holds for one (a generous limit for slow runs).
  std::optional<fs::path> shot_until(const std::string& name, const std::function<bool(const fs::path&)>& ok) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limit) {
      auto p = shot(name);
      if (ok(p)) return p;
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    return std::nullopt;
  }

  std::map<std::string, int> geometry(const std::string& window) {
    std::map<std::string, int> out;
    auto text = run({"xdotool", "getwindowgeometry", "--shell", window});
    if (!text) return out;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line))
      if (auto eq = line.find('='); eq != std::string::npos) out[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return out;
  }
};

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(OrbiskProgramOnXvfb, ListSelectionAndTheTopBarMovesAndMaximises) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x);
  const pid_t wm = spawn({"openbox", "--sm-disable"}, s.env);
  ASSERT_GT(wm, 0);
  pause(800);
  const pid_t program = spawn({kProgram, "--demo"}, s.env);
  ASSERT_GT(program, 0);

  std::optional<std::string> window;
  for (int i = 0; i < 240 && !window; ++i) {
    auto found = s.run({"xdotool", "search", "--name", "^Orbisk$"});
    if (found && !found->empty()) window = found->substr(0, found->find('\n'));
    else pause(500);
  }
  ASSERT_TRUE(window) << "no window";
  s.run({"xdotool", "windowmove", *window, "0", "0"});

  // The inbox: conversations with unread dots in the list column.
  auto inbox = s.shot_until("program_inbox.png", [&](const fs::path& p) {
    if (s.count(p, 232, 120, 380, 600, "#FFFDF9") > 50000 && s.count(p, 240, 120, 30, 600, "#2A5F9E") > 20) return true;
    s.run({"xdotool", "windowmove", *window, "0", "0"});  // ignored until the window is mapped
    return false;
  });
  ASSERT_TRUE(inbox) << "the inbox never showed";

  // A click on a conversation selects it (its fill) and opens it. The pinned
  // one: the rows below it move with the time of day ("Heute" or not).
  s.run({"xdotool", "mousemove", "--window", *window, "480", "175"});
  pause(300);
  s.run({"xdotool", "click", "1"});
  auto selected = s.shot_until("program_selected.png", [&](const fs::path& p) {
    return s.count(p, 232, 100, 380, 700, "#DCE7F3") > 8000 && s.count(p, 640, 100, 780, 200, "#FFFDF9") > 10000;
  });
  EXPECT_TRUE(selected) << "no selected-row fill or open conversation";

  // A drag on an empty part of the top bar moves the window.
  auto before = s.geometry(*window);
  ASSERT_TRUE(before.contains("X"));
  s.run({"xdotool", "mousemove", std::to_string(before["X"] + 760), std::to_string(before["Y"] + 50)});
  pause(300);
  s.run({"xdotool", "mousedown", "1"});
  pause(300);
  for (int step = 1; step <= 6; ++step) {
    s.run({"xdotool", "mousemove", std::to_string(before["X"] + 760 + 20 * step),
           std::to_string(before["Y"] + 50 + 12 * step)});
    pause(250);
  }
  s.run({"xdotool", "mouseup", "1"});
  pause(800);
  auto after = s.geometry(*window);
  EXPECT_GT(after["X"], before["X"] + 60) << "moved right";
  EXPECT_GT(after["Y"], before["Y"] + 30) << "moved down";
  s.shot("program_moved.png");

  // A double click there maximises the window.
  s.run({"xdotool", "mousemove", std::to_string(after["X"] + 760), std::to_string(after["Y"] + 50)});
  pause(300);
  s.run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  std::map<std::string, int> maximised;
  for (int i = 0; i < 60; ++i) {
    maximised = s.geometry(*window);
    if (maximised["WIDTH"] >= 1590) break;
    pause(500);
  }
  EXPECT_GE(maximised["WIDTH"], 1590) << "the window fills the screen";
  pause(800);
  s.shot("program_maximised.png");

  kill(program, SIGTERM);
  EXPECT_EQ(wait_for(program, 60), 0);
  kill(wm, SIGTERM);
  wait_for(wm, 10);
}

}  // namespace
