/*
 * Turns a shape into outline paths in its own frame and uses them for hit tests and drawing. The
 * hit test carries a slide point back into that frame and, for line-like shapes, measures it
 * against the same outline. The gallery preview asks the model for a preset's outline directly,
 * then fills and strokes it at an offset in pixels. The functions work on their arguments alone
 * and keep no state between calls.
 */
#include "lumivo/canvas/outline.hpp"

#include <cmath>

#include <imgui.h>

#include "lumivo/canvas/geometry.hpp"
#include "lumivo/model/geom.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

std::vector<lm::Path> shape_outline_paths(const lm::Shape& shape) {
  if (const auto* p = std::get_if<lm::Kind::Path>(&shape.kind.v))
    return scale_custom_paths(p->paths, {shape.frame.w, shape.frame.h});
  if (const auto* g = shape.geom()) return lm::preset_outline(g->preset, g->adj, shape.frame.w, shape.frame.h);
  return lm::preset_outline("rect", {}, shape.frame.w, shape.frame.h);
}

bool is_line_preset(std::string_view p) {
  return p == "line" || p == "arc" || p == "straightConnector1" || p == "bentConnector2" ||
         p == "bentConnector3" || p == "curvedConnector3";
}

bool shape_hit_test(const lm::Shape& shape, float x, float y, float t) {
  const lm::Rect& f = shape.frame;
  // The point is turned back about the frame's centre instead of turning the shape. With a frame
  // of 100 by 40 at the origin and a rotation of 90 degrees, the slide point (50, 70) has dx 0 and
  // dy 50 and lands at (100, 20), the middle of the local right edge.
  const float a = -shape.rot * 0.017453292f;
  const float dx = x - (f.x + f.w / 2), dy = y - (f.y + f.h / 2);
  gui::Vec2 l{dx * std::cos(a) - dy * std::sin(a) + f.w / 2, dx * std::sin(a) + dy * std::cos(a) + f.h / 2};
  if (shape.is_line_like()) {
    if (shape.flip_h) l.x = f.w - l.x;
    if (shape.flip_v) l.y = f.h - l.y;
    const float width = shape.line.color ? shape.line.width : 0.0f;
    return outline_within_tolerance(shape_outline_paths(shape), l, t, width);
  }
  return -t <= l.x && l.x <= f.w + t && -t <= l.y && l.y <= f.h + t;
}

gui::Path path_from_commands(const std::vector<lm::Seg>& segs) {
  gui::Path out;
  bool open = false;
  for (const lm::Seg& s : segs) {
    if (const auto* m = std::get_if<lm::Seg::Move>(&s.v)) {
      // A new move_to ends the open subpath without closing it.
      out.move_to({m->x, m->y});
      open = true;
    } else if (const auto* l = std::get_if<lm::Seg::Line>(&s.v)) {
      if (open) out.line_to({l->x, l->y});
    } else if (const auto* c = std::get_if<lm::Seg::Cubic>(&s.v)) {
      if (open) out.cubic_to({c->x1, c->y1}, {c->x2, c->y2}, {c->x, c->y});
    } else if (open) {
      // After a close, lines and curves are dropped until the next move opens a subpath again.
      out.close();
      open = false;
    }
  }
  if (open) out.close();
  return out;
}

void paint_preset_preview(ImDrawList* painter, gui::Rect rect, std::string_view preset, gui::Color32 fill,
                          gui::Color32 stroke) {
  if (!painter) return;
  const float w = rect.width(), h = rect.height();
  const bool line = is_line_preset(preset);
  // A closed preset gets 80 percent of the height, centred: in a rectangle 50 pixels high the
  // outline is 40 high and starts 5 down. A line preset uses the full height.
  const float oh = line ? h : 0.8f * h;
  const gui::Vec2 at = line ? rect.min : gui::Vec2{rect.min.x, rect.min.y + (h - oh) / 2};
  const std::vector<lm::Path> paths = lm::preset_outline(preset, {}, w, oh);
  if (!line) {
    std::vector<gui::Polyline> contours;
    for (const lm::Path& p : paths) {
      if (!p.fill) continue;
      for (gui::Polyline& c : path_from_commands(p.segs).flatten(0.2f)) {
        for (gui::Vec2& q : c.points) q = q + at;
        contours.push_back(std::move(c));
      }
    }
    gui::draw_mesh(painter, gui::fill_mesh(contours, gui::SolidPaint{fill}));
  }
  if (stroke == gui::Color32{0, 0, 0, 0}) return;
  for (const lm::Path& p : paths) {
    for (const lm::Polyline& pl : lm::flatten_path(p, 16)) {
      std::vector<ImVec2> pts;
      pts.reserve(pl.points.size());
      for (const lm::Point& q : pl.points) pts.push_back({q.x + at.x, q.y + at.y});
      painter->AddPolyline(pts.data(), static_cast<int>(pts.size()), stroke.to_imgui(),
                           pl.closed ? ImDrawFlags_Closed : ImDrawFlags_None, pl.closed ? 1.0f : 1.5f);
    }
  }
}

}  // namespace lumivo_canvas
