#pragma once
// The CLIPBOARD selection on X11 offered as HTML and text in one ownership
// (text/html, UTF8_STRING, STRING, TEXT), which SDL cannot do. A connection
// and a hidden window of its own answer other programs' requests on a thread
// of their own, so only that thread touches the connection.

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/gui/input.hpp"

struct SDL_Window;
struct SDL_SysWMmsg;

namespace gui::detail {

class X11Selection {
 public:
  // None when no X display can be opened.
  static std::unique_ptr<X11Selection> open();
  ~X11Selection();
  // Takes the clipboard with both forms (text alone when `html` is empty);
  // returns at once.
  void offer(std::string_view html, std::string_view text);
  // False once its connection to the X server broke.
  bool alive() const;

 private:
  struct State;
  explicit X11Selection(std::unique_ptr<State> s);
  std::unique_ptr<State> state_;
};

// The pointer of the X server a window shows on, in screen coordinates, and
// whether its primary button is down; none when the window is not on X11.
// SDL's own global state is not refreshed for every pointer source.
std::optional<bool> x11_pointer(SDL_Window* window, int& x, int& y);

// The X window behind an SDL window; none when it is not on X11.
std::optional<std::uint64_t> x11_window_id(SDL_Window* window);

// A key event as the X server told it, which SDL passes on just before its
// own. Keys that come within a millisecond of each other leave SDL's own
// state behind: it drops some releases (a Shift let go stays held for it)
// and calls the next press of such a key a repeat. The character is what
// the key gives on the layout in use, with Shift and AltGr as held and Ctrl
// aside (SDL sees none for Ctrl+AltGr+9 on a German keyboard, where it is
// "]"), and whether AltGr was needed for it. None for other events.
struct X11Key {
  bool pressed = false;
  unsigned keycode = 0;
  Modifiers held;   // Shift, Ctrl and Alt (AltGr as Alt) at the event
  Modifiers after;  // and after it: a modifier key's own event changes them
  char32_t character = 0;
  bool by_altgr = false;
};
std::optional<X11Key> x11_key(const SDL_SysWMmsg& msg);

}  // namespace gui::detail
