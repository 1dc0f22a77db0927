// Runs the demo program on the host on a real X server (Xvfb, Mesa's
// software GL): two windows with the own title bar and the German menu bar,
// opened and closed through window requests. The screenshot stays under the
// build folder for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include "shared/gui/tests/xvfb_support.hpp"

namespace {

using namespace gui::testing;

std::filesystem::path artefacts() {
  std::filesystem::path out = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "talvo-fenster";
  std::filesystem::create_directories(out);
  return out;
}

std::optional<int> run_demo(const Xvfb& x, std::vector<std::string> args,
                            std::vector<std::string> extra_env = {}) {
  std::vector<std::string> env = display_env(x);
  std::erase_if(env, [](const std::string& e) { return e.rfind("QUENLOFT_SYSTEMLEISTE=", 0) == 0; });
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  args.insert(args.begin(), TALVO_FENSTER_DEMO);
  pid_t demo = spawn(args, env);
  if (demo <= 0) return std::nullopt;
  return wait_for(demo, 120);
}

TEST(FensterXvfb, SecondWindowOnRequestOwnTitleBarGermanMenusQuitClosesAll) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  std::filesystem::path shot = artefacts() / "zwei_fenster.png";
  std::filesystem::remove(shot);
  auto rc = run_demo(x, {shot.string(), "--sprache", "de"});
  ASSERT_TRUE(rc) << "the demo did not finish";
  EXPECT_EQ(*rc, 0) << "a second window, a screenshot, and every window closed by the quit request";
  ASSERT_TRUE(std::filesystem::exists(shot));
  if (on_path("convert")) {
    // The root at (20, 20); the second window 26 points right of and below it.
    EXPECT_EQ(pixel(shot, 300, 30), "srgb(225,232,245)") << "the root's own title row";
    EXPECT_EQ(pixel(shot, 720, 50), "srgb(225,232,245)") << "the second window's title row";
    EXPECT_EQ(pixel(shot, 700, 300), "srgb(250,250,252)") << "the second window's page";
    EXPECT_EQ(pixel(shot, 30, 300), "srgb(250,250,252)") << "the root's page beside it";
    EXPECT_EQ(pixel(shot, 1000, 600), "srgb(0,0,0)") << "nothing else on screen";
  }
}

TEST(FensterXvfb, SystemTitleBarRunsTheSameProgram) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the real-display test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  std::filesystem::path shot = artefacts() / "systemleiste.png";
  std::filesystem::remove(shot);
  auto rc = run_demo(x, {shot.string(), "--sprache", "pl"}, {"QUENLOFT_SYSTEMLEISTE=1"});
  ASSERT_TRUE(rc) << "the demo did not finish";
  EXPECT_EQ(*rc, 0);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
