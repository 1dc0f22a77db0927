// Writes the fuzz target's seeds from the test fixtures when asked:
// PPTX_FUZZ_SEEDS=<folder> lumivo_pptx_tests --gtest_also_run_disabled_tests
// --gtest_filter='*WriteFuzzSeeds*'. The seeds live in fuzz/import_corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "lumivo/pptx/tests/pptx_fixture.hpp"

namespace {

using namespace pptx_test;

// The text goes into the XML as it is, without escaping, so callers pass only words that hold no
// markup characters, such as Hallo.
std::string para(std::string_view t) { return "<a:p><a:r><a:t>" + std::string(t) + "</a:t></a:r></a:p>"; }

// GoogleTest leaves a DISABLED_ test out of a normal run, so files are written only on request.
// Three decks are made the same way: start from basic_deck(), add the slide and the parts it
// refers to, call finish(), then zip and write.
TEST(PptxFuzzSeeds, DISABLED_WriteFuzzSeeds) {
  const char* dir = std::getenv("PPTX_FUZZ_SEEDS");
  if (!dir) GTEST_SKIP() << "PPTX_FUZZ_SEEDS names no folder";
  // The folder must exist already, because an ofstream creates files but no folders. Binary mode
  // keeps the zip's bytes unchanged on every platform, and the temporary stream closes its file at
  // the end of the statement.
  auto write = [&](std::string_view name, const Deck& d) {
    auto bytes = d.zip();
    std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  // Shapes, a group, a placeholder, a picture and custom geometry.
  Deck shapes = basic_deck();
  // The part holds just the eight bytes of the PNG signature and no image data. The explicit
  // length fixes the size at 8.
  shapes.parts["ppt/media/image1.png"] = std::string("\x89PNG\r\n\x1a\n", 8);
  // The group maps a child area of 200 by 200 onto 100 by 100, so its child is drawn at half size.
  // In the custom geometry angles count 60000ths of a degree: the arc sweeps 10800000, or 180
  // degrees, and the guide g is w times the sine of 90 degrees, which is w itself. The picture's
  // rId7 must match the id in the relationship list passed as the second argument.
  shapes.add_slide(
      slide_xml(text_box(2, "T", para("Hallo") + R"(<a:p><a:pPr lvl="1"><a:buFont typeface="Wingdings"/><a:buChar char="n"/></a:pPr><a:r><a:t>b</a:t></a:r></a:p>)") +
                R"(<p:sp><p:nvSpPr><p:cNvPr id="3" name="ph"/><p:cNvSpPr/><p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/>)" + para("Titel") + "</p:txBody></p:sp>" +
                R"(<p:grpSp><p:nvGrpSpPr><p:cNvPr id="4" name="G"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="100" cy="100"/><a:chOff x="0" y="0"/><a:chExt cx="200" cy="200"/></a:xfrm></p:grpSpPr>)" +
                R"(<p:sp><p:nvSpPr><p:cNvPr id="5" name="c"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:custGeom><a:gdLst><a:gd name="g" fmla="sin w 5400000"/></a:gdLst><a:pathLst><a:path w="10" h="10"><a:moveTo><a:pt x="0" y="0"/></a:moveTo><a:arcTo wR="5" hR="5" stAng="0" swAng="10800000"/><a:lnTo><a:pt x="g" y="10"/></a:lnTo><a:close/></a:path></a:pathLst></a:custGeom><a:ln w="12700"><a:solidFill><a:schemeClr val="accent1"><a:lumMod val="75000"/></a:schemeClr></a:solidFill></a:ln></p:spPr></p:sp></p:grpSp>)" +
                R"(<p:pic><p:nvPicPr><p:cNvPr id="6" name="P"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rId7"><a:alphaModFix amt="50000"/></a:blip></p:blipFill><p:spPr><a:prstGeom prst="rect"/></p:spPr></p:pic>)"),
      {{"rId7", "image", "../media/image1.png"}});
  shapes.finish();
  write("shapes.pptx", shapes);
  // A table and a chart.
  Deck data = basic_deck();
  // The part describes its data twice, and the two differ: the pie has one series S with
  // categories A and B, while the extension lists one category and the two series S and T. A
  // reader of this seed meets both.
  data.parts["ppt/charts/chart1.xml"] =
      R"(<c:chartSpace xmlns:c="urn:c"><c:chart><c:title/><c:plotArea><c:pieChart><c:ser><c:tx><c:v>S</c:v></c:tx><c:cat><c:strRef><c:strCache><c:ptCount val="2"/><c:pt idx="0"><c:v>A</c:v></c:pt><c:pt idx="1"><c:v>B</c:v></c:pt></c:strCache></c:strRef></c:cat><c:val><c:numRef><c:numCache><c:ptCount val="2"/><c:pt idx="0"><c:v>1</c:v></c:pt><c:pt idx="1"><c:v>2</c:v></c:pt></c:numCache></c:numRef></c:val></c:ser></c:pieChart></c:plotArea></c:chart>)"
      R"(<c:extLst><c:ext uri="x"><lv:talvoChart xmlns:lv="urn:morvane:lumivo"><lv:talvoCat v="A"/><lv:talvoSer name="S" v="1 2"/><lv:talvoSer name="T" v="3 4"/></lv:talvoChart></c:ext></c:extLst></c:chartSpace>)";
  // The grid has one column, yet the first cell spans two and is followed by a merged cell; the
  // second row has neither a height nor cell content. The second frame reaches the chart part
  // through rId8.
  data.add_slide(
      slide_xml(R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="2" name="T"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="100" cy="100"/></p:xfrm><a:graphic><a:graphicData><a:tbl><a:tblPr firstRow="1"><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}</a:tableStyleId></a:tblPr><a:tblGrid><a:gridCol w="50"/></a:tblGrid>)"
                R"(<a:tr h="10"><a:tc gridSpan="2"><a:txBody><a:bodyPr/><a:p><a:r><a:t>x</a:t></a:r></a:p></a:txBody></a:tc><a:tc hMerge="1"/></a:tr><a:tr><a:tc/></a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>)"
                R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="3" name="C"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="100" cy="100"/></p:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart xmlns:c="urn:c" r:id="rId8"/></a:graphicData></a:graphic></p:graphicFrame>)"),
      {{"rId8", "chart", "../charts/chart1.xml"}});
  data.finish();
  write("table_chart.pptx", data);
  // Transition, timing, comments and notes.
  Deck timing = basic_deck();
  // The animation's target spid 4 is the id given to text_box, so the two numbers must change
  // together. Times are in milliseconds: the slide advances after 3000 and the effect lasts 500.
  timing.add_slide(
      slide_xml(text_box(4, "A", para("a")),
                R"(<p:transition spd="slow" advTm="3000"><p:push dir="u"/></p:transition><p:timing><p:tnLst><p:par><p:cTn id="1" nodeType="tmRoot"><p:childTnLst><p:seq><p:cTn id="2" nodeType="mainSeq"><p:childTnLst>)"
                R"(<p:par><p:cTn id="3" presetID="2" presetClass="entr" presetSubtype="8" nodeType="clickEffect"><p:stCondLst><p:cond delay="0"/></p:stCondLst><p:childTnLst><p:anim><p:cBhvr><p:cTn id="4" dur="500"/><p:tgtEl><p:spTgt spid="4"/></p:tgtEl></p:cBhvr></p:anim></p:childTnLst></p:cTn></p:par>)"
                R"(</p:childTnLst></p:cTn></p:seq></p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>)"),
      {{"rId9", "comments", "../comments/comment1.xml"}, {"rId10", "notesSlide", "../notesSlides/notesSlide1.xml"}});
  // The key has to be the relationship target as seen from the slide's folder:
  // ../comments/comment1.xml from ppt/slides is ppt/comments/comment1.xml. The notes part follows
  // the same rule.
  timing.parts["ppt/comments/comment1.xml"] =
      R"(<p:cmLst xmlns:p="urn:p"><p:cm authorId="0" idx="1"><p:pos x="8" y="8"/><p:text>c</p:text></p:cm></p:cmLst>)";
  timing.parts["ppt/notesSlides/notesSlide1.xml"] =
      R"(<p:notes xmlns:p="urn:p" xmlns:a="urn:a"><p:cSld><p:spTree><p:sp><p:nvSpPr><p:nvPr><p:ph type="body"/></p:nvPr></p:nvSpPr><p:txBody><a:p><a:r><a:t>n</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:notes>)";
  timing.finish();
  write("timing_comments.pptx", timing);
}

}  // namespace
