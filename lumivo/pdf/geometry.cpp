/*
 * Turns the model's outlines and lines into cairo paths and strokes and paints them.
 * `draw_geometry` handles one outline at a time: fill, then stroke, then arrow heads, so that
 * later parts lie on top. An outline whose path is unusable is skipped and the others are still
 * drawn. `pdf_stroke` decides whether a line is visible at all, and the arrow heads depend on that
 * decision.
 */
#include "lumivo/pdf/geometry.hpp"

#include <cmath>

#include "lumivo/pdf/fills.hpp"

namespace lumivo_pdf {

using lumivo_model::Arrow;
using lumivo_model::Dash;
using lumivo_model::Line;
using lumivo_model::Path;
using lumivo_model::Point;
using lumivo_model::Rgba;
using lumivo_model::Seg;

std::vector<Path> shape_outline_paths(const lumivo_model::Shape& shape) { return lumivo_model::shape_outline(shape); }

std::optional<Stroke> pdf_stroke(const lumivo_model::Theme& theme, float opacity, const Line* line, bool allow_dash) {
  if (line == nullptr || !line->color) return std::nullopt;
  // Written as a negation so that a NaN width is refused too.
  if (!(line->width > 0) || !std::isfinite(line->width)) return std::nullopt;
  const Rgba c = line->color->resolve(theme);
  Stroke s;
  s.r = c.r, s.g = c.g, s.b = c.b;
  s.width = line->width;
  s.miter_limit = 10;
  s.cap = CAIRO_LINE_CAP_BUTT;
  s.join = CAIRO_LINE_JOIN_MITER;
  // Colour alpha and context opacity multiply: alpha 128 at opacity 0.5 gives about 0.25.
  s.opacity = clamp_opacity(opacity * c.a / 255.0f);
  if (allow_dash) {
    // Lengths alternate between drawn and blank and grow with the line: at width 2, `Dash::Dash`
    // draws 8 and leaves 6.
    const double w = line->width;
    switch (line->dash) {
      case Dash::Solid: break;
      case Dash::Dot: s.dash = {w, w}; break;
      case Dash::Dash: s.dash = {4 * w, 3 * w}; break;
      case Dash::DashDot: s.dash = {4 * w, 3 * w, w, 3 * w}; break;
      case Dash::LongDash: s.dash = {8 * w, 3 * w}; break;
    }
  }
  return s;
}

std::optional<PdfPath> path_from_segs(std::span<const Seg> segs) {
  PdfPath p;
  for (const Seg& seg : segs) {
    if (const auto* m = std::get_if<Seg::Move>(&seg.v)) {
      p.move_to(m->x, m->y);
    } else if (const auto* l = std::get_if<Seg::Line>(&seg.v)) {
      p.line_to(l->x, l->y);
    } else if (const auto* c = std::get_if<Seg::Cubic>(&seg.v)) {
      p.cubic_to(c->x1, c->y1, c->x2, c->y2, c->x, c->y);
    } else {
      p.close();
    }
  }
  if (!p.usable()) return std::nullopt;
  return p;
}

std::optional<PdfPath> path_from_points(std::span<const Point> points, bool closed) {
  PdfPath p;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      p.move_to(points[i].x, points[i].y);
    } else {
      p.line_to(points[i].x, points[i].y);
    }
  }
  if (closed) p.close();
  if (!p.usable()) return std::nullopt;
  return p;
}

namespace {

void draw_line_end(PdfDrawContext& ctx, cairo_t* cr, const Line& line, Arrow kind, Point tip, Point from) {
  const auto outline = lumivo_model::arrow_head_outline(kind, tip, from, line.width);
  if (!outline) return;
  const auto path = path_from_segs(outline->segs);
  if (!path) return;
  if (kind == Arrow::Open) {
    // An open head is stroked like its line but always solid, since dashes would break up its
    // short strokes.
    if (auto s = pdf_stroke(ctx.theme(), ctx.opacity, &line, false)) stroke_path(cr, *path, *s);
    return;
  }
  // The colour is known to be set: `draw_geometry` gets here only after `pdf_stroke` returned a
  // stroke.
  const Rgba c = line.color->resolve(ctx.theme());
  fill_path(cr, *path, c.r, c.g, c.b, clamp_opacity(ctx.opacity * c.a / 255.0f));
}

void draw_line_ends(PdfDrawContext& ctx, cairo_t* cr, const Path& path, const Line& line) {
  // Flattening gives the curves as short straight pieces, so the first and last two points show
  // the direction of the line at its ends.
  const auto polylines = lumivo_model::flatten_path(path, 16);
  if (polylines.empty()) return;
  // The head belongs to the start of the first subpath and the tail to the end of the last. If
  // either of the two is closed, neither end is drawn.
  if (polylines.front().closed || polylines.back().closed) return;
  const auto& first = polylines.front().points;
  const auto& last = polylines.back().points;
  if (line.head != Arrow::None && first.size() >= 2) draw_line_end(ctx, cr, line, line.head, first[0], first[1]);
  if (line.tail != Arrow::None && last.size() >= 2)
    draw_line_end(ctx, cr, line, line.tail, last[last.size() - 1], last[last.size() - 2]);
}

}  // namespace

void draw_geometry(PdfDrawContext& ctx, cairo_t* cr, std::span<const Path> paths, const lumivo_model::Fill& fill,
                   const Line* line, bool line_like, float w, float h) {
  for (const Path& outline : paths) {
    const auto path = path_from_segs(outline.segs);
    if (!path) continue;
    if (!line_like && outline.fill && !fill.is_none()) paint_fill(ctx, cr, *path, fill, w, h);
    if (!outline.stroke) continue;
    const auto stroke = pdf_stroke(ctx.theme(), ctx.opacity, line, true);
    if (!stroke) continue;
    stroke_path(cr, *path, *stroke);
    // `line` cannot be null here, because a null line gives no stroke.
    if (line->head != Arrow::None || line->tail != Arrow::None) draw_line_ends(ctx, cr, outline, *line);
  }
}

}  // namespace lumivo_pdf
