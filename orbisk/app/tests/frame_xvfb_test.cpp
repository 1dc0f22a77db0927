// Orbisk's window frame on a real X server under openbox, driven with
// xdotool: on a small laptop's screen (1024 x 700) its window lies wholly
// on the screen; on the mail page's top bar a double click on
// "Aktualisieren" is two clicks there and leaves the window's size, and a
// double click on the bar's bare part (its title) maximises the window.
// Screenshots are kept under build/test/artefacts/orbisk_app/.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/gui/tests/xvfb_title_rows.hpp"
#include "shared/platform/files.hpp"

namespace orbisk_app {
namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

bool tools_here() {
  for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
    if (!on_path(tool)) return false;
  return true;
}

const std::string kProgram = std::string(QUENLOFT_BINARY_DIR) + "/orbisk/orbisk";

// Orbisk on its demo mailbox, in German.
bool start(SaveSession& s) { return s.start({kProgram, "--demo"}); }

TEST(OrbiskFrame, WindowsLieWhollyOnASmallScreen) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("orbisk_app", "1024x700x24");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string first = s.window();
  ASSERT_FALSE(first.empty()) << "no window; its errors:\n" << s.errors();
  const Area screen{0, 0, 1024, 700};
  const Area a = s.settled_area(first);
  EXPECT_TRUE(lies_within(a, screen)) << "the first window: " << describe(a);
  EXPECT_TRUE(drawn_over(s.shot_until("small_screen_first_window.png", [&](const Picture& p) { return drawn_over(p, a); }), a))
      << "the window does not show";
}

TEST(OrbiskFrame, ADoubleClickOnTheTopBarIsTwoClicksOnAButtonAndMaximisesOnItsTitle) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("orbisk_app");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string window = s.window();
  ASSERT_FALSE(window.empty()) << "no window; its errors:\n" << s.errors();
  const Area a = s.settled_area(window);
  const Area screen{0, 0, 1600, 1000};
  ASSERT_LT(a.x1 - a.x0, 1600) << "the window starts maximised";
  s.shot_until("title_row_start.png", [&](const Picture& p) { return count_marks(p, {a.x0, a.y0, a.x1, a.y0 + 30}) > 200; });

  // "Aktualisieren" at the right end of the top bar: two clicks on the button.
  ASSERT_TRUE(double_click_at(a.x1 - 138 - 18 - 30, a.y0 + 28, s.env()));
  s.shot("title_row_control_double_clicked.png");

  // Then the bar's bare part, its title ("Posteingang", right of the
  // 232 points of the sidebar and the bar's margin of 18): the window is
  // maximised. Had the button's double click maximised it as well, this one
  // would restore it.
  const int spot = a.x0 + 232 + 18 + 12;
  ASSERT_TRUE(double_click_at(spot, a.y0 + 28, s.env()));
  const Area maximised = area_until(s, window, screen);
  s.shot_until("title_row_maximised.png", [&](const Picture& p) { return drawn_over(p, screen); });
  EXPECT_EQ(describe(maximised), describe(screen)) << "not maximised by a double click on the bar's title";
  EXPECT_TRUE(s.alive());
}

}  // namespace
}  // namespace orbisk_app
