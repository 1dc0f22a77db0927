#pragma once
// What the desktop around a program does behind its back, for window tests:
// the helper programs it started (dialogs, viewers; xvfb_processes.hpp)
// ended from outside, and the X clipboard: its owner's window destroyed, a
// request whose window is gone before the answer comes. Header-only; the
// test links dep::x11.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <climits>
#include <optional>
#include <string>
#include <thread>

#include "shared/gui/tests/xvfb_processes.hpp"
#include "shared/platform/process.hpp"

namespace gui::testing {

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
    const auto deadline = gui::testing::deadline_in(seconds);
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
    const auto deadline = gui::testing::deadline_in(seconds);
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
