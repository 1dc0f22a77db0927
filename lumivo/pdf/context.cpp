/*
 * Wraps the cairo drawing that shapes share: affine transforms, recorded paths, fills, strokes and
 * scopes that undo themselves. A PdfPath first records operations and coordinates and reaches
 * cairo only through append_to, so the paint functions and ClipScope can test usable() before
 * handing it over. TransformScope keeps the context's transform in step with cairo's matrix, and
 * register_link reads it to place link corners. Scopes sharing a cairo_t must end in reverse order
 * of creation, as each restore pops the latest save.
 */
#include "lumivo/pdf/context.hpp"

#include <algorithm>
#include <cmath>

namespace lumivo_pdf {

using lumivo_model::Point;

// ============================================================================
// transforms
// ============================================================================

Affine Affine::rotate_radians(float a) {
  // A positive angle turns +x towards +y, clockwise where y points down: a quarter turn maps (1,
  // 0) to (0, 1).
  const float c = std::cos(a), s = std::sin(a);
  return {c, s, -s, c, 0, 0};
}

// The argument acts first, then this transform. A shift by 10 in x, then_after a scale by 2, takes
// x = 1 to 2 and then to 12.
Affine Affine::then_after(const Affine& i) const {
  return {sx * i.sx + kx * i.ky,        ky * i.sx + sy * i.ky,        sx * i.kx + kx * i.sy,
          ky * i.kx + sy * i.sy,        sx * i.tx + kx * i.ty + tx,   ky * i.tx + sy * i.ty + ty};
}

Point Affine::apply(Point p) const { return {sx * p.x + kx * p.y + tx, ky * p.x + sy * p.y + ty}; }

bool Affine::is_finite() const {
  return std::isfinite(sx) && std::isfinite(ky) && std::isfinite(kx) && std::isfinite(sy) && std::isfinite(tx) &&
         std::isfinite(ty);
}

cairo_matrix_t Affine::to_cairo() const {
  cairo_matrix_t m;
  cairo_matrix_init(&m, sx, ky, kx, sy, tx, ty);
  return m;
}

// ============================================================================
// context and links
// ============================================================================

PdfDrawContext pdf_draw_context(const lumivo_model::Deck& deck, const lumivo_model::FontCatalog& catalog,
                                bool fallback) {
  // The context keeps the deck's address, so the deck must outlive it.
  return PdfDrawContext{
      .pending_links = {},
      .deck = &deck,
      .measure = TextMeasureCache(catalog),
      .fonts = {},
      .pictures = {},
      .slide_number = 1,
      .transform = {},
      .opacity = 1,
      .fallback = fallback,
  };
}

void register_link(PdfDrawContext& ctx, float x, float y, float w, float h, std::string_view target) {
  // Targets without a colon are dropped silently.
  if (target.find(':') == std::string_view::npos) return;
  PendingLink link;
  // Corners are mapped now because the transform is gone once its scope ends. Four points, not a
  // box, keep the outline right under rotation.
  link.corners = {ctx.transform.apply({x, y + h}), ctx.transform.apply({x + w, y + h}),
                  ctx.transform.apply({x + w, y}), ctx.transform.apply({x, y})};
  link.target = std::string(target);
  ctx.pending_links.push_back(std::move(link));
}

// NaN and both infinities give fully opaque.
float clamp_opacity(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

// ============================================================================
// paths and paints
// ============================================================================

void PdfPath::move_to(float x, float y) {
  // A move right after a move replaces it.
  if (!ops_.empty() && ops_.back() == Op::Move) {
    // The point count stays as it was, since the earlier move is overwritten.
    xy_[xy_.size() - 2] = x;
    xy_[xy_.size() - 1] = y;
  } else {
    ops_.push_back(Op::Move);
    xy_.push_back(x);
    xy_.push_back(y);
    ++points_;
  }
  // Once false, finite_ stays false through later calls.
  finite_ = finite_ && std::isfinite(x) && std::isfinite(y);
  open_ = true;
}

void PdfPath::line_to(float x, float y) {
  // Without a current point the line only starts the subpath. close() leaves open_ set, so a line
  // after it continues from the closed subpath's start, as cairo does.
  if (!open_) {
    move_to(x, y);
    return;
  }
  ops_.push_back(Op::Line);
  xy_.push_back(x);
  xy_.push_back(y);
  ++points_;
  finite_ = finite_ && std::isfinite(x) && std::isfinite(y);
}

void PdfPath::cubic_to(float x1, float y1, float x2, float y2, float x, float y) {
  // With no current point the curve starts at its first control point.
  if (!open_) move_to(x1, y1);
  ops_.push_back(Op::Cubic);
  for (float v : {x1, y1, x2, y2, x, y}) {
    xy_.push_back(v);
    finite_ = finite_ && std::isfinite(v);
  }
  points_ += 3;
}

void PdfPath::close() {
  if (ops_.empty() || ops_.back() == Op::Close) return;
  ops_.push_back(Op::Close);
}

// Coordinates lie flat in xy_, so k must advance by exactly what was pushed: two for a move or
// line, six for a cubic, none for a close. A rectangle has five operations and eight floats.
void PdfPath::append_to(cairo_t* cr) const {
  size_t k = 0;
  for (Op op : ops_) {
    switch (op) {
      case Op::Move:
        cairo_move_to(cr, xy_[k], xy_[k + 1]);
        k += 2;
        break;
      case Op::Line:
        cairo_line_to(cr, xy_[k], xy_[k + 1]);
        k += 2;
        break;
      case Op::Cubic:
        cairo_curve_to(cr, xy_[k], xy_[k + 1], xy_[k + 2], xy_[k + 3], xy_[k + 4], xy_[k + 5]);
        k += 6;
        break;
      case Op::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

PdfPath rect_path(float x, float y, float w, float h) {
  PdfPath p;
  p.move_to(x, y);
  p.line_to(x + w, y);
  p.line_to(x + w, y + h);
  p.line_to(x, y + h);
  p.close();
  return p;
}

namespace {

double unit(uint8_t c) { return c / 255.0; }

}  // namespace

// Source and fill rule stay set on cr afterwards, as nothing is saved here.
void fill_path(cairo_t* cr, const PdfPath& path, uint8_t r, uint8_t g, uint8_t b, float opacity) {
  if (!path.usable()) return;
  cairo_new_path(cr);
  path.append_to(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgba(cr, unit(r), unit(g), unit(b), clamp_opacity(opacity));
  cairo_fill(cr);
}

void fill_path_with(cairo_t* cr, const PdfPath& path, cairo_pattern_t* pattern, float opacity) {
  if (!path.usable() || pattern == nullptr) return;
  opacity = clamp_opacity(opacity);
  cairo_save(cr);
  cairo_new_path(cr);
  path.append_to(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source(cr, pattern);
  if (opacity >= 1.0f) {
    cairo_fill(cr);
  } else {
    // cairo_fill takes no alpha, so the path becomes a clip and the pattern is painted through it;
    // the restore removes the clip.
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, opacity);
  }
  cairo_restore(cr);
}

void stroke_path(cairo_t* cr, const PdfPath& path, const Stroke& s) {
  // The negated comparison also rejects a NaN width.
  if (!path.usable() || !(s.width > 0) || !std::isfinite(s.width)) return;
  cairo_save(cr);
  cairo_new_path(cr);
  path.append_to(cr);
  cairo_set_source_rgba(cr, unit(s.r), unit(s.g), unit(s.b), clamp_opacity(s.opacity));
  cairo_set_line_width(cr, s.width);
  cairo_set_miter_limit(cr, s.miter_limit);
  cairo_set_line_cap(cr, s.cap);
  cairo_set_line_join(cr, s.join);
  bool dash_ok = !s.dash.empty();
  // One negative or non-finite entry discards the whole pattern: {4, -1} leaves cr's current dash
  // in force.
  for (double d : s.dash) dash_ok = dash_ok && std::isfinite(d) && d >= 0;
  if (dash_ok) cairo_set_dash(cr, s.dash.data(), static_cast<int>(s.dash.size()), 0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// ============================================================================
// scopes
// ============================================================================

TransformScope::TransformScope(PdfDrawContext& ctx, cairo_t* cr, const Affine& t)
    : ctx_(ctx), cr_(cr), saved_(ctx.transform) {
  const cairo_matrix_t m = t.to_cairo();
  const double det = m.xx * m.yy - m.xy * m.yx;
  // cairo would take a singular matrix as an error of the whole document.
  if (!t.is_finite() || !std::isfinite(det) || det == 0) return;
  cairo_save(cr_);
  cairo_transform(cr_, &m);
  // Same order as cairo_transform: the new transform acts on points before the outer one.
  ctx_.transform = ctx_.transform.then_after(t);
  active_ = true;
}

TransformScope::~TransformScope() {
  if (!active_) return;
  ctx_.transform = saved_;
  cairo_restore(cr_);
}

ClipScope::ClipScope(cairo_t* cr, const PdfPath& path) : cr_(cr), usable_(path.usable()) {
  // Saved even for an unusable path, because the destructor restores unconditionally; drawing then
  // goes on without a new clip.
  cairo_save(cr_);
  cairo_new_path(cr_);
  if (usable_) {
    path.append_to(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    // Intersects with the clip already in force, so nested scopes can only narrow it.
    cairo_clip(cr_);
  }
}

ClipScope::~ClipScope() { cairo_restore(cr_); }

}  // namespace lumivo_pdf
