// The export entry as peers see its files: pages and their sizes, hidden
// slides and ranges, notes pages, fonts, document information and link
// annotations, checked with qpdf and poppler's tools.

#include "lumivo/pdf/export.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/pdf/finish.hpp"
#include "lumivo/pdf/tests/pdf_fixture.hpp"

namespace {

using namespace pdf_test;
using lumivo_pdf::PdfExportOptions;
using lumivo_pdf::SlideSelection;
using json = nlohmann::json;

// Every object of `qpdf --json=2` whose value is a dictionary.
std::vector<json> dictionaries(const json& doc) {
  // In qpdf's version 2 JSON the "qpdf" array holds a header at index 0 and the object map at
  // index 1. Streams carry "stream" instead of "value" and are skipped, while the trailer has a
  // "value" and is included. Output without the "qpdf" key gives an empty list.
  std::vector<json> out;
  if (!doc.contains("qpdf")) return out;
  for (const auto& [key, obj] : doc["qpdf"][1].items())
    if (obj.contains("value") && obj["value"].is_object()) out.push_back(obj["value"]);
  return out;
}

// The result follows the JSON's sorted keys, in which "obj:10 0 R" comes before "obj:9 0 R", so it
// says nothing about the order of the shapes. Tests must pick a link by its target.
std::vector<json> link_annotations(const json& doc) {
  std::vector<json> out;
  for (const auto& d : dictionaries(doc))
    if (d.value("/Subtype", "") == "/Link") out.push_back(d);
  return out;
}

json info(const json& doc) {
  // The trailer names the dictionary by reference, for example "5 0 R", and the object map files
  // it under "obj:5 0 R". The document must have an /Info entry, since neither lookup has a
  // default.
  const std::string ref = doc["qpdf"][1]["trailer"]["value"]["/Info"];
  return doc["qpdf"][1]["obj:" + ref]["value"];
}

// The file lies inside dir, so a caller keeps the whole struct for as long as it reads the path.
struct Written {
  TempDir dir;
  fs::path file;
};

// Exports, writes and checks the file with qpdf.
std::unique_ptr<Written> written(const lumivo_model::Deck& deck, const PdfExportOptions& o = {}, bool fallback = false) {
  auto w = std::make_unique<Written>();
  w->file = w->dir / "out.pdf";
  write_file(w->file, export_ok(deck, o, fallback));
  std::string report;
  // An EXPECT rather than an ASSERT, because ASSERT cannot be used in a function that returns a
  // value. The caller gets the file even when qpdf complains.
  EXPECT_TRUE(qpdf_check(w->file, &report)) << report;
  return w;
}

TEST(PdfExport, ShowcaseDeckPassesQpdfEmbedsEachFaceOnceAndKeepsItsPages) {
  PDF_REQUIRE_TOOL("qpdf");
  PDF_REQUIRE_TOOL("pdffonts");
  const lumivo_model::Deck deck = lumivo_canvas::testing::showcase_deck();
  for (bool fallback : {false, true}) {
    const auto bytes = export_ok(deck, {}, fallback);
    // These two files go to the artefacts directory instead of a TempDir, under a separate name
    // for each mode so that the second pass does not overwrite the first.
    const fs::path out = artefacts() / (fallback ? "showcase-fallback.pdf" : "showcase.pdf");
    write_file(out, bytes);
    std::string report;
    EXPECT_TRUE(qpdf_check(out, &report)) << report;
    size_t visible = 0;
    for (const auto& s : deck.slides) visible += s.hidden ? 0 : 1;
    const auto sizes = page_sizes(out);
    ASSERT_EQ(sizes.size(), visible);
    for (auto [w, h] : sizes) {
      EXPECT_NEAR(w, deck.width, 0.01);
      EXPECT_NEAR(h, deck.height, 0.01);
    }
    // pdffonts: a header of two lines, then one line per font.
    const Tool fonts_listed = run({"pdffonts", out.string()});
    std::vector<std::string> names;
    std::istringstream in(fonts_listed.out);
    std::string line;
    // Takes the face name without its subset tag: in "ABCDEF+DejaVuSans " the plus is at 6 and the
    // space at 17, so 17 - 6 - 1 = 10 characters are read from 7. Without a plus, npos + 1 wraps
    // to 0 and the whole name up to the space is taken.
    for (int i = 0; std::getline(in, line); ++i)
      if (i >= 2 && !line.empty()) names.push_back(line.substr(line.find('+') + 1, line.find(' ') - line.find('+') - 1));
    if (fallback) {
      EXPECT_TRUE(names.empty()) << fonts_listed.out;
    } else {
      EXPECT_FALSE(names.empty());
      // Two subsets of one face carry different tags but the same name once the tag is cut off, so
      // a face embedded twice makes the set smaller than the list.
      std::set<std::string> unique(names.begin(), names.end());
      EXPECT_EQ(unique.size(), names.size()) << fonts_listed.out;
      // The three columns say embedded, subset and with a Unicode map. One font line with all
      // three is enough here.
      EXPECT_NE(fonts_listed.out.find(" yes yes yes "), std::string::npos) << fonts_listed.out;
    }
  }
}

TEST(PdfExport, SlideFilter) {
  lumivo_model::Deck deck = blank_deck(5);
  deck.slides[2].hidden = true;
  struct Case {
    SlideSelection sel;
    bool hidden;
    std::vector<size_t> pages;
  };
  // Ranges count from 0 and leave out their end: range(1, 3) means slides 1 and 2, and slide 2 is
  // the hidden one. An end past the deck, as in range(4, 99), stops at the last slide.
  const Case cases[] = {
      {SlideSelection::all(), false, {0, 1, 3, 4}},
      {SlideSelection::all(), true, {0, 1, 2, 3, 4}},
      {SlideSelection::range(1, 3), false, {1}},
      {SlideSelection::range(1, 3), true, {1, 2}},
      {SlideSelection::range(2, 2), true, {}},
      {SlideSelection::range(4, 99), false, {4}},
  };
  for (const auto& c : cases) {
    std::vector<size_t> got;
    // The options are the selection, notes pages and hidden slides, in that order; notes pages
    // stay off for all the cases.
    for (size_t i = 0; i < deck.slides.size(); ++i)
      if (lumivo_pdf::slide_selected({c.sel, false, c.hidden}, deck, i)) got.push_back(i);
    EXPECT_EQ(got, c.pages);
  }
}

TEST(PdfExport, PagesSizesAndCountsAsPdfinfoSeesThem) {
  PDF_REQUIRE_TOOL("qpdf");
  PDF_REQUIRE_TOOL("pdfinfo");
  lumivo_model::Deck wide = blank_deck(3);
  wide.slides[1].hidden = true;
  lumivo_model::Deck four_three = blank_deck(2, 720, 540);
  lumivo_model::Deck flat = blank_deck(1, 800, 0);
  lumivo_model::Deck nan_wide = blank_deck(1, NAN, 600);
  struct Case {
    const lumivo_model::Deck* deck;
    PdfExportOptions options;
    size_t pages;
    double w, h;
    const char* why;
  };
  // Options again read selection, notes pages, hidden slides. The A4 numbers are 210 mm and 297 mm
  // in points: 210 / 25.4 * 72 = 595.28 and 297 / 25.4 * 72 = 841.89. The cases point at the decks
  // above, which therefore have to outlive the loop.
  const Case cases[] = {
      {&wide, {}, 2, 960, 540, "the hidden slide gets no page"},
      {&wide, {SlideSelection::all(), false, true}, 3, 960, 540, "unless hidden slides are included"},
      {&wide, {SlideSelection::range(2, 2), false, false}, 1, 960, 540, "an empty range: one empty page"},
      {&wide, {SlideSelection::range(1, 2), false, false}, 1, 960, 540, "a range of one hidden slide"},
      {&wide, {SlideSelection::all(), true, false}, 2, 595.28, 841.89, "notes pages of a 16:9 deck are A4"},
      {&four_three, {SlideSelection::all(), true, false}, 2, 595.28, 841.89, "and of a 4:3 deck too"},
      {&four_three, {}, 2, 720, 540, "slide pages at the deck's size"},
      {&flat, {}, 1, 960, 540, "a height of 0 gives the common size, width and all"},
      {&nan_wide, {}, 1, 960, 540, "so does a width that is not a number"},
  };
  for (const auto& c : cases) {
    auto w = written(*c.deck, c.options);
    const auto sizes = page_sizes(w->file);
    // Must stop the test on a wrong count, as the loop below would check nothing if the list of
    // sizes were empty.
    ASSERT_EQ(sizes.size(), c.pages) << c.why;
    for (auto [pw, ph] : sizes) {
      EXPECT_NEAR(pw, c.w, 0.01) << c.why;
      EXPECT_NEAR(ph, c.h, 0.01) << c.why;
    }
  }
}

TEST(PdfExport, DocumentInformation) {
  PDF_REQUIRE_TOOL("qpdf");
  lumivo_model::Deck deck = blank_deck(2);
  // A title of blanks counts as no title, which makes the export take the text of the title
  // placeholder on the first slide.
  deck.props.title = "  ";
  deck.props.author = "Jürgen \"JJ\" Ölmann";
  deck.props.created = "2023-11-05T08:09:10Z";
  lumivo_model::Shape title = text_box(deck, {10, 10, 400, 40}, "Übersicht (Stand: heute)");
  title.placeholder = lumivo_model::Placeholder{lumivo_model::PhKind::CenterTitle, 0};
  deck.slides[0].shapes.push_back(title);
  deck.slides[0].hidden = true;  // its title still names the document
  // Builds the moment exactly as qpdf prints it, with the "u:" that marks a Unicode string, so
  // that it can be compared with the file's entry as plain text.
  const auto date_now = [] {
    return "u:" + lumivo_pdf::pdf_date_text(lumivo_pdf::pdf_date_at(std::chrono::system_clock::now()));
  };
  const std::string before = date_now();
  auto w = written(deck);
  const std::string after = date_now();
  const json i = info(qpdf_json(w->file));
  EXPECT_EQ(i["/Title"], "u:Übersicht (Stand: heute)");
  EXPECT_EQ(i["/Author"], "u:Jürgen \"JJ\" Ölmann");
  EXPECT_EQ(i["/Creator"], "u:Lumivo");
  EXPECT_EQ(i["/Producer"], "u:Lumivo (Morvane)");
  // The export's moment, not the deck's: the same form, in order between
  // the moments before and after.
  const std::string created = i["/CreationDate"];
  // Equal length comes first because the comparisons below are between strings: text order is time
  // order only while both have the same form, largest unit first.
  EXPECT_EQ(created.size(), before.size()) << created;
  EXPECT_LE(before, created);
  EXPECT_LE(created, after);
  EXPECT_EQ(i["/ModDate"], created);
  EXPECT_FALSE(i.contains("/Subject"));

  deck.props.author = "";
  // With no slides and a title still made of blanks, nothing is left to name the document. The
  // entries are then absent rather than empty, and the file must still pass qpdf.
  deck.slides.clear();
  const json bare = info(qpdf_json(written(deck)->file));
  EXPECT_TRUE(bare.contains("/CreationDate"));
  EXPECT_FALSE(bare.contains("/Title"));
  EXPECT_FALSE(bare.contains("/Author"));
  EXPECT_EQ(bare["/Producer"], "u:Lumivo (Morvane)");
}

// A list whose numbering scheme changes from paragraph to paragraph: each
// scheme counts from 1, and the circled scheme is circled, as the PDF's text
// says.
TEST(PdfExport, EachNumberingSchemeCountsItsOwnParagraphs) {
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(1);
  lumivo_model::Shape list = text_box(deck, {60, 60, 600, 400}, "Eins\nZwei\nDrei\nVier\nFünf\nSechs", 24, "DejaVu Sans");
  const char* schemes[] = {"romanUcPeriod", "romanUcPeriod", "alphaLcParenR", "arabicParenBoth", "circleNumDbPlain",
                           "circleNumDbPlain"};
  // Paragraph i takes scheme i, so the text may not have more paragraphs than the table has
  // entries.
  for (size_t i = 0; i < list.text->paras.size(); ++i) {
    list.text->paras[i].bullet = lumivo_model::Bullet{lumivo_model::Bullet::Number{schemes[i]}};
    list.text->paras[i].margin = 40;
    // The negative indent cancels the margin for the first line: the marker starts at 40 - 40 = 0
    // and the text at 40. The gap lets pdftotext report them as separate words.
    list.text->paras[i].indent = -40;
  }
  deck.slides[0].shapes.push_back(list);
  auto w = written(deck);
  std::vector<std::string> texts;
  for (const Word& word : words(w->file)) texts.push_back(word.text);
  // "Drei" is the third paragraph but the first of its scheme, so it reads "a)" and not "c)";
  // "Vier" likewise starts again at "(1)".
  EXPECT_EQ(texts, (std::vector<std::string>{"I.", "Eins", "II.", "Zwei", "a)", "Drei", "(1)", "Vier", "\u2460",
                                             "Fünf", "\u2461", "Sechs"}));
}

TEST(PdfExport, LinkAnnotationsFollowTurnedShapesAndOnlyWebTargetsLive) {
  PDF_REQUIRE_TOOL("qpdf");
  lumivo_model::Deck deck = blank_deck(1);
  const auto add = [&](lumivo_model::Rect frame, float rot, const char* target) {
    lumivo_model::Shape s = deck.new_preset_shape(frame, "rect");
    s.rot = rot;
    s.link = target;
    deck.slides[0].shapes.push_back(s);
  };
  add({100, 100, 200, 100}, 90, "https://example.org/Straße \"zitiert\"");
  add({400, 100, 100, 50}, 0, "javascript:alert(1)");
  add({400, 200, 100, 50}, 0, "kein Ziel");
  add({400, 300, 100, 50}, 0, "mailto:info@example.org");
  auto w = written(deck);
  const auto links = link_annotations(qpdf_json(w->file));
  ASSERT_EQ(links.size(), 2u);
  // Chooses the turned shape's link by elimination, since the order of the annotations is not that
  // of the shapes.
  const json& turned = links[0]["/A"]["/URI"] == "u:mailto:info@example.org" ? links[1] : links[0];
  EXPECT_EQ(turned["/A"]["/S"], "/URI");
  // Characters a URI cannot hold are escaped byte by byte in UTF-8: the sharp s becomes C3 9F, a
  // space 20 and a quotation mark 22.
  EXPECT_EQ(turned["/A"]["/URI"], "u:https://example.org/Stra%C3%9Fe%20%22zitiert%22");
  // Turned 90 degrees about its centre (200, 150): the frame spans x 150..250
  // and y 50..250 on the page, that is 290..490 in PDF space.
  const std::vector<double> rect = turned["/Rect"];
  ASSERT_EQ(rect.size(), 4u);
  // The rectangle lists left, bottom, right and top. PDF's y axis points up, so the page's lower
  // edge at y = 250 becomes the smaller value, 540 - 250 = 290.
  EXPECT_NEAR(rect[0], 150, 0.01);
  EXPECT_NEAR(rect[1], 540 - 250, 0.01);
  EXPECT_NEAR(rect[2], 250, 0.01);
  EXPECT_NEAR(rect[3], 540 - 50, 0.01);
  const std::vector<double> quad = turned["/QuadPoints"];
  ASSERT_EQ(quad.size(), 8u);
  // Turning clockwise on the page takes the frame's bottom-left corner
  // (100, 200) to (150, 50) and its bottom-right (300, 200) to (150, 250).
  EXPECT_NEAR(quad[0], 150, 0.01);
  EXPECT_NEAR(quad[1], 540 - 50, 0.01);
  EXPECT_NEAR(quad[2], 150, 0.01);
  EXPECT_NEAR(quad[3], 540 - 250, 0.01);
  // The third corner is the frame's top right, (300, 100): its offset (100, -50) from the centre
  // turns into (50, 100), which gives (250, 250).
  EXPECT_NEAR(quad[4], 250, 0.01);
  EXPECT_NEAR(quad[5], 540 - 250, 0.01);
}

TEST(PdfExport, FallbackExportEmbedsNoFontAndDrawsTextAsOutlines) {
  PDF_REQUIRE_TOOL("pdffonts");
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(1);
  deck.slides[0].shapes.push_back(text_box(deck, {50, 50, 400, 60}, "Umrisse statt Schrift"));
  auto normal = written(deck);
  auto outlines = written(deck, {}, true);
  // Searching for part of the line leaves room for the subset tag before the face name. The normal
  // export is the control: it shows that the same deck does embed the face when outlines are not
  // asked for.
  EXPECT_NE(run({"pdffonts", normal->file.string()}).out.find("LiberationSans"), std::string::npos);
  EXPECT_EQ(run({"pdffonts", outlines->file.string()}).out.find("LiberationSans"), std::string::npos);
  EXPECT_NE(run({"pdftotext", normal->file.string(), "-"}).out.find("Umrisse statt Schrift"), std::string::npos);
  EXPECT_EQ(run({"pdftotext", outlines->file.string(), "-"}).out.find("Umrisse"), std::string::npos);
}

}  // namespace

// Text the slide's face cannot draw is drawn and embedded in the fallback
// face: pdftotext reads it back and pdffonts lists the faces as embedded.
TEST(PdfExport, FallbackFacesAreEmbeddedForCharactersTheFaceLacks) {
  PDF_REQUIRE_TOOL("pdffonts");
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(1);
  // One run mixes Latin, Hebrew and Chinese, so a single text box has to switch faces midway; both
  // further faces must be listed beside Carlito.
  deck.slides[0].shapes.push_back(text_box(deck, {40, 40, 800, 200}, "Shalom \u05E9\u05DC\u05D5\u05DD \u4F60\u597D", 28,
                                           "Carlito"));
  TempDir dir;
  const fs::path out = dir / "fallback.pdf";
  write_file(out, export_ok(deck));
  const std::string listed = run({"pdffonts", out.string()}).out;
  EXPECT_NE(listed.find("Carlito"), std::string::npos) << listed;
  EXPECT_NE(listed.find("DejaVuSans"), std::string::npos) << listed;
  EXPECT_NE(listed.find("DroidSansFallback"), std::string::npos) << listed;
  // A "no" in the subset or Unicode column would match as well, so this asks for more than
  // embedding.
  EXPECT_EQ(listed.find(" no "), std::string::npos) << "every face is embedded:\n" << listed;
  const std::string text = run({"pdftotext", out.string(), "-"}).out;
  // pdftotext puts right-to-left words in its own order: each letter counts.
  for (std::string_view c : {"\u05E9", "\u05DC", "\u05D5", "\u05DD", "\u4F60\u597D"})
    EXPECT_NE(text.find(c), std::string::npos) << c << " in " << text;
}
