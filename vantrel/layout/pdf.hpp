#pragma once
// PDF export: the document laid out at scale 1 (one device unit is one
// point) and every page drawn with cairo's PDF surface: page colour,
// watermark, border, table cells, header and footer, the body's runs with
// highlight and decorations, list labels, tab leaders and inline pictures.
// Glyphs are written at the galley's positions from the very font bytes the
// galley was shaped with, so the PDF matches the screen and each face is
// embedded once.

#include <expected>
#include <string>
#include <string_view>

#include "shared/gui/fonts.hpp"
#include "vantrel/doc/model.hpp"
#include "vantrel/layout/fonts.hpp"

namespace vantrel_layout {

// The text of an export that ran out of memory.
inline constexpr std::string_view kPdfOutOfMemory = "Nicht genug Speicher f\xC3\xBCr das PDF";

// The PDF file as bytes, or a text for the log (the caller shows its own
// message). `fonts` must hold register_fonts' definitions (the window's text
// engine); the document has any edited header or footer back in its place.
std::expected<std::string, std::string> export_document_pdf(gui::FontSystem& fonts, const FontSet& set,
                                                            const vantrel_doc::Document& doc);
}  // namespace vantrel_layout
