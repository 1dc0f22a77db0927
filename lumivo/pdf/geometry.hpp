#pragma once
// Shape geometry for the PDF: outline paths of presets, custom paths and
// frames; the stroke a Line gives (width, colour, dash pattern); and the line
// ends (arrow heads) at the open ends of stroked paths. In the shape's frame
// space.

#include <optional>
#include <span>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/geom.hpp"
#include "lumivo/pdf/context.hpp"

namespace lumivo_pdf {

// Outline paths in frame points: presets by name, custom paths scaled from
// frame fractions, every other kind as the frame's rectangle.
std::vector<lumivo_model::Path> shape_outline_paths(const lumivo_model::Shape& shape);

// Paints fills (not for line-like shapes), strokes and line ends of the paths.
// `line` may be null; a line without a colour draws nothing.
void draw_geometry(PdfDrawContext& ctx, cairo_t* cr, std::span<const lumivo_model::Path> paths,
                   const lumivo_model::Fill& fill, const lumivo_model::Line* line, bool line_like, float w, float h);

// The stroke of a line at the context opacity; none without a line, a colour
// or a positive finite width. Dashes only when `allow_dash`.
std::optional<Stroke> pdf_stroke(const lumivo_model::Theme& theme, float opacity, const lumivo_model::Line* line,
                                 bool allow_dash);

// Segments in order; a move right after a move replaces it, a close right
// after a close is dropped. Unusable paths (under two points, points not
// finite) give none.
std::optional<PdfPath> path_from_segs(std::span<const lumivo_model::Seg> segs);
std::optional<PdfPath> path_from_points(std::span<const lumivo_model::Point> points, bool closed);

}  // namespace lumivo_pdf
