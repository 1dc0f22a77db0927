#pragma once
// Orbisk's 47 line icons, each drawn on a 16 x 16 grid stretched over any
// box, in one colour, anew every frame (no picture files, no icon font).
// `IconPen` maps grid points into the box and strokes them; screens that
// draw their own small field icons use it too.

#include <cstdint>
#include <initializer_list>
#include <span>

#include "orbisk/ui/theme.hpp"
#include "shared/gui/types.hpp"

struct ImDrawList;

namespace orbisk_ui {

enum class Icon : std::uint8_t {
  Mail = 0, Calendar, Inbox, Draft, Send, Archive, Junk, Delete, Flag, Folder,
  Pin = 10, Attachment, Search, Add, Close, Check, ChevronDown, ChevronRight, ChevronLeft, Reply,
  ReplyAll = 20, Forward, Category, Snooze, Settings, More, Refresh, Download, People, Person,
  Edit = 30, Bell, Eye, Important, Repeat, Lock, Location, List, Bold, Italic,
  Underline = 40, Link, Quote, Filter, Minus, OpenExternal, Warning,
};

inline constexpr int kIconCount = 47;
// Widgets that take an optional icon use this byte for none.
inline constexpr std::uint8_t kNoIcon = 255;

constexpr std::uint8_t icon_byte(Icon i) { return std::uint8_t(i); }

// A point on the 16 x 16 grid; x to the right, y downwards.
struct GridPoint {
  float x = 0, y = 0;
};

struct IconPen {
  ImDrawList* dl = nullptr;
  gui::Rect rect;     // the box the grid is stretched over
  float width = 1;    // stroke width in points
  Color colour;

  gui::Vec2 map(GridPoint p) const;
  // Grid units to points, by the box's width alone (circles stay round).
  float radius(float r) const;
  void polyline(std::span<const GridPoint> points) const;
  void polyline(std::initializer_list<GridPoint> points) const { polyline(std::span(points.begin(), points.size())); }
  void line(GridPoint a, GridPoint b) const { polyline({a, b}); }
  // A closed outline through 3 to 6 points.
  void polygon(std::initializer_list<GridPoint> points) const;
  // 14 straight pieces from `start` to `end` degrees (0 right, clockwise on screen).
  void arc(float cx, float cy, float r, float start, float end) const;
  void ring(float cx, float cy, float r) const;
  void dot(float cx, float cy, float r) const;
};

// The stroke width an icon gets in a box: max(1.1, width / 16 × 1.35).
float icon_stroke_width(gui::Rect rect);

// Draws icon `icon` (0..46; other values draw nothing) into `rect`.
void paint_icon(std::uint8_t icon, ImDrawList* dl, gui::Rect rect, Color colour);
inline void paint_icon(Icon icon, ImDrawList* dl, gui::Rect rect, Color colour) {
  paint_icon(icon_byte(icon), dl, rect, colour);
}

}  // namespace orbisk_ui
