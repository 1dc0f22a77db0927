#include "shared/gui/clipboard.hpp"

// Before Xlib, whose None is a macro.
#include "shared/gui/input.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <utility>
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

// One reading of the CLIPBOARD selection on a connection of its own.
class Reading {
 public:
  Reading(std::chrono::milliseconds limit, const std::atomic<bool>* stop) : limit_(limit), stop_(stop) {}

  // False without a display, without an owner, or when the owner is one of
  // our own windows: they carry our process id and would answer only from
  // the event loop a caller on the interface thread is blocking.
  bool open() {
    c_.dpy = XOpenDisplay(nullptr);
    if (!c_.dpy) return false;
    // The owner may quit while we ask it; its errors and a broken connection
    // end this reading only.
    detail::mark_expendable(c_.dpy, &c_.broken);
    Display* dpy = c_.dpy;
    clipboard_ = XInternAtom(dpy, "CLIPBOARD", False);
    targets_ = XInternAtom(dpy, "TARGETS", False);
    incr_ = XInternAtom(dpy, "INCR", False);
    prop_ = XInternAtom(dpy, "QUENLOFT_CLIPBOARD", False);
    const Window owner = XGetSelectionOwner(dpy, clipboard_);
    if (owner == None) return false;
    {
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
        if (ours) return false;
      }
    }
    c_.win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, c_.win, PropertyChangeMask);
    return true;
  }

  Atom atom(std::string_view name) { return XInternAtom(c_.dpy, std::string(name).c_str(), False); }

  // The forms the owner offers; none when it does not say.
  std::optional<std::vector<Atom>> offered() {
    auto list = convert(targets_, 1u << 20);
    if (!list || list->first != XA_ATOM) return std::nullopt;
    const auto* atoms = reinterpret_cast<const long*>(list->second.data());
    std::vector<Atom> out;
    for (std::size_t i = 0; i < list->second.size() / sizeof(long); ++i) out.push_back(Atom(atoms[i]));
    return out;
  }

  // The owner's data in the form `target` and the type it came as; none
  // when it refuses, leaves `limit` without an answer, or sends more than
  // `max_bytes`. Large data arrives in pieces (INCR), each within `limit`.
  std::optional<std::pair<Atom, std::string>> convert(Atom target, std::size_t max_bytes) {
    Display* dpy = c_.dpy;
    XDeleteProperty(dpy, c_.win, prop_);
    XConvertSelection(dpy, clipboard_, target, prop_, c_.win, CurrentTime);
    XFlush(dpy);
    XEvent ev;
    if (!wait_event(SelectionNotify, ev)) return std::nullopt;
    if (ev.xselection.property == None) return std::nullopt;
    Atom type = None;
    auto bytes = take_property(dpy, c_.win, prop_, type, max_bytes);
    if (!bytes) return std::nullopt;
    if (type != incr_) return std::pair{type, std::move(*bytes)};
    // In pieces: each new value of the property is the next one; an empty
    // one ends the data.
    std::string all;
    for (;;) {
      XEvent pe;
      if (!wait_event(PropertyNotify, pe)) return std::nullopt;
      if (pe.xproperty.atom != prop_ || pe.xproperty.state != PropertyNewValue) continue;
      Atom piece_type = None;
      auto piece = take_property(dpy, c_.win, prop_, piece_type, max_bytes - all.size());
      if (!piece) return std::nullopt;
      if (piece->empty()) return std::pair{piece_type, std::move(all)};
      all += *piece;
      if (all.size() > max_bytes) return std::nullopt;
    }
  }

 private:
  // Waits for the next event of `type` on our window, at most `limit`;
  // false then, when the connection broke or the reading is stopped.
  bool wait_event(int type, XEvent& out) {
    Display* dpy = c_.dpy;
    const auto deadline = Clock::now() + limit_;
    for (;;) {
      if (c_.broken.load() || (stop_ && stop_->load())) return false;
      while (XPending(dpy) > 0) {
        XNextEvent(dpy, &out);
        if (out.type == type && out.xany.window == c_.win) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      // A reading that may be stopped looks at its flag now and then.
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      if (poll(&fd, 1, int(std::min<long long>(left, stop_ ? 50 : 1000))) < 0) return false;
    }
  }

  Connection c_;
  std::chrono::milliseconds limit_;
  const std::atomic<bool>* stop_;
  Atom clipboard_ = None, targets_ = None, incr_ = None, prop_ = None;
};

std::string latin1_to_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

namespace {

// The first of `types` the owner offers, read; none when it offers none of
// them or the reading of that one fails.
template <class Types>
std::optional<ClipboardData> first_offered(Reading& r, const std::vector<Atom>& offered, const Types& types,
                                           std::size_t max_bytes) {
  for (const auto& wanted : types) {
    const Atom atom = r.atom(wanted);
    if (std::find(offered.begin(), offered.end(), atom) == offered.end()) continue;
    auto data = r.convert(atom, max_bytes);
    if (!data) return std::nullopt;
    return ClipboardData{std::string(wanted), std::move(data->second)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ClipboardData> read_clipboard_data(std::span<const std::string_view> types, std::size_t max_bytes,
                                                 std::chrono::milliseconds limit) {
  Reading r(limit, nullptr);
  if (!r.open()) return std::nullopt;
  const auto offered = r.offered();
  if (!offered) return std::nullopt;
  return first_offered(r, *offered, types, max_bytes);
}

namespace {

// The text of an open reading whose owner offers `offered` (none: it does
// not say).
std::optional<std::string> text_of(Reading& r, const std::optional<std::vector<Atom>>& offered, std::size_t max_bytes,
                                   const std::atomic<bool>* stop) {
  // UTF-8 first; Latin-1 from owners that offer nothing else.
  struct Form {
    std::string_view name;
    bool latin1;
  };
  static constexpr Form kForms[] = {
      {"UTF8_STRING", false}, {"text/plain;charset=utf-8", false}, {"STRING", true}, {"text/plain", false}};
  for (const Form& form : kForms) {
    const Atom atom = form.name == "STRING" ? XA_STRING : r.atom(form.name);
    // An owner that does not list its forms is asked for UTF-8 and Latin-1.
    if (offered ? std::find(offered->begin(), offered->end(), atom) == offered->end()
                : form.name != "UTF8_STRING" && form.name != "STRING")
      continue;
    auto data = r.convert(atom, max_bytes);
    if (!data) {
      if (offered || (stop && stop->load())) return std::nullopt;
      continue;
    }
    return sanitize_utf8(form.latin1 ? latin1_to_utf8(data->second) : data->second, max_bytes);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_clipboard_text(std::size_t max_bytes, std::chrono::milliseconds limit,
                                               const std::atomic<bool>* stop) {
  Reading r(limit, stop);
  if (!r.open()) return std::nullopt;
  return text_of(r, r.offered(), max_bytes, stop);
}

PasteContents read_clipboard_paste(std::size_t max_text, std::span<const PasteForm> forms,
                                   std::chrono::milliseconds limit, const std::atomic<bool>* stop) {
  PasteContents out;
  Reading r(limit, stop);
  if (!r.open()) return out;
  const auto offered = r.offered();
  out.text = text_of(r, offered, max_text, stop).value_or(std::string());
  if (!offered) return out;
  for (const PasteForm& form : forms) {
    if (stop && stop->load()) break;
    if (form.without_text && !out.text.empty()) continue;
    if (auto data = first_offered(r, *offered, form.types, form.max_bytes)) out.forms.push_back(std::move(*data));
  }
  return out;
}

}  // namespace gui
