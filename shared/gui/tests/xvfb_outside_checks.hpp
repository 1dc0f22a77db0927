#pragma once
// Checks that a program survives what the desktop does behind its back: its
// file dialog's helper ended from outside, its clipboard window destroyed by
// another client, clipboard requests whose windows are gone before the
// answer, a large text pasted from another program, an owner that stops
// sending in the middle of one. Each program's window tests run them with
// a row of its own (the program, a real document, its keys). Header-only, with gtest; the test
// links dep::x11 and platform.

#include <gtest/gtest.h>

#include <locale.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_outside.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/tests/patience.hpp"

namespace gui::testing {

// A file of the shared corpus of real documents, which lies beside the
// repository (or beside the folder of work trees); empty when it is not there.
inline std::filesystem::path corpus_file(const std::string& relative) {
  const std::filesystem::path repo = QUENLOFT_SOURCE_DIR;
  for (const auto& base : {repo.parent_path(), repo.parent_path().parent_path()})
    if (auto p = base / "shared" / "corpus" / "poi" / relative; std::filesystem::exists(p)) return p;
  return {};
}

class OutsideRun;

struct OutsideCase {
  std::string program;                        // path of the executable
  std::filesystem::path document;             // a real file it opens, copied first; may be empty
  std::vector<std::string> args;              // before the document
  std::vector<std::string> env;               // NAME=value on top of the display's
  std::string save_as = "ctrl+shift+s";       // opens the save dialog
  std::vector<std::string> copy = {"ctrl+a", "ctrl+c"};
  // LANG naming a locale this system lacks, in a language whose save
  // dialog has a title or file type beyond ASCII.
  std::string missing_locale = "xx_YY.UTF-8";
  // For programs whose dialogs and copies need clicks: they replace the
  // keys above when set.
  std::function<bool(OutsideRun&)> open_dialog;
  std::function<bool(OutsideRun&)> copy_text;
};

// One program on its own Xvfb with its own home, its errors in a file.
class OutsideRun {
 public:
  explicit OutsideRun(const OutsideCase& c, const std::string& locale = "C.UTF-8") : case_(c) {
    if (!x_.start("1400x900x24")) return;
    auto made = platform::make_temp_folder("outside-");
    if (!made) return;
    dir_ = std::move(*made);
    std::filesystem::create_directories(dir_.path() / "home");
    std::filesystem::create_directories(dir_.path() / "docs");
    if (!c.document.empty()) {
      copy_ = dir_.path() / "docs" / c.document.filename();
      std::filesystem::copy_file(c.document, copy_);
    }
    // Viewers the program hands files to: each start is noted, and it ends,
    // or stays while keep_viewers_open() holds, as xdg-open does while the
    // viewer it started is open.
    std::filesystem::create_directories(dir_.path() / "bin");
    const auto opener = dir_.path() / "bin" / "xdg-open";
    (void)platform::replace_file(opener, "#!/bin/sh\necho $$ > '" + viewer_pid_file().string() + "'\nprintf '%s\\n' \"$*\" >> '" +
                                             launches_file().string() + "'\nwhile [ -e '" + viewers_stay_file().string() +
                                             "' ]; do sleep 0.1; done\nexit 0\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    env_ = display_env_without(x_, {"HOME=", "XDG_CONFIG_HOME=", "QUENLOFT_DIALOGS=", "LANG=", "LC_", "LANGUAGE=",
                                    "PATH="});
    const char* path = std::getenv("PATH");
    env_.push_back("PATH=" + (dir_.path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
    env_.push_back("HOME=" + (dir_.path() / "home").string());
    env_.push_back("TALVO_KONTO_DIR=" + (dir_.path() / "home" / "talvo").string());
    env_.push_back("QUENLOFT_KEINE_UPDATES=1");
    env_.push_back("LANG=" + locale);
    for (const auto& e : c.env) env_.push_back(e);
    std::string line = "exec";
    for (const auto& a : std::vector<std::string>{c.program}) line += " '" + a + "'";
    for (const auto& a : c.args) line += " '" + a + "'";
    if (!copy_.empty()) line += " '" + copy_.string() + "'";
    line += " 2> '" + (dir_.path() / "stderr.txt").string() + "'";
    program_ = std::make_unique<Program>(spawn({"/bin/sh", "-c", line}, env_));
  }

  bool started() const { return program_ && program_->pid > 0; }
  pid_t pid() const { return program_->pid; }
  const std::string& display() const { return x_.display; }
  const std::vector<std::string>& env() const { return env_; }
  const std::filesystem::path& document() const { return copy_; }
  const std::filesystem::path& folder() const { return dir_.path(); }
  bool alive() const { return program_->alive(); }

  std::filesystem::path launches_file() const { return dir_.path() / "launches.log"; }
  std::filesystem::path viewers_stay_file() const { return dir_.path() / "viewers-stay"; }
  std::filesystem::path viewer_pid_file() const { return dir_.path() / "viewer.pid"; }
  // How often the program started a viewer.
  int launches() const {
    auto text = platform::read_file(launches_file(), 1u << 20);
    return text ? int(std::count(text->begin(), text->end(), '\n')) : 0;
  }

  // While set, the viewers started stay open until it is cleared (or the
  // run ends).
  void keep_viewers_open(bool stay) {
    if (stay)
      (void)platform::replace_file(viewers_stay_file(), "");
    else
      std::filesystem::remove(viewers_stay_file());
  }
  // Whether the viewer started last is still open.
  bool viewer_open() const {
    auto text = platform::read_file(viewer_pid_file(), 64);
    if (!text) return false;
    const pid_t viewer = pid_t(std::atoi(text->c_str()));
    return viewer > 0 && ::kill(viewer, 0) == 0;
  }

  std::string errors() const {
    auto text = platform::read_file(dir_.path() / "stderr.txt", 16u << 20);
    return text ? *text : std::string();
  }

  // The program's window, focused, once it shows.
  std::string window(int seconds = 180) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline && alive()) {
      if (auto out = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid())}, env_);
          out && !out->empty()) {
        const std::string id = out->substr(0, out->find('\n'));
        run_tool({"xdotool", "windowfocus", "--sync", id}, env_, 30);
        return id;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return {};
  }

  // Whether the program's event loop runs: its window answers the window
  // manager's ping within `seconds`.
  bool answers(int seconds = 120) {
    const std::string id = window(seconds);
    return !id.empty() && wait_until_answering(x_.display, std::stoul(id), seconds);
  }

  bool open_dialog() { return case_.open_dialog ? case_.open_dialog(*this) : keys({case_.save_as}); }
  bool copy_text() { return case_.copy_text ? case_.copy_text(*this) : keys(case_.copy); }

  // A click at a point of the program's window, as a hand would: move, press, release.
  bool click(int x, int y) {
    const std::string id = window(30);
    if (id.empty()) return false;
    return run_tool({"xdotool", "mousemove", "--window", id, std::to_string(x), std::to_string(y)}, env_) &&
           run_tool({"xdotool", "mousedown", "1"}, env_) && run_tool({"xdotool", "mouseup", "1"}, env_);
  }

  // The colour ("srgb(r,g,b)") of a point of the screen, from a screenshot.
  std::string screen_pixel(int x, int y) {
    const auto png = dir_.path() / "screen.png";
    if (!run_tool({"import", "-window", "root", png.string()}, env_)) return {};
    return pixel(png, x, y);
  }

  bool keys(const std::vector<std::string>& combos) {
    const std::string id = window(30);
    if (id.empty()) return false;
    for (const auto& k : combos)
      if (!run_tool({"xdotool", "key", "--clearmodifiers", "--window", id, k}, env_)) return false;
    return true;
  }

  // Whether the program is still running after `seconds` more.
  bool alive_after(int seconds) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!alive()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return alive();
  }

 private:
  OutsideCase case_;
  Xvfb x_;
  platform::TempFolder dir_;
  std::filesystem::path copy_;
  std::vector<std::string> env_;
  std::unique_ptr<Program> program_;
};

// The save dialog's helper is ended from outside twice (TERM, then KILL):
// both count as cancelled; the program keeps running, brings the dialog up
// again on the next request, reports nothing and leaves the document as it
// was.
inline void check_dialog_helper_ended_from_outside(const OutsideCase& c) {
  OutsideRun run(c);
  ASSERT_TRUE(run.started());
  const bool has_document = !run.document().empty();
  std::string before;
  if (has_document) {
    auto read = platform::read_file(run.document(), 64u << 20);
    ASSERT_TRUE(read.has_value());
    before = std::move(*read);
  }
  ASSERT_FALSE(run.window().empty()) << "no window; its errors:\n" << run.errors();
  // The program owns the clipboard, so the dialog's toolkit asks it for the
  // clipboard's forms while it starts.
  ASSERT_TRUE(run.copy_text());
  for (int signal : {SIGTERM, SIGKILL}) {
    ASSERT_TRUE(run.open_dialog());
    const pid_t helper = wait_for_descendant(run.pid(), "zenity", 90);
    ASSERT_GT(helper, 0) << "the save dialog did not start; errors:\n" << run.errors();
    // Ended once its window is up, as a user's task manager would.
    EXPECT_TRUE(wait_for_window_of(run.display(), helper, 90));
    ASSERT_EQ(kill(helper, signal), 0);
    ASSERT_TRUE(run.alive_after(3)) << "the program ended; its errors:\n" << run.errors();
  }
  // Still answering: the same keys bring the dialog up once more.
  ASSERT_TRUE(run.open_dialog());
  const pid_t again = wait_for_descendant(run.pid(), "zenity", 90);
  EXPECT_GT(again, 0) << "the program no longer answers; errors:\n" << run.errors();
  if (again > 0) {
    EXPECT_TRUE(wait_for_window_of(run.display(), again, 90));
    kill(again, SIGTERM);
    ASSERT_TRUE(run.alive_after(2)) << "the program ended; its errors:\n" << run.errors();
  }
  if (has_document) {
    const auto after = platform::read_file(run.document(), 64u << 20);
    EXPECT_TRUE(after && *after == before) << "the document changed";
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(run.folder() / "docs")) ++files;
  EXPECT_EQ(files, has_document ? 1u : 0u) << "a file was written beside the document";
  const std::string errors = run.errors();
  EXPECT_EQ(errors.find("could not be shown"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("X Error"), std::string::npos) << errors;
}

// The program owns the clipboard; other clients ask for it with windows
// that are gone before the answer, then destroy the owner's window. The
// program keeps running and a later copy owns the clipboard again and
// answers.
inline void check_clipboard_windows_gone(const OutsideCase& c) {
  OutsideRun run(c);
  ASSERT_TRUE(run.started());
  ASSERT_FALSE(run.window().empty()) << "no window; its errors:\n" << run.errors();
  XClipboard clip(run.display());
  ASSERT_TRUE(clip.ok());
  // Keys sent while the document is still being laid out may be lost.
  Window owner = None;
  for (int attempt = 0; attempt < 6 && owner == None; ++attempt) {
    ASSERT_TRUE(run.copy_text());
    owner = clip.wait_for_owner(10);
  }
  ASSERT_NE(owner, Window(None)) << "the copy did not take the clipboard";

  clip.ask_and_vanish(20);
  ASSERT_TRUE(run.alive_after(3)) << "the program ended; its errors:\n" << run.errors();
  EXPECT_TRUE(clip.text(60).has_value()) << "the clipboard no longer answers";

  clip.destroy(owner);
  ASSERT_TRUE(run.alive_after(2)) << "the program ended; its errors:\n" << run.errors();
  ASSERT_TRUE(run.copy_text());
  EXPECT_NE(clip.wait_for_owner(60), Window(None)) << "a copy after the window was destroyed took no clipboard";
  EXPECT_TRUE(clip.text(60).has_value()) << "the clipboard no longer answers";
  ASSERT_TRUE(run.alive_after(2)) << "the program ended; its errors:\n" << run.errors();
  EXPECT_EQ(run.errors().find("X Error"), std::string::npos) << run.errors();
}

// With LANG naming a locale this system does not have, Save as still shows
// the dialog, and the path typed into it is where the document is written.
// The dialog's texts go beyond ASCII, which the helper refuses in a locale
// it cannot load.
inline void check_save_in_a_missing_locale(const OutsideCase& c) {
  if (locale_t l = newlocale(LC_ALL_MASK, c.missing_locale.c_str(), locale_t(0))) {
    freelocale(l);
    GTEST_SKIP() << c.missing_locale << " is installed here";
  }
  OutsideRun run(c, c.missing_locale);
  ASSERT_TRUE(run.started());
  ASSERT_FALSE(run.window().empty()) << "no window; its errors:\n" << run.errors();
  ASSERT_TRUE(run.keys({c.save_as}));
  const pid_t helper = wait_for_descendant(run.pid(), "zenity", 90);
  ASSERT_GT(helper, 0) << "the save dialog did not start; errors:\n" << run.errors();
  {
    // The kernel names the process before it has laid out its arguments, so
    // an exec still under way reads back empty for a moment.
    std::string args;
    for (const auto deadline = deadline_in(30); args.empty() && std::chrono::steady_clock::now() < deadline;) {
      std::ifstream in("/proc/" + std::to_string(helper) + "/cmdline", std::ios::binary);
      args.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (args.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(args.empty()) << "the dialog's arguments cannot be read";
    bool beyond_ascii = false;
    for (std::size_t at = 0; at < args.size();) {
      const std::size_t end = std::min(args.find('\0', at), args.size());
      const std::string_view arg(args.data() + at, end - at);
      if (arg.starts_with("--title=") || arg.starts_with("--file-filter="))
        beyond_ascii = beyond_ascii || std::any_of(arg.begin(), arg.end(), [](char ch) { return ch & 0x80; });
      at = end + 1;
    }
    EXPECT_TRUE(beyond_ascii) << "the dialog's title and file types are plain ASCII, which any locale takes";
  }
  ASSERT_TRUE(wait_for_window_of(run.display(), helper, 90)) << "the dialog showed no window; errors:\n"
                                                             << run.errors();
  auto ids = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(helper)}, run.env());
  ASSERT_TRUE(ids && !ids->empty());
  const std::string dialog = ids->substr(0, ids->find('\n'));
  const auto target = run.document().parent_path() / ("saved" + c.document.extension().string());
  // The name field has the focus with the proposed name selected.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(run_tool({"xdotool", "windowfocus", "--sync", dialog, "key", "ctrl+a"}, run.env()));
  ASSERT_TRUE(type_fast(target.string(), run.env()));
  ASSERT_TRUE(keys_fast({"Return"}, run.env()));
  EXPECT_TRUE(wait_for_file(target, 120)) << "nothing was written to " << target << "; errors:\n" << run.errors();
  EXPECT_TRUE(run.alive());
}

// Print pressed ten times in a row prints once: the presses made while the
// print is prepared open no further viewers. A press a while later prints
// again.
inline void check_print_presses_open_one_viewer(const OutsideCase& c) {
  OutsideRun run(c);
  ASSERT_TRUE(run.started());
  ASSERT_FALSE(run.window().empty()) << "no window; its errors:\n" << run.errors();
  ASSERT_TRUE(run.answers()) << "the window does not answer; its errors:\n" << run.errors();
  // In one quick run, as an impatient hand presses: a tool started for each
  // press would spread them over seconds on a busy machine.
  ASSERT_FALSE(run.window().empty());
  ASSERT_TRUE(keys_fast(std::vector<std::string>(10, "ctrl+p"), run.env()));
  const auto launched = [&](int n, int seconds) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (run.launches() < n && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return run.launches() >= n;
  };
  ASSERT_TRUE(launched(1, 120)) << "no viewer was started; errors:\n" << run.errors();
  launched(2, 8);  // time for any further viewer to start
  EXPECT_EQ(run.launches(), 1);
  ASSERT_TRUE(run.keys({"ctrl+p"}));
  EXPECT_TRUE(launched(2, 120)) << "a later print started no viewer";
  EXPECT_TRUE(run.alive());
}

// Print hands the PDF to a viewer that stays open, as xdg-open stays while
// the viewer it started is open: the window answers meanwhile as it does at
// rest (the control, measured first).
inline void check_print_while_the_viewer_stays_open(const OutsideCase& c) {
  OutsideRun run(c);
  ASSERT_TRUE(run.started());
  ASSERT_FALSE(run.window().empty()) << "no window; its errors:\n" << run.errors();
  ASSERT_TRUE(run.answers()) << "the window does not answer; its errors:\n" << run.errors();
  const Window window = std::stoul(run.window());
  PingProbe probe(run.display());
  ASSERT_TRUE(probe.ok());
  Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(window)) << "the window at rest is the control";
  run.keep_viewers_open(true);
  ASSERT_TRUE(run.keys({"ctrl+p"}));
  ASSERT_TRUE(platform::testing::wait_until([&] { return run.launches() >= 1; }, 120))
      << "no viewer was started; errors:\n" << run.errors();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(answering.answers(window, 2.0)) << "ping " << i << ": " << answering.said();
  EXPECT_TRUE(run.viewer_open()) << "the viewer ended before the window was asked";
  run.keep_viewers_open(false);
  EXPECT_TRUE(run.alive());
}

// Another program's text of two megabytes, sent in pieces, pasted with
// Ctrl+V into the field that has the keys in `window`, and "xyz" typed right
// after: the program reads the pieces and then takes the text in while
// the window answers as it does at rest (the control, measured first), and
// the field then holds every byte with "xyz" behind it (its line breaks as
// spaces in a field of one line).
inline void check_paste_in_pieces(const std::string& display, const std::string& window, bool one_line = false) {
  PingProbe probe(display);
  ASSERT_TRUE(probe.ok());
  Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(window))) << "the window at rest is the control";
  const std::string text = lines_of_text(2'000'000);
  std::string want = text + "xyz";
  if (one_line) std::replace(want.begin(), want.end(), '\n', ' ');
  const PieceRound round = paste_in_pieces(display, window, text, "xyz", answering);
  EXPECT_TRUE(round.reading) << "the program did not read the pieces";
  EXPECT_TRUE(round.answered) << round.said;
  EXPECT_TRUE(round.answered_inserting) << "while the text went in: " << round.said_inserting;
  ASSERT_TRUE(round.copied) << "no copy of the field's text";
  EXPECT_EQ(round.copied->size(), want.size());
  EXPECT_TRUE(*round.copied == want) << "the field holds other text than was pasted and typed";
}

// Ctrl+V (or `paste_keys`) into the window while the clipboard's owner
// starts sending a text in pieces and then stops: the window answers as it
// does at rest all the while, through the time a reader waits for a piece
// and past it, and again once the owner has gone.
inline void check_owner_that_stops(const std::string& display, const std::string& window,
                                   const std::vector<std::string>& paste_keys = {"ctrl+v"}) {
  PingProbe probe(display);
  ASSERT_TRUE(probe.ok());
  Answering answering(probe);
  const Window w = std::stoul(window);
  ASSERT_TRUE(answering.measure_control(w)) << "the window at rest is the control";
  const std::vector<std::string> env = {"DISPLAY=" + display};
  {
    // Three pieces: the owner sends two and keeps the last.
    PiecewiseClipboard owner(display, lines_of_text(40'000));
    ASSERT_TRUE(owner.owns());
    owner.send_slowly(true);
    ASSERT_TRUE(keys_fast(paste_keys, env));
    ASSERT_TRUE(owner.wait_until_reading(120)) << "the program did not start reading";
    // A reader waits some seconds for a piece: the asks run on past that,
    // and past a second reading of as long.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(9);
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
      ASSERT_TRUE(answering.answers(w, 0.5)) << "ask " << i << " after the owner stopped: " << answering.said();
    }
  }
  EXPECT_TRUE(answering.answers(w, 0.5)) << "once the owner has gone: " << answering.said();
}

}  // namespace gui::testing
