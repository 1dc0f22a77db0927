// The presentation part, slides, layouts and masters read through the whole
// import on small packages built here.
#include "lumivo/pptx/read/presentation.hpp"

#include <gtest/gtest.h>

#include "lumivo/pptx/tests/pptx_fixture.hpp"

namespace lumivo_pptx {
namespace {

using pptx_test::basic_deck;
using pptx_test::import_ok;
using pptx_test::lost_count;
using pptx_test::Rel;
using pptx_test::slide_xml;
using pptx_test::text_box;

// These tests check what a whole import makes of small PowerPoint packages. Most of them start
// from the fixture's basic deck, add slides, let the deck write its presentation part, patch
// single parts as text, then zip and import it and compare the resulting model and the list of
// lost features. The order matters: finishing the deck rewrites the presentation part and its
// relationships, so text edits to those two have to come after it, while slides and extra
// relationships have to be added before it. Shape text comes from one small helper that wraps a
// string in a paragraph with a single run, without escaping it for XML.
std::string para(std::string_view text) { return "<a:p><a:r><a:t>" + std::string(text) + "</a:t></a:r></a:p>"; }

// Sizes in the file are in EMU, 12700 to the point: 12192000 / 12700 = 960 and 6858000 / 12700 =
// 540. A width of zero or one that is not a number falls back to 960, and the last case shows that
// this happens per dimension: the bad width becomes 960 while the height keeps its own 3429000 /
// 12700 = 270.
TEST(PptxPresentation, SlideSizes) {
  struct Case {
    std::string_view sz;
    float w, h;
  };
  const Case cases[] = {{R"(cx="12192000" cy="6858000")", 960, 540},
                        {R"(cx="9144000" cy="6858000")", 720, 540},
                        {R"(cx="0" cy="6858000")", 960, 540},
                        {R"(cx="abc" cy="3429000")", 960, 270}};
  for (const auto& c : cases) {
    // Each case patches a deck of its own, because the replaced size text would no longer be found
    // in a deck that an earlier case had changed.
    auto d = basic_deck();
    d.finish();
    std::string& p = d.parts["ppt/presentation.xml"];
    p.replace(p.find(R"(cx="9144000" cy="6858000")"), 26, c.sz);
    auto r = import_ok(d.zip());
    EXPECT_FLOAT_EQ(r.deck.width, c.w) << c.sz;
    EXPECT_FLOAT_EQ(r.deck.height, c.h) << c.sz;
  }
}

TEST(PptxPresentation, SlidesAndSectionsArePairedPerEntry) {
  auto d = basic_deck();
  d.add_slide(slide_xml(text_box(2, "A", para("one"))));
  d.add_slide(slide_xml(text_box(2, "B", para("two"))));
  // An entry in the middle whose relationship is missing.
  d.finish(R"(<p:extLst><p:ext uri="{521415D9-36F7-43E2-AB2F-B90AF26B5E84}"><p14:sectionLst xmlns:p14="urn:p14">)"
           R"(<p14:section name="First"><p14:sldIdLst><p14:sldId id="256"/></p14:sldIdLst></p14:section>)"
           R"(<p14:section name="Second"><p14:sldIdLst><p14:sldId id="257"/></p14:sldIdLst></p14:section>)"
           R"(<p14:section name="Ghost"><p14:sldIdLst><p14:sldId id="999"/><p14:sldId id="256"/></p14:sldIdLst></p14:section>)"
           R"(<p14:section name="Empty"/></p14:sectionLst></p:ext></p:extLst>)");
  // The patch has to follow finish(), which would otherwise write the slide list anew and drop it.
  // The new entry goes in front of id 257, so a reader that matched slides to list entries by
  // position would give the second section the wrong slide.
  std::string& p = d.parts["ppt/presentation.xml"];
  p.replace(p.find(R"(<p:sldId id="257")"), 0, R"(<p:sldId id="999" r:id="rId77"/>)");
  auto r = import_ok(d.zip());
  // An entry whose relationship is missing yields no slide at all and counts as one damaged part.
  // That differs from an entry whose relationship exists but whose part is gone, which still
  // yields an empty slide.
  ASSERT_EQ(r.deck.slides.size(), 2u);
  EXPECT_EQ(lost_count(r.lost, LostFeature::DamagedPart), 1u);
  ASSERT_EQ(r.deck.sections.size(), 2u);
  EXPECT_EQ(r.deck.sections[0].name, "First");
  // A section refers to its first slide by the id the slide has in the model, not by the 256 or
  // 257 of the file.
  EXPECT_EQ(r.deck.sections[0].first, r.deck.slides[0].id);
  EXPECT_EQ(r.deck.sections[1].name, "Second");
  EXPECT_EQ(r.deck.sections[1].first, r.deck.slides[1].id);
  // The two lost sections are "Ghost" and "Empty". "Ghost" names 999, which led to no slide, and
  // 256, which already belongs to "First", so nothing is left for it to start at.
  EXPECT_EQ(lost_count(r.lost, LostFeature::EmptySection), 2u);
  // The shape name proves that the second slide was read from its own part and did not shift when
  // the entry before it fell out.
  EXPECT_EQ(r.deck.slides[1].shapes.at(0).name, "B");
}

// Properties come from three parts: the core properties, the show settings and the presentation
// itself. The namespace addresses in the core properties are made up, so the values can only be
// found by element name. The title is trimmed, and the date is kept as the text of the file.
TEST(PptxPresentation, PropertiesShowSettingsAndPresentationLevelLosses) {
  auto d = basic_deck();
  d.add_slide(slide_xml(""));
  d.finish(R"(<p:custShowLst><p:custShow name="a" id="0"/><p:custShow name="b" id="1"/></p:custShowLst>)"
           R"(<p:embeddedFontLst><p:embeddedFont/><p:embeddedFont/><p:embeddedFont/></p:embeddedFontLst>)");
  // Element order in the part is not checked by the reader.
  d.parts["docProps/core.xml"] =
      R"(<cp:coreProperties xmlns:cp="urn:cp" xmlns:dc="urn:dc"><dc:title>  Mein Titel </dc:title><dc:creator>Ana</dc:creator>)"
      R"(<dcterms:created xmlns:dcterms="urn:t">2024-01-02T03:04:05Z</dcterms:created></cp:coreProperties>)";
  // The show settings are reached through a relationship of the presentation, so this entry has to
  // be in place before finish() runs again and writes the relationships part. The repeated call
  // passes the same extra XML, since the part is written anew and not added to.
  d.presentation_rels_extra.push_back({"rId50", "presProps", "presProps.xml"});
  d.finish(R"(<p:custShowLst><p:custShow name="a" id="0"/><p:custShow name="b" id="1"/></p:custShowLst>)"
           R"(<p:embeddedFontLst><p:embeddedFont/><p:embeddedFont/><p:embeddedFont/></p:embeddedFontLst>)");
  d.parts["ppt/presProps.xml"] = std::string("<p:presentationPr ") + std::string(pptx_test::kNs) +
                                 R"(><p:showPr loop="1"><p:kiosk/></p:showPr></p:presentationPr>)";
  auto r = import_ok(d.zip());
  EXPECT_EQ(r.deck.props.title, "Mein Titel");
  EXPECT_EQ(r.deck.props.author, "Ana");
  EXPECT_EQ(r.deck.props.created, "2024-01-02T03:04:05Z");
  EXPECT_TRUE(r.deck.show.looped);
  EXPECT_TRUE(r.deck.show.kiosk);
  // Losses at this level are counted per item and not per list: two custom shows give 2 and three
  // embedded fonts give 3.
  EXPECT_EQ(lost_count(r.lost, LostFeature::CustomShow), 2u);
  EXPECT_EQ(lost_count(r.lost, LostFeature::EmbeddedFont), 3u);
  EXPECT_EQ(r.deck.theme.name, "Test");
  EXPECT_EQ(r.deck.theme.heading_font, "Calibri Light");
  EXPECT_EQ(r.deck.theme.colors[4], (std::array<uint8_t, 3>{0x44, 0x72, 0xC4}));
}

// Both slides use the same layout, so one layout in the deck means it was read once and shared.
// The test also pins what a layout placeholder inherits from its master.
TEST(PptxPresentation, LayoutsComeBeforeSlidesAndAreReadOnce) {
  auto d = basic_deck();
  d.add_slide(slide_xml(""));
  d.add_slide(slide_xml(""));
  d.finish();
  auto r = import_ok(d.zip());
  ASSERT_EQ(r.deck.layouts.size(), 1u);
  const auto& l = r.deck.layouts[0];
  EXPECT_EQ(l.name, "Title and Content");
  // Ids grow in the order things are read. The layout and its shapes have lower ids than both
  // slides, which shows that the layout was complete before the first slide took its id.
  for (const auto& s : r.deck.slides) {
    EXPECT_EQ(s.layout, l.id);
    EXPECT_GT(s.id, l.id);
    for (const auto& sh : l.shapes) EXPECT_LT(sh.id, s.id);
  }
  // The layout's title placeholder keeps the master's frame and formatting
  // but not its prompt text.
  ASSERT_EQ(l.shapes.size(), 2u);
  const auto& title = l.shapes[0];
  ASSERT_TRUE(title.placeholder);
  EXPECT_EQ(title.placeholder->kind, lumivo_model::PhKind::Title);
  EXPECT_FLOAT_EQ(title.frame.x, 50);
  EXPECT_FLOAT_EQ(title.frame.w, 630);
  ASSERT_TRUE(title.text);
  ASSERT_EQ(title.text->paras.size(), 1u);
  // With the prompt text gone the paragraph has no runs, so the inherited size of 44 pt can only
  // be seen in the formatting of the paragraph's end.
  EXPECT_TRUE(title.text->paras[0].runs.empty());
  EXPECT_EQ(title.text->paras[0].end.size, 44.0f);
  EXPECT_EQ(title.text->anchor, lumivo_model::Anchor::Middle);
  // Background from the theme's background styles through the master.
  EXPECT_EQ(l.background, lumivo_model::Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Lt1)));
}

TEST(PptxPresentation, WithoutMasterEverySlideUsesTheBlankLayout) {
  auto d = basic_deck();
  d.add_slide(slide_xml(""));
  d.finish();
  // Three links to a master have to go: the master list in the presentation, the relationship
  // behind it, and the slide's own relationship to its layout. If the last one stayed, the slide
  // could still reach a layout and through it the master.
  std::string& p = d.parts["ppt/presentation.xml"];
  // The 19 is the length of the closing tag, so the erased range covers the list with both of its
  // tags.
  p.erase(p.find("<p:sldMasterIdLst>"), p.find("</p:sldMasterIdLst>") + 19 - p.find("<p:sldMasterIdLst>"));
  // The id rId101 has to match the one the slide list uses, or the only slide would drop out and
  // there would be nothing to check.
  d.parts["ppt/_rels/presentation.xml.rels"] =
      pptx_test::rels_xml({{"rId101", "slide", "slides/slide1.xml"}, {"rId2", "theme", "theme/theme1.xml"}});
  d.parts.erase("ppt/slides/_rels/slide1.xml.rels");
  auto r = import_ok(d.zip());
  ASSERT_EQ(r.deck.layouts.size(), 1u);
  EXPECT_EQ(r.deck.layouts[0].name, "Leer");
  EXPECT_EQ(r.deck.layouts[0].background, lumivo_model::Fill::none());
  EXPECT_EQ(r.deck.slides[0].layout, r.deck.layouts[0].id);
  EXPECT_EQ(r.deck.layouts[0].id, r.deck.next_id);
}

// A deck larger than the memory the import may take is refused with the
// message for a deck too large, counted as its package and its slides are
// read; with room enough it opens.
TEST(PptxPresentation, ADeckLargerThanItsRoomIsRefused) {
  // The deck has 2000 slides of five paragraphs each, so that reading the slides takes clearly
  // more memory than the few hundred bytes by which a limit may exceed the package.
  auto d = pptx_test::basic_deck();
  std::string paras;
  for (int k = 0; k < 5; ++k)
    paras += "<a:p><a:r><a:rPr lang=\"de-DE\"/><a:t>Punkt " + std::to_string(k) +
             ": Umsatz, Kosten und Ergebnis im Quartal</a:t></a:r></a:p>";
  for (int i = 0; i < 2000; ++i) d.add_slide(pptx_test::slide_xml(pptx_test::text_box(2, "Text", paras)));
  d.finish();
  const auto bytes = d.zip();
  // This is the unpacked size, part names and contents together. The zipped size would be a poor
  // measure, because 2000 nearly equal slides compress very well.
  uint64_t package = 0;
  for (const auto& [name, text] : d.parts) package += name.size() + text.size();
  const auto open = [&](std::optional<uint64_t> room) { return import_pptx(bytes, {.max_bytes = room}); };
  ASSERT_TRUE(open(std::nullopt));
  ASSERT_TRUE(open(package * 20));
  // The two limits fail at different stages. Half the package size is too little for the unpacked
  // parts alone; the package size plus 100 bytes holds the parts but not the slides read from
  // them. Both have to end in the same error.
  for (const uint64_t room : {package / 2, package + 100}) {
    auto refused = open(room);
    // This has to be an ASSERT, since the lines below read the error, which a successful import
    // does not have.
    ASSERT_FALSE(refused) << room;
    EXPECT_EQ(refused.error().kind, PptxImportError::Kind::TooLarge);
    EXPECT_EQ(refused.error().text(), "Die Präsentation ist zu groß, um sie zu öffnen.");
  }
}

TEST(PptxSlide, MissingPartHiddenFlagAndBackground) {
  auto d = basic_deck();
  d.add_slide(slide_xml("", "", R"(show="0")"));
  d.add_slide(slide_xml("", "", R"(show="false")"));
  d.add_slide(slide_xml(""));
  // Only the part is removed; its relationship and its entry in the slide list stay. The slide is
  // therefore kept as an empty one, so the deck still has four slides, and the loss is counted
  // once as a damaged part.
  d.parts.erase("ppt/slides/slide3.xml");
  d.add_slide(slide_xml(
      R"(<p:sp useBgFill="1"><p:nvSpPr><p:cNvPr id="5" name="bg"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/></p:sp>)"));
  d.finish();
  std::string& s4 = d.parts["ppt/slides/slide4.xml"];
  // The background is put in as the first child of p:cSld, ahead of the shape tree. The shape on
  // this slide has no fill of its own and asks for the slide's background through useBgFill, so it
  // has to end up in the same blue.
  s4.replace(s4.find("<p:cSld>"), 8,
             R"(<p:cSld><p:bg><p:bgPr><a:solidFill><a:srgbClr val="0000FF"/></a:solidFill></p:bgPr></p:bg>)");
  auto r = import_ok(d.zip());
  ASSERT_EQ(r.deck.slides.size(), 4u);
  EXPECT_TRUE(r.deck.slides[0].hidden);
  EXPECT_FALSE(r.deck.slides[1].hidden);
  EXPECT_TRUE(r.deck.slides[2].shapes.empty());
  EXPECT_EQ(lost_count(r.lost, LostFeature::DamagedPart), 1u);
  const auto blue = lumivo_model::Fill::solid(lumivo_model::Color::rgb(0, 0, 255));
  EXPECT_EQ(r.deck.slides[3].background, blue);
  ASSERT_EQ(r.deck.slides[3].shapes.size(), 1u);
  EXPECT_EQ(r.deck.slides[3].shapes[0].fill, blue);
}

// A reply names its parent by author id and index together. Here the parent is author 0, index 1,
// and two comments by author 1 point to it: one stands before the parent in the file and one after
// it. Only the later one becomes a reply.
TEST(PptxSlide, CommentsRepliesAndTheDoneFlag) {
  auto d = basic_deck();
  d.add_slide(slide_xml(""), {{"rId9", "comments", "../comments/comment1.xml"}});
  d.presentation_rels_extra.push_back({"rId60", "commentAuthors", "commentAuthors.xml"});
  d.finish();
  d.parts["ppt/commentAuthors.xml"] = std::string("<p:cmAuthorLst ") + std::string(pptx_test::kNs) +
                                      R"(><p:cmAuthor id="0" name="Ana"/><p:cmAuthor id="1" name="Ben"/><p:cmAuthor name="x"/></p:cmAuthorLst>)";
  d.parts["ppt/comments/comment1.xml"] =
      std::string("<p:cmLst ") + std::string(pptx_test::kNs) +
      R"(><p:cm authorId="1" dt="2024-05-01" idx="2"><p:pos x="80" y="80"/><p:text>early reply</p:text>)"
      R"(<p:extLst><p:ext uri="{C676402C-5697-4E1C-873F-D02D1690AC5C}"><p15:threadingInfo xmlns:p15="urn:p15"><p15:parentCm authorId="0" idx="1"/></p15:threadingInfo></p:ext></p:extLst></p:cm>)"
      R"(<p:cm authorId="0" dt="2024-05-02" idx="1"><p:pos x="800" y="400"/><p:text>Question?</p:text>)"
      R"(<p:extLst><p:ext uri="{6A1C3E52-9B7D-4F0A-8E21-5D4C7B9A2F13}"><lv:done xmlns:lv="urn:x"/></p:ext></p:extLst></p:cm>)"
      R"(<p:cm authorId="1" dt="2024-05-03" idx="3"><p:text>Answer</p:text>)"
      R"(<p:extLst><p:ext uri="{C676402C-5697-4E1C-873F-D02D1690AC5C}"><p15:threadingInfo xmlns:p15="urn:p15"><p15:parentCm authorId="0" idx="1"/></p15:threadingInfo></p:ext></p:extLst></p:cm>)"
      R"(<p:cm authorId="7"/></p:cmLst>)";
  auto r = import_ok(d.zip());
  const auto& cs = r.deck.slides[0].comments;
  // Four comments go in. Two stand on their own and one becomes a reply. The last one, with an
  // author id that is not in the list and no text, appears nowhere in the result.
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[0].text, "early reply");  // its parent comes later: a comment of its own
  EXPECT_FALSE(cs[0].done);
  EXPECT_EQ(cs[1].author, "Ana");
  // Positions in the file are in eighths of a point: 800 / 8 = 100 and 400 / 8 = 50.
  EXPECT_FLOAT_EQ(cs[1].x, 100);
  EXPECT_FLOAT_EQ(cs[1].y, 50);
  EXPECT_TRUE(cs[1].done);
  ASSERT_EQ(cs[1].replies.size(), 1u);
  EXPECT_EQ(cs[1].replies[0].author, "Ben");
  EXPECT_EQ(cs[1].replies[0].text, "Answer");
  EXPECT_EQ(cs[1].replies[0].date, "2024-05-03");
  EXPECT_EQ(lost_count(r.lost, LostFeature::Comments), 1u);
}

TEST(PptxSlide, NotesFromTheFirstBodyPlaceholder) {
  // Builds a deck with one slide whose notes part holds the given shapes, and returns the notes
  // text read back. The notes part is a slide part with its root element renamed. The result is
  // returned by value, so it outlives the temporary import it is taken from.
  auto notes = [](std::string_view shapes) {
    auto d = basic_deck();
    d.add_slide(slide_xml(""), {{"rId5", "notesSlide", "../notesSlides/notesSlide1.xml"}});
    d.finish();
    std::string n = slide_xml(shapes);
    // The space after the tag name is part of the search, so only the root's opening tag matches.
    // The closing tag is searched from the end, where the root closes.
    n.replace(n.find("<p:sld "), 7, "<p:notes ");
    n.replace(n.rfind("</p:sld>"), 8, "</p:notes>");
    d.parts["ppt/notesSlides/notesSlide1.xml"] = n;
    return import_ok(d.zip()).deck.slides[0].notes;
  };
  auto ph = [](std::string_view type, std::string_view body) {
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"n\"/><p:cNvSpPr/><p:nvPr><p:ph " + std::string(type) +
           "/></p:nvPr></p:nvSpPr><p:spPr/>" + std::string(body) + "</p:sp>";
  };
  // The slide image placeholder is skipped and the body is read. Paragraphs are joined by line
  // breaks, so the empty one in the middle gives two in a row, and the spaces at the end of the
  // text are cut.
  EXPECT_EQ(notes(ph(R"(type="sldImg")", "") +
                  ph(R"(type="body" idx="1")", "<p:txBody><a:bodyPr/>" + para("Eins") + "<a:p/>" + para("Drei   ") +
                                                   "</p:txBody>")),
            "Eins\n\nDrei");
  // The first body placeholder decides even when it has no text; the search does not go on to the
  // second. A placeholder without a type does not count as a body, even with the index a body
  // usually has.
  EXPECT_EQ(notes(ph(R"(type="body")", "") + ph(R"(type="body")", "<p:txBody>" + para("later") + "</p:txBody>")), "");
  EXPECT_EQ(notes(ph(R"(idx="1")", "<p:txBody>" + para("no type") + "</p:txBody>")), "");
}

TEST(PptxSlide, AlternateContentChoiceNeedsKnownRequirements) {
  auto d = basic_deck();
  // Each block holds a choice and a fallback, and exactly one of the two may be read. In the first
  // block p14 is known but x9 is not, and one unknown name is enough to take the fallback. In the
  // second both names are known, and the extra spaces around them do no harm.
  d.add_slide(slide_xml(
      R"(<mc:AlternateContent xmlns:mc="urn:mc"><mc:Choice Requires="p14 x9">)" + text_box(4, "choice", para("c")) +
      R"(</mc:Choice><mc:Fallback>)" + text_box(5, "fallback", para("f")) + "</mc:Fallback></mc:AlternateContent>" +
      R"(<mc:AlternateContent xmlns:mc="urn:mc"><mc:Choice Requires=" p14  a16 ">)" + text_box(6, "known", para("k")) +
      R"(</mc:Choice><mc:Fallback>)" + text_box(7, "no", para("n")) + "</mc:Fallback></mc:AlternateContent>"));
  d.finish();
  auto r = import_ok(d.zip());
  ASSERT_EQ(r.deck.slides[0].shapes.size(), 2u);
  EXPECT_EQ(r.deck.slides[0].shapes[0].name, "fallback");
  EXPECT_EQ(r.deck.slides[0].shapes[1].name, "known");
}

TEST(PptxSlide, AnyPrefixReadsTheSame) {
  auto d = basic_deck();
  std::string xml = slide_xml(text_box(2, "A", para("eins")));
  // The loop ends because the new prefix does not contain the text searched for: "<pml:" has no
  // "<p:" in it. Opening tags, closing tags and the namespace declaration all have to change
  // together, or the XML would no longer be well formed with namespaces.
  for (size_t i; (i = xml.find("<p:")) != std::string::npos;) xml.replace(i, 3, "<pml:");
  for (size_t i; (i = xml.find("</p:")) != std::string::npos;) xml.replace(i, 4, "</pml:");
  xml.replace(xml.find("xmlns:p="), 8, "xmlns:pml=");
  d.add_slide(xml);
  d.finish();
  auto r = import_ok(d.zip());
  ASSERT_EQ(r.deck.slides[0].shapes.size(), 1u);
  EXPECT_EQ(r.deck.slides[0].shapes[0].text->plain_text(), "eins");
}

TEST(PptxSlide, AnimationsFindTheLaterOfTwoShapesWithOneId) {
  auto d = basic_deck();
  // Both boxes carry id 4 in the file, and the animation names its target by that id. Each shape
  // gets an id of its own in the model, which is how the test can tell which of the two was
  // chosen.
  d.add_slide(slide_xml(text_box(4, "first", para("a")) + text_box(4, "second", para("b")),
                        R"(<p:timing><p:tnLst><p:par><p:cTn id="1" nodeType="tmRoot"><p:childTnLst><p:seq><p:cTn id="2" nodeType="mainSeq"><p:childTnLst>)"
                        R"(<p:par><p:cTn id="3" presetID="10" presetClass="entr" nodeType="clickEffect"><p:childTnLst><p:animEffect><p:cBhvr><p:cTn id="4" dur="500"/><p:tgtEl><p:spTgt spid="4"/></p:tgtEl></p:cBhvr></p:animEffect></p:childTnLst></p:cTn></p:par>)"
                        R"(</p:childTnLst></p:cTn></p:seq></p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>)"));
  d.finish();
  auto r = import_ok(d.zip());
  const auto& s = r.deck.slides[0];
  ASSERT_EQ(s.anims.size(), 1u);
  EXPECT_EQ(s.anims[0].shape, s.shapes[1].id);
  EXPECT_EQ(s.anims[0].effect, lumivo_model::Effect::Fade);
  // Durations are in milliseconds in the file and in seconds in the model, so 500 becomes 0.5.
  EXPECT_FLOAT_EQ(s.anims[0].duration, 0.5f);
}

}  // namespace
}  // namespace lumivo_pptx

namespace lumivo_pptx {
namespace {

// Custom document properties and custom XML items are not kept by the deck:
// opening names them in the lost list instead of dropping them silently on
// saving.
TEST(PptxPresentation, CustomPropertiesAreNamedAsLost) {
  struct Case {
    std::vector<std::string> parts;
    uint64_t lost;
  };
  // Counted are the custom properties part and each custom XML item. In the last case that is
  // custom.xml, item1.xml and item2.xml, so 3 of the five parts; the properties and the
  // relationships of an item belong to it and add nothing.
  const Case cases[] = {
      {{}, 0},
      {{"docProps/custom.xml"}, 1},
      {{"docProps/custom.xml", "customXml/item1.xml", "customXml/itemProps1.xml", "customXml/_rels/item1.xml.rels",
        "customXml/item2.xml"},
       3},
  };
  for (const auto& c : cases) {
    auto d = basic_deck();
    d.finish();
    // All added parts have the same meaningless content, so the count can only come from the part
    // names.
    for (const auto& p : c.parts) d.parts[p] = "<?xml version=\"1.0\"?><x/>";
    auto r = import_ok(d.zip());
    EXPECT_EQ(lost_count(r.lost, LostFeature::CustomProperties), c.lost) << c.parts.size();
  }
  EXPECT_EQ(lost_feature_label(LostFeature::CustomProperties), "benutzerdefinierte Dateieigenschaften");
}

// Text boxes take the presentation's default text style, whose theme fonts
// and colours belong to the theme of the slide's own master, also when two
// further masters have themes of their own.
TEST(PptxPresentation, DefaultTextStyleFollowsEachMastersTheme) {
  auto d = basic_deck();
  const std::pair<std::string, std::string> themes[] = {{"Arial", "112233"}, {"Georgia", "445566"}};
  // Builds masters 2 and 3 as copies of the first, each with its own layout and theme. A slide
  // reaches its theme only through relationships, from slide to layout to master to theme, so
  // every copy needs relationships that point to the parts with its own number.
  for (int m = 2; m <= 3; ++m) {
    const std::string n = std::to_string(m);
    std::string theme = d.parts["ppt/theme/theme1.xml"];
    // The search text includes the closing tag of the minor font, so the body font is replaced and
    // not the heading font, whose name also begins with Calibri. The 7 is the length of "Calibri".
    theme.replace(theme.find("Calibri\"/></a:minorFont>"), 7, themes[m - 2].first);
    theme.replace(theme.find("000000"), 6, themes[m - 2].second);
    d.parts["ppt/theme/theme" + n + ".xml"] = theme;
    std::string master = d.parts["ppt/slideMasters/slideMaster1.xml"];
    d.parts["ppt/slideMasters/slideMaster" + n + ".xml"] = master;
    d.parts["ppt/slideMasters/_rels/slideMaster" + n + ".xml.rels"] = pptx_test::rels_xml(
        {{"rId1", "slideLayout", "../slideLayouts/slideLayout" + n + ".xml"}, {"rId2", "theme", "../theme/theme" + n + ".xml"}});
    d.parts["ppt/slideLayouts/slideLayout" + n + ".xml"] = d.parts["ppt/slideLayouts/slideLayout1.xml"];
    d.parts["ppt/slideLayouts/_rels/slideLayout" + n + ".xml.rels"] =
        pptx_test::rels_xml({{"rId1", "slideMaster", "../slideMasters/slideMaster" + n + ".xml"}});
  }
  for (int m = 2; m <= 3; ++m) {
    d.add_slide(slide_xml(text_box(2, "Box", para("Text"))));
    // add_slide() has already written relationships to the first layout, so they are replaced
    // after it. Slide 1 uses layout 2 and slide 2 uses layout 3.
    d.parts["ppt/slides/_rels/slide" + std::to_string(m - 1) + ".xml.rels"] =
        pptx_test::rels_xml({{"rId1", "slideLayout", "../slideLayouts/slideLayout" + std::to_string(m) + ".xml"}});
  }
  // Font and colour are given only as references, "+mn-lt" for the theme's body font and tx1 for
  // its text colour. What they stand for depends on the theme they are looked up in: Arial and
  // 112233 on slide 1, Georgia and 445566 on slide 2.
  d.finish(R"(<p:defaultTextStyle><a:lvl1pPr><a:defRPr sz="1800"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill>)"
           R"(<a:latin typeface="+mn-lt"/></a:defRPr></a:lvl1pPr></p:defaultTextStyle>)");
  auto r = import_ok(d.zip());
  ASSERT_EQ(r.deck.slides.size(), 2u);
  // Fixed colours are expected here, not theme slots: the deck has a single theme, and a slot
  // would take its colour from that one.
  const lumivo_model::Color colours[] = {lumivo_model::Color::rgb(0x11, 0x22, 0x33),
                                         lumivo_model::Color::rgb(0x44, 0x55, 0x66)};
  for (size_t i = 0; i < 2; ++i) {
    const auto& shapes = r.deck.slides[i].shapes;
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_TRUE(shapes[0].text && !shapes[0].text->paras.empty() && !shapes[0].text->paras[0].runs.empty());
    const auto& style = shapes[0].text->paras[0].runs[0].style;
    EXPECT_EQ(style.font, std::optional<std::string>(themes[i].first)) << "slide " << i + 1;
    EXPECT_EQ(style.color, std::optional<lumivo_model::Color>(colours[i])) << "slide " << i + 1;
  }
}

}  // namespace
}  // namespace lumivo_pptx
