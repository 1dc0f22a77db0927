// Documents in the real window: a signed Word file is saved as a copy and
// its original stays byte for byte, and so is one with a Word construct the
// program names; an emoji shows, prints and is saved; the English letter
// template is English;
// Ctrl++ of a US keyboard zooms in rather than formatting; random bytes
// named as text are refused at once and the window answers throughout; a
// word typed inside a bookmark stays in it after Ctrl+S; what the pages do
// not draw is named, what they draw is drawn as the file gives it, and
// both stay through a typed word and Ctrl+S; hidden text is neither
// exported, printed nor copied.

#include <nlohmann/json.hpp>

#include <fstream>
#include <random>
#include <sstream>

#include "vantrel/app/tests/real_window.hpp"
// Last: Xlib's macros would break the headers above.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::docx_paragraphs;
using test::python;
using test::read_text;

class DocumentsWindow : public test::RealWindow {
 protected:
  // A word typed and Ctrl+S: the dialog proposes the copy's name, the copy
  // is written with the word, and the file that was opened stays as it was.
  void an_edit_is_saved_as_a_copy(const fs::path& doc, const std::string& original, const std::string& first) {
    type("Edited ");
    const fs::path copy = doc.parent_path() / (doc.stem().string() + " (Copy).docx");
    answer(copy);
    key("ctrl+s");
    ASSERT_TRUE(wait_for_file(copy)) << read_text(home / "fake" / "args.log");
    EXPECT_NE(read_text(home / "fake" / "args.log").find("--filename=" + copy.string()), std::string::npos)
        << "the dialog proposes the copy's name: " << read_text(home / "fake" / "args.log");
    EXPECT_EQ(read_text(doc), original) << "the original is untouched";
    auto paras = docx_paragraphs(copy);
    ASSERT_FALSE(paras.empty());
    EXPECT_EQ(paras[0], "Edited " + first);
  }
};

double peak_mb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

// The bookmark lies around "markierter Text"; a word typed inside it is in
// it when python-docx reads the file Ctrl+S wrote in place.
TEST_F(DocumentsWindow, AWordTypedInsideABookmarkStaysInItAfterCtrlS) {
  const fs::path doc = home / "docs" / "ziel.docx";
  fs::create_directories(doc.parent_path());
  fs::copy_file(fs::path(QUENLOFT_SOURCE_DIR) / "vantrel/doc/tests/data/census/bookmark_around_text.docx", doc);
  const std::string original = read_text(doc);
  start({doc.string()}, "de");
  ASSERT_FALSE(wait_for_window("ziel.docx - Vantrel").empty());
  key("ctrl+Home");
  keys(std::vector<std::string>(std::string_view("Vorher markierter").size(), "Right"));
  type(" neuer");
  shot("bookmark_typed.png");
  key("ctrl+s");
  ASSERT_TRUE(platform::testing::wait_until([&] { return read_text(doc) != original; }, 60))
      << "Ctrl+S writes the file in place";
  auto paras = docx_paragraphs(doc);
  ASSERT_FALSE(paras.empty());
  EXPECT_EQ(paras[0], "Vorher markierter neuer Text danach.");
  const std::string inside = python(R"PY(
import docx, sys
from docx.oxml.ns import qn
body = docx.Document(sys.argv[1]).element.body
inside, mark, out = False, None, []
for el in body.iter():
    if el.tag == qn("w:bookmarkStart") and el.get(qn("w:name")) == "Ziel":
        inside, mark = True, el.get(qn("w:id"))
    elif el.tag == qn("w:bookmarkEnd") and el.get(qn("w:id")) == mark:
        inside = False
    elif el.tag == qn("w:t") and inside:
        out.append(el.text or "")
print("".join(out))
)PY",
                                    {doc.string()});
  EXPECT_EQ(inside, "markierter neuer Text\n");
}

TEST_F(DocumentsWindow, RandomBytesNamedAsTextAreRefusedWhileTheWindowAnswers) {
  const fs::path file = home / "docs" / "noise.txt";
  fs::create_directories(file.parent_path());
  {
    std::mt19937_64 random(97);
    std::vector<std::uint64_t> block(1 << 17);
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 50; ++i) {  // 50 MB
      for (auto& w : block) w = random();
      out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * 8));
    }
  }
  start({file.string()}, "en");
  std::string id = wait_for_window(".* - Vantrel", 120);
  ASSERT_FALSE(id.empty()) << "no window";
  gui::testing::PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  // Two seconds each on a quiet machine (gui::testing::Answering).
  gui::testing::Answering answering(probe);
  const auto opened = std::chrono::steady_clock::now();
  int answered = 0;
  while (std::chrono::steady_clock::now() - opened < std::chrono::seconds(5)) {
    ASSERT_TRUE(answering.answers(std::stoul(id), 2.0)) << answering.said() << ", " << answered << " answers";
    ++answered;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the pace of the measured stretch
  }
  // The failure strip says why, over an empty document.
  const auto p = gui::testing::picture_until([&] { return shot("binary_text_refused.png"); },
                                             [](const gui::testing::Picture& pic) {
                                               return gui::testing::count_colour(pic, {0, 0, pic.width, 200},
                                                                                 {0xFD, 0xE8, 0xE6}) > 20000;
                                             });
  EXPECT_GT(gui::testing::count_colour(p, {0, 0, p.width, 200}, {0xFD, 0xE8, 0xE6}), 20000) << "the failure strip";
  const double peak = peak_mb(pid);
  std::printf("peak memory after refusing 50 MB of random bytes: %.0f MB\n", peak);
  EXPECT_LT(peak, 1200) << "the refused bytes cost no more than reading them";
}

TEST_F(DocumentsWindow, ASignedDocumentIsSavedAsACopy) {
  const fs::path doc = home / "docs" / "signed.docx";
  fs::create_directories(doc.parent_path());
  // A package with the parts of a digital signature, as Word writes them.
  python(R"PY(
import docx, sys, zipfile, shutil
d = docx.Document()
d.add_paragraph("Signed text.")
d.save(sys.argv[1] + ".plain")
zin = zipfile.ZipFile(sys.argv[1] + ".plain")
zout = zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED)
for item in zin.infolist():
    data = zin.read(item.filename)
    if item.filename == "[Content_Types].xml":
        data = data.replace(b"</Types>",
            b'<Default Extension="sigs" ContentType="application/vnd.openxmlformats-package.digital-signature-origin"/>'
            b'<Override PartName="/_xmlsignatures/sig1.xml" '
            b'ContentType="application/vnd.openxmlformats-package.digital-signature-xmlsignature+xml"/></Types>')
    zout.writestr(item, data)
zout.writestr("_xmlsignatures/origin.sigs", b"")
zout.writestr("_xmlsignatures/sig1.xml", b'<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"/>')
zout.close()
)PY",
         {doc.string()});
  ASSERT_TRUE(fs::exists(doc));
  const std::string original = read_text(doc);
  start({doc.string()}, "en");
  ASSERT_FALSE(wait_for_window("signed.docx - Vantrel").empty());
  // The warning banner: one line high, with a close button at its right end.
  const char* band = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
x = w // 4
rows = [y for y in range(h) if px[x, y][0] > 240 and px[x, y][1] > 230 and 190 < px[x, y][2] < 230]
if not rows:
    print("none"); sys.exit()
top, bottom = rows[0], rows[-1]
mid = (top + bottom) // 2
dark = [xx for xx in range(w // 2, w) if sum(px[xx, mid]) < 300 and px[xx, mid - 3][0] > 240]
print(top, bottom, dark[-1] if dark else -1)
)PY";
  const std::string before = python(band, {shot("signed_banner.png").string()});
  int top = 0, bottom = 0, close_x = -1;
  ASSERT_EQ(std::sscanf(before.c_str(), "%d %d %d", &top, &bottom, &close_x), 3) << before;
  EXPECT_LT(bottom - top, 60) << "a one-line banner: " << before;
  ASSERT_GT(close_x, 0) << before;
  test::run_output({"xdotool", "mousemove", std::to_string(close_x), std::to_string((top + bottom) / 2), "click", "1"},
                   xenv());
  settle();
  EXPECT_EQ(python(band, {shot("signed_closed.png").string()}), "none\n") << "the banner is closed";
  an_edit_is_saved_as_a_copy(doc, original, "Signed text.");
}

// Word constructs the program names rather than keeps: the first Ctrl+S
// after an edit goes to a copy, and the file that was opened stays as it was.
TEST_F(DocumentsWindow, ANamedWordConstructIsSavedAsACopy) {
  const struct {
    const char* name;
    const char* run;  // the construct's run, beside a plain paragraph
  } rows[] = {
      {"hidden", R"(<w:r><w:rPr><w:vanish/></w:rPr><w:t>A note the author hid.</w:t></w:r>)"},
      {"columns", R"(<w:r><w:t>Left</w:t><w:br w:type="column"/><w:t>Right</w:t></w:r>)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (pid > 0) {
      kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 10);
    }
    const fs::path doc = home / "docs" / (std::string(row.name) + ".docx");
    fs::create_directories(doc.parent_path());
    python(R"PY(
import docx, sys
from docx.oxml import parse_xml
d = docx.Document()
d.add_paragraph("Plain text.")
p = d.add_paragraph()
p._p.append(parse_xml(sys.argv[2].replace("<w:r>", '<w:r xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">', 1)))
d.save(sys.argv[1])
)PY",
           {doc.string(), row.run});
    ASSERT_TRUE(fs::exists(doc));
    const std::string original = read_text(doc);
    start({doc.string()}, "en");
    ASSERT_FALSE(wait_for_window(std::string(row.name) + ".docx - Vantrel").empty());
    an_edit_is_saved_as_a_copy(doc, original, "Plain text.");
  }
}

// An emoji as current Word writes it (a Choice naming the sign, a Fallback
// holding it) shows on the page, stands in the PDF's text, and is in the
// file Ctrl+S writes over the original, which needs no copy.
TEST_F(DocumentsWindow, AnEmojiShowsPrintsAndIsSaved) {
  if (!gui::testing::on_path("pdftotext")) GTEST_SKIP() << "pdftotext is missing";
  const fs::path doc = home / "docs" / "emoji.docx";
  fs::create_directories(doc.parent_path());
  python(R"PY(
import docx, sys
from docx.oxml import parse_xml
d = docx.Document()
p = d.add_paragraph()
p._p.append(parse_xml(
    '<w:r xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
    'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
    'xmlns:w16se="http://schemas.microsoft.com/office/word/2015/wordml/symex">'
    '<w:rPr><w:sz w:val="144"/></w:rPr><mc:AlternateContent><mc:Choice Requires="w16se">'
    '<w16se:symEx w16se:font="Segoe UI Emoji" w16se:char="1F600"/></mc:Choice>'
    '<mc:Fallback><w:t>😀</w:t></mc:Fallback></mc:AlternateContent></w:r>'))
d.add_paragraph("Plain text.")
d.save(sys.argv[1])
)PY",
         {doc.string()});
  ASSERT_TRUE(fs::exists(doc));
  start({doc.string()}, "en");
  ASSERT_FALSE(wait_for_window("emoji.docx - Vantrel").empty());
  // The emoji's line, at 72 pt, stands far taller than the plain line below it.
  const auto lines = test::text_lines(shot("emoji.png"));
  ASSERT_GE(lines.size(), 2u) << "the emoji's line and the plain one";
  const int emoji = lines.front().bottom - lines.front().top, plain = lines.back().bottom - lines.back().top;
  EXPECT_GT(emoji, 3 * plain) << "the emoji shows: " << emoji << " rows against " << plain;
  // As wide as it is tall, where the caret beside it is a line.
  EXPECT_GT(lines.front().right - lines.front().left, emoji / 2) << "the emoji's ink, not the caret's";
  const fs::path pdf = home / "docs" / "emoji.pdf";
  answer(pdf);
  command("Export as PDF");
  ASSERT_TRUE(wait_for_file(pdf));
  EXPECT_NE(test::run_output({"pdftotext", "-raw", pdf.string(), "-"}).find("\xF0\x9F\x98\x80"), std::string::npos)
      << "the PDF's text has the emoji";
  type("Hi ");
  key("ctrl+s");
  // The first paragraph's text as the file holds it: the emoji stays in its
  // alternatives as Word writes it, the text in their fallback.
  auto first = [&] {
    return python(R"PY(
import docx, sys
from docx.oxml.ns import qn
p = docx.Document(sys.argv[1]).element.body.find(qn("w:p"))
print("".join(t.text or "" for t in p.iter(qn("w:t"))), end="")
)PY",
                  {doc.string()});
  };
  const auto until = gui::testing::deadline_in(60);
  while (std::chrono::steady_clock::now() < until && first() != "Hi \xF0\x9F\x98\x80")
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(first(), "Hi \xF0\x9F\x98\x80") << "saved over the original, the emoji in it";
}

TEST_F(DocumentsWindow, TheEnglishLetterIsEnglishAndCtrlPlusZoomsIn) {
  start({"--vorlage", "1"}, "en");
  ASSERT_FALSE(wait_for_window("Document1 - Vantrel").empty());
  // The width of the white page, across the middle of the window.
  auto page_width = [&](const std::string& name) {
    return std::atoi(python(R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
white = [x for x in range(w) if px[x, h // 2] == (255, 255, 255)]
print(white[-1] - white[0] + 1 if white else 0)
)PY",
                                {shot(name).string()})
                             .c_str());
  };
  const int before = page_width("letter.png");
  // On a US keyboard "+" is Shift and "=".
  key("ctrl+plus");
  type("Zoomed ");
  const int after = page_width("letter_zoomed.png");
  ASSERT_GT(before, 300);
  EXPECT_NEAR(double(after) / before, 1.1, 0.02) << before << " to " << after << " pixels";
  const fs::path saved = home / "docs" / "letter.docx";
  fs::create_directories(saved.parent_path());
  ASSERT_TRUE(save_as(saved));
  auto paras = docx_paragraphs(saved);
  std::string all;
  for (const auto& p : paras) all += p + "|";
  EXPECT_NE(all.find("Dear Sir or Madam,"), std::string::npos) << all;
  EXPECT_NE(all.find("Yours faithfully"), std::string::npos) << all;
  EXPECT_EQ(all.find("Sehr geehrte"), std::string::npos) << all;
  const std::string settings = read_text(home / ".config" / "vantrel" / "einstellungen.json");
  auto json = nlohmann::json::parse(settings, nullptr, false);
  ASSERT_TRUE(json.is_object()) << settings;
  EXPECT_NEAR(json.value("zoom", 0.0), 1.1, 0.001) << settings;
  const std::string xml = python(R"PY(
import zipfile, sys
print(zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode())
)PY",
                                 {saved.string()});
  EXPECT_EQ(xml.find("superscript"), std::string::npos) << "Ctrl++ formats nothing";
}

// Word constructs kept as read: a canvas the text announces, WordArt, and
// art page borders with line numbers are named in the strip over the page; a page
// border of one red line is drawn so, and a VML picture at its style's
// 90 x 48 pt below the line above it. A word typed and Ctrl+S write the
// file in place, each construct in it.
TEST_F(DocumentsWindow, KeptConstructsAreDrawnAsTheFileGivesThemOrNamed) {
  const struct {
    const char* file;
    bool named;         // the strip over the page names what is not drawn
    const char* kept;   // what the saved main part still holds
  } rows[] = {
      {"locked_canvas.docx", true, "drawingml/2006/lockedCanvas"},
      {"wordart.docx", true, R"(string="Wortkunst alt")"},
      {"page_art_border_and_line_numbers.docx", true, R"(w:val="zigZagStitch")"},
      {"page_border_one_side.docx", false, R"(w:color="C00000")"},
      {"vml_picture.docx", false, "width:90pt;height:48pt"},
  };
  // What a screenshot shows of the page: the strip's size, the page's white
  // width across the middle, the box of red pixels (r g b: the picture's
  // 220 30 30, the border's 192 0 0), and the lowest row of black text above it.
  const char* look = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
strip = sum(1 for y in range(h // 3) for x in range(0, w, 2) if px[x, y] == (0xFF, 0xF4, 0xD6))
white = [x for x in range(w) if px[x, h // 2] == (255, 255, 255)]
page = (white[-1] - white[0] + 1) if white else 0
reds = [(x, y) for y in range(h // 5, h - 60) for x in range(0, w) if px[x, y][0] > 150 and px[x, y][1] < 90 and px[x, y][2] < 90]
if reds:
    xs = [p[0] for p in reds]; ys = [p[1] for p in reds]
    box = (min(xs), min(ys), max(xs), max(ys))
else:
    box = (-1, -1, -1, -1)
above = [y for y in range(h // 5, box[1]) for x in range(white[0] if white else 0, white[-1] if white else 0) if max(px[x, y]) < 90] if box[1] > 0 else []
print(strip, page, *box, max(above) if above else -1)
)PY";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    if (pid > 0) {
      kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 10);
    }
    const fs::path doc = home / "docs" / row.file;
    fs::create_directories(doc.parent_path());
    fs::copy_file(fs::path(QUENLOFT_SOURCE_DIR) / "vantrel/doc/tests/data/census" / row.file, doc,
                  fs::copy_options::overwrite_existing);
    const std::string original = read_text(doc);
    start({doc.string()}, "de");
    ASSERT_FALSE(wait_for_window(std::string(row.file) + " - Vantrel").empty());
    const std::string name = fs::path(row.file).stem().string();
    int strip = 0, page = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, above = 0;
    const std::string seen = python(look, {shot("kept_" + name + ".png").string()});
    ASSERT_EQ(std::sscanf(seen.c_str(), "%d %d %d %d %d %d %d", &strip, &page, &x0, &y0, &x1, &y1, &above), 7) << seen;
    EXPECT_EQ(strip > 15000, row.named) << "the strip over the page: " << seen;
    ASSERT_GT(page, 300) << seen;
    if (name == "page_border_one_side") {
      // One upright line of 3 pt, tall as the page shows, at its left.
      EXPECT_GT(y1 - y0, 400) << seen;
      EXPECT_NEAR(double(x1 - x0 + 1) / page, 3 / 595.28, 2.5 / page) << seen;
      EXPECT_LT(x1, 1600 / 2) << "at the left: " << seen;
    }
    if (name == "vml_picture") {
      EXPECT_NEAR(double(x1 - x0 + 1) / page, 90 / 595.28, 0.01) << "90 pt wide: " << seen;
      EXPECT_NEAR(double(y1 - y0 + 1) / page, 48 / 595.28, 0.01) << "48 pt high: " << seen;
      EXPECT_GT(above, 0) << "the line above: " << seen;
      EXPECT_LT(above, y0) << "below the line above it: " << seen;
    }
    if (row.named) {
      EXPECT_EQ(x0, -1) << "nothing red: " << seen;
    }
    key("ctrl+Home");
    type("Neu ");
    key("ctrl+s");
    ASSERT_TRUE(platform::testing::wait_until([&] { return read_text(doc) != original; }, 60))
        << "Ctrl+S writes the file in place";
    const std::string main = python(R"PY(
import zipfile, sys
print(zipfile.ZipFile(sys.argv[1]).read("word/document.xml").decode())
)PY",
                                    {doc.string()});
    EXPECT_NE(main.find(row.kept), std::string::npos) << main;
    EXPECT_NE(main.find("Neu "), std::string::npos) << main;
  }
}

// A run the author hid is left out of the exported PDF, the printed one
// (the PDF handed to the viewer) and every kind of text the clipboard
// offers; the text around it goes everywhere.
TEST_F(DocumentsWindow, HiddenTextIsNeitherExportedPrintedNorCopied) {
  for (const char* tool : {"pdftotext", "xclip"})
    if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
  const fs::path doc = home / "docs" / "notiz.docx";
  fs::create_directories(doc.parent_path());
  python(R"PY(
import docx, sys
d = docx.Document()
p = d.add_paragraph("Sichtbarer Anfang ")
p.add_run("GEHEIMNOTIZ").font.hidden = True
p.add_run(" und sichtbares Ende.")
d.save(sys.argv[1])
)PY",
         {doc.string()});
  ASSERT_TRUE(fs::exists(doc));
  // The viewer that prints: keeps a copy of the PDF it is handed.
  const fs::path printed = home / "fake" / "printed.pdf";
  test::write_text(home / "fake" / "xdg-open", "#!/bin/sh\ncp \"$1\" \"" + printed.string() + ".part\" && mv \"" +
                                                   printed.string() + ".part\" \"" + printed.string() + "\"\n");
  chmod((home / "fake" / "xdg-open").c_str(), 0755);
  start({doc.string()}, "en", {"PATH=" + (home / "fake").string() + ":" + std::string(std::getenv("PATH"))});
  ASSERT_FALSE(wait_for_window("notiz.docx - Vantrel").empty());
  shot("hidden_opened.png");
  auto text_of_pdf = [&](const fs::path& pdf) { return test::run_output({"pdftotext", pdf.string(), "-"}); };
  const fs::path pdf = home / "docs" / "notiz.pdf";
  answer(pdf);
  command("Export as PDF");
  ASSERT_TRUE(wait_for_file(pdf));
  key("ctrl+p");
  ASSERT_TRUE(wait_for_file(printed)) << "the PDF goes to the viewer";
  for (const fs::path& f : {pdf, printed}) {
    SCOPED_TRACE(f.filename().string());
    const std::string text = text_of_pdf(f);
    EXPECT_NE(text.find("Sichtbarer Anfang"), std::string::npos) << text;
    EXPECT_NE(text.find("sichtbares Ende"), std::string::npos) << text;
    EXPECT_EQ(text.find("GEHEIM"), std::string::npos) << text;
  }
  key("ctrl+a");
  key("ctrl+c");
  const auto env = gui::testing::display_env(x);
  std::optional<std::string> targets;
  for (int i = 0; i < 50 * gui::testing::patience(); ++i) {
    targets = gui::testing::run_tool({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, env, 10);
    if (targets && targets->find("text/html") != std::string::npos) break;
    settle(100);
  }
  ASSERT_TRUE(targets && targets->find("text/html") != std::string::npos) << (targets ? *targets : "no targets");
  int offered = 0;
  std::istringstream names(*targets);
  for (std::string type; std::getline(names, type);) {
    if (type == "TARGETS" || type == "TIMESTAMP" || type == "MULTIPLE" || type == "SAVE_TARGETS") continue;
    SCOPED_TRACE(type);
    const auto copied = gui::testing::run_tool({"xclip", "-o", "-selection", "clipboard", "-t", type}, env, 10);
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->find("Sichtbarer Anfang"), std::string::npos) << *copied;
    EXPECT_EQ(copied->find("GEHEIM"), std::string::npos) << *copied;
    ++offered;
  }
  EXPECT_GE(offered, 2) << "text and the page: " << *targets;
}

}  // namespace
}  // namespace vantrel_app
