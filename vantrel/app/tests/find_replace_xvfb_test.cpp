// Find and Replace in the real window, under a window manager: Replace All
// replaces every match into the saved file, and the window's count line
// then tells how many it replaced ("3 replaced" in place of "3 matches";
// its text is checked in dialogs_test). A drag in a field selects up to
// where the button was let go.

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::python;

class FindReplaceWindow : public test::RealWindow {
 protected:
  // A point of the window, from its top right corner.
  void click_from_right(const std::string& window, int dx, int dy) {
    const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
    ASSERT_TRUE(gui::testing::hand_click(g.x + g.w - dx, g.y + dy, gui::testing::display_env(x)));
    settle();
  }
};

TEST_F(FindReplaceWindow, ReplaceAllReplacesEveryMatchAndSaysHowMany) {
  window_manager();
  start({"--leer"}, "en");
  const std::string window = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(window.empty());
  type_keys("one two one two one");
  key("ctrl+alt+f");
  click_from_right(window, 139, 179);  // Find
  type_keys("one");
  click_from_right(window, 139, 213);  // Replace with
  type_keys("1");
  const fs::path before = shot("replace_all_before.png");
  click_from_right(window, 292, 291);  // Replace All
  const fs::path after = shot("replace_all_after.png");
  // The count line under Match case says something else now.
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  const std::string changed = python(R"PY(
import sys
from PIL import Image, ImageChops
a = Image.open(sys.argv[1]).convert("L").crop(tuple(int(v) for v in sys.argv[3:7]))
b = Image.open(sys.argv[2]).convert("L").crop(tuple(int(v) for v in sys.argv[3:7]))
print(sum(1 for v in ImageChops.difference(a, b).getdata() if v > 40))
)PY",
                                     {before.string(), after.string(), std::to_string(g.x + g.w - 320),
                                      std::to_string(g.y + 250), std::to_string(g.x + g.w - 20), std::to_string(g.y + 272)});
  EXPECT_GT(std::atoi(changed.c_str()), 20) << "the count line";
  const fs::path saved = home / "replaced.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(test::docx_paragraphs(saved), (std::vector<std::string>{"1 two 1 two 1"}));
}

// What is typed over a field's text selected by a drag from its end to
// past its start replaces all of it, also when the last move reaches the
// program in one batch with the release, as on a busy machine.
TEST_F(FindReplaceWindow, ADragInAFieldSelectsUpToWhereTheButtonWasLetGo) {
  window_manager();
  start({"--leer"}, "en");
  const std::string window = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(window.empty());
  type_keys("one two one");
  key("ctrl+alt+f");
  click_from_right(window, 139, 179);  // Find
  type_keys("two");
  click_from_right(window, 139, 213);  // Replace with, right of what is typed
  type_keys("2 and more");
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  const std::string y = std::to_string(g.y + 213);
  ASSERT_TRUE(xdotool({"mousedown", "1"}));
  settle();
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(g.x + g.w - 200), y}));
  settle();
  // The program is held while the hand moves on past the field's start
  // and lets go.
  ASSERT_TRUE(gui::testing::in_one_batch(
      pid, [&] { return xdotool({"mousemove", std::to_string(g.x + g.w - 600), y}) && xdotool({"mouseup", "1"}); }));
  settle();
  type_keys("2");
  click_from_right(window, 292, 291);  // Replace All
  const fs::path saved = home / "dragged.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(test::docx_paragraphs(saved), (std::vector<std::string>{"one 2 one"}));
}

}  // namespace
}  // namespace vantrel_app
