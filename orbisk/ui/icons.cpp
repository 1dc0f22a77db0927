/*
 * Draws the icons as strokes and dots whose coordinates are constants on a 16 x 16 grid.
 * paint_icon builds an IconPen for the target box and picks the shapes by icon number; the pen
 * maps grid points to screen positions and hands them to ImGui's draw list. Lines, outlines and
 * arcs all end in draw_points, while rings and dots use ImGui's circle calls. Nothing is kept
 * between calls, so the same icon can be drawn at several sizes and colours in one frame.
 */
#include "orbisk/ui/icons.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <imgui.h>

#include "orbisk/app/list_ops.hpp"

namespace orbisk_ui {

namespace {

// Pi / 180, for the calls to std::cos and std::sin below, which take radians.
constexpr float kDegree = 0.017453292f;

ImU32 imu(Color c) { return straight(c).to_imgui(); }

// Shared end of polyline, polygon and arc. A null draw list, fewer than two points, no stroke
// width or a fully transparent colour draws nothing.
void draw_points(const IconPen& pen, std::span<const GridPoint> points, bool closed) {
  if (!pen.dl || points.size() < 2 || pen.width <= 0 || pen.colour.a == 0) return;
  // A fixed buffer spares an allocation per stroke. Points past the 24th are dropped, so a longer
  // shape must be split or the buffer enlarged; the longest list below has 12 points and an arc of
  // 14 segments needs 15.
  ImVec2 mapped[24];
  std::size_t n = std::min(points.size(), std::size(mapped));
  for (std::size_t i = 0; i < n; ++i) {
    gui::Vec2 p = pen.map(points[i]);
    mapped[i] = ImVec2(p.x, p.y);
  }
  pen.dl->AddPolyline(mapped, int(n), imu(pen.colour), closed ? ImDrawFlags_Closed : ImDrawFlags_None, pen.width);
}

}  // namespace

// The axes scale separately, so a box that is not square stretches the shapes. In a box 32 wide
// and 32 high at (100, 50), grid point (8, 4) lands on (116, 58).
gui::Vec2 IconPen::map(GridPoint p) const {
  return {rect.min.x + p.x / 16.f * rect.width(), rect.min.y + p.y / 16.f * rect.height()};
}

// In a box 32 wide, a grid radius of 6 becomes 12 points. The height plays no part, so in a box
// that is not square circles keep their shape while their centres follow the stretched grid.
float IconPen::radius(float r) const { return r / 16.f * rect.width(); }

void IconPen::polyline(std::span<const GridPoint> points) const { draw_points(*this, points, false); }

void IconPen::polygon(std::initializer_list<GridPoint> points) const {
  draw_points(*this, std::span(points.begin(), points.size()), true);
}

void IconPen::arc(float cx, float cy, float r, float start, float end) const {
  // Arcs are polylines of 14 segments.
  std::vector<GridPoint> pts;
  // The arc is computed in grid units and mapped afterwards like any other polyline, so it
  // stretches with the box, unlike a ring.
  for (const gui::Vec2 p : orbisk_app::arc_points({cx, cy}, r, start, end, 14, 0, 14)) pts.push_back({p.x, p.y});
  polyline(std::span<const GridPoint>(pts));
}

void IconPen::ring(float cx, float cy, float r) const {
  if (!dl || width <= 0 || colour.a == 0) return;
  gui::Vec2 c = map({cx, cy});
  // A segment count of 0 lets ImGui choose one from the radius. The stroke is centred on the
  // radius, so half of its width lies outside.
  dl->AddCircle(ImVec2(c.x, c.y), radius(r), imu(colour), 0, width);
}

void IconPen::dot(float cx, float cy, float r) const {
  // A dot is filled, so the stroke width does not matter here.
  if (!dl || colour.a == 0) return;
  gui::Vec2 c = map({cx, cy});
  dl->AddCircleFilled(ImVec2(c.x, c.y), radius(r), imu(colour), 0);
}

// The width grows with the box: 16 points give 1.35 and 32 give 2.7. Below about 13 points the
// floor of 1.1 takes over, which keeps small icons from getting too thin.
float icon_stroke_width(gui::Rect rect) { return std::max(1.1f, rect.width() / 16.f * 1.35f); }

void paint_icon(std::uint8_t icon, ImDrawList* dl, gui::Rect rect, Color colour) {
  IconPen p{dl, rect, icon_stroke_width(rect), colour};
  // Icon has a fixed underlying type, so casting any byte is defined. There is no default case: a
  // byte without an enumerator, such as kNoIcon, matches nothing and draws nothing.
  switch (Icon(icon)) {
    case Icon::Mail:
      p.polygon({{2, 3.5f}, {14, 3.5f}, {14, 12.5f}, {2, 12.5f}});
      p.polyline({{2, 4}, {8, 9}, {14, 4}});
      break;
    case Icon::Calendar:
      p.polygon({{2.5f, 3.5f}, {13.5f, 3.5f}, {13.5f, 13.5f}, {2.5f, 13.5f}});
      p.line({2.5f, 6.5f}, {13.5f, 6.5f});
      p.line({5.5f, 2}, {5.5f, 4.5f});
      p.line({10.5f, 2}, {10.5f, 4.5f});
      break;
    case Icon::Inbox:
      // One stroke for both parts: the outline returns to (2, 9) at the seventh point, then runs
      // on through the notch to the right edge.
      p.polyline({{2, 9}, {4, 3}, {12, 3}, {14, 9}, {14, 13}, {2, 13}, {2, 9}, {5.5f, 9}, {6.5f, 11}, {9.5f, 11},
                  {10.5f, 9}, {14, 9}});
      break;
    case Icon::Draft:
      p.polyline({{9.5f, 2}, {4, 2}, {4, 14}, {12, 14}, {12, 4.5f}, {9.5f, 2}, {9.5f, 4.5f}, {12, 4.5f}});
      p.line({6, 8}, {10, 8});
      p.line({6, 10.5f}, {10, 10.5f});
      break;
    case Icon::Send:
      p.polygon({{2, 8}, {14, 2.5f}, {10.5f, 14}, {8, 9}});
      p.line({8, 9}, {14, 2.5f});
      break;
    case Icon::Archive:
      p.polygon({{2, 3}, {14, 3}, {14, 6}, {2, 6}});
      p.polyline({{3, 6}, {3, 13}, {13, 13}, {13, 6}});
      p.line({6.5f, 9}, {9.5f, 9});
      break;
    case Icon::Junk:
      p.ring(8, 8, 6);
      // The ends lie 4.2 from the centre on both axes, about 5.94 away in a straight line, so the
      // slash meets the ring of radius 6.
      p.line({3.8f, 3.8f}, {12.2f, 12.2f});
      break;
    case Icon::Delete:
      p.line({2.5f, 4.5f}, {13.5f, 4.5f});
      p.polyline({{6, 4.5f}, {6, 2.5f}, {10, 2.5f}, {10, 4.5f}});
      p.polyline({{4, 4.5f}, {4.7f, 13.5f}, {11.3f, 13.5f}, {12, 4.5f}});
      p.line({6.7f, 7}, {6.9f, 11});
      p.line({9.3f, 7}, {9.1f, 11});
      break;
    case Icon::Flag:
      p.line({4, 14}, {4, 2.5f});
      p.polyline({{4, 3}, {12.5f, 3}, {10.5f, 6}, {12.5f, 9}, {4, 9}});
      break;
    case Icon::Folder:
      p.polygon({{2, 4}, {6, 4}, {7.5f, 5.5f}, {14, 5.5f}, {14, 12.5f}, {2, 12.5f}});
      break;
    case Icon::Pin:
      p.line({9.5f, 2}, {14, 6.5f});
      p.polyline({{10.5f, 3}, {7, 6.5f}, {4.5f, 6.5f}, {9.5f, 11.5f}, {9.5f, 9}, {13, 5.5f}});
      p.line({7, 9}, {2.5f, 13.5f});
      break;
    case Icon::Attachment:
      p.polyline({{11.5f, 7}, {7, 11.5f}, {5, 11.5f}, {4, 10}, {4.5f, 8.5f}, {9.5f, 3.5f}, {11.5f, 3}, {13, 4.5f},
                  {12.5f, 6.5f}, {7.5f, 11.5f}});
      break;
    case Icon::Search:
      p.ring(7, 7, 4.5f);
      // The handle starts about 4.67 from the lens centre, just beyond the ring's radius of 4.5,
      // so it does not cut into the lens.
      p.line({10.3f, 10.3f}, {14, 14});
      break;
    case Icon::Add:
      p.line({8, 3}, {8, 13});
      p.line({3, 8}, {13, 8});
      break;
    case Icon::Close:
      p.line({4, 4}, {12, 12});
      p.line({12, 4}, {4, 12});
      break;
    case Icon::Check: p.polyline({{3, 8.5f}, {6.5f, 12}, {13, 4.5f}}); break;
    case Icon::ChevronDown: p.polyline({{4, 6}, {8, 10.5f}, {12, 6}}); break;
    case Icon::ChevronRight: p.polyline({{6, 4}, {10.5f, 8}, {6, 12}}); break;
    case Icon::ChevronLeft: p.polyline({{10, 4}, {5.5f, 8}, {10, 12}}); break;
    case Icon::Reply:
      p.polyline({{7, 4}, {2.5f, 8}, {7, 12}});
      p.polyline({{2.5f, 8}, {10, 8}, {13.5f, 10}, {13.5f, 13}});
      break;
    case Icon::ReplyAll:
      p.polyline({{6, 4}, {1.5f, 8}, {6, 12}});
      p.polyline({{9.5f, 4}, {5, 8}, {9.5f, 12}});
      p.polyline({{5, 8}, {11.5f, 8}, {14.5f, 10}, {14.5f, 13}});
      break;
    case Icon::Forward:
      // Reply mirrored left to right: each x becomes 16 - x, so 2.5 turns into 13.5. Change the
      // two together to keep them a pair.
      p.polyline({{9, 4}, {13.5f, 8}, {9, 12}});
      p.polyline({{13.5f, 8}, {6, 8}, {2.5f, 10}, {2.5f, 13}});
      break;
    case Icon::Category:
      p.polygon({{2.5f, 2.5f}, {8, 2.5f}, {13.5f, 8}, {8, 13.5f}, {2.5f, 8}});
      p.dot(5.5f, 5.5f, 1);
      break;
    case Icon::Snooze:
      p.ring(8, 8, 6);
      p.polyline({{8, 4.5f}, {8, 8}, {10.5f, 9.5f}});
      break;
    case Icon::Settings:
      p.ring(8, 8, 2.2f);
      for (int i = 0; i < 8; ++i) {
        // Eight spokes, 45 degrees apart, run from radius 4.3 to 6.2. For i = 2 the angle is 90
        // degrees, giving a line from (8, 12.3) down to (8, 14.2), since y grows downwards. The
        // ring drawn after the loop joins their inner ends.
        float a = float(i) * 45.f * kDegree;
        float c = std::cos(a), s = std::sin(a);
        p.line({8 + 4.3f * c, 8 + 4.3f * s}, {8 + 6.2f * c, 8 + 6.2f * s});
      }
      p.ring(8, 8, 4.3f);
      break;
    case Icon::More:
      p.dot(3.5f, 8, 1.2f);
      p.dot(8, 8, 1.2f);
      p.dot(12.5f, 8, 1.2f);
      break;
    case Icon::Refresh:
      // Sweeps 270 degrees clockwise from the lower right, leaving a gap at the upper right. The
      // arc ends near (10.75, 3.2), where the arrow head is placed.
      p.arc(8, 8, 5.5f, 30, 300);
      p.polyline({{10, 2.3f}, {12.8f, 3.3f}, {11.8f, 6.2f}});
      break;
    case Icon::Download:
      p.line({8, 2.5f}, {8, 10.5f});
      p.polyline({{4.5f, 7}, {8, 10.5f}, {11.5f, 7}});
      p.line({3, 13.5f}, {13, 13.5f});
      break;
    case Icon::People:
      p.ring(6, 5.5f, 2.4f);
      // With y downwards, 180 to 360 degrees passes over the top: from (1.7, 13.5) through (6,
      // 9.2) to (10.3, 13.5).
      p.arc(6, 13.5f, 4.3f, 180, 360);
      p.ring(11.5f, 6.2f, 1.9f);
      // Starting at 215 instead of 180 leaves out the left end, which would run into the first
      // figure's shoulders.
      p.arc(11.8f, 13.5f, 3.2f, 215, 360);
      break;
    case Icon::Person:
      p.ring(8, 5.5f, 2.7f);
      p.arc(8, 14, 5, 180, 360);
      break;
    case Icon::Edit:
      p.polygon({{3, 13}, {3.5f, 10}, {10.5f, 3}, {13, 5.5f}, {6, 12.5f}});
      p.line({9, 4.5f}, {11.5f, 7});
      break;
    case Icon::Bell:
      p.polyline({{3, 11.5f}, {4.5f, 9.5f}, {4.5f, 7}, {6, 4}, {8, 3.2f}, {10, 4}, {11.5f, 7}, {11.5f, 9.5f},
                  {13, 11.5f}, {3, 11.5f}});
      p.line({6.8f, 13.5f}, {9.2f, 13.5f});
      break;
    case Icon::Eye:
      p.polyline({{1.5f, 8}, {4.5f, 4.8f}, {8, 3.8f}, {11.5f, 4.8f}, {14.5f, 8}, {11.5f, 11.2f}, {8, 12.2f},
                  {4.5f, 11.2f}, {1.5f, 8}});
      p.ring(8, 8, 2);
      break;
    case Icon::Important:
      p.line({8, 2.5f}, {8, 9.5f});
      p.dot(8, 12.8f, 1.2f);
      break;
    case Icon::Repeat:
      // The second arrow is the first one turned by half a circle about (8, 8): (3, 5) matches
      // (13, 11).
      p.polyline({{3, 7}, {3, 5}, {13, 5}});
      p.polyline({{10.8f, 2.8f}, {13, 5}, {10.8f, 7.2f}});
      p.polyline({{13, 9}, {13, 11}, {3, 11}});
      p.polyline({{5.2f, 8.8f}, {3, 11}, {5.2f, 13.2f}});
      break;
    case Icon::Lock:
      p.polygon({{3.5f, 7.5f}, {12.5f, 7.5f}, {12.5f, 13.5f}, {3.5f, 13.5f}});
      // The half circle ends at (5.2, 7.5) and (10.8, 7.5), exactly on the top edge of the body.
      p.arc(8, 7.5f, 2.8f, 180, 360);
      break;
    case Icon::Location:
      p.polyline({{8, 14}, {4, 8.5f}, {3.6f, 6.2f}, {5, 3.6f}, {8, 2.5f}, {11, 3.6f}, {12.4f, 6.2f}, {12, 8.5f},
                  {8, 14}});
      p.ring(8, 6.5f, 1.6f);
      break;
    case Icon::List:
      for (float y : {4.5f, 8.f, 11.5f}) {
        p.dot(3, y, 0.9f);
        p.line({6, y}, {13.5f, y});
      }
      break;
    case Icon::Bold:
      p.polyline({{5, 3}, {5, 13}, {9.5f, 13}, {11.5f, 11.5f}, {11.5f, 9.5f}, {9.5f, 8}, {5, 8}});
      p.polyline({{5, 3}, {9, 3}, {10.8f, 4.3f}, {10.8f, 6.5f}, {9.5f, 8}});
      break;
    case Icon::Italic:
      p.line({7, 3}, {12, 3});
      p.line({4, 13}, {9, 13});
      p.line({9.5f, 3}, {6.5f, 13});
      break;
    case Icon::Underline:
      p.polyline({{4.5f, 2.5f}, {4.5f, 8}, {6, 10.5f}, {8, 11}, {10, 10.5f}, {11.5f, 8}, {11.5f, 2.5f}});
      p.line({3.5f, 13.8f}, {12.5f, 13.8f});
      break;
    case Icon::Link:
      p.line({7, 9}, {9, 7});
      // The two hooks are half-turn images of each other about (8, 8), so a change to one point
      // needs its partner changed as well: (7.5, 5.5) pairs with (8.5, 10.5).
      p.polyline({{7.5f, 5.5f}, {9.5f, 3.5f}, {11.5f, 3.2f}, {12.8f, 4.5f}, {12.5f, 6.5f}, {10.5f, 8.5f}});
      p.polyline({{8.5f, 10.5f}, {6.5f, 12.5f}, {4.5f, 12.8f}, {3.2f, 11.5f}, {3.5f, 9.5f}, {5.5f, 7.5f}});
      break;
    case Icon::Quote:
      p.line({3, 3}, {3, 13});
      p.line({6, 5}, {13, 5});
      p.line({6, 8}, {13, 8});
      p.line({6, 11}, {11, 11});
      break;
    case Icon::Filter:
      p.polyline({{2.5f, 3.5f}, {13.5f, 3.5f}, {9.5f, 8.5f}, {9.5f, 13}, {6.5f, 11.5f}, {6.5f, 8.5f}, {2.5f, 3.5f}});
      break;
    case Icon::Minus:
      p.ring(8, 8, 6);
      p.line({5, 8}, {11, 8});
      break;
    case Icon::OpenExternal:
      p.polyline({{7, 3.5f}, {3, 3.5f}, {3, 13}, {12.5f, 13}, {12.5f, 9}});
      p.polyline({{9.5f, 2.5f}, {13.5f, 2.5f}, {13.5f, 6.5f}});
      p.line({13.5f, 2.5f}, {7.5f, 8.5f});
      break;
    case Icon::Warning:
      p.polygon({{8, 2.5f}, {14, 13}, {2, 13}});
      p.line({8, 6.5f}, {8, 9.5f});
      p.dot(8, 11.3f, 0.8f);
      break;
  }
}

}  // namespace orbisk_ui
