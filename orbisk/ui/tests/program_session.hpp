#pragma once
// The real Orbisk program on a test's own X server: a private home and
// environment, tools run against the display, screenshots kept in the
// artefacts and read back pixel by pixel with ImageMagick.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/gui/tests/xvfb_support.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace orbisk_ui::test {

namespace fs = std::filesystem;

inline const std::string kProgram = std::string(QUENLOFT_BINARY_DIR) + "/orbisk/orbisk";

inline void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Session {
  fs::path home;
  std::vector<std::string> env;
  std::string display;
  std::string window;  // the program's, once wait_for_window found it
  fs::path shots = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "orbisk_ui";

  // `prefix`: the start of the private home folder's name.
  Session(const gui::testing::Xvfb& x, const std::string& prefix) : display(x.display) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    home = mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::temp_directory_path();
    for (const char* dir : {"run", "config", "data"}) fs::create_directories(home / dir);
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    env = gui::testing::display_env(x);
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
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // A tool's standard output; none when it failed.
  std::optional<std::string> run(const std::vector<std::string>& args) {
    const fs::path out = home / "out.txt";
    std::vector<std::string> sh = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + out.string() + "' 2>/dev/null"};
    sh.insert(sh.end(), args.begin(), args.end());
    const pid_t pid = gui::testing::spawn(sh, env);
    if (pid <= 0) return std::nullopt;
    auto status = gui::testing::wait_for(pid, 60);
    if (!status || *status != 0) return std::nullopt;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The first window titled exactly `title`, within two minutes (scaled by
  // the patience).
  std::optional<std::string> wait_for_window(const std::string& title) {
    for (const auto until = gui::testing::deadline_in(120); std::chrono::steady_clock::now() < until;) {
      auto found = run({"xdotool", "search", "--name", "^" + title + "$"});
      if (found && !found->empty()) return window = found->substr(0, found->find('\n'));
      pause(500);
    }
    return std::nullopt;
  }

  // Once the program's window is known, a step waits until the window
  // answers (the step was taken and its frame drawn) and holds still (a
  // card's slide or a dialog's fade has ended). Before, or for a window
  // gone, it rests `ms`.
  void taken(int ms) {
    if (!window.empty() && gui::testing::wait_until_answering(display, std::stoul(window), 30)) {
      auto g = geometry(window);
      if (g["WIDTH"] > 0 && g["HEIGHT"] > 0 &&
          gui::testing::screen_at_rest(display, std::max(g["X"], 0), std::max(g["Y"], 0), g["WIDTH"], g["HEIGHT"], 10))
        return;
    }
    pause(ms);
  }
  void click(int x, int y) {
    run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    taken(250);
    run({"xdotool", "click", "1"});
    taken(700);
  }
  void type(const std::string& text, int delay = 40) {
    run({"xdotool", "type", "--delay", std::to_string(delay), "--", text});
    taken(400);
  }

  // A screenshot kept in the artefacts through a temporary sibling.
  fs::path shot(const std::string& name) {
    const fs::path temp = home / name;
    run({"import", "-window", "root", temp.string()});
    gui::testing::keep_artefact(temp, shots, name);
    return temp;
  }

  // `format` of the black-and-white mask of `colour` ("#RRGGBB") in a
  // rectangle of a screenshot.
  std::optional<std::string> mask(const fs::path& png, int x, int y, int w, int h, const std::string& colour,
                                  const std::string& format) {
    return run({"convert", png.string(), "-crop",
                std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y),
                "+repage", "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour, "-format", format,
                "info:"});
  }
  // Pixels of `colour` in the rectangle.
  long count(const fs::path& png, int x, int y, int w, int h, const std::string& colour) {
    auto out = mask(png, x, y, w, h, colour, "%[fx:round(mean*w*h)]");
    return out ? std::atol(out->c_str()) : -1;
  }
  // The height of the box around every pixel of `colour` in the rectangle.
  long height_of(const fs::path& png, int x, int y, int w, int h, const std::string& colour) {
    auto out = mask(png, x, y, w, h, colour, "%@");
    if (!out) return -1;
    const auto cross = out->find('x');
    return cross == std::string::npos ? -1 : std::atol(out->c_str() + cross + 1);
  }

  // The box around the dark pixels (text, not the light fills) of a
  // rectangle; width and height 0 when there are none.
  struct Box {
    int w = 0, h = 0, x = 0, y = 0;
  };
  Box ink_box(const fs::path& png, int x, int y, int w, int h) {
    Box b;
    auto out = run({"convert", png.string(), "-crop",
                    std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y),
                    "+repage", "-colorspace", "Gray", "-threshold", "45%", "-negate", "-format", "%@", "info:"});
    if (!out || std::sscanf(out->c_str(), "%dx%d+%d+%d", &b.w, &b.h, &b.x, &b.y) != 4) return Box{-1, -1, 0, 0};
    if (b.w > 0) b.x += x, b.y += y;
    return b;
  }

  // Screenshots until `ok` holds for one (a generous limit for slow runs).
  std::optional<fs::path> shot_until(const std::string& name, const std::function<bool(const fs::path&)>& ok,
                                     int seconds = 120) {
    const auto limit = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < limit) {
      auto p = shot(name);
      if (ok(p)) return p;
      pause(400);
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

// The programs a test started, ended however the test ends.
struct Started {
  std::vector<pid_t> pids;
  pid_t program() const { return pids.size() > 1 ? pids[1] : -1; }
  ~Started() { gui::testing::kill_all(pids); }
};

// openbox, the first of the programs started; true once it manages the
// display.
inline bool start_window_manager(Session& s, gui::testing::Xvfb& x, Started& started) {
  const pid_t wm = gui::testing::spawn({"openbox", "--sm-disable"}, s.env);
  if (wm <= 0) return false;
  started.pids.push_back(wm);
  return gui::testing::wait_for_window_manager(x.display);
}

// openbox and the real program on the demo, its window moved to the
// screen's corner; true once the inbox shows (the picture kept as `shot`).
inline bool start_demo(Session& s, gui::testing::Xvfb& x, Started& started, const std::string& shot) {
  if (!start_window_manager(s, x, started)) return false;
  const pid_t program = gui::testing::spawn({kProgram, "--demo"}, s.env);
  if (program <= 0) return false;
  started.pids.push_back(program);
  std::optional<std::string> window = s.wait_for_window("Orbisk");
  if (!window) return false;
  s.run({"xdotool", "windowmove", *window, "0", "0"});
  return s.shot_until(shot, [&](const fs::path& p) {
    if (s.count(p, 232, 120, 380, 600, "#FFFDF9") > 50000) return true;
    s.run({"xdotool", "windowmove", *window, "0", "0"});  // ignored until the window is mapped
    return false;
  }, 120).has_value();
}

}  // namespace orbisk_ui::test
