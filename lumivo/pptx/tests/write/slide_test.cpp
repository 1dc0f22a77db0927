// Slide parts: transitions with their fallbacks, notes slides, hidden
// slides, backgrounds and the slide's relationships.

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/slide.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;
using namespace pptx_write_test;

// The values go into the Transition in field order: kind, direction, duration in seconds, whether
// a click advances, and the delay before it advances by itself. A delay left out stays nullopt,
// and then no advTm attribute is expected.
lm::Transition transition(lm::TransitionKind kind, lm::Dir dir, float duration, bool on_click,
                          std::optional<float> after = std::nullopt) {
  return {kind, dir, duration, on_click, after};
}

TEST(PptxWriteSlide, DoorsAndSplitWithTheirFallbacks) {
  // Doors exists only in the p14 namespace, so the fallback branch has to name a plain fade, and
  // it also drops p14:dur. The 5.0 s delay becomes advTm 5000 in both branches. Advancing on click
  // is the default and leaves no advClick behind.
  EXPECT_EQ(pptx_transition_xml(transition(lm::TransitionKind::Doors, lm::Dir::Up, 1.0f, true, 5.0f)),
            "<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:transition spd=\"slow\" advTm=\"5000\" "
            "p14:dur=\"1000\"><p14:doors dir=\"vert\"/></p:transition></mc:Choice><mc:Fallback><p:transition "
            "spd=\"slow\" advTm=\"5000\"><p:fade/></p:transition></mc:Fallback></mc:AlternateContent>");
  // Split belongs to the base p: namespace, so both branches carry the same element and only
  // p14:dur differs. With on_click false, advClick="0" must stand in both, or a program that takes
  // the fallback would still advance on a click.
  EXPECT_EQ(pptx_transition_xml(transition(lm::TransitionKind::Split, lm::Dir::Left, 0.7f, false)),
            "<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:transition spd=\"med\" advClick=\"0\" "
            "p14:dur=\"700\"><p:split orient=\"vert\" dir=\"out\"/></p:transition></mc:Choice><mc:Fallback>"
            "<p:transition spd=\"med\" advClick=\"0\"><p:split orient=\"vert\" dir=\"out\"/></p:transition>"
            "</mc:Fallback></mc:AlternateContent>");
}

TEST(PptxWriteSlide, TransitionKindsDirectionsAndTimes) {
  // want is a piece of the expected XML rather than the whole, except that an empty want means the
  // result itself must be empty.
  struct Case {
    const char* why;
    lm::Transition t;
    std::string want;
  };
  using K = lm::TransitionKind;
  // The durations sit on the limits of the three speeds: 590 ms is fast, 600 ms is already med and
  // 900 ms is already slow. A duration that is not a number ends as 0 instead of reaching an
  // integer conversion as it is. Delays are held between 0 and 86400000 ms, which is 24 hours, so
  // -4 s gives 0 and 100000 s gives the upper limit. Kind None still writes an empty transition
  // when clicks are off, because advClick has no other place to go.
  const Case cases[] = {
      {"none on click writes nothing", transition(K::None, lm::Dir::Left, 0.7f, true), ""},
      {"none without click", transition(K::None, lm::Dir::Left, 0.7f, false),
       "<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:transition spd=\"med\" advClick=\"0\" p14:dur=\"700\">"
       "</p:transition></mc:Choice><mc:Fallback><p:transition spd=\"med\" advClick=\"0\"></p:transition>"
       "</mc:Fallback></mc:AlternateContent>"},
      {"0.59 s is fast", transition(K::Fade, lm::Dir::Left, 0.59f, true), "spd=\"fast\" p14:dur=\"590\"><p:fade/>"},
      {"0.6 s is medium", transition(K::Fade, lm::Dir::Left, 0.6f, true), "spd=\"med\" p14:dur=\"600\""},
      {"0.9 s is slow", transition(K::Fade, lm::Dir::Left, 0.9f, true), "spd=\"slow\" p14:dur=\"900\""},
      {"not a number is fast and 0", transition(K::Fade, lm::Dir::Left, std::nanf(""), true), "spd=\"fast\" p14:dur=\"0\""},
      {"negative after", transition(K::Cut, lm::Dir::Left, 1, true, -4.0f), "advTm=\"0\" p14:dur=\"1000\"><p:cut/>"},
      {"a long after", transition(K::Cut, lm::Dir::Left, 1, true, 100000.0f), "advTm=\"86400000\""},
      {"flip up turns left", transition(K::Flip, lm::Dir::Up, 1, true), "<p14:flip dir=\"l\"/></p:transition></mc:Choice>"
                                                                       "<mc:Fallback><p:transition spd=\"slow\"><p:fade/>"},
      {"gallery right", transition(K::Gallery, lm::Dir::Right, 1, true), "<p14:gallery dir=\"r\"/>"},
      {"flash", transition(K::Flash, lm::Dir::Right, 1, true), "<p14:flash/></p:transition></mc:Choice><mc:Fallback>"
                                                               "<p:transition spd=\"slow\"><p:fade/>"},
      {"reveal pulls", transition(K::Reveal, lm::Dir::Down, 1, true), "<p:pull dir=\"d\"/>"},
      {"push", transition(K::Push, lm::Dir::Up, 1, true), "<p:push dir=\"u\"/>"},
      {"blinds across", transition(K::Blinds, lm::Dir::Right, 1, true), "<p:blinds dir=\"horz\"/>"},
      {"random bars", transition(K::RandomBars, lm::Dir::Down, 1, true), "<p:randomBar dir=\"vert\"/>"},
      {"window", transition(K::Window, lm::Dir::Left, 1, true), "<p14:window dir=\"horz\"/>"},
      {"split up and down", transition(K::Split, lm::Dir::Down, 1, true), "<p:split orient=\"horz\" dir=\"out\"/>"},
  };
  for (const auto& c : cases) {
    std::string xml = pptx_transition_xml(c.t);
    // Searching for an empty string succeeds in any text, so the case that must write nothing
    // needs a comparison of its own.
    if (c.want.empty()) EXPECT_EQ(xml, "") << c.why;
    else EXPECT_NE(xml.find(c.want), std::string::npos) << c.why << "\n" << xml;
  }
}

TEST(PptxWriteSlide, NotesParagraphsFollowTheLineFeeds) {
  // Only the line feed separates paragraphs, so this text gives four: "Eins", an empty one, "Drei
  // ..." and another empty one after the last line feed. The carriage return stays in the third as
  // &#13;, since an XML parser would turn a raw one into a line feed. An empty paragraph has no
  // run, just its end properties.
  std::string xml = pptx_notes_slide_xml("Eins\n\nDrei & \"vier\"\r\n");
  EXPECT_NE(xml.find("<a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"de-DE\" dirty=\"0\"/><a:t>Eins</a:t></a:r></a:p>"
                     "<a:p><a:endParaRPr lang=\"de-DE\"/></a:p><a:p><a:r><a:rPr lang=\"de-DE\" dirty=\"0\"/><a:t>Drei "
                     "&amp; &quot;vier&quot;&#13;</a:t></a:r></a:p><a:p><a:endParaRPr lang=\"de-DE\"/></a:p>"
                     "</p:txBody>"),
            std::string::npos)
      << xml;
  lm::Slide spaces;
  // Spaces, line feeds and tabs alone do not count as notes; one other character among them is
  // enough.
  spaces.notes = " \n\t ";
  EXPECT_FALSE(slide_has_notes(spaces));
  spaces.notes = " x ";
  EXPECT_TRUE(slide_has_notes(spaces));
}

TEST(PptxWriteSlide, SlidePartsAndTheirRelationships) {
  lm::Deck deck = bare_deck();
  // The slide names its layout by id, but the part is numbered by position in this list: id 5
  // becomes slideLayout1 and id 6 becomes slideLayout2.
  deck.layouts.push_back({5, "A", lm::Fill::none(), {}});
  deck.layouts.push_back({6, "B", lm::Fill::none(), {}});
  // The returned name is used for the background and the picture below, and it is also the file
  // name expected under ../media/.
  const std::string png = deck.add_media({1, 2, 3}, "png");
  lm::Slide hidden;
  hidden.layout = 6;
  hidden.hidden = true;
  hidden.background = lm::Fill::picture(png);
  // The shape shows the same media as the background, so the two must share one image relationship
  // instead of getting one each.
  lm::Shape pic = rect_shape(1);
  pic.kind = lm::Kind{lm::Kind::Picture{png, {}}};
  lm::Shape linked = rect_shape(2);
  linked.link = "https://example.com";
  hidden.shapes = {pic, linked};
  hidden.notes = "Notiz";
  hidden.comments = {{"A", "Text", 1, 2, "", {}, false}};
  // Layout id 99 matches neither of the two layouts. The slide sets nothing else, so it also shows
  // what a slide with default values writes.
  lm::Slide lost;
  lost.layout = 99;
  deck.slides = {hidden, lost};
  auto parts = entries(export_ok(deck));

  const std::string& one = parts["ppt/slides/slide1.xml"];
  // A hidden slide carries show="0" on its root element. The background's rId2 is only right
  // together with the relationship list checked next, where rId1 is taken by the layout.
  EXPECT_NE(one.find("xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" show=\"0\"><p:cSld><p:bg>"
                     "<p:bgPr><a:blipFill dpi=\"0\" rotWithShape=\"1\"><a:blip r:embed=\"rId2\"/>"),
            std::string::npos)
      << one;
  // The whole part is compared, which fixes the order as well: layout, image, hyperlink, notes,
  // comments. The ids in the slide's XML depend on that order. The hyperlink is the one target
  // outside the package and so the one with TargetMode="External".
  EXPECT_EQ(parts["ppt/slides/_rels/slide1.xml.rels"],
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
            "Target=\"../slideLayouts/slideLayout2.xml\"/><Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
            "Target=\"../media/" + png + "\"/><Relationship Id=\"rId3\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
            "Target=\"https://example.com\" TargetMode=\"External\"/><Relationship Id=\"rId4\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide\" "
            "Target=\"../notesSlides/notesSlide1.xml\"/><Relationship Id=\"rId5\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\" "
            "Target=\"../comments/comment1.xml\"/></Relationships>");
  // The notes slide points back to its slide, and the slide points to the notes slide through rId4
  // above. Both directions have to name the same pair of parts.
  EXPECT_NE(parts["ppt/notesSlides/_rels/notesSlide1.xml.rels"].find(
                "Target=\"../notesMasters/notesMaster1.xml\"/><Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
                "Target=\"../slides/slide1.xml\"/>"),
            std::string::npos);
  // The closing tag directly after the layout also proves that this slide has no further
  // relationships.
  EXPECT_NE(parts["ppt/slides/_rels/slide2.xml.rels"].find("Target=\"../slideLayouts/slideLayout1.xml\"/></Relationships>"),
            std::string::npos)
      << "an unknown layout falls back to the first";
  // Here p:cSld follows the namespace directly, so a visible slide writes no show attribute, and
  // p:spTree comes first inside it because there is no p:bg.
  const std::string& two = parts["ppt/slides/slide2.xml"];
  EXPECT_NE(two.find("xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\"><p:cSld><p:spTree>"),
            std::string::npos)
      << "no background of its own";
  // Nothing may follow the colour map override, which is where a p:transition would stand. A slide
  // with default values therefore writes none.
  EXPECT_TRUE(two.ends_with("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>"));
}

}  // namespace
