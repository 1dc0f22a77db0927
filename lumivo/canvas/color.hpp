#pragma once
// Colours as the painter computes them: RGBA bytes with premultiplied alpha,
// faded by multiplying all four channels. The toolkit blends straight alpha,
// so a colour is turned into straight bytes only when it is handed over.

#include <cstdint>

#include "lumivo/model/deck.hpp"
#include "shared/gui/types.hpp"

namespace lumivo_canvas {

struct Premul {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Premul&, const Premul&) = default;
};

// Alpha 0 gives transparent, 255 keeps the channels, otherwise each colour
// channel becomes round(c * a / 255).
Premul premultiply(lumivo_model::Rgba c);
// Each of the four channels times `f`, plus 0.5, held within 0..255 and
// truncated.
Premul scaled(Premul c, float f);
// The model colour resolved against the theme, premultiplied and faded by
// the opacity: the colour rule of solid fills, strokes and texts.
Premul vertex_color(const lumivo_model::Color& c, const lumivo_model::Theme& theme, float opacity);
// Straight bytes for the toolkit.
gui::Color32 straight(Premul c);
inline std::uint32_t imgui_color(Premul c) { return straight(c).to_imgui(); }

}  // namespace lumivo_canvas
