#pragma once
// The texture coordinates of a filled outline, one callable per kind of
// fill. A vertex arrives in the box's own points (origin at its top-left
// corner, y downwards), before flips, rotation and animation, so a flipped
// or turned shape shows its fill flipped or turned with it. Everything that
// does not depend on the vertex is worked out when the callable is made.

#include "lumivo/model/deck.hpp"
#include "shared/gui/types.hpp"

namespace lumivo_canvas {

// A solid colour: the toolkit's white texel at (0, 0) for every vertex.
struct SolidFillUv {
  gui::Vec2 operator()(float, float) const { return {0, 0}; }
};

// A gradient: linear along its angle across the 256 x 1 texture (centre of
// the box at 0.5, the furthest corners at 0 and 1), or radial, the 96 x 96
// texture stretched over the box.
struct GradientFillUv {
  float w = 0.01f, h = 0.01f;  // box size, at least 0.01
  float cos_t = 1, sin_t = 0;
  float span = 0.01f;          // |w cos| + |h sin|
  bool radial = false;

  GradientFillUv(float box_w, float box_h, float angle_degrees, bool radial);
  gui::Vec2 operator()(float x, float y) const;
};

// A picture: stretched over the box, or tiled at its natural size
// (0.75 point per pixel) from the box's top-left corner.
struct PictureFillUv {
  float natural_w = 0, natural_h = 0;  // points
  float w = 0.01f, h = 0.01f;
  bool tile = false;

  PictureFillUv(float pixels_w, float pixels_h, float box_w, float box_h, bool tile);
  gui::Vec2 operator()(float x, float y) const;
};

}  // namespace lumivo_canvas
