#pragma once
// Preset geometry outlines, path flattening, arrow heads and preset text
// areas. Pure functions of their inputs; none fails.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_model {

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Polyline {
  std::vector<Point> points;
  bool closed = false;
  bool operator==(const Polyline&) const = default;
};

// The outline of a DrawingML preset for a w x h frame, in points relative to
// the frame's top-left corner, before rotation and flips. Unknown names,
// "rect" included, give the rectangle. Adjust values missing at the end take
// the preset's defaults; values that are not finite are treated as missing,
// and values beyond +-1e9 are held there.
// A frame whose width or height is negative, infinite or not a number gives
// no paths; a zero-size frame gives degenerate outlines at the origin.
std::vector<Path> preset_outline(std::string_view preset, std::span<const float> adjust, float w, float h);

// Test seam: the names of the presets with an outline of their own, in table
// order, so tests and the fuzzer reach every outline.
std::vector<std::string_view> preset_names();

// A shape's outline in frame-local points whatever its content: presets
// through preset_outline, stored paths scaled from frame fractions, anything
// else as the frame's rectangle.
std::vector<Path> shape_outline(const Shape& shape);

// Most points a cubic is cut into; more steps are clamped to this.
inline constexpr unsigned kMaxFlattenSteps = 4096;

// Polylines of a path; each cubic becomes `steps` points.
std::vector<Polyline> flatten_path(const Path& path, unsigned steps);

// The decoration at the end `tip` of a line coming from `from`; nothing for
// Arrow::None or a segment shorter than 0.01.
std::optional<Path> arrow_head_outline(Arrow kind, Point tip, Point from, float line_width);

// The area inside a preset in which its text is laid out, relative to the
// frame.
Rect preset_text_rect(std::string_view preset, float w, float h);

}  // namespace lumivo_model
