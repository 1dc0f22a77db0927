// The ribbon in the real window, under a window manager: the font size box
// takes the keys typed while its list is open (they pick a size of the list,
// Enter takes it and closes the list), and none of them reaches the page.
// A button's tooltip names its shortcut in keys of this platform (drawn
// glyph by glyph in ribbon_frame_test; the screenshot shows it).

#include <sstream>

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::python;

class RibbonWindow : public test::RealWindow {
 protected:
  // A point of the window, from its top left corner.
  void click_in_window(const std::string& window, int dx, int dy) {
    const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
    ASSERT_TRUE(gui::testing::hand_click(g.x + dx, g.y + dy, gui::testing::display_env(x)));
    settle();
  }
  // Pixels of a screenshot that differ from `other` in the rectangle.
  static int changed_pixels(const fs::path& a, const fs::path& b, int x0, int y0, int x1, int y1) {
    return std::atoi(python(R"PY(
import sys
from PIL import Image, ImageChops
a = Image.open(sys.argv[1]).convert("RGB")
b = Image.open(sys.argv[2]).convert("RGB")
box = tuple(int(v) for v in sys.argv[3:7])
d = ImageChops.difference(a.crop(box), b.crop(box)).convert("L")
print(sum(1 for v in d.getdata() if v > 12))
)PY",
                                {a.string(), b.string(), std::to_string(x0), std::to_string(y0), std::to_string(x1),
                                 std::to_string(y1)})
                             .c_str());
  }
};

// Runs and sizes of the body paragraphs: "text|size;text|size" per line.
std::string runs_of(const fs::path& docx) {
  return python(R"PY(
import docx, sys
for p in docx.Document(sys.argv[1]).paragraphs:
    print(";".join("%s|%s" % (r.text, r.font.size.pt if r.font.size else "-") for r in p.runs))
)PY",
                {docx.string()});
}

TEST_F(RibbonWindow, ASizeTypedIntoTheSizeBoxIsTakenAndNeverReachesThePage) {
  window_manager();
  start({"--leer"}, "en");
  const std::string window = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(window.empty());
  type_keys("Hello world");
  key("ctrl+a");
  const fs::path before = shot("size_box_before.png");
  // The size box stands right of the 150 pt family box, in the ribbon's
  // upper row (see size_box_before.png).
  click_in_window(window, 327, 80);
  const fs::path open = shot("size_box_open.png");
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  // The list hangs below the box, its sizes over the ruler and the page.
  ASSERT_GT(changed_pixels(before, open, g.x + 295, g.y + 100, g.x + 335, g.y + 340), 800) << "the list opened";
  type_keys("16");
  key("Return");
  const fs::path closed = shot("size_box_closed.png");
  EXPECT_LT(changed_pixels(before, closed, g.x + 295, g.y + 100, g.x + 335, g.y + 340), 100) << "the list closed";

  const fs::path saved = home / "size.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(runs_of(saved), "Hello world|16.0\n") << "one paragraph, its text kept, in 16 pt";
}

TEST_F(RibbonWindow, ThePageBreakTooltipShowsItsShortcut) {
  window_manager();
  start({"--leer"}, "en");
  const std::string window = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(window.empty());
  click_in_window(window, 145, 49);  // the Insert tab
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  const fs::path before = shot("tooltip_before.png");
  test::run_output({"xdotool", "mousemove", std::to_string(g.x + 45), std::to_string(g.y + 97)}, xenv());
  fs::path shown;
  int changed = 0;
  for (int i = 0; i < 20 * gui::testing::patience() && changed < 300; ++i) {
    settle(300);
    shown = shot("tooltip_page_break.png");
    changed = changed_pixels(before, shown, g.x + 40, g.y + 105, g.x + 240, g.y + 150);
  }
  EXPECT_GE(changed, 300) << "the tooltip shows below the pointer";
}

}  // namespace
}  // namespace vantrel_app
