#pragma once
// What every program's window tests check of its frame on a real X server
// under openbox: that its windows lie wholly on a small screen, and what
// the pointer does on its title row (a control takes a double click as two
// clicks; a drag on the bare row moves the window, a double click there
// maximises it). Each program's test names its own controls, places and
// keys. Header-only, beside xvfb_saves.hpp.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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

// A drag as a hand makes it: press at (x, y), move by (dx, dy) in steps,
// let go.
inline bool drag_by(int x, int y, int dx, int dy, const std::vector<std::string>& env) {
  const auto rest = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
  if (!run_tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, env)) return false;
  rest();
  if (!run_tool({"xdotool", "mousedown", "1"}, env)) return false;
  rest();
  for (int step = 1; step <= 6; ++step) {
    if (!run_tool({"xdotool", "mousemove", std::to_string(x + dx * step / 6), std::to_string(y + dy * step / 6)}, env))
      return false;
    rest();
  }
  return run_tool({"xdotool", "mouseup", "1"}, env).has_value();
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

// Waits until `window` of the session has left `was` and come to rest;
// where it lies then (`was` when it never left).
inline Area area_moved_from(SaveSession& s, const std::string& window, Area was, int seconds = 60) {
  const auto deadline = deadline_in(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto g = window_geometry(window, s.env());
    if (g.w > 0 && (g.x != was.x0 || g.y != was.y0)) return s.settled_area(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return was;
}

// Where window `id` lies with the window manager's frame around it: its
// inner area as the server has it (xdotool counts the offset of a frame
// twice) grown by its _NET_FRAME_EXTENTS; `a`, the inner area as xdotool
// tells it, where the server does not say.
inline Area framed(Area a, const std::string& id, const std::vector<std::string>& env) {
  int x = 0, y = 0, w = 0, h = 0;
  if (auto out = run_tool({"xwininfo", "-id", id}, env)) {
    const auto number = [&](const char* label, int& v) {
      const auto at = out->find(label);
      if (at != std::string::npos) v = std::atoi(out->c_str() + at + std::strlen(label));
    };
    number("Absolute upper-left X:", x);
    number("Absolute upper-left Y:", y);
    number("Width:", w);
    number("Height:", h);
  }
  if (w <= 0 || h <= 0) return a;
  int left = 0, right = 0, top = 0, bottom = 0;
  if (auto out = run_tool({"xprop", "-id", id, "_NET_FRAME_EXTENTS"}, env)) {
    const auto eq = out->find('=');
    if (eq != std::string::npos) std::sscanf(out->c_str() + eq + 1, " %d , %d , %d , %d", &left, &right, &top, &bottom);
  }
  return {x - left, y - top, x + w + right, y + h + bottom};
}

// Waits until window `id`, its frame included, lies wholly on `screen`
// (the window manager frames a window some time after it shows); where it
// lies last.
inline Area framed_until(SaveSession& s, const std::string& id, Area screen, int seconds = 30) {
  const auto deadline = deadline_in(seconds);
  for (;;) {
    const Area a = framed(s.settled_area(id), id, s.env());
    if (lies_within(a, screen) || std::chrono::steady_clock::now() >= deadline) return a;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// The session's first window, its frame included, lies wholly on `screen`
// and shows; so does the one `open_another` opens (by a key, through a
// chooser) where given. Screenshots under the names "small_screen_*.png".
inline void check_windows_fit(SaveSession& s, Area screen, const std::function<bool()>& open_another = {}) {
  const std::string first = s.window();
  ASSERT_FALSE(first.empty()) << "no window; its errors:\n" << s.errors();
  const Area a = framed_until(s, first, screen);
  EXPECT_TRUE(lies_within(a, screen)) << "the first window, framed: " << describe(a);
  EXPECT_TRUE(drawn_over(s.shot_until("small_screen_first_window.png", [&](const Picture& p) { return drawn_over(p, a); }), a))
      << "the window does not show";
  if (!open_another) return;

  ASSERT_TRUE(open_another());
  const std::vector<std::string> windows = s.windows(2);
  ASSERT_EQ(windows.size(), 2u) << "no second window";
  for (const std::string& id : windows) {
    if (id == first) continue;
    const Area b = framed_until(s, id, screen);
    EXPECT_TRUE(lies_within(b, screen)) << "the new window, framed: " << describe(b);
    EXPECT_TRUE(drawn_over(s.shot_until("small_screen_new_window.png", [&](const Picture& p) { return drawn_over(p, b); }), b))
        << "the new window does not show";
  }
}

// Where a program's title row is tried, from its window's corner.
struct TitleRowPlaces {
  int control_x, control_y;  // a control of the row; a negative x counts from the right edge
  int band_y0, band_y1;      // the rows in which a bare stretch is looked for
  int bare_from;             // the bare stretch lies right of this ...
  int bare_to_right;         // ... and this far left of the window's right edge
  int bare_y;                // where on the bare stretch the pointer goes
};

// The title row of the session's window `window`, unmaximised on `screen`:
// a double click on the control is two clicks on it and leaves the window
// as it was; a drag on the bare row moves the window; a double click there
// maximises it. Screenshots under the names "title_row_*.png".
inline void check_title_row(SaveSession& s, const std::string& window, const TitleRowPlaces& at, Area screen) {
  const Area a = s.settled_area(window);
  ASSERT_LT(a.x1 - a.x0, screen.x1 - screen.x0) << "the window starts maximised";
  s.shot_until("title_row_start.png", [&](const Picture& p) { return count_marks(p, {a.x0, a.y0, a.x1, a.y0 + 30}) > 200; });

  ASSERT_TRUE(double_click_at(at.control_x < 0 ? a.x1 + at.control_x : a.x0 + at.control_x, a.y0 + at.control_y,
                              s.env()));
  s.shot("title_row_control_double_clicked.png");
  EXPECT_EQ(describe(s.settled_area(window)), describe(a)) << "the double click on the control changed the window";

  const auto bare = [&](const Picture& p) {
    return bare_spot(p, a.y0 + at.band_y0, a.y0 + at.band_y1, a.x0 + at.bare_from, a.x1 - at.bare_to_right);
  };
  const auto spot = bare(s.shot_until("title_row_before_bare.png", [&](const Picture& p) { return bare(p).has_value(); }));
  ASSERT_TRUE(spot) << "no bare stretch of the title row";
  ASSERT_TRUE(drag_by(*spot, a.y0 + at.bare_y, 40, 30, s.env()));
  // The window follows the pointer from where the program saw the drag
  // begin, which a busy program sees late.
  const Area moved = area_moved_from(s, window, a);
  const int dx = moved.x0 - a.x0, dy = moved.y0 - a.y0;
  EXPECT_TRUE(dx >= 40 / 3 && dx <= 40 && dy >= 30 / 3 && dy <= 30 && moved.x1 - moved.x0 == a.x1 - a.x0 &&
              moved.y1 - moved.y0 == a.y1 - a.y0)
      << "a drag by (40, 30) on the bare row at x " << *spot << " left the window at " << describe(moved)
      << ", from " << describe(a);

  // Had the control's double click maximised the window as well, this one
  // would restore it.
  ASSERT_TRUE(double_click_at(*spot + (moved.x0 - a.x0), moved.y0 + at.bare_y, s.env()));
  const Area maximised = area_until(s, window, screen);
  s.shot_until("title_row_maximised.png", [&](const Picture& p) { return drawn_over(p, screen); });
  EXPECT_EQ(describe(maximised), describe(screen)) << "not maximised by a double click on the bare row";
  EXPECT_TRUE(s.alive());
}

}  // namespace gui::testing
