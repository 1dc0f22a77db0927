/*
 * Turns Xlib's two error callbacks into something the program survives where it can. A refused
 * request goes to the calling thread's innermost trap for that display, and otherwise to a
 * thinned-out log. A broken connection raises its owner's flag if it is in the expendable map, and
 * ends the process if not. Traps are linked through outer_ into a stack per thread, so they must
 * end in the reverse order of their making.
 */
#include "shared/gui/detail/x11_errors.hpp"

#include <X11/Xlib.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "shared/platform/files.hpp"
#include "shared/platform/log.hpp"

namespace gui::detail {
namespace {

auto logger() {
  static auto l = platform::log::get("gui::x11");
  return l;
}

thread_local X11ErrorTrap* innermost = nullptr;

std::mutex expendable_mutex;
std::map<Display*, std::atomic<bool>*>& expendable() {
  static std::map<Display*, std::atomic<bool>*> m;
  return m;
}

std::atomic<unsigned> refused_count{0};

int on_error(Display* dpy, XErrorEvent* e) {
  if (X11ErrorTrap* trap = X11ErrorTrap::find(dpy)) {
    trap->note(e->error_code);
    logger()->debug("gui: request {} on a window that is gone (error {})", int(e->request_code), int(e->error_code));
    return 0;
  }
  // A program stuck in a loop of refused requests must not fill the log.
  const unsigned n = refused_count.fetch_add(1) + 1;
  // Refusals 1 to 50 are logged, then one in a thousand: 51 to 999 are silent, 1000 and 2000 are
  // written.
  if (n > 50 && n % 1000 != 0) return 0;
  char text[160] = {};
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  logger()->warn("gui: the X server refused request {}.{} for resource 0x{:x}: {}; the program goes on",
                 int(e->request_code), int(e->minor_code), static_cast<unsigned long>(e->resourceid), text);
  return 0;
}

void keep_going(Display*, void*) {}

int on_io_error(Display* dpy) {
  {
    std::lock_guard lock(expendable_mutex);
    if (auto it = expendable().find(dpy); it != expendable().end()) {
      logger()->warn("gui: a side connection to the X server broke; its user stops");
      it->second->store(true);
      return 0;
    }
  }
  logger()->error("gui: the connection to the X server is lost; the program ends");
  // A save running on another thread is let finish rather than cut off.
  (void)platform::wait_for_pending_writes(std::chrono::seconds(10));
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
  // _Exit runs no static destructors, which other threads might still need intact; it flushes
  // nothing either, hence the flush above.
  std::_Exit(1);
}

}  // namespace

void install_x11_error_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_io_error);
  });
}

void mark_expendable(Display* dpy, std::atomic<bool>* broken) {
  install_x11_error_handlers();
  {
    std::lock_guard lock(expendable_mutex);
    expendable()[dpy] = broken;
  }
  // Returning from on_io_error is not enough: Xlib then calls the display's exit handler, which by
  // default ends the process.
  XSetIOErrorExitHandler(dpy, keep_going, nullptr);
}

void forget_expendable(Display* dpy) {
  std::lock_guard lock(expendable_mutex);
  expendable().erase(dpy);
}

X11ErrorTrap::X11ErrorTrap(Display* dpy) : dpy_(dpy), outer_(innermost) {
  install_x11_error_handlers();
  // Errors of requests sent before the trap are not its business.
  XSync(dpy_, False);
  innermost = this;
}

X11ErrorTrap::~X11ErrorTrap() {
  // Errors arrive late. The sync draws them in while this trap is still innermost; afterwards they
  // would reach an outer trap or the log.
  XSync(dpy_, False);
  innermost = outer_;
}

int X11ErrorTrap::sync() {
  XSync(dpy_, False);
  return errors_;
}

X11ErrorTrap* X11ErrorTrap::find(Display* dpy) {
  for (X11ErrorTrap* t = innermost; t; t = t->outer_)
    if (t->dpy_ == dpy) return t;
  return nullptr;
}

}  // namespace gui::detail
