#pragma once
// Every filled or outlined area of a slide: fill_paths turns outlines into
// one mesh coloured by a solid colour, a gradient texture or a picture;
// stroke_paths draws them as solid or dashed polylines with arrowheads. Both
// work in frame-local points and map through the shape's placement, so
// rotation, flips, animation and zoom apply alike. Gradients are rasterised
// once per key into small textures kept in the picture cache.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "lumivo/canvas/color.hpp"
#include "lumivo/canvas/xform.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/gui/painter.hpp"

namespace lumivo_canvas {

// A gradient stop resolved against the theme (unmultiplied bytes).
struct ResolvedStop {
  float pos = 0;
  lumivo_model::Rgba color;
};

// The premultiplied colour at t (held within 0..1); stops must not be empty.
Premul gradient_color_at(std::span<const ResolvedStop> stops, float t);
// The key of a gradient texture: SipHash-1-3 (zero keys) over the radial
// flag and each stop's position bits and colour bytes.
std::uint64_t gradient_key(bool radial, std::span<const ResolvedStop> stops);
// The texels of a gradient texture, premultiplied RGBA: 256 x 1 linear,
// 96 x 96 radial.
std::vector<Premul> gradient_texels(bool radial, std::span<const ResolvedStop> stops);

// The paths whose fill flag is set.
std::vector<lumivo_model::Path> collect_filled_paths(const std::vector<lumivo_model::Path>& paths);

// Test seam: the mesh fill_paths draws (empty when nothing is to be drawn),
// so tests can read its vertices; textures it needs are made on the way.
gui::Mesh fill_mesh_for(const SlidePaint& paint, const std::vector<lumivo_model::Path>& paths, const ShapeXform& xf,
                        const lumivo_model::Fill& fill, float opacity);
void fill_paths(const SlidePaint& paint, const std::vector<lumivo_model::Path>& paths, const ShapeXform& xf,
                const lumivo_model::Fill& fill, float opacity);

// Where a shape's shadow is filled, and how opaque: one copy moved by the
// shadow's distance, or five spread over its blur.
std::vector<std::pair<ShapeXform, float>> shadow_copies(const lumivo_model::Shadow& shadow, const ShapeXform& xf,
                                                        float opacity);

// A free-form shape of more than PaintCache::kBackgroundSegments segments
// (`paths` in frame fractions, as the model keeps them), filled and stroked
// from meshes made once per size on a worker, so a frame costs what shows at
// that size, not the points (its shadow from the fill's, arrow heads at
// the ends the worker found); false when it is not that big.
bool paint_big_freeform(const SlidePaint& paint, const lumivo_model::Shape& shape,
                        const std::vector<lumivo_model::Path>& paths, const ShapeXform& xf, float opacity);

// A screen polyline of a stroke, as handed to the toolkit.
struct StrokePiece {
  std::vector<gui::Vec2> points;
  bool closed = false;
  float width = 1;  // pixels
  gui::Color32 color;
};
struct StrokePlan {
  std::vector<StrokePiece> pieces;
  std::vector<lumivo_model::Path> filled_heads;  // frame-local, filled in the line colour
  std::vector<lumivo_model::Path> open_heads;    // frame-local, stroked solid
};
// What stroke_paths draws, before drawing: the polylines or dashes and the
// arrowheads collected.
StrokePlan stroke_plan(const SlidePaint& paint, const std::vector<lumivo_model::Path>& paths, const ShapeXform& xf,
                       const lumivo_model::Line& line, float opacity, bool arrows);
// `line` without a colour or with width <= 0 draws nothing.
void stroke_paths(const SlidePaint& paint, const std::vector<lumivo_model::Path>& paths, const ShapeXform& xf,
                  const lumivo_model::Line& line, float opacity, bool arrows);

// Dash and gap lengths in multiples of the stroke width; empty for Solid.
std::vector<float> dash_pattern(lumivo_model::Dash dash);

}  // namespace lumivo_canvas
