// Export, then import: the deck comes back with every field the package
// keeps. Decks built in code, and the real files of the shared corpus
// (import, export, import again).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/tests/write/deck_dump.hpp"
#include "lumivo/pptx/tests/write/write_fixture.hpp"

namespace {

namespace lm = lumivo_model;
using namespace pptx_write_test;

lm::Deck round_trip(const lm::Deck& deck) {
  auto bytes = export_ok(deck);
  auto back = lumivo_pptx::import_pptx(bytes);
  EXPECT_TRUE(back);
  if (!back) return {};
  EXPECT_TRUE(back->lost.empty()) << "the import finds nothing it cannot keep in what the export wrote";
  return std::move(back->deck);
}

// On a difference both texts go to the artefacts, for a diff tool.
void keep_texts(const std::string& name, const std::string& back, const std::string& want) {
  if (back == want) return;
  const auto dir = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pptx" / "round_trip";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / (name + ".back.txt")) << back;
  std::ofstream(dir / (name + ".want.txt")) << want;
}

void expect_round_trip(const lm::Deck& deck, const std::string& name) {
  std::string back = dump_for_round_trip(round_trip(deck), false), want = dump_for_round_trip(deck, true);
  EXPECT_EQ(back, want);
  keep_texts(name, back, want);
}

TEST(PptxWriteRoundTrip, ShowcaseDeck) { expect_round_trip(lumivo_canvas::testing::showcase_deck(), "showcase"); }

TEST(PptxWriteRoundTrip, EveryKindOfContent) { expect_round_trip(features_deck(), "features"); }

TEST(PptxWriteRoundTrip, EveryDesign) {
  for (const auto& t : lm::theme_templates()) {
    SCOPED_TRACE(t.name);
    expect_round_trip(lumivo_canvas::testing::design_deck(t.name), "design-" + std::string(t.name));
  }
}

// Real files: import, export, import again; the second import equals the
// first over what the package keeps, and saving twice gives the same bytes.
TEST(PptxWriteRoundTrip, CorpusFilesComeBackAsTheyOpened) {
  // Beside the repository, or beside the folder of work trees it is checked out in.
  const std::filesystem::path src(QUENLOFT_SOURCE_DIR);
  std::filesystem::path dir = src.parent_path() / "shared" / "corpus" / "poi" / "pptx";
  if (!std::filesystem::is_directory(dir)) dir = src.parent_path().parent_path() / "shared" / "corpus" / "poi" / "pptx";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "the shared corpus is not at " << dir;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".pptx") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int checked = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    auto first = lumivo_pptx::import_pptx(read_bytes(f));
    if (!first) continue;  // refused files have nothing to save
    auto bytes = export_ok(first->deck);
    EXPECT_EQ(bytes, export_ok(first->deck));
    auto second = lumivo_pptx::import_pptx(bytes);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->lost.empty());
    std::string back = dump_for_round_trip(second->deck, false), want = dump_for_round_trip(first->deck, true);
    EXPECT_EQ(back, want);
    keep_texts(f.stem().string(), back, want);
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST(PptxWriteRoundTrip, PresetSheetAndGradients) {
  expect_round_trip(lumivo_canvas::testing::preset_sheet_deck(), "presets");
  expect_round_trip(lumivo_canvas::testing::gradient_dash_deck(), "gradients");
}

}  // namespace
