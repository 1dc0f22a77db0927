// Vantrel's window frame on a real X server under openbox, driven with
// xdotool: on a small laptop's screen (1024 x 700) its first window and one
// opened with Ctrl+N lie wholly on the screen; on its title row a double click on the menu "File"
// is two clicks there and leaves the window's size, and a double click on
// the bare row maximises the window.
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

// Vantrel with a letter, in English.
bool start(SaveSession& s) {
  const fs::path file = s.docs() / "letter.docx";
  if (!vantrel_doc::save_document(vantrel_doc::import_markdown("Dear reader,\n\nthe plan stands.\n"), file))
    return false;
  return s.start({VANTREL_PROGRAM, file.string()}, {"TALVO_SPRACHE=en"});
}

TEST(VantrelFrame, WindowsLieWhollyOnASmallScreen) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("vantrel_app", "1024x700x24");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string first = s.window();
  ASSERT_FALSE(first.empty()) << "no window; its errors:\n" << s.errors();
  const Area screen{0, 0, 1024, 700};
  const Area a = s.settled_area(first);
  EXPECT_TRUE(lies_within(a, screen)) << "the first window: " << describe(a);
  EXPECT_TRUE(drawn_over(s.shot_until("small_screen_first_window.png", [&](const Picture& p) { return drawn_over(p, a); }), a))
      << "the window does not show";

  // A new window, opened with Ctrl+N, fits too.
  ASSERT_TRUE(s.keys({"ctrl+n"}));
  const std::vector<std::string> windows = s.windows(2);
  ASSERT_EQ(windows.size(), 2u) << "no second window";
  for (const std::string& id : windows) {
    if (id == first) continue;
    const Area b = s.settled_area(id);
    EXPECT_TRUE(lies_within(b, screen)) << "the window opened with Ctrl+N: " << describe(b);
  }
  s.shot_until("small_screen_new_window.png", [&](const Picture& p) { return drawn_over(p, screen); });
}

TEST(VantrelFrame, ADoubleClickOnTheTitleRowIsTwoClicksOnAControlAndMaximisesOnTheBareRow) {
  if (!tools_here()) GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or openbox is missing";
  SaveSession s("vantrel_app");
  if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
  ASSERT_TRUE(start(s));
  const std::string window = s.window();
  ASSERT_FALSE(window.empty()) << "no window; its errors:\n" << s.errors();
  const Area a = s.settled_area(window);
  const Area screen{0, 0, 1600, 1000};
  ASSERT_LT(a.x1 - a.x0, 1600) << "the window starts maximised";
  s.shot_until("title_row_start.png", [&](const Picture& p) { return count_marks(p, {a.x0, a.y0, a.x1, a.y0 + 30}) > 200; });

  // The menu "File": it opens and closes again.
  ASSERT_TRUE(double_click_at(a.x0 + 20, a.y0 + 17, s.env()));
  s.shot("title_row_control_double_clicked.png");

  // Then the bare row: the window is maximised. Had the control's double
  // click maximised it as well, this one would restore it.
  const Picture before = s.shot_until("title_row_before_bare.png", [&](const Picture& p) {
    return bare_spot(p, a.y0 + 8, a.y0 + 27, a.x0 + 250, a.x1 - 450).has_value();
  });
  const auto spot = bare_spot(before, a.y0 + 8, a.y0 + 27, a.x0 + 250, a.x1 - 450);
  ASSERT_TRUE(spot) << "no bare stretch of the title row";
  ASSERT_TRUE(double_click_at(*spot, a.y0 + 17, s.env()));
  const Area maximised = area_until(s, window, screen);
  s.shot_until("title_row_maximised.png", [&](const Picture& p) { return drawn_over(p, screen); });
  EXPECT_EQ(describe(maximised), describe(screen)) << "not maximised by a double click on the bare row at x " << *spot;
  EXPECT_TRUE(s.alive());
}

}  // namespace
}  // namespace vantrel_app
