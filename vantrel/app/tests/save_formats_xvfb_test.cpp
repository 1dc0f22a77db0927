// Saving in formats that cannot keep everything, in the real window under a
// window manager: Save As Markdown of a Word file with a picture, a header,
// a footer and a page setup of its own first names what is left out and
// writes only when told to; every later Ctrl+S asks again instead of
// dropping them silently. A web page of an English document names English
// and nests each list inside its item.

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::python;

class SaveFormatsWindow : public test::RealWindow {
 protected:
  // The page of the window shows dimmed: a question stands over it.
  bool asking(const std::string& name) {
    const fs::path png = shot(name);
    return python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("L")
w, h = im.size
# The paper left of the text, below the ruler: white, or grey under a question.
box = im.crop((w * 25 // 100, h * 70 // 100, w * 30 // 100, h * 75 // 100))
values = list(box.getdata())
print("dimmed" if sum(values) / len(values) < 215 else "clear")
)PY",
                  {png.string()}) == "dimmed\n";
  }
  // Waits until the window shows a question (or none when `shown` is false).
  bool wait_for_question(bool shown, const std::string& name) {
    for (int i = 0; i < 60 * gui::testing::patience(); ++i) {
      if (asking(name) == shown) return true;
      settle(500);
    }
    return false;
  }
};

TEST_F(SaveFormatsWindow, MarkdownThatCannotKeepEverythingAsksEveryTime) {
  window_manager();
  const fs::path letter = home / "docs" / "letter.docx";
  fs::create_directories(letter.parent_path());
  python(R"PY(
import docx, sys
from docx.shared import Pt
from PIL import Image
png = sys.argv[1] + ".png"
Image.new("RGB", (40, 40), (200, 30, 30)).save(png)
d = docx.Document()
s = d.sections[0]
s.header.paragraphs[0].text = "Kopf"
s.footer.paragraphs[0].text = "Fuss"
d.add_paragraph("Body text.")
d.add_picture(png)
d.save(sys.argv[1])
)PY",
         {letter.string()});
  start({letter.string()}, "en");
  ASSERT_FALSE(wait_for_window("letter.docx - Vantrel").empty());

  const fs::path md = home / "docs" / "letter.md";
  answer(md);
  key("ctrl+shift+s");
  ASSERT_TRUE(wait_for_question(true, "keep_format_asked.png")) << "Save As asks what the format leaves out";
  EXPECT_FALSE(fs::exists(md)) << "nothing is written before the answer";
  key("Return");
  ASSERT_TRUE(wait_for_file(md)) << "Enter keeps the format";
  const std::string first = test::read_text(md);
  EXPECT_TRUE(first.starts_with("Body text.\n\n")) << first;

  // The window is now the Markdown file: Ctrl+S asks again.
  ASSERT_TRUE(wait_for_question(false, "keep_format_answered.png"));
  type_keys("More ");
  key("ctrl+s");
  ASSERT_TRUE(wait_for_question(true, "keep_format_asked_again.png"));
  EXPECT_EQ(test::read_text(md), first) << "not written before the answer";
  key("Escape");
  ASSERT_TRUE(wait_for_question(false, "keep_format_cancelled.png"));
  EXPECT_EQ(test::read_text(md), first) << "Escape writes nothing";
  key("ctrl+s");
  ASSERT_TRUE(wait_for_question(true, "keep_format_asked_third.png"));
  key("Return");
  for (int i = 0; i < 100 * gui::testing::patience() && test::read_text(md) == first; ++i) settle(100);
  EXPECT_EQ(test::read_text(md), "More " + first);
}

TEST_F(SaveFormatsWindow, AnEnglishWebPageNamesItsLanguageAndNestsItsLists) {
  window_manager();
  start({"--leer"}, "en");
  ASSERT_FALSE(wait_for_window("Document1 - Vantrel").empty());
  // "- " starts a list, Tab at an item's start makes it deeper, Enter on an
  // empty item ends the list.
  type_keys("- one\n\ttwo\n\nafter");
  const fs::path page = home / "page.html";
  ASSERT_TRUE(save_as(page)) << "a plain list loses nothing: no question";
  const std::string html = test::read_text(page);
  EXPECT_NE(html.find("<html lang=\"en-US\">"), std::string::npos) << html;
  EXPECT_NE(html.find("<ul><li>one<ul><li>two</li></ul></li></ul><p>after</p>"), std::string::npos) << html;
  // Each list stands in an item or in the body, as a parser no one here wrote reads it.
  EXPECT_EQ(python(R"PY(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    stack, bad = [], []
    def handle_starttag(self, tag, attrs):
        if tag in ("ul", "ol") and self.stack and self.stack[-1] not in ("li", "body"):
            self.bad.append(self.stack[-1])
        if tag not in ("meta", "br", "img"):
            self.stack.append(tag)
    def handle_endtag(self, tag):
        if tag in self.stack:
            while self.stack.pop() != tag:
                pass
p = P()
p.feed(open(sys.argv[1], encoding="utf-8").read())
print("lists inside", p.bad)
)PY",
                   {page.string()}),
            "lists inside []\n");
}

}  // namespace
}  // namespace vantrel_app
