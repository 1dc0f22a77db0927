// Vantrel's window frame on a real X server under openbox, driven with
// xdotool: on a small laptop's screen (1024 x 700) its first window and one
// opened with Ctrl+N lie wholly on the screen; on its title row a double
// click on the menu "File" is two clicks there and leaves the window as it
// was, a drag on the bare row moves the window and a double click there
// maximises it.
// Screenshots are kept under build/test/artefacts/vantrel_app/.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vantrel/doc/load_save.hpp"
#include "vantrel/doc/markdown.hpp"
#include "shared/gui/tests/xvfb_title_rows.hpp"
#include "shared/platform/files.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

bool tools_here() {
  for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
    if (!on_path(tool)) return false;
  return true;
}

// Vantrel with a letter, in English; `env` on top.
bool start(SaveSession& s, std::vector<std::string> env = {}) {
  const fs::path file = s.docs() / "letter.docx";
  if (!vantrel_doc::save_document(vantrel_doc::import_markdown("Dear reader,\n\nthe plan stands.\n"), file))
    return false;
  env.push_back("TALVO_SPRACHE=en");
  return s.start({VANTREL_PROGRAM, file.string()}, env);
}

// With the program's own title bar and with the system's, whose frame too
// must lie on the screen.
TEST(VantrelFrame, WindowsLieWhollyOnASmallScreen) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  for (const bool system_bar : {false, true}) {
    SCOPED_TRACE(system_bar ? "the system's title bar" : "the own title bar");
    SaveSession s(system_bar ? "vantrel_app/system_title_bar" : "vantrel_app", "1024x700x24");
    if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
    ASSERT_TRUE(start(s, {std::string("QUENLOFT_SYSTEMLEISTE=") + (system_bar ? "1" : "0")}));
    check_windows_fit(s, {0, 0, 1024, 700}, [&] { return s.keys({"ctrl+n"}); });
  }
}

TEST(VantrelFrame, ADoubleClickOnTheTitleRowIsTwoClicksOnAControlAndMaximisesOnTheBareRow) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("vantrel_app");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string window = s.window();
  ASSERT_FALSE(window.empty()) << "no window; its errors:\n" << s.errors();
  // The menu "File" at the row's left end; the bare row between the
  // quick-access buttons, the name and the search field.
  check_title_row(s, window, {.control_x = 20, .control_y = 17, .band_y0 = 8, .band_y1 = 27, .bare_from = 250,
                              .bare_to_right = 450, .bare_y = 17},
                  {0, 0, 1600, 1000});
}

}  // namespace
}  // namespace vantrel_app
