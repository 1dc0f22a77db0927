#include "shared/gui/clipboard.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "shared/gui/detail/x11_errors.hpp"

namespace gui {
namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
  Display* dpy = nullptr;
  Window win = 0;
  std::atomic<bool> broken{false};
  ~Connection() {
    if (!dpy) return;
    if (win && !broken.load()) XDestroyWindow(dpy, win);
    detail::forget_expendable(dpy);
    XCloseDisplay(dpy);
  }
};

// Waits for the next event of `type` on `win`; false when the time is up.
bool wait_event(Display* dpy, Window win, int type, XEvent& out, Clock::time_point deadline,
                const std::atomic<bool>& broken) {
  for (;;) {
    if (broken.load()) return false;
    while (XPending(dpy) > 0) {
      XNextEvent(dpy, &out);
      if (out.type == type && out.xany.window == win) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    if (poll(&fd, 1, int(std::min<long long>(left, 1000))) < 0) return false;
  }
}

// The property's bytes, deleted after reading; its type in `type`.
std::optional<std::string> take_property(Display* dpy, Window win, Atom prop, Atom& type, std::size_t max_bytes) {
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, win, prop, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &items, &after,
                         &data) != Success)
    return std::nullopt;
  std::optional<std::string> out;
  // Format 32 items are longs in memory, whatever their size on the wire.
  const std::size_t unit = format == 32 ? sizeof(long) : std::size_t(format / 8);
  if (data && items <= max_bytes / (unit ? unit : 1)) out = std::string(reinterpret_cast<char*>(data), items * unit);
  else if (!data) out = std::string();
  if (data) XFree(data);
  return out;
}

}  // namespace

std::optional<ClipboardData> read_clipboard_data(std::span<const std::string_view> types, std::size_t max_bytes,
                                                 std::chrono::milliseconds limit) {
  Connection c;
  c.dpy = XOpenDisplay(nullptr);
  if (!c.dpy) return std::nullopt;
  // The owner may quit while we ask it; its errors and a broken connection
  // end this reading only.
  detail::mark_expendable(c.dpy, &c.broken);
  const auto deadline = Clock::now() + limit;
  Display* dpy = c.dpy;
  const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  const Atom targets = XInternAtom(dpy, "TARGETS", False);
  const Atom incr = XInternAtom(dpy, "INCR", False);
  const Atom prop = XInternAtom(dpy, "QUENLOFT_CLIPBOARD", False);
  const Window owner = XGetSelectionOwner(dpy, clipboard);
  if (owner == None) return std::nullopt;
  {
    // Our own windows carry our process id; they would answer only from the
    // event loop this call is blocking.
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom pid_atom = XInternAtom(dpy, "_NET_WM_PID", False);
    const detail::X11ErrorTrap trap(dpy);  // the owner may be gone already
    if (XGetWindowProperty(dpy, owner, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
      const bool ours = format == 32 && items == 1 && static_cast<long>(*reinterpret_cast<long*>(data)) == getpid();
      XFree(data);
      if (ours) return std::nullopt;
    }
  }
  c.win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy, c.win, PropertyChangeMask);

  const auto convert = [&](Atom target) -> std::optional<std::pair<Atom, std::string>> {
    XDeleteProperty(dpy, c.win, prop);
    XConvertSelection(dpy, clipboard, target, prop, c.win, CurrentTime);
    XFlush(dpy);
    XEvent ev;
    if (!wait_event(dpy, c.win, SelectionNotify, ev, deadline, c.broken)) return std::nullopt;
    if (ev.xselection.property == None) return std::nullopt;
    Atom type = None;
    auto bytes = take_property(dpy, c.win, prop, type, max_bytes);
    if (!bytes) return std::nullopt;
    if (type != incr) return std::pair{type, std::move(*bytes)};
    // In pieces: each new value of the property is the next one; an empty
    // one ends the data.
    std::string all;
    for (;;) {
      XEvent pe;
      if (!wait_event(dpy, c.win, PropertyNotify, pe, deadline, c.broken)) return std::nullopt;
      if (pe.xproperty.atom != prop || pe.xproperty.state != PropertyNewValue) continue;
      Atom piece_type = None;
      auto piece = take_property(dpy, c.win, prop, piece_type, max_bytes - all.size());
      if (!piece) return std::nullopt;
      if (piece->empty()) return std::pair{piece_type, std::move(all)};
      all += *piece;
      if (all.size() > max_bytes) return std::nullopt;
    }
  };

  auto offered = convert(targets);
  if (!offered || offered->first != XA_ATOM) return std::nullopt;
  const auto* atoms = reinterpret_cast<const long*>(offered->second.data());
  const std::size_t count = offered->second.size() / sizeof(long);
  for (std::string_view wanted : types) {
    const Atom atom = XInternAtom(dpy, std::string(wanted).c_str(), False);
    bool found = false;
    for (std::size_t i = 0; i < count && !found; ++i) found = Atom(atoms[i]) == atom;
    if (!found) continue;
    auto data = convert(atom);
    if (!data) return std::nullopt;
    return ClipboardData{std::string(wanted), std::move(data->second)};
  }
  return std::nullopt;
}

}  // namespace gui
