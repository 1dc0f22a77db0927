#pragma once
// Laid-out text put into the PDF page: a body placed in its text rectangle by
// the vertical anchor, and every glyph run with its highlight, glyphs (real
// text in an embedded face, or outlines in the fallback mode), imitated bold
// and italic, underline, strike and link area. Also the small labels charts
// use. The caller has set the transform (shape position and rotation).

#include <span>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pdf/context.hpp"
#include "lumivo/pdf/text_layout.hpp"

namespace lumivo_pdf {

// Whether any run of any paragraph has text: only such bodies are drawn.
bool has_text(const lumivo_model::TextBody& body);

// The body laid out at width `w`; a body that shrinks on overflow and is
// taller than `h` at its stored scale gets the largest smaller scale (down to
// lumivo_model::kMinShrinkScale) at which it fits.
TextLayout fit_text_layout(PdfDrawContext& ctx, const lumivo_model::TextBody& body, float w, float h);

// Lays the body out at the rectangle's width (fitted as above) and draws it
// anchored in the rectangle (the caller has taken the insets off where it
// wants them). Other text taller than the rectangle overflows; nothing is
// clipped.
void draw_text_in_rect(PdfDrawContext& ctx, cairo_t* cr, const lumivo_model::TextBody& body, float x, float y, float w,
                       float h);

// A label in `style` (see layout_label) whose first line's top lies at y; x
// is the left end, the centre or the right end of each line by the alignment.
void draw_label(PdfDrawContext& ctx, cairo_t* cr, std::string_view text, float x, float y, lumivo_model::Align align,
                const lumivo_model::RunStyle& style);

// Every run of every line, moved by (dx, dy). Runs without a face are skipped.
void draw_text_box(PdfDrawContext& ctx, cairo_t* cr, std::span<const LayoutLine> lines, float dx, float dy);

// Puts a run's glyphs at the pen (x0, y0) with the current fill (and the
// stroke when `stroke` is set): as text in the embedded face, or, in the
// fallback mode, as filled outlines so that the page needs no font.
void draw_glyph_run(cairo_t* cr, const GlyphRun& run, cairo_font_face_t* font, float x0, float y0, bool fallback,
                    const Stroke* stroke);
void draw_glyph_outlines(cairo_t* cr, const GlyphRun& run, cairo_font_face_t* font, float x0, float y0,
                         const Stroke* stroke);

}  // namespace lumivo_pdf
