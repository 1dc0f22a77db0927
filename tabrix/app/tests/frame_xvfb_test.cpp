// Tabrix's window frame on a real X server under openbox, driven with
// xdotool: on a small laptop's screen (1024 x 700) its first window and one
// opened with Ctrl+N lie wholly on the screen; on its title row a double
// click on the menu "Datei" is two clicks there and leaves the window as it
// was, a drag on the bare row moves the window and a double click there
// maximises it.
// Screenshots are kept under build/test/artefacts/tabrix_app/.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/gui/tests/xvfb_title_rows.hpp"
#include "shared/platform/files.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

bool tools_here() {
  for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
    if (!on_path(tool)) return false;
  return true;
}

// Tabrix with a blank workbook in German; `env` on top.
bool start(SaveSession& s, std::vector<std::string> env = {}) {
  fs::create_directories(s.home() / "appdata" / "Tabrix");
  if (!platform::replace_file(s.home() / "appdata" / "Tabrix" / "darstellung.json",
                              R"({"erscheinungsbild":"hell","sprache":"de"})"))
    return false;
  env.push_back("APPDATA=" + (s.home() / "appdata").string());
  return s.start({TABRIX_PROGRAM}, env);
}

// With the program's own title bar and with the system's, whose frame too
// must lie on the screen.
TEST(TabrixFrame, WindowsLieWhollyOnASmallScreen) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  for (const bool system_bar : {false, true}) {
    SCOPED_TRACE(system_bar ? "the system's title bar" : "the own title bar");
    SaveSession s(system_bar ? "tabrix_app/system_title_bar" : "tabrix_app", "1024x700x24");
    if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
    ASSERT_TRUE(start(s, {std::string("QUENLOFT_SYSTEMLEISTE=") + (system_bar ? "1" : "0")}));
    check_windows_fit(s, {0, 0, 1024, 700}, [&] { return s.keys({"ctrl+n"}); });
  }
}

TEST(TabrixFrame, ADoubleClickOnTheTitleRowIsTwoClicksOnAControlAndMaximisesOnTheBareRow) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("tabrix_app");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string window = s.window();
  ASSERT_FALSE(window.empty()) << "no window; its errors:\n" << s.errors();
  // The menu "Datei" at the row's left end; the bare row between the
  // search box, the title and the icons on the right.
  check_title_row(s, window, {.control_x = 30, .control_y = 20, .band_y0 = 9, .band_y1 = 31, .bare_from = 200,
                              .bare_to_right = 200, .bare_y = 20},
                  {0, 0, 1600, 1000});
}

}  // namespace
}  // namespace tabrix_app
