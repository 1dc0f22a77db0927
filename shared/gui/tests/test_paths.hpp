#pragma once
// Shapes the painter tests and the demo draw, built from the path commands
// the program uses.

#include <vector>

#include "shared/gui/painter.hpp"

namespace gui::testing {

inline Path rect_path(Rect r) {
  Path p;
  p.move_to(r.min).line_to({r.max.x, r.min.y}).line_to(r.max).line_to({r.min.x, r.max.y}).close();
  return p;
}

// Clockwise on screen: four cubic arcs, the control distance the usual
// 0.5523 of the radius.
inline Path ellipse_path(Vec2 c, Vec2 r) {
  constexpr float k = 0.5522847f;
  Path p;
  p.move_to({c.x + r.x, c.y})
      .cubic_to({c.x + r.x, c.y + r.y * k}, {c.x + r.x * k, c.y + r.y}, {c.x, c.y + r.y})
      .cubic_to({c.x - r.x * k, c.y + r.y}, {c.x - r.x, c.y + r.y * k}, {c.x - r.x, c.y})
      .cubic_to({c.x - r.x, c.y - r.y * k}, {c.x - r.x * k, c.y - r.y}, {c.x, c.y - r.y})
      .cubic_to({c.x + r.x * k, c.y - r.y}, {c.x + r.x, c.y - r.y * k}, {c.x + r.x, c.y})
      .close();
  return p;
}

inline Path polygon_path(const std::vector<Vec2>& pts) {
  Path p;
  for (std::size_t i = 0; i < pts.size(); ++i) i == 0 ? p.move_to(pts[i]) : p.line_to(pts[i]);
  if (!pts.empty()) p.close();
  return p;
}

}  // namespace gui::testing
