// Lumivo's window frame on a real X server under openbox, driven with
// xdotool: on a small laptop's screen (1024 x 700) its first window lies
// wholly on the screen; on its title row a double click on the menu "Datei"
// is two clicks there and leaves the window's size, and a double click on
// the bare row maximises the window.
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

TEST(LumivoWindowFrame, ADoubleClickOnTheTitleRowIsTwoClicksOnAControlAndMaximisesOnTheBareRow) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("lumivo_app");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string window = s.window();
  ASSERT_FALSE(window.empty()) << "no window; its errors:\n" << s.errors();
  const Area a = s.settled_area(window);
  const Area screen{0, 0, 1600, 1000};
  ASSERT_LT(a.x1 - a.x0, 1600) << "the window starts maximised";
  s.shot_until("title_row_start.png", [&](const Picture& p) { return count_marks(p, {a.x0, a.y0, a.x1, a.y0 + 30}) > 200; });

  // The menu "Datei": it opens and closes again.
  ASSERT_TRUE(double_click_at(a.x0 + 26, a.y0 + 17, s.env()));
  s.shot("title_row_control_double_clicked.png");

  // Then the bare row: the window is maximised. Had the control's double
  // click maximised it as well, this one would restore it.
  const Picture before = s.shot_until("title_row_before_bare.png", [&](const Picture& p) {
    return bare_spot(p, a.y0 + 8, a.y0 + 27, a.x0 + 200, a.x1 - 300).has_value();
  });
  const auto spot = bare_spot(before, a.y0 + 8, a.y0 + 27, a.x0 + 200, a.x1 - 300);
  ASSERT_TRUE(spot) << "no bare stretch of the title row";
  ASSERT_TRUE(double_click_at(*spot, a.y0 + 17, s.env()));
  const Area maximised = area_until(s, window, screen);
  s.shot_until("title_row_maximised.png", [&](const Picture& p) { return drawn_over(p, screen); });
  EXPECT_EQ(describe(maximised), describe(screen)) << "not maximised by a double click on the bare row at x " << *spot;
  EXPECT_TRUE(s.alive());
}

}  // namespace
}  // namespace lumivo_app
