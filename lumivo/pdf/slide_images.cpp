// Pictures of slides: the slides exported to PDF and the pages rasterised by
// poppler, so that the pictures show exactly what the PDF shows.

#include <poppler.h>

#include <cmath>

#include "lumivo/pdf/export.hpp"
#include "shared/platform/picture.hpp"

namespace lumivo_pdf {

namespace {

// cairo's image surfaces end at this many pixels a side.
constexpr double kMaxSide = 32767;

// Returns the page as PNG bytes, or an empty vector if the size is out of range, cairo fails or
// encoding fails. The page stays the caller's to release.
std::vector<uint8_t> render_page(PopplerPage* page, double scale) {
  double w = 0, h = 0;
  poppler_page_get_size(page, &w, &h);
  // Whole pixels, without a float's hair turning 1080 into 1081.
  const double pw = std::ceil(w * scale - 1e-6), ph = std::ceil(h * scale - 1e-6);
  // Written as !(x >= 1) so that a NaN size is refused too. Both checks come before the casts to
  // int, which are only defined for values that fit.
  if (!(pw >= 1) || !(ph >= 1) || pw > kMaxSide || ph > kMaxSide) return {};
  if (pw * ph > static_cast<double>(platform::picture::Limits{}.max_pixels)) return {};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pw), static_cast<int>(ph));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return {};
  }
  cairo_t* cr = cairo_create(surface);
  // A new ARGB32 surface is transparent, so the ground is painted first; the pixel loop below
  // relies on it when it writes alpha 255.
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  poppler_page_render(page, cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  // Pending drawing has to reach memory before the pixels are read directly.
  cairo_surface_flush(surface);

  std::vector<uint8_t> png;
  if (drawn) {
    platform::picture::Image img;
    img.width = static_cast<uint32_t>(pw);
    img.height = static_cast<uint32_t>(ph);
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (uint32_t y = 0; y < img.height; ++y) {
      // Source rows are stride bytes apart, which cairo may pad, while the output rows are packed
      // at width * 4.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
      uint8_t* out = img.rgba.data() + static_cast<size_t>(y) * img.width * 4;
      for (uint32_t x = 0; x < img.width; ++x) {
        // On the opaque white ground every pixel is opaque, so the
        // premultiplied colour is the colour.
        const uint32_t p = row[x];
        // ARGB32 is a native-endian 32-bit word, so shifts work on either byte order: 0xFF204060
        // gives 32, 64, 96.
        out[x * 4] = static_cast<uint8_t>(p >> 16);
        out[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
        out[x * 4 + 2] = static_cast<uint8_t>(p);
        out[x * 4 + 3] = 255;
      }
    }
    if (auto encoded = platform::picture::encode_png(img)) png = std::move(*encoded);
  }
  // Released only here because data points into the surface's own memory.
  cairo_surface_destroy(surface);
  return png;
}

}  // namespace

// One PNG per PDF page, in page order; the whole result is empty if the export or loading it
// fails.
std::vector<std::vector<uint8_t>> render_slide_images(const lumivo_model::Deck& deck,
                                                      const lumivo_model::FontCatalog& catalog,
                                                      const PdfExportOptions& options, uint32_t width) {
  PdfExportOptions slides = options;
  slides.with_notes = false;
  auto pdf = export_pdf(deck, catalog, slides, false);
  if (!pdf) pdf = export_pdf(deck, catalog, slides, true);
  if (!pdf || pdf->empty()) return {};

  GBytes* bytes = g_bytes_new(pdf->data(), pdf->size());
  GError* error = nullptr;
  PopplerDocument* doc = poppler_document_new_from_bytes(bytes, nullptr, &error);
  // The document holds its own reference to the bytes, so this one can go at once, on failure too.
  g_bytes_unref(bytes);
  if (doc == nullptr) {
    if (error != nullptr) g_error_free(error);
    return {};
  }
  const double deck_w = std::isfinite(deck.width) && deck.width > 1 ? deck.width : 960.0;
  // Pixels per point, shared by all pages: width 1920 on a 960 point deck gives 2, so a page 540
  // points high becomes 1080 pixels.
  const double scale = width / deck_w;
  std::vector<std::vector<uint8_t>> out;
  const int pages = poppler_document_get_n_pages(doc);
  for (int i = 0; i < pages; ++i) {
    PopplerPage* page = poppler_document_get_page(doc, i);
    if (page == nullptr) {
      // An empty entry keeps later pictures at their page's index.
      out.emplace_back();
      continue;
    }
    out.push_back(render_page(page, scale));
    g_object_unref(page);
  }
  g_object_unref(doc);
  return out;
}

}  // namespace lumivo_pdf
