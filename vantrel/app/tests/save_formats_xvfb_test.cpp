// Saving in formats that cannot keep everything, in the real window under a
// window manager: Save As Markdown of a Word file with a picture, a header,
// a footer and a page setup of its own first names what is left out and
// writes only when told to; every later Ctrl+S asks again instead of
// dropping them silently. A web page of an English document names English
// and nests each list inside its item. Files of formats Vantrel reads only
// as text (a web page of its own, RTF) stay as they were behind a copy,
// and those it writes back as they were read (a CSV, a text without an
// extension, Markdown with a pipe table or an underlined heading, plain text
// in Windows-1252 with CR LF) take a typed word and keep the rest.

#include "vantrel/app/tests/real_window.hpp"
#include "vantrel/doc/html.hpp"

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

// A page as Vantrel exports it: a heading, five parts with headings of
// their own, a list, a table and a picture.
std::string vantrel_page() {
  namespace vd = vantrel_doc;
  vd::Document d;
  d.title = "Bericht";
  d.body.clear();
  d.body.push_back(vd::Paragraph::with_style(vd::ParagraphStyle::Heading1, "Bericht"));
  for (int i = 1; i <= 5; ++i) {
    d.body.push_back(vd::Paragraph::with_style(vd::ParagraphStyle::Heading2, "Teil " + std::to_string(i)));
    d.body.push_back(vd::Paragraph::from_text("Text des Teils " + std::to_string(i) + ".", {}));
  }
  for (const char* item : {"eins", "zwei", "drei"}) {
    vd::Paragraph p = vd::Paragraph::from_text(item, {});
    p.list = vd::ListInfo{vd::ListKind::Bullet, 0};
    d.body.push_back(std::move(p));
  }
  for (std::uint32_t r = 0; r < 2; ++r)
    for (std::uint32_t c = 0; c < 2; ++c) {
      vd::Paragraph p = vd::Paragraph::from_text("Zelle " + std::to_string(r) + std::to_string(c), {});
      p.cell = vd::CellRef{1, r, c};
      d.body.push_back(std::move(p));
    }
  d.tables.push_back(vd::TableDef{{120, 120}, 1});
  static constexpr unsigned char kGif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF,
                                           0xFF, '!', 0xF9, 4, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2,
                                           'D', 1, 0, ';'};
  vd::TextRun picture = vd::TextRun::make(std::string(vd::kObjectReplacement));
  picture.picture = vd::Picture::from_bytes(std::vector<std::uint8_t>(std::begin(kGif), std::end(kGif)), 30, 30);
  vd::Paragraph with_picture;
  with_picture.runs = {picture};
  d.body.push_back(std::move(with_picture));
  d.body.push_back(vd::Paragraph::from_text("Ende.", {}));
  return vd::export_html(d);
}

struct Foreign {
  const char* file;
  std::string (*bytes)();
  // Saved in place with the word at this byte; none: to a copy, the file unchanged.
  std::optional<std::size_t> word_at;
  bool banner;  // the strip over the page says how the file is shown
  // Markdown: what pandoc's page of the saved file holds; none: the
  // table, or the heading and the code span.
  std::vector<std::string_view> pandoc = {};
  friend void PrintTo(const Foreign& f, std::ostream* os) { *os << f.file; }
};

const Foreign kForeign[] = {
    {"bericht.html", vantrel_page, std::nullopt, true},
    {"plan.md", [] { return std::string("# Plan\n\nKosten:\n\n| Posten | Betrag |\n|:--|--:|\n| Miete | 800 |\n"
                                        "| Strom | 60 |\n\nEnde.\n\n"); },
     2, false},
    {"brief.rtf",
     [] { return std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Sehr geehrte Frau M\\'fcller,\\par "
                             "die Rechnung liegt bei.\\par}\n"); },
     std::nullopt, true},
    {"konten.csv", [] { return std::string("Name;Betrag\nMiete;800\nStrom;60\n"); }, 0, true},
    {"NOTIZEN", [] { return std::string("Einkaufen\nMilch\nBrot\n"); }, 0, true},
    {"liste.txt", [] { return std::string("Liste\nBrot\n"); }, 0, false},
    // In the encoding and with the line ends it was read in.
    {"gruesse.txt", [] { return std::string("Gr\xFC\xDF" "e aus K\xF6ln \x96 5 \x80\r\nZweite Zeile\r\n"); }, 0, false},
    // An underlined heading and a code span as written.
    {"titel.md", [] { return std::string("Titel\n-----\n\nMit `code` darin.\n\n"); }, 0, false},
    // Paragraphs, a quote and a list item wrapped at 72 columns, as pandoc
    // writes Markdown: the edited heading aside, the bytes stay, lines and all.
    {"bericht.md",
     [] { return test::read_text(fs::path(QUENLOFT_SOURCE_DIR) / "vantrel/doc/tests/data/census/markdown_wrapped_by_pandoc.md"); },
     2, false,
     {">Wort Bericht \xC3\xBC" "ber das Jahr</h1>", "<blockquote>",
      "<li>Ein Punkt der Liste, der so lang ist, dass auch er auf eine zweite\nZeile umbrochen werden muss.</li>"}},
};

class ForeignFiles : public test::RealWindow, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignFiles, ATypedWordAndCtrlSKeepWhatTheFileHeld) {
  const Foreign& f = GetParam();
  window_manager();
  const fs::path file = home / "docs" / f.file;
  const std::string original = f.bytes();
  test::write_text(file, original);
  start({file.string()}, "de");
  ASSERT_FALSE(wait_for_window(std::string(f.file) + " - Vantrel").empty());
  const std::string name = std::string(f.file).substr(0, std::string(f.file).find('.'));
  auto strip = [](const gui::testing::Picture& p) {
    return gui::testing::count_colour(p, {0, 0, p.width, p.height / 3}, {0xFF, 0xF4, 0xD6}, 2) > 15000;
  };
  const auto opened = gui::testing::picture_until([&] { return shot("foreign_" + name + "_opened.png"); },
                                                  [&](const auto& p) { return strip(p) == f.banner; });
  EXPECT_EQ(strip(opened), f.banner) << "the strip over the page";

  type_keys("Wort ");
  const fs::path copy = home / "docs" / (name + " (Kopie).docx");
  if (!f.word_at) answer(copy);
  key("ctrl+s");
  if (f.word_at) {
    for (int i = 0; i < 100 * gui::testing::patience() && test::read_text(file) == original; ++i) settle(100);
    EXPECT_EQ(test::read_text(file), original.substr(0, *f.word_at) + "Wort " + original.substr(*f.word_at));
  } else {
    ASSERT_TRUE(wait_for_file(copy)) << test::read_text(home / "fake" / "args.log");
    EXPECT_NE(test::read_text(home / "fake" / "args.log").find("--filename=" + copy.string()), std::string::npos)
        << "the dialog proposes the copy: " << test::read_text(home / "fake" / "args.log");
    EXPECT_EQ(test::read_text(file), original) << "the file itself stays as it was";
    const auto paragraphs = test::docx_paragraphs(copy);
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_TRUE(paragraphs[0].starts_with("Wort ")) << paragraphs[0];
  }
  shot("foreign_" + name + "_saved.png");
  if (std::string(f.file).ends_with(".md") && gui::testing::on_path("pandoc")) {
    const std::string html = test::run_output({"pandoc", "-f", "gfm", "-t", "html", file.string()});
    const bool table = std::string(f.file) == "plan.md";
    // A reader no one here wrote finds the table, or the heading and the code span.
    for (std::string_view m : !f.pandoc.empty() ? f.pandoc
                              : table           ? std::vector<std::string_view>{"<table>", "800</td>"}
                                                : std::vector<std::string_view>{">Wort Titel</h2>", "<code>code</code>"})
      EXPECT_NE(html.find(m), std::string::npos) << m << " in " << html;
    if (!f.pandoc.empty()) {
      // As many paragraphs and quotes as pandoc reads from the original.
      const fs::path before = home / "docs" / "original.md";
      test::write_text(before, original);
      const std::string was = test::run_output({"pandoc", "-f", "gfm", "-t", "html", before.string()});
      auto count = [](const std::string& page, std::string_view tag) {
        std::size_t n = 0;
        for (auto at = page.find(tag); at != std::string::npos; at = page.find(tag, at + 1)) ++n;
        return n;
      };
      for (std::string_view tag : {"<p>", "<blockquote>", "<li>"}) EXPECT_EQ(count(html, tag), count(was, tag)) << tag;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignFiles, ::testing::ValuesIn(kForeign), [](const auto& info) {
  std::string n = info.param.file;
  std::erase(n, '.');
  return n;
});

}  // namespace
}  // namespace vantrel_app
