// Export, then import: the deck comes back with every field the package
// keeps. Decks built in code, and the real files of the shared corpus
// (import, export, import again).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "lumivo/canvas/tests/decks.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/tests/pptx_fixture.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "lumivo/pptx/tests/write/deck_dump.hpp"
#include "lumivo/pptx/tests/write/write_fixture.hpp"

namespace {

namespace lm = lumivo_model;
using namespace pptx_write_test;

lm::Deck round_trip(const lm::Deck& deck) {
  auto bytes = export_ok(deck);
  auto back = lumivo_pptx::import_pptx(bytes);
  EXPECT_TRUE(back);
  if (!back) return {};
  EXPECT_TRUE(back->lost.empty()) << "the import finds nothing it cannot keep in what the export wrote";
  return std::move(back->deck);
}

// On a difference both texts go to the artefacts, for a diff tool.
void keep_texts(const std::string& name, const std::string& back, const std::string& want) {
  if (back == want) return;
  const auto dir = std::filesystem::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pptx" / "round_trip";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / (name + ".back.txt")) << back;
  std::ofstream(dir / (name + ".want.txt")) << want;
}

void expect_round_trip(const lm::Deck& deck, const std::string& name) {
  std::string back = dump_for_round_trip(round_trip(deck), false), want = dump_for_round_trip(deck, true);
  EXPECT_EQ(back, want);
  keep_texts(name, back, want);
}

TEST(PptxWriteRoundTrip, ShowcaseDeck) { expect_round_trip(lumivo_canvas::testing::showcase_deck(), "showcase"); }

TEST(PptxWriteRoundTrip, EveryKindOfContent) { expect_round_trip(features_deck(), "features"); }

TEST(PptxWriteRoundTrip, EveryDesign) {
  for (const auto& t : lm::theme_templates()) {
    SCOPED_TRACE(t.name);
    expect_round_trip(lumivo_canvas::testing::design_deck(t.name), "design-" + std::string(t.name));
  }
}

// Real files: import, export, import again; the second import equals the
// first over what the package keeps, and saving twice gives the same bytes.
TEST(PptxWriteRoundTrip, CorpusFilesComeBackAsTheyOpened) {
  // Beside the repository, or beside the folder of work trees it is checked out in.
  const std::filesystem::path src(QUENLOFT_SOURCE_DIR);
  std::filesystem::path dir = src.parent_path() / "shared" / "corpus" / "poi" / "pptx";
  if (!std::filesystem::is_directory(dir)) dir = src.parent_path().parent_path() / "shared" / "corpus" / "poi" / "pptx";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "the shared corpus is not at " << dir;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".pptx") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int checked = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    auto first = lumivo_pptx::import_pptx(read_bytes(f));
    if (!first) continue;  // refused files have nothing to save
    auto bytes = export_ok(first->deck);
    EXPECT_EQ(bytes, export_ok(first->deck));
    auto second = lumivo_pptx::import_pptx(bytes);
    ASSERT_TRUE(second);
    // What the copy names, the file named: the design kept as read names it again.
    for (const auto& [kind, n] : second->lost)
      EXPECT_NE(pptx_test::lost_count(first->lost, kind), 0u) << static_cast<int>(kind) << " x " << n;
    std::string back = dump_for_round_trip(second->deck, false), want = dump_for_round_trip(first->deck, true);
    EXPECT_EQ(back, want);
    keep_texts(f.stem().string(), back, want);
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST(PptxWriteRoundTrip, PresetSheetAndGradients) {
  expect_round_trip(lumivo_canvas::testing::preset_sheet_deck(), "presets");
  expect_round_trip(lumivo_canvas::testing::gradient_dash_deck(), "gradients");
}

// A deck from another program saved without an edit: its text languages, the
// table style it defines for itself, its background picture's transparency
// and stretch rectangle, and its shaded gradient stops are written back as
// the file had them.
TEST(PptxWriteRoundTrip, AFileFromElsewhereKeepsWhatTheSaveDidNotTouch) {
  auto d = pptx_test::basic_deck();
  const std::string custom = "{A1B2C3D4-0000-4000-8000-00000000CAFE}";
  const std::string paras =
      R"(<a:p><a:r><a:rPr lang="en-GB"/><a:t>colour</a:t></a:r><a:r><a:rPr lang="en-US" b="1"/><a:t>color</a:t></a:r>)"
      R"(<a:endParaRPr lang="en-US"/></a:p>)";
  const std::string gradient =
      R"(<p:sp><p:nvSpPr><p:cNvPr id="3" name="G"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>)"
      R"(<a:off x="0" y="2540000"/><a:ext cx="1270000" cy="1270000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/>)"
      R"(</a:prstGeom><a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FFFFFF"><a:shade val="50000"/></a:srgbClr>)"
      R"(</a:gs><a:gs pos="100000"><a:srgbClr val="FFFFFF"/></a:gs></a:gsLst><a:lin ang="5400000"/></a:gradFill>)"
      R"(</p:spPr></p:sp>)";
  const std::string table =
      R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="4" name="T"/><p:cNvGraphicFramePr/><p:nvPr/>)"
      R"(</p:nvGraphicFramePr><p:xfrm><a:off x="2540000" y="0"/><a:ext cx="2540000" cy="762000"/></p:xfrm>)"
      R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl>)"
      R"(<a:tblPr firstRow="1"><a:tableStyleId>)" + custom + R"(</a:tableStyleId></a:tblPr><a:tblGrid>)"
      R"(<a:gridCol w="2540000"/></a:tblGrid><a:tr h="381000"><a:tc><a:txBody><a:bodyPr/><a:p><a:r>)"
      R"(<a:rPr lang="fr-FR"/><a:t>tête</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc></a:tr></a:tbl>)"
      R"(</a:graphicData></a:graphic></p:graphicFrame>)";
  std::string slide = pptx_test::slide_xml(pptx_test::text_box(2, "A", paras) + gradient + table);
  slide.replace(slide.find("<p:cSld>"), 8,
                R"(<p:cSld><p:bg><p:bgPr><a:blipFill dpi="0" rotWithShape="1"><a:blip r:embed="rId2">)"
                R"(<a:alphaModFix amt="45000"/></a:blip><a:srcRect/><a:stretch>)"
                R"(<a:fillRect l="-5000" t="10000" r="2000"/></a:stretch></a:blipFill><a:effectLst/></p:bgPr></p:bg>)");
  d.add_slide(slide, {{"rId2", "image", "../media/image1.png"}});
  d.parts["ppt/media/image1.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
  const std::string style =
      R"(<a:tblStyle styleId=")" + custom + R"(" styleName="Eigene &amp; Kopf"><a:wholeTbl><a:tcTxStyle>)"
      R"(<a:fontRef idx="minor"><a:prstClr val="black"/></a:fontRef><a:schemeClr val="dk1"/></a:tcTxStyle>)"
      R"(<a:tcStyle><a:fill><a:solidFill><a:srgbClr val="DDEEFF"/></a:solidFill></a:fill></a:tcStyle></a:wholeTbl>)"
      R"(<a:firstRow><a:tcTxStyle b="on"><a:srgbClr val="112233"/></a:tcTxStyle><a:tcStyle><a:fill><a:solidFill>)"
      R"(<a:srgbClr val="FFCC00"/></a:solidFill></a:fill></a:tcStyle></a:firstRow></a:tblStyle>)";
  d.parts["ppt/tableStyles.xml"] =
      std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
      R"(<a:tblStyleLst xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" def="{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}">)" +
      style + "</a:tblStyleLst>";
  d.presentation_rels_extra.push_back({"rId90", "tableStyles", "tableStyles.xml"});
  d.finish();

  const auto opened = pptx_test::import_ok(d.zip());
  const auto saved = entries(export_ok(opened.deck));
  const std::string& xml = saved.at("ppt/slides/slide1.xml");
  EXPECT_NE(xml.find(R"(lang="en-GB")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(lang="en-US")"), std::string::npos);
  EXPECT_NE(xml.find(R"(lang="fr-FR")"), std::string::npos);
  EXPECT_EQ(xml.find(R"(lang="de-DE")"), std::string::npos) << "no run was given the program's language";
  EXPECT_NE(xml.find(R"(<a:alphaModFix amt="45000"/>)"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<a:fillRect l="-5000" t="10000" r="2000"/>)"), std::string::npos) << xml;
  EXPECT_NE(saved.at("ppt/tableStyles.xml").find(style), std::string::npos) << saved.at("ppt/tableStyles.xml");
  EXPECT_NE(xml.find(custom), std::string::npos);

  // What was read reads back the same.
  auto again = lumivo_pptx::import_pptx(export_ok(opened.deck));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->deck.table_styles, opened.deck.table_styles);
  ASSERT_EQ(again->deck.slides.size(), 1u);
  const auto& shapes = again->deck.slides[0].shapes;
  ASSERT_EQ(shapes.size(), 3u);
  ASSERT_TRUE(shapes[0].text);
  const auto& runs = shapes[0].text->paras[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].style.lang, std::optional<std::string>("en-GB"));
  EXPECT_EQ(runs[1].style.lang, std::optional<std::string>("en-US"));
  const auto* g = std::get_if<lm::Gradient>(&shapes[1].fill.v);
  ASSERT_TRUE(g);
  EXPECT_EQ(*g, *std::get_if<lm::Gradient>(&opened.deck.slides[0].shapes[1].fill.v));
  const auto* bg = again->deck.slides[0].background ? std::get_if<lm::Fill::Picture>(&again->deck.slides[0].background->v)
                                                    : nullptr;
  ASSERT_TRUE(bg);
  EXPECT_FLOAT_EQ(bg->alpha.value_or(1), 0.45f);
  ASSERT_TRUE(bg->stretch);
  EXPECT_FLOAT_EQ((*bg->stretch)[0], -0.05f);
  EXPECT_FLOAT_EQ((*bg->stretch)[1], 0.1f);
  EXPECT_FLOAT_EQ((*bg->stretch)[2], 0.02f);
  EXPECT_FLOAT_EQ((*bg->stretch)[3], 0.0f);
}

// Text read without a language is written without one, and nothing the
// package says of its styles gives it one; a covered table cell keeps the
// language of its paragraph; a date field goes back as the field it was.
TEST(PptxWriteRoundTrip, TextWithoutALanguageKeepsNoneAndFieldsStayFields) {
  const auto opened = pptx_test::import_ok(pptx_test::kept_as_read_deck());
  EXPECT_EQ(pptx_test::lost_count(opened.lost, lumivo_pptx::LostFeature::Field), 0u) << "the field is kept";
  const auto saved = entries(export_ok(opened.deck));
  const std::string& xml = saved.at("ppt/slides/slide1.xml");
  EXPECT_EQ(xml.find(R"(lang="de-DE")"), std::string::npos) << xml;
  for (const char* text : {"untagged", "Ohne Sprache", "cell"}) {
    const size_t at = xml.find(std::string("<a:t>") + text);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string props = xml.substr(xml.rfind("<a:rPr", at), at - xml.rfind("<a:rPr", at));
    EXPECT_EQ(props.find("lang="), std::string::npos) << text << ": " << props;
  }
  EXPECT_NE(xml.find(R"( type="datetime1"><a:rPr lang="en-US")"), std::string::npos) << xml;
  EXPECT_NE(xml.find(R"(<a:t>3/5/2024</a:t></a:fld>)"), std::string::npos);
  EXPECT_NE(xml.find(R"(type="slidenum")"), std::string::npos);
  const std::string covered = slice(xml, R"(<a:tc hMerge="1">)", "</a:tc>");
  EXPECT_NE(covered.find(R"(<a:endParaRPr lang="en-US")"), std::string::npos) << covered;
  // No list style passes a language on (the master's German prompts say
  // theirs in their own runs).
  for (const char* part : {"ppt/presentation.xml", "ppt/slideMasters/slideMaster1.xml", "ppt/slideLayouts/slideLayout1.xml"})
    EXPECT_EQ(saved.at(part).find(R"(<a:defRPr lang=)"), std::string::npos) << part;

  auto again = lumivo_pptx::import_pptx(export_ok(opened.deck));
  ASSERT_TRUE(again);
  const auto& shapes = again->deck.slides.at(0).shapes;
  ASSERT_GE(shapes.size(), 2u);
  ASSERT_TRUE(shapes[1].text);
  const auto& runs = shapes[1].text->paras.at(0).runs;
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].style.lang, std::optional<std::string>(""));
  EXPECT_EQ(runs[1].style.lang, std::optional<std::string>("en-GB"));
  EXPECT_EQ(runs[2].text, "3/5/2024");
  EXPECT_EQ(runs[2].field, "datetime1");
  EXPECT_EQ(runs[4].text, "\u2039#\u203A");
  EXPECT_TRUE(runs[4].field.empty());
}

// Text made in the program takes the interface language the save is given.
TEST(PptxWriteRoundTrip, NewTextTakesTheInterfaceLanguage) {
  lm::Deck deck = bare_deck();
  deck.slides.push_back({});
  deck.slides[0].id = deck.new_id();
  lm::Shape box = rect_shape(deck.new_id());
  box.text = one_run("neu");
  deck.slides[0].shapes.push_back(box);
  auto bytes = lumivo_pptx::export_pptx(deck, "en-GB");
  ASSERT_TRUE(bytes);
  const std::string xml = entries(*bytes).at("ppt/slides/slide1.xml");
  EXPECT_NE(xml.find(R"(<a:rPr lang="en-GB")"), std::string::npos) << xml;
  EXPECT_EQ(xml.find(R"(lang="de-DE")"), std::string::npos);
}

}  // namespace
