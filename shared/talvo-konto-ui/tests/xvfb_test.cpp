// Runs the account interface demo on a real X server (Xvfb, Mesa's software
// GL) in each language and keeps the screenshots under the build folder
// (artefacts/talvo_konto_ui) for a person to look at.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shared/gui/tests/xvfb_support.hpp"

namespace {

using gui::testing::display_env;
using gui::testing::on_path;
using gui::testing::pixel;
using gui::testing::spawn;
using gui::testing::wait_for;
using gui::testing::Xvfb;

std::filesystem::path artefacts() {
  auto out = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "talvo_konto_ui";
  std::filesystem::create_directories(out);
  return out;
}

// Shots are taken in a folder of this run and only then kept as artefacts,
// so two runs of the same build never read each other's pictures.
struct ShotFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("talvo-konto-ui-shots-" + std::to_string(getpid()));
  ShotFolder() { std::filesystem::create_directories(path); }
  ~ShotFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path shot(const std::string& name) const { return path / name; }
  // Into the artefacts folder through a temporary sibling and a rename.
  static void keep(const std::filesystem::path& shot) {
    const auto target = artefacts() / shot.filename();
    const auto temp = artefacts() / (shot.filename().string() + ".tmp-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::copy_file(shot, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(temp, target, ec);
  }
};

std::optional<int> run_demo(const Xvfb& x, int language, const std::filesystem::path& shot, bool closed = false) {
  const std::vector<std::string> env = display_env(x);
  std::vector<std::string> args{TALVO_KONTO_UI_DEMO, std::to_string(language), shot.string()};
  if (closed) args.push_back("closed");
  pid_t demo = spawn(args, env);
  if (demo <= 0) return std::nullopt;
  return wait_for(demo, 120);
}

TEST(AccountUiOnXvfb, ButtonPopupAndAccountWindowInFourLanguages) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const char* names[] = {"en", "de", "tr", "pl"};
  const ShotFolder shots;
  for (int lang = 0; lang < 4; ++lang) {
    std::filesystem::path shot = shots.shot(std::string("account_") + names[lang] + ".png");
    auto rc = run_demo(x, lang, shot);
    ASSERT_TRUE(rc) << "the demo did not finish";
    EXPECT_EQ(*rc, 0);
    ASSERT_TRUE(std::filesystem::exists(shot));
    ShotFolder::keep(shot);
    if (on_path("convert")) {
      EXPECT_EQ(pixel(shot, 64, 240), "srgb(61,110,4)") << names[lang] << ": the signed-in avatar's colour";
      EXPECT_EQ(pixel(shot, 600, 10), "srgb(243,243,243)") << names[lang] << ": the title row";
      EXPECT_EQ(pixel(shot, 1260, 100), "srgb(255,255,255)") << names[lang] << ": the open pop-up's fill";
    }
  }
}

TEST(AccountUiOnXvfb, UpdateStripWithThePopupClosed) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  const ShotFolder shots;
  std::filesystem::path shot = shots.shot("update_strip_de.png");
  auto rc = run_demo(x, 1, shot, true);
  ASSERT_TRUE(rc) << "the demo did not finish";
  EXPECT_EQ(*rc, 0);
  ASSERT_TRUE(std::filesystem::exists(shot));
  ShotFolder::keep(shot);
  if (on_path("convert")) { EXPECT_EQ(pixel(shot, 700, 45), "srgb(232,240,251)") << "the light strip's fill"; }
}

}  // namespace
