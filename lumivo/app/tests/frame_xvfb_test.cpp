// Lumivo's window frame on a real X server under openbox, driven with
// xdotool: on a small laptop's screen (1024 x 700) its first window and one
// opened with Ctrl+N (through the design chooser) lie wholly on the screen;
// on its title row a double click on the menu "Lumivo" is two clicks there
// and leaves the window as it was, a drag on the bare row moves the window
// and a double click there maximises it.
// Screenshots are kept under build/test/artefacts/lumivo_app/.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/tests/xvfb_title_rows.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_app {
namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

bool tools_here() {
  for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
    if (!on_path(tool)) return false;
  return true;
}

// Lumivo with a deck, in German, past its first-start question; `env` on top.
bool start(SaveSession& s, std::vector<std::string> env = {}) {
  lumivo_edit::Prefs prefs;
  prefs.lang = "de";
  prefs.asked_layout = true;
  fs::create_directories(s.home() / ".config" / "Lumivo");
  if (!platform::replace_file(s.home() / ".config" / "Lumivo" / "einstellungen.json", lumivo_edit::serialize_prefs(prefs)))
    return false;
  const fs::path deck = s.docs() / "Vortrag.lumivo";
  auto bytes = lumivo_model::save_native(lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z"));
  if (!bytes || !platform::replace_file(deck, std::string(bytes->begin(), bytes->end()))) return false;
  env.push_back("TALVO_SPRACHE=de");
  return s.start({LUMIVO_PROGRAM, deck.string()}, env);
}

// With the program's own title bar and with the system's, whose frame too
// must lie on the screen.
TEST(LumivoWindowFrame, WindowsLieWhollyOnASmallScreen) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  for (const bool system_bar : {false, true}) {
    SCOPED_TRACE(system_bar ? "the system's title bar" : "the own title bar");
    SaveSession s(system_bar ? "lumivo_app/system_title_bar" : "lumivo_app", "1024x700x24");
    if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
    ASSERT_TRUE(start(s, {std::string("QUENLOFT_SYSTEMLEISTE=") + (system_bar ? "1" : "0")}));
    // Ctrl+N shows the design chooser over the window; Enter creates the
    // new presentation, in a window of its own beside the deck.
    check_windows_fit(s, {0, 0, 1024, 700}, [&] {
      const Picture before = s.shot("small_screen_before_chooser.png");
      const Area middle{262, 200, 762, 500};
      if (!s.keys({"ctrl+n"})) return false;
      const Picture chooser = s.shot_until("small_screen_chooser.png",
                                           [&](const Picture& p) { return count_changed(before, p, middle) > 20000; });
      return count_changed(before, chooser, middle) > 20000 && s.keys({"Return"});
    });
  }
}

TEST(LumivoWindowFrame, ADoubleClickOnTheTitleRowIsTwoClicksOnAControlAndMaximisesOnTheBareRow) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("lumivo_app");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string window = s.window();
  ASSERT_FALSE(window.empty()) << "no window; its errors:\n" << s.errors();
  // The menu "Lumivo" at the row's left end; the bare row right of the
  // menus, clear of the window buttons.
  check_title_row(s, window, {.control_x = 26, .control_y = 17, .band_y0 = 8, .band_y1 = 27, .bare_from = 200,
                              .bare_to_right = 300, .bare_y = 17},
                  {0, 0, 1600, 1000});
}

}  // namespace
}  // namespace lumivo_app
