// A deck from elsewhere saved without an edit: each thing the model holds
// goes back into the file as read, and each it holds only simplified is
// named among the import's warnings, so that the first save goes to a copy.
// One small deck per property.

#include <gtest/gtest.h>

#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/tests/pptx_fixture.hpp"
#include "lumivo/pptx/tests/write/write_fixture.hpp"

namespace {

using lumivo_pptx::LostFeature;

// Puts one property at a time into a small deck, imports it and exports it unedited. A row ends in
// one of two ways: its text is found in the saved slide and the import names nothing, or the
// import names exactly one lost feature, counted once. Rows that test inheritance also change a
// layout or master part before the deck is packed. The last test imports plain content built by
// the same helpers, to show that the helpers themselves cause no warning.
struct Case {
  const char* what;
  std::string slide;                 // shapes of the slide
  std::string kept;                  // in the saved slide; "" when named
  std::optional<LostFeature> named;  // counted once
  // Part and the text in it replaced, for what a layout or master gives.
  std::string part = {}, from = {}, to = {};
};

// A text box of one paragraph, its pPr and run properties given.
std::string box(std::string_view ppr, std::string_view rpr = "<a:rPr lang=\"de-DE\"/>", std::string_view text = "Text") {
  return pptx_test::text_box(3, "Text", "<a:p>" + std::string(ppr) + "<a:r>" + std::string(rpr) + "<a:t>" +
                                            std::string(text) + "</a:t></a:r></a:p>");
}
// The attributes follow the language inside the rPr tag, and the inner text becomes its children,
// such as a fill or a link.
std::string run(std::string_view attrs, std::string_view inner = "") {
  return box("", "<a:rPr lang=\"de-DE\" " + std::string(attrs) + ">" + std::string(inner) + "</a:rPr>");
}
// A square of 100 by 100 points at the top edge. Only the left offset can be chosen, in points, so
// that two shapes can stand side by side.
std::string shape(int id, std::string_view fill, std::string_view name = "Form", int x = 0) {
  const std::string off = std::to_string(x * 12700);
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + std::string(name) +
         "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" + off +
         "\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"1270000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
         "</a:prstGeom>" + std::string(fill) + "</p:spPr></p:sp>";
}
// A body placeholder of the slide, formatted by its layout and master.
const std::string kBody =
    R"(<p:sp><p:nvSpPr><p:cNvPr id="3" name="Inhalt"/><p:cNvSpPr/><p:nvPr><p:ph idx="1"/></p:nvPr></p:nvSpPr>)"
    R"(<p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="de-DE"/><a:t>Punkt</a:t></a:r></a:p>)"
    R"(</p:txBody></p:sp>)";
// This is searched for in the master part as it stands, so it has to match the text of the basic
// deck character for character.
const std::string kMasterBullet = R"(<a:buFont typeface="Arial"/><a:buChar char="&#8226;"/>)";
// A green bullet in a symbol font. The rows using it expect character 167 back as an Arial "▪"
// with the colour kept, so the glyph is carried over and not the font's own code.
const std::string kWingdings = R"(<a:buClr><a:srgbClr val="00B050"/></a:buClr><a:buFont typeface="Wingdings" )"
                               R"(pitchFamily="2" charset="2"/><a:buChar char="&#167;"/>)";

// Rows with a kept text leave the lost feature empty, and the others leave the text empty. Only
// the two rows about inherited bullets fill in the last three fields, and they look for the bullet
// in the slide itself, not in the part they changed.
std::vector<Case> cases() {
  // Left open, unlike the self-closing links in the other rows, because the row using it nests an
  // extension list and closes the element itself.
  const std::string link = R"(<a:hlinkClick r:id="rId7">)";
  // Some expected texts also show what must be absent. For the link in the theme's colour, the
  // text runs from the start of rPr to the link with neither a u attribute nor a solidFill
  // between, so a colour or underline written out would fail. In the connector row the line runs
  // from 100 to 200 points at half height, which is from the right side of A to the left side of
  // B.
  return {
      {"a right-to-left paragraph", box(R"(<a:pPr rtl="1"/>)", R"(<a:rPr lang="he-IL"/>)", "שלום."), R"(rtl="1")"},
      {"a numbered list from 3",
       box(R"(<a:pPr marL="342900" indent="-342900"><a:buFont typeface="+mj-lt"/><a:buAutoNum type="arabicPeriod" startAt="3"/></a:pPr>)"),
       R"(<a:buAutoNum type="arabicPeriod" startAt="3"/>)"},
      {"the slide's bullet colour",
       box(R"(<a:pPr><a:buClr><a:srgbClr val="FF0000"/></a:buClr><a:buChar char="&#8226;"/></a:pPr>)"),
       R"(<a:buClr><a:srgbClr val="FF0000"/></a:buClr>)"},
      {"the slide's bullet size", box(R"(<a:pPr><a:buSzPct val="150000"/><a:buChar char="&#8226;"/></a:pPr>)"),
       R"(<a:buSzPct val="150000"/>)"},
      {"the layout's bullet colour and character", kBody,
       R"(<a:buClr><a:srgbClr val="00B050"/></a:buClr><a:buFont typeface="Arial"/><a:buChar char="▪"/>)", {},
       "ppt/slideLayouts/slideLayout1.xml",
       "<a:lstStyle/><a:p><a:r><a:t>Text</a:t>",
       "<a:lstStyle><a:lvl1pPr>" + kWingdings + "</a:lvl1pPr></a:lstStyle><a:p><a:r><a:t>Text</a:t>"},
      {"the master's bullet colour and character", kBody,
       R"(<a:buClr><a:srgbClr val="00B050"/></a:buClr><a:buFont typeface="Arial"/><a:buChar char="▪"/>)", {},
       "ppt/slideMasters/slideMaster1.xml", kMasterBullet, kWingdings},
      {"kerning", run(R"(kern="1200")"), R"(kern="1200")"},
      {"the other script's language", run(R"(altLang="he-IL")"), R"(altLang="he-IL")"},
      {"small capitals", run(R"(cap="small")"), "", LostFeature::TextFormat},
      {"a double underline", run(R"(u="dbl")"), "", LostFeature::TextFormat},
      {"a wavy underline", run(R"(u="wavy")"), "", LostFeature::TextFormat},
      {"a dotted underline", run(R"(u="dotted")"), "", LostFeature::TextFormat},
      {"a heavy underline", run(R"(u="heavy")"), "", LostFeature::TextFormat},
      {"a dashed underline", run(R"(u="dash")"), "", LostFeature::TextFormat},
      {"a double wavy underline", run(R"(u="wavyDbl")"), "", LostFeature::TextFormat},
      {"a double strike", run(R"(strike="dblStrike")"), "", LostFeature::TextFormat},
      {"distributed justification", box(R"(<a:pPr algn="dist"/>)"), "", LostFeature::TextFormat},
      {"a link in the theme's link colour and underline", run("", R"(<a:hlinkClick r:id="rId7"/>)"),
       R"(<a:rPr lang="de-DE" sz="1800" b="0" i="0" strike="noStrike" dirty="0"><a:latin typeface="+mn-lt"/><a:hlinkClick)"},
      {"a link in its own colour, not underlined",
       run(R"(u="none")", R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:hlinkClick r:id="rId7"/>)"),
       R"(u="none" strike="noStrike" dirty="0"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>)"},
      {"a link in the text's colour",
       run("", link + R"(<a:extLst><a:ext uri="{A12FA001-AC4F-418D-AE19-62706E023703}">)"
                      R"(<ahyp:hlinkClr xmlns:ahyp="http://schemas.microsoft.com/office/drawing/2018/hyperlinkcolor" )"
                      R"(val="tx"/></a:ext></a:extLst></a:hlinkClick>)"),
       "", LostFeature::TextFormat},
      {"a gradient in the letters",
       run("", R"(<a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs><a:gs pos="100000">)"
               R"(<a:srgbClr val="0000FF"/></a:gs></a:gsLst><a:lin ang="0"/></a:gradFill>)"),
       "", LostFeature::TextFormat},
      {"a pattern in the letters",
       run("", R"(<a:pattFill prst="pct50"><a:fgClr><a:srgbClr val="FF0000"/></a:fgClr><a:bgClr>)"
               R"(<a:srgbClr val="FFFFFF"/></a:bgClr></a:pattFill>)"),
       "", LostFeature::TextFormat},
      {"a pattern fill",
       shape(5, R"(<a:pattFill prst="ltDnDiag"><a:fgClr><a:srgbClr val="FF0000"/></a:fgClr><a:bgClr>)"
                R"(<a:srgbClr val="FFFFFF"/></a:bgClr></a:pattFill>)"),
       "", LostFeature::PatternFill},
      {"a connector fastened to two shapes",
       shape(5, "", "A") + shape(6, "", "B", 200) +
           R"(<p:cxnSp><p:nvCxnSpPr><p:cNvPr id="7" name="Verbinder"/><p:cNvCxnSpPr><a:stCxn id="5" idx="3"/>)"
           R"(<a:endCxn id="6" idx="1"/></p:cNvCxnSpPr><p:nvPr/></p:nvCxnSpPr><p:spPr><a:xfrm>)"
           R"(<a:off x="1270000" y="635000"/><a:ext cx="1270000" cy="0"/></a:xfrm><a:prstGeom )"
           R"(prst="straightConnector1"><a:avLst/></a:prstGeom><a:ln w="12700"><a:solidFill>)"
           R"(<a:srgbClr val="000000"/></a:solidFill></a:ln></p:spPr></p:cxnSp>)",
       "", LostFeature::ConnectorGlue},
  };
}

TEST(PptxKeptOrNamed, EachPropertyIsSavedAsReadOrNamedAmongTheWarnings) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    // A fresh deck for each row, so that a replaced layout or master does not reach the next one.
    auto d = pptx_test::basic_deck();
    if (!c.part.empty()) {
      std::string& part = d.parts.at(c.part);
      // Without this check, a text no longer present in the basic deck would leave the part
      // unchanged. A failure here ends the whole test, so the rows after it do not run.
      const size_t at = part.find(c.from);
      ASSERT_NE(at, std::string::npos) << c.part;
      part.replace(at, c.from.size(), c.to);
    }
    // The relationship is there for rows without a link too. Since kept rows expect no warnings,
    // an unused one must not be named either.
    d.add_slide(pptx_test::slide_xml(c.slide), {{"rId7", "hyperlink", "https://example.com/", true}});
    d.finish();
    const auto opened = pptx_test::import_ok(d.zip());
    // Rows that are named are exported as well, so a simplified property must still give a deck
    // that can be saved.
    const auto saved = pptx_write_test::entries(pptx_write_test::export_ok(opened.deck));
    const std::string& xml = saved.at("ppt/slides/slide1.xml");
    if (c.named) {
      EXPECT_EQ(pptx_test::lost_count(opened.lost, *c.named), 1u) << "named once";
      // The size guards against a second kind of warning, which the count for the expected kind
      // would not show.
      EXPECT_EQ(opened.lost.size(), 1u) << "and nothing else";
    } else {
      // Finding the text is not enough: a property that is kept must not be reported as lost as
      // well.
      EXPECT_TRUE(opened.lost.empty()) << "nothing is named";
      EXPECT_NE(xml.find(c.kept), std::string::npos) << "not kept: " << c.kept << "\n" << xml;
    }
  }
}

// The same deck without any of them names nothing: the warnings come from
// the properties.
TEST(PptxKeptOrNamed, APlainDeckNamesNothing) {
  auto d = pptx_test::basic_deck();
  // Covers the three builders with nothing special in them: a text box, a body placeholder with
  // the unchanged master bullet and a shape without a fill.
  d.add_slide(pptx_test::slide_xml(box("") + kBody + shape(5, "")));
  d.finish();
  EXPECT_TRUE(pptx_test::import_ok(d.zip()).lost.empty());
}

}  // namespace
