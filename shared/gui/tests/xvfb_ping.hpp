#pragma once
// The window manager's ping, sent to a program's window from a connection of
// our own: how long its event loop takes to answer; and a small part of the
// screen read straight from the server, far quicker than a screenshot tool.
// Header-only; the user links dep::x11.

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shared/platform/tests/patience.hpp"

namespace gui::testing {

// Asks a window whether its program pumps events: SDL answers the window
// manager's ping from its event loop, so the answer waits for the frame
// being drawn.
class PingProbe {
 public:
  explicit PingProbe(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
    if (!dpy_) return;
    protocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(dpy_, "_NET_WM_PING", False);
    XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~PingProbe() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  PingProbe(const PingProbe&) = delete;
  PingProbe& operator=(const PingProbe&) = delete;
  bool ok() const { return dpy_ != nullptr; }

  // Seconds until the answer, or none within `limit` seconds.
  std::optional<double> ping(Window w, double limit) {
    const long stamp = ++stamp_;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols_;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(ping_);
    e.xclient.data.l[1] = stamp;
    e.xclient.data.l[2] = long(w);
    XSendEvent(dpy_, w, False, NoEventMask, &e);
    XFlush(dpy_);
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while (seconds() < limit) {
      while (XPending(dpy_) > 0) {
        XEvent r;
        XNextEvent(dpy_, &r);
        if (r.type == ClientMessage && r.xclient.message_type == protocols_ && r.xclient.data.l[0] == long(ping_) &&
            r.xclient.data.l[1] == stamp)
          return seconds();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  // The screen's width and height in pixels.
  std::pair<int, int> screen_size() const {
    if (!dpy_) return {0, 0};
    return {DisplayWidth(dpy_, DefaultScreen(dpy_)), DisplayHeight(dpy_, DefaultScreen(dpy_))};
  }

  // The pixels of the screen's rectangle (x, y, w, h), as the server holds
  // them; empty when it cannot be read.
  std::string grab(int x, int y, int w, int h) {
    if (!dpy_ || w <= 0 || h <= 0) return {};
    XImage* image = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return {};
    std::string out(image->data, std::size_t(image->bytes_per_line) * std::size_t(h));
    XDestroyImage(image);
    return out;
  }

 private:
  Display* dpy_ = nullptr;
  Atom protocols_ = None, ping_ = None;
  long stamp_ = 0;
};

// "The window answers" as a test asserts it: within `floor` seconds, what a
// quiet machine needs with room to spare, scaled by the patience and by the
// machine's slowness at the moment of the ping; and never held to less than
// `factor` times what a control took, the same program answering with
// nothing to do (another window of it on a one-cell document, or the window
// under test at rest), measured in the same run. No absolute time: a burst
// of load stretches the limit as it stretches the frame.
class Answering {
 public:
  explicit Answering(PingProbe& probe, double factor = 20) : probe_(probe), factor_(factor) {}

  // Measures the control now: the middle of five answers of `control`.
  // False when it did not answer at all.
  bool measure_control(Window control) {
    std::vector<double> seconds;
    for (int i = 0; i < 5; ++i)
      if (auto a = probe_.ping(control, platform::testing::patient_now(5))) seconds.push_back(*a);
    if (seconds.empty()) return false;
    std::sort(seconds.begin(), seconds.end());
    control_ = seconds[seconds.size() / 2];
    control_slowness_ = platform::testing::slowness();
    return true;
  }

  // The limit for a ping sent now, in seconds. A control measured at a
  // quieter moment counts as slow as the machine has become since.
  double limit(double floor) {
    const double slow = platform::testing::slowness();
    const double patient = floor * platform::testing::patience() * slow;
    const double control = control_ * std::max(1.0, slow / control_slowness_);
    return std::max(patient, factor_ * control);
  }

  // Whether `window` answers within the limit of this moment; said() tells
  // the numbers for a failure's message.
  bool answers(Window window, double floor) {
    last_floor_ = floor;
    last_limit_ = limit(floor);
    last_ = probe_.ping(window, last_limit_);
    return last_.has_value();
  }

  std::string said() const {
    std::string out = last_ ? "answered in " + seconds_text(*last_) : std::string("no answer");
    out += " within " + seconds_text(last_limit_) + " (" + seconds_text(last_floor_) + " on a quiet machine";
    if (control_ > 0) out += ", a control answered in " + seconds_text(control_);
    return out + ")";
  }

 private:
  static std::string seconds_text(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
  }

  PingProbe& probe_;
  double factor_;
  double control_ = 0, control_slowness_ = 1;
  std::optional<double> last_;
  double last_floor_ = 0, last_limit_ = 0;
};

// Waits up to `seconds` (scaled by the patience) until `window` answers
// pings: its program's event loop runs, so input sent now reaches it, and
// the input sent before has been taken and drawn. A busy machine may keep a
// program from its first frames long after its window is mapped. The first
// answer may come from the same turn of the loop that read the input, and a
// frame takes input only up to an event it would merge with, so the input
// read in one turn may take the frames after it: three answers in a row.
inline bool wait_until_answering(const std::string& display, Window window, int seconds = 120) {
  PingProbe probe(display);
  if (!probe.ok()) return false;
  const auto deadline = platform::testing::deadline_in(seconds);
  int answers = 0;
  do {
    if (probe.ping(window, 5) && ++answers == 3) return true;
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// Waits up to `seconds` (scaled by the patience) until the screen's
// rectangle (x, y, w, h) is at rest: two grabs `apart_ms` apart (a fifth of
// a second) agree, so a fade or a slide has ended. A few pixels may differ:
// a blinking caret never holds still. Of a window partly off the screen,
// the part on it. False when it never held still.
inline bool screen_at_rest(const std::string& display, int x, int y, int w, int h, int seconds = 60,
                           int apart_ms = 200) {
  // A caret of a few pixels' width and a line's height; a fade or a slide
  // moves far more.
  constexpr std::size_t kCaretPixels = 160;
  const auto alike = [](const std::string& a, const std::string& b) {
    if (a.empty() || a.size() != b.size()) return false;
    if (a == b) return true;
    std::size_t differ = 0;
    for (std::size_t i = 0; i + 4 <= a.size() && differ <= kCaretPixels; i += 4)
      differ += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
    return differ <= kCaretPixels;
  };
  PingProbe probe(display);
  if (!probe.ok()) return false;
  const auto [sw, sh] = probe.screen_size();
  w = std::min(x + w, sw) - std::max(x, 0);
  h = std::min(y + h, sh) - std::max(y, 0);
  x = std::max(x, 0);
  y = std::max(y, 0);
  const auto deadline = platform::testing::deadline_in(seconds);
  std::string last = probe.grab(x, y, w, h);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(apart_ms));
    std::string now = probe.grab(x, y, w, h);
    if (alike(now, last)) return true;
    last = std::move(now);
  }
  return false;
}

// Waits up to `seconds` (scaled by the patience) until a window manager
// runs on `display`: it names its check window on the root window. Windows
// mapped before it are moved and framed once it comes.
inline bool wait_for_window_manager(const std::string& display, int seconds = 60) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  const auto deadline = platform::testing::deadline_in(seconds);
  bool found = false;
  do {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success) {
      found = type == XA_WINDOW && count == 1;
      if (data) XFree(data);
    }
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (!found && std::chrono::steady_clock::now() < deadline);
  XCloseDisplay(dpy);
  return found;
}

}  // namespace gui::testing
