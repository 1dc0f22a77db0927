// Checks of our packages by programs no one here wrote: python3's zipfile
// and XML parser, unzip, xmllint and LibreOffice Impress. A test whose peer
// program is missing skips and says which one.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/tests/write/write_fixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace lm = lumivo_model;
using namespace pptx_write_test;

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave only the helper, and the test would run on without its tool.
#define REQUIRE_TOOL(cond, what) \
  if (!(cond)) GTEST_SKIP() << what << " is not installed; this check needs it"

bool have_soffice() { return have_tool({"soffice", "--version"}); }
// Both programs are asked for up front, since the PDF test reads sizes with one and words with the
// other. pdftoppm is not asked for; its result is ignored there.
bool have_pdf_tools() { return have_tool({"pdfinfo", "-v"}) && have_tool({"pdftotext", "-v"}); }

// Slides of plain words in the places text lives: placeholders, a text box,
// a table and a group.
lm::Deck text_deck() {
  lm::Deck deck = lm::new_deck("Talvo", "Test", "2026-01-02T03:04:05Z");
  // Starting from no slides makes slide i carry titles[i], which the hidden flag and the additions
  // to slide 2 below rely on.
  deck.slides.clear();
  const char* titles[] = {"Quartalsbericht Vertrieb", "Tabellen und Gruppen", "Versteckte Folie"};
  for (int i = 0; i < 3; ++i) {
    // insert_slide gives back the index of the new slide, here the end of the list. The reference
    // is taken anew in each round, as a later insertion may move the slides.
    lm::Slide& s = deck.slides[deck.insert_slide(deck.layouts[1].id, deck.slides.size())];
    for (auto& sh : s.shapes) {
      if (!sh.placeholder || !sh.text) continue;
      // The title placeholder gets its own heading; each other placeholder with text gets the same
      // two lines, so body words repeat between slides and only titles and extras tell them apart.
      if (sh.placeholder->kind == lm::PhKind::Title) sh.text->set_text_keep_styles(titles[i]);
      else sh.text->set_text_keep_styles("Umsatz wuchs deutlich\nKosten sanken leicht");
    }
    s.notes = "Sprechernotiz Nummer " + std::to_string(i + 1);
  }
  // The hidden slide must be absent from the PDF, which leaves two pages for three slides, and
  // must come back still hidden from the resave.
  deck.slides[2].hidden = true;
  // Taken after the loop, when no more slides are inserted, so the reference holds while shapes
  // are added to it.
  lm::Slide& s = deck.slides[1];
  lm::Shape box = deck.new_text_box({600, 420, 300, 60}, "Zusatzfeld mit Hinweis");
  s.shapes.push_back(box);
  lm::Shape table = rect_shape(deck.new_id(), {60, 300, 500, 100});
  lm::Table t;
  t.cols = {250, 250};
  // Each string is one row and each word one cell: "Region Umsatz" gives two cells, matching the
  // two columns of 250 that fill the frame's width of 500. A third word would leave the row with
  // more cells than columns.
  for (const char* row : {"Region Umsatz", "Nord Hamburg"}) {
    lm::Row r;
    r.height = 40;
    std::istringstream words(row);
    for (std::string w; words >> w;) r.cells.push_back({one_run(w), lm::Fill::none(), 1, 1});
    t.rows.push_back(r);
  }
  t.border.color = lm::Color::rgb(0, 0, 0);
  table.kind = lm::Kind{t};
  s.shapes.push_back(table);
  lm::Shape a = deck.new_text_box({600, 300, 140, 40}, "Gruppiert");
  lm::Shape b = deck.new_preset_shape({760, 300, 140, 40}, "roundRect");
  b.text = one_run("Abgerundet");
  // The group is added only if group_shapes yields one. Its two texts then sit below the top
  // level, which is what the recursion in collect_words is there to reach.
  if (auto g = deck.group_shapes({a, b})) s.shapes.push_back(*g);
  return deck;
}

// Reduces text to the set of its words, so that line breaks, order and repeats do not matter when
// a PDF page is compared with a slide. Each ASCII character that is no letter or digit becomes a
// blank: "a-b, a" gives {a, b}. Bytes from 0x80 up are kept, so a UTF-8 letter such as ü does not
// split its word.
std::set<std::string> words_of(std::string_view text) {
  std::set<std::string> out;
  std::string t(text);
  // The cast to unsigned char is needed: std::isalnum is undefined for a negative value, which a
  // UTF-8 byte has where char is signed.
  for (char& c : t)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80)) c = ' ';
  std::istringstream in(t);
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

// Adds to `out` instead of returning a set, so one set gathers a whole tree of shapes. A shape's
// own text, its table cells and its children are looked at independently, and groups inside groups
// are followed to any depth.
void collect_words(const std::vector<lm::Shape>& shapes, std::set<std::string>& out) {
  for (const auto& s : shapes) {
    if (s.text)
      for (auto& w : words_of(s.text->plain_text())) out.insert(w);
    if (auto* t = std::get_if<lm::Table>(&s.kind.v))
      for (const auto& r : t->rows)
        for (const auto& c : r.cells)
          for (auto& w : words_of(c.text.plain_text())) out.insert(w);
    if (auto* kids = s.children()) collect_words(*kids, out);
  }
}

std::set<std::string> slide_words(const lm::Slide& s) {
  std::set<std::string> out;
  collect_words(s.shapes, out);
  return out;
}

// The number of pages LibreOffice is expected to print, as it leaves hidden slides out of a PDF: 2
// for text_deck with its three slides.
size_t visible(const lm::Deck& d) {
  return static_cast<size_t>(std::count_if(d.slides.begin(), d.slides.end(), [](const auto& s) { return !s.hidden; }));
}

// The name serves as file stem, as folder for the unpacked parts and as name of the PDF, so it
// must be unique within one list. The deck is kept beside it to compare the peer's output with.
struct Written {
  std::string name;
  lm::Deck deck;
};

std::vector<Written> peer_decks() {
  std::vector<Written> out;
  out.push_back({"text", text_deck()});
  out.push_back({"features", features_deck()});
  out.push_back({"showcase", lumivo_canvas::testing::showcase_deck()});
  out.push_back({"design", lumivo_canvas::testing::design_deck("Talvo")});
  // The size is set by hand here, so the page size check has one deck whose width and height do
  // not come from its builder.
  lm::Deck wide = lumivo_canvas::testing::gradient_dash_deck();
  wide.width = 1280;
  wide.height = 720;
  out.push_back({"wide", wide});
  return out;
}

// Writes every deck as <name>.pptx into `dir`.
void write_decks(const std::vector<Written>& decks, const fs::path& dir) {
  for (const auto& d : decks) write_bytes(dir / (d.name + ".pptx"), export_ok(d.deck));
}

// Collects every finding and prints them one per line, or OK, so a failed comparison shows what is
// wrong. XML that does not parse raises instead and ends the script before OK. The 56 is the
// length of the declaration, 55 characters and its line break; the body after it must hold no
// further break. Relationship targets are resolved against the folder above _rels: from
// ppt/slides/_rels/slide1.xml.rels, ../media/a.png becomes ppt/media/a.png. Outside targets are
// skipped, as no entry stands for them.
constexpr const char* kPythonCheck = R"PY(
import sys, zipfile, posixpath
import xml.etree.ElementTree as ET
REL = '{http://schemas.openxmlformats.org/package/2006/relationships}'
CT = '{http://schemas.openxmlformats.org/package/2006/content-types}'
errors = []
for path in sys.argv[1:]:
    z = zipfile.ZipFile(path)
    infos = z.infolist()
    names = [i.filename for i in infos]
    if names[:2] != ['[Content_Types].xml', '_rels/.rels']:
        errors.append(path + ': first entries ' + repr(names[:2]))
    if len(set(n.lower() for n in names)) != len(names):
        errors.append(path + ': names differ only in case')
    for i in infos:
        if i.date_time != (1980, 1, 1, 0, 0, 0):
            errors.append(path + ': ' + i.filename + ' dated ' + repr(i.date_time))
        if i.external_attr != 0 or i.comment or i.extra:
            errors.append(path + ': ' + i.filename + ' has attributes, a comment or extra fields')
        media = i.filename.startswith('ppt/media/')
        stored = media and i.filename[-4:] not in ('.bmp', '.emf', '.wmf', '.svg')
        want = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
        if i.compress_type != want:
            errors.append(path + ': ' + i.filename + ' compression ' + str(i.compress_type))
        if i.filename.endswith('.xml') or i.filename.endswith('.rels'):
            data = z.read(i.filename)
            if not data.startswith(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'):
                errors.append(path + ': ' + i.filename + ' declaration')
            if b'\n' in data[56:]:
                errors.append(path + ': ' + i.filename + ' has a line break after the declaration')
            ET.fromstring(data)
    types = ET.fromstring(z.read('[Content_Types].xml'))
    defaults = {d.get('Extension'): d.get('ContentType') for d in types.findall(CT + 'Default')}
    overrides = {o.get('PartName'): o.get('ContentType') for o in types.findall(CT + 'Override')}
    for o in overrides:
        if o[1:] not in names:
            errors.append(path + ': override of a missing part ' + o)
    for n in names:
        if n == '[Content_Types].xml':
            continue
        if '/' + n not in overrides and n.rsplit('.', 1)[-1] not in defaults:
            errors.append(path + ': no content type for ' + n)
        if n.endswith('.rels'):
            base = posixpath.dirname(posixpath.dirname(n))
            for r in ET.fromstring(z.read(n)).findall(REL + 'Relationship'):
                if r.get('TargetMode') == 'External':
                    continue
                target = posixpath.normpath(posixpath.join(base, r.get('Target')))
                if target not in names:
                    errors.append(path + ': ' + n + ' points at a missing ' + target)
print('\n'.join(errors) if errors else 'OK')
)PY";

TEST(PptxWritePeer, PythonReadsThePackages) {
  REQUIRE_TOOL(have_tool({"/usr/bin/python3", "--version"}), "python3");
  TempDir dir;
  auto decks = peer_decks();
  decks.push_back({"busy", lumivo_canvas::testing::busy_deck(40, 3)});
  write_decks(decks, dir.path());
  // With -c, Python sets sys.argv[0] to "-c", so the script's argv[1:] starts at the first
  // package. The interpreter is the same path that was probed above.
  std::vector<std::string> argv{"/usr/bin/python3", "-c", kPythonCheck};
  for (const auto& d : decks) argv.push_back((dir.path() / (d.name + ".pptx")).string());
  std::string out;
  EXPECT_TRUE(run_tool(argv, &out));
  EXPECT_EQ(out, "OK\n");
}

TEST(PptxWritePeer, UnzipAndXmllintAcceptEveryPart) {
  REQUIRE_TOOL(have_tool({"unzip", "-v"}), "unzip");
  REQUIRE_TOOL(have_tool({"xmllint", "--version"}), "xmllint (libxml2-utils)");
  TempDir dir;
  auto decks = peer_decks();
  write_decks(decks, dir.path());
  for (const auto& d : decks) {
    fs::path file = dir.path() / (d.name + ".pptx");
    // -t unpacks in memory and compares checksums. A failure here is only noted, while the real
    // unpacking below must succeed, since the walk over the folder needs it.
    EXPECT_TRUE(run_tool({"unzip", "-t", "-q", file.string()})) << d.name;
    fs::path out = dir.path() / d.name;
    ASSERT_TRUE(run_tool({"unzip", "-q", file.string(), "-d", out.string()})) << d.name;
    std::vector<std::string> argv{"xmllint", "--noout"};
    for (const auto& e : fs::recursive_directory_iterator(out))
      if (e.path().extension() == ".xml" || e.path().extension() == ".rels") argv.push_back(e.path().string());
    // Two entries are the program and its option, so more than 12 means at least 11 parts. Without
    // this, an almost empty package could pass because xmllint had little to read.
    ASSERT_GT(argv.size(), 12u);
    std::string msg;
    EXPECT_TRUE(run_tool(argv, &msg)) << d.name << ": " << msg;
  }
}

TEST(PptxWritePeer, LibreOfficeShowsTheSlidesTheirSizeAndTheirWords) {
  REQUIRE_TOOL(have_soffice(), "LibreOffice (libreoffice-impress-nogui)");
  REQUIRE_TOOL(have_pdf_tools(), "poppler-utils");
  TempDir dir;
  auto decks = peer_decks();
  write_decks(decks, dir.path());
  std::vector<std::string> argv = soffice_args(dir);
  // All decks go into one LibreOffice run. Each PDF takes the stem of its package, which is how
  // the loop below finds it again.
  argv.insert(argv.end(), {"--convert-to", "pdf", "--outdir", (dir.path() / "pdf").string()});
  for (const auto& d : decks) argv.push_back((dir.path() / (d.name + ".pptx")).string());
  ASSERT_TRUE(run_tool(argv, nullptr, 600));
  for (const auto& d : decks) {
    SCOPED_TRACE(d.name);
    fs::path pdf = dir.path() / "pdf" / (d.name + ".pdf");
    std::string info;
    ASSERT_TRUE(run_tool({"pdfinfo", pdf.string()}, &info)) << "LibreOffice did not convert it";
    size_t pages = 0;
    double w = 0, h = 0;
    std::istringstream in(info);
    for (std::string line; std::getline(in, line);) {
      // stoul skips the blanks after the label. "Page size:" does not start with "Pages:", so the
      // two tests cannot take each other's line; if a line is missing, the zeros set above fail
      // the comparisons.
      if (line.starts_with("Pages:")) pages = std::stoul(line.substr(6));
      if (line.starts_with("Page size:")) std::sscanf(line.c_str(), "Page size: %lf x %lf", &w, &h);
    }
    EXPECT_EQ(pages, visible(d.deck));
    // pdfinfo reports points and the deck's numbers are compared with them directly, so one deck
    // unit is one point. Half a point is left for rounding in the conversion.
    EXPECT_NEAR(w, d.deck.width, 0.5);
    EXPECT_NEAR(h, d.deck.height, 0.5);
    // Pictures of LibreOffice's pages to look at.
    const fs::path shots = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pptx" / "libreoffice";
    fs::create_directories(shots);
    // The result is ignored on purpose of the check: these pictures are for people, and no
    // expectation rests on them.
    run_tool({"pdftoppm", "-r", "40", "-png", pdf.string(), (shots / d.name).string()});
    // Only the plain text deck is compared word by word; for the others the number and size of the
    // pages is the whole check.
    if (d.name != "text") continue;
    std::string text;
    ASSERT_TRUE(run_tool({"pdftotext", pdf.string(), "-"}, &text));
    std::vector<std::string> page_texts;
    std::istringstream pages_in(text);
    // pdftotext ends each page with a form feed, so splitting there gives one entry per page.
    for (std::string p; std::getline(pages_in, p, '\f');) page_texts.push_back(p);
    // Counts printed pages, not slides: a hidden slide is skipped without advancing it, which
    // keeps later slides in step with their pages.
    size_t page = 0;
    for (const auto& slide : d.deck.slides) {
      if (slide.hidden) continue;
      ASSERT_LT(page, page_texts.size());
      auto shown = words_of(page_texts[page]);
      // One direction only: every word of the slide must be on the page, but the page may show
      // more, such as a footer or number.
      for (const auto& w : slide_words(slide)) EXPECT_TRUE(shown.contains(w)) << "page " << page + 1 << ": " << w;
      ++page;
    }
  }
}

TEST(PptxWritePeer, LibreOfficeConvertsToOdp) {
  REQUIRE_TOOL(have_soffice(), "LibreOffice (libreoffice-impress-nogui)");
  TempDir dir;
  write_bytes(dir.path() / "text.pptx", export_ok(text_deck()));
  std::vector<std::string> argv = soffice_args(dir);
  argv.insert(argv.end(), {"--convert-to", "odp", "--outdir", (dir.path() / "odp").string(),
                           (dir.path() / "text.pptx").string()});
  ASSERT_TRUE(run_tool(argv, nullptr, 300));
  std::string content;
  // -p writes the single entry to standard output, so nothing needs unpacking to disk.
  ASSERT_TRUE(run_tool({"unzip", "-p", (dir.path() / "odp" / "text.odp").string(), "content.xml"}, &content));
  // This searches the raw XML, so each phrase has to stand there in one piece, not split by markup
  // between its words.
  EXPECT_NE(content.find("Quartalsbericht Vertrieb"), std::string::npos);
  EXPECT_NE(content.find("Zusatzfeld mit Hinweis"), std::string::npos);
}

TEST(PptxWritePeer, ALibreOfficeResaveKeepsTheTexts) {
  REQUIRE_TOOL(have_soffice(), "LibreOffice (libreoffice-impress-nogui)");
  TempDir dir;
  const lm::Deck deck = text_deck();
  // LibreOffice keeps the stem, so the copy is called text.pptx too. Separate folders for source
  // and result keep one from overwriting the other.
  fs::create_directories(dir.path() / "ours");
  write_bytes(dir.path() / "ours" / "text.pptx", export_ok(deck));
  std::vector<std::string> argv = soffice_args(dir);
  // The part after the colon names the export filter LibreOffice is to use for the pptx ending.
  argv.insert(argv.end(), {"--convert-to", "pptx:Impress MS PowerPoint 2007 XML", "--outdir",
                           (dir.path() / "resaved").string(), (dir.path() / "ours" / "text.pptx").string()});
  ASSERT_TRUE(run_tool(argv, nullptr, 300));
  auto back = lumivo_pptx::import_pptx(read_bytes(dir.path() / "resaved" / "text.pptx"));
  ASSERT_TRUE(back) << back.error().text();
  // Stops here on a different count, since the loop indexes both lists with the same i.
  ASSERT_EQ(back->deck.slides.size(), deck.slides.size());
  for (size_t i = 0; i < deck.slides.size(); ++i) {
    // Here the sets must be equal, so lost words and added ones both fail; where on the slide a
    // word stands is not compared.
    EXPECT_EQ(slide_words(back->deck.slides[i]), slide_words(deck.slides[i])) << "slide " << i + 1;
    EXPECT_EQ(back->deck.slides[i].notes, deck.slides[i].notes);
    EXPECT_EQ(back->deck.slides[i].hidden, deck.slides[i].hidden);
  }
}

}  // namespace
