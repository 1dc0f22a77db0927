/*
 * Works out window geometry and border handling as pure functions on the values passed in, with no
 * window touched. One part fits a new window onto a screen's work area, each axis on its own. The
 * rest serves borderless windows: a point is matched to a zone's region, a resize region maps to a
 * direction, and that direction gives the cursor and the dragged rectangle.
 */
#include "shared/gui/viewport.hpp"

#include <algorithm>
#include <cmath>

namespace gui {

Placement place_on(Rect work, Vec2 size, std::optional<Vec2> position, std::optional<Vec2> min_size) {
  const Vec2 least = min_size.value_or(Vec2{0, 0});
  const bool placed = position.has_value();
  const Vec2 at = position.value_or(Vec2{0, 0});
  auto axis = [placed](float lo, float hi, float length, float least_length, float place) {
    // The minimum is applied last, so it wins over the area: 1200 on an area of 1000 stays 1200,
    // and the max with lo below then pins it to the near edge rather than centring it at -100.
    length = std::max(std::min(length, hi - lo), least_length);
    if (!placed) return std::pair{std::max(lo, std::floor(lo + (hi - lo - length) / 2)), length};
    place = std::max(place, lo);
    if (place + length > hi) {
      // Size gives way before position. On 0..1000, length 800 at 400 shrinks to 600 and stays at
      // 400; with a minimum of 700 it shrinks to 700 and moves back to 300.
      length = std::max(hi - place, least_length);
      place = std::max(lo, hi - length);
    }
    return std::pair{place, length};
  };
  const auto [x, w] = axis(work.min.x, work.max.x, size.x, least.x, at.x);
  const auto [y, h] = axis(work.min.y, work.max.y, size.y, least.y, at.y);
  return {{x, y}, {w, h}};
}

CursorIcon resize_cursor(ResizeDirection dir) {
  switch (dir) {
    case ResizeDirection::North: return CursorIcon::ResizeNorth;
    case ResizeDirection::NorthEast: return CursorIcon::ResizeNorthEast;
    case ResizeDirection::East: return CursorIcon::ResizeEast;
    case ResizeDirection::SouthEast: return CursorIcon::ResizeSouthEast;
    case ResizeDirection::South: return CursorIcon::ResizeSouth;
    case ResizeDirection::SouthWest: return CursorIcon::ResizeSouthWest;
    case ResizeDirection::West: return CursorIcon::ResizeWest;
    case ResizeDirection::NorthWest: return CursorIcon::ResizeNorthWest;
  }
  return CursorIcon::Default;
}

HitRegion resize_region(ResizeDirection dir) {
  switch (dir) {
    case ResizeDirection::North: return HitRegion::ResizeNorth;
    case ResizeDirection::NorthEast: return HitRegion::ResizeNorthEast;
    case ResizeDirection::East: return HitRegion::ResizeEast;
    case ResizeDirection::SouthEast: return HitRegion::ResizeSouthEast;
    case ResizeDirection::South: return HitRegion::ResizeSouth;
    case ResizeDirection::SouthWest: return HitRegion::ResizeSouthWest;
    case ResizeDirection::West: return HitRegion::ResizeWest;
    case ResizeDirection::NorthWest: return HitRegion::ResizeNorthWest;
  }
  return HitRegion::Normal;
}

std::optional<ResizeDirection> resize_direction(HitRegion region) {
  // Inverts resize_region by trying each direction, so the two mappings cannot drift apart.
  for (auto dir : {ResizeDirection::North, ResizeDirection::NorthEast, ResizeDirection::East, ResizeDirection::SouthEast,
                   ResizeDirection::South, ResizeDirection::SouthWest, ResizeDirection::West, ResizeDirection::NorthWest})
    if (resize_region(dir) == region) return dir;
  return std::nullopt;
}

Rect resized(Rect window, ResizeDirection dir, Vec2 moved, Vec2 min_size) {
  using D = ResizeDirection;
  const bool east = dir == D::East || dir == D::NorthEast || dir == D::SouthEast;
  const bool west = dir == D::West || dir == D::NorthWest || dir == D::SouthWest;
  const bool south = dir == D::South || dir == D::SouthEast || dir == D::SouthWest;
  const bool north = dir == D::North || dir == D::NorthEast || dir == D::NorthWest;
  Rect r = window;
  // Each limit is measured from the opposite edge, which stays fixed. With x from 100 to 500 and a
  // minimum of 200, dragging west by +300 stops the left edge at 300, not 400.
  if (east) r.max.x = std::max(window.max.x + moved.x, window.min.x + min_size.x);
  if (west) r.min.x = std::min(window.min.x + moved.x, window.max.x - min_size.x);
  if (south) r.max.y = std::max(window.max.y + moved.y, window.min.y + min_size.y);
  if (north) r.min.y = std::min(window.min.y + moved.y, window.max.y - min_size.y);
  return r;
}

HitRegion hit_test(const std::vector<HitZone>& zones, Vec2 p) {
  for (auto it = zones.rbegin(); it != zones.rend(); ++it)
    if (it->rect.contains(p)) return it->region;
  return HitRegion::Normal;
}

}  // namespace gui
