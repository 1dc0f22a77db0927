#pragma once
// A monkey for the real programs: random input from a fixed, logged seed
// through the real event path (xdotool on a test's own Xvfb) for a bounded
// time: clicks weighted to the menus and ribbons at the top, double and
// right clicks, drags, wheel turns, keys, shortcuts and typed text. Dialog
// helpers the program starts are answered (Escape or ended from outside),
// other helpers (viewers, browsers: a stand-in xdg-open comes first on PATH)
// are ended. It fails on a crash, a sanitizer report, a frame that keeps the
// window from answering for longer than the limit, or resident memory past a
// bound, and then prints the seed and the last events for a replay.
// A watcher pings the window without pause from a thread of its own; a
// frame that runs past the limit has the interface thread's stack taken
// (gdb) while it still runs, and that stack goes into the report.
//
// QUENLOFT_MONKEY_SECONDS (default 40) and QUENLOFT_MONKEY_SEED change the
// run; QUENLOFT_MONKEY_FRAME_SECONDS sets the frame limit in plain seconds
// (for long watched runs: 2); without it the limit is two seconds on a quiet
// machine, stretched by the patience and the load of the moment
// (gui::testing::Answering, with the window at rest before the first input
// as its control);
// QUENLOFT_MONKEY_DOCUMENT names another file for the runs that open one;
// QUENLOFT_MONKEY_SLOW_FRAMES=log prints each slow frame with its stack and
// goes on (for long runs that collect them; a window that stops answering
// still fails);
// QUENLOFT_MONKEY_ASAN adds sanitizer options for the program (e.g.
// quarantine_size_mb=0 to watch its memory).
// Header-only, with gtest; the test links dep::x11 and platform.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_outside.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"

namespace gui::testing {

struct MonkeyCase {
  std::string name;                   // for the log and the artefacts
  std::string program;                // path of the executable
  std::vector<std::string> args;      // its arguments
  std::filesystem::path document;     // a real file it opens (copied first); may be empty
  std::vector<std::string> env;       // NAME=value on top of the display's
  std::vector<std::string> shortcuts; // the program's own, beside the common ones
  std::vector<std::string> avoid;     // keys not pressed (a fault someone is mending)
  double rss_limit_mb = 2500;         // sanitizer builds take several times the memory
  std::uint64_t seed = 1;             // unless QUENLOFT_MONKEY_SEED says otherwise
};

inline double env_number(const char* name, double fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const double d = std::strtod(v, &end);
  return end && *end == 0 ? d : fallback;
}

// Resident memory of a process in MB, from /proc; -1 when it is gone.
inline double resident_mb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

class Monkey {
 public:
  explicit Monkey(MonkeyCase c) : case_(std::move(c)) {
    seed_ = std::uint64_t(env_number("QUENLOFT_MONKEY_SEED", double(case_.seed)));
    seconds_ = env_number("QUENLOFT_MONKEY_SECONDS", 40);
    frame_limit_ = env_number("QUENLOFT_MONKEY_FRAME_SECONDS", 2);
    plain_frame_limit_ = env_number("QUENLOFT_MONKEY_FRAME_SECONDS", -1) > 0;
    if (const char* slow = std::getenv("QUENLOFT_MONKEY_SLOW_FRAMES")) log_slow_frames_ = std::string(slow) == "log";
    if (const char* other = std::getenv("QUENLOFT_MONKEY_DOCUMENT"); other && *other && !case_.document.empty())
      case_.document = other;
    rng_.seed(seed_);
  }

  // Runs the monkey; an empty text when nothing went wrong, else what did,
  // with the seed and the last events.
  std::string run() {
    std::printf("monkey: %s, seed %llu, %.0f s (QUENLOFT_MONKEY_SEED=%llu QUENLOFT_MONKEY_SECONDS=%.0f)\n",
                case_.name.c_str(), static_cast<unsigned long long>(seed_), seconds_,
                static_cast<unsigned long long>(seed_), seconds_);
    std::fflush(stdout);
    if (!x_.start("1400x900x24")) return "Xvfb did not start";
    auto made = platform::make_temp_folder("monkey-");
    if (!made) return "no temporary folder";
    dir_ = std::move(*made);
    if (auto prepared = prepare(); !prepared.empty()) return prepared;
    if (!start_program()) return report("the program did not start");
    if (!wait_for_windows(240)) return report("no window came up");
    if (auto watching = start_watch(); !watching.empty()) return report(watching);
    struct EndWatch {
      Monkey* m;
      ~EndWatch() { m->end_watch(); }
    } end_watch_guard{this};

    const auto begin = std::chrono::steady_clock::now();
    auto next_check = begin;
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };
    while (elapsed() < seconds_) {
      if (auto f = check_program(); !f.empty()) return report(f);
      answer_helpers();
      if (std::chrono::steady_clock::now() >= next_check) {
        if (auto f = check_health(); !f.empty()) return report(f);
        next_check = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      }
      act();
    }
    answer_helpers();
    if (auto f = check_program(); !f.empty()) return report(f);
    if (auto f = check_health(); !f.empty()) return report(f);
    shot(case_.name + "-end.png");
    if (errors().find("drew outside any window") != std::string::npos)
      std::printf("monkey: %s: note: a frame drew outside any window (hidden from the user)\n", case_.name.c_str());
    end_watch();
    std::printf("monkey: %s: %llu events, %d restarts, %d helpers ended, %d launches, %.0f MB at first, %.0f MB "
                "at the end, peak %.0f MB, slowest answer %.2f s (limit %.2f s), %d slow frames\n",
                case_.name.c_str(), static_cast<unsigned long long>(events_), restarts_, helpers_ended_,
                launches(), first_mb_, last_mb_, peak_mb_, slowest_answer_.load(), slowest_limit_.load(),
                slow_frames_.load());
    return {};
  }

  // Random editing only (typing, deleting, formatting, undo and redo, cut
  // and paste, moving the caret) in the middle of the window: the resident
  // memory in MB after the first `first` edits and after `total`; none when
  // the program did not start or ended.
  // `clicks` in the middle of the window start the editing (2 opens the
  // text of a slide's shape).
  std::optional<std::pair<double, double>> edit_memory(int first, int total, int clicks = 1) {
    if (!x_.start("1400x900x24")) return std::nullopt;
    auto made = platform::make_temp_folder("monkey-");
    if (!made) return std::nullopt;
    dir_ = std::move(*made);
    if (!prepare().empty() || !start_program() || !wait_for_windows(240)) return std::nullopt;
    static const char* const edits[] = {"ctrl+b", "ctrl+i", "ctrl+u", "ctrl+z", "ctrl+y", "Return", "BackSpace",
                                        "Delete", "shift+Left", "shift+Right", "shift+Up", "Left", "Up", "End",
                                        "ctrl+x", "ctrl+v", "ctrl+c", "Home"};
    static const char* const words[] = {"Umsatz ", "Gruss ", "42 ", "hello world ", "x", "Zeile"};
    std::optional<double> after_first;
    const auto& w = windows_.front();
    run_tool({"xdotool", "mousemove", num(w.g.x + w.g.w / 2), num(w.g.y + w.g.h / 2), "click", "--repeat",
              num(clicks), "--delay", "80", "1"},
             env_, 60);
    for (int done = 0; done < total;) {
      std::vector<std::string> argv{"xdotool", "windowfocus", w.id};
      for (int i = 0; i < 10; ++i, ++done) {
        if (pick(3) == 0) {
          argv.insert(argv.end(), {"key", "--clearmodifiers", edits[pick(std::size(edits))]});
        } else {
          // Letters by their key names.
          for (char c : std::string(words[pick(std::size(words))]))
            if (c == ' ') argv.insert(argv.end(), {"key", "space"});
            else argv.insert(argv.end(), {"key", std::string(1, c)});
        }
      }
      if (!run_tool(argv, env_, 120) || !alive()) return std::nullopt;
      if (!after_first && done >= first) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        after_first = resident_mb(pid_);
      }
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    shot(case_.name + "-end.png");
    if (!alive() || !after_first) return std::nullopt;
    return std::pair{*after_first, resident_mb(pid_)};
  }

  int launches() const {
    auto text = platform::read_file(dir_.path() / "launches.log", 1u << 20);
    return text ? int(std::count(text->begin(), text->end(), '\n')) : 0;
  }

 private:
  std::string prepare() {
    namespace fs = std::filesystem;
    fs::create_directories(dir_.path() / "home");
    fs::create_directories(dir_.path() / "docs");
    fs::create_directories(dir_.path() / "bin");
    // Viewers and browsers the program hands files and addresses to: each
    // start is noted and ends at once.
    const std::string launcher = "#!/bin/sh\nprintf '%s\\n' \"$0 $*\" >> '" + (dir_.path() / "launches.log").string() +
                                 "'\nexit 0\n";
    for (const char* name : {"xdg-open", "sensible-browser", "x-www-browser", "evince", "okular"}) {
      const fs::path p = dir_.path() / "bin" / name;
      if (!platform::replace_file(p, launcher)) return "the stand-in launcher was not written";
      fs::permissions(p, fs::perms::owner_all);
    }
    if (!case_.document.empty()) {
      document_ = dir_.path() / "docs" / case_.document.filename();
      fs::copy_file(case_.document, document_);
    }
    env_ = display_env_without(x_, {"HOME=", "XDG_CONFIG_HOME=", "QUENLOFT_DIALOGS=", "PATH=", "ASAN_OPTIONS="});
    // A failed assertion shows where it failed.
    std::string asan = "detect_leaks=0:handle_abort=1";
    for (const auto& e : case_.env)
      if (e.rfind("QUENLOFT_MONKEY_ASAN=", 0) == 0) asan += ":" + e.substr(21);
    if (const char* more = std::getenv("QUENLOFT_MONKEY_ASAN"); more && *more) asan += std::string(":") + more;
    env_.push_back("ASAN_OPTIONS=" + asan);
    const char* path = std::getenv("PATH");
    env_.push_back("PATH=" + (dir_.path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
    env_.push_back("HOME=" + (dir_.path() / "home").string());
    env_.push_back("TALVO_KONTO_DIR=" + (dir_.path() / "home" / "talvo").string());
    env_.push_back("QUENLOFT_KEINE_UPDATES=1");
    for (const auto& e : case_.env) env_.push_back(e);
    return {};
  }

  bool start_program() {
    std::string line = "exec '" + case_.program + "'";
    for (const auto& a : case_.args) line += " '" + a + "'";
    if (!document_.empty()) line += " '" + document_.string() + "'";
    line += " 2>> '" + (dir_.path() / "stderr.txt").string() + "'";
    pid_ = spawn({"/bin/sh", "-c", line}, env_);
    windows_.clear();
    return pid_ > 0;
  }

  // ---- what the program shows

  bool refresh_windows() {
    windows_.clear();
    auto out = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)}, env_, 30);
    if (!out) return false;
    std::stringstream ids(*out);
    for (std::string id; std::getline(ids, id);) {
      if (id.empty()) continue;
      const WindowGeometry g = window_geometry(id, env_);
      if (g.w >= 200 && g.h >= 150) windows_.push_back({id, g});
    }
    if (!windows_.empty()) watched_window_ = std::stoul(windows_.front().id);
    return !windows_.empty();
  }

  // Until the program's window is mapped and its event loop answers: the
  // start (reading fonts and the document) is no frame of the random input.
  bool wait_for_windows(int seconds) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!alive()) return false;
      if (refresh_windows()) {
        PingProbe probe(x_.display);
        while (probe.ok() && alive() && std::chrono::steady_clock::now() < deadline)
          if (probe.ping(std::stoul(windows_.front().id), 5)) return true;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return false;
  }

  bool alive() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    if (r == pid_) {
      ended_ = true;
      status_ = status;
    }
    return false;
  }

  std::string errors() const {
    auto text = platform::read_file(dir_.path() / "stderr.txt", 64u << 20);
    return text ? *text : std::string();
  }

  static bool sanitizer_report(const std::string& text) {
    for (const char* mark : {"ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer",
                             "AddressSanitizer:DEADLYSIGNAL", "ThreadSanitizer"})
      if (text.find(mark) != std::string::npos) return true;
    return false;
  }

  // A program that ended by itself without a report (a random click found
  // "Quit") is started again; any other end is a failure.
  std::string check_program() {
    if (alive()) return {};
    const std::string text = errors();
    if (sanitizer_report(text)) return "the sanitizer reported an error";
    if (ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0) {
      ++restarts_;
      note("(the program ended by itself; started again)");
      watched_window_ = 0;
      if (!start_program() || !wait_for_windows(240)) return "the program did not start again";
      return {};
    }
    if (ended_ && WIFSIGNALED(status_)) return "the program was ended by signal " + std::to_string(WTERMSIG(status_));
    return "the program ended with code " + std::to_string(ended_ ? WEXITSTATUS(status_) : -1);
  }

  std::string check_health() {
    if (sanitizer_report(errors())) return "the sanitizer reported an error";
    const double mb = resident_mb(pid_);
    peak_mb_ = std::max(peak_mb_, mb);
    if (first_mb_ < 0) first_mb_ = mb;
    last_mb_ = mb;
    if (mb > case_.rss_limit_mb) return "resident memory " + std::to_string(int(mb)) + " MB is past the bound";
    refresh_windows();
    std::lock_guard lock(watch_mutex_);
    return watch_failure_;
  }

  // The interface thread's stack, when a debugger is installed: what the
  // frame that took too long was doing.
  std::string where_it_is(pid_t pid) const {
    if (!on_path("gdb")) return {};
    auto out = run_tool({"gdb", "-p", std::to_string(pid), "-batch", "-nx", "-ex", "thread 1", "-ex", "bt 40"}, env_,
                        120);
    return out ? "\n  the interface thread:\n" + *out : std::string{};
  }

  // ---- the watcher

  std::string start_watch() {
    watch_probe_ = std::make_unique<PingProbe>(x_.display);
    if (!watch_probe_->ok()) return "no connection to the test's X server for the watcher";
    watch_answering_ = std::make_unique<Answering>(*watch_probe_);
    if (!plain_frame_limit_ && !watch_answering_->measure_control(watched_window_))
      return "the window did not answer before the first input";
    watch_stop_ = false;
    watcher_ = std::thread([this] { watch(); });
    return {};
  }

  void end_watch() {
    watch_stop_ = true;
    if (watcher_.joinable()) watcher_.join();
  }

  // Runs on the watcher's thread, which alone uses the watcher's probe.
  // A frame found running past the limit: its stack is taken at once, then
  // the answer awaited to tell how long the frame took.
  void watch() {
    while (!watch_stop_) {
      const Window w = watched_window_;
      const pid_t pid = pid_;
      // Helpers (a modal dialog) hold the frame on purpose.
      if (!w || pid <= 0 || !descendants(pid).empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      const double limit = plain_frame_limit_ ? frame_limit_ : watch_answering_->limit(frame_limit_);
      const auto start = std::chrono::steady_clock::now();
      if (auto answer = watch_probe_->ping(w, limit)) {
        if (*answer > slowest_answer_) {
          slowest_answer_ = *answer;
          slowest_limit_ = limit;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      // A window that went, a program that ended or a helper that came in
      // the meantime is no slow frame.
      if (watch_stop_ || w != watched_window_ || kill(pid, 0) != 0 || !descendants(pid).empty()) continue;
      const std::string stack = where_it_is(pid);
      const auto later = watch_probe_->ping(w, platform::testing::patient_now(60));
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      char text[200];
      std::snprintf(text, sizeof text, "a frame kept the window from answering for more than %.1f s (%s %.1f s)",
                    limit, later ? "it answered after" : "no answer after", took);
      ++slow_frames_;
      if (log_slow_frames_ && later) {
        std::printf("monkey: %s: slow frame %d: %s%s\n", case_.name.c_str(), slow_frames_.load(), text, stack.c_str());
        std::fflush(stdout);
        continue;
      }
      std::lock_guard lock(watch_mutex_);
      if (watch_failure_.empty()) watch_failure_ = text + stack;
      return;
    }
  }

  // Dialog helpers get Escape or are ended from outside; other helpers are
  // ended.
  void answer_helpers() {
    for (const auto& [pid, name] : descendants(pid_)) {
      ++helpers_ended_;
      if (name == "zenity" && rng_() % 2 == 0) {
        if (auto ids = run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, env_, 10);
            ids && !ids->empty()) {
          note("Escape on the dialog");
          run_tool({"xdotool", "windowfocus", "--sync", ids->substr(0, ids->find('\n')), "key", "Escape"}, env_, 10);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          if (!process_entry(pid)) continue;
        }
      }
      note("ended helper " + name);
      kill(pid, SIGTERM);
    }
    // What did not go with TERM goes with KILL.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const auto& [pid, name] : descendants(pid_)) {
      if (name == "sh") continue;  // the launcher stand-in, ending by itself
      kill(pid, SIGKILL);
    }
  }

  // ---- random input

  std::uint64_t pick(std::uint64_t n) { return n ? rng_() % n : 0; }

  void note(const std::string& event) {
    last_.push_back(event);
    while (last_.size() > 60) last_.pop_front();
  }

  static std::string num(int v) { return std::to_string(v); }

  // One batch of events as one xdotool call: a window is focused first.
  void act() {
    if (windows_.empty() && !refresh_windows()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return;
    }
    const auto& w = windows_[pick(windows_.size())];
    std::vector<std::string> argv{"xdotool", "windowfocus", w.id};
    const int count = 3 + int(pick(6));
    // xdotool's "type" takes every argument after it as text: it ends a batch.
    for (int i = 0; i < count && !add_event(w.g, argv); ++i) {
    }
    ++batches_;
    run_tool(argv, env_, 60);
  }

  // A point in the window: mostly near the top (menus, ribbon), never on
  // the window's own close button.
  std::pair<int, int> point(const WindowGeometry& g) {
    int x = 0, y = 0;
    do {
      x = int(pick(std::uint64_t(g.w)));
      y = pick(10) < 4 ? int(pick(std::uint64_t(std::min(g.h, 170)))) : int(pick(std::uint64_t(g.h)));
    } while (y < 48 && x > g.w - 160);
    return {g.x + x, g.y + y};
  }

  // Adds one event; true when it must be the last of its batch.
  bool add_event(const WindowGeometry& g, std::vector<std::string>& argv) {
    static const char* const common_keys[] = {
        "Escape", "Return", "Tab", "shift+Tab", "BackSpace", "Delete", "Left", "Right", "Up", "Down",
        "Home", "End", "Prior", "Next", "shift+Right", "shift+Down", "ctrl+Left", "ctrl+shift+End", "F2",
        "space", "Escape", "Escape"};
    static const char* const shortcuts[] = {
        "ctrl+z", "ctrl+y", "ctrl+x", "ctrl+c", "ctrl+v", "ctrl+a", "ctrl+b", "ctrl+i", "ctrl+u", "ctrl+d",
        "ctrl+f", "ctrl+h", "ctrl+k", "ctrl+s", "ctrl+shift+s", "ctrl+o", "ctrl+p", "ctrl+e", "ctrl+l",
        "ctrl+r", "ctrl+1", "ctrl+2", "ctrl+plus", "ctrl+minus", "ctrl+0", "ctrl+shift+z", "ctrl+shift+v",
        "F1", "F5", "F7", "F11", "alt+d", "alt+f", "ctrl+n", "ctrl+shift+n", "ctrl+t", "ctrl+shift+l"};
    static const char* const words[] = {"Umsatz", "Grüße", "42", "=SUMME(A1:A3)", "Ölpreis", "hello world",
                                        "ß", "3,5", "Zeile\n", "€ 12", "x", "äöü ÄÖÜ", "2026-12-18", "a\tb"};
    const std::uint64_t kind = pick(100);
    std::string e;
    if (kind < 30) {
      auto [x, y] = point(g);
      argv.insert(argv.end(), {"mousemove", num(x), num(y), "click", "1"});
      e = "click " + num(x) + "," + num(y);
    } else if (kind < 36) {
      auto [x, y] = point(g);
      argv.insert(argv.end(), {"mousemove", num(x), num(y), "click", "--repeat", "2", "--delay", "60", "1"});
      e = "double click " + num(x) + "," + num(y);
    } else if (kind < 41) {
      auto [x, y] = point(g);
      argv.insert(argv.end(), {"mousemove", num(x), num(y), "click", "3"});
      e = "right click " + num(x) + "," + num(y);
    } else if (kind < 48) {
      auto [x1, y1] = point(g);
      auto [x2, y2] = point(g);
      argv.insert(argv.end(), {"mousemove", num(x1), num(y1), "mousedown", "1", "mousemove", num((x1 + x2) / 2),
                               num((y1 + y2) / 2), "mousemove", num(x2), num(y2), "mouseup", "1"});
      e = "drag " + num(x1) + "," + num(y1) + " to " + num(x2) + "," + num(y2);
    } else if (kind < 54) {
      auto [x, y] = point(g);
      const char* button = pick(4) == 0 ? (pick(2) ? "6" : "7") : (pick(2) ? "4" : "5");
      const std::string times = num(1 + int(pick(4)));
      argv.insert(argv.end(), {"mousemove", num(x), num(y), "click", "--repeat", times, button});
      e = std::string("wheel ") + button + " x" + times + " at " + num(x) + "," + num(y);
    } else if (kind < 70) {
      const std::string k = common_keys[pick(std::size(common_keys))];
      argv.insert(argv.end(), {"key", "--clearmodifiers", k});
      e = "key " + k;
    } else if (kind < 84) {
      std::string k;
      const std::uint64_t own = case_.shortcuts.size();
      if (own && pick(3) == 0)
        k = case_.shortcuts[pick(own)];
      else
        k = shortcuts[pick(std::size(shortcuts))];
      // New windows are rarer: each one holds a whole program state.
      if ((k == "ctrl+n" || k == "ctrl+t") && pick(4) != 0) k = "ctrl+z";
      if (std::find(case_.avoid.begin(), case_.avoid.end(), k) != case_.avoid.end()) k = "Escape";
      argv.insert(argv.end(), {"key", "--clearmodifiers", k});
      e = "key " + k;
    } else {
      const std::string t = words[pick(std::size(words))];
      argv.insert(argv.end(), {"type", "--delay", "2", t});
      ++events_;
      note("type \"" + t + "\"");
      return true;
    }
    argv.insert(argv.end(), {"sleep", "0.0" + num(1 + int(pick(8)))});
    ++events_;
    note(e);
    return false;
  }

  // ---- the failure report

  std::string report(const std::string& what) {
    std::ostringstream out;
    out << "monkey: " << case_.name << ": " << what << "\n  replay with QUENLOFT_MONKEY_SEED=" << seed_
        << " QUENLOFT_MONKEY_SECONDS=" << seconds_ << "\n  after " << events_ << " events; the last ones:\n";
    for (const auto& e : last_) out << "    " << e << "\n";
    shot(case_.name + "-failure.png");
    std::string text = errors();
    if (text.size() > 6000) text = "..." + text.substr(text.size() - 6000);
    out << "  its standard error (end):\n" << text;
    return out.str();
  }

  // The whole screen, kept under artefacts/monkey/ for a person to look at.
  void shot(const std::string& name) {
    const std::filesystem::path shots = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "monkey";
    const auto png = dir_.path() / "shot.png";
    if (run_tool({"import", "-window", "root", png.string()}, env_, 60)) keep_artefact(png, shots, name);
  }

  struct Shown {
    std::string id;
    WindowGeometry g;
  };

  MonkeyCase case_;
  std::uint64_t seed_ = 1;
  double seconds_ = 40, frame_limit_ = 2;
  std::mt19937_64 rng_;
  Xvfb x_;
  platform::TempFolder dir_;
  std::filesystem::path document_;
  std::vector<std::string> env_;
  std::atomic<pid_t> pid_{-1};
  bool ended_ = false;
  int status_ = 0;
  std::vector<Shown> windows_;
  std::deque<std::string> last_;
  std::uint64_t events_ = 0, batches_ = 0;
  int restarts_ = 0, helpers_ended_ = 0;
  double peak_mb_ = 0, first_mb_ = -1, last_mb_ = 0;
  bool plain_frame_limit_ = false, log_slow_frames_ = false;
  std::atomic<int> slow_frames_{0};
  std::unique_ptr<PingProbe> watch_probe_;
  std::unique_ptr<Answering> watch_answering_;
  std::thread watcher_;
  std::atomic<bool> watch_stop_{false};
  std::atomic<Window> watched_window_{0};
  std::atomic<double> slowest_answer_{0}, slowest_limit_{0};
  std::mutex watch_mutex_;
  std::string watch_failure_;

 public:
  ~Monkey() {
    end_watch();
    if (pid_ > 0 && alive()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
};

}  // namespace gui::testing
