#pragma once
// Fills of the model painted into PDF paths (solid, linear and radial
// gradients, stretched or tiled pictures), media pictures turned into PDF
// images once per export (JPEG passed through when it is safe, everything
// else decoded, adjusted and embedded as pixels with a soft mask only when
// needed), pictures drawn into frames with their crop, and solid rectangles.
// All in the caller's current drawing space.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "lumivo/model/deck.hpp"
#include "lumivo/pdf/context.hpp"

namespace lumivo_pdf {

// Paints `fill` into `path` (no stroke); gradients and pictures are placed by
// the frame size w x h.
void paint_fill(PdfDrawContext& ctx, cairo_t* cr, const PdfPath& path, const lumivo_model::Fill& fill, float w,
                float h);

// The picture of a media name with the adjustments, as a PDF image; none when
// it is missing or cannot be read. Cached per export, failures included.
std::optional<PdfImage> pdf_picture(PdfDrawContext& ctx, std::string_view media, const lumivo_model::Adjust& adjust);

// Draws the picture scaled so that its visible part (crop fractions left,
// top, right, bottom) fills the w x h frame.
void draw_picture(PdfDrawContext& ctx, cairo_t* cr, std::string_view media, const std::array<float, 4>& crop, float w,
                  float h, const lumivo_model::Adjust& adjust);

// Places the image over the rectangle at the opacity; nothing unless w and h
// are positive and finite.
void draw_image_rect(float opacity, cairo_t* cr, const PdfImage& image, float x, float y, float w, float h);

// Fills the rectangle with the colour at opacity x alpha / 255.
void fill_rect(float opacity, cairo_t* cr, float x, float y, float w, float h, lumivo_model::Rgba color);

// The frame of a JPEG that the PDF can carry as it is: baseline, extended or
// progressive, 8 bits, grey or three components, within the platform's pixel
// limit. None for anything else (CMYK included), which is decoded instead.
struct JpegFrame {
  uint32_t width = 0, height = 0;
  uint8_t components = 0;
};
std::optional<JpegFrame> jpeg_pass_through_frame(std::span<const uint8_t> bytes);

}  // namespace lumivo_pdf
