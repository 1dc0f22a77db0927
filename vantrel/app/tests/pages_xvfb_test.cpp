// Pages of the real program as its own PDF shows them: a header taller than
// the top margin pushes the body down instead of covering it; a picture
// after a space stands where its run stands; a task list shows its own
// boxes and keeps them when saved.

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

// A picture as wide as the column after a run of one space: on screen it
// is drawn under the text before it, and the PDF has it there too; one too
// tall for the rest of the page is on the next page, with no blank page
// before it.
TEST_F(PagesWindow, APictureAfterASpaceStandsWhereItsRunStands) {
  for (const char* tool : {"pdftotext", "pdfimages"})
    if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
  struct Case {
    const char* name;
    int lines;         // paragraphs of text before the picture
    double height_cm;  // the picture's height
    const char* pages;  // the PDF's page of the picture, and its page count
  } cases[] = {{"space_picture", 3, 10, "1 1"}, {"space_tall_picture", 12, 18, "2 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path doc = home / "docs" / (std::string(c.name) + ".docx");
    fs::create_directories(doc.parent_path());
    python(R"PY(
import docx, io, sys
from docx.shared import Cm
from PIL import Image
d = docx.Document()
for i in range(int(sys.argv[2])):
    d.add_paragraph("Text before the picture, line %d." % i)
b = io.BytesIO()
Image.new("RGB", (300, 200), (230, 0, 230)).save(b, "PNG")
b.seek(0)
p = d.add_paragraph()
p.add_run(" ")
section = d.sections[0]
p.add_run().add_picture(b, width=section.page_width - section.left_margin - section.right_margin,
                        height=Cm(float(sys.argv[3])))
d.add_paragraph("AfterPicture")
d.save(sys.argv[1])
)PY",
           {doc.string(), std::to_string(c.lines), std::to_string(c.height_cm)});
    start({doc.string()}, "en");
    ASSERT_FALSE(wait_for_window(std::string(c.name) + ".docx - Vantrel").empty());
    if (c.lines == 3) {
      // The magenta picture on the first page of the screen, below its text.
      const std::string seen = python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
print(sum(1 for r, g, b in im.getdata() if r > 200 and g < 40 and b > 200))
)PY",
                                      {shot(std::string(c.name) + ".png").string()});
      EXPECT_GT(std::atoi(seen.c_str()), 20000) << "magenta pixels on screen: " << seen;
    }
    const fs::path pdf = home / "docs" / (std::string(c.name) + ".pdf");
    answer(pdf);
    command("Export as PDF");
    ASSERT_TRUE(wait_for_file(pdf));
    settle();
    const std::string pages = python(R"PY(
import subprocess, sys
listed = subprocess.run(["pdfimages", "-list", sys.argv[1]], capture_output=True, text=True).stdout.splitlines()[2:]
info = subprocess.run(["pdfinfo", sys.argv[1]], capture_output=True, text=True).stdout
count = next(l.split()[-1] for l in info.splitlines() if l.startswith("Pages:"))
print(" ".join(sorted({l.split()[0] for l in listed})), count)
)PY",
                                     {pdf.string()});
    EXPECT_EQ(pages, std::string(c.pages) + "\n") << "the picture's page and the page count";
    kill(pid, SIGKILL);
    gui::testing::wait_for(pid, 10);
    pid = -1;
  }
}

// A task list as Word files hold it: one list whose level shows an empty
// box, one a crossed box, and Symbol's and Wingdings' own bullets. The
// page shows each item's own character (its PDF says which), and the saved
// file keeps each level's text and font as they were.
TEST_F(PagesWindow, ATaskListShowsAndKeepsItsBoxes) {
  if (!gui::testing::on_path("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  const fs::path doc = home / "docs" / "tasks.docx";
  fs::create_directories(doc.parent_path());
  const std::string levels = python(R"PY(
import copy, docx, sys
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls
d = docx.Document()
numbering = d.part.numbering_part.element
kinds = [("\u2610", "MS Gothic"), ("\u2612", "MS Gothic"), ("\uf0b7", "Symbol"), ("\uf0fc", "Wingdings")]
for i, (text, font) in enumerate(kinds):
    numbering.append(parse_xml(
        '<w:abstractNum %s w:abstractNumId="%d"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/>'
        '<w:lvlText w:val="%s"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr>'
        '<w:rPr><w:rFonts w:ascii="%s" w:hAnsi="%s" w:hint="default"/></w:rPr></w:lvl></w:abstractNum>'
        % (nsdecls("w"), 90 + i, text, font, font)))
for i in range(len(kinds)):
    numbering.append(parse_xml('<w:num %s w:numId="%d"><w:abstractNumId w:val="%d"/></w:num>'
                               % (nsdecls("w"), 90 + i, 90 + i)))
# abstractNum elements come before num elements.
for a in numbering.findall(docx.oxml.ns.qn("w:abstractNum")):
    numbering.remove(a)
    numbering.insert(0, a)
for word, num in (("todo", 90), ("done", 91), ("dot", 92), ("tick", 93)):
    p = d.add_paragraph(word + "item")
    p._p.get_or_add_pPr().append(parse_xml(
        '<w:numPr %s><w:ilvl w:val="0"/><w:numId w:val="%d"/></w:numPr>' % (nsdecls("w"), num)))
d.save(sys.argv[1])
)PY",
                                    {doc.string()});
  ASSERT_TRUE(fs::exists(doc)) << levels;
  start({doc.string()}, "en");
  ASSERT_FALSE(wait_for_window("tasks.docx - Vantrel").empty());
  shot("task_list.png");
  const fs::path pdf = home / "docs" / "tasks.pdf";
  answer(pdf);
  command("Export as PDF");
  ASSERT_TRUE(wait_for_file(pdf));
  const std::string text = python(R"PY(
import subprocess, sys
out = subprocess.run(["pdftotext", "-layout", sys.argv[1], "-"], capture_output=True, text=True).stdout
for line in out.splitlines():
    if "item" in line:
        print(" ".join("%04X" % ord(c) if ord(c) > 127 else c for c in line.split()[0]), line.split()[-1])
)PY",
                                  {pdf.string()});
  EXPECT_EQ(text, "2610 todoitem\n2612 doneitem\n2022 dotitem\n2714 tickitem\n") << "the labels the PDF shows";
  const fs::path saved = home / "docs" / "saved.docx";
  ASSERT_TRUE(save_as(saved));
  const std::string kept = python(R"PY(
import docx, sys
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
numbering = d.part.numbering_part.element
abstracts = {a.get(qn("w:abstractNumId")): a for a in numbering.findall(qn("w:abstractNum"))}
nums = {n.get(qn("w:numId")): n for n in numbering.findall(qn("w:num"))}
for p in d.paragraphs:
    if p._p.pPr is None or p._p.pPr.numPr is None:
        continue
    num = p._p.pPr.numPr
    n = nums[num.numId.get(qn("w:val"))]
    lvl = next((o.find(qn("w:lvl")) for o in n.findall(qn("w:lvlOverride")) if o.find(qn("w:lvl")) is not None), None)
    if lvl is None:
        lvl = abstracts[n.find(qn("w:abstractNumId")).get(qn("w:val"))].find(qn("w:lvl"))
    fonts = lvl.find(qn("w:rPr") + "/" + qn("w:rFonts"))
    print("%04X" % ord(lvl.find(qn("w:lvlText")).get(qn("w:val"))), fonts.get(qn("w:ascii")), p.text)
)PY",
                                  {saved.string()});
  EXPECT_EQ(kept, "2610 MS Gothic todoitem\n2612 MS Gothic doneitem\nF0B7 Symbol dotitem\nF0FC Wingdings tickitem\n");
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

// A page-count field in the footer of a document of two pages: the saved
// file's field result says 2, as its pages do, where it said 1 when read.
TEST_F(PagesWindow, APageCountFieldIsSavedWithTheCountOfThePages) {
  const fs::path doc = home / "docs" / "count.docx";
  fs::create_directories(doc.parent_path());
  python(R"PY(
import docx, sys
from docx.oxml import parse_xml
from docx.enum.text import WD_BREAK
d = docx.Document()
d.add_paragraph("Page one")
p = d.add_paragraph()
p.add_run().add_break(WD_BREAK.PAGE)
p.add_run("Page two")
w = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
f = d.sections[0].footer.paragraphs[0]
f.add_run("of ")
for xml in ('<w:r %s><w:fldChar w:fldCharType="begin"/></w:r>' % w,
            '<w:r %s><w:instrText xml:space="preserve"> NUMPAGES </w:instrText></w:r>' % w,
            '<w:r %s><w:fldChar w:fldCharType="separate"/></w:r>' % w,
            '<w:r %s><w:t>1</w:t></w:r>' % w,
            '<w:r %s><w:fldChar w:fldCharType="end"/></w:r>' % w):
    f._p.append(parse_xml(xml))
d.save(sys.argv[1])
)PY",
         {doc.string()});
  start({doc.string()}, "en");
  ASSERT_FALSE(wait_for_window("count.docx - Vantrel").empty());
  shot("page_count_field.png");
  const fs::path saved = home / "count_saved.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(python("import docx, sys\nprint(docx.Document(sys.argv[1]).sections[0].footer.paragraphs[0].text)\n",
                   {saved.string()}),
            "of 2\n");
}

}  // namespace
}  // namespace vantrel_app
