// The page's menu in the real window, under a window manager, on a screen
// lower than the window: opened near the screen's bottom edge it stands on
// the screen whole, its last entry and its frame included.

#include <sstream>

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::python;

class PageMenuWindow : public test::RealWindow {
 protected:
  std::string screen() const override { return "1280x720x24"; }
};

// The rows of the menu's frame and separators right of `x`: lines of one
// grey across the menu's width.
std::vector<int> menu_lines(const fs::path& png, int x) {
  const std::string out = python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
px = im.load()
x0 = int(sys.argv[2])
# Below the ribbon and ruler, which are drawn in such greys too.
for y in range(100, im.size[1]):
    row = [px[x, y] for x in range(x0 + 10, x0 + 190, 5)]
    if all(abs(p[0] - row[0][0]) < 4 and 150 < p[0] < 235 and abs(p[0] - p[2]) < 12 for p in row):
        print(y)
)PY",
                                 {png.string(), std::to_string(x)});
  std::vector<int> rows;
  std::istringstream in(out);
  for (int y = 0; in >> y;)
    if (rows.empty() || y > rows.back() + 1) rows.push_back(y);
  return rows;
}

TEST_F(PageMenuWindow, AMenuOpenedNearTheScreensBottomStandsOnTheScreen) {
  window_manager();
  start({"--leer"}, "en");
  ASSERT_FALSE(wait_for_window("Document1 - Vantrel").empty());
  // The window is taller than the screen; the click lands on the page
  // 70 pixels above the screen's bottom edge.
  test::run_output({"xdotool", "mousemove", "600", "650", "click", "3"}, xenv());
  std::vector<int> lines;
  for (int i = 0; i < 20 * gui::testing::patience() && lines.size() < 3; ++i) {
    settle(300);
    lines = menu_lines(shot("page_menu_low.png"), 600);
  }
  std::string seen;
  for (int y : lines) seen += std::to_string(y) + " ";
  ASSERT_GE(lines.size(), 3u) << "its top, the separator under Paste and its bottom: " << seen;
  EXPECT_LT(lines.back(), 719) << "its bottom edge is on the screen: " << seen;
  EXPECT_GT(lines.back() - lines.front(), 120) << "all of its entries: " << seen;
}

}  // namespace
}  // namespace vantrel_app
