#pragma once
// The paint context of one paint_slide call, the per-shape animation state
// and the per-shape placement that maps frame-local points to the screen.
// Shared by every painter of the slide (paint, fills, tables, charts).

#include <cstdint>
#include <vector>

#include "lumivo/canvas/host.hpp"
#include "lumivo/canvas/pictures.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/gui/types.hpp"

struct ImDrawList;

namespace gui {
class Context;
}

namespace lumivo_canvas {

// What the painter works with for one call; built by the caller, borrowed,
// never stored. A slide point p lands at origin + p * scale.
struct SlidePaint {
  ImDrawList* painter = nullptr;      // layer and clip rectangle drawn into
  gui::Context& ctx;                  // fonts, texture upload
  const lumivo_model::Deck& deck;     // theme, layouts, media
  CanvasHost& host;                   // the program's font cache and texts
  PictureCache& pictures;             // the window's pictures and gradients
  std::uint64_t slide_number = 1;     // 1-based, for slide-number fields
  gui::Vec2 origin;                   // screen position of the slide's top-left corner
  float scale = 1;                    // pixels per point
  float opacity = 1;                  // multiplies every shape
  bool show_prompts = false;          // empty placeholders show prompts and a dashed frame
  float pixels_per_point = 1;         // of the window, so glyphs are rasterised sharply
  // The design's text colour on the slide's background (chart texts).
  lumivo_model::Slot text_slot = lumivo_model::Slot::Dk1;
};

// A shape's animation at one moment; the identity for every caller but the
// slide show.
struct AnimState {
  float opacity = 1;
  float dx = 0, dy = 0;            // points, added after rotation
  float scale = 1;                 // about the frame centre
  float rotation = 0;              // degrees added to the shape's
  float reveal = 1;                // visible fraction of the frame
  std::uint8_t reveal_side = 0;    // 0 left, 1 right, 2 top, 3 bottom edge
  bool hidden = false;
};

struct ShapeXform {
  gui::Vec2 origin;
  float scale = 1;
  lumivo_model::Rect frame;
  float cos = 1, sin = 0;  // of the shape's rotation plus the state's
  AnimState state;
  bool flip_h = false, flip_v = false;

  // A frame-local point on the screen, flips included.
  gui::Vec2 map(gui::Vec2 p) const;
  // The same without the flips: text is turned but never mirrored, and
  // fills map points they have flipped themselves.
  gui::Vec2 map_unflipped(gui::Vec2 p) const;
  // The point mirrored by the flips (frame-local).
  gui::Vec2 flipped(gui::Vec2 p) const;
};

ShapeXform make_xform(const SlidePaint& paint, const lumivo_model::Shape& shape, const AnimState& state);
// A placement of a plain rectangle: no rotation, flips or animation.
ShapeXform rect_xform(const SlidePaint& paint, lumivo_model::Rect frame);

}  // namespace lumivo_canvas
