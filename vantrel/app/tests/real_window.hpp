#pragma once
// The real program under an Xvfb of its own, with a temporary home folder, a
// fake save dialog that answers queued paths, keys and typing by xdotool,
// screenshots, and python-docx to make and read documents.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/process.hpp"
#include "vantrel/app/tests/env.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"
#include "shared/platform/tests/patience.hpp"

namespace vantrel_app::test {

namespace fs = std::filesystem;

inline const fs::path kWindowArtefacts = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_app";

// Runs a program to its end and returns what it wrote.
inline std::string run_output(const std::vector<std::string>& argv,
                              const std::vector<std::pair<std::string, std::string>>& env = {}) {
  platform::RunOptions o;
  o.extra_env = env;
  o.time_limit = platform::testing::patient(120);
  auto r = platform::run_program(argv, o);
  return r ? r->out : std::string();
}

inline std::string python(const std::string& script, std::vector<std::string> args = {}) {
  args.insert(args.begin(), {"/usr/bin/python3", "-c", script});
  return run_output(args);
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    if (python("import docx; print('ok')") != "ok\n") GTEST_SKIP() << "python3-docx is missing";
    ASSERT_TRUE(x.start(screen()));
    fs::create_directories(kWindowArtefacts);
    // The save dialog: logs its arguments, answers one queued path per call.
    write_text(home / "fake" / "zenity",
               "#!/bin/sh\necho \"$@\" >> \"" + (home / "fake" / "args.log").string() + "\"\na=\"" +
                   (home / "fake" / "answers").string() +
                   "\"\nif [ -s \"$a\" ]; then head -n1 \"$a\"; sed -i 1d \"$a\"; exit 0; fi\nexit 1\n");
    chmod((home / "fake" / "zenity").c_str(), 0755);
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 10);
    }
    if (wm > 0) {
      kill(wm, SIGKILL);
      gui::testing::wait_for(wm, 10);
    }
  }

  // A window manager on the test's server (openbox), as a desktop has one:
  // pop-ups, focus and the screen's edges behave as users meet them.
  void window_manager() {
    if (!gui::testing::on_path("openbox")) GTEST_SKIP() << "openbox is missing";
    wm = gui::testing::spawn({"openbox", "--sm-disable"}, gui::testing::display_env(x));
    ASSERT_GT(wm, 0);
    // It has taken the screen once it names itself on the root window.
    for (int i = 0; i < 100 * gui::testing::patience(); ++i) {
      if (run_output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, xenv()).find("window id") != std::string::npos)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  // The test server's one screen: width x height x depth.
  virtual std::string screen() const { return "1600x1000x24"; }

  std::vector<std::pair<std::string, std::string>> xenv() const { return {{"DISPLAY", x.display}}; }

  void start(std::vector<std::string> args, const std::string& language, std::vector<std::string> extra_env = {}) {
    std::vector<std::string> env = gui::testing::display_env(x);
    std::erase_if(env, [](const std::string& s) {
      return s.rfind("HOME=", 0) == 0 || s.rfind("APPDATA=", 0) == 0 || s.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
             s.rfind("TALVO_", 0) == 0 || s.rfind("QUENLOFT_", 0) == 0;
    });
    env.push_back("HOME=" + home.path().string());
    env.push_back("TALVO_KONTO_DIR=" + (home / "talvo").string());
    env.push_back("QUENLOFT_KEINE_UPDATES=1");
    env.push_back("QUENLOFT_DIALOGS=" + (home / "fake" / "zenity").string());
    env.push_back("TALVO_SPRACHE=" + language);
    for (auto& e : extra_env) {
      // One that names a variable already set takes its place.
      const std::string name = e.substr(0, e.find('=') + 1);
      std::erase_if(env, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
      env.push_back(std::move(e));
    }
    args.insert(args.begin(), VANTREL_PROGRAM);
    if (!stderr_to.empty())  // the same process, its error output in a file
      args.insert(args.begin(), {"sh", "-c", "exec \"$0\" \"$@\" 2>>\"" + stderr_to.string() + "\""});
    started = {args, env};
    pid = gui::testing::spawn(args, env);
    ASSERT_GT(pid, 0);
  }

  // The id of the window titled `title`, focused, once it is there.
  //
  // Under a whole suite's load, a program now and then sits in its event loop
  // with no window on the test's server (it starts in a second on its own);
  // the first window after a start therefore gets one fresh start.
  std::string wait_for_window(const std::string& title, int seconds = 180) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto until = gui::testing::deadline_in(seconds);
      while (std::chrono::steady_clock::now() < until) {
        std::string id = run_output({"xdotool", "search", "--name", "^" + title + "$"}, xenv());
        if (!id.empty()) {
          started.reset();
          id = id.substr(0, id.find('\n'));
          run_output({"xdotool", "windowfocus", "--sync", id}, xenv());
          asked = id;
          settle();
          return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (!started || pid <= 0) break;
      kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 10);
      pid = gui::testing::spawn(started->first, started->second);
      started.reset();
    }
    return {};
  }
  // Until the program has taken the input sent so far and drawn what it
  // does: the last window found answers pings, one per turn of its event
  // loop, enough for a click's press and release to get frames of their
  // own and the frame after; then the window holds still (a banner or a
  // list may slide). A window that the input closed has nothing more to
  // wait for.
  void settle() {
    if (asked.empty()) return;
    gui::testing::PingProbe probe(x.display);
    ASSERT_TRUE(probe.ok());
    const auto deadline = gui::testing::deadline_in(120);
    for (int answers = 0; answers < 4 && std::chrono::steady_clock::now() < deadline;) {
      if (probe.ping(std::stoul(asked), 2)) {
        ++answers;
        continue;
      }
      if (run_output({"xdotool", "getwindowname", asked}, xenv()).empty()) return;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the window does not answer";
    const auto g = gui::testing::window_geometry(asked, gui::testing::display_env(x));
    EXPECT_TRUE(gui::testing::screen_at_rest(x.display, g.x, g.y, g.w, g.h)) << "the window does not hold still";
  }
  // A fixed stretch: what a caller measures over, or its pace between looks.
  static void settle(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void key(const std::string& keys) {
    run_output({"xdotool", "key", "--clearmodifiers", "--delay", "120", keys}, xenv());
    settle();
  }
  // Several keys, one after another.
  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers", "--delay", "250"};
    argv.insert(argv.end(), names.begin(), names.end());
    run_output(argv, xenv());
    settle();
  }
  // One xdotool step, without waiting for the window (which may be held);
  // true when it ran.
  bool xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    platform::RunOptions o;
    o.time_limit = platform::testing::patient(120);
    o.extra_env = xenv();
    auto r = platform::run_program(args, o);
    return r && r->exit_code == 0;
  }
  void type(const std::string& text) {
    run_output({"xdotool", "type", "--delay", "1", text}, xenv());
    settle();
  }
  // Types ASCII text by key names at 1 ms a key, a line feed as Return.
  void type_keys(const std::string& text) {
    ASSERT_TRUE(gui::testing::type_fast(text, gui::testing::display_env(x)));
    settle();
  }
  fs::path shot(const std::string& name) {
    fs::path p = kWindowArtefacts / name;
    run_output({"import", "-window", "root", p.string()}, xenv());
    return p;
  }
  bool wait_for_file(const fs::path& p, int seconds = 60) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(p) && fs::file_size(p) > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void answer(const fs::path& p) { std::ofstream(home / "fake" / "answers", std::ios::app) << p.string() << "\n"; }
  // Save As through the fake dialog; true once the file is written.
  bool save_as(const fs::path& p) {
    answer(p);
    key("ctrl+shift+s");
    return wait_for_file(p);
  }

  // Runs a command through the title row's search field.
  void command(const std::string& query) {
    key("ctrl+f");
    run_output({"xdotool", "type", "--delay", "20", query}, xenv());
    settle();
    key("Return");
  }

  gui::testing::Xvfb x;
  TempDir home;
  pid_t pid = -1;
  pid_t wm = -1;
  std::string asked;  // the last window found, which settle() asks
  fs::path stderr_to;  // where started programs write their error output; empty: the test's
  // The last start, until its first window shows.
  std::optional<std::pair<std::vector<std::string>, std::vector<std::string>>> started;
};

// The lines of text a screenshot shows in the middle half of the window,
// below the ribbon and its ruler and above the status bar: of each band of
// rows with dark pixels, its first and last row and its leftmost and
// rightmost dark column, top to bottom.
struct TextLine {
  int top = 0, bottom = 0, left = 0, right = 0;
};
inline std::vector<TextLine> text_lines(const fs::path& png) {
  std::string out = python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("L")
w, h = im.size
px = im.load()
rows = [y for y in range(h * 22 // 100, h - 80) if min(px[x, y] for x in range(w // 4, 3 * w // 4)) < 140]
bands = []
for y in rows:
    if bands and y - bands[-1][1] <= 1:
        bands[-1][1] = y
    else:
        bands.append([y, y])
for a, b in bands:
    xs = [x for x in range(w // 4, 3 * w // 4) if min(px[x, y] for y in range(a, b + 1)) < 140]
    print(a, b, xs[0], xs[-1])
)PY",
                           {png.string()});
  std::vector<TextLine> lines;
  std::istringstream in(out);
  for (TextLine l; in >> l.top >> l.bottom >> l.left >> l.right;) lines.push_back(l);
  return lines;
}
// The first and last row of each line, as above.
inline std::vector<std::pair<int, int>> text_rows(const fs::path& png) {
  std::vector<std::pair<int, int>> rows;
  for (const TextLine& l : text_lines(png)) rows.emplace_back(l.top, l.bottom);
  return rows;
}

// The texts of a DOCX's body paragraphs, one per line.
inline std::vector<std::string> docx_paragraphs(const fs::path& p) {
  std::string out = python(R"PY(
import docx, sys
for p in docx.Document(sys.argv[1]).paragraphs:
    print(p.text)
)PY",
                           {p.string()});
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t nl = out.find('\n', at);
    if (nl == std::string::npos) nl = out.size();
    lines.push_back(out.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

}  // namespace vantrel_app::test
