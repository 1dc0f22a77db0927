// Orbisk's window frame on a real X server under openbox, driven with
// xdotool: on a small laptop's screen (1024 x 700) its window lies wholly
// on the screen; on the mail page's top bar a double click on
// "Aktualisieren" is two clicks there and leaves the window as it was, a
// drag on the bar's bare part moves the window and a double click there
// maximises it.
// Screenshots are kept under build/test/artefacts/orbisk_app/.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/gui/tests/xvfb_title_rows.hpp"

namespace orbisk_app {
namespace {

using namespace gui::testing;

bool tools_here() {
  for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
    if (!on_path(tool)) return false;
  return true;
}

const std::string kProgram = std::string(QUENLOFT_BINARY_DIR) + "/orbisk/orbisk";

// Orbisk on its demo mailbox, in German; `env` on top.
bool start(SaveSession& s, const std::vector<std::string>& env = {}) { return s.start({kProgram, "--demo"}, env); }

// With the program's own title bar and with the system's, whose frame too
// must lie on the screen.
TEST(OrbiskFrame, WindowsLieWhollyOnASmallScreen) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  for (const bool system_bar : {false, true}) {
    SCOPED_TRACE(system_bar ? "the system's title bar" : "the own title bar");
    SaveSession s(system_bar ? "orbisk_app/system_title_bar" : "orbisk_app", "1024x700x24");
    if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
    ASSERT_TRUE(start(s, {std::string("QUENLOFT_SYSTEMLEISTE=") + (system_bar ? "1" : "0")}));
    check_windows_fit(s, {0, 0, 1024, 700});
  }
}

TEST(OrbiskFrame, ADoubleClickOnTheTopBarIsTwoClicksOnAButtonAndMaximisesOnItsBarePart) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("orbisk_app");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string window = s.window();
  ASSERT_FALSE(window.empty()) << "no window; its errors:\n" << s.errors();
  // "Aktualisieren" at the bar's right end, left of the 138 points of the
  // window buttons and the bar's margin of 18; the bar's bare part between
  // the search box and the list's tool buttons.
  check_title_row(s, window, {.control_x = -138 - 18 - 30, .control_y = 28, .band_y0 = 14, .band_y1 = 42,
                              .bare_from = 760, .bare_to_right = 510, .bare_y = 28},
                  {0, 0, 1600, 1000});
}

}  // namespace
}  // namespace orbisk_app
