/*
 * Turns points of a shape's box into texture coordinates for gradients and pictures. Making a
 * callable does the trigonometry and raises sizes to at least 0.01. The call operators then only
 * shift, turn and divide, with no zero check of their own.
 */
#include "lumivo/canvas/fill_uv.hpp"

#include <algorithm>
#include <cmath>

namespace lumivo_canvas {
namespace {

// A maximum with 0.01: also NaN and negative sizes become 0.01.
float at_least_hundredth(float v) { return v >= 0.01f ? v : 0.01f; }

}  // namespace

GradientFillUv::GradientFillUv(float box_w, float box_h, float angle_degrees, bool is_radial,
                               std::pair<float, float> centre)
    : w(at_least_hundredth(box_w)), h(at_least_hundredth(box_h)), radial(is_radial) {
  const float t = angle_degrees * 0.017453292f;
  cos_t = std::cos(t);
  sin_t = std::sin(t);
  span = std::abs(w * cos_t) + std::abs(h * sin_t);
  // One non-finite coordinate drops both, leaving the default centre of 0.5, 0.5.
  if (std::isfinite(centre.first) && std::isfinite(centre.second)) {
    cx = centre.first;
    cy = centre.second;
  }
  const float dx = std::max(cx, 1 - cx), dy = std::max(cy, 1 - cy);
  // A centre at (0, 0) has its furthest corner 1.414 away, so reach is 0.5 and that corner lands
  // on 0.5 + 1 * 0.5 = 1.
  reach = 0.70710677f / std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
}

gui::Vec2 GradientFillUv::operator()(float x, float y) const {
  if (radial) return {0.5f + (x / w - cx) * reach, 0.5f + (y / h - cy) * reach};
  const float u = ((x - w / 2) * cos_t + (y - h / 2) * sin_t) / std::max(span, 0.01f) + 0.5f;
  return {u, 0.5f};
}

PictureFillUv PictureFillUv::stretched(float box_w, float box_h) {
  return {0, 0, at_least_hundredth(box_w), at_least_hundredth(box_h)};
}

PictureFillUv PictureFillUv::tiled(const lumivo_model::TileGrid& grid) {
  const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  return {finite(grid.x), finite(grid.y), at_least_hundredth(grid.w), at_least_hundredth(grid.h)};
}

gui::Vec2 PictureFillUv::operator()(float x, float y) const { return {(x - x0) / w, (y - y0) / h}; }

}  // namespace lumivo_canvas
