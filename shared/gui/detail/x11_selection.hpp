#pragma once
// The CLIPBOARD selection on X11 offered as HTML and text in one ownership
// (text/html, UTF8_STRING, STRING, TEXT), which SDL cannot do. A connection
// and a hidden window of its own answer other programs' requests on a thread
// of their own, so only that thread touches the connection.

#include <memory>
#include <string>
#include <string_view>

namespace gui::detail {

class X11Selection {
 public:
  // None when no X display can be opened.
  static std::unique_ptr<X11Selection> open();
  ~X11Selection();
  // Takes the clipboard with both forms; returns at once.
  void offer(std::string_view html, std::string_view text);

 private:
  struct State;
  explicit X11Selection(std::unique_ptr<State> s);
  std::unique_ptr<State> state_;
};

}  // namespace gui::detail
