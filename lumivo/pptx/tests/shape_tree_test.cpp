/*
 * Builds small decks in memory from XML strings, imports them and compares the resulting shapes,
 * text, fills and tables with expected values. The helpers take lengths in points and write them
 * as EMU, so the numbers in a test's input and in its expected frames share one unit. one_slide()
 * is the usual path; tests that need relationships, media or a default text style build the deck
 * themselves. Inheritance cases patch the layout or master part as plain text once the deck is
 * finished, so their search strings have to match the fixture's XML character for character.
 * Dropped content is checked through the import's loss counts, and one test also exports the deck
 * and reads it back.
 */
#include "lumivo/pptx/read/shape_tree.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pptx/tests/pptx_fixture.hpp"
#include "lumivo/pptx/write/export.hpp"
#include "shared/platform/zip.hpp"

namespace lumivo_pptx {
namespace {

using lumivo_model::Kind;
using lumivo_model::PhKind;
using lumivo_model::Shape;
using pptx_test::basic_deck;
using pptx_test::import_ok;
using pptx_test::lost_count;
using pptx_test::slide_xml;

// A point is 12700 EMU, so 100 becomes 1270000. The cast cuts off any fraction of an EMU instead
// of rounding.
std::string emu(double pt) { return std::to_string(static_cast<long long>(pt * 12700)); }
std::string xfrm(double x, double y, double w, double h) {
  return "<a:xfrm><a:off x=\"" + emu(x) + "\" y=\"" + emu(y) + "\"/><a:ext cx=\"" + emu(w) + "\" cy=\"" + emu(h) +
         "\"/></a:xfrm>";
}
// The arguments are pasted in unescaped, so they must already be valid XML. With no sppr the
// result holds an empty pair of spPr tags, which gives the shape no frame of its own and makes it
// inherit one. The closing spPr tag is there in either case, and later tests search for it to
// insert a style between properties and text.
std::string sp(int id, std::string_view name, std::string_view nvpr, std::string_view sppr,
               std::string_view body = "") {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + std::string(name) +
         "\"/><p:cNvSpPr/><p:nvPr>" + std::string(nvpr) + "</p:nvPr></p:nvSpPr><p:spPr>" + std::string(sppr) +
         "</p:spPr>" + std::string(body) + "</p:sp>";
}

// The tweak runs after finish() and before zip(), so it sees the complete set of parts and its
// edits still reach the imported bytes. The slide is added without relationships, so an r:id used
// in shapes leads nowhere; tests with working pictures or links cannot use this helper.
PptxImport one_slide(std::string_view shapes, const std::function<void(pptx_test::Deck&)>& tweak = {}) {
  auto d = basic_deck();
  d.add_slide(slide_xml(shapes));
  d.finish();
  if (tweak) tweak(d);
  return import_ok(d.zip());
}

TEST(ShapeTree, PlaceholdersTakeTheirFrameFromLayoutThenMaster) {
  auto with_layout_body = [](pptx_test::Deck& d) {
    // The 44 characters replaced are the whole search string, self-closing spPr included, so that
    // the new text can open spPr and put a frame inside. If the string is not found, replace()
    // throws and the test fails instead of running on an unpatched layout.
    std::string& l = d.parts["ppt/slideLayouts/slideLayout1.xml"];
    // The layout's content placeholder gets a frame of its own.
    l.replace(l.find(R"(<p:ph idx="1"/></p:nvPr></p:nvSpPr><p:spPr/>)"), 44,
              R"(<p:ph idx="1"/></p:nvPr></p:nvSpPr><p:spPr>)" + xfrm(20, 30, 40, 50) + "</p:spPr>");
  };
  // The slide's shape is a body with idx 1 while the layout's placeholder has idx 1 and no type.
  // They still match, because a missing type counts as body.
  auto r = one_slide(sp(2, "b", R"(<p:ph type="body" idx="1"/>)", ""), with_layout_body);
  ASSERT_EQ(r.deck.slides[0].shapes.size(), 1u);
  EXPECT_EQ(r.deck.slides[0].shapes[0].frame, (lumivo_model::Rect{20, 30, 40, 50}));
  // Without a layout frame the master's body placeholder gives it.
  r = one_slide(sp(2, "b", R"(<p:ph type="body" idx="1"/>)", ""));
  EXPECT_EQ(r.deck.slides[0].shapes[0].frame, (lumivo_model::Rect{50, 160, 630, 350}));
  // Nowhere: the whole slide.
  r = one_slide(sp(2, "b", R"(<p:ph type="pic" idx="9"/>)", ""), [](pptx_test::Deck& d) {
    std::string& m = d.parts["ppt/slideMasters/slideMaster1.xml"];
    // Retypes the master's body placeholder as a title with an unrelated idx, so no body frame is
    // left for the slide's placeholder to fall back on. The 27 characters are the full length of
    // the ph element.
    m.replace(m.find(R"(<p:ph type="body" idx="1"/>)"), 27, R"(<p:ph type="title" idx="77"/>)");
  });
  // The default slide of this fixture is 720 by 540 points, which is 10 by 7.5 inches.
  EXPECT_EQ(r.deck.slides[0].shapes[0].frame, (lumivo_model::Rect{0, 0, 720, 540}));
}

TEST(ShapeTree, PlaceholderMatchingByIdxThenTypeThenKey) {
  // Layout: title (no idx), idx 3 of type title, idx 1 without type (body).
  auto layout_with = [](pptx_test::Deck& d) {
    std::string& l = d.parts["ppt/slideLayouts/slideLayout1.xml"];
    // Replacing zero characters inserts the shape just before the end of the tree, so T3 comes
    // after the placeholders the layout already has. The frames 1,1,1,1 and 2,2,2,2 serve as
    // labels: the frame that arrives tells which template was matched.
    l.replace(l.find("</p:spTree>"), 0,
              R"(<p:sp><p:nvSpPr><p:cNvPr id="9" name="T3"/><p:cNvSpPr/><p:nvPr><p:ph type="title" idx="3"/></p:nvPr></p:nvSpPr><p:spPr>)" +
                  xfrm(1, 1, 1, 1) + "</p:spPr></p:sp>");
    l.replace(l.find(R"(<p:ph idx="1"/></p:nvPr></p:nvSpPr><p:spPr/>)"), 44,
              R"(<p:ph idx="1"/></p:nvPr></p:nvSpPr><p:spPr>)" + xfrm(2, 2, 2, 2) + "</p:spPr>");
  };
  // idx 3 without type has key "body": the idx-3 title does not match; the
  // first template whose key is body (idx 1) does.
  auto r = one_slide(sp(2, "x", R"(<p:ph idx="3"/>)", ""), layout_with);
  EXPECT_EQ(r.deck.slides[0].shapes[0].frame, (lumivo_model::Rect{2, 2, 2, 2}));
  // Only the frame is borrowed from the idx 1 template. The shape keeps its own idx 3, with the
  // kind Body that follows from the missing type.
  EXPECT_EQ(r.deck.slides[0].shapes[0].placeholder, (lumivo_model::Placeholder{PhKind::Body, 3}));
  // With the type given, idx and key both agree with T3, which therefore wins over the layout's
  // first title, the one without an idx.
  r = one_slide(sp(2, "x", R"(<p:ph type="title" idx="3"/>)", ""), layout_with);
  EXPECT_EQ(r.deck.slides[0].shapes[0].frame, (lumivo_model::Rect{1, 1, 1, 1}));
  // A title placeholder inherits the master's title style: size and theme font.
  r = one_slide(sp(2, "t", R"(<p:ph type="title"/>)", "", "<p:txBody><a:bodyPr/><a:p><a:r><a:t>Hi</a:t></a:r></a:p></p:txBody>"));
  const auto& run = r.deck.slides[0].shapes[0].text->paras[0].runs[0];
  EXPECT_EQ(run.style.size, 44.0f);
  EXPECT_EQ(run.style.font, std::optional<std::string>("+mj-lt"));
  EXPECT_EQ(r.deck.slides[0].shapes[0].text->anchor, lumivo_model::Anchor::Middle);
}

// Footer, number and date placeholders are kept only when they would show something. The footer
// here holds two blanks and disappears, so three shapes in the file become two and the slide
// number moves up to index 0.
TEST(ShapeTree, FooterPlaceholdersNeedVisibleText) {
  auto ph = [](int id, std::string_view type, std::string_view body) {
    return sp(id, "f", "<p:ph type=\"" + std::string(type) + "\"/>", "", "<p:txBody><a:bodyPr/>" + std::string(body) + "</p:txBody>");
  };
  auto r = one_slide(ph(2, "ftr", "<a:p><a:r><a:t>  </a:t></a:r></a:p>") +
                     ph(3, "sldNum", R"(<a:p><a:fld type="slidenum"><a:t>‹#›</a:t></a:fld></a:p>)") +
                     ph(4, "dt", "<a:p><a:r><a:t>1.1.2024</a:t></a:r></a:p>"));
  ASSERT_EQ(r.deck.slides[0].shapes.size(), 2u);
  EXPECT_EQ(r.deck.slides[0].shapes[0].placeholder->kind, PhKind::Number);
  // The slide number field arrives as the model's own page mark, which the export and the text
  // reader can recognise, not as the number of one slide.
  EXPECT_EQ(r.deck.slides[0].shapes[0].text->paras[0].runs[0].text, "\u2039#\u203A");
  EXPECT_EQ(r.deck.slides[0].shapes[1].placeholder->kind, PhKind::Date);
}

// Covers the mapping of child coordinates, the dropping of shapes with nothing to show, and the
// numbering. Model ids are handed out in document order, also to elements that are dropped later,
// so they do not depend on the ids in the file.
TEST(ShapeTree, GroupsMapChildrenAndIdsFollowDocumentOrder) {
  // The group shows a child space of 400 by 400 in a frame of 200 by 200 at 100,100. Each child
  // length is thus halved and then moved by 100, which takes the child's 0,0,400,400 to
  // 100,100,200,200, exactly the group's frame.
  std::string group = "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"10\" name=\"G\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
                      "<p:grpSpPr><a:xfrm><a:off x=\"" + emu(100) + "\" y=\"" + emu(100) + "\"/><a:ext cx=\"" +
                      emu(200) + "\" cy=\"" + emu(200) + "\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"" + emu(400) +
                      "\" cy=\"" + emu(400) + "\"/></a:xfrm></p:grpSpPr>" +
                      sp(11, "child", "", xfrm(0, 0, 400, 400) + "<a:prstGeom prst=\"ellipse\"/>") + "</p:grpSp>";
  std::string empty_group = R"(<p:grpSp><p:nvGrpSpPr><p:cNvPr id="12" name="E"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/></p:grpSp>)";
  // Both shapes claim id 20 in the file. They must both survive and get different ids in the
  // model.
  std::string dup1 = sp(20, "first", "", xfrm(0, 0, 1, 1));
  std::string dup2 = sp(20, "second", "", xfrm(0, 0, 1, 1));
  // The picture names rId99, for which the slide has no relationship, so there is no image to show
  // and the element is dropped.
  std::string pic_without_picture =
      R"(<p:pic><p:nvPicPr><p:cNvPr id="30" name="P"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rId99"/></p:blipFill><p:spPr/></p:pic>)";
  auto r = one_slide(group + empty_group + pic_without_picture + dup1 + dup2 + "<p:contentPart r:id=\"rId5\"/>");
  const auto& shapes = r.deck.slides[0].shapes;
  // What remains is the group and the two shapes with the repeated id. The contentPart becomes no
  // shape and is counted as lost ink instead.
  ASSERT_EQ(shapes.size(), 3u);
  const auto& g = shapes[0];
  auto* kids = g.children();
  ASSERT_TRUE(kids);
  EXPECT_EQ(g.frame, (lumivo_model::Rect{100, 100, 200, 200}));
  EXPECT_EQ((*kids)[0].frame, (lumivo_model::Rect{100, 100, 200, 200}));
  // Counting from the group: the child takes +1, the empty group +2, the picture without an image
  // +3, and the two remaining shapes +4 and +5.
  EXPECT_EQ((*kids)[0].id, g.id + 1);
  // The empty group and the picture without picture consumed ids.
  EXPECT_EQ(shapes[1].id, g.id + 4);
  EXPECT_EQ(shapes[2].id, g.id + 5);
  EXPECT_EQ(lost_count(r.lost, LostFeature::Ink), 1u);
}

TEST(ShapeTree, PresetsAndPictures) {
  std::string a = sp(2, "a", "", xfrm(0, 0, 10, 10) +
                                     R"(<a:prstGeom prst="flowChartInputOutput"><a:avLst><a:gd name="adj2" fmla="val 30000"/></a:avLst></a:prstGeom>)");
  // The guides are listed out of order on purpose. adj goes to the first slot and adj2 to the
  // second whatever their order in the file, and the name x is no adjustment, which leaves 5, 7.
  std::string b = sp(3, "b", "", xfrm(0, 0, 10, 10) +
                                     R"(<a:prstGeom prst="roundRect"><a:avLst><a:gd name="adj2" fmla="val 7"/><a:gd name="adj" fmla="val 5"/><a:gd name="x" fmla="val 1"/></a:avLst></a:prstGeom>)");
  // A picture cut to an ellipse becomes a shape with a picture fill, since it needs a geometry of
  // its own. The alpha of 50000 is in thousandths of a percent and gives an opacity of 0.5; noMove
  // locks the shape and descr becomes its alternative text.
  std::string pic = R"(<p:pic><p:nvPicPr><p:cNvPr id="4" name="P" descr="Alt text"/><p:cNvPicPr><a:picLocks noMove="1"/></p:cNvPicPr><p:nvPr/></p:nvPicPr>)"
                    R"(<p:blipFill><a:blip r:embed="rId7"><a:alphaModFix amt="50000"/></a:blip><a:srcRect l="10%" t="5000"/><a:stretch/></p:blipFill><p:spPr>)" +
                    xfrm(0, 0, 10, 10) + R"(<a:prstGeom prst="ellipse"/></p:spPr></p:pic>)";
  // Without a geometry element the picture stays a plain Picture. The crop mixes both notations:
  // 10% is 0.1 and 5000 thousandths of a percent is 0.05. The lum values follow the same scale, so
  // 70000 becomes 0.7.
  std::string pic2 = R"(<p:pic><p:nvPicPr><p:cNvPr id="5" name="P2"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>)"
                     R"(<p:blipFill><a:blip r:embed="rId7"><a:lum bright="70000" contrast="-70000"/></a:blip><a:srcRect l="10%" t="5000"/></p:blipFill><p:spPr>)" +
                     xfrm(0, 0, 10, 10) + R"(</p:spPr></p:pic>)";
  auto d = basic_deck();
  d.add_slide(slide_xml(a + b + pic + pic2), {{"rId7", "image", "../media/image1.png"}});
  // A PNG signature followed by filler: the import has to carry the bytes along but cannot need to
  // decode them.
  d.parts["ppt/media/image1.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "data";
  d.finish();
  auto r = import_ok(d.zip());
  const auto& s = r.deck.slides[0].shapes;
  ASSERT_EQ(s.size(), 4u);
  // The preset arrives under another name, flowChartData, and without adjustments although the
  // file gives an adj2.
  EXPECT_EQ(*s[0].geom(), (Kind::Geom{"flowChartData", {}}));
  EXPECT_EQ(*s[1].geom(), (Kind::Geom{"roundRect", {5, 7}}));
  EXPECT_EQ(s[2].geom()->preset, "ellipse");
  ASSERT_TRUE(std::holds_alternative<lumivo_model::Fill::Picture>(s[2].fill.v));
  EXPECT_TRUE(s[2].locked);
  EXPECT_EQ(s[2].alt, "Alt text");
  EXPECT_FLOAT_EQ(s[2].opacity, 0.5f);
  auto* p = std::get_if<Kind::Picture>(&s[3].kind.v);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->crop, (std::array<float, 4>{0.1f, 0.05f, 0, 0}));
  EXPECT_FLOAT_EQ(s[3].adjust.brightness, 0.7f);
  EXPECT_FLOAT_EQ(s[3].adjust.contrast, -0.7f);
  // One part, stored once.
  EXPECT_EQ(r.deck.media.size(), 1u);
  // Both elements use rId7, so the picture fill and the plain picture must name the same entry of
  // the deck's media.
  EXPECT_EQ(p->media, std::get<lumivo_model::Fill::Picture>(s[2].fill.v).media);
}

// A picture whose fill sits in alternate content (Office for Mac writes its
// PDF picture in a branch it alone reads, with a PNG fallback) shows the
// picture of the branch that is read.
TEST(ShapeTree, APictureInAlternateContentTakesTheChosenBranch) {
  struct Case {
    const char* requires_;
    const char* media_ends;
  };
  // The two branches point to images of different formats, so the extension tells which was read.
  // The import does not accept ma and falls back to the PNG, but it accepts a16 and takes the JPEG
  // of the Choice.
  for (const Case c : {Case{"ma", ".png"}, Case{"a16", ".jpeg"}}) {
    SCOPED_TRACE(c.requires_);
    const std::string pic =
        R"(<p:pic><p:nvPicPr><p:cNvPr id="4" name="P"/><p:cNvPicPr/><p:nvPr><p:ph/></p:nvPr></p:nvPicPr>)"
        R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006"><mc:Choice Requires=")" +
        std::string(c.requires_) +
        R"("><p:blipFill><a:blip r:embed="rId8"/><a:stretch/></p:blipFill></mc:Choice>)"
        R"(<mc:Fallback><p:blipFill><a:blip r:embed="rId7"/><a:srcRect l="10%"/><a:stretch/></p:blipFill></mc:Fallback></mc:AlternateContent>)"
        R"(<p:spPr>)" + xfrm(10, 20, 30, 40) + R"(</p:spPr></p:pic>)";
    auto d = basic_deck();
    d.add_slide(slide_xml(pic), {{"rId7", "image", "../media/image1.png"}, {"rId8", "image", "../media/image2.jpeg"}});
    d.parts["ppt/media/image1.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "data";
    d.parts["ppt/media/image2.jpeg"] = std::string("\xFF\xD8\xFF\xE0", 4) + "data";
    d.finish();
    auto r = import_ok(d.zip());
    // The element is also a placeholder, through the bare ph, and must still come out as one
    // picture with its own frame, not as an empty placeholder or as one shape for each branch.
    ASSERT_EQ(r.deck.slides[0].shapes.size(), 1u);
    auto* p = std::get_if<Kind::Picture>(&r.deck.slides[0].shapes[0].kind.v);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->media.ends_with(c.media_ends)) << p->media;
    EXPECT_EQ(r.deck.slides[0].shapes[0].frame, (lumivo_model::Rect{10, 20, 30, 40}));
  }
}

TEST(ShapeTree, TablesArePaddedStyledAndCapped) {
  // The rows are uneven on purpose: the first has a cell spanning two columns plus its merged
  // partner, the second has three cells and the third has one, while the grid names two columns.
  // The widest row decides, so the table gets three columns and the shorter rows are padded.
  std::string tbl =
      R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="2" name="T"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr>)"
      R"(<p:xfrm><a:off x="0" y="0"/><a:ext cx=")" + emu(300) + R"(" cy=")" + emu(100) + R"("/></p:xfrm>)"
      R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl>)"
      R"(<a:tblPr firstRow="1" bandRow="1"><a:tableStyleId>{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}</a:tableStyleId></a:tblPr>)"
      R"(<a:tblGrid><a:gridCol w=")" + emu(100) + R"("/><a:gridCol w=")" + emu(100) + R"("/></a:tblGrid>)"
      R"(<a:tr h="254000"><a:tc gridSpan="2"><a:txBody><a:bodyPr/><a:p><a:r><a:t>Head</a:t></a:r></a:p></a:txBody><a:tcPr marL="0" anchor="ctr"/></a:tc><a:tc hMerge="1"/></a:tr>)"
      R"(<a:tr h="254000"><a:tc><a:txBody><a:p><a:r><a:t>a</a:t></a:r></a:p></a:txBody><a:tcPr><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:tcPr></a:tc><a:tc/><a:tc/></a:tr>)"
      R"(<a:tr h="254000"><a:tc/></a:tr>)"
      R"(</a:tbl></a:graphicData></a:graphic></p:graphicFrame>)";
  auto r = one_slide(tbl);
  ASSERT_EQ(r.deck.slides[0].shapes.size(), 1u);
  auto* t = std::get_if<lumivo_model::Table>(&r.deck.slides[0].shapes[0].kind.v);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->header);
  EXPECT_TRUE(t->banded);
  ASSERT_EQ(t->cols.size(), 3u);
  // The third column has no gridCol, so its width is 300 / 3 = 100.
  EXPECT_FLOAT_EQ(t->cols[2], 100);  // frame width / column count
  for (const auto& row : t->rows) EXPECT_EQ(row.cells.size(), 3u);
  const auto& head = t->rows[0].cells[0];
  EXPECT_EQ(head.col_span, 2);
  // A span of 0 marks a cell covered by its neighbour. It stays in the row, so that cell indices
  // equal column indices.
  EXPECT_EQ(t->rows[0].cells[1].col_span, 0);
  // The file does not ask for bold; the header row of the table style adds it. The anchor and the
  // left inset come from the cell's own tcPr.
  EXPECT_EQ(head.text.paras[0].runs[0].style.bold, true);
  EXPECT_EQ(head.text.anchor, lumivo_model::Anchor::Middle);
  EXPECT_FLOAT_EQ(head.text.inset[0], 0);
  using lumivo_model::Color;
  using lumivo_model::Fill;
  using lumivo_model::Slot;
  EXPECT_EQ(head.fill, Fill::solid(Color::theme(Slot::Accent1, 0)));
  // The cell's own solid fill wins over the band of the style.
  EXPECT_EQ(t->rows[1].cells[0].fill, Fill::solid(Color::rgb(255, 0, 0)));
  // The bands are tints of the colour, which mix with white in linear light:
  // the first band a 40 % tint, the others a 20 % tint.
  const auto tint = [](double t) { return static_cast<float>(1.055 * std::pow(1 - t, 1 / 2.4) - 0.055); };
  // Bands are counted from the first row below the header, so row 1 has the first band's tint and
  // row 2 the other. Cell 1 is checked here because cell 0 has a fill of its own.
  EXPECT_EQ(t->rows[1].cells[1].fill, Fill::solid(Color::theme(Slot::Accent1, tint(0.4))));
  EXPECT_EQ(t->rows[2].cells[0].fill, Fill::solid(Color::theme(Slot::Accent1, tint(0.2))));
  // This cell is not in the file. It fills up the grid and stays unfilled even though its row lies
  // in a band.
  EXPECT_EQ(t->rows[2].cells[2].fill, Fill::none());  // padding
  EXPECT_EQ(t->border.color, std::optional<Color>(Color::theme(Slot::Lt1)));
  EXPECT_EQ(lost_count(r.lost, LostFeature::TableStyle), 0u);
}

// A table keeps its style id: a known style fills with its own colour, one
// this reader does not know with the first accent, the first column of a
// table with the flag is bold, and saving writes the id back as read with no
// cell fills or grid lines that only repeat the style.
// A title placeholder whose fill and text colour come from its style: the
// fill reference reads the theme's fill style in the reference's colour, and
// the font reference's colour wins over the master's title style (as
// LibreOffice shows it); a colour of the run's own still wins over both.
TEST(ShapeTree, StyleReferencesFillAndColourAPlaceholder) {
  const std::string style =
      R"(<p:style><a:lnRef idx="0"><a:schemeClr val="accent1"/></a:lnRef><a:fillRef idx="1"><a:schemeClr val="accent1"/></a:fillRef>)"
      R"(<a:effectRef idx="0"><a:schemeClr val="accent1"/></a:effectRef><a:fontRef idx="minor"><a:schemeClr val="lt1"/></a:fontRef></p:style>)";
  const std::string title =
      sp(2, "Title", R"(<p:ph type="title"/>)", xfrm(0, 0, 400, 80)) ;
  std::string shape = title;
  // Zero characters are replaced nine characters past the start of the closing spPr tag, which is
  // its length, so the style and text land right behind it. The first run has no colour and the
  // second has its own red, to test both sides of the font reference.
  shape.replace(shape.find("</p:spPr>") + 9, 0,
                style + R"(<p:txBody><a:bodyPr/><a:p><a:r><a:rPr lang="en-US"/><a:t>Styled</a:t></a:r>)"
                        R"(<a:r><a:rPr lang="en-US"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:rPr><a:t>Own</a:t></a:r></a:p></p:txBody>)");
  auto r = one_slide(shape);
  ASSERT_EQ(r.deck.slides[0].shapes.size(), 1u);
  const Shape& s = r.deck.slides[0].shapes[0];
  using lumivo_model::Color;
  using lumivo_model::Fill;
  using lumivo_model::Slot;
  EXPECT_EQ(s.fill, Fill::solid(Color::theme(Slot::Accent1, 0)));
  ASSERT_TRUE(s.text);
  const auto& runs = s.text->paras[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  // The font reference says lt1 and supplies the colour, but its minor font is not taken over: the
  // run keeps the major font token of the title style.
  EXPECT_EQ(runs[0].style.color, std::optional<Color>(Color::theme(Slot::Lt1, 0)));
  EXPECT_EQ(runs[0].style.font, std::optional<std::string>("+mj-lt")) << "the font stays the title style's";
  EXPECT_EQ(runs[1].style.color, std::optional<Color>(Color::rgb(255, 0, 0)));
}

// Fill and outline come level by level, each level's own properties before
// its style: a title's own style wins over the noFill its master's title
// says (LibreOffice draws the bar), and a layout's style over the master's.
TEST(ShapeTree, AShapesStyleWinsOverTheFillItsPlaceholderInherits) {
  using lumivo_model::Color;
  using lumivo_model::Fill;
  using lumivo_model::Slot;
  // Fill and outline use the same accent but separate indices into the theme's style lists. Effect
  // and font references are fixed, as these cases do not look at them.
  const auto style = [](std::string_view fill_idx, std::string_view line_idx, std::string_view accent) {
    const std::string a(accent);
    return R"(<p:style><a:lnRef idx=")" + std::string(line_idx) + R"("><a:schemeClr val=")" + a +
           R"("/></a:lnRef><a:fillRef idx=")" + std::string(fill_idx) + R"("><a:schemeClr val=")" + a +
           R"("/></a:fillRef><a:effectRef idx="0"><a:schemeClr val="accent1"/></a:effectRef>)"
           R"(<a:fontRef idx="minor"><a:schemeClr val="lt1"/></a:fontRef></p:style>)";
  };
  const auto master_without_fill = [](pptx_test::Deck& d) {
    std::string& m = d.parts["ppt/slideMasters/slideMaster1.xml"];
    const std::string_view rect = R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)";
    // Only the first rect geometry in the master is patched, and the cases below need that to be
    // the title's. The fill and then the line are inserted after the geometry, the order that the
    // DrawingML schema asks for.
    m.insert(m.find(rect) + rect.size(), "<a:noFill/><a:ln><a:noFill/></a:ln>");
  };
  const auto title = [](std::string_view sppr, std::string_view style_xml) {
    std::string s = sp(2, "Title", R"(<p:ph type="title"/>)", sppr);
    s.insert(s.find("</p:spPr>") + 9, style_xml);
    return s;
  };
  // The slide's title: a frame of its own and a style.
  {
    auto r = one_slide(title(xfrm(0, 0, 720, 80), style("1", "1", "accent1")), master_without_fill);
    const Shape& s = r.deck.slides.at(0).shapes.at(0);
    EXPECT_EQ(s.fill, Fill::solid(Color::theme(Slot::Accent1, 0))) << "the bar is drawn";
    EXPECT_EQ(s.line.color, std::optional<Color>(Color::theme(Slot::Accent1, 0))) << "the style's outline";
    // The line reference carries a colour and an index but no width. The half point comes from the
    // theme's line style that the index selects.
    EXPECT_FLOAT_EQ(s.line.width, 0.5f);
  }
  // Its own fill and outline still win over its style.
  {
    auto r = one_slide(title(xfrm(0, 0, 720, 80) + R"(<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>)"
                                                   R"(<a:ln><a:noFill/></a:ln>)",
                             style("1", "1", "accent1")),
                       master_without_fill);
    const Shape& s = r.deck.slides.at(0).shapes.at(0);
    EXPECT_EQ(s.fill, Fill::solid(Color::rgb(255, 0, 0)));
    EXPECT_FALSE(s.line.color) << "no outline";
  }
  // A style of the layout's title over the master's noFill: as without it.
  const auto layout_style = [&](pptx_test::Deck& d) {
    std::string& l = d.parts["ppt/slideLayouts/slideLayout1.xml"];
    l.insert(l.find("<p:spPr/>") + 9, style("2", "2", "accent2"));
  };
  // The title has neither frame, fill nor style, so everything comes from layout and master. The
  // two patches touch different parts and can run in either order.
  auto with = one_slide(title("", ""), [&](pptx_test::Deck& d) {
    master_without_fill(d);
    layout_style(d);
  });
  auto without = one_slide(title("", ""), layout_style);
  const Shape& s = with.deck.slides.at(0).shapes.at(0);
  // Needed besides the comparison below, which would also hold if both titles had ended up without
  // a fill.
  EXPECT_TRUE(std::holds_alternative<Fill::Solid>(s.fill.v)) << "the layout's style fills the title";
  EXPECT_EQ(s.fill, without.deck.slides.at(0).shapes.at(0).fill);
  EXPECT_EQ(s.line, without.deck.slides.at(0).shapes.at(0).line);
}

// A layout that swaps dark and light (its background is dark) gives the
// master's and the deck's text styles their light colour: tx1 is read with
// the slide's colour map, not with the master's, in placeholders, text boxes
// and table cells alike. A slide of the plain layout keeps the dark colour.
TEST(ShapeTree, TextStylesTakeTheColourMapOfTheSlide) {
  using lumivo_model::Color;
  using lumivo_model::Slot;
  // Neither the title nor the text box names a colour. The title gets tx1 from the master's title
  // style and the box gets it from the default text style passed to finish(), so both sources are
  // covered.
  const std::string title = sp(2, "Title", R"(<p:ph type="title"/>)", "",
                               R"(<p:txBody><a:bodyPr/><a:p><a:r><a:t>T</a:t></a:r></a:p></p:txBody>)");
  const std::string box = pptx_test::text_box(3, "Box", R"(<a:p><a:r><a:t>B</a:t></a:r></a:p>)");
  const std::string default_style =
      R"(<p:defaultTextStyle><a:lvl1pPr><a:defRPr sz="1800"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill></a:defRPr></a:lvl1pPr></p:defaultTextStyle>)";
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "plain");
    auto d = basic_deck();
    d.add_slide(slide_xml(title + box));
    d.finish(default_style);
    if (swapped) {
      std::string& l = d.parts["ppt/slideLayouts/slideLayout1.xml"];
      // The layout stops using the master's map and exchanges the dark and light slots, so tx1 now
      // means lt1. The 21 characters are the whole masterClrMapping element.
      l.replace(l.find("<a:masterClrMapping/>"), 21,
                R"(<a:overrideClrMapping bg1="dk1" tx1="lt1" bg2="dk2" tx2="lt2" accent1="accent1" accent2="accent2" )"
                R"(accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>)");
    }
    auto r = import_ok(d.zip());
    const auto& shapes = r.deck.slides[0].shapes;
    ASSERT_EQ(shapes.size(), 2u);
    // The expected value is still a theme slot and not a fixed RGB colour, so the text would
    // follow a later change of theme.
    const auto want = std::optional<Color>(Color::theme(swapped ? Slot::Lt1 : Slot::Dk1, 0));
    ASSERT_TRUE(shapes[0].text && shapes[1].text);
    EXPECT_EQ(shapes[0].text->paras[0].runs[0].style.color, want) << "title";
    EXPECT_EQ(shapes[1].text->paras[0].runs[0].style.color, want) << "text box";
  }
}

TEST(ShapeTree, TableStylesAreKeptAndWrittenBackAsRead) {
  // A table of two by two cells with header row, first column and bands switched on. Only the last
  // cell can have a fill of its own; the other three show what the style alone does.
  const auto table = [](std::string_view id, std::string_view own_fill) {
    return R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="2" name="T"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr>)"
           R"(<p:xfrm><a:off x="0" y="0"/><a:ext cx=")" + emu(200) + R"(" cy=")" + emu(100) + R"("/></p:xfrm>)"
           R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl>)"
           R"(<a:tblPr firstRow="1" firstCol="1" bandRow="1"><a:tableStyleId>)" + std::string(id) +
           R"(</a:tableStyleId></a:tblPr><a:tblGrid><a:gridCol w=")" + emu(100) + R"("/><a:gridCol w=")" + emu(100) +
           R"("/></a:tblGrid><a:tr h="254000"><a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:t>H</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc>)"
           R"(<a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:t>I</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc></a:tr>)"
           R"(<a:tr h="254000"><a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:t>first</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc>)"
           R"(<a:tc><a:txBody><a:bodyPr/><a:p><a:r><a:t>x</a:t></a:r></a:p></a:txBody><a:tcPr>)" + std::string(own_fill) +
           R"(</a:tcPr></a:tc></a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>)";
  };
  using lumivo_model::Color;
  using lumivo_model::Fill;
  using lumivo_model::Slot;
  struct Case {
    const char* id;
    std::optional<Slot> slot;  // none: the style fills nothing
    bool first_col_filled;     // the first column in the colour, its text light
    bool known = true;         // drawn as named; else as the default, and so written out
  };
  for (const Case c : {Case{"{21E4AEA4-8DFA-4A89-87EB-49C32662AFE0}", Slot::Accent2, true},
                       Case{"{073A0DAA-6AF3-43AB-8588-CEC1D06C72B9}", Slot::Dk1, true},
                       Case{"{2D5ABB26-0587-4C30-8999-92F81FD0307C}", std::nullopt, false},
                       Case{"{72833802-FEF1-4C79-8D5D-14CF1EAF98D9}", Slot::Accent2, false},
                       Case{"{D7AC3CCA-C797-4891-BE02-D94E43425B78}", Slot::Accent1, true, false}}) {
    SCOPED_TRACE(c.id);
    auto r = one_slide(table(c.id, R"(<a:solidFill><a:srgbClr val="00FF00"/></a:solidFill>)"));
    auto* t = std::get_if<lumivo_model::Table>(&r.deck.slides[0].shapes[0].kind.v);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->style_id, c.id);
    EXPECT_TRUE(t->first_col);
    // A style without a slot must leave the header unfilled and not fall back to the first accent.
    // The unknown id in the last case does fall back to it.
    EXPECT_EQ(t->rows[0].cells[0].fill, c.slot ? Fill::solid(Color::theme(*c.slot, 0)) : Fill::none());
    EXPECT_EQ(t->rows[1].cells[1].fill, Fill::solid(Color::rgb(0, 255, 0)));
    EXPECT_EQ(t->rows[1].cells[0].text.paras[0].runs[0].style.bold, std::optional<bool>(true)) << "first column";
    // The slot is dereferenced below, so a case may set first_col_filled only together with a
    // slot.
    if (c.first_col_filled) {
      EXPECT_EQ(t->rows[1].cells[0].fill, Fill::solid(Color::theme(*c.slot, 0)));
      EXPECT_EQ(t->rows[1].cells[0].text.paras[0].runs[0].style.color, std::optional<Color>(Color::theme(Slot::Lt1)));
    } else {
      EXPECT_EQ(t->rows[1].cells[0].fill, Fill::none());
    }
    // The last cell lies outside the header row and the first column. It may have bold unset or
    // false, but not true.
    EXPECT_NE(t->rows[1].cells[1].text.paras[0].runs[0].style.bold, std::optional<bool>(true));

    // Saved after an edit elsewhere on the slide.
    r.deck.slides[0].shapes[0].name = "Renamed";
    auto saved = lumivo_pptx::export_pptx(r.deck);
    ASSERT_TRUE(saved.has_value());
    // The reader works on a span over the saved bytes, so saved has to stay alive for as long as
    // zip is used.
    auto zip = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(*saved));
    ASSERT_TRUE(zip.has_value());
    auto slide = zip->read(std::string_view("ppt/slides/slide1.xml"));
    ASSERT_TRUE(slide.has_value());
    const std::string xml(slide->begin(), slide->end());
    EXPECT_NE(xml.find(std::string("<a:tableStyleId>") + c.id + "</a:tableStyleId>"), std::string::npos) << xml;
    // Counts how often a piece of text occurs in the slide. The search moves on by one character
    // after each hit, since it would otherwise find the same place forever.
    const auto fills = [&](std::string_view what) {
      size_t n = 0;
      for (size_t i = 0; (i = xml.find(what, i)) != std::string::npos; ++i) ++n;
      return n;
    };
    EXPECT_EQ(fills("<a:srgbClr val=\"00FF00\""), 1u) << "the cell's own fill stays";
    // Two rows of two cells. Closing tags begin with a slash and are not counted.
    EXPECT_EQ(fills("<a:tcPr"), 4u);
    if (c.known) {
      // The pattern matches a tcPr that closes with no child element. Three cells are that bare,
      // and the fourth contains its own green fill.
      EXPECT_EQ(fills("anchor=\"t\"></a:tcPr>"), 3u) << "no cell repeats the style's colour";
      EXPECT_EQ(fills("<a:lnL"), 0u) << "no cell repeats the style's grid";
    } else {
      // Other programs draw the style as it is named, not as the default drawn here.
      EXPECT_EQ(fills("anchor=\"t\"></a:tcPr>"), 0u) << "every cell has the fill drawn here";
      EXPECT_EQ(fills("<a:lnL"), 4u) << "every cell has the grid drawn here";
    }
    // A second export of the same deck, read back: whether the look was left to the style or
    // written into each cell, the fills and the border must come out as they were.
    auto again = import_ok(*lumivo_pptx::export_pptx(r.deck));
    auto* t2 = std::get_if<lumivo_model::Table>(&again.deck.slides[0].shapes[0].kind.v);
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->style_id, t->style_id);
    EXPECT_EQ(t2->border, t->border);
    for (size_t row = 0; row < 2; ++row)
      for (size_t col = 0; col < 2; ++col) EXPECT_EQ(t2->rows[row].cells[col].fill, t->rows[row].cells[col].fill);
  }
}

// The file holds only 900 + 400 = 1300 cells, but padding 401 rows to 900 columns would make
// 360900. The cap therefore has to apply to the padded grid and not to the cells counted in the
// file.
TEST(ShapeTree, AHugePaddedGridIsCutAtTheCellCap) {
  std::string wide = "<a:tr>";
  for (int i = 0; i < 900; ++i) wide += "<a:tc/>";
  wide += "</a:tr>";
  std::string rows;
  for (int i = 0; i < 400; ++i) rows += "<a:tr><a:tc/></a:tr>";
  std::string tbl =
      R"(<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="2" name="T"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="100" cy="100"/></p:xfrm>)"
      R"(<a:graphic><a:graphicData><a:tbl><a:tblGrid/>)" + wide + rows + "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
  auto r = one_slide(tbl);
  auto* t = std::get_if<lumivo_model::Table>(&r.deck.slides[0].shapes[0].kind.v);
  ASSERT_TRUE(t);
  EXPECT_LE(t->rows.size() * t->cols.size(), kMaxTableCells);
  // All columns are kept, so it is rows that are given up to stay under the cap. The cut is
  // reported as damage.
  EXPECT_EQ(t->cols.size(), 900u);
  EXPECT_GE(lost_count(r.lost, LostFeature::DamagedPart), 1u);
}

TEST(ShapeTree, LinksStayDataAndSlideJumpsAreDropped) {
  auto d = basic_deck();
  d.add_slide(slide_xml(
                  R"(<p:sp><p:nvSpPr><p:cNvPr id="2" name="web"><a:hlinkClick r:id="rId8"/></p:cNvPr><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/></p:sp>)"
                  R"(<p:sp><p:nvSpPr><p:cNvPr id="3" name="jump"><a:hlinkClick r:id="rId9" action="ppaction://hlinksldjump"/></p:cNvPr><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/></p:sp>)"),
              {{"rId8", "hyperlink", "https://example.org/a?b=1", true}, {"rId9", "slide", "slide1.xml"}});
  d.finish();
  auto r = import_ok(d.zip());
  EXPECT_EQ(r.deck.slides[0].shapes[0].link, std::optional<std::string>("https://example.org/a?b=1"));
  EXPECT_FALSE(r.deck.slides[0].shapes[1].link);
  EXPECT_EQ(lost_count(r.lost, LostFeature::SlideAction), 1u);
}

}  // namespace
}  // namespace lumivo_pptx
