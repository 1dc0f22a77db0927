#pragma once
// What the desktop around a program does behind its back, for window tests:
// the helper programs it started (dialogs, viewers) ended from outside, and
// the X clipboard: its owner's window destroyed, a request whose window is
// gone before the answer comes. Header-only; the test links dep::x11.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shared/platform/process.hpp"

namespace gui::testing {

// The parent and command name of a process, from /proc; none once it is gone.
inline std::optional<std::pair<pid_t, std::string>> process_entry(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  const auto open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) return std::nullopt;
  // "pid (comm) state ppid ..."
  const pid_t parent = pid_t(std::atol(stat.c_str() + close + 4));
  if (stat[close + 2] == 'Z') return std::nullopt;  // ended, waiting to be reaped
  return std::pair{parent, stat.substr(open + 1, close - open - 1)};
}

// Every live process below `root` (children, their children, ...), with its
// command name.
inline std::vector<std::pair<pid_t, std::string>> descendants(pid_t root) {
  std::vector<std::pair<pid_t, std::pair<pid_t, std::string>>> all;
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      const pid_t pid = pid_t(std::atol(e->d_name));
      if (pid <= 0) continue;
      if (auto entry = process_entry(pid)) all.push_back({pid, *entry});
    }
    closedir(d);
  }
  std::set<pid_t> inside{root};
  std::vector<std::pair<pid_t, std::string>> out;
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, entry] : all)
      if (inside.contains(entry.first) && !inside.contains(pid)) {
        inside.insert(pid);
        out.push_back({pid, entry.second});
        grew = true;
      }
  }
  return out;
}

inline std::vector<pid_t> descendants_named(pid_t root, std::string_view name) {
  std::vector<pid_t> out;
  for (const auto& [pid, comm] : descendants(root))
    if (comm == name) out.push_back(pid);
  return out;
}

// Waits up to `seconds` for a process named `name` below `root`; -1 when none
// came.
inline pid_t wait_for_descendant(pid_t root, std::string_view name, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto found = descendants_named(root, name); !found.empty()) return found.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return -1;
}

// Whether `pid` has a mapped window on `display` (it sets _NET_WM_PID).
inline bool has_window(const std::string& display, pid_t pid) {
  std::vector<std::string> argv{"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)};
  platform::RunOptions o;
  o.time_limit = std::chrono::seconds(30);
  o.extra_env = {{"DISPLAY", display}};
  auto r = platform::run_program(argv, o);
  return r && r->exit_code == 0 && !r->out.empty();
}

inline bool wait_for_window_of(const std::string& display, pid_t pid, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (has_window(display, pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

// A connection of the test's own to the X server, for the clipboard.
class XClipboard {
 public:
  explicit XClipboard(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
    if (!dpy_) return;
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    targets_ = XInternAtom(dpy_, "TARGETS", False);
    prop_ = XInternAtom(dpy_, "QUENLOFT_TEST", False);
    // A request of ours on a window the program destroyed is no fault here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XClipboard() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  XClipboard(const XClipboard&) = delete;
  XClipboard& operator=(const XClipboard&) = delete;
  bool ok() const { return dpy_ != nullptr; }

  Window owner() { return XGetSelectionOwner(dpy_, clipboard_); }

  // Waits until someone owns the clipboard; its window or None.
  Window wait_for_owner(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Window w = owner(); w != None) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return None;
  }

  // Any client may destroy any window: as a misbehaving one would.
  void destroy(Window w) {
    XDestroyWindow(dpy_, w);
    XSync(dpy_, False);
  }

  // Asks the owner for the text and the list of forms, each into a window
  // that is destroyed right after the request, before the owner can answer.
  void ask_and_vanish(int times) {
    for (int i = 0; i < times; ++i) {
      Window w = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
      XConvertSelection(dpy_, clipboard_, i % 2 ? targets_ : utf8_, prop_, w, CurrentTime);
      XDestroyWindow(dpy_, w);
    }
    XSync(dpy_, False);
  }

  // The clipboard's text, or none when no answer came in `seconds`.
  std::optional<std::string> text(int seconds) {
    Window w = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(dpy_, clipboard_, utf8_, prop_, w, CurrentTime);
    XFlush(dpy_);
    std::optional<std::string> out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!out && std::chrono::steady_clock::now() < deadline) {
      while (!out && XPending(dpy_) > 0) {
        XEvent e;
        XNextEvent(dpy_, &e);
        if (e.type != SelectionNotify || e.xselection.requestor != w) continue;
        if (e.xselection.property == None) {
          out = std::string();
          break;
        }
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, w, prop_, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &items,
                               &after, &data) == Success && data) {
          out = std::string(reinterpret_cast<char*>(data), items);
          XFree(data);
        } else {
          out = std::string();
        }
      }
      if (!out) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XDestroyWindow(dpy_, w);
    XSync(dpy_, False);
    return out;
  }

 private:
  Display* dpy_ = nullptr;
  Atom clipboard_ = None, utf8_ = None, targets_ = None, prop_ = None;
};

}  // namespace gui::testing
