/*
 * Writes the preset sheet as SVG, has an installed converter turn it into a PNG, and checks that a
 * picture of some size came out. Without a converter the test is skipped, but the SVG stays for
 * viewing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lumivo/model/tests/preset_sheet.hpp"
#include "shared/platform/process.hpp"

// Renders the sheet of all preset outlines to a PNG beside the build for a
// person to look at: build/<config>/artefacts/lumivo_model/preset_sheet.png.
TEST(PresetSheet, RendersToPng) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_model";
  fs::create_directories(dir);
  const fs::path svg = dir / "preset_sheet.svg";
  const fs::path png = dir / "preset_sheet.png";
  {
    // The inner block closes the stream, so the file is complete before the converter reads it.
    std::ofstream out(svg, std::ios::binary | std::ios::trunc);
    out << lumivo_model::testing_tools::preset_sheet_svg();
  }
  // A PNG from an earlier run would otherwise satisfy the checks below.
  fs::remove(png);
  std::vector<std::string> argv;
  if (fs::exists("/usr/bin/rsvg-convert")) {
    argv = {"/usr/bin/rsvg-convert", "-o", png.string(), svg.string()};
  } else if (fs::exists("/usr/bin/convert-im6.q16")) {
    argv = {"/usr/bin/convert-im6.q16", svg.string(), png.string()};
  } else {
    GTEST_SKIP() << "neither rsvg-convert (librsvg2-bin) nor ImageMagick is installed";
  }
  platform::RunOptions options;
  options.time_limit = std::chrono::seconds(60);
  auto run = platform::run_program(argv, options);
  ASSERT_TRUE(run.has_value()) << run.error().message;
  ASSERT_EQ(run->exit_code, 0) << run->err;
  std::ifstream in(png, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG file's first byte is 0x89; the letters follow it.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(fs::file_size(png), 10000u);
}
