/*
 * Fades a model colour in a fixed order, resolve, premultiply, then scale, and turns the result
 * back into straight bytes for the toolkit.
 */
#include "lumivo/canvas/color.hpp"

#include <algorithm>
#include <cmath>

#include "shared/gui/painter.hpp"

namespace lumivo_canvas {

Premul premultiply(lumivo_model::Rgba c) {
  if (c.a == 0) return {};
  if (c.a == 255) return {c.r, c.g, c.b, 255};
  const auto mul = [&](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) * static_cast<float>(c.a) / 255.0f));
  };
  return {mul(c.r), mul(c.g), mul(c.b), c.a};
}

Premul scaled(Premul c, float f) {
  const auto mul = [&](std::uint8_t v) {
    const float x = static_cast<float>(v) * f + 0.5f;
    // The clamp must come before the cast, since converting an out-of-range float to a byte is
    // undefined; clamp would not catch NaN, so that becomes 0 first.
    return static_cast<std::uint8_t>(std::clamp(std::isnan(x) ? 0.0f : x, 0.0f, 255.0f));
  };
  return {mul(c.r), mul(c.g), mul(c.b), mul(c.a)};
}

Premul vertex_color(const lumivo_model::Color& c, const lumivo_model::Theme& theme, float opacity) {
  return scaled(premultiply(c.resolve(theme)), opacity);
}

gui::Color32 straight(Premul c) { return gui::from_premultiplied(c.r, c.g, c.b, c.a); }

}  // namespace lumivo_canvas
