// Find and Replace in the real window, under a window manager: Replace All
// replaces every match into the saved file, and the window's count line
// then tells how many it replaced ("3 replaced" in place of "3 matches";
// its text is checked in dialogs_test). A drag in a field selects up to
// where the button was let go. The find shortcuts put the keys where the
// user types next, also when a new window opens after them.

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

// Replace All reaches the header as it reaches the body: the saved file
// holds the replacement in both, and the count line counts both.
TEST_F(FindReplaceWindow, ReplaceAllReachesTheHeader) {
  window_manager();
  const fs::path file = home / "docs" / "lager.docx";
  fs::create_directories(file.parent_path());
  python("import docx, sys\nd = docx.Document()\nd.sections[0].header.paragraphs[0].text = 'Lager Nord'\n"
         "d.add_paragraph('Lager eins')\nd.add_paragraph('Lager zwei')\nd.save(sys.argv[1])\n",
         {file.string()});
  start({file.string()}, "en");
  const std::string window = wait_for_window("lager.docx - Vantrel");
  ASSERT_FALSE(window.empty());
  key("ctrl+h");
  type_keys("Lager");
  click_from_right(window, 139, 213);  // Replace with
  type_keys("Halle");
  click_from_right(window, 292, 291);  // Replace All
  shot("replace_all_header.png");
  const fs::path saved = home / "halle.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(test::docx_paragraphs(saved), (std::vector<std::string>{"Halle eins", "Halle zwei"}));
  EXPECT_EQ(python("import docx, sys\nprint(docx.Document(sys.argv[1]).sections[0].header.paragraphs[0].text)\n",
                   {saved.string()}),
            "Halle Nord\n");
}

// Escape in the find panel closes it and hands the keys back to the page:
// what is typed next lands in the document, and the panel is gone from
// the screen.
TEST_F(FindReplaceWindow, EscapeClosesThePanel) {
  window_manager();
  start({"--leer"}, "en");
  const std::string window = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(window.empty());
  type_keys("one ");
  const fs::path closed = shot("find_panel_before.png");
  key("ctrl+h");
  type_keys("abc");
  const fs::path open = shot("find_panel_open.png");
  key("Escape");
  const fs::path after = shot("find_panel_escaped.png");
  type_keys("two");
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  // Pixels of the panel's corner of the window that differ between two shots.
  auto differing = [&](const fs::path& a, const fs::path& b) {
    return std::atoi(python(R"PY(
import sys
from PIL import Image, ImageChops
box = tuple(int(v) for v in sys.argv[3:7])
a = Image.open(sys.argv[1]).convert("L").crop(box)
b = Image.open(sys.argv[2]).convert("L").crop(box)
print(sum(1 for v in ImageChops.difference(a, b).getdata() if v > 40))
)PY",
                            {a.string(), b.string(), std::to_string(g.x + g.w - 360), std::to_string(g.y + 140),
                             std::to_string(g.x + g.w - 20), std::to_string(g.y + 300)})
                         .c_str());
  };
  EXPECT_GT(differing(closed, open), 500) << "the panel did not open where it is looked for";
  EXPECT_LT(differing(closed, after), 50) << "the panel is still there";
  const fs::path saved = home / "escaped.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(test::docx_paragraphs(saved), (std::vector<std::string>{"one two"}));
}

// The shortcuts that open "Find and Replace" put the keys into its search
// field at once, the old search selected: typing fast after them fills the
// field and replaces the old search, and nothing lands in the document.
TEST_F(FindReplaceWindow, ItsShortcutsPutTheKeysIntoTheSearchField) {
  window_manager();
  start({"--leer"}, "en");
  const std::string window = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(window.empty());
  type_keys("one two three two");
  key("ctrl+h");
  type_keys("two");
  click_from_right(window, 139, 213);  // Replace with
  type_keys("2");
  click_from_right(window, 292, 291);  // Replace All
  key("ctrl+alt+f");
  type_keys("three");  // over "two", selected
  click_from_right(window, 139, 213);
  key("ctrl+a");
  type_keys("3");
  click_from_right(window, 292, 291);
  shot("find_replace_shortcuts.png");
  const fs::path saved = home / "shortcuts.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(test::docx_paragraphs(saved), (std::vector<std::string>{"one 2 3 2"}));
}

// Ctrl+F selects the old search: what is typed replaces it.
TEST_F(FindReplaceWindow, CtrlFSelectsTheOldSearch) {
  window_manager();
  start({"--leer"}, "en");
  const std::string window = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(window.empty());
  type_keys("abc abd");
  key("ctrl+f");
  type_keys("abc");
  // Back on the page, the search stays in the field.
  const auto g = gui::testing::window_geometry(window, gui::testing::display_env(x));
  ASSERT_TRUE(gui::testing::hand_click(g.x + g.w / 2, g.y + g.h / 2, gui::testing::display_env(x)));
  settle();
  key("ctrl+f");
  type_keys("abd");
  key("Return");  // selects the match on the page
  key("Escape");  // the page takes the keys again
  type_keys("X");
  const fs::path saved = home / "search.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(test::docx_paragraphs(saved), (std::vector<std::string>{"abc X"}));
}

// A window opened with Ctrl+N while another window's search field holds the
// keys takes what is typed in its document.
TEST_F(FindReplaceWindow, ANewWindowTakesTheTypingInItsDocument) {
  window_manager();
  const fs::path first = home / "docs" / "first.docx";
  fs::create_directories(first.parent_path());
  python("import docx, sys\nd = docx.Document()\nd.add_paragraph('first window')\nd.save(sys.argv[1])\n",
         {first.string()});
  start({first.string()}, "en");
  ASSERT_FALSE(wait_for_window("first.docx - Vantrel").empty());
  key("ctrl+f");
  type_keys("fir");
  key("ctrl+n");
  ASSERT_FALSE(wait_for_window("Document1 - Vantrel").empty());
  type_keys("second window");
  shot("new_window_typing.png");
  const fs::path saved = home / "second.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(test::docx_paragraphs(saved), (std::vector<std::string>{"second window"}));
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
