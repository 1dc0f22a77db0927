/*
 * Holds plain calculations on outlines, shape points and chart values, with no state kept between
 * calls. scale_custom_paths runs transform_path_segments over each path's segments. The other
 * functions stand alone: one places unit points on the screen, one measures distance to a
 * flattened outline, and one turns chart values into plot coordinates.
 */
#include "lumivo/canvas/geometry.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/model/geom.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

std::vector<lm::Seg> transform_path_segments(std::span<const lm::Seg> segs, gui::Vec2 size) {
  std::vector<lm::Seg> out(segs.begin(), segs.end());
  for (lm::Seg& s : out) {
    std::visit(
        [&](auto& seg) {
          using T = std::decay_t<decltype(seg)>;
          // A cubic has two control points to scale besides its end point; Close has no
          // coordinates.
          if constexpr (std::is_same_v<T, lm::Seg::Cubic>) {
            seg.x1 *= size.x, seg.y1 *= size.y, seg.x2 *= size.x, seg.y2 *= size.y;
            seg.x *= size.x, seg.y *= size.y;
          } else if constexpr (!std::is_same_v<T, lm::Seg::Close>) {
            seg.x *= size.x, seg.y *= size.y;
          }
        },
        s.v);
  }
  return out;
}

std::vector<lm::Path> scale_custom_paths(std::span<const lm::Path> paths, gui::Vec2 frame_size) {
  std::vector<lm::Path> out;
  out.reserve(paths.size());
  for (const lm::Path& p : paths) out.push_back({transform_path_segments(p.segs, frame_size), p.fill, p.stroke});
  return out;
}

std::vector<gui::Vec2> unit_points_to_screen(std::span<const gui::Vec2> points, const lm::Shape& shape,
                                             gui::Vec2 origin, float scale) {
  const lm::Rect& f = shape.frame;
  const float t = shape.rot * 0.017453292f;
  const float c = std::cos(t), s = std::sin(t);
  std::vector<gui::Vec2> out;
  out.reserve(points.size());
  for (gui::Vec2 u : points) {
    const gui::Vec2 d{(u.x - 0.5f) * f.w, (u.y - 0.5f) * f.h};
    // Turns about the centre, then adds it back. For a 100 by 50 frame at the origin turned by 90
    // degrees, corner (0, 0) starts as (-50, -25) and ends at (75, -25).
    const gui::Vec2 q{d.x * c - d.y * s + f.x + f.w / 2, d.x * s + d.y * c + f.y + f.h / 2};
    out.push_back(origin + q * scale);
  }
  return out;
}

bool outline_within_tolerance(std::span<const lm::Path> paths, gui::Vec2 point, float tolerance, float line_width) {
  const float reach = line_width * 0.5f + tolerance;
  for (const lm::Path& path : paths) {
    for (const lm::Polyline& line : lm::flatten_path(path, 12)) {
      if (line.points.size() < 2) continue;
      for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
        const gui::Vec2 p{line.points[i].x, line.points[i].y};
        const gui::Vec2 v = gui::Vec2{line.points[i + 1].x, line.points[i + 1].y} - p;
        const float vv = v.x * v.x + v.y * v.y;
        float t = 0;
        // Clamping t measures to the segment's ends instead of the endless line. A zero-length
        // segment keeps t = 0 and counts as a point.
        if (vv > 0) t = std::clamp(((point.x - p.x) * v.x + (point.y - p.y) * v.y) / vv, 0.0f, 1.0f);
        const gui::Vec2 d = point - (p + v * t);
        if (std::sqrt(d.x * d.x + d.y * d.y) <= reach) return true;
      }
    }
  }
  return false;
}

std::vector<gui::Vec2> line_series_points(std::span<const double> values, bool stacked, std::span<const double> base,
                                          const SeriesAxis& axis, std::size_t first, std::size_t end) {
  std::vector<gui::Vec2> out;
  // Without the test, an end before first would wrap around to a huge size.
  if (end > first) out.reserve(end - first);
  // The minimum avoids dividing by zero when max equals min.
  const double range = std::max(axis.max - axis.min, 1e-9);
  for (std::size_t i = first; i < end; ++i) {
    const double a = i < values.size() ? values[i] : 0.0;
    const double b = stacked && i < base.size() ? base[i] : 0.0;
    const float t = static_cast<float>((a + b - axis.min) / range);
    const gui::Rect& p = axis.plot;
    // Values outside the axis range land outside the plot, as t is not clamped.
    const float v = axis.horizontal ? p.min.x + (p.max.x - p.min.x) * t : p.max.y - (p.max.y - p.min.y) * t;
    // The middle of the slot: start 40 and slot 20 put index 0 at 50.
    const float c = axis.start + (static_cast<float>(i) + 0.5f) * axis.slot;
    // The category comes first even when horizontal, where v is an x coordinate.
    out.push_back({c, v});
  }
  return out;
}

}  // namespace lumivo_canvas
