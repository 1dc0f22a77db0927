#pragma once
// A shape's outline in its own frame, the point-in-shape test, outline
// segments as a toolkit path for the tessellator, and the small preview of a
// preset that the shape gallery shows.

#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/types.hpp"

struct ImDrawList;

namespace lumivo_canvas {

// Frame-local points (origin at the frame's top-left, before rotation and
// flips): presets through their outline, custom paths scaled to the frame,
// every other kind as the frame's rectangle.
std::vector<lumivo_model::Path> shape_outline_paths(const lumivo_model::Shape& shape);

// Whether the slide point (x, y) hits the shape within `tolerance` points:
// line-like shapes along their outline (flips followed), all others anywhere
// in their frame grown by the tolerance, edges included.
bool shape_hit_test(const lumivo_model::Shape& shape, float x, float y, float tolerance);

// The segments as a toolkit path: a Line or Cubic before any Move is
// ignored, a Move ends an open subpath without closing it, and the last
// subpath is closed.
gui::Path path_from_commands(const std::vector<lumivo_model::Seg>& segs);

// The open-line presets, which are never filled.
bool is_line_preset(std::string_view preset);

// A preview of a preset in `rect` (pixels): filled in `fill`, outlined in
// `stroke` (all-zero stroke: no outline), default adjust values.
void paint_preset_preview(ImDrawList* painter, gui::Rect rect, std::string_view preset, gui::Color32 fill,
                          gui::Color32 stroke);

}  // namespace lumivo_canvas
