// Pages of the real program as its own PDF shows them: a header taller than
// the top margin pushes the body down instead of covering it.

#include "shared/gui/tests/mixed_line.hpp"
#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::python;

class PagesWindow : public test::RealWindow {};

TEST_F(PagesWindow, ATallHeaderPushesTheBodyDown) {
  if (!gui::testing::on_path("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  const fs::path doc = home / "docs" / "tall.docx";
  fs::create_directories(doc.parent_path());
  python(R"PY(
import docx, sys
d = docx.Document()
h = d.sections[0].header
h.paragraphs[0].text = "HeadOne of the header"
for i in range(2, 7):
    h.add_paragraph("HeadLine%d of the header" % i)
d.add_paragraph("BodyStart of the text.")
d.save(sys.argv[1])
)PY",
         {doc.string()});
  start({doc.string()}, "en");
  ASSERT_FALSE(wait_for_window("tall.docx - Vantrel").empty());
  // On screen the header is drawn dimmed and the body dark: the lowest row
  // of header grey lies above the first row of dark body text.
  const std::string rows = python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
# Bands of rows with ink on the page (below the ribbon, above the status
# bar): dark ones are body text, neutral grey ones the dimmed header; a red
# spelling line is neither.
bands = []
for y in range(h // 5, h - 80):
    vs = [px[x, y] for x in range(w // 4, 3 * w // 4)]
    ink = [v for v in vs if sum(v) < 700]
    if not ink:
        continue
    if bands and bands[-1][1] == y - 1:
        bands[-1][1] = y
        bands[-1][2] += ink
    else:
        bands.append([y, y, ink])
dark = [b for b in bands if min(sum(v) for v in b[2]) < 180]
grey = [b for b in bands if b not in dark and any(110 <= v[0] <= 170 and max(v) - min(v) < 12 for v in b[2])]
print(grey[-1][1] if grey else -1, dark[0][0] if dark else -1)
)PY",
                                  {shot("tall_header.png").string()});
  int grey_bottom = -1, dark_top = -1;
  ASSERT_EQ(std::sscanf(rows.c_str(), "%d %d", &grey_bottom, &dark_top), 2) << rows;
  ASSERT_GT(grey_bottom, 0) << "the header shows: " << rows;
  EXPECT_GT(dark_top, grey_bottom) << "the body starts below the header on screen: " << rows;
  const fs::path pdf = home / "docs" / "tall.pdf";
  answer(pdf);
  command("Export as PDF");
  ASSERT_TRUE(wait_for_file(pdf));
  settle();
  // Each word's box: "yMin yMax word".
  const std::string boxes = python(R"PY(
import re, subprocess, sys
html = subprocess.run(["pdftotext", "-bbox", sys.argv[1], "-"], capture_output=True, text=True).stdout
for m in re.finditer(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)<', html):
    print(m.group(1), m.group(2), m.group(3))
)PY",
                                   {pdf.string()});
  double header_bottom = -1, body_top = -1;
  std::istringstream in(boxes);
  double y0 = 0, y1 = 0;
  std::string word;
  while (in >> y0 >> y1 >> word) {
    if (word == "HeadLine6") header_bottom = y1;
    if (word == "BodyStart") body_top = y0;
  }
  ASSERT_GT(header_bottom, 0) << boxes;
  ASSERT_GT(body_top, 0) << boxes;
  EXPECT_GE(body_top, header_bottom) << boxes;
}

// A page's line with a Hebrew and an Arabic word shows each in its reading
// order, the Arabic letters joined: its ink, column by column, matches the
// line as HarfBuzz shapes its runs, and not as the letters lay reversed.
TEST_F(PagesWindow, RightToLeftWordsShowInTheirOwnOrder) {
  const fs::path doc = home / "docs" / "mixed.docx";
  fs::create_directories(doc.parent_path());
  python(R"PY(
import docx, sys
from docx.oxml.ns import qn
from docx.shared import Inches, Pt, RGBColor
d = docx.Document()
# Narrow margins: the line fits on one row.
d.sections[0].left_margin = d.sections[0].right_margin = Inches(0.5)
r = d.add_paragraph().add_run(sys.argv[2])
r.font.name = "DejaVu Sans"
r.font.size = Pt(16)
r.font.color.rgb = RGBColor(200, 0, 200)
r._element.rPr.rFonts.set(qn("w:cs"), "DejaVu Sans")
d.save(sys.argv[1])
)PY",
         {doc.string(), std::string(mixed_line::kText)});
  start({doc.string()}, "en");
  ASSERT_FALSE(wait_for_window("mixed.docx - Vantrel").empty());
  std::vector<float> seen;
  gui::testing::Picture p;
  for (int i = 0; i < 60 * gui::testing::patience() && seen.empty(); ++i) {
    if (i > 0) settle(1000);
    p = gui::testing::read_picture(shot("right_to_left.png"));
    if (!p.empty())
      seen = mixed_line::line_ink([&](int px, int py) { return p.at(px, py); }, 0, p.height / 5, p.width, p.height - 80,
                                  {200, 0, 200});
  }
  ASSERT_FALSE(seen.empty()) << "no magenta line on the page";
  const double right = mixed_line::right_to_left_match(seen, mixed_line::shape());
  const double reversed = mixed_line::right_to_left_match(seen, mixed_line::as_it_was());
  std::printf("the line's right-to-left words against HarfBuzz: %.3f as shaped, %.3f reversed\n", right, reversed);
  EXPECT_GT(right, 0.7) << "as shaped: " << right << ", reversed: " << reversed;
  EXPECT_GT(right, reversed + 0.3) << "as shaped: " << right << ", reversed: " << reversed;
}

}  // namespace
}  // namespace vantrel_app
