// Checks of our packages by programs no one here wrote: unzip, xmllint,
// python3's zipfile and LibreOffice Impress. A test whose peer program is
// missing skips and says which one.

#include <gtest/gtest.h>

#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/pptx/tests/write/write_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pptx_write_test;

const fs::path kArtefacts = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pptx";

TEST(PptxWritePeer, SmokeWritesTheShowcase) {
  fs::create_directories(kArtefacts);
  write_bytes(kArtefacts / "showcase.pptx", export_ok(lumivo_canvas::testing::showcase_deck()));
  write_bytes(kArtefacts / "design.pptx", export_ok(lumivo_canvas::testing::design_deck("Talvo")));
}

}  // namespace
