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
// texture's centre on the gradient's centre (fractions of the box) and its
// corners, where the gradient ends, on the box's corner furthest from it.
struct GradientFillUv {
  float w = 0.01f, h = 0.01f;  // box size, at least 0.01
  float cos_t = 1, sin_t = 0;
  float span = 0.01f;          // |w cos| + |h sin|
  bool radial = false;
  float cx = 0.5f, cy = 0.5f;  // radial centre
  float reach = 1;             // texture widths per box width from the centre

  GradientFillUv(float box_w, float box_h, float angle_degrees, bool radial,
                 std::pair<float, float> centre = {0.5f, 0.5f});
  gui::Vec2 operator()(float x, float y) const;
};

// A picture: stretched over the box, or tiled as the file places its tiles
// (picture textures wrap by repeating).
struct PictureFillUv {
  float x0 = 0, y0 = 0;        // the picture's or a tile's top-left corner
  float w = 0.01f, h = 0.01f;  // its size, at least 0.01

  static PictureFillUv stretched(float box_w, float box_h);
  static PictureFillUv tiled(const lumivo_model::TileGrid& grid);
  gui::Vec2 operator()(float x, float y) const;
};

}  // namespace lumivo_canvas
