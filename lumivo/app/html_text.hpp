#pragma once
// The text of a piece of HTML another program put on the clipboard without
// a plain form of it: what a reader sees of it, one line per paragraph,
// list item, table row or line break, blanks run together as a browser
// shows them, scripts and styles left out.

#include <string>
#include <string_view>

namespace lumivo_app {

std::string html_text(std::string_view html);

}  // namespace lumivo_app
