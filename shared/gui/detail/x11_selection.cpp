/*
 * Serves the clipboard from a thread with its own X connection, and reads window, pointer and key
 * details through SDL's X11 data. An offer is stored under a mutex and announced through a pipe;
 * the thread wakes, claims the selection and answers other programs' requests from the stored
 * bytes. The connection is used by one thread at a time: opening finishes its requests before the
 * thread starts, and the destructor joins the thread before touching it.
 */
#include "shared/gui/detail/x11_selection.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "shared/gui/detail/x11_errors.hpp"
#include "shared/platform/log.hpp"

namespace gui::detail {

// The mutex guards the two byte strings and `pending`. The object must keep its address, since the
// thread and the expendable map hold raw pointers into it.
struct X11Selection::State {
  Display* dpy = nullptr;
  Window win = 0;
  Atom clipboard = 0, targets = 0, utf8 = 0, html = 0, text = 0;
  int wake[2] = {-1, -1};
  std::mutex mutex;
  std::string html_bytes, text_bytes;  // what is offered
  bool pending = false;                // a new offer waits for the thread
  std::atomic<bool> stop{false};
  std::atomic<bool> broken{false};  // the connection is gone
  std::thread thread;

  Window make_window() { return XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0); }

  // Another program may destroy our window (or the server may refuse it);
  // a fresh one takes the clipboard then.
  void take_ownership() {
    // If the first claim is refused, the second uses the new window. After two refusals the
    // clipboard stays unclaimed until another offer.
    for (int attempt = 0; attempt < 2; ++attempt) {
      X11ErrorTrap trap(dpy);
      XSetSelectionOwner(dpy, clipboard, win, CurrentTime);
      if (trap.sync() == 0) return;
      platform::log::get("gui::x11")->info("gui: the clipboard window was gone; making a new one");
      win = make_window();
    }
  }

  void answer(const XSelectionRequestEvent& req) {
    XSelectionEvent ev{};
    ev.type = SelectionNotify;
    ev.display = req.display;
    ev.requestor = req.requestor;
    ev.selection = req.selection;
    ev.target = req.target;
    ev.time = req.time;
    // None tells the requestor it was refused; it is replaced only once a branch below has written
    // data.
    ev.property = None;
    Atom property = req.property == None ? req.target : req.property;
    // Copied so that the lock is not held across the round trips below, which would stall offer().
    std::string html_copy, text_copy;
    {
      std::lock_guard lock(mutex);
      html_copy = html_bytes;
      text_copy = text_bytes;
    }
    // Larger answers would need the incremental protocol; they are refused.
    const std::size_t limit = std::size_t(XExtendedMaxRequestSize(dpy) ? XExtendedMaxRequestSize(dpy)
                                                                        : XMaxRequestSize(dpy)) * 4 - 1024;
    // The requestor may quit (or be killed) before we answer: its window is
    // then gone and the answer is dropped.
    X11ErrorTrap trap(dpy);
    // Plain text is offered without an HTML form.
    const bool with_html = !html_copy.empty();
    if (req.target == targets) {
      Atom list[] = {targets, utf8, XA_STRING, text, html};
      // Format 32 means an array of C longs to Xlib, which is what Atom is, so the list goes in as
      // it stands. HTML comes last so that a count of 4 leaves it out.
      XChangeProperty(dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list), with_html ? 5 : 4);
      ev.property = property;
    } else if (((req.target == html && with_html) || req.target == utf8 || req.target == XA_STRING ||
                req.target == text)) {
      const std::string& bytes = req.target == html ? html_copy : text_copy;
      // With a maximum request of 65535 four-byte units, the limit is 261116 bytes.
      if (bytes.size() <= limit) {
        XChangeProperty(dpy, req.requestor, property, req.target == text ? utf8 : req.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
        ev.property = property;
      }
    }
    // The property must be in place before the notice that announces it. An error from sending the
    // notice itself is still trapped, because the trap's destructor syncs again.
    if (trap.sync() != 0) return;
    XSendEvent(dpy, req.requestor, False, 0, reinterpret_cast<XEvent*>(&ev));
    XFlush(dpy);
  }

  void run() {
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wake[0], POLLIN, 0}};
    while (!stop.load() && !broken.load()) {
      bool take = false;
      {
        std::lock_guard lock(mutex);
        // Read and cleared under one lock, so several quick offers become one claim, while an
        // offer made after this sets the flag again and its byte cuts the next poll short.
        take = pending;
        pending = false;
      }
      if (take) take_ownership();
      // Emptied before polling: Xlib may already have read events into its own queue, for instance
      // during a trap's sync, and the socket would not show those as readable.
      while (!broken.load() && XPending(dpy) > 0) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == SelectionRequest) answer(e.xselectionrequest);
      }
      // The timeout has `stop` and `broken` looked at about once a second even when nothing
      // arrives. The pipe is read only when readable, as the read would otherwise block.
      if (poll(fds, 2, 1000) > 0 && (fds[1].revents & POLLIN)) {
        char buf[64];
        (void)!read(wake[0], buf, sizeof buf);
      }
    }
  }
};

X11Selection::X11Selection(std::unique_ptr<State> s) : state_(std::move(s)) {}

std::unique_ptr<X11Selection> X11Selection::open() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return nullptr;
  auto s = std::make_unique<State>();
  s->dpy = dpy;
  // Done before the first request, so that a connection breaking during setup does not end the
  // program.
  mark_expendable(dpy, &s->broken);
  s->win = s->make_window();
  s->clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  s->targets = XInternAtom(dpy, "TARGETS", False);
  s->utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  s->html = XInternAtom(dpy, "text/html", False);
  s->text = XInternAtom(dpy, "TEXT", False);
  if (pipe(s->wake) != 0) {
    XDestroyWindow(dpy, s->win);
    // The map holds a pointer into `s`, which is freed on return.
    forget_expendable(dpy);
    XCloseDisplay(dpy);
    return nullptr;
  }
  XFlush(dpy);
  State* raw = s.get();
  s->thread = std::thread([raw] { raw->run(); });
  return std::unique_ptr<X11Selection>(new X11Selection(std::move(s)));
}

X11Selection::~X11Selection() {
  // The flag goes up before the byte is written; the other way round the thread could swallow the
  // byte, see no stop and sleep out another poll.
  state_->stop = true;
  (void)!write(state_->wake[1], "x", 1);
  state_->thread.join();
  if (!state_->broken.load()) {
    // The window may have been destroyed from outside.
    X11ErrorTrap trap(state_->dpy);
    XDestroyWindow(state_->dpy, state_->win);
  }
  forget_expendable(state_->dpy);
  XCloseDisplay(state_->dpy);
  close(state_->wake[0]);
  close(state_->wake[1]);
}

bool X11Selection::alive() const { return !state_->broken.load(); }

// Touches only the guarded fields and the pipe, never the X connection, which belongs to the
// thread. An empty `html` offers the plain text forms alone.
void X11Selection::offer(std::string_view html, std::string_view text) {
  {
    std::lock_guard lock(state_->mutex);
    state_->html_bytes = html;
    state_->text_bytes = text;
    state_->pending = true;
  }
  (void)!write(state_->wake[1], "x", 1);
}

std::optional<std::uint64_t> x11_window_id(SDL_Window* window) {
  SDL_SysWMinfo wm;
  // SDL checks this version before filling the structure, so it must be set first.
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return std::uint64_t(wm.info.x11.window);
}

// Gives the pointer in root window coordinates and returns whether the first button is down. It
// returns nothing when the window is not an X11 one or the pointer is on another screen.
std::optional<bool> x11_pointer(SDL_Window* window, int& x, int& y) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return std::nullopt;
  ::Window root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned mask = 0;
  if (!XQueryPointer(wm.info.x11.display, wm.info.x11.window, &root, &child, &x, &y, &wx, &wy, &mask))
    return std::nullopt;
  return (mask & Button1Mask) != 0;
}

namespace {

// The character of a key symbol: Latin-1 ones are their code points, the
// Unicode ones carry theirs; 0 for symbols that stand for no character.
char32_t keysym_character(KeySym sym) {
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return char32_t(sym);
  // For example, 0x1000416 becomes U+0416.
  if (sym >= 0x1000100 && sym <= 0x110FFFF) return char32_t(sym - 0x1000000);
  if (sym == XK_EuroSign) return U'\u20AC';
  return 0;
}

// `key` is a copy, so dropping modifiers leaves the caller's event as it was. The text in `buf` is
// ignored; only the symbol counts.
char32_t lookup_character(XKeyEvent key, unsigned drop) {
  key.state &= ~drop;
  KeySym sym = NoSymbol;
  char buf[16];
  XLookupString(&key, buf, sizeof buf, &sym, nullptr);
  return keysym_character(sym);
}

}  // namespace

std::optional<X11Key> x11_key(const SDL_SysWMmsg& msg) {
  if (msg.subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& e = msg.msg.x11.event;
  if (e.type != KeyPress && e.type != KeyRelease) return std::nullopt;
  XKeyEvent key = e.xkey;
  // The modifiers that choose the third level (AltGr), from the keyboard's map.
  const unsigned level3 =
      XkbKeysymToModifiers(key.display, XK_ISO_Level3_Shift) | XkbKeysymToModifiers(key.display, XK_Mode_switch);
  // A third-level modifier is passed in the same argument as Mod1, so AltGr and Alt look alike
  // here; by_altgr below tells them apart for characters.
  const auto modifiers = [&](unsigned state) {
    return Modifiers::from_keys((state & (Mod1Mask | level3)) != 0, (state & ControlMask) != 0, (state & ShiftMask) != 0);
  };
  X11Key out;
  out.pressed = e.type == KeyPress;
  out.keycode = key.keycode;
  out.held = modifiers(key.state);
  const unsigned own = XkbKeysymToModifiers(key.display, XkbKeycodeToKeysym(key.display, KeyCode(key.keycode), 0, 0));
  // X reports the modifiers as they were before the event, so the key's own is added or removed
  // here. Pressing Shift alone gives `held` without Shift and `after` with it; for an ordinary key
  // `own` is 0 and both agree.
  out.after = modifiers(out.pressed ? key.state | own : key.state & ~own);
  out.character = lookup_character(key, ControlMask);
  if (out.character == 0) return out;
  // True only if the third level changed the character: on a German layout AltGr+Q gives @ but q
  // without it, while a key with the same character on both levels gives false.
  out.by_altgr = (key.state & level3) != 0 && lookup_character(key, ControlMask | level3) != out.character;
  return out;
}

}  // namespace gui::detail
