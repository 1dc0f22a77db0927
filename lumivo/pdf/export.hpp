#pragma once
// PDF export of a deck: one page per selected slide, the slide itself at the
// deck's size or an A4 notes page, with link annotations for linked shapes
// and text runs and with the document information; and pictures of slides
// rasterised from that very PDF.
//
// Both are one synchronous call on the caller's thread: they start no thread
// and keep nothing after they return. How the app calls them:
//
//   // "file.pdf" / "file.pdfnotes" and printing: once normally, once more in
//   // the fallback mode (text as outlines, every picture decoded) on failure.
//   PdfExportOptions o{.selection = SlideSelection::all(), .with_notes = notes};
//   auto bytes = export_pdf(deck, catalog, o, false);
//   if (!bytes || bytes->empty()) bytes = export_pdf(deck, catalog, o, true);
//
//   // Export as pictures: 1920 pixels wide, all slides or the current one.
//   auto pngs = render_slide_images(deck, catalog,
//                                   {.selection = SlideSelection::range(i, i + 1)}, 1920);

#include <cstddef>
#include <cstdint>
#include <expected>
#include <variant>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/fonts.hpp"

namespace lumivo_pdf {

struct SlideRange {
  size_t start = 0;  // 0-based slide index
  size_t end = 0;    // exclusive
  bool operator==(const SlideRange&) const = default;
};

struct SlideSelection {
  struct All {
    bool operator==(const All&) const = default;
  };
  using Range = SlideRange;
  std::variant<All, Range> v;

  static SlideSelection all() { return {All{}}; }
  static SlideSelection range(size_t start, size_t end) { return {Range{start, end}}; }
  bool operator==(const SlideSelection&) const = default;
};

struct PdfExportOptions {
  SlideSelection selection = SlideSelection::all();
  bool with_notes = false;      // A4 notes pages instead of slide pages
  bool include_hidden = false;  // hidden slides get pages too
};

// The export failed (the PDF writer refused to finish the document); the
// detail went to the log.
struct PdfExportFailure {};

// The bytes of the PDF file. A deck without a usable size is exported at
// 960 x 540 pt; no selected slide gives one empty page. `fallback` draws text
// as glyph outlines (no font is embedded) and decodes every picture; the call
// never retries by itself.
std::expected<std::vector<uint8_t>, PdfExportFailure> export_pdf(const lumivo_model::Deck& deck,
                                                                 const lumivo_model::FontCatalog& catalog,
                                                                 const PdfExportOptions& options, bool fallback);

// Whether slide `index` gets a page: inside the range, and not hidden unless
// hidden slides are included.
bool slide_selected(const PdfExportOptions& options, const lumivo_model::Deck& deck, size_t index);

// One PNG per page of the exported PDF (slide pages, notes off), `width`
// pixels wide at the deck's proportions, on white. A page that cannot be
// rendered keeps its place as an empty entry, so callers can still name each
// file after its slide; the list is empty only when no PDF could be made or
// read.
std::vector<std::vector<uint8_t>> render_slide_images(const lumivo_model::Deck& deck,
                                                      const lumivo_model::FontCatalog& catalog,
                                                      const PdfExportOptions& options, uint32_t width);

}  // namespace lumivo_pdf
