// The package as a whole: entry order, package-level parts, goldens of
// small decks, determinism and the zip's entry settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/export.hpp"

namespace {

namespace fs = std::filesystem;
namespace lm = lumivo_model;
using namespace pptx_write_test;

// Every entry of a package, in order, as "=== name" and its text.
std::string package_text(const std::vector<uint8_t>& zip) {
  // A non-const copy, because `all[name]` below needs a mutable map. The map serves only for
  // lookup; the order of the output comes from `entry_names`, so a golden made from this text also
  // pins the entry order.
  auto all = entries(zip);
  std::string out;
  for (const auto& name : entry_names(zip)) out += "=== " + name + "\n" + all[name] + "\n";
  return out;
}

// A file that cannot be opened reads as an empty string, so a golden that does not exist shows up
// in `expect_golden` as a difference, not as an error of its own.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compared with the text kept under tests/data/export; PPTX_GOLDEN_UPDATE=1
// rewrites it (read the difference before committing).
void expect_golden(const std::string& got, const std::string& name) {
  const fs::path file = fs::path(QUENLOFT_TEST_DATA) / "export" / name;
  // Only the presence of the variable counts, not its value: PPTX_GOLDEN_UPDATE=0 rewrites the
  // files too.
  if (std::getenv("PPTX_GOLDEN_UPDATE")) {
    // `std::ofstream` does not create directories, so the first golden in a fresh tree needs this.
    fs::create_directories(file.parent_path());
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // comparison below already reads the new text. Binary mode here and in `read_text` keeps line
    // endings as the exporter wrote them.
    std::ofstream(file, std::ios::binary) << got;
  }
  EXPECT_EQ(got, read_text(file)) << "differs from " << file;
}

TEST(PptxWriteExport, EmptyDeck) {
  lm::Deck deck = bare_deck();
  auto bytes = export_ok(deck);
  // The name list is checked apart from the golden, so a part that is added, lost or moved is
  // reported by name and still fails after the golden has been rewritten.
  EXPECT_EQ(entry_names(bytes),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "ppt/slideLayouts/slideLayout1.xml",
                                      "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                                      "ppt/slideMasters/slideMaster1.xml",
                                      "ppt/slideMasters/_rels/slideMaster1.xml.rels", "ppt/theme/theme1.xml",
                                      "ppt/presentation.xml", "ppt/_rels/presentation.xml.rels", "ppt/presProps.xml",
                                      "ppt/viewProps.xml", "ppt/tableStyles.xml", "docProps/core.xml",
                                      "docProps/app.xml"}));
  expect_golden(package_text(bytes), "empty_deck.txt");
}

// One deck unit is 12700 EMU: 1280 * 12700 = 16256000 and 720 * 12700 = 9144000.
TEST(PptxWriteExport, MasterOfA1280By720Deck) {
  auto parts = entries(export_ok(bare_deck(1280, 720)));
  expect_golden(parts["ppt/slideMasters/slideMaster1.xml"], "master_1280x720.xml");
  EXPECT_NE(parts["ppt/presentation.xml"].find("<p:sldSz cx=\"16256000\" cy=\"9144000\"/>"), std::string::npos);
}

// Each side is clamped on its own to 914400..51206400 EMU. A height of 50 would be 635000 and is
// raised to 914400; a width of 5000 would be 63500000 and is cut to 51206400. NaN must end at the
// lower bound and infinity at the upper one, so neither reaches the XML as a number.
TEST(PptxWriteExport, SlideSize) {
  struct Case {
    float w, h;
    const char* want;
  };
  for (auto [w, h, want] : {Case{100, 50, "<p:sldSz cx=\"1270000\" cy=\"914400\"/>"},
                            Case{5000, 540, "<p:sldSz cx=\"51206400\" cy=\"6858000\"/>"},
                            Case{std::nanf(""), INFINITY, "<p:sldSz cx=\"914400\" cy=\"51206400\"/>"}})
    EXPECT_NE(entries(export_ok(bare_deck(w, h)))["ppt/presentation.xml"].find(want), std::string::npos) << want;
}

// Builds n slides with the model ids 100, 101, ... which all use the layout with id 7. These ids
// differ on purpose from the positions and ids in the package, so a model id that leaks into the
// output is noticed. The ampersand in the first layout name exercises XML escaping.
lm::Deck deck_with_slides(size_t n) {
  lm::Deck deck = bare_deck();
  deck.layouts = {{7, "Titel & Inhalt", lm::Fill::none(), {}}, {8, "Zwei", lm::Fill::none(), {}},
                  {9, "Drei", lm::Fill::none(), {}}};
  for (size_t i = 0; i < n; ++i) {
    lm::Slide s;
    s.id = 100 + i;
    s.layout = 7;
    deck.slides.push_back(s);
  }
  return deck;
}

TEST(PptxWriteExport, SectionsStartWithADefaultSectionWhenNeeded) {
  lm::Deck deck = deck_with_slides(4);
  // Sections name the model id of their first slide. 102 is the third slide, so the two slides
  // before it need a section of their own; 999 matches no slide, and that section is left out.
  deck.sections = {{"Mitte & Ende", 102}, {"Nirgends", 999}};
  std::string xml = entries(export_ok(deck))["ppt/presentation.xml"];
  // Slide ids in the package count from 256, the lowest value the format allows, and the
  // relationship ids of slides from rId2. Model slide 102 therefore becomes 258 with rId4.
  EXPECT_NE(xml.find("<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/><p:sldId id=\"257\" r:id=\"rId3\"/><p:sldId "
                     "id=\"258\" r:id=\"rId4\"/><p:sldId id=\"259\" r:id=\"rId5\"/></p:sldIdLst>"),
            std::string::npos);
  // The section GUIDs are built from the running number of the section instead of being random,
  // which keeps the export repeatable. The expected text runs to the closing tag, so it also
  // proves that the section for 999 is gone.
  EXPECT_NE(xml.find("</p:defaultTextStyle><p:extLst><p:ext uri=\"{521415D9-36F7-43E2-AB2F-B90AF26B5E84}\">"
                     "<p14:sectionLst xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\">"
                     "<p14:section name=\"Standardabschnitt\" id=\"{00000001-0000-4000-8000-000000000001}\">"
                     "<p14:sldIdLst><p14:sldId id=\"256\"/><p14:sldId id=\"257\"/></p14:sldIdLst></p14:section>"
                     "<p14:section name=\"Mitte &amp; Ende\" id=\"{00000002-0000-4000-8000-000000000002}\">"
                     "<p14:sldIdLst><p14:sldId id=\"258\"/><p14:sldId id=\"259\"/></p14:sldIdLst></p14:section>"
                     "</p14:sectionLst></p:ext></p:extLst></p:presentation>"),
            std::string::npos)
      << xml;
  // With no sections at all there is no default section either, and the whole extension list is
  // dropped.
  deck.sections.clear();
  EXPECT_EQ(entries(export_ok(deck))["ppt/presentation.xml"].find("<p:extLst>"), std::string::npos);
}

TEST(PptxWriteExport, ShowSettings) {
  struct Case {
    bool looped, kiosk;
    const char* want;
  };
  // `loop` is left out when false, not written as 0, while kiosk or present is always chosen
  // explicitly.
  for (auto [looped, kiosk, want] :
       {Case{true, true, "<p:showPr loop=\"1\" showNarration=\"1\"><p:kiosk/><p:sldAll/></p:showPr>"},
        Case{true, false, "<p:showPr loop=\"1\" showNarration=\"1\"><p:present/><p:sldAll/></p:showPr>"},
        Case{false, true, "<p:showPr showNarration=\"1\"><p:kiosk/><p:sldAll/></p:showPr>"}}) {
    lm::Deck deck = bare_deck();
    deck.show = {looped, kiosk};
    EXPECT_NE(entries(export_ok(deck))["ppt/presProps.xml"].find(want), std::string::npos) << want;
  }
}

TEST(PptxWriteExport, NotesAndCommentsBringTheirParts) {
  lm::Deck deck = deck_with_slides(3);
  // Notes and comments sit on different slides to show that their part numbers follow the slide
  // position: the only notes part is notesSlide2 and the only comments part is comment3.
  deck.slides[1].notes = "Notiz";
  deck.slides[1].hidden = true;
  deck.slides[2].comments = {{"Anna Maria Berg", "a", 0, 0, "", {{"Bob", "b", ""}}, false}};
  deck.slides[0].notes = " \n ";
  auto bytes = export_ok(deck);
  auto names = entry_names(bytes);
  auto parts = entries(bytes);
  // Gives the index of an entry, or `names.size()` when it is absent, so a missing part on the
  // left of EXPECT_LT fails the check.
  auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("ppt/notesSlides/notesSlide2.xml"), at("ppt/slides/slide2.xml"));
  EXPECT_LT(at("ppt/comments/comment3.xml"), at("ppt/slides/slide3.xml"));
  EXPECT_LT(at("ppt/slides/_rels/slide3.xml.rels"), at("ppt/notesMasters/notesMaster1.xml"));
  // The notes master comes with a theme part of its own, whose text equals the theme of the slide
  // master.
  EXPECT_EQ(at("ppt/theme/theme2.xml"), at("ppt/notesMasters/notesMaster1.xml") + 1);
  EXPECT_EQ(at("ppt/commentAuthors.xml"), at("ppt/notesMasters/_rels/notesMaster1.xml.rels") + 1);
  EXPECT_EQ(at("ppt/presentation.xml"), at("ppt/commentAuthors.xml") + 1);
  EXPECT_EQ(parts.count("ppt/notesSlides/notesSlide1.xml"), 0u) << "notes of white space";
  EXPECT_EQ(parts["ppt/theme/theme2.xml"], parts["ppt/theme/theme1.xml"]);
  // Three slides take rId2 to rId4, so the notes master gets rId5, the comment authors rId6 and
  // presProps rId7. The notes master list has to stand between the master list and the slide list.
  EXPECT_NE(parts["ppt/presentation.xml"].find("</p:sldMasterIdLst><p:notesMasterIdLst><p:notesMasterId r:id=\"rId5\"/>"
                                               "</p:notesMasterIdLst><p:sldIdLst>"),
            std::string::npos);
  const std::string& rels = parts["ppt/_rels/presentation.xml.rels"];
  EXPECT_NE(rels.find("Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesMaster\" "
                      "Target=\"notesMasters/notesMaster1.xml\"/><Relationship Id=\"rId6\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/commentAuthors\" "
                      "Target=\"commentAuthors.xml\"/><Relationship Id=\"rId7\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/presProps\""),
            std::string::npos)
      << rels;
  // The author of a reply gets an entry like the author of a comment. Initials come from the words
  // of the name, so three words give AMB; `lastIdx` is 1 for both, as each wrote one entry.
  EXPECT_NE(parts["ppt/commentAuthors.xml"].find("<p:cmAuthor id=\"0\" name=\"Anna Maria Berg\" initials=\"AMB\" "
                                                 "lastIdx=\"1\" clrIdx=\"0\"/><p:cmAuthor id=\"1\" name=\"Bob\" "
                                                 "initials=\"B\" lastIdx=\"1\" clrIdx=\"1\"/></p:cmAuthorLst>"),
            std::string::npos);
  // The hidden slide still counts among the 3 slides, and the white-space notes do not count as
  // notes.
  EXPECT_NE(parts["docProps/app.xml"].find("<Slides>3</Slides><Notes>1</Notes><HiddenSlides>1</HiddenSlides>"),
            std::string::npos);
  EXPECT_NE(parts["ppt/slides/slide2.xml"].find(" show=\"0\"><p:cSld>"), std::string::npos);

  // Without notes and comments the ids close up: one slide takes rId2 and presProps follows with
  // rId3.
  lm::Deck plain = deck_with_slides(1);
  std::string plain_rels = entries(export_ok(plain))["ppt/_rels/presentation.xml.rels"];
  EXPECT_NE(plain_rels.find("Target=\"slides/slide1.xml\"/><Relationship Id=\"rId3\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/presProps\""),
            std::string::npos)
      << "presProps right after the slides";
}

TEST(PptxWriteExport, LayoutsMasterAndTheme) {
  // Layouts are written even when no slide uses them.
  lm::Deck deck = deck_with_slides(0);
  // An empty theme name or heading font must fall back to a default, here checked in all places
  // that carry the name.
  deck.theme.name.clear();
  deck.theme.heading_font.clear();
  // Index 4 is the slot of accent1; 255, 128, 0 becomes FF8000.
  deck.theme.colors[4] = {255, 128, 0};
  auto parts = entries(export_ok(deck));
  const std::string& rels = parts["ppt/slideMasters/_rels/slideMaster1.xml.rels"];
  EXPECT_NE(rels.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                      "slideLayout\" Target=\"../slideLayouts/slideLayout3.xml\"/><Relationship Id=\"rId4\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\""),
            std::string::npos);
  // Layout ids count up from 2147483649; the format requires them to be at least 2147483648.
  EXPECT_NE(parts["ppt/slideMasters/slideMaster1.xml"].find(
                "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/><p:sldLayoutId id=\"2147483650\" "
                "r:id=\"rId2\"/><p:sldLayoutId id=\"2147483651\" r:id=\"rId3\"/></p:sldLayoutIdLst>"),
            std::string::npos);
  EXPECT_NE(parts["ppt/slideLayouts/slideLayout1.xml"].find("<p:cSld name=\"Titel &amp; Inhalt\"><p:bg><p:bgPr>"
                                                            "<a:noFill/><a:effectLst/></p:bgPr></p:bg>"),
            std::string::npos);
  const std::string& theme = parts["ppt/theme/theme1.xml"];
  EXPECT_NE(theme.find("name=\"Lumivo\"><a:themeElements><a:clrScheme name=\"Lumivo\">"), std::string::npos);
  EXPECT_NE(theme.find("<a:fontScheme name=\"Lumivo\"><a:majorFont><a:latin typeface=\"Arial\"/>"), std::string::npos);
  EXPECT_NE(theme.find("<a:fmtScheme name=\"Lumivo\">"), std::string::npos);
  EXPECT_NE(theme.find("<a:accent1><a:srgbClr val=\"FF8000\"/></a:accent1>"), std::string::npos);
}

TEST(PptxWriteExport, DocumentProperties) {
  lm::Deck deck = bare_deck();
  // The creation time only gains the T and the Z, with no shift of the hour. The last value is not
  // a date, and the expected text closes right after `dcterms:created`, so nothing is written for
  // it.
  deck.props = {"Titel <1>", "Anna", "2026-03-05 14:07:09", "gestern"};
  std::string core = entries(export_ok(deck))["docProps/core.xml"];
  EXPECT_NE(core.find("<dc:title>Titel &lt;1&gt;</dc:title><dc:creator>Anna</dc:creator><cp:lastModifiedBy>Anna"
                      "</cp:lastModifiedBy><cp:revision>1</cp:revision><dcterms:created xsi:type=\"dcterms:W3CDTF\">"
                      "2026-03-05T14:07:09Z</dcterms:created></cp:coreProperties>"),
            std::string::npos)
      << core;
}

TEST(PptxWriteExport, MediaEntriesAndContentTypes) {
  lm::Deck deck = deck_with_slides(1);
  // The png is added first but the bmp is used first, by shape 1, so the order of adding and the
  // order of use can be told apart.
  const std::string png = deck.add_media({0x89, 'P', 'N', 'G', 1}, "png");
  const std::string bmp = deck.add_media({'B', 'M', 1}, "bmp");
  lm::Shape a = rect_shape(1);
  a.kind = lm::Kind{lm::Kind::Picture{bmp, {}}};
  lm::Shape b = rect_shape(2);
  b.kind = lm::Kind{lm::Kind::Picture{png, {}}};
  deck.slides[0].shapes = {a, b};
  auto bytes = export_ok(deck);
  auto names = entry_names(bytes);
  // Media do not move ahead of the layouts: the first two entries are the content types and the
  // package relationships.
  EXPECT_EQ(names[2], "ppt/slideLayouts/slideLayout1.xml");
  auto slide = std::find(names.begin(), names.end(), "ppt/slides/slide1.xml");
  EXPECT_EQ(*(slide - 2), "ppt/media/" + bmp) << "media before the slide that brought them, in order of use";
  EXPECT_EQ(*(slide - 1), "ppt/media/" + png);
  std::string types = entries(bytes)["[Content_Types].xml"];
  EXPECT_NE(types.find("<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"bmp\" "
                       "ContentType=\"image/bmp\"/><Default Extension=\"png\" ContentType=\"image/png\"/><Override"),
            std::string::npos)
      << types;
  EXPECT_EQ(bytes, export_ok(deck)) << "the same deck gives the same bytes";
}

}  // namespace
