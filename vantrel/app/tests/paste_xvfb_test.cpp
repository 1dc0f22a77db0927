// Paste in the real window, under a window manager: another program's copy
// offered as HTML with its text (as a browser offers it) or as HTML alone
// (xclip) comes in with its heading, formats, link, nested list and table;
// a list copied inside the program keeps every bullet; two megabytes of
// text sent in pieces arrive whole while the window answers. The saved file
// is read back by python-docx.

#include <cstdlib>

#include "shared/gui/detail/x11_selection.hpp"
#include "vantrel/app/tests/real_window.hpp"
// Last: Xlib's macros.
#include "shared/gui/tests/xvfb_outside_checks.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::python;

constexpr std::string_view kCopiedPage =
    "<meta charset=\"utf-8\"><h1>Plan</h1><p>Some <b>bold</b>, <i>italic</i>, <u>underlined</u> and "
    "<a href=\"https://example.com/x\">a link</a>.</p><ul><li>one</li><li>two<ul><li>two a</li></ul></li></ul>"
    "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>";
constexpr std::string_view kCopiedText = "Plan\nSome bold, italic, underlined and a link.\none\ntwo\ntwo a\na\tb\nc\td";

// The body as blocks: "P|style|list level|runs" with each run as its text
// and its marks (b, i, u, ->link), "T|cells of a row/...;next row".
std::string blocks_of(const fs::path& docx) {
  return python(R"PY(
import docx, sys
from docx.oxml.ns import qn
from docx.table import Table
from docx.text.paragraph import Paragraph
d = docx.Document(sys.argv[1])
body = d.element.body
for el in body.iterchildren():
    if el.tag == qn("w:p"):
        p = Paragraph(el, d)
        ilvl = el.find(qn("w:pPr") + "/" + qn("w:numPr") + "/" + qn("w:ilvl"))
        runs = []
        for r in el.iter(qn("w:r")):
            text = "".join(t.text or "" for t in r.iter(qn("w:t")))
            rpr = r.find(qn("w:rPr"))
            marks = ""
            if rpr is not None:
                for tag, mark in (("w:b", "b"), ("w:i", "i"), ("w:u", "u")):
                    e = rpr.find(qn(tag))
                    if e is not None and e.get(qn("w:val")) not in ("0", "false", "none"):
                        marks += mark
            parent = r.getparent()
            if parent.tag == qn("w:hyperlink"):
                marks += "->" + d.part.rels[parent.get(qn("r:id"))].target_ref
            runs.append(text + ("{" + marks + "}" if marks else ""))
        print("P|%s|%s|%s" % (p.style.name, ilvl.get(qn("w:val")) if ilvl is not None else "-", "".join(runs)))
    elif el.tag == qn("w:tbl"):
        t = Table(el, d)
        print("T|" + ";".join("/".join(c.text for c in row.cells) for row in t.rows))
)PY",
                {docx.string()});
}

constexpr std::string_view kPastedBlocks =
    "P|Heading 1|-|Plan\n"
    "P|Normal|-|Some bold{b}, italic{i}, underlined{u} and a link{->https://example.com/x}.\n"
    "P|Normal|0|one\n"
    "P|Normal|0|two\n"
    "P|Normal|1|two a\n"
    "T|a/b;c/d\n"
    "P|Normal|-|\n";

class PasteWindow : public test::RealWindow {};

TEST_F(PasteWindow, AnotherProgramsHtmlComesInWithItsFormats) {
  window_manager();
  start({"--leer"}, "en");
  ASSERT_FALSE(wait_for_window("Document1 - Vantrel").empty());

  // HTML and text, as a browser offers a copy.
  ::setenv("DISPLAY", x.display.c_str(), 1);
  auto browser = gui::detail::X11Selection::open();
  ASSERT_TRUE(browser);
  browser->offer(kCopiedPage, kCopiedText);
  key("ctrl+v");
  shot("paste_html_and_text.png");
  const fs::path both = home / "paste_both.docx";
  ASSERT_TRUE(save_as(both));
  EXPECT_EQ(blocks_of(both), kPastedBlocks);

  // HTML alone.
  key("ctrl+a");
  key("Delete");
  browser.reset();
  const fs::path page = home / "copied.html";
  test::write_text(page, std::string(kCopiedPage));
  ASSERT_EQ(gui::testing::wait_for(
                gui::testing::spawn({"xclip", "-selection", "clipboard", "-t", "text/html", "-i", page.string()},
                                    gui::testing::display_env(x)),
                20),
            0);
  key("ctrl+v");
  shot("paste_html_alone.png");
  const fs::path alone = home / "paste_alone.docx";
  ASSERT_TRUE(save_as(alone));
  EXPECT_EQ(blocks_of(alone), kPastedBlocks);
  ::unsetenv("DISPLAY");
}

TEST_F(PasteWindow, AListCopiedInTheProgramKeepsEveryBullet) {
  window_manager();
  start({"--leer"}, "en");
  ASSERT_FALSE(wait_for_window("Document1 - Vantrel").empty());
  // "- " at a paragraph's start makes a list; Enter on an empty item ends it.
  type_keys("- one\ntwo\nthree\n\n");
  keys({"ctrl+Home", "shift+Down", "shift+Down", "shift+End", "ctrl+c", "ctrl+End", "ctrl+v"});
  shot("paste_list.png");
  const fs::path saved = home / "paste_list.docx";
  ASSERT_TRUE(save_as(saved));
  EXPECT_EQ(blocks_of(saved),
            "P|Normal|0|one\nP|Normal|0|two\nP|Normal|0|three\nP|Normal|0|one\nP|Normal|0|two\nP|Normal|0|three\n");
}

// A table copied out of the window reaches a program that takes plain text
// as a table: the cells of a row apart by tabs, the rows on lines.
TEST_F(PasteWindow, ATableCopiedGoesOutAsRowsOfCellsApartByTabs) {
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is missing";
  window_manager();
  const fs::path file = home / "docs" / "table.docx";
  fs::create_directories(file.parent_path());
  python("import docx, sys\nd = docx.Document()\nd.add_paragraph('Lager')\nt = d.add_table(rows=2, cols=3)\n"
         "for r, row in enumerate([['a', 'b', 'c'], ['d', 'e', 'f']]):\n"
         "    for c, v in enumerate(row): t.cell(r, c).text = v\n"
         "d.add_paragraph('Ende')\nd.save(sys.argv[1])\n",
         {file.string()});
  start({file.string()}, "en");
  ASSERT_FALSE(wait_for_window("table.docx - Vantrel").empty());
  keys({"ctrl+a", "ctrl+c"});
  const auto copied = test::run_output({"xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"}, xenv());
  EXPECT_EQ(copied, "Lager\na\tb\tc\nd\te\tf\nEnde");
}

// Another program's text of two megabytes, which it sends in pieces: the
// page gets every byte, the keys typed right after Ctrl+V land behind it,
// and the window answers while the pieces come.
TEST_F(PasteWindow, TwoMegabytesInPiecesArriveWholeWhileTheWindowAnswers) {
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is missing";
  window_manager();
  start({"--leer"}, "en");
  const std::string w = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(w.empty());
  gui::testing::check_paste_in_pieces(x.display, w);
  shot("paste_in_pieces.png");
}

// Ctrl+V while the clipboard's owner starts sending in pieces and stops:
// the window answers all the while, as at rest.
TEST_F(PasteWindow, AClipboardOwnerThatStopsSendingDoesNotHoldTheWindow) {
  window_manager();
  start({"--leer"}, "en");
  const std::string w = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(w.empty());
  gui::testing::check_owner_that_stops(x.display, w);
}

}  // namespace
}  // namespace vantrel_app
