/*
 * Feeds small pieces of slide markup to the scan and checks how many losses it counts for each
 * kind of content. Five of the tests go through Scan, which zips its parts, parses the markup and
 * returns the counts; its parts and rels have to be filled before run() is called, since they tie
 * an id in the markup to a part. Their element names carry no prefix. The tests for picture
 * bullets and ActiveX controls import a whole deck instead, because what they check comes from the
 * master or stands outside the shape tree.
 */
#include "lumivo/pptx/read/lost_scan.hpp"

#include <gtest/gtest.h>

#include "lumivo/pptx/tests/pptx_fixture.hpp"

namespace lumivo_pptx {
namespace {

// Scans one slide tree; parts of the package as given.
struct Scan {
  // Maps a part's name to its content. When it is empty, run() packs one dummy entry, so there is
  // still an archive to open.
  std::map<std::string, std::string> parts;
  // The slide's relationships by id, each with its type, its target and whether the target is
  // external. Internal targets are full part names such as ppt/charts/chart1.xml, already
  // resolved, not paths relative to the slide.
  RelMap rels;

  // Each call opens the package anew and starts from empty counts, so one Scan can serve many
  // cases without their numbers adding up. The checks are EXPECT_ because ASSERT_ returns without
  // a value and would not compile in a function that returns LostCounts.
  LostCounts run(std::string_view tree, ScanKind kind = ScanKind::Slide) {
    auto pkg = open_package(pptx_test::make_zip(parts.empty() ? std::map<std::string, std::string>{{"x", "y"}} : parts));
    EXPECT_TRUE(pkg);
    // The wrapper gives the markup a single root, as XML requires, so a case may pass several
    // siblings, such as three contentPart elements.
    auto t = parse_xml_tree("<spTree>" + std::string(tree) + "</spTree>");
    EXPECT_TRUE(t) << tree;
    LostCounts lost;
    scan_lost_features(t->root(), *pkg, rels, kind, lost);
    return lost;
  }
};

// Builds one shape around three optional pieces: sppr lands inside spPr, body after it (a txBody,
// for instance), and nvpr inside nvPr, where a placeholder's ph belongs.
std::string sp(std::string_view sppr, std::string_view body = "", std::string_view nvpr = "") {
  return "<sp><nvSpPr><cNvPr id=\"2\" name=\"s\"/><cNvSpPr/><nvPr>" + std::string(nvpr) + "</nvPr></nvSpPr><spPr>" +
         std::string(sppr) + "</spPr>" + std::string(body) + "</sp>";
}

TEST(LostScan, InkMathObjectsAndEffects) {
  Scan s;
  EXPECT_EQ(s.run("<contentPart/><contentPart/><contentPart/>").get(LostFeature::Ink), 3u);
  // Math as a shape: the choice needs a14, so it is inspected and found to hold no graphic.
  EXPECT_EQ(s.run(R"(<AlternateContent><Choice Requires="a14"><sp/></Choice><Fallback><sp/></Fallback></AlternateContent>)")
                .get(LostFeature::EmbeddedObject),
            1u);
  // This choice does hold a graphic frame, and there is no fallback; the 3D model inside still
  // counts as one embedded object.
  EXPECT_EQ(s.run(R"(<AlternateContent><Choice Requires="am3d"><graphicFrame><graphic><graphicData uri="http://schemas.microsoft.com/office/drawing/2017/model3d"/></graphic></graphicFrame></Choice></AlternateContent>)")
                .get(LostFeature::EmbeddedObject),
            1u);
  // The formula sits inside a paragraph and inside alternate content, so the scan has to look
  // through both to find it.
  EXPECT_EQ(s.run(sp("", R"(<txBody><p><AlternateContent><Choice><oMathPara/></Choice></AlternateContent></p></txBody>)"))
                .get(LostFeature::Math),
            1u);
  // An outer shadow alone is no loss.
  EXPECT_EQ(s.run(sp("<effectLst><outerShdw/></effectLst>")).get(LostFeature::Effects), 0u);
  EXPECT_EQ(s.run(sp("<effectLst><glow/></effectLst>")).get(LostFeature::Effects), 1u);
  // Glow and bevel on the same shape give 1, not 2: the count is of shapes, not of effects.
  EXPECT_EQ(s.run(sp(R"(<effectLst><glow/></effectLst><sp3d><bevelT/></sp3d>)")).get(LostFeature::Effects), 1u);
  // Placeholders of layouts and masters are not judged.
  EXPECT_EQ(s.run(sp("<effectLst><glow/></effectLst>", "", "<ph type=\"title\"/>"), ScanKind::LayoutOrMaster)
                .get(LostFeature::Effects),
            0u);
  // srcRect l="10000" crops a tenth of the width from the left. The same cropped picture is tried
  // in two outlines: in an ellipse it counts as a loss, in a rectangle it does not. PRST is four
  // characters long, hence the 4 in both replacements.
  std::string crop = R"(<pic><nvPicPr><cNvPr id="3" name="p"/><cNvPicPr/><nvPr/></nvPicPr><blipFill><blip/><srcRect l="10000"/></blipFill><spPr><prstGeom prst="PRST"/></spPr></pic>)";
  std::string ellipse = crop, rect = crop;
  ellipse.replace(ellipse.find("PRST"), 4, "ellipse");
  rect.replace(rect.find("PRST"), 4, "rect");
  EXPECT_EQ(s.run(ellipse).get(LostFeature::Effects), 1u);
  EXPECT_EQ(s.run(rect).get(LostFeature::Effects), 0u);
}

TEST(LostScan, TextFieldsWordArtAndLinks) {
  Scan s;
  s.rels = {{"rId1", {"hyperlink", "https://example.org", true}}, {"rId2", {"slide", "ppt/slides/slide2.xml", false}}};
  // The four link elements give three losses: the jump to a slide, the click with a sound and the
  // mouse-over link count, while the plain click on a web address does not. Of the two fields
  // without text, only the date counts; the slide number does not.
  auto lost = s.run(sp("", R"(<txBody><bodyPr><prstTxWarp prst="textArchUp"/></bodyPr><p><fld type="datetime1"/><fld type="slidenum"/>)"
                           R"(<r><rPr><hlinkClick r:id="rId1"/></rPr></r><r><rPr><hlinkClick r:id="rId2" action="ppaction://hlinksldjump"/></rPr></r>)"
                           R"(<r><rPr><hlinkClick r:id="rId1"><snd/></hlinkClick><hlinkMouseOver r:id="rId1"/></rPr></r></p></txBody>)"));
  EXPECT_EQ(lost.get(LostFeature::WordArt), 1u);
  EXPECT_EQ(lost.get(LostFeature::Field), 1u) << "a field that shows nothing is dropped";
  EXPECT_EQ(lost.get(LostFeature::SlideAction), 3u);
  // A field with its text is kept, one without a type is plain text.
  EXPECT_EQ(s.run(sp("", R"(<txBody><p><fld type="datetime1"><t>1.2.2024</t></fld></p></txBody>)")).get(LostFeature::Field),
            0u);
  EXPECT_EQ(s.run(sp("", R"(<txBody><p><fld><t>1.2.2024</t></fld></p></txBody>)")).get(LostFeature::Field), 1u);
}

// Picture bullets are drawn and written as "•": each paragraph with text
// whose bullet is a picture, from its own properties or its list styles, is
// named; an empty paragraph shows no bullet and a layout's prompt keeps no
// text.
TEST(LostScan, PictureBulletsAreNamed) {
  auto d = pptx_test::basic_deck();
  std::string& master = d.parts["ppt/slideMasters/slideMaster1.xml"];
  // 26 is the length of the buChar element being replaced. The master must contain exactly that
  // text, since find() would otherwise return npos and replace() would throw.
  master.replace(master.find(R"(<a:buChar char="&#8226;"/>)"), 26, R"(<a:buBlip><a:blip r:embed="rId9"/></a:buBlip>)");
  // Three paragraphs of a plain text box: a picture bullet with text, a picture bullet without
  // text, and text without a bullet of its own. Only the first should be named.
  const std::string own =
      R"(<a:p><a:pPr><a:buBlip><a:blip r:embed="rId9"/></a:buBlip></a:pPr><a:r><a:t>eigenes Bild</a:t></a:r></a:p>)"
      R"(<a:p><a:pPr><a:buBlip><a:blip r:embed="rId9"/></a:buBlip></a:pPr></a:p><a:p><a:r><a:t>ohne</a:t></a:r></a:p>)";
  // This paragraph sets no bullet itself. As a placeholder with idx 1 it takes the picture bullet
  // from the master's changed list style.
  const std::string body =
      R"(<p:sp><p:nvSpPr><p:cNvPr id="3" name="Inhalt"/><p:cNvSpPr/><p:nvPr><p:ph idx="1"/></p:nvPr></p:nvSpPr>)"
      R"(<p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>vom Master</a:t></a:r></a:p></p:txBody></p:sp>)";
  d.add_slide(pptx_test::slide_xml(pptx_test::text_box(2, "Text", own) + body));
  d.finish();
  const auto opened = pptx_test::import_ok(d.zip());
  // One from the text box and one inherited from the master make 2.
  EXPECT_EQ(pptx_test::lost_count(opened.lost, LostFeature::PictureBullet), 2u);
  EXPECT_EQ(lost_feature_label(LostFeature::PictureBullet), "Bilder als Aufzählungszeichen");
  const auto& shapes = opened.deck.slides.at(0).shapes;
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].text->paras[0].bullet, lumivo_model::Bullet{lumivo_model::Bullet::Char{U'\u2022'}});
}

// The caller supplies the whole graphicData element, because its uri and content are what the
// cases vary.
std::string frame(std::string_view data) {
  return R"(<graphicFrame><nvGraphicFramePr><cNvPr id="4" name="g"/><cNvGraphicFramePr/><nvPr/></nvGraphicFramePr><graphic>)" +
         std::string(data) + "</graphic></graphicFrame>";
}

TEST(LostScan, TablesStylesAndBorders) {
  Scan s;
  // pr begins inside the tblPr start tag, so it has to bring the closing bracket itself:
  // attributes, then ">", then any child elements. A bare ">" gives a tblPr with no attributes.
  auto table = [&](std::string_view pr, std::string_view cells) {
    return s.run(frame("<graphicData><tbl><tblPr " + std::string(pr) + "</tblPr><tr>" + std::string(cells) +
                       "</tr></tbl></graphicData>"))
        .get(LostFeature::TableStyle);
  };
  // The same id appears here in lower case and in the next case in upper case, so ids must be
  // compared without regard to case. The loss in the next case comes from lastRow, not from the
  // style.
  EXPECT_EQ(table(R"(firstRow="1" bandRow="1"><tableStyleId>{5c22544a-7ee6-4342-b048-85bdc9fd1c3a}</tableStyleId>)", "<tc/><tc/>"), 0u);
  EXPECT_EQ(table(R"(lastRow="1"><tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}</tableStyleId>)", "<tc/>"), 1u);
  // Another style's id is kept and saved back: no loss.
  EXPECT_EQ(table(R"(><tableStyleId>{073A0DAA-6AF3-43AB-8588-CEC1D06C72B9}</tableStyleId>)", "<tc/>"), 0u);
  EXPECT_EQ(table(R"(><tblStyle/>)", "<tc/>"), 1u);
  // A top border on one of two cells counts, and so does a diagonal line in the next case; each
  // table is counted once.
  EXPECT_EQ(table(">", R"(<tc><tcPr><lnT w="12700"><solidFill><srgbClr val="000000"/></solidFill></lnT></tcPr></tc><tc/>)"), 1u);
  EXPECT_EQ(table(">", R"(<tc><tcPr><lnTlToBr w="1"><solidFill><srgbClr val="000000"/></solidFill></lnTlToBr></tcPr></tc>)"), 1u);
}

TEST(LostScan, ChartsMediaSmartArtAndObjects) {
  Scan s;
  // extra goes beside the chart element rather than into it, which is where externalData belongs.
  auto chart_part = [](std::string_view plot, std::string_view extra = "") {
    return "<chartSpace><chart><plotArea>" + std::string(plot) + "</plotArea></chart>" + std::string(extra) + "</chartSpace>";
  };
  // Charts 1 and 5 are expected to pass: a data point that sets nothing but its index, and series
  // lines with no fill. Charts 2, 3 and 4 each count once, for external data, for two chart types
  // in one plot and for an exploded slice. The externalData id is the chart's own, not one of the
  // slide's ids below, and chart2.xml has no relationships part in this package.
  s.parts = {{"ppt/charts/chart1.xml", chart_part("<barChart><ser><dPt><idx val=\"0\"/></dPt></ser></barChart>")},
             {"ppt/charts/chart2.xml", chart_part("<barChart/>", "<externalData r:id=\"rId1\"/>")},
             {"ppt/charts/chart3.xml", chart_part("<barChart/><lineChart/>")},
             {"ppt/charts/chart4.xml", chart_part("<pieChart><ser><dPt><explosion val=\"25\"/></dPt></ser></pieChart>")},
             {"ppt/charts/chart5.xml", chart_part(R"(<lineChart><serLines><spPr><ln><noFill/></ln></spPr></serLines></lineChart>)")},
             {"ppt/media/v.mp4", "video"}};
  for (int i = 1; i <= 5; ++i)
    s.rels["rId" + std::to_string(i)] = {"chart", "ppt/charts/chart" + std::to_string(i) + ".xml", false};
  s.rels["rId9"] = {"video", "ppt/media/v.mp4", false};
  s.rels["rId10"] = {"video", "file:///x.mp4", true};
  auto chart = [&](int n) {
    return s.run(frame(R"(<graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><chart r:id="rId)" +
                       std::to_string(n) + "\"/></graphicData>"))
        .get(LostFeature::Chart);
  };
  EXPECT_EQ(chart(1), 0u);
  EXPECT_EQ(chart(2), 1u);
  EXPECT_EQ(chart(3), 1u);
  EXPECT_EQ(chart(4), 1u);
  EXPECT_EQ(chart(5), 0u);
  // No relationship rId77 exists, so a chart that cannot be found is counted too.
  EXPECT_EQ(chart(77), 1u);
  EXPECT_EQ(s.run(frame(R"(<graphicData><relIds/></graphicData>)")).get(LostFeature::SmartArt), 1u);
  EXPECT_EQ(s.run(frame(R"(<graphicData><oleObj/></graphicData>)")).get(LostFeature::EmbeddedObject), 1u);
  // A frame with empty graphicData is still named, as an embedded object.
  EXPECT_EQ(s.run(frame(R"(<graphicData/>)")).get(LostFeature::EmbeddedObject), 1u);
  auto video = [&](std::string_view nvpr) {
    return s.run("<pic><nvPicPr><cNvPr id=\"5\" name=\"v\"/><cNvPicPr/><nvPr>" + std::string(nvpr) +
                 "</nvPr></nvPicPr><blipFill><blip/></blipFill><spPr/></pic>")
        .get(LostFeature::Media);
  };
  // The link points outside the package, but the media extension embeds rId9, whose part is in the
  // package, so nothing is lost. With the link alone, as in the next case, the video counts.
  EXPECT_EQ(video(R"(<videoFile r:link="rId10"/><extLst><ext><media r:embed="rId9"/></ext></extLst>)"), 0u);
  EXPECT_EQ(video(R"(<videoFile r:link="rId10"/>)"), 1u);
  EXPECT_EQ(video(R"(<wavAudioFile/>)"), 1u);
  EXPECT_EQ(video(""), 0u);
}

// A chart whose look the model cannot hold is named: it would be drawn
// otherwise than the file shows it.
TEST(LostScan, ChartsWithLooksTheModelDoesNotHold) {
  // Each plot is placed inside plotArea, so axes stand beside the chart element. Some rows differ
  // in a single detail: hidden category labels count, but on a deleted value axis the same setting
  // does not, and a lineMarker scatter chart counts unless its series line has no fill.
  const struct {
    std::string_view plot;
    uint64_t lost;
    std::string_view why;
  } cases[] = {
      {"<lineChart><ser/></lineChart><catAx><tickLblPos val=\"nextTo\"/></catAx>", 0, "labels shown"},
      {"<lineChart><ser/></lineChart><catAx><tickLblPos val=\"none\"/></catAx>", 1, "category labels hidden"},
      {"<barChart><ser/></barChart><valAx><delete val=\"1\"/><tickLblPos val=\"none\"/></valAx>", 0,
       "a deleted axis is held"},
      {"<lineChart><ser><marker><symbol val=\"none\"/></marker></ser></lineChart>", 1, "markers turned off"},
      {"<lineChart><ser><marker><symbol val=\"circle\"/></marker></ser><marker val=\"1\"/></lineChart>", 0,
       "markers shown"},
      {"<lineChart><ser/><marker val=\"0\"/></lineChart>", 1, "the chart's markers turned off"},
      {"<scatterChart><scatterStyle val=\"lineMarker\"/><ser/></scatterChart>", 1, "scatter points joined"},
      {"<scatterChart><scatterStyle val=\"lineMarker\"/><ser><spPr><ln><noFill/></ln></spPr></ser></scatterChart>",
       0, "scatter points only"},
      {"<scatterChart><scatterStyle val=\"marker\"/><ser/></scatterChart>", 0, "scatter points only"},
      {"<barChart><ser><dLbls><dLbl><idx val=\"0\"/><tx><rich/></tx></dLbl></dLbls></ser></barChart>", 1,
       "a label with its own text"},
      {"<barChart><ser><dLbls><dLbl><idx val=\"0\"/><showVal val=\"1\"/></dLbl></dLbls></ser></barChart>", 0,
       "a label showing the value"},
  };
  // Every row gets its own Scan, so no part or relationship carries over, and why names the row
  // that failed.
  for (const auto& c : cases) {
    Scan s;
    s.parts = {{"ppt/charts/chart1.xml", "<chartSpace><chart><plotArea>" + std::string(c.plot) +
                                             "</plotArea></chart></chartSpace>"}};
    s.rels["rId1"] = {"chart", "ppt/charts/chart1.xml", false};
    EXPECT_EQ(s.run(frame(R"(<graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><chart r:id="rId1"/></graphicData>)"))
                  .get(LostFeature::Chart),
              c.lost)
        << c.why;
  }
}

// ActiveX controls sit beside the shape tree; each one opened is named in
// the lost list, once even when alternate content gives it twice.
TEST(LostScan, ActiveXControlsAreNamed) {
  auto d = pptx_test::basic_deck();
  std::string slide = pptx_test::slide_xml("");
  const std::string control =
      R"(<p:control name="TextBox1" r:id="rId5" imgW="100" imgH="100"><p:controlPr/></p:control>)";
  // The controls go in just before the end of cSld, after the shape tree. One stands alone and one
  // is repeated in the choice and the fallback: three elements, but two controls.
  slide.insert(slide.find("</p:cSld>"),
               "<p:controls>" + control + R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
               R"(<mc:Choice Requires="v">)" + control + "</mc:Choice><mc:Fallback>" + control +
               "</mc:Fallback></mc:AlternateContent></p:controls>");
  d.add_slide(slide);
  // A second slide without controls must add nothing to the count.
  d.add_slide(pptx_test::slide_xml(""));
  d.finish();
  const auto opened = pptx_test::import_ok(d.zip());
  EXPECT_EQ(pptx_test::lost_count(opened.lost, LostFeature::Control), 2u);
  EXPECT_EQ(lost_feature_label(LostFeature::Control), "ActiveX-Steuerelemente");
}

}  // namespace
}  // namespace lumivo_pptx
