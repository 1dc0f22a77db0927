// The pages view on a real X server (Xvfb, Mesa's software GL): screenshots
// for a person to look at, typing through xdotool, the clipboard through xclip.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_outside.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

using namespace gui::testing;

std::filesystem::path artefacts(const char* library) {
  std::filesystem::path out = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / library;
  std::filesystem::create_directories(out);
  return out;
}

int run_tool(const std::string& display, const std::vector<std::string>& args) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("DISPLAY=", 0) != 0) env.push_back(s);
  }
  env.push_back("DISPLAY=" + display);
  pid_t pid = spawn(args, env);
  if (pid <= 0) return -1;
  auto rc = wait_for(pid, 60);
  return rc ? *rc : -1;
}

TEST(XvfbPages, ScreenshotsAtThreeZoomsWithMarksPictureAndHeader) {
  if (!on_path("Xvfb") || !on_path("import")) GTEST_SKIP() << "Xvfb or ImageMagick is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  auto dir = artefacts("vantrel_layout");
  for (const char* n : {"page_100.png", "page_50.png", "page_200.png", "marks.png", "picture.png", "header.png"})
    std::filesystem::remove(dir / n);
  pid_t demo = spawn({VANTREL_PAGE_DEMO, "--shots", dir.string()}, display_env(x));
  ASSERT_GT(demo, 0);
  auto rc = wait_for(demo, 180);
  ASSERT_TRUE(rc) << "the demo did not finish";
  EXPECT_EQ(*rc, 0);
  for (const char* n : {"page_100.png", "page_50.png", "page_200.png", "marks.png", "picture.png", "header.png"})
    EXPECT_TRUE(std::filesystem::exists(dir / n)) << n;
  if (on_path("convert")) {
    // The workspace around the page and the white paper.
    EXPECT_EQ(pixel(dir / "page_100.png", 60, 400), "srgb(232,232,232)") << "the workspace";
    EXPECT_EQ(pixel(dir / "page_100.png", 200, 700), "srgb(255,255,255)") << "the paper";
  }
}

TEST(XvfbPages, TypingGivesGermanQuotesAndCopyOffersHtml) {
  if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  Xvfb x;
  ASSERT_TRUE(x.start()) << "Xvfb did not start";
  auto dir = artefacts("vantrel_editor");
  auto out = dir / "typed.txt";
  std::filesystem::remove(out);
  const std::filesystem::path ready = out.string() + ".ready";
  std::filesystem::remove(ready);
  pid_t demo = spawn({VANTREL_PAGE_DEMO, "--type", out.string()}, display_env(x));
  ASSERT_GT(demo, 0);
  for (int i = 0; i < 600 * patience() && !std::filesystem::exists(ready); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists(ready)) << "the window did not come up";
  // On a loaded machine the window may be drawn before the server maps it;
  // keys sent before then go to the root window.
  ASSERT_TRUE(wait_for_window_of(x.display, demo, 60)) << "the window was never mapped";
  auto found = on_display(x.display, {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(demo)});
  ASSERT_TRUE(found && !found->out.empty());
  const Window window = std::stoul(found->out.substr(0, found->out.find('\n')));
  // Until the window has taken what was sent and drawn the frame after it.
  const auto answering = [&] { ASSERT_TRUE(wait_until_answering(x.display, window)) << "the window does not answer"; };
  // No window manager runs: the keyboard follows the pointer, so the pointer
  // goes onto the page before typing.
  run_tool(x.display, {"xdotool", "mousemove", "550", "380"});
  answering();
  run_tool(x.display, {"xdotool", "type", "--delay", "30", "Er sagte \"Hallo\" und ging."});
  run_tool(x.display, {"xdotool", "key", "ctrl+a", "ctrl+c"});
  answering();  // the copy is offered once the keys were taken
  std::string targets, html;
  if (on_path("xclip")) {
    auto read = [&](const char* t, std::string& into) {
      auto file = dir / "clip.out";
      std::string cmd = "DISPLAY=" + x.display + " xclip -selection clipboard -t " + t + " -o > '" + file.string() + "'";
      if (std::system(cmd.c_str()) == 0) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        into = ss.str();
      }
      std::filesystem::remove(file);
    };
    // The copy is a shortcut of a frame of its own, which may come after
    // the ping was answered: wait for the clipboard to offer it.
    for (const auto deadline = deadline_in(60);
         targets.find("text/html") == std::string::npos && std::chrono::steady_clock::now() < deadline;) {
      read("TARGETS", targets);
      if (targets.find("text/html") == std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    read("text/html", html);
  }
  run_tool(x.display, {"xdotool", "key", "F12"});
  auto rc = wait_for(demo, 60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "Er sagte \u201EHallo\u201C und ging.");
  if (on_path("xclip")) {
    EXPECT_NE(targets.find("text/html"), std::string::npos) << targets;
    EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
    EXPECT_NE(html.find("Hallo"), std::string::npos);
    if (on_path("xmllint")) {
      auto file = dir / "copied.html";
      std::ofstream(file) << html;
      EXPECT_EQ(std::system(("xmllint --html --noout '" + file.string() + "' 2>/dev/null").c_str()), 0);
    }
  }
}

}  // namespace
