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

// What a key press that SDL passed on as the X server's event gives on the
// layout in use: the character with Shift and AltGr as held and Ctrl aside
// (SDL sees none for Ctrl+AltGr+9 on a German keyboard, where it is "]"),
// and whether AltGr was needed for it. None for other events.
struct X11KeyCharacter {
  char32_t character = 0;
  bool by_altgr = false;
};
std::optional<X11KeyCharacter> x11_key_character(const SDL_SysWMmsg& msg);

}  // namespace gui::detail
