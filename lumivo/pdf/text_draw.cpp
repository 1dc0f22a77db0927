/*
 * Turns text bodies and labels into cairo drawing calls on a PDF page. Layout comes first: a body
 * is laid out, shrunk where its autofit asks for it, and shifted vertically by its anchor, while a
 * label goes straight from its layout to drawing. Both paths end in the same walk over lines and
 * runs, which paints each run's bands, glyphs and link. The context supplies the theme, slide
 * number, measuring cache, opacity and the cairo faces kept for reuse. The fill colour must be set
 * before the glyph functions are called, since they change the source just for the stroke.
 */
#include "lumivo/pdf/text_draw.hpp"

#include <cmath>

#include "lumivo/model/text.hpp"
#include "lumivo/pdf/fills.hpp"

namespace lumivo_pdf {

using lumivo_model::Anchor;
using lumivo_model::Rgba;

bool has_text(const lumivo_model::TextBody& body) {
  for (const auto& p : body.paras)
    for (const auto& r : p.runs)
      if (!r.text.empty()) return true;
  return false;
}

namespace {

// How far down the text shows: empty paragraphs after the last text take
// room but show nothing, so running past the box with them is no overflow.
float shown_height(const TextLayout& layout) {
  // Searches from the bottom for a line with runs. A body without such a line measures 0 and so
  // counts as fitting.
  for (auto it = layout.lines.rbegin(); it != layout.lines.rend(); ++it)
    if (!it->runs.empty()) return it->top + it->height;
  return 0;
}

}  // namespace

TextLayout fit_text_layout(PdfDrawContext& ctx, const lumivo_model::TextBody& body, float w, float h) {
  TextLayout best = layout_text(body, w, ctx.theme(), ctx.slide_number, ctx.measure);
  // The negated test also catches a NaN height. Half a unit of tolerance absorbs rounding: with h
  // = 100, a layout of 100.4 is not shrunk.
  if (body.autofit != lumivo_model::Autofit::Shrink || !(h > 0) || !std::isfinite(h) || shown_height(best) <= h + 0.5f)
    return best;
  lumivo_model::TextBody trial = body;
  // The trial copy takes each scale offered, so the caller's body stays unchanged. A layout that
  // fails above the minimum scale is dropped, and the returned bool steers the search.
  lumivo_model::shrink_until_fits(lumivo_model::stored_shrink_scale(body), [&](float f) {
    trial.scale = f;
    TextLayout l = layout_text(trial, w, ctx.theme(), ctx.slide_number, ctx.measure);
    const bool fits = shown_height(l) <= h + 0.5f;
    // The smallest scale is kept even when the text still overflows.
    if (fits || f <= lumivo_model::kMinShrinkScale) best = std::move(l);
    return fits;
  });
  return best;
}

void draw_text_in_rect(PdfDrawContext& ctx, cairo_t* cr, const lumivo_model::TextBody& body, float x, float y, float w,
                       float h) {
  const TextLayout layout = fit_text_layout(ctx, body, w, h);
  float offset = 0;
  // The anchor uses the full height, trailing empty paragraphs included. Text taller than the box
  // gets a negative offset: h = 100 and height 140 give -20, so it spills equally above and below.
  if (body.anchor == Anchor::Middle) offset = (h - layout.height) * 0.5f;
  if (body.anchor == Anchor::Bottom) offset = h - layout.height;
  // An infinite or NaN height would otherwise move every run to an unusable position; such text
  // starts at y.
  if (!std::isfinite(offset)) offset = 0;
  draw_text_box(ctx, cr, layout.lines, x, y + offset);
}

void draw_label(PdfDrawContext& ctx, cairo_t* cr, std::string_view text, float x, float y, lumivo_model::Align align,
                const lumivo_model::RunStyle& style) {
  const TextLayout layout = layout_label(ctx, text, style, align);
  draw_text_box(ctx, cr, layout.lines, x, y);
}

namespace {

// The pen positions of a run's glyphs; none when one is not finite.
bool place_glyphs(const GlyphRun& run, float x0, float y0, std::vector<cairo_glyph_t>& out) {
  out.clear();
  out.reserve(run.glyphs.size());
  double pen = x0;
  for (const PlacedGlyph& g : run.glyphs) {
    if (!std::isfinite(pen)) return false;
    out.push_back({g.glyph, pen, static_cast<double>(y0)});
    pen += g.advance;
  }
  // Offsets are applied after the pen has passed over the run, so they move single glyphs without
  // shifting those that follow. Left-to-right runs have none.
  for (size_t k = 0; k < run.offsets.size() && k < out.size(); ++k) {
    out[k].x += run.offsets[k].dx;
    out[k].y += run.offsets[k].dy;
  }
  return std::isfinite(y0);
}

void set_font(cairo_t* cr, cairo_font_face_t* font, float size) {
  cairo_set_font_face(cr, font);
  cairo_set_font_size(cr, size);
}

void stroke_current_path(cairo_t* cr, const Stroke& s) {
  cairo_set_source_rgba(cr, s.r / 255.0, s.g / 255.0, s.b / 255.0, clamp_opacity(s.opacity));
  cairo_set_line_width(cr, s.width);
  cairo_set_line_cap(cr, s.cap);
  cairo_set_line_join(cr, s.join);
  cairo_set_miter_limit(cr, s.miter_limit);
  cairo_stroke(cr);
}

}  // namespace

void draw_glyph_outlines(cairo_t* cr, const GlyphRun& run, cairo_font_face_t* font, float x0, float y0,
                         const Stroke* stroke) {
  std::vector<cairo_glyph_t> glyphs;
  if (!place_glyphs(run, x0, y0, glyphs) || glyphs.empty()) return;
  cairo_save(cr);
  set_font(cr, font, run.size);
  // cairo_save does not cover the path, so anything left from earlier drawing would be filled
  // along with the glyphs.
  cairo_new_path(cr);
  cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  // With the winding rule, overlapping contours of the same direction stay solid; even-odd would
  // cut holes where they cross.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (stroke != nullptr) {
    cairo_fill_preserve(cr);
    stroke_current_path(cr, *stroke);
  } else {
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void draw_glyph_run(cairo_t* cr, const GlyphRun& run, cairo_font_face_t* font, float x0, float y0, bool fallback,
                    const Stroke* stroke) {
  if (fallback) {
    draw_glyph_outlines(cr, run, font, x0, y0, stroke);
    return;
  }
  std::vector<cairo_glyph_t> glyphs;
  if (!place_glyphs(run, x0, y0, glyphs) || glyphs.empty()) return;
  // One cluster per character, so the page's text extracts as the run's;
  // glyphs that share a character (shaped right-to-left text) share one.
  std::vector<cairo_text_cluster_t> clusters;
  clusters.reserve(run.glyphs.size());
  // Cairo needs the clusters to cover all the text bytes and all the glyphs. Each glyph starts
  // where the previous one ended, so an "a" followed by a soft hyphen is one cluster of 1 + 2 = 3
  // bytes.
  if (run.offsets.empty()) {
    for (const PlacedGlyph& g : run.glyphs) clusters.push_back({static_cast<int>(g.end - g.start), 1});
  } else {
    for (size_t k = 0; k < run.glyphs.size(); ++k) {
      const PlacedGlyph& g = run.glyphs[k];
      // Equal starts mark glyphs of one shaped cluster: a two-byte letter drawn with two glyphs
      // becomes one cluster of 2 bytes and 2 glyphs.
      if (k > 0 && run.glyphs[k - 1].start == g.start)
        ++clusters.back().num_glyphs;
      else
        clusters.push_back({static_cast<int>(g.end - g.start), 1});
    }
  }
  cairo_save(cr);
  set_font(cr, font, run.size);
  // Flags of 0 mean that clusters and glyphs run the same way. This holds for right-to-left runs
  // too, because their text is stored in glyph order.
  cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()), glyphs.data(),
                         static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
  if (stroke != nullptr) {
    // Imitated bold: the outlines stroked over the real text.
    cairo_new_path(cr);
    cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    stroke_current_path(cr, *stroke);
  }
  cairo_restore(cr);
}

namespace {

// The cache owns the face, so callers must not destroy the returned pointer. A null result is
// cached as well. Imitated bold and italic are not in the key, as they are applied while drawing.
cairo_font_face_t* pdf_font_for(PdfDrawContext& ctx, const ResolvedFont& font) {
  const auto key = std::make_pair(static_cast<const void*>(font.data.get()), font.index);
  auto it = ctx.fonts.find(key);
  if (it == ctx.fonts.end()) it = ctx.fonts.emplace(key, make_pdf_font(font.data, font.index)).first;
  return it->second.get();
}

void fill_band(PdfDrawContext& ctx, cairo_t* cr, float x, float y, float w, float h, Rgba c) {
  fill_path(cr, rect_path(x, y, w, h), c.r, c.g, c.b, clamp_opacity(c.a / 255.0f * ctx.opacity));
}

}  // namespace

void draw_text_box(PdfDrawContext& ctx, cairo_t* cr, std::span<const LayoutLine> lines, float dx, float dy) {
  for (const LayoutLine& line : lines) {
    for (const GlyphRun& run : line.runs) {
      if (!run.font) continue;
      const float x0 = run.x + dx, y0 = run.baseline + dy;
      // Painted before the glyphs, or the band would cover them.
      if (run.highlight)
        fill_band(ctx, cr, x0, y0 - run.ascent, run.width, run.ascent + run.descent, *run.highlight);

      cairo_font_face_t* font = pdf_font_for(ctx, *run.font);
      // A run whose glyphs can't be drawn still gets its underline, strike and link below.
      if (font != nullptr && run.size > 0 && std::isfinite(run.size)) {
        const float opacity = clamp_opacity(run.color.a / 255.0f * ctx.opacity);
        cairo_set_source_rgba(cr, run.color.r / 255.0, run.color.g / 255.0, run.color.b / 255.0, opacity);
        std::optional<Stroke> bold;
        // The stroke straddles the outline: at size 20 it is 0.9 wide and thickens each edge by
        // 0.45.
        if (run.font->synthetic_bold) {
          bold = Stroke{.r = run.color.r, .g = run.color.g, .b = run.color.b, .width = 0.045f * run.size,
                        .miter_limit = 10, .cap = CAIRO_LINE_CAP_BUTT, .join = CAIRO_LINE_JOIN_ROUND,
                        .opacity = opacity, .dash = {}};
        }
        std::optional<TransformScope> slant;
        // Shears around the baseline, x' = x + 0.2 * (y0 - y): a point 10 above it moves 2 to the
        // right, and the baseline stays put. The scope ends with this block, before the underline
        // and strike are drawn.
        if (run.font->synthetic_italic) slant.emplace(ctx, cr, Affine{1, 0, -0.2f, 1, 0.2f * y0, 0});
        if (!slant || slant->active())
          draw_glyph_run(cr, run, font, x0, y0, ctx.fallback, bold ? &*bold : nullptr);
      }

      if (run.underline)
        fill_band(ctx, cr, x0, y0 + run.underline->offset, run.width, run.underline->thickness, run.color);
      if (run.strike) fill_band(ctx, cr, x0, y0 + run.strike->offset, run.width, run.strike->thickness, run.color);
      if (run.link) register_link(ctx, x0, y0 - run.ascent, run.width, run.ascent + run.descent, *run.link);
    }
  }
}

}  // namespace lumivo_pdf
