/*
 * Builds the placement of a shape or plain rectangle and maps frame-local points with it: mirrored
 * in the frame, scaled and turned about its centre, shifted by the animation, then scaled to
 * pixels from the slide's origin.
 */
#include "lumivo/canvas/xform.hpp"

#include <cmath>

namespace lumivo_canvas {

gui::Vec2 ShapeXform::flipped(gui::Vec2 p) const {
  return {flip_h ? frame.w - p.x : p.x, flip_v ? frame.h - p.y : p.y};
}

gui::Vec2 ShapeXform::map_unflipped(gui::Vec2 p) const {
  const gui::Vec2 d{(p.x - frame.w / 2) * state.scale, (p.y - frame.h / 2) * state.scale};
  // The shift is added after the turn, so it follows the slide's axes however the shape is
  // rotated.
  const gui::Vec2 q{d.x * cos - d.y * sin + frame.x + frame.w / 2 + state.dx,
                    d.x * sin + d.y * cos + frame.y + frame.h / 2 + state.dy};
  return origin + q * scale;
}

gui::Vec2 ShapeXform::map(gui::Vec2 p) const { return map_unflipped(flipped(p)); }

ShapeXform make_xform(const SlidePaint& paint, const lumivo_model::Shape& shape, const AnimState& state) {
  ShapeXform x;
  x.origin = paint.origin;
  x.scale = paint.scale;
  x.frame = shape.frame;
  const float a = (shape.rot + state.rotation) * 0.017453292f;
  x.cos = std::cos(a);
  x.sin = std::sin(a);
  x.state = state;
  x.flip_h = shape.flip_h;
  x.flip_v = shape.flip_v;
  return x;
}

ShapeXform rect_xform(const SlidePaint& paint, lumivo_model::Rect frame) {
  ShapeXform x;
  x.origin = paint.origin;
  x.scale = paint.scale;
  x.frame = frame;
  return x;
}

}  // namespace lumivo_canvas
