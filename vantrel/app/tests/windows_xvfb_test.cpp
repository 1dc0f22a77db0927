// Two document windows of one program: what one window's dialogs remember
// does not reach the other. With the link dialog open in the first window,
// the second window's link dialog still opens and takes the typed address.

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::python;

class TwoWindows : public test::RealWindow {};

TEST_F(TwoWindows, EachWindowsLinkDialogTakesItsOwnFocus) {
  const fs::path first = home / "docs" / "first.docx";
  fs::create_directories(first.parent_path());
  python(R"PY(
import docx, sys
d = docx.Document()
d.add_paragraph("First window.")
d.save(sys.argv[1])
)PY",
         {first.string()});
  start({first.string()}, "en");
  const std::string a = wait_for_window("first.docx - Vantrel");
  ASSERT_FALSE(a.empty());
  key("ctrl+n");
  const std::string b = wait_for_window("Document1 - Vantrel");
  ASSERT_FALSE(b.empty()) << "a second window";
  test::run_output({"xdotool", "windowfocus", "--sync", a}, xenv());
  settle();
  key("ctrl+k");  // the first window's link dialog stays open
  test::run_output({"xdotool", "windowfocus", "--sync", b}, xenv());
  settle();
  key("ctrl+k");
  type("https://second.example");
  key("Return");
  // The second window shows the link in the link blue, where its page is.
  const std::string blue = python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
print(sum(1 for r, g, b in im.getdata() if r < 40 and 70 < g < 130 and b > 160))
)PY",
                                  {shot("two_windows_link.png").string()});
  EXPECT_GT(std::atoi(blue.c_str()), 30) << "link-blue pixels: " << blue;
  const fs::path saved = home / "docs" / "second.docx";
  ASSERT_TRUE(save_as(saved));
  const std::string xml = python(R"PY(
import zipfile, sys
z = zipfile.ZipFile(sys.argv[1])
print(z.read("word/document.xml").decode())
print(z.read("word/_rels/document.xml.rels").decode())
)PY",
                                 {saved.string()});
  EXPECT_NE(xml.find("https://second.example"), std::string::npos) << xml;
  EXPECT_NE(xml.find("hyperlink"), std::string::npos) << xml;
  EXPECT_NE(xml.find(">https://second.example</w:t>"), std::string::npos)
      << "a link with no text to display shows its address: " << xml;
}

}  // namespace
}  // namespace vantrel_app
