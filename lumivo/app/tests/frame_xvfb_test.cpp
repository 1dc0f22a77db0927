// Lumivo's window frame on a real X server under openbox, driven with
// xdotool: on a small laptop's screen (1024 x 700) its first window lies
// wholly on the screen; on its title row a double click on the menu "Datei"
// is two clicks there and leaves the window's size.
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

// Lumivo with a deck, in German, past its first-start question.
bool start(SaveSession& s) {
  lumivo_edit::Prefs prefs;
  prefs.lang = "de";
  prefs.asked_layout = true;
  fs::create_directories(s.home() / ".config" / "Lumivo");
  if (!platform::replace_file(s.home() / ".config" / "Lumivo" / "einstellungen.json", lumivo_edit::serialize_prefs(prefs)))
    return false;
  const fs::path deck = s.docs() / "Vortrag.lumivo";
  auto bytes = lumivo_model::save_native(lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z"));
  if (!bytes || !platform::replace_file(deck, std::string(bytes->begin(), bytes->end()))) return false;
  return s.start({LUMIVO_PROGRAM, deck.string()}, {"TALVO_SPRACHE=de"});
}

TEST(LumivoWindowFrame, WindowsLieWhollyOnASmallScreen) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("lumivo_app", "1024x700x24");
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

TEST(LumivoWindowFrame, ADoubleClickOnATitleRowControlLeavesTheWindowsSize) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("lumivo_app");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string window = s.window();
  ASSERT_FALSE(window.empty()) << "no window; its errors:\n" << s.errors();
  const Area a = s.settled_area(window);
  ASSERT_LT(a.x1 - a.x0, 1600) << "the window starts maximised";
  s.shot_until("title_row_start.png", [&](const Picture& p) { return count_marks(p, {a.x0, a.y0, a.x1, a.y0 + 30}) > 200; });

  // The menu "Datei": it opens and closes again.
  ASSERT_TRUE(double_click_at(a.x0 + 26, a.y0 + 17, s.env()));
  s.shot("title_row_control_double_clicked.png");

  // The window keeps its place and size.
  const Area after = s.settled_area(window);
  EXPECT_EQ(describe(after), describe(a)) << "the double click on the menu changed the window";
  EXPECT_TRUE(s.alive());
}

}  // namespace
}  // namespace lumivo_app
