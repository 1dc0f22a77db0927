// A deck saved without an edit keeps what it held: the census of its
// package (elements by name, text by character) over the shared corpus and
// over one small deck per construct that a save once dropped. A deck whose
// import notes name nothing is saved in place, so it must keep every
// element; one whose notes name something goes to a copy, which must still
// keep every character of text.

#include "shared/platform/tests/census.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/tests/pptx_fixture.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/platform/zip.hpp"

namespace {

namespace census = platform::testing::census;
namespace fs = std::filesystem;
using lumivo_pptx::LostFeature;

// Opens as the open command does and saves as Ctrl+S does.
census::Saved open_and_save(const fs::path& file, const fs::path& work) {
  census::Saved saved;
  const auto bytes = census::file_bytes(file);
  auto opened = lumivo_pptx::import_pptx(bytes);
  if (!opened) return saved;
  saved.opened = true;
  saved.notes_empty = opened->lost.empty();
  auto out = lumivo_pptx::export_pptx(opened->deck, "de-DE");
  if (!out) {
    saved.error = out.error().detail;
    return saved;
  }
  saved.copy = work / file.filename();
  std::ofstream(saved.copy, std::ios::binary).write(reinterpret_cast<const char*>(out->data()), out->size());
  return saved;
}

// Markup that carries nothing the user made, each with its reason.
const census::Options& options() {
  using census::Skip;
  static const census::Options o{{
      {"a:extLst", Skip::Wrapper, "an extension list: counted where what it holds counts"},
      {"a:ext", Skip::Wrapper, "an extension (or an extent, which holds nothing and counts)"},
      {"p:extLst", Skip::Wrapper, "an extension list: counted where what it holds counts"},
      {"p:ext", Skip::Wrapper, "an extension: counted where what it holds counts"},
      {"{http://schemas.microsoft.com/office/powerpoint/2010/main}creationId", Skip::Subtree,
       "an id another program gives a slide it makes, for merging"},
      {"{http://schemas.microsoft.com/office/powerpoint/2010/main}modId", Skip::Subtree,
       "an id of a slide's last change, for co-authoring"},
      {"{http://schemas.microsoft.com/office/drawing/2014/main}creationId", Skip::Subtree,
       "an id another program gives a shape it makes, for co-authoring"},
      {"{http://schemas.microsoft.com/office/drawing/2014/main}rowId", Skip::Subtree,
       "an id of a table row, for co-authoring"},
      {"{http://schemas.microsoft.com/office/drawing/2014/main}colId", Skip::Subtree,
       "an id of a table column, for co-authoring"},
      {"{http://schemas.microsoft.com/office/drawing/2010/main}useLocalDpi", Skip::Subtree,
       "how the writing program compresses pictures when it saves"},
      {"cp:lastModifiedBy", Skip::Subtree, "who saved last: the saving program writes its user"},
      {"cp:revision", Skip::Subtree, "how often the file was saved, counted anew"},
      {"{http://www.w3.org/2000/09/xmldsig#}Signature", Skip::Subtree,
       "a digital signature covers the package as it was; the notes name it"},
      {"{http://schemas.microsoft.com/office/powerpoint/2013/main/command}chgInfo", Skip::Subtree,
       "the co-authoring service's record of changes, for merging versions"},
  }, {}};
  return o;
}

fs::path work_folder(std::string_view name) {
  return fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_pptx" / "census" / name;
}

void expect_census(const std::vector<fs::path>& files, std::string_view name, int at_least) {
  ASSERT_FALSE(files.empty());
  int checked = 0;
  const auto failures = census::run(files, open_and_save, work_folder(name), options(), true, &checked);
  std::string all;
  for (const auto& f : failures) all += f + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << checked << " files lose something:\n" << all;
  EXPECT_GE(checked, at_least);
}

TEST(PptxCensus, Corpus) {
  const auto folder = census::corpus_folder(QUENLOFT_SOURCE_DIR, "pptx");
  if (folder.empty()) GTEST_SKIP() << "no shared corpus";
  expect_census(census::files_in(folder, {".pptx", ".potx", ".ppsx"}), "corpus", 60);
}

// One small deck per construct, and its ISO Strict twin (the same deck in
// Strict's namespaces, relationship types and values, made by
// tests/tools/census_decks.py), whose save is Transitional; beyond the
// census, what each needs of the saved copy that elements and text do not
// tell (an attribute's value, the character a bullet became) and whether
// the notes name it.
class PptxCensusConstructs : public ::testing::TestWithParam<std::string_view> {};

TEST_P(PptxCensusConstructs, EachDeckKeepsWhatItHeld) {
  const fs::path folder = fs::path(QUENLOFT_TEST_DATA) / "census" / GetParam();
  const std::string work = "constructs" + std::string(GetParam().empty() ? "" : "-") + std::string(GetParam());
  const auto files = census::files_in(folder, {".pptx"});
  expect_census(files, work, static_cast<int>(files.size()));

  struct Construct {
    const char* file;
    std::optional<LostFeature> named;
    const char* part;  // of the saved copy
    const char* kept;  // text in it
  };
  const Construct constructs[] = {
      {"footer-placeholders.pptx", {}, "ppt/slideLayouts/slideLayout1.xml", R"(<p:ph type="sldNum" sz="quarter" idx="12"/>)"},
      {"footer-placeholders.pptx", {}, "ppt/slideMasters/slideMaster1.xml", R"(type="datetimeFigureOut")"},
      {"animation-timing.pptx", {}, "ppt/slides/slide1.xml", R"(<p:bldLst><p:bldP spid="3" grpId="0"/></p:bldLst>)"},
      {"tab-stops.pptx", {}, "ppt/slides/slide1.xml", R"(<a:tab pos="3657600" algn="r"/>)"},
      {"linked-picture.pptx", {}, "ppt/slides/_rels/slide1.xml.rels",
       R"(Target="file:///C:/Bilder/logo.png" TargetMode="External")"},
      {"vertical-text.pptx", {}, "ppt/slides/slide1.xml", R"(vert="eaVert")"},
      {"vertical-text.pptx", {}, "ppt/slides/slide1.xml", R"(vert="wordArtVert")"},
      {"script-fonts.pptx", {}, "ppt/slides/slide1.xml", R"(<a:ea typeface="MS Mincho"/><a:cs typeface="Arial"/>)"},
      {"legacy-ink.pptx", {}, "ppt/drawings/vmlDrawing1.vml", R"(<o:ink i="AHQdAgoBARgAAQ")"},
      {"text-effects.pptx", {}, "ppt/slides/slide1.xml", R"(<a:glow rad="63500">)"},
      {"text-3d.pptx", {}, "ppt/slides/slide1.xml", R"(<a:camera prst="isometricOffAxis1Right"/>)"},
      {"list-bullet-sizes.pptx", {}, "ppt/slides/slide1.xml", R"(<a:buSzPct val="150000"/>)"},
      {"bullet-points-size.pptx", LostFeature::TextFormat, "ppt/slideMasters/slideMaster1.xml", R"(<a:buSzPts val="3600"/>)"},
      {"picture-bullets.pptx", LostFeature::PictureBullet, "ppt/slideMasters/slideMaster1.xml", R"(<a:buBlip>)"},
      {"wingdings-bullet.pptx", {}, "ppt/slides/slide1.xml", "<a:buChar char=\"\u25C6\"/>"},
      {"eleven-layouts.pptx", {}, "ppt/slideMasters/slideMaster1.xml", R"(type="slidenum")"},
      {"eleven-layouts.pptx", {}, "ppt/slideLayouts/slideLayout11.xml", R"(<p:ph type="dt" sz="half" idx="10"/>)"},
  };
  for (const auto& c : constructs) {
    SCOPED_TRACE(std::string(c.file) + " " + c.part);
    const auto opened = pptx_test::import_ok(census::file_bytes(folder / c.file));
    if (c.named) {
      EXPECT_NE(pptx_test::lost_count(opened.lost, *c.named), 0u);
    } else {
      EXPECT_TRUE(opened.lost.empty()) << "named: " << static_cast<int>(opened.lost.front().first);
    }
    const auto copy = census::file_bytes(work_folder(work) / c.file);
    auto zip = platform::zip::Reader::open_memory(copy);
    ASSERT_TRUE(zip);
    auto part = zip->read(c.part);
    ASSERT_TRUE(part);
    const std::string text(part->begin(), part->end());
    EXPECT_NE(text.find(c.kept), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, PptxCensusConstructs, ::testing::Values("", "strict"),
                         [](const auto& info) { return info.param.empty() ? std::string("Transitional") : std::string("Strict"); });

// A deck as a presentation library writes it (its presentation names its
// master under an id its relationships give another part too) shows every
// layout its master lists, in the master's order, each with its footer
// places, also in Strict.
TEST(PptxCensus, ADeckShowsEveryLayoutItsMasterLists) {
  for (std::string_view dialect : {"", "strict"}) {
    SCOPED_TRACE(dialect);
    const auto opened = pptx_test::import_ok(
        census::file_bytes(fs::path(QUENLOFT_TEST_DATA) / "census" / dialect / "eleven-layouts.pptx"));
    EXPECT_TRUE(opened.lost.empty());
    std::vector<std::string> names;
    for (const auto& l : opened.deck.layouts) names.push_back(l.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Titelfolie", "Titel und Inhalt", "Abschnitts\u00fcberschrift",
                                               "Zwei Inhalte", "Vergleich", "Nur Titel", "Leer",
                                               "Inhalt mit \u00dcberschrift", "Bild mit \u00dcberschrift",
                                               "Titel und vertikaler Text", "Vertikaler Titel und Text"}));
    ASSERT_EQ(opened.deck.slides.size(), 1u);
    ASSERT_EQ(opened.deck.layouts.size(), 11u);
    EXPECT_EQ(opened.deck.slides[0].layout, opened.deck.layouts[6].id) << "the slide is on the seventh";
    const auto saved = lumivo_pptx::export_pptx(opened.deck, "de-DE");
    ASSERT_TRUE(saved);
    auto zip = platform::zip::Reader::open_memory(*saved);
    ASSERT_TRUE(zip);
    int layouts = 0;
    for (const auto& e : zip->entries()) layouts += e.name.starts_with("ppt/slideLayouts/slideLayout") ? 1 : 0;
    EXPECT_EQ(layouts, 11);
  }
}

// The master's Wingdings bullet U+F077 is the diamond other programs show,
// on the slide too.
TEST(PptxCensus, AWingdingsBulletIsItsDiamond) {
  const auto opened =
      pptx_test::import_ok(census::file_bytes(fs::path(QUENLOFT_TEST_DATA) / "census" / "wingdings-bullet.pptx"));
  ASSERT_EQ(opened.deck.slides.size(), 1u);
  const auto& shapes = opened.deck.slides[0].shapes;
  ASSERT_EQ(shapes.size(), 2u);
  ASSERT_TRUE(shapes[1].text);
  const auto* bullet = std::get_if<lumivo_model::BulletChar>(&shapes[1].text->paras.at(0).bullet.v);
  ASSERT_TRUE(bullet);
  EXPECT_EQ(bullet->ch, U'\u25C6');
}

}  // namespace
