// Real files opened into the deck's JSON form and compared with the dumps
// kept beside them. After a deliberate change of the import, rewrite the
// dumps with PPTX_GOLDEN_UPDATE=1 and read the difference before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lumivo/model/file/native.hpp"
#include "lumivo/pptx/read/import.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The deck document plus the lost list, one line each.
std::string dump(const lumivo_pptx::PptxImport& r) {
  std::string out = lumivo_model::write_deck_document(r.deck) + "\n";
  for (const auto& [kind, n] : r.lost) out += std::to_string(static_cast<int>(kind)) + " " + std::to_string(n) + "\n";
  return out;
}

TEST(PptxGolden, RealFilesOpenAsBefore) {
  const fs::path dir = fs::path(QUENLOFT_TEST_DATA) / "golden";
  const bool update = std::getenv("PPTX_GOLDEN_UPDATE") != nullptr;
  int checked = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".pptx") continue;
    std::string bytes = read_text(e.path());
    auto r = lumivo_pptx::import_pptx(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(r) << e.path();
    fs::path want = e.path();
    want.replace_extension(".deck.txt");
    if (update) std::ofstream(want, std::ios::binary) << dump(*r);
    EXPECT_EQ(dump(*r), read_text(want)) << e.path() << " opens differently from " << want;
    ++checked;
  }
  EXPECT_EQ(checked, 3);
}

}  // namespace
