// The shape tree: ids, the choice of element per shape, groups, pictures,
// media, placeholders and the writer's id maps.

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/shape.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;
using pptx_write_test::one_run;
using pptx_write_test::rect_shape;
using pptx_write_test::slice;
using pptx_write_test::WriterBox;

// Writes the shapes through the box's writer and returns the XML. Ids, relationships and animation
// targets stay behind in box.writer, where the tests read them afterwards; a test that needs fresh
// numbering makes a new box.
std::string tree(WriterBox& box, const std::vector<lm::Shape>& shapes, bool layout = false) {
  std::string out;
  write_pptx_sp_tree(box.writer, out, shapes, layout);
  return out;
}

// The frame is passed on its own and is not worked out from the children, so a test can give a
// group a size that does not fit them, or none at all.
lm::Shape group_of(uint64_t id, std::vector<lm::Shape> kids, lm::Rect frame) {
  lm::Shape g = rect_shape(id, frame);
  g.name = "Gruppe";
  g.kind = lm::Kind{lm::Kind::Group{std::move(kids)}};
  return g;
}

// A shape with a preset outline in the default frame of rect_shape, which is written as offset
// 127000, 254000 and size 1270000 by 635000, that is 10, 20, 100 and 50 at 12700 per unit.
lm::Shape geom(uint64_t id, std::string preset) {
  lm::Shape s = rect_shape(id);
  s.kind = lm::Kind{lm::Kind::Geom{std::move(preset), {}}};
  return s;
}

// Ids are handed out in document order, a parent before its children: the tree itself has 1, the
// group 2, its three children 3 to 5, and the shape after the group 6.
TEST(PptxWriteShape, AGroupAndAShapeTakeIdsTwoToSix) {
  WriterBox box;
  lm::Shape g = group_of(10, {rect_shape(11, {0, 0, 10, 10}), rect_shape(12, {20, 0, 10, 10}), rect_shape(13, {0, 20, 10, 10})},
                         {0, 0, 30, 30});
  std::string out = tree(box, {g, rect_shape(14)});
  // Builds the expected XML of one plain rectangle. `id` is the number given by the writer, while
  // `n` is the model's id, which rect_shape puts into the name.
  auto sp = [](int id, int n, const char* frame) {
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Rechteck " + std::to_string(n) +
           "\"/><p:cNvSpPr></p:cNvSpPr><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>" + frame +
           "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst></a:avLst></a:prstGeom><a:noFill/><a:ln><a:noFill/></a:ln></p:spPr>"
           "</p:sp>";
  };
  // The whole string is compared, so element order and empty elements count too. The group's child
  // frame repeats its outer frame, 30 * 12700 = 381000 on each side, which leaves the children's
  // coordinates unscaled.
  EXPECT_EQ(out,
            "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>"
            "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" "
            "cy=\"0\"/></a:xfrm></p:grpSpPr><p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"2\" name=\"Gruppe\"/><p:cNvGrpSpPr>"
            "</p:cNvGrpSpPr><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"381000\" "
            "cy=\"381000\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"381000\" cy=\"381000\"/></a:xfrm></p:grpSpPr>" +
                sp(3, 11, "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"127000\" cy=\"127000\"/>") +
                sp(4, 12, "<a:off x=\"254000\" y=\"0\"/><a:ext cx=\"127000\" cy=\"127000\"/>") +
                sp(5, 13, "<a:off x=\"0\" y=\"254000\"/><a:ext cx=\"127000\" cy=\"127000\"/>") + "</p:grpSp>" +
                sp(6, 14, "<a:off x=\"127000\" y=\"254000\"/><a:ext cx=\"1270000\" cy=\"635000\"/>") + "</p:spTree>");
  // Two maps start from the model's id: anim_targets leads shape 12 to the group's id 2, whereas
  // shape_ids leads shape 13 to its own id 5.
  EXPECT_EQ(box.writer.anim_targets.at(12), 2u) << "a grouped shape animates with its group";
  EXPECT_EQ(box.writer.anim_targets.at(14), 6u);
  EXPECT_EQ(box.writer.shape_ids.at(13), 5u);
}

// A group without children and a video whose file the deck does not hold each use up an id but
// write no element. The rectangle behind them therefore gets 4, with 2 and 3 left out, and neither
// map may point to an id that is not in the XML.
TEST(PptxWriteShape, ShapesThatWriteNothingLeaveAGapAndNoTarget) {
  WriterBox box;
  lm::Shape empty = group_of(10, {}, {0, 0, 1, 1});
  lm::Shape video = rect_shape(11);
  video.kind = lm::Kind{lm::Kind::Media{"fehlt.mp4", "video/mp4", std::nullopt}};
  std::string out = tree(box, {empty, video, rect_shape(12)});
  EXPECT_NE(out.find("<p:cNvPr id=\"4\""), std::string::npos);
  EXPECT_EQ(out.find("<p:cNvPr id=\"2\""), std::string::npos);
  EXPECT_FALSE(box.writer.anim_targets.contains(10));
  EXPECT_FALSE(box.writer.anim_targets.contains(11));
  EXPECT_FALSE(box.writer.shape_ids.contains(10));
}

// Angles are written in 60000ths of a degree and brought into one turn first: -90 becomes 270, and
// 270 * 60000 = 16200000; 45.5 gives 2730000. A full turn, zero and NaN write no rot attribute at
// all.
TEST(PptxWriteShape, Rotation) {
  struct Case {
    float rot;
    const char* want;
  };
  for (auto [rot, want] : {Case{360, "<a:xfrm>"}, Case{0, "<a:xfrm>"}, Case{-90, "<a:xfrm rot=\"16200000\">"},
                           Case{45.5f, "<a:xfrm rot=\"2730000\">"}, Case{std::nanf(""), "<a:xfrm>"},
                           Case{359.999999f, "<a:xfrm>"}}) {
    WriterBox box;
    lm::Shape s = rect_shape(1);
    s.rot = rot;
    // The flip is set in every case, to show that it is written with or without a rotation.
    s.flip_v = true;
    std::string out = tree(box, {s});
    std::string w = want;
    // With no rotation, flipV must follow the element name directly, so a stray rot="0" would fail
    // the search. Otherwise it goes in before the closing bracket, the last character of the
    // expected text.
    if (w == "<a:xfrm>") w = "<a:xfrm flipV=\"1\">";
    else w.insert(w.size() - 1, " flipV=\"1\"");
    EXPECT_NE(out.find(w), std::string::npos) << rot << "\n" << out;
  }
}

TEST(PptxWriteShape, TextBoxesConnectorsAndShapes) {
  struct Case {
    const char* why;
    lm::Shape shape;
    const char* want;
  };
  // Takes the shape by value, changes the copy and returns it, so each row of the table can be one
  // expression.
  auto with = [](lm::Shape s, auto f) {
    f(s);
    return s;
  };
  // A line with a colour but no width. The first case expects a text box in spite of it, so such a
  // line does not count as a visible outline.
  lm::Line width0;
  width0.color = lm::Color::rgb(0, 0, 0);
  width0.width = 0;
  // The rows pin down which element a shape becomes. Text in an unfilled rectangle makes a text
  // box, and a fill makes it an ordinary shape again. A line or connector is written as a
  // connector only while it has no text body, not even an empty one, and is no placeholder; an arc
  // stays a shape. Searching for "<p:sp>" with its bracket keeps "<p:spTree>" from matching.
  const Case cases[] = {
      {"rect with text and no fill", with(rect_shape(1), [&](lm::Shape& s) { s.text = one_run("x"), s.line = width0; }),
       "<p:cNvSpPr txBox=\"1\"></p:cNvSpPr>"},
      {"filled rect with text",
       with(rect_shape(1), [](lm::Shape& s) { s.text = one_run("x"), s.fill = lm::Fill::solid(lm::Color::rgb(1, 1, 1)); }),
       "<p:cNvSpPr></p:cNvSpPr>"},
      {"line without text", geom(1, "line"), "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"2\" name=\"Rechteck 1\"/><p:cNvCxnSpPr>"
                                             "</p:cNvCxnSpPr><p:nvPr/></p:nvCxnSpPr><p:spPr>"},
      {"locked connector", with(geom(1, "bentConnector3"), [](lm::Shape& s) { s.locked = true; }),
       "<p:cNvCxnSpPr><a:cxnSpLocks noMove=\"1\" noResize=\"1\"/></p:cNvCxnSpPr>"},
      {"arc without text", geom(1, "arc"), "<p:sp>"},
      {"line with an empty body", with(geom(1, "line"), [](lm::Shape& s) { s.text = lm::TextBody{}; }), "<p:sp>"},
      {"line as placeholder", with(geom(1, "line"), [](lm::Shape& s) { s.placeholder = lm::Placeholder{}; }),
       "<p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph/></p:nvPr>"},
      {"placeholder kinds", with(rect_shape(1), [](lm::Shape& s) { s.placeholder = lm::Placeholder{lm::PhKind::Number, 12}; }),
       "<p:nvPr><p:ph type=\"sldNum\" idx=\"12\"/></p:nvPr>"},
      {"alt text, hidden, link",
       with(rect_shape(1), [](lm::Shape& s) { s.alt = "Ein \"Bild\"", s.hidden = true, s.link = "https://x.de/a b"; }),
       "<p:cNvPr id=\"2\" name=\"Rechteck 1\" descr=\"Ein &quot;Bild&quot;\" hidden=\"1\"><a:hlinkClick "
       "r:id=\"rId1\"/></p:cNvPr>"},
  };
  for (const auto& c : cases) {
    // A new box for each case, so the shape has id 2 and a link has rId1, as the expected strings
    // say.
    WriterBox box;
    EXPECT_NE(tree(box, {c.shape}).find(c.want), std::string::npos) << c.why << "\n" << tree(box, {c.shape});
  }
}

TEST(PptxWriteShape, AMissingPictureBecomesARectangleThatKeepsItsLook) {
  WriterBox box;
  lm::Shape s = rect_shape(1);
  s.name = "Bild 1";
  // No media of this name is added to the deck, so there is nothing to embed. The shape must still
  // appear, as a rectangle with its name and fill; the colour 9, 9, 9 is padded to two hex digits
  // each, 090909.
  s.kind = lm::Kind{lm::Kind::Picture{"fehlt.png", {}}};
  s.fill = lm::Fill::solid(lm::Color::rgb(9, 9, 9));
  std::string out = tree(box, {s});
  EXPECT_NE(out.find("<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Bild 1\"/>"), std::string::npos);
  EXPECT_NE(out.find("<a:prstGeom prst=\"rect\"><a:avLst></a:avLst></a:prstGeom><a:solidFill><a:srgbClr val=\"090909\"/>"),
            std::string::npos);
}

TEST(PptxWriteShape, PicturesWithCropAndPlaceholder) {
  WriterBox box;
  lm::Shape s = rect_shape(1);
  // The crop is given as fractions for left, top, right and bottom and written in 100000ths: 0.1
  // becomes 10000 and 0.25 becomes 25000. A negative value such as -0.2 is kept as -20000 and not
  // clamped to zero.
  s.kind = lm::Kind{lm::Kind::Picture{box.deck.add_media({1, 2}, "png"), {0.1f, 0, -0.2f, 0.25f}}};
  s.placeholder = lm::Placeholder{lm::PhKind::Picture, 13};
  s.locked = true;
  std::string out = tree(box, {s});
  EXPECT_NE(out.find("<p:cNvPicPr><a:picLocks noChangeAspect=\"1\" noMove=\"1\" noResize=\"1\"/></p:cNvPicPr><p:nvPr>"
                     "<p:ph type=\"pic\" idx=\"13\"/></p:nvPr></p:nvPicPr><p:blipFill><a:blip r:embed=\"rId1\"/>"
                     "<a:srcRect l=\"10000\" t=\"0\" r=\"-20000\" b=\"25000\"/><a:stretch><a:fillRect/></a:stretch>"
                     "</p:blipFill>"),
            std::string::npos)
      << out;
}

TEST(PptxWriteShape, GroupsWithoutSizeTakeTheirChildrensBounds) {
  WriterBox box;
  // The bounds run from x = -5 to 40 and from y = 20 to 60, so the size is 45 by 40, or 571500 by
  // 508000. The NaN height counts as zero: that child ends at 50, above the other's 60, and must
  // not spoil the result.
  lm::Shape g = group_of(1, {rect_shape(2, {10, 20, 30, 40}), rect_shape(3, {-5, 50, 10, std::nanf("")})}, {0, 0, 0, 0});
  std::string out = tree(box, {g});
  EXPECT_NE(out.find("<a:off x=\"-63500\" y=\"254000\"/><a:ext cx=\"571500\" cy=\"508000\"/><a:chOff x=\"-63500\" "
                     "y=\"254000\"/><a:chExt cx=\"571500\" cy=\"508000\"/>"),
            std::string::npos)
      << out;
}

TEST(PptxWriteShape, VideosShareThePosterPictureButNotTheRelationship) {
  WriterBox box;
  std::string film = box.deck.add_media(std::vector<uint8_t>(10, 1), "mp4");
  lm::Shape a = rect_shape(1);
  a.kind = lm::Kind{lm::Kind::Media{film, "video/mp4", std::nullopt}};
  // Neither the link nor the lock shows up in the output: the click on a video is taken by its
  // play action, whose r:id is empty, and picLocks carries only noChangeAspect.
  a.link = "https://nicht.geschrieben";
  a.locked = true;
  lm::Shape b = a;
  b.id = 2;
  // One video needs three relationships: rId1 links the film, rId2 embeds the same film for the
  // p14 extension, and rId3 is the poster. The second video has the same film, so it adds none.
  std::string out = tree(box, {a, b});
  EXPECT_NE(out.find("<p:pic><p:nvPicPr><p:cNvPr id=\"2\" name=\"Rechteck 1\"><a:hlinkClick r:id=\"\" "
                     "action=\"ppaction://media\"/></p:cNvPr><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
                     "</p:cNvPicPr><p:nvPr><a:videoFile r:link=\"rId1\"/><p:extLst><p:ext "
                     "uri=\"{DAA4B4D4-6D71-4841-9C94-3DE66D3A2EB8}\"><p14:media "
                     "xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" r:embed=\"rId2\"/></p:ext>"
                     "</p:extLst></p:nvPr></p:nvPicPr><p:blipFill><a:blip r:embed=\"rId3\"/>"),
            std::string::npos)
      << out;
  int posters = 0;
  for (const auto& f : box.parts.files) posters += f.name == "ppt/media/poster.png";
  EXPECT_EQ(posters, 1);
  ASSERT_EQ(box.writer.rels.size(), 3u) << "the second video reuses all three";
  EXPECT_EQ(box.writer.rels[2].target, "../media/poster.png");
  // Reads the last file of the package, so the poster must be added after the film, and the second
  // video must add nothing behind it.
  const auto& poster = *box.parts.files.back().media;
  EXPECT_EQ(poster.size(), 69u);
  EXPECT_EQ(box.parts.defaults.at("png"), "image/png");
  EXPECT_EQ(box.parts.defaults.at("mp4"), "video/mp4");

  // A separate box lets the sound's relationships start at rId1 again. Index 0 is the link with
  // the audio type, index 1 the embedding with Microsoft's media type.
  WriterBox other;
  lm::Shape sound = rect_shape(1);
  sound.kind = lm::Kind{lm::Kind::Media{other.deck.add_media({1}, "mp3"), "audio/mpeg", std::nullopt}};
  EXPECT_NE(tree(other, {sound}).find("<a:audioFile r:link=\"rId1\"/>"), std::string::npos);
  EXPECT_EQ(other.writer.rels[0].rel_type, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/audio");
  EXPECT_EQ(other.writer.rels[1].rel_type, "http://schemas.microsoft.com/office/2007/relationships/media");
}

// In a layout the prompt for the placeholder's kind replaces whatever text the shape has, even an
// empty body; on a slide the shape's own text is written.
TEST(PptxWriteShape, LayoutPlaceholdersShowTheirPrompt) {
  lm::Shape title = rect_shape(1);
  title.placeholder = lm::Placeholder{lm::PhKind::Title, 0};
  title.text = one_run("Mein Titel");
  lm::Shape picture = rect_shape(2);
  picture.placeholder = lm::Placeholder{lm::PhKind::Picture, 1};
  picture.text = lm::TextBody{};
  WriterBox layout;
  std::string out = tree(layout, {title, picture}, true);
  EXPECT_EQ(out.find("Mein Titel"), std::string::npos);
  // The escape \xBC ends only because g is no hex digit. A letter from a to f in its place would
  // be read as part of the number.
  EXPECT_NE(out.find("<a:t>Klicken Sie, um Titel hinzuzuf\xC3\xBCgen</a:t>"), std::string::npos);
  EXPECT_NE(out.find("<a:t>Klicken Sie auf das Symbol, um ein Bild hinzuzuf\xC3\xBCgen</a:t>"), std::string::npos);
  WriterBox slide;
  out = tree(slide, {title}, false);
  EXPECT_NE(out.find("<a:t>Mein Titel</a:t>"), std::string::npos);
  // text_shapes holds written ids, so the title is found as 2, although its id in the model is 1.
  EXPECT_TRUE(slide.writer.text_shapes.contains(2));

  // Unlike the picture above, this placeholder has no text body at all. It still gets an empty one
  // in the XML, but is not entered in text_shapes.
  lm::Shape bare = rect_shape(3);
  bare.placeholder = lm::Placeholder{lm::PhKind::Body, 1};
  WriterBox empty;
  out = tree(empty, {bare}, true);
  EXPECT_NE(out.find("<p:txBody><a:bodyPr wrap=\"square\""), std::string::npos) << "an empty body, no prompt";
  EXPECT_FALSE(empty.writer.text_shapes.contains(2));
}

TEST(PptxWriteShape, OpacityMultipliesThroughGroups) {
  WriterBox box;
  lm::Shape inner = rect_shape(2);
  inner.opacity = 0.5f;
  inner.fill = lm::Fill::solid(lm::Color::rgb(255, 0, 0));
  lm::Shape g = group_of(1, {inner}, {0, 0, 10, 10});
  g.opacity = 0.5f;
  lm::Shape after = rect_shape(3);
  after.fill = inner.fill;
  // 0.5 * 0.5 = 0.25 passes through a byte: 0.25 * 255 rounds to 64, and 64 / 255 gives 25098 in
  // 100000ths, not 25000.
  std::string out = tree(box, {g, after});
  EXPECT_NE(out.find("<a:srgbClr val=\"FF0000\"><a:alpha val=\"25098\"/></a:srgbClr>"), std::string::npos) << out;
  EXPECT_NE(out.find("<a:srgbClr val=\"FF0000\"/>"), std::string::npos) << "a sibling after the group is opaque";
  // The writer carries the product while it is inside the group, so it must put the old value back
  // on leaving; otherwise every later shape would turn out too faint.
  EXPECT_EQ(box.writer.opacity, 1.0f);
}

// The rotation of 30 and the flip are set only to be missing from p:xfrm, which has no attributes
// in the expected text.
TEST(PptxWriteShape, GraphicFramesAreNeverTurned) {
  WriterBox box;
  lm::Shape s = rect_shape(1);
  s.rot = 30;
  s.flip_h = true;
  s.locked = true;
  s.placeholder = lm::Placeholder{lm::PhKind::Other, 5};
  std::string out;
  // Called directly with id 7 instead of through the tree. Only the head is written, so
  // p:graphicFrame is left open for the caller to fill and close.
  write_pptx_graphic_frame_head(box.writer, out, s, 7);
  EXPECT_EQ(out, "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"7\" name=\"Rechteck 1\"/><p:cNvGraphicFramePr>"
                 "<a:graphicFrameLocks noGrp=\"1\" noMove=\"1\" noResize=\"1\"/></p:cNvGraphicFramePr><p:nvPr><p:ph "
                 "type=\"obj\" idx=\"5\"/></p:nvPr></p:nvGraphicFramePr><p:xfrm><a:off x=\"127000\" y=\"254000\"/>"
                 "<a:ext cx=\"1270000\" cy=\"635000\"/></p:xfrm>");
}

}  // namespace
