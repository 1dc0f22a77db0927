#pragma once
// What happens when the X server refuses a request or goes away. Xlib's own
// handlers end the process for either; a request that names a window another
// program has just destroyed (a dialog helper ended from outside, a clipboard
// requestor that quit) is routine for a desktop program and must not.

#include <atomic>

// Xlib's display, without Xlib's macros in every file that includes this.
struct _XDisplay;

namespace gui::detail {

// Installs the process-wide handlers once (any thread, any number of times).
// A refused request is logged and the program goes on. A display connection
// that breaks ends the program, after files being written have been
// finished, unless the connection was marked expendable.
void install_x11_error_handlers();

// A connection of our own beside the windows' one (the clipboard's): when it
// breaks, only its user stops, through `broken` on the connection's thread.
void mark_expendable(_XDisplay* dpy, std::atomic<bool>* broken);
void forget_expendable(_XDisplay* dpy);

// Counts the errors of `dpy` that reach the calling thread while it lives,
// without logging them as faults: for requests that may name a window some
// other program can destroy at any moment.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(_XDisplay* dpy);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
  // Waits for the server to answer everything sent so far; the number of
  // errors trapped until then.
  int sync();
  unsigned char last_error() const { return last_; }

  // The innermost trap of the calling thread for `dpy`, if any.
  static X11ErrorTrap* find(_XDisplay* dpy);
  void note(unsigned char code) {
    ++errors_;
    last_ = code;
  }

 private:
  _XDisplay* dpy_;
  X11ErrorTrap* outer_;
  int errors_ = 0;
  unsigned char last_ = 0;
};

}  // namespace gui::detail
