#pragma once
// What every program's window tests check of its frame on a real X server
// under openbox: that its windows lie wholly on a small screen, and what
// double clicks on its title row do (a control takes them as two clicks,
// the bare row maximises the window). Each program's test names its own
// controls and keys. Header-only, beside xvfb_saves.hpp.

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shared/gui/tests/xvfb_saves.hpp"

namespace gui::testing {

inline bool lies_within(Area a, Area screen) {
  return a.x1 > a.x0 && a.y1 > a.y0 && a.x0 >= screen.x0 && a.y0 >= screen.y0 && a.x1 <= screen.x1 &&
         a.y1 <= screen.y1;
}

inline std::string describe(Area a) {
  return std::to_string(a.x1 - a.x0) + "x" + std::to_string(a.y1 - a.y0) + " at (" + std::to_string(a.x0) + ", " +
         std::to_string(a.y0) + ")";
}

// Whether a window's frame is drawn over all of `a`: none of its corners
// shows the black of the bare screen (or of a frame not yet drawn at the
// window's new size).
inline bool drawn_over(const Picture& p, Area a) {
  if (p.empty()) return false;
  for (const auto& [x, y] : {std::pair{a.x0, a.y0}, std::pair{a.x1 - 40, a.y0}, std::pair{a.x0, a.y1 - 40},
                            std::pair{a.x1 - 40, a.y1 - 40}})
    if (count_pixels(p, {x, y, x + 40, y + 40}, [](int r, int g, int b) { return r + g + b < 24; }) > 800) return false;
  return true;
}

// A double click as a hand makes it: the pointer comes to rest, then two
// presses 80 ms apart.
inline bool double_click_at(int x, int y, const std::vector<std::string>& env) {
  if (!run_tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, env)) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  return run_tool({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"}, env).has_value();
}

// The middle of a stretch `width` pixels wide in rows y0..y1 of `p`, between
// x `from` and `to`, that shows nothing but the row's ground, not even a
// field's faint border: bare title row.
inline std::optional<int> bare_spot(const Picture& p, int y0, int y1, int from, int to, int width = 48) {
  for (int x = from; x + width <= to; x += 4)
    if (count_marks(p, {x, y0, x + width, y1}, 8) == 0) return x + width / 2;
  return std::nullopt;
}

// Waits until `window` of the session lies as `wanted`; where it lies last.
inline Area area_until(SaveSession& s, const std::string& window, Area wanted, int seconds = 60) {
  const auto deadline = deadline_in(seconds);
  Area a;
  do {
    const auto g = window_geometry(window, s.env());
    a = {g.x, g.y, g.x + g.w, g.y + g.h};
    if (a.x0 == wanted.x0 && a.y0 == wanted.y0 && a.x1 == wanted.x1 && a.y1 == wanted.y1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  return a;
}

}  // namespace gui::testing
