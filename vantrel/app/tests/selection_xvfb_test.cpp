// Selecting with the pointer in the real window: a drag selects up to where
// the button was let go, also when the last move reaches the program in one
// batch with the release, as on a busy machine.

#include <signal.h>

#include <sstream>

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::docx_paragraphs;
using test::python;

class SelectionWindow : public test::RealWindow {};

TEST_F(SelectionWindow, ADragSelectsUpToWhereTheButtonWasLetGo) {
  window_manager();
  start({"--leer"}, "de");
  ASSERT_FALSE(wait_for_window("Dokument1 - Vantrel").empty());
  type_keys("Erste Zeile mit Text.\nZweite Zeile mit Text.\nDritte Zeile.");
  // The lines' ink on the screen: top, bottom, left and right of each.
  const fs::path typed = shot("selection_typed.png");
  std::istringstream lines(python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("L")
w, h = im.size
px = im.load()
rows = [y for y in range(h * 22 // 100, h - 80) if min(px[x, y] for x in range(w // 4, 3 * w // 4)) < 140]
bands = []
for y in rows:
    if bands and y - bands[-1][1] <= 1:
        bands[-1][1] = y
    else:
        bands.append([y, y])
for a, b in bands:
    xs = [x for x in range(w // 4, 3 * w // 4) for y in range(a, b + 1) if px[x, y] < 140]
    print(a, b, min(xs), max(xs))
)PY",
                                     {typed.string()}));
  struct Line {
    int top, bottom, left, right;
  };
  std::vector<Line> ink;
  for (Line l{}; lines >> l.top >> l.bottom >> l.left >> l.right;) ink.push_back(l);
  ASSERT_EQ(ink.size(), 3u) << "three lines of text";
  const auto middle = [](const Line& l) { return std::to_string((l.top + l.bottom) / 2); };

  // From before the first line's first letter, through the first line, to
  // past the end of the second: the program is held while the hand makes
  // its last move and lets go.
  const auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    test::run_output(args, xenv());
  };
  xdo({"mousemove", std::to_string(ink[0].left - 2), middle(ink[0])});
  settle();
  xdo({"mousedown", "1"});
  settle();
  xdo({"mousemove", std::to_string((ink[0].left + ink[0].right) / 2), middle(ink[0])});
  settle();
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  xdo({"mousemove", std::to_string(ink[1].right + 40), middle(ink[1])});
  xdo({"mouseup", "1"});
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  settle();

  // What is typed replaces the selection.
  type_keys("Neu");
  const fs::path saved = home / "selection.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(docx_paragraphs(saved), (std::vector<std::string>{"Neu", "Dritte Zeile."}));
}

}  // namespace
}  // namespace vantrel_app
