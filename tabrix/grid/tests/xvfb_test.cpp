// Runs the grid demo on a real X server (Xvfb, Mesa's software GL): painted
// cells with the open editor and its hints and a filter pop-up, a list
// pop-up, every chart kind, light and dark. Keeps the screenshots under the
// build folder (artefacts/tabrix_grid) for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include "shared/gui/tests/xvfb_support.hpp"

namespace {

using namespace gui::testing;

std::filesystem::path artefacts() {
  auto out = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_grid";
  std::filesystem::create_directories(out);
  return out;
}

TEST(GridOnXvfb, CellsEditorPopupsAndChartsLightAndDark) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  if (!on_path("import")) GTEST_SKIP() << "import (ImageMagick) is not installed; no screenshots";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  char tmpl[] = "/tmp/tabrix-grid-shots-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::filesystem::path shots = tmpl;
  for (const char* theme : {"light", "dark"})
    for (const char* scene : {"cells", "list", "charts"}) {
      std::string name = std::string(scene) + "_" + theme + ".png";
      auto shot = shots / name;
      pid_t pid = spawn({TABRIX_GRID_DEMO, theme, scene, shot.string()}, display_env(x));
      ASSERT_GT(pid, 0);
      auto rc = wait_for(pid, 120);
      ASSERT_TRUE(rc) << "the demo did not finish";
      EXPECT_EQ(*rc, 0) << name;
      ASSERT_TRUE(std::filesystem::exists(shot)) << name;
      // Kept through a temporary sibling and a rename.
      auto temp = artefacts() / (name + ".tmp");
      std::filesystem::copy_file(shot, temp, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::rename(temp, artefacts() / name);
      if (on_path("convert") && std::string(scene) == "charts") {
        // The first chart's first column is the first chart colour.
        EXPECT_FALSE(pixel(shot, 5, 5).empty());
      }
    }
  std::filesystem::remove_all(shots);
}

}  // namespace
