/*
 * Exports documents to PDF bytes and judges the result from outside the exporter. A test builds or
 * loads a Document, passes it to export_document_pdf with the fonts of testing::fonts(), writes
 * the bytes to a file and lets command line tools report on pages, fonts, words, glyphs or pixels.
 * What they report is compared with fixed values, with a second layout of the same document made
 * by testing::lay, or with LibreOffice's output. Tests that need an outside tool skip when it is
 * absent. Font families named by a document must be taken and registered before the export that
 * should use them.
 */
#include "vantrel/layout/pdf.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shared/gui/tests/mixed_line.hpp"
#include "shared/platform/process.hpp"
#include "vantrel/doc/load_save.hpp"
#include "shared/platform/tests/allocation_cap.hpp"
#include <sstream>
#include "vantrel/layout/tests/fixture.hpp"


namespace vantrel_layout {
namespace {

using testing::para;
using vantrel_doc::Document;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphList;

// The shell's `command -v` exits with 0 when it finds the tool, and both its outputs are discarded
// so that a skipped test stays quiet. The name goes into the command line unquoted, so pass a
// plain program name.
bool on_path(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Owns a fresh directory and deletes it with its contents at the end of the scope. Whatever a test
// still needs from it has to be read before then.
struct TempDir {
  std::filesystem::path dir;
  TempDir() {
    // mkdtemp overwrites the X's in place and returns this same buffer, so it has to be a writable
    // array and not a pointer to a literal.
    char t[] = "/tmp/vantrel-pdf-XXXXXX";
    dir = mkdtemp(t);
  }
  ~TempDir() { std::filesystem::remove_all(dir); }
};

// A program that could not be run gives an empty string, just like one that printed nothing. A
// check that some text is absent therefore proves something only beside a check that other text is
// present.
std::string run(const std::vector<std::string>& argv) {
  auto r = platform::run_program(argv);
  return r ? r->out : std::string();
}

Document sample() {
  Document d;
  // Makes the title paragraph 0, whatever a new Document starts with; the position check in
  // PagesFontsAndWordsMatchTheLayout relies on that index.
  d.body.clear();
  Paragraph title = para("Quarterly report", vantrel_doc::ParagraphStyle::Title);
  d.body.push_back(title);
  Paragraph item = para("Numbered item");
  item.list = vantrel_doc::ListInfo{vantrel_doc::ListKind::Numbered, 0};
  d.body.push_back(item);
  Paragraph bold = para("Bold words and a ");
  bold.runs[0].format.bold = true;
  auto link = vantrel_doc::TextRun::make("link");
  link.format.link = vantrel_doc::SharedText("https://example.org");
  bold.runs.push_back(link);
  d.body.push_back(bold);
  // 70 paragraphs of 40 words fill more than one page, which the "Page 2" check needs. Each word
  // is distinct: i = 3 and w = 7 give "text3w7".
  for (int i = 0; i < 70; ++i) {
    std::string s;
    for (int w = 0; w < 40; ++w) s += "text" + std::to_string(i) + "w" + std::to_string(w) + " ";
    d.body.push_back(para(s));
  }
  Paragraph h = para("Page ");
  vantrel_doc::TextRun f;
  // The stored "1" is just the field's text in the document. The header is expected to read "Page
  // 2" further on, so the export has to put in the number of the page being drawn.
  f.text = "1";
  f.field = vantrel_doc::FieldKind::Page;
  h.runs.push_back(f);
  d.header = ParagraphList{h};
  d.watermark_text = "ENTWURF";
  d.page_border = true;
  d.page_color = vantrel_doc::Rgb{250, 245, 230};
  return d;
}

TEST(Pdf, RefusesAnInvalidPageSize) {
  Document d;
  // NaN needs its own case because every ordered comparison with it is false: a test such as `w <=
  // 0` lets it through. Infinity likewise passes a test for positive numbers.
  for (float w : {0.f, -5.f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    d.page_width = w;
    auto r = export_document_pdf(testing::fonts().system, testing::fonts().set, d);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Ungültige Seitengröße");
  }
}

// Memory that runs out while a long line is laid out for the PDF ends the
// export with its failure, and the next export works again.
TEST(Pdf, AnExportThatRunsOutOfMemoryFails) {
  Document d;
  // One unbroken word of 400000 letters, so there is no space to break at until its end. The text
  // alone is larger than the cap below, 256u << 10 = 262144 bytes.
  d.body = {para(std::string(400000, 'x') + " end")};
  {
    // The cap lives in its own block: the document is built before it starts, and it is gone
    // before the second export, which must have its memory again.
    platform::testing::AllocationCap cap(256u << 10);
    auto r = export_document_pdf(testing::fonts().system, testing::fonts().set, d);
    ASSERT_FALSE(r);
    // \xC3\xBC is "ü" in UTF-8. A hex escape runs on for as long as hex digits follow, and the "r"
    // after it ends it here.
    EXPECT_EQ(r.error(), "Nicht genug Speicher f\xC3\xBCr das PDF");
  }
  d.body = {para("A short line.")};
  auto again = export_document_pdf(testing::fonts().system, testing::fonts().set, d);
  ASSERT_TRUE(again) << again.error();
  EXPECT_TRUE(again->starts_with("%PDF"));
}

// The yardstick is the layout that testing::lay makes of the same document: page count and word
// position in the PDF have to agree with it.
TEST(Pdf, PagesFontsAndWordsMatchTheLayout) {
  for (const char* tool : {"qpdf", "pdfinfo", "pdftotext", "pdffonts"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  auto& f = testing::fonts();
  Document d = sample();
  auto pdf = export_document_pdf(f.system, f.set, d);
  ASSERT_TRUE(pdf) << pdf.error();
  // Kept for a person to look at.
  auto dir = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_layout";
  std::filesystem::create_directories(dir);
  auto path = dir / "sample.pdf";
  std::ofstream(path, std::ios::binary) << *pdf;
  // qpdf exits with 0 when it finds neither errors nor warnings, so a mere warning fails this too.
  EXPECT_EQ(std::system(("qpdf --check '" + path.string() + "' >/dev/null").c_str()), 0);
  PageLayout l = testing::lay(d);
  std::string info = run({"pdfinfo", path.string()});
  auto pages_at = info.find("Pages:");
  ASSERT_NE(pages_at, std::string::npos) << info;
  // The 6 skips "Pages:"; stoul then passes over the blanks and stops at the end of the number.
  EXPECT_EQ(std::stoul(info.substr(pages_at + 6)), l.page_count) << info;
  // A4 in points: 210 mm / 25.4 * 72 = 595.276 and 297 mm / 25.4 * 72 = 841.89.
  EXPECT_NE(info.find("595.276 x 841.89 pts"), std::string::npos) << info;
  // Each face once.
  std::string fonts = run({"pdffonts", path.string()});
  std::istringstream lines(fonts);
  std::string line;
  // An embedded subset is listed as six letters, a plus and the face name, for example
  // "ABCDEF+Name-Bold". So '+' sits at index 6 and the name runs from 7 to the first space. The
  // heading and the dashed rule have no plus there and are passed over. A count of 2 would mean
  // that a face was embedded twice.
  std::map<std::string, int> names;
  while (std::getline(lines, line))
    if (line.size() > 8 && line[6] == '+') ++names[line.substr(7, line.find(' ') - 7)];
  EXPECT_GE(names.size(), 2u) << fonts;
  for (const auto& [n, c] : names) EXPECT_EQ(c, 1) << n << "\n" << fonts;
  // Words of the first body paragraph land where the layout put them.
  std::string bbox = run({"pdftotext", "-bbox", "-f", "1", "-l", "1", path.string(), "-"});
  const LaidParagraph& lp = l.paragraphs[0];
  const auto& g = *lp.galley;
  // Carets are measured from the left of the paragraph's piece, so the piece's own x is added to
  // get a position on the page.
  float want_x = lp.pieces[0].x + g.rows[0].carets[0];
  auto at = bbox.find(">Quarterly<");
  ASSERT_NE(at, std::string::npos) << bbox.substr(0, 2000);
  // Searching backwards from the word finds the nearest xMin before it, which is the one in that
  // word's own tag. Its six characters are skipped, and stof stops at the closing quote.
  auto xmin = bbox.rfind("xMin=\"", at);
  float got_x = std::stof(bbox.substr(xmin + 6));
  EXPECT_NEAR(got_x, want_x, 0.5);
  std::string text = run({"pdftotext", "-layout", path.string(), "-"});
  std::string raw = run({"pdftotext", "-raw", "-f", "1", "-l", "1", path.string(), "-"});
  // Rotated letters can come out scattered over several lines, so breaks and spaces are removed
  // before the watermark is looked for as one string.
  std::erase_if(raw, [](char c) { return c == '\n' || c == ' '; });
  EXPECT_NE(raw.find("ENTWURF"), std::string::npos) << "the rotated watermark";
  EXPECT_NE(text.find("Page 2"), std::string::npos) << "the header numbers each page";
  EXPECT_NE(text.find("1."), std::string::npos) << "the list label";
}

// A Word file's cell backgrounds and lines are drawn, below the cell's
// text: a dark cell with white text reads as LibreOffice shows it.
// A PDF's first page at 72 dpi, a pixel per point.
struct Raster {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Pixels lie row by row, three bytes each: with w = 595, at(10, 2) starts at byte (2 * 595 + 10)
  // * 3 = 3600. Fractions are cut off, so 25.5 reads column 25. The indices are not checked, so
  // the point has to lie on the page.
  std::array<int, 3> at(float x, float y) const {
    const std::size_t k = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
    return {px[k], px[k + 1], px[k + 2]};
  }
};

// Has pdftoppm draw the page as a binary PPM and reads that back; -singlefile keeps the page
// number out of the file name, so it is page.ppm. If no such file came out, the magic stays empty
// and the Raster has w = 0, which callers must rule out before calling at().
Raster first_page(const std::string& pdf) {
  TempDir tmp;
  std::ofstream(tmp.dir / "page.pdf", std::ios::binary) << pdf;
  run({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", (tmp.dir / "page.pdf").string(),
       (tmp.dir / "page").string()});
  std::ifstream in(tmp.dir / "page.ppm", std::ios::binary);
  std::string magic;
  Raster r;
  int max = 0;
  in >> magic >> r.w >> r.h >> max;
  // Takes the single whitespace byte that ends the header. `>>` leaves it in the stream, and
  // reading it as a pixel would shift every colour by one byte.
  in.get();
  if (magic != "P6") return {};
  r.px.resize(std::size_t(r.w) * r.h * 3);
  in.read(reinterpret_cast<char*>(r.px.data()), std::streamsize(r.px.size()));
  return r;
}

TEST(Pdf, CellBackgroundsAndLinesAreDrawn) {
  if (!on_path("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  auto& f = testing::fonts();
  Document d;
  d.file_styles.emplace();
  Paragraph cell = para("white on blue");
  cell.runs[0].format.color = vantrel_doc::Rgb{0xFF, 0xFF, 0xFF};
  cell.cell = vantrel_doc::CellRef{1, 0, 0};
  d.header = ParagraphList{cell, para("")};
  vantrel_doc::TableDef def{{200}, 1};
  def.fills = {{vantrel_doc::Rgb{0, 0, 0x66}}};
  // The third entry is the line below the cell: the check further down expects its red at the
  // box's y1.
  def.cell_borders = {{vantrel_doc::CellBorders{{}, {}, {3, {0xFF, 0, 0}}, {}}}};
  d.tables.push_back(def);
  auto pdf = export_document_pdf(f.system, f.set, d);
  ASSERT_TRUE(pdf) << pdf.error();
  const Raster page = first_page(*pdf);
  ASSERT_GT(page.w, 0);
  // At 72 dpi a pixel is a point, so the coordinates of this layout can be used on the raster
  // unconverted.
  PageLayout l = testing::lay(d);
  ASSERT_FALSE(l.cell_boxes.empty());
  const CellBox& b = l.cell_boxes[0];
  auto at = [&](float x, float y) { return page.at(x, y); };
  // The point is near the right edge, clear of the short text, and just under the top, so it shows
  // the plain fill and can be compared exactly.
  EXPECT_EQ(at(b.x1 - 3, b.y0 + 2), (std::array<int, 3>{0, 0, 0x66})) << "the background";
  auto line = at((b.x0 + b.x1) / 2, b.y1);
  // Ranges, since the edge of a line may be blended with its surroundings. Little blue together
  // with much red rules out both the fill (red 0, blue 102) and white paper (blue 255).
  EXPECT_GT(line[0], 200) << "the red line below";
  EXPECT_LT(line[2], 60);
}

// A page border is drawn as the Word file gives it, side by side; the
// program's own is a box on all four sides.
TEST(Pdf, PageBordersAreDrawnAsTheFileGivesThem) {
  if (!on_path("pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed";
  auto& f = testing::fonts();
  // White paper is neither dark nor red, and black is dark but not red, so the two tests tell the
  // two kinds of border apart.
  auto dark = [](std::array<int, 3> c) { return c[0] < 120 && c[1] < 120 && c[2] < 120; };
  auto red = [](std::array<int, 3> c) { return c[0] > 150 && c[1] < 80 && c[2] < 80; };
  Document own;
  own.page_border = true;
  auto pdf = export_document_pdf(f.system, f.set, own);
  ASSERT_TRUE(pdf) << pdf.error();
  Raster page = first_page(*pdf);
  ASSERT_GT(page.w, 0);
  const float mid_x = page.w / 2.f, mid_y = page.h / 2.f;
  // A thin line 24 pt in: the darkest pixel across it, one point either side.
  auto darkest = [&](float x, float y, bool upright) {
    std::array<int, 3> best{255, 255, 255};
    for (int d = -1; d <= 1; ++d) {
      const auto c = upright ? page.at(x + d, y) : page.at(x, y + d);
      if (c[0] + c[1] + c[2] < best[0] + best[1] + best[2]) best = c;
    }
    return best;
  };
  EXPECT_TRUE(dark(darkest(24, mid_y, true)));
  EXPECT_TRUE(dark(darkest(page.w - 24.f, mid_y, true)));
  EXPECT_TRUE(dark(darkest(mid_x, 24, false)));
  EXPECT_TRUE(dark(darkest(mid_x, page.h - 24.f, false)));

  auto file = vantrel_doc::load_document(std::filesystem::path(QUENLOFT_SOURCE_DIR) /
                                         "vantrel/doc/tests/data/census/page_border_one_side.docx");
  ASSERT_TRUE(file) << file.error();
  pdf = export_document_pdf(f.system, f.set, *file);
  ASSERT_TRUE(pdf) << pdf.error();
  page = first_page(*pdf);
  // A red line of 3 pt, 24 pt from the paper's left edge, from the text's
  // top to its bottom, and no other.
  EXPECT_TRUE(red(page.at(25.5f, mid_y)));
  // The line covers x from 24 to 27, so 25.5 is its middle. Its ends are pinned to the text's
  // edges from both sides: 2 pt inside them is red, and in the next check 2 pt outside is not.
  EXPECT_TRUE(red(page.at(25.5f, file->margin_top + 2)) && red(page.at(25.5f, page.h - file->margin_bottom - 2)));
  EXPECT_FALSE(red(page.at(25.5f, file->margin_top - 2)) || red(page.at(25.5f, page.h - file->margin_bottom + 2)));
  // Three points to either side of the line, which bounds its width.
  EXPECT_FALSE(red(page.at(21, mid_y)) || red(page.at(30, mid_y)));
  // On the other three sides, 25 pt in is where a border like the left one would run.
  for (auto [x, y] : {std::pair{mid_x, 25.f}, {page.w - 25.f, mid_y}, {mid_x, page.h - 25.f}})
    EXPECT_FALSE(dark(page.at(x, y)) || red(page.at(x, y))) << x << ", " << y;
}

// What the file hides is not printed, in the body or the header.
TEST(Pdf, HiddenTextIsLeftOut) {
  if (!on_path("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  auto& f = testing::fonts();
  Document d;
  d.body.clear();
  Paragraph p = para("Sichtbar ");
  auto secret = vantrel_doc::TextRun::make("GEHEIMNOTIZ");
  // The hidden mark is set as the raw Word property kept with the run, and the export has to
  // honour it from there.
  secret.format.kept.set("vanish", "<w:vanish/>");
  p.runs.push_back(secret);
  p.runs.push_back(vantrel_doc::TextRun::make(" danach"));
  d.body.push_back(p);
  d.header = ParagraphList{p};
  auto pdf = export_document_pdf(f.system, f.set, d);
  ASSERT_TRUE(pdf) << pdf.error();
  TempDir tmp;
  std::ofstream(tmp.dir / "hidden.pdf", std::ios::binary) << *pdf;
  const std::string text = run({"pdftotext", (tmp.dir / "hidden.pdf").string(), "-"});
  // Finding the words around the hidden run shows that the text was really extracted; an empty
  // result would pass the last check by itself.
  EXPECT_NE(text.find("Sichtbar"), std::string::npos) << text;
  EXPECT_NE(text.find("danach"), std::string::npos) << text;
  EXPECT_EQ(text.find("GEHEIM"), std::string::npos) << text;
}

// What pdffonts lists for the PDF of `d`, once the families it took are
// registered; empty when the export fails.
std::string embedded_fonts(const Document& d) {
  auto& f = testing::fonts();
  (void)f.system.set_definitions(register_fonts(f.set, f.system.definitions()));
  auto pdf = export_document_pdf(f.system, f.set, d);
  if (!pdf) return {};
  TempDir dir;
  const auto path = dir.dir / "fonts.pdf";
  std::ofstream(path, std::ios::binary) << *pdf;
  return run({"pdffonts", path.string()});
}

// Installed families a document names are used, not stand-ins, whether
// or not they are among the well-known ones: the PDF embeds each one's face.
TEST(Pdf, InstalledFamiliesAreEmbeddedUnderTheirOwnNames) {
  for (const char* tool : {"pdffonts", "fc-list"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  // Left is the name as the document writes it, right the start of the face name expected in the
  // PDF. "nimbus mono ps" is in small letters to show that case does not matter.
  const std::pair<const char*, const char*> rows[] = {
      {"DejaVu Serif", "DejaVuSerif"}, {"C059", "C059"}, {"nimbus mono ps", "NimbusMonoPS"},
      {"Liberation Sans Narrow", "LiberationSansNarrow"}, {"Noto Sans Mono", "NotoSansMono"}};
  auto& f = testing::fonts();
  Document d;
  d.body.clear();
  std::vector<const char*> expected;
  for (const auto& [family, face] : rows) {
    // fc-list prints nothing for a family that is not installed. Such a row is left out, so the
    // test runs with whatever part of the list the machine has.
    if (run({"fc-list", std::string(family) + ":", "family"}).empty()) continue;
    Paragraph p = para(std::string("Text in ") + family);
    p.runs[0].format.font = vantrel_doc::SharedText(family);
    d.body.push_back(p);
    expected.push_back(face);
  }
  if (expected.empty()) GTEST_SKIP() << "none of the families is installed";
  EXPECT_TRUE(take_document_families(f.set, d));
  // The result tells whether there was something new to take, so the same document gives false the
  // second time.
  EXPECT_FALSE(take_document_families(f.set, d)) << "taken once";
  const std::string fonts = embedded_fonts(d);
  ASSERT_FALSE(fonts.empty());
  // The plus ends the subset tag, so the name has to begin there; what follows is left open, and
  // "+NimbusMonoPS" also matches "+NimbusMonoPS-Regular".
  for (const char* face : expected) EXPECT_NE(fonts.find(std::string("+") + face), std::string::npos) << face << "\n" << fonts;
}

// Hebrew and Arabic words inside a line: their glyphs lie from the left as
// HarfBuzz shapes each run in its own direction (the Arabic letters joined),
// and pdftotext gives the words as written.
TEST(Pdf, RightToLeftWordsReadInTheirOwnOrder) {
  for (const char* tool : {"mutool", "pdftotext"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  auto& f = testing::fonts();
  Document d;
  d.body.clear();
  Paragraph p = para(std::string(mixed_line::kText));
  p.runs[0].format.font = vantrel_doc::SharedText("DejaVu Sans");
  p.runs[0].format.size = 12;  // one line on the page
  d.body.push_back(p);
  // The same order as in embedded_fonts, written out because this test needs the PDF itself: take
  // the family, register it, then export.
  take_document_families(f.set, d);
  (void)f.system.set_definitions(register_fonts(f.set, f.system.definitions()));
  auto pdf = export_document_pdf(f.system, f.set, d);
  ASSERT_TRUE(pdf) << pdf.error();
  auto dir = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_layout";
  std::filesystem::create_directories(dir);
  const auto path = dir / "right-to-left.pdf";
  std::ofstream(path, std::ios::binary) << *pdf;
  const std::string trace = run({"mutool", "trace", path.string()});
  const auto glyphs = mixed_line::traced_glyphs(trace);
  // -1 means that no glyph differs. The check after it demands a difference from as_it_was(),
  // which shows that the comparison can tell two orders apart.
  EXPECT_EQ(mixed_line::first_difference(glyphs, mixed_line::shape()), -1) << trace;
  EXPECT_NE(mixed_line::first_difference(glyphs, mixed_line::as_it_was()), -1);
  const std::string text = run({"pdftotext", path.string(), "-"});
  EXPECT_EQ(mixed_line::words(text), mixed_line::words_as_written()) << text;
}

// A family that is not installed takes the face fontconfig substitutes for
// it, as LibreOffice shows such a document: a serif stands in for Bookman
// Old Style. A name fontconfig knows nothing of still goes by its kind.
TEST(Pdf, MissingFamiliesTakeTheFaceFontconfigPutsInTheirPlace) {
  for (const char* tool : {"pdffonts", "fc-match"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  // rfind with position 0 matches at the very start or not at all, so this skips unless the
  // substitute's name begins with "URW Bookman".
  if (run({"fc-match", "Bookman Old Style", "family"}).rfind("URW Bookman", 0) != 0) GTEST_SKIP() << "URW Bookman is not installed";
  auto& f = testing::fonts();
  Document d;
  d.body.clear();
  for (const char* family : {"Bookman Old Style", "Qzxv Nowhere Grotesk"}) {
    Paragraph p = para(std::string("Text in ") + family);
    p.runs[0].format.font = vantrel_doc::SharedText(family);
    // Bold has to carry over to the substitute, which is why the Demi face is expected at the end.
    p.runs[0].format.bold = true;
    d.body.push_back(p);
  }
  take_document_families(f.set, d);
  EXPECT_FALSE(f.set.has("Qzxv Nowhere Grotesk"));
  // For a name without a substitute the answer is the set's default sans family, or Arial if the
  // set has none.
  EXPECT_EQ(classify_family(f.set, "Qzxv Nowhere Grotesk"), f.set.default_sans.empty() ? "Arial" : f.set.default_sans);
  const std::string fonts = embedded_fonts(d);
  ASSERT_FALSE(fonts.empty());
  EXPECT_NE(fonts.find("+URWBookman-Demi"), std::string::npos) << "the bold face of the stand-in\n" << fonts;
}

}  // namespace
}  // namespace vantrel_layout

namespace vantrel_layout {
namespace {

// Splits at any whitespace, including the form feeds pdftotext puts between pages. Two PDFs that
// break lines or pages differently can thus still give equal lists.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A DOCX written by python-docx: our PDF has the page count of our layout,
// passes qpdf, and holds the same words in the same order as LibreOffice's
// PDF of the file.
TEST(Pdf, DocxFromPythonDocxMatchesLibreOfficesWords) {
  for (const char* tool : {"qpdf", "pdfinfo", "pdftotext", "soffice"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  if (std::system("/usr/bin/python3 -c 'import docx' 2>/dev/null") != 0) GTEST_SKIP() << "python3-docx is not installed";
  TempDir tmp;
  auto docx = tmp.dir / "peer.docx";
  // The script stands in double quotes for the shell and so uses single quotes inside; the target
  // path arrives as sys.argv[1]. It writes 6 chapters of one heading and 4 paragraphs, 30
  // paragraphs in all.
  std::string py = "/usr/bin/python3 -c \"import docx,sys\n"
                   "d=docx.Document()\n"
                   "for c in range(6):\n"
                   "  d.add_heading('Chapter %d' % (c+1), level=1)\n"
                   "  for k in range(4):\n"
                   "    p=d.add_paragraph('Paragraph %d of chapter %d holds plain words ' % (k+1, c+1) + 'and more words ' * 12)\n"
                   "    p.add_run('bold ending').bold=True\n"
                   "d.save(sys.argv[1])\n\" '" + docx.string() + "'";
  ASSERT_EQ(std::system(py.c_str()), 0);
  auto doc = vantrel_doc::load_document(docx);
  ASSERT_TRUE(doc) << doc.error();
  auto& f = testing::fonts();
  auto pdf = export_document_pdf(f.system, f.set, *doc);
  ASSERT_TRUE(pdf);
  auto ours = tmp.dir / "ours.pdf";
  std::ofstream(ours, std::ios::binary) << *pdf;
  EXPECT_EQ(std::system(("qpdf --check '" + ours.string() + "' >/dev/null").c_str()), 0);
  std::string info = run({"pdfinfo", ours.string()});
  auto at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::stoul(info.substr(at + 6)), testing::lay(*doc).page_count);
  // A profile of its own keeps soffice apart from the user's settings and from an instance already
  // running. Changing into the directory first makes peer.pdf land there.
  std::string convert = "cd '" + tmp.dir.string() + "' && soffice -env:UserInstallation=file://" +
                        (tmp.dir / "profile").string() + " --headless --convert-to pdf peer.docx >/dev/null 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  auto theirs = words_of(run({"pdftotext", (tmp.dir / "peer.pdf").string(), "-"}));
  auto mine = words_of(run({"pdftotext", ours.string(), "-"}));
  EXPECT_EQ(mine, theirs);
}

}  // namespace
}  // namespace vantrel_layout
