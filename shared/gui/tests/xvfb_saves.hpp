#pragma once
// A document program on a test's own X server under a window manager, met
// the way saves meet the world: the file it opened replaced by another
// program, the leftover of a save that was killed beside it, a folder that
// refuses new files. The desktop's dialogs are the real zenity, except the
// file chooser, which answers the path the test names. Each program's window
// tests drive their own keys and answers on top. Header-only; the test links
// the platform library.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_processes.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"

namespace gui::testing {

// The temporary sibling a save of `file` leaves when it is killed halfway,
// named as the platform names it for a process that is gone by now.
inline std::filesystem::path plant_killed_save(const std::filesystem::path& file) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const auto sibling =
      file.parent_path() / ("." + file.filename().string() + ".tmp-" + std::to_string(gone) + "-0");
  std::ofstream(sibling, std::ios::binary) << "half of a save";
  return sibling;
}

// Another program's save of `file`: new bytes under a new inode, as editors
// write it.
inline bool replace_from_outside(const std::filesystem::path& file, const std::string& bytes) {
  return platform::replace_file(file, bytes).has_value();
}

inline std::string read_all(const std::filesystem::path& file) {
  auto bytes = platform::read_file(file, std::size_t(1) << 30);
  return bytes ? *bytes : std::string();
}

// Another program's change of `file` in place: one byte other, the same
// size and inode, and its modification time put back, as some tools do.
// The bytes the file holds now; empty when it could not be changed.
inline std::string change_in_place_keeping_time(const std::filesystem::path& file) {
  struct stat before;
  if (::stat(file.c_str(), &before) != 0 || before.st_size == 0) return {};
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return {};
  const off_t at = before.st_size / 2;
  char byte = 0;
  bool ok = ::pread(fd, &byte, 1, at) == 1;
  byte = char(byte ^ 0x20);
  ok = ok && ::pwrite(fd, &byte, 1, at) == 1;
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ok = ::futimens(fd, times) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  struct stat after;
  ok = ok && ::stat(file.c_str(), &after) == 0 && after.st_size == before.st_size && after.st_ino == before.st_ino &&
       after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
  return ok ? read_all(file) : std::string();
}

// The entries of a folder, by name.
inline std::vector<std::string> folder_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder that refuses new files while the value lives: read-only for a
// user, immutable (chattr +i) for root. `ok()` is false where neither works
// (no chattr, a file system without the flag): such a test skips.
class RefusingFolder {
 public:
  explicit RefusingFolder(std::filesystem::path folder) : folder_(std::move(folder)) { on_ = set(true); }
  ~RefusingFolder() {
    if (on_) set(false);
  }
  RefusingFolder(const RefusingFolder&) = delete;
  RefusingFolder& operator=(const RefusingFolder&) = delete;
  bool ok() const { return on_; }

 private:
  bool set(bool refuse) {
    if (::geteuid() != 0) return ::chmod(folder_.c_str(), refuse ? 0555 : 0755) == 0;
    auto r = platform::run_program({"chattr", refuse ? "+i" : "-i", folder_.string()});
    return r && r->exit_code == 0;
  }
  std::filesystem::path folder_;
  bool on_ = false;
};

// Whether `now` shows a modal dialog that was not there in `before`: its
// backdrop dims at least a quarter of the screen (the program's window) by
// `levels` grey levels. Independent of where the window manager put the
// window.
inline bool dimmed_since(const Picture& before, const Picture& now, int levels = 25) {
  if (before.width != now.width || before.height != now.height || now.empty()) return false;
  long n = 0;
  for (int y = 0; y < now.height; ++y)
    for (int x = 0; x < now.width; ++x) {
      const auto a = before.at(x, y), b = now.at(x, y);
      if (grey_level(a[0], a[1], a[2]) - grey_level(b[0], b[1], b[2]) >= levels) ++n;
    }
  return n * 4 > long(now.width) * long(now.height);
}

// One program on its own Xvfb with openbox, its own home and a folder
// "docs" for its files; `screen` is the screen's width x height x depth.
class SaveSession {
  static constexpr std::string_view kProposedName = "@proposed";

 public:
  explicit SaveSession(std::string artefacts, const std::string& screen = "1600x1000x24")
      : artefacts_(std::move(artefacts)) {
    if (!x_.start(screen)) return;
    auto made = platform::make_temp_folder("saves-");
    if (!made) return;
    dir_ = std::move(*made);
    for (const char* sub : {"home", "docs", "bin"}) std::filesystem::create_directories(dir_.path() / sub);
    // The dialog program: the file chooser answers the queued path, or the
    // path it was asked to propose (as Return in the real one would), or is
    // cancelled; everything else is the real zenity on the screen.
    const std::string real = real_zenity();
    const auto script = dir_.path() / "bin" / "zenity";
    (void)platform::replace_file(
        script, "#!/bin/sh\nd='" + (dir_.path() / "bin").string() +
                    "'\nprintf '%s\\n' \"$*\" >> \"$d/dialogs.log\"\ncase \"$*\" in *--file-selection*)\n"
                    "  [ -s \"$d/answer\" ] || exit 1\n"
                    "  a=$(cat \"$d/answer\"); : > \"$d/answer\"\n"
                    "  if [ \"$a\" = '" + std::string(kProposedName) + "' ]; then\n"
                    "    for x in \"$@\"; do case \"$x\" in --filename=*) printf '%s\\n' \"${x#--filename=}\"; exit 0;; "
                    "esac; done; exit 1\n"
                    "  fi\n"
                    "  printf '%s\\n' \"$a\"; exit 0;;\n"
                    "esac\nexec '" + real + "' \"$@\"\n");
    ::chmod(script.c_str(), 0755);
    env_ = display_env_without(x_, {"HOME=", "XDG_CONFIG_HOME=", "APPDATA=", "QUENLOFT_DIALOGS=", "LANG=", "LC_",
                                    "LANGUAGE=", "TALVO_"});
    env_.push_back("HOME=" + home().string());
    env_.push_back("TALVO_KONTO_DIR=" + (home() / "talvo").string());
    env_.push_back("QUENLOFT_KEINE_UPDATES=1");
    env_.push_back("QUENLOFT_DIALOGS=" + script.string());
    env_.push_back("LANG=C.UTF-8");
    wm_ = spawn({"openbox", "--sm-disable"}, env_);
    ready_ = wm_ > 0 && !real.empty();
  }
  ~SaveSession() {
    program_.reset();
    if (wm_ > 0) {
      ::kill(wm_, SIGTERM);
      if (!wait_for(wm_, 10)) ::kill(wm_, SIGKILL);
    }
  }
  SaveSession(const SaveSession&) = delete;
  SaveSession& operator=(const SaveSession&) = delete;

  // Xvfb, openbox and zenity are there.
  bool ready() const { return ready_; }
  std::filesystem::path home() const { return dir_.path() / "home"; }
  std::filesystem::path docs() const { return dir_.path() / "docs"; }
  const std::vector<std::string>& env() const { return env_; }
  std::string errors() const { return read_all(dir_.path() / "stderr.txt"); }
  std::string dialogs_asked() const { return read_all(dir_.path() / "bin" / "dialogs.log"); }
  // The path the next file chooser answers.
  void answer_file_dialog(const std::filesystem::path& p) {
    (void)platform::replace_file(dir_.path() / "bin" / "answer", p.string() + "\n");
  }
  // The next file chooser answers the path the program proposed in it.
  void accept_proposed_file() { answer_file_dialog(kProposedName); }

  // Starts `argv` with `extra_env` (NAME=value) on top; its errors go to a file.
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> env = env_;
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    std::string line = "exec";
    for (const auto& a : argv) line += " '" + a + "'";
    line += " 2> '" + (dir_.path() / "stderr.txt").string() + "'";
    program_ = std::make_unique<Program>(spawn({"/bin/sh", "-c", line}, env));
    return program_->pid > 0;
  }
  pid_t pid() const { return program_ ? program_->pid : -1; }
  bool alive() const { return program_ && program_->alive(); }

  // The program's window, focused, once it shows.
  std::string window(int seconds = 180) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline && alive()) {
      if (auto out = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid())}, env_);
          out && !out->empty()) {
        const std::string id = out->substr(0, out->find('\n'));
        run_tool({"xdotool", "windowactivate", "--sync", id}, env_, 30);
        run_tool({"xdotool", "windowfocus", "--sync", id}, env_, 30);
        return id;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return {};
  }
  // Every window of the program on the screen, in the order the server
  // lists them; waits until there are at least `count`.
  std::vector<std::string> windows(std::size_t count, int seconds = 120) {
    std::vector<std::string> ids;
    const auto deadline = gui::testing::deadline_in(seconds);
    while (alive()) {
      ids.clear();
      if (auto out = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid())}, env_)) {
        std::stringstream in(*out);
        for (std::string line; std::getline(in, line);)
          if (!line.empty()) ids.push_back(line);
      }
      if (ids.size() >= count || std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return ids;
  }
  // Where a window lies once the window manager has placed it: the same
  // place twice in a row.
  Area settled_area(const std::string& id, int seconds = 30) {
    const auto deadline = gui::testing::deadline_in(seconds);
    auto last = window_geometry(id, env_);
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const auto now = window_geometry(id, env_);
      if ((now.x == last.x && now.y == last.y && now.w == last.w && now.h == last.h && now.w > 0) ||
          std::chrono::steady_clock::now() >= deadline)
        return {now.x, now.y, now.x + now.w, now.y + now.h};
      last = now;
    }
  }

  std::string title() {
    const std::string id = window(30);
    auto out = id.empty() ? std::nullopt : run_tool({"xdotool", "getwindowname", id}, env_);
    return out ? out->substr(0, out->find('\n')) : std::string();
  }
  // Waits until the window's title holds `part`.
  bool title_has(const std::string& part, int seconds = 120) {
    return title_until([&](const std::string& t) { return t.find(part) != std::string::npos; }, seconds);
  }
  // Waits until the window's title no longer holds `part`.
  bool title_lacks(const std::string& part, int seconds = 120) {
    return title_until([&](const std::string& t) { return !t.empty() && t.find(part) == std::string::npos; },
                       seconds);
  }
  template <class Holds>
  bool title_until(const Holds& holds, int seconds) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (holds(title())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  Area window_area() {
    const auto g = window_geometry(window(30), env_);
    return {g.x, g.y, g.x + g.w, g.y + g.h};
  }

  // Keys by their X names to the program's window, as the keyboard sends them.
  bool keys(const std::vector<std::string>& combos) { return !window(30).empty() && keys_fast(combos, env_); }
  // Text typed into the focused window at a millisecond per key.
  bool type(const std::string& text) { return !window(30).empty() && type_fast(text, env_); }
  bool click(int x, int y) { return hand_click(x, y, env_); }

  // A screenshot of the whole screen, kept under the artefacts as `name`.
  Picture shot(const std::string& name) {
    const auto png = dir_.path() / "shot.png";
    if (!run_tool({"import", "-window", "root", png.string()}, env_)) return {};
    keep_artefact(png, std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / artefacts_, name);
    return read_picture(png);
  }
  // Screenshots until one `shows` what is awaited; the last one, kept as `name`.
  template <class Shows>
  Picture shot_until(const std::string& name, const Shows& shows, int seconds = 90) {
    const auto deadline = gui::testing::deadline_in(seconds);
    for (;;) {
      Picture p = shot(name);
      if ((!p.empty() && shows(p)) || std::chrono::steady_clock::now() >= deadline) return p;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }

  // A dialog helper (zenity) of the program whose arguments hold `part`,
  // once its window is on the screen; -1 when none came.
  pid_t helper_with(const std::string& part, int seconds = 120) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      for (pid_t helper : descendants_named(pid(), "zenity"))
        if (helper_arguments(helper).find(part) != std::string::npos && has_window(x_.display, helper))
          return helper;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return -1;
  }
  // A helper's command line, its arguments joined by line feeds.
  static std::string helper_arguments(pid_t helper) {
    std::ifstream in("/proc/" + std::to_string(helper) + "/cmdline", std::ios::binary);
    std::string args{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::replace(args.begin(), args.end(), '\0', '\n');
    return args;
  }
  // The helper's window on the screen.
  Area helper_area(pid_t helper) {
    auto ids = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(helper)}, env_);
    if (!ids || ids->empty()) return {};
    const auto g = window_geometry(ids->substr(0, ids->find('\n')), env_);
    return {g.x, g.y, g.x + g.w, g.y + g.h};
  }
  // Keys to the helper's window.
  bool helper_keys(pid_t helper, const std::vector<std::string>& combos) {
    auto ids = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(helper)}, env_);
    if (!ids || ids->empty()) return false;
    const std::string id = ids->substr(0, ids->find('\n'));
    if (!run_tool({"xdotool", "windowactivate", "--sync", id}, env_, 30)) return false;
    // GTK takes no sent events: the keys go through XTEST to the focus.
    run_tool({"xdotool", "windowfocus", "--sync", id}, env_, 30);
    for (const auto& k : combos)
      if (!run_tool({"xdotool", "key", "--clearmodifiers", k}, env_)) return false;
    return true;
  }
  // Whether the helper has ended (or waits, a zombie, for its parent).
  static bool ended(pid_t helper, int seconds) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!process_entry(helper)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return !process_entry(helper);
  }

 private:
  static std::string real_zenity() {
    for (const char* p : {"/usr/bin/zenity", "/usr/local/bin/zenity", "/bin/zenity"})
      if (::access(p, X_OK) == 0) return p;
    return {};
  }

  std::string artefacts_;
  Xvfb x_;
  platform::TempFolder dir_;
  std::vector<std::string> env_;
  pid_t wm_ = -1;
  bool ready_ = false;
  std::unique_ptr<Program> program_;
};

}  // namespace gui::testing
