#pragma once
// What the desktop around a program does behind its back, for window tests:
// the helper programs it started (dialogs, viewers; xvfb_processes.hpp)
// ended from outside, and the X clipboard: its owner's window destroyed, a
// request whose window is gone before the answer comes, a large text sent
// in pieces. Header-only; the test links dep::x11.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shared/gui/tests/lines_of_text.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"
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

// Owns the clipboard with a text that it sends in pieces (INCR), as a
// program does with more than the server takes in one request, on a thread
// and a connection of its own. It can send slowly, a piece each quarter of
// a second and the last not at all until it is let go, so that a test sees
// the reading under way for as long as it likes (a reader waits some
// seconds for each piece, never for the whole). It offers its text in one
// form, `type`, alone: "text/html" stands for a browser's copy of a page,
// which xclip cannot (it answers every form with its bytes).
class PiecewiseClipboard {
 public:
  PiecewiseClipboard(const std::string& display, std::string text, std::size_t piece = 16u << 10,
                     const char* type = "UTF8_STRING")
      : text_(std::move(text)), piece_(piece) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_) return;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
    targets_ = XInternAtom(dpy_, "TARGETS", False);
    type_ = XInternAtom(dpy_, type, False);
    incr_ = XInternAtom(dpy_, "INCR", False);
    XSetSelectionOwner(dpy_, clipboard_, win_, CurrentTime);
    XSync(dpy_, False);
    owns_ = XGetSelectionOwner(dpy_, clipboard_) == win_;
    thread_ = std::thread([this] { run(); });
  }
  ~PiecewiseClipboard() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (dpy_) XCloseDisplay(dpy_);
  }
  PiecewiseClipboard(const PiecewiseClipboard&) = delete;
  PiecewiseClipboard& operator=(const PiecewiseClipboard&) = delete;

  bool owns() const { return owns_; }
  void send_slowly(bool slowly) { slowly_ = slowly; }
  // Waits up to `seconds` (scaled by the patience) until a reader has taken
  // a piece.
  bool wait_until_reading(int seconds) const {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (!reading_ && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return reading_;
  }
  // Readers that were sent the whole text.
  int completed() const { return completed_; }

 private:
  struct Transfer {
    Window requestor;
    Atom property;
    std::size_t sent = 0;
    bool wants_next = false;
    bool ended = false;
    std::chrono::steady_clock::time_point asked;  // when it wanted the next piece
  };

  void run() {
    while (!stop_) {
      bool busy = false;
      while (XPending(dpy_) > 0) {
        busy = true;
        XEvent e;
        XNextEvent(dpy_, &e);
        if (e.type == SelectionRequest) answer(e.xselectionrequest);
        if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete)
          for (Transfer& t : transfers_)
            if (t.requestor == e.xproperty.window && t.property == e.xproperty.atom && !t.wants_next) {
              t.wants_next = true;
              t.asked = std::chrono::steady_clock::now();
            }
      }
      for (Transfer& t : transfers_)
        if (t.wants_next) busy |= next_piece(t);
      std::erase_if(transfers_, [](const Transfer& t) { return t.ended; });
      XFlush(dpy_);
      if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
    ev.property = None;
    const Atom property = req.property == None ? req.target : req.property;
    if (req.target == targets_) {
      Atom list[] = {targets_, type_};
      XChangeProperty(dpy_, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list), 2);
      ev.property = property;
    } else if (req.target == type_ && text_.size() <= piece_) {
      XChangeProperty(dpy_, req.requestor, property, type_, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text_.data()), int(text_.size()));
      ev.property = property;
      ++completed_;
    } else if (req.target == type_) {
      // The size first, as INCR; each piece follows once the reader has
      // deleted the one before.
      XSelectInput(dpy_, req.requestor, PropertyChangeMask);
      long size = long(text_.size());
      XChangeProperty(dpy_, req.requestor, property, incr_, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&size), 1);
      transfers_.push_back({req.requestor, property});
      ev.property = property;
    }
    XSendEvent(dpy_, req.requestor, False, 0, reinterpret_cast<XEvent*>(&ev));
  }

  // Sends the next piece (an empty one after the last); false while it
  // waits.
  bool next_piece(Transfer& t) {
    const std::size_t n = std::min(piece_, text_.size() - t.sent);
    if (t.sent > 0) reading_ = true;
    if (slowly_ && n > 0 &&
        (t.sent + n == text_.size() || std::chrono::steady_clock::now() - t.asked < std::chrono::milliseconds(250)))
      return false;
    XChangeProperty(dpy_, t.requestor, t.property, type_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text_.data() + t.sent), int(n));
    t.sent += n;
    t.wants_next = false;
    if (n == 0) {
      t.ended = true;
      XSelectInput(dpy_, t.requestor, NoEventMask);
      ++completed_;
    }
    return true;
  }

  Display* dpy_ = nullptr;
  Window win_ = 0;
  Atom clipboard_ = None, targets_ = None, type_ = None, incr_ = None;
  std::string text_;
  std::size_t piece_;
  std::vector<Transfer> transfers_;
  bool owns_ = false;
  std::atomic<bool> stop_{false}, slowly_{false}, reading_{false};
  std::atomic<int> completed_{0};
  std::thread thread_;
};

// What a paste of a large text from another program did.
struct PieceRound {
  bool reading = false;   // the program was reading it
  bool answered = false;  // the window answered meanwhile
  std::string said;       // the answering's numbers
  // The window answered each ask while it took the text in, from its last
  // piece on, as a control does (the answering's `inserting_floor`).
  bool answered_inserting = false;
  std::string said_inserting;
  std::optional<std::string> copied;  // the field's text as its copy put it on the clipboard
};

// Ctrl+V into the field that has the keys in `window`, with `text` on the
// clipboard of an owner that sends it in pieces, slowly while the window is
// asked whether it answers (`answering` holds its control); `typed` follows
// the Ctrl+V at once and must land after the paste. Once the last piece is
// sent the window is asked again, ten times a fifth of a second apart, as it
// takes the text in (within `inserting_floor` seconds on a quiet machine).
// Then `copy_keys` copy the field's text, which xclip reads back.
inline PieceRound paste_in_pieces(const std::string& display, const std::string& window, const std::string& text,
                                  const std::string& typed, Answering& answering,
                                  const std::vector<std::string>& copy_keys = {"ctrl+a", "ctrl+c"},
                                  double inserting_floor = 0.5) {
  const std::vector<std::string> env = {"DISPLAY=" + display};
  PieceRound round;
  const Window w = std::stoul(window);
  {
    PiecewiseClipboard owner(display, text);
    if (!owner.owns()) return round;
    owner.send_slowly(true);
    keys_fast({"ctrl+v"}, env);
    type_fast(typed, env);
    round.reading = owner.wait_until_reading(120);
    if (round.reading) {
      round.answered = answering.answers(w, 2.0);
      round.said = answering.said();
    }
    owner.send_slowly(false);
    if (round.reading) {
      const auto sent = deadline_in(120);
      while (owner.completed() == 0 && std::chrono::steady_clock::now() < sent)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      round.answered_inserting = owner.completed() > 0;
      // Asks spread over the insert, not back to back: each ask wakes the
      // window for a frame, and a stream of them would measure the asks.
      for (int i = 0; i < 10 && round.answered_inserting; ++i) {
        round.answered_inserting = answering.answers(w, inserting_floor);
        round.said_inserting = answering.said();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
    if (!wait_until_answering(display, w)) return round;
    keys_fast(copy_keys, env);
    // The copy takes the clipboard from the owner once the field holds the
    // paste and what was typed after it.
    const auto deadline = deadline_in(120);
    while (std::chrono::steady_clock::now() < deadline) {
      auto out = run_tool({"xclip", "-o", "-selection", "clipboard"}, env, 60);
      if (out && out->size() >= typed.size() && out->ends_with(typed)) {
        round.copied = std::move(out);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  return round;
}

}  // namespace gui::testing
