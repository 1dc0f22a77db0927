#pragma once
// Small geometry shared by the painter, the hit test, the canvas and the
// chart painter: custom outlines scaled into their frame, unit-square points
// of a shape on the screen, the distance test against an outline, and the
// points of a line chart series. Plain values in, plain values out.

#include <cstddef>
#include <span>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "shared/gui/types.hpp"

namespace lumivo_canvas {

// Every point multiplied component-wise by `size`; Close is copied; nothing
// is translated.
std::vector<lumivo_model::Seg> transform_path_segments(std::span<const lumivo_model::Seg> segs, gui::Vec2 size);
// The frame-fraction paths of a custom shape in frame-local points, flags kept.
std::vector<lumivo_model::Path> scale_custom_paths(std::span<const lumivo_model::Path> paths, gui::Vec2 frame_size);

// Points of the shape's unit square (0..1 on both axes) on the screen, turned
// with the shape's rotation about its frame centre; flips and animation are
// not applied. The canvas passes the four corners to get the turned frame.
std::vector<gui::Vec2> unit_points_to_screen(std::span<const gui::Vec2> points, const lumivo_model::Shape& shape,
                                             gui::Vec2 origin, float scale);

// True when `point` lies within line width / 2 + tolerance of the outline
// (frame-local points, cubics flattened in 12 steps).
bool outline_within_tolerance(std::span<const lumivo_model::Path> paths, gui::Vec2 point, float tolerance,
                              float line_width);

// Where a line, area or scatter series puts its values.
struct SeriesAxis {
  double min = 0;           // value axis range
  double max = 1;
  bool horizontal = false;  // values along x (bar-like) instead of y
  gui::Rect plot;           // plot rectangle, pixels
  float start = 0;          // first category coordinate
  float slot = 1;           // width of one category
};

// One point (category coordinate, value coordinate) per index in
// [first, end). Missing values count 0; with `stacked` the base's entry is
// added (the base has an entry for every index asked for).
std::vector<gui::Vec2> line_series_points(std::span<const double> values, bool stacked, std::span<const double> base,
                                          const SeriesAxis& axis, std::size_t first, std::size_t end);

}  // namespace lumivo_canvas
