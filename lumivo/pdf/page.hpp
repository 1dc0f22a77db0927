#pragma once
// One page of the PDF: a slide page (background, the layout's decorations,
// the slide's shapes) or an A4 notes page (the slide scaled into a frame, the
// speaker notes below). Shapes are drawn with their opacity, shadow, rotation
// and flips, by kind, with their link and text.
//
// Every function leaves the context's transform and opacity and the
// surface's transform, clip and state stacks as it found them.

#include "lumivo/model/deck.hpp"
#include "lumivo/pdf/context.hpp"

namespace lumivo_pdf {

// The slide at the deck's size in page space.
void draw_slide_page(PdfDrawContext& ctx, cairo_t* cr, const lumivo_model::Slide& slide);

// The notes page of the given size (595.28 x 841.89 for A4).
void draw_notes_page(PdfDrawContext& ctx, cairo_t* cr, const lumivo_model::Slide& slide, float page_w, float page_h);

// A shape with everything that belongs to it: shadow, body, link, text; for a
// group all of its children.
void draw_shape_node(PdfDrawContext& ctx, cairo_t* cr, const lumivo_model::Shape& shape);

// The body of a shape by its kind, in its own frame space (origin at the
// frame's top-left corner, unrotated).
void draw_shape(PdfDrawContext& ctx, cairo_t* cr, const lumivo_model::Shape& shape);

// Frame space to the parent's space: mirrored inside the frame, then turned
// about the frame's centre, then moved into place. Values that are not finite
// count as 0.
Affine shape_transform(const lumivo_model::Shape& shape);

void draw_shadow(PdfDrawContext& ctx, cairo_t* cr, const lumivo_model::Shape& shape);

}  // namespace lumivo_pdf
