#include "lumivo/canvas/fill_uv.hpp"

#include <algorithm>
#include <cmath>

namespace lumivo_canvas {
namespace {

// A maximum with 0.01: also NaN and negative sizes become 0.01.
float at_least_hundredth(float v) { return v >= 0.01f ? v : 0.01f; }

}  // namespace

GradientFillUv::GradientFillUv(float box_w, float box_h, float angle_degrees, bool is_radial)
    : w(at_least_hundredth(box_w)), h(at_least_hundredth(box_h)), radial(is_radial) {
  const float t = angle_degrees * 0.017453292f;
  cos_t = std::cos(t);
  sin_t = std::sin(t);
  span = std::abs(w * cos_t) + std::abs(h * sin_t);
}

gui::Vec2 GradientFillUv::operator()(float x, float y) const {
  if (radial) return {x / w, y / h};
  const float u = ((x - w / 2) * cos_t + (y - h / 2) * sin_t) / std::max(span, 0.01f) + 0.5f;
  return {u, 0.5f};
}

PictureFillUv::PictureFillUv(float pixels_w, float pixels_h, float box_w, float box_h, bool tiled)
    : natural_w(pixels_w * 0.75f),
      natural_h(pixels_h * 0.75f),
      w(at_least_hundredth(box_w)),
      h(at_least_hundredth(box_h)),
      tile(tiled) {}

gui::Vec2 PictureFillUv::operator()(float x, float y) const {
  return tile ? gui::Vec2{x / natural_w, y / natural_h} : gui::Vec2{x / w, y / h};
}

}  // namespace lumivo_canvas
