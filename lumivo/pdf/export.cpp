/*
 * Draws each selected slide onto its own page of a cairo PDF surface that streams into a string,
 * then gives that string and the links of each page to finish_pdf. One drawing context serves the
 * whole export, so pictures and fonts carry over between pages, while slide number, text slot and
 * pending links are renewed per page. The string is complete only once the surface is finished, so
 * its status is read after that and before the surface is destroyed. A failure in either stage is
 * logged and returned as an empty failure value.
 */
#include "lumivo/pdf/export.hpp"

#include <cairo-pdf.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "lumivo/pdf/context.hpp"
#include "lumivo/pdf/finish.hpp"
#include "lumivo/pdf/page.hpp"
#include "shared/platform/log.hpp"

namespace lumivo_pdf {

namespace {

constexpr float kA4Width = 595.28f, kA4Height = 841.89f;

// Zero, negative and NaN sides already fail the comparison; isfinite is there to turn infinity
// away.
bool usable_side(float v) { return std::isfinite(v) && v > 1; }

// The closure is the export's string. cairo may still write while the surface is being finished,
// so the string must outlive the surface.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool slide_selected(const PdfExportOptions& options, const lumivo_model::Deck& deck, size_t index) {
  if (const auto* r = std::get_if<SlideRange>(&options.selection.v)) {
    // The end is exclusive: a range of 2 to 4 selects indexes 2 and 3.
    if (index < r->start || index >= r->end) return false;
  }
  if (options.include_hidden) return true;
  return index < deck.slides.size() && !deck.slides[index].hidden;
}

std::expected<std::vector<uint8_t>, PdfExportFailure> export_pdf(const lumivo_model::Deck& deck_in,
                                                                 const lumivo_model::FontCatalog& catalog,
                                                                 const PdfExportOptions& options, bool fallback) {
  // A deck without a usable size is drawn as a copy at the common size.
  std::optional<lumivo_model::Deck> resized;
  const lumivo_model::Deck* deck = &deck_in;
  if (!usable_side(deck_in.width) || !usable_side(deck_in.height)) {
    resized = deck_in;
    resized->width = 960;
    resized->height = 540;
    deck = &*resized;
  }

  std::vector<size_t> selected;
  for (size_t i = 0; i < deck->slides.size(); ++i)
    if (slide_selected(options, *deck, i)) selected.push_back(i);
  const float page_w = options.with_notes ? kA4Width : deck->width;
  const float page_h = options.with_notes ? kA4Height : deck->height;

  std::string bytes;
  std::vector<std::vector<PendingLink>> links;
  {
    // The context's pictures and fonts end with the drawing, before the
    // last pass holds the file twice.
    PdfDrawContext ctx = pdf_draw_context(*deck, catalog, fallback);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, page_w, page_h);
    for (size_t index : selected) {
      ctx.slide_number = index + 1;
      ctx.text_slot = deck->text_slot(deck->slides[index]);
      cairo_pdf_surface_set_size(surface, page_w, page_h);
      cairo_t* cr = cairo_create(surface);
      if (options.with_notes) {
        draw_notes_page(ctx, cr, deck->slides[index], page_w, page_h);
      } else {
        draw_slide_page(ctx, cr, deck->slides[index]);
      }
      cairo_show_page(cr);
      cairo_destroy(cr);
      // Pushed even when the page has no links, so that links[i] belongs to page i. The clear
      // afterwards makes the moved-from vector certainly empty for the next slide.
      links.push_back(std::move(ctx.pending_links));
      ctx.pending_links.clear();
    }
    // The blank page gets its own empty link list, which keeps the number of lists equal to the
    // number of pages.
    if (selected.empty()) {
      cairo_t* cr = cairo_create(surface);
      cairo_show_page(cr);
      cairo_destroy(cr);
      links.emplace_back();
    }
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      platform::log::get("lumivo_pdf::export")->warn("the PDF writer failed: {}", cairo_status_to_string(status));
      return std::unexpected(PdfExportFailure{});
    }
  }

  auto finished = finish_pdf(std::move(bytes), links, page_h, document_info(*deck, std::chrono::system_clock::now()));
  if (!finished) {
    platform::log::get("lumivo_pdf::export")->warn("the PDF could not be finished: {}", finished.error().detail);
    return std::unexpected(PdfExportFailure{});
  }
  return std::move(*finished);
}

}  // namespace lumivo_pdf
