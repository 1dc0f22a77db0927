#include "shared/gui/viewport.hpp"

namespace gui {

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

HitRegion hit_test(const std::vector<HitZone>& zones, Vec2 p) {
  for (auto it = zones.rbegin(); it != zones.rend(); ++it)
    if (it->rect.contains(p)) return it->region;
  return HitRegion::Normal;
}

}  // namespace gui
