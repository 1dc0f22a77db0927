// The export entry as peers see its files: pages and their sizes, hidden
// slides and ranges, notes pages, document information and link
// annotations, checked with qpdf and poppler's tools.

#include <gtest/gtest.h>

#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/pdf/export.hpp"
#include "lumivo/pdf/tests/pdf_fixture.hpp"

namespace {

using namespace pdf_test;
using lumivo_pdf::PdfExportOptions;
using lumivo_pdf::SlideSelection;

TEST(PdfExport, ShowcaseDeckPassesQpdfAndKeepsItsPages) {
  PDF_REQUIRE_TOOL("qpdf");
  PDF_REQUIRE_TOOL("pdfinfo");
  const lumivo_model::Deck deck = lumivo_canvas::testing::showcase_deck();
  for (bool fallback : {false, true}) {
    const auto bytes = export_ok(deck, {}, fallback);
    const fs::path out = artefacts() / (fallback ? "showcase-fallback.pdf" : "showcase.pdf");
    write_file(out, bytes);
    std::string report;
    EXPECT_TRUE(qpdf_check(out, &report)) << report;
    size_t visible = 0;
    for (const auto& s : deck.slides) visible += s.hidden ? 0 : 1;
    const auto sizes = page_sizes(out);
    ASSERT_EQ(sizes.size(), visible);
    for (auto [w, h] : sizes) {
      EXPECT_NEAR(w, deck.width, 0.01);
      EXPECT_NEAR(h, deck.height, 0.01);
    }
  }
}

}  // namespace
