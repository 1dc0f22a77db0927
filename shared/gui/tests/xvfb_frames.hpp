#pragma once
// The frames a window presents, counted from a connection of our own: under
// Xvfb a GL window's buffer swap lands as one damage of the window, so each
// damage event is a frame on the screen. Header-only; the user links
// dep::x11 and dep::xdamage.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gui::testing {

class FrameWatch {
 public:
  using Clock = std::chrono::steady_clock;

  FrameWatch(const std::string& display, Window w) : dpy_(XOpenDisplay(display.c_str())) {
    if (!dpy_) return;
    int error_base = 0;
    if (!XDamageQueryExtension(dpy_, &event_base_, &error_base)) {
      XCloseDisplay(dpy_);
      dpy_ = nullptr;
      return;
    }
    damage_ = XDamageCreate(dpy_, w, XDamageReportNonEmpty);
    XFlush(dpy_);
  }
  ~FrameWatch() {
    if (!dpy_) return;
    if (damage_) XDamageDestroy(dpy_, damage_);
    XCloseDisplay(dpy_);
  }
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;
  bool ok() const { return dpy_ != nullptr && damage_ != 0; }

  // Reads what has arrived: every damage since the last one is a frame,
  // stamped with the time it was read.
  void poll() {
    if (!ok()) return;
    bool fresh = false;
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == event_base_ + XDamageNotify) fresh = true;
    }
    if (!fresh) return;
    // Taking the damage away makes the next swap report anew.
    XDamageSubtract(dpy_, damage_, None, None);
    XFlush(dpy_);
    frames_.push_back(Clock::now());
  }

  // Frames read at or after `since`.
  std::vector<Clock::time_point> frames_since(Clock::time_point since) const {
    std::vector<Clock::time_point> out;
    for (auto t : frames_)
      if (t >= since) out.push_back(t);
    return out;
  }

  // Waits until the window has presented nothing for `quiet_ms`, at most
  // `limit_ms`; true when it came to rest.
  bool wait_for_rest(int quiet_ms, int limit_ms) {
    const auto start = Clock::now();
    auto last = start;
    std::size_t seen = frames_.size();
    while (ms(start) < limit_ms) {
      poll();
      if (frames_.size() != seen) {
        seen = frames_.size();
        last = Clock::now();
      } else if (ms(last) >= quiet_ms) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // The program `pid` held while `send` sends it input, as a busy machine
  // holds it, then let go: how many milliseconds after the release its
  // window showed the last frame before it rested for `quiet_ms` (0 when it
  // showed none); none when `send` failed or it did not rest within
  // `limit_ms`.
  template <class Send>
  std::optional<double> settling_after_hold(pid_t pid, const Send& send, int quiet_ms = 500, int limit_ms = 120000) {
    if (!ok()) return std::nullopt;
    if (!wait_for_rest(quiet_ms, limit_ms)) return std::nullopt;
    if (kill(pid, SIGSTOP) != 0) return std::nullopt;
    const bool sent = send();
    poll();
    const auto released = Clock::now();
    if (kill(pid, SIGCONT) != 0 || !sent || !wait_for_rest(quiet_ms, limit_ms)) return std::nullopt;
    const auto shown = frames_since(released);
    return shown.empty() ? 0.0 : std::chrono::duration<double, std::milli>(shown.back() - released).count();
  }

 private:
  static double ms(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

  Display* dpy_ = nullptr;
  int event_base_ = 0;
  Damage damage_ = 0;
  std::vector<Clock::time_point> frames_;
};

}  // namespace gui::testing
