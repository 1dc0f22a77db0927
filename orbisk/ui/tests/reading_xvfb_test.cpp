// The reading pane of the real program on a real X server with a window
// manager, driven with xdotool as a person would: attachments opened in two
// Orbisk windows at once, which share the attachments folder.
// Screenshots: attachments_*.png.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "orbisk/ui/tests/program_session.hpp"
#include "shared/platform/files.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
// Last: Xlib names such as None would meet the program's own.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;
using namespace orbisk_ui::test;

std::string read_file(const fs::path& p) { return platform::read_file(p, std::size_t(1) << 24).value_or(""); }

// The viewer the programs hand opened attachments to: a stand-in xdg-open,
// first on the session's PATH, that notes each file it was given.
struct Viewer {
  fs::path log;
  explicit Viewer(Session& s) : log(s.home / "opened.txt") {
    fs::create_directories(s.home / "bin");
    const fs::path opener = s.home / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    std::erase_if(s.env, [](const std::string& v) { return v.starts_with("PATH="); });
    s.env.push_back("PATH=" + (s.home / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
  }
  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) out.emplace_back(line);
    return out;
  }
  // The file handed over as the `n`th (from 1), once it came.
  std::optional<fs::path> opened(std::size_t n) const {
    std::optional<fs::path> got;
    wait_until([&] {
      auto all = files();
      if (all.size() >= n) got = all[n - 1];
      return got.has_value();
    }, 60);
    return got;
  }
};

// Two Orbisk windows of one user (the demo, twice), one attachments folder:
// the first opens the pinned mail's attachment twice and the user edits one
// of the two files in another program; the second window's start and exit
// leave both alone, its own opened file goes at its exit; the first's exit
// removes its untouched file and keeps the edited one.
TEST(OrbiskReadingOnXvfb, TwoWindowsShareTheAttachmentsFolderAndAnEditedAttachmentStays) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert", "openbox"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  Session s(x, "orbisk-attachments");
  Viewer viewer(s);
  Started started;
  ASSERT_TRUE(start_demo(s, x, started, "attachments_inbox.png")) << "the inbox never showed";
  const pid_t first = started.program();
  const std::string first_window = s.window;

  // The pinned conversation, its attachment chip (the PDF badge's fill).
  const auto open_attachment = [&](const std::string& shot, std::size_t n) -> std::optional<fs::path> {
    s.click(420, 175);
    Session::Box badge;
    const bool shown = s.shot_until(shot, [&](const fs::path& p) {
      auto out = s.mask(p, 640, 250, 900, 500, "#F6E4DE", "%@");
      return out && std::sscanf(out->c_str(), "%dx%d+%d+%d", &badge.w, &badge.h, &badge.x, &badge.y) == 4 &&
             badge.w > 15;
    }, 60).has_value();
    if (!shown) return std::nullopt;
    s.click(640 + badge.x + badge.w / 2, 250 + badge.y + badge.h / 2);
    return viewer.opened(n);
  };
  const auto edited = open_attachment("attachments_first.png", 1);
  ASSERT_TRUE(edited) << "the attachment was not handed to the viewer";
  const auto untouched = open_attachment("attachments_first_again.png", 2);
  ASSERT_TRUE(untouched) << "the second opening was not handed to the viewer";
  EXPECT_NE(edited->parent_path(), untouched->parent_path());
  EXPECT_EQ(edited->parent_path().parent_path(), s.home / "run" / "orbisk");
  const std::string pdf = read_file(*edited);
  ASSERT_TRUE(pdf.starts_with("%PDF")) << "not the attachment's bytes";
  // The user changes the opened file in another program and saves it there.
  std::ofstream(*edited, std::ios::app) << "\n% Notiz der Nutzerin\n";
  const std::string changed = read_file(*edited);

  // A second window of the same user.
  const pid_t second = spawn({kProgram, "--demo"}, s.env);
  ASSERT_GT(second, 0);
  started.pids.push_back(second);
  std::optional<std::string> second_window;
  wait_until([&] {
    auto found = s.run({"xdotool", "search", "--name", "^Orbisk$"});
    std::istringstream ids(found.value_or(""));
    for (std::string id; std::getline(ids, id);)
      if (!id.empty() && id != first_window) second_window = id;
    return second_window.has_value();
  }, 120);
  ASSERT_TRUE(second_window) << "no second window";
  s.window = *second_window;
  ASSERT_TRUE(s.shot_until("attachments_second.png", [&](const fs::path& p) {
    auto at = s.geometry(*second_window);
    if (at["X"] == 0 && at["Y"] == 0) return s.count(p, 232, 120, 380, 600, "#FFFDF9") > 50000;
    s.run({"xdotool", "windowmove", *second_window, "0", "0"});  // ignored until the window is mapped
    return false;
  }, 120)) << "the second window's inbox never showed";
  EXPECT_EQ(read_file(*edited), changed) << "the second window's start removed the first one's attachment";
  EXPECT_TRUE(fs::exists(*untouched)) << "the second window's start removed the first one's attachment";

  const auto theirs = open_attachment("attachments_second_open.png", 3);
  ASSERT_TRUE(theirs) << "the second window's attachment was not handed to the viewer";
  kill(second, SIGTERM);
  EXPECT_EQ(wait_for(second, 60), 0);
  EXPECT_FALSE(fs::exists(theirs->parent_path())) << "the second window left its own attachment behind";
  EXPECT_EQ(read_file(*edited), changed) << "the second window's exit removed the first one's attachment";
  EXPECT_TRUE(fs::exists(*untouched)) << "the second window's exit removed the first one's attachment";

  kill(first, SIGTERM);
  EXPECT_EQ(wait_for(first, 60), 0);
  EXPECT_FALSE(fs::exists(untouched->parent_path())) << "the untouched attachment stayed";
  EXPECT_EQ(read_file(*edited), changed) << "the edited attachment was removed";
}

}  // namespace
