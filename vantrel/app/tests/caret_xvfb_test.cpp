// The caret under the keyboard in the real window: Up and Down step one
// visual line across headings and spacing, Page Up and Page Down one screen.
// Markers typed where the caret lands are read back from the saved file.
// An idle window with the caret in its text does not keep the processor busy.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_idle.hpp"
#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::docx_paragraphs;
using test::python;

class CaretWindow : public test::RealWindow {
 protected:
  void run_output_click(const std::string& id) {
    test::run_output({"xdotool", "mousemove", "--window", id, "660", "400", "click", "1"}, xenv());
    settle();
  }
  // The 120 x 60 pixels around (x, y) on the screen, as raw RGB bytes,
  // straight from the server.
  std::string grab_around(int x, int y) {
    const fs::path raw = home / "caret.rgb";
    fs::remove(raw);
    test::run_output({"import", "-window", "root", "-crop",
                      "120x60+" + std::to_string(x - 60) + "+" + std::to_string(y - 30), "+repage", "-depth", "8",
                      "rgb:" + raw.string()},
                     xenv());
    return test::read_text(raw);
  }
  // A document of a heading and a page of ordinary paragraphs.
  fs::path page_of_text(const std::string& name, const std::string& heading) {
    const fs::path doc = home / "docs" / (name + ".docx");
    fs::create_directories(doc.parent_path());
    python(R"PY(
import docx, sys
d = docx.Document()
d.add_heading(sys.argv[2], level=1)
for i in range(30):
    d.add_paragraph("A paragraph of ordinary text that fills the page a little. " * 3)
d.save(sys.argv[1])
)PY",
           {doc.string(), heading});
    return doc;
  }
};

std::ptrdiff_t index_of(const std::vector<std::string>& paras, const std::string& marker) {
  auto it = std::find_if(paras.begin(), paras.end(),
                         [&](const std::string& p) { return p.find(marker) != std::string::npos; });
  return it == paras.end() ? -1 : it - paras.begin();
}

TEST_F(CaretWindow, UpAndDownStepOneLineAcrossHeadings) {
  const fs::path doc = home / "docs" / "mixed.docx";
  fs::create_directories(doc.parent_path());
  // The first paragraph wraps once at any usual font: about 150 characters.
  python(R"PY(
import docx, sys
d = docx.Document()
d.add_paragraph("Opening words " + "that wrap around " * 8 + "end.")
d.add_heading("Heading one", level=1)
d.add_paragraph("Middle paragraph.")
d.add_heading("Heading two", level=1)
d.add_paragraph("Last paragraph.")
d.save(sys.argv[1])
)PY",
         {doc.string()});
  ASSERT_TRUE(fs::exists(doc));
  start({doc.string()}, "en");
  ASSERT_FALSE(wait_for_window("mixed.docx - Vantrel").empty()) << "the window did not open";

  // From the start, two lines down is the first heading.
  keys({"ctrl+Home", "Down", "Down", "Home"});
  type("A1");
  // From the last paragraph three lines up: heading two, the middle paragraph, heading one.
  keys({"ctrl+End", "Up", "Home"});
  type("B1");
  keys({"ctrl+End", "Up", "Up", "Home"});
  type("B2");
  keys({"ctrl+End", "Up", "Up", "Up", "Home"});
  type("B3");
  // Down from heading one reaches the middle paragraph, not the end.
  keys({"ctrl+Home", "Down", "Down", "Down", "Home"});
  type("C1");
  // Six lines on screen, the markers inside them: two of the wrapping
  // paragraph, two headings and two paragraphs.
  EXPECT_EQ(test::text_rows(shot("caret_lines.png")).size(), 6u);

  const fs::path saved = home / "docs" / "mixed_saved.docx";
  ASSERT_TRUE(save_as(saved));
  auto paras = docx_paragraphs(saved);
  ASSERT_EQ(paras.size(), 5u);
  EXPECT_EQ(paras[1], "B3A1Heading one");
  EXPECT_EQ(paras[2], "C1B2Middle paragraph.");
  EXPECT_EQ(paras[3], "B1Heading two");
  EXPECT_EQ(paras[4], "Last paragraph.");
}

TEST_F(CaretWindow, PageDownAndPageUpMoveOneScreen) {
  // 290 pages of ten short lines each.
  const fs::path doc = home / "docs" / "long.docx";
  fs::create_directories(doc.parent_path());
  python(R"PY(
import docx, sys
d = docx.Document()
for page in range(1, 291):
    for line in range(1, 11):
        p = d.add_paragraph("Page %d line %d" % (page, line))
        if line == 1 and page > 1:
            p.paragraph_format.page_break_before = True
d.save(sys.argv[1])
)PY",
         {doc.string()});
  ASSERT_TRUE(fs::exists(doc));
  start({doc.string()}, "en");
  ASSERT_FALSE(wait_for_window("long.docx - Vantrel", 240).empty()) << "the window did not open";
  const auto first_screen = test::text_rows(shot("caret_pages_start.png"));

  keys({"ctrl+Home", "Next", "Next", "Next", "Next", "Next", "Next", "Next", "Next", "Next", "Next", "Home"});
  type("P1");
  keys({"Down", "Home"});
  type("P2");
  keys({"Prior", "Prior", "Prior", "Prior", "Home"});
  type("P3");
  // The view follows the caret: lines of text, not where the first screen had them.
  const auto paged = test::text_rows(shot("caret_pages.png"));
  EXPECT_FALSE(paged.empty()) << "the view shows the caret's text";
  EXPECT_NE(paged, first_screen);

  const fs::path saved = home / "docs" / "long_saved.docx";
  ASSERT_TRUE(save_as(saved));
  auto paras = docx_paragraphs(saved);
  ASSERT_EQ(paras.size(), 2900u);
  auto p1 = index_of(paras, "P1"), p2 = index_of(paras, "P2"), p3 = index_of(paras, "P3");
  ASSERT_GE(p1, 0);
  // Ten screens of a window 1000 pixels high pass at least three pages and
  // fewer than twenty.
  EXPECT_GE(p1 / 10, 3) << paras[std::size_t(p1)];
  EXPECT_LT(p1 / 10, 20) << paras[std::size_t(p1)];
  EXPECT_EQ(p2, p1 + 1) << "one Down after paging is the next line";
  // Four screens back lie between the start and the place of the first marker.
  EXPECT_GT(p3, 0);
  EXPECT_LT(p3, p1);
  EXPECT_LT(p1 - p3, p1) << "Page Up does not run to the start";
}

TEST_F(CaretWindow, AnIdleWindowWithTheCaretInItsTextStaysQuiet) {
  const fs::path doc = page_of_text("idle", "Quiet");
  start({doc.string()}, "en");
  std::string id = wait_for_window("idle.docx - Vantrel");
  ASSERT_FALSE(id.empty());
  // A click into the text gives the page the focus and a caret.
  run_output_click(id);
  // The caret blinks for a few seconds after the click: screenshots of
  // the place clicked change while it does.
  int mx = 0, my = 0;
  const std::string where = test::run_output({"xdotool", "getmouselocation"}, xenv());
  ASSERT_EQ(std::sscanf(where.c_str(), "x:%d y:%d", &mx, &my), 2) << where;
  auto caret_area = [&](const std::string& name) {
    return python(R"PY(
import hashlib, sys
from PIL import Image
x, y = int(sys.argv[2]), int(sys.argv[3])
im = Image.open(sys.argv[1]).convert("L").crop((x - 60, y - 30, x + 60, y + 30))
print(sum(1 for v in im.getdata() if v < 80), hashlib.md5(im.tobytes()).hexdigest())
)PY",
                  {shot(name).string(), std::to_string(mx), std::to_string(my)});
  };
  // The place clicked, straight from the server: quick enough to see a
  // blink within the five seconds it lasts on a busy machine. Too slow a
  // look there is given another click, which starts the blinking again.
  const auto grab = [&] { return grab_around(mx, my); };
  bool blinked = false;
  for (int attempt = 0; attempt < 3 && !blinked; ++attempt) {
    if (attempt > 0) test::run_output({"xdotool", "click", "1"}, xenv());
    const auto clicked = std::chrono::steady_clock::now();
    const std::string first = grab();
    while (!blinked && std::chrono::steady_clock::now() - clicked < std::chrono::seconds(4)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const std::string now = grab();
      blinked = !first.empty() && !now.empty() && now != first;
    }
  }
  EXPECT_TRUE(blinked) << "the caret blinks after the click";
  // Then it rests, and so does the window: ten seconds of it, after the
  // stretch in which the caret still blinks.
  settle(6000);
  const gui::testing::Rest rest = gui::testing::rest_of(pid, 10, 0.02);
  ASSERT_FALSE(rest.gone) << "the program ended";
  std::printf("processor share over %.1f s at rest: %.4f (%d stretches watched)\n", rest.seconds, rest.share,
              rest.stretches);
  EXPECT_LE(rest.share, 0.02) << "processor share while idle: " << rest.share;
  const std::string resting = caret_area("caret_idle.png");
  settle(1200);  // longer than a blink: a resting caret stays
  EXPECT_EQ(caret_area("caret_idle.png"), resting) << "the resting caret stays as it is";
  EXPECT_NE(resting.substr(0, resting.find(' ')), "0") << "the page shows its text and caret";
}

// A click into the text starts the caret blinking. The window shows it on
// and off (grabs of the place that differ only in the caret's thin line)
// without running a frame of the program for it: the program's trace of
// its frames (VANTREL_LOG=trace) names none while it blinks, only the
// blinks. After the blinking time the caret stays on.
TEST_F(CaretWindow, TheCaretBlinksWithoutAFrameOfTheProgram) {
  const fs::path doc = page_of_text("blink", "Blinking");
  stderr_to = home / "vantrel.log";
  start({doc.string()}, "en", {"VANTREL_LOG=trace"});
  std::string id = wait_for_window("blink.docx - Vantrel");
  ASSERT_FALSE(id.empty());
  run_output_click(id);
  const auto clicked = std::chrono::steady_clock::now();
  // What the program traced from here on.
  const std::size_t mark = test::read_text(stderr_to).size();
  int mx = 0, my = 0;
  const std::string where = test::run_output({"xdotool", "getmouselocation"}, xenv());
  ASSERT_EQ(std::sscanf(where.c_str(), "x:%d y:%d", &mx, &my), 2) << where;
  const auto grab = [&] { return grab_around(mx, my); };
  // Two looks at the place, one with the caret and one without, while it blinks.
  const std::string first = grab();
  std::string other;
  while (std::chrono::steady_clock::now() - clicked < std::chrono::seconds(4)) {
    other = grab();
    if (!first.empty() && !other.empty() && other != first) break;
  }
  ASSERT_EQ(first.size(), 120u * 60 * 3) << "the grab of the place clicked";
  ASSERT_EQ(other.size(), first.size());
  ASSERT_TRUE(other != first) << "the caret blinks after the click";
  // Both as pictures, the one with more dark pixels (the caret on) first;
  // the pixels that differ form one thin upright line.
  const fs::path a = home / "a.rgb", b = home / "b.rgb";
  test::write_text(a, first);
  test::write_text(b, other);
  const std::string diff = python(R"PY(
import sys
from PIL import Image
ims = [Image.frombytes("RGB", (120, 60), open(p, "rb").read()).convert("L") for p in sys.argv[1:3]]
dark = [sum(1 for v in im.getdata() if v < 80) for im in ims]
on, off = (ims[0], ims[1]) if dark[0] >= dark[1] else (ims[1], ims[0])
on.save(sys.argv[3]); off.save(sys.argv[4])
xs, ys = [], []
for y in range(60):
    for x in range(120):
        if abs(on.getpixel((x, y)) - off.getpixel((x, y))) > 8:
            xs.append(x); ys.append(y)
print(len(xs), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, 1 if dark[0] >= dark[1] else 0)
)PY",
                                  {a.string(), b.string(), (test::kWindowArtefacts / "caret_blink_on.png").string(),
                                   (test::kWindowArtefacts / "caret_blink_off.png").string()});
  int changed = 0, wide = 0, high = 0, first_on = 0;
  ASSERT_EQ(std::sscanf(diff.c_str(), "%d %d %d %d", &changed, &wide, &high, &first_on), 4) << diff;
  EXPECT_GE(changed, 8) << diff;
  EXPECT_LE(wide, 3) << "only the caret's line changes: " << diff;
  EXPECT_GE(high, 8) << diff;
  EXPECT_LE(high, 40) << diff;
  const std::string on = first_on ? first : other;
  // The blinking time, and a little: then the caret rests, on.
  settle(6000);
  const std::string trace = test::read_text(stderr_to).substr(mark);
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = trace.find(what); at != std::string::npos; at = trace.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_GE(count("shows its caret"), 2u) << trace;
  EXPECT_EQ(count("runs frame"), 0u) << "frames of the program while the caret blinks:\n" << trace;
  const std::string resting = grab();
  EXPECT_TRUE(resting == on) << "the caret rests on";
  settle(1200);  // longer than a blink
  EXPECT_TRUE(grab() == resting) << "and stays";
}

}  // namespace
}  // namespace vantrel_app
