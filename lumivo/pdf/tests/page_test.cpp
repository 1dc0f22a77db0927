// Pages and shapes: where turned and mirrored shapes land, notes pages,
// what layouts contribute, hidden shapes, group opacity, shadows and media
// placeholders, as pdftotext finds the text and mutool renders the pixels.

#include "lumivo/pdf/page.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pdf/tests/pdf_fixture.hpp"

namespace {

using namespace pdf_test;
using lumivo_model::Color;
using lumivo_model::Fill;
using lumivo_model::Shape;

// The page as mutool draws it at `scale` pixels per point.
Pixels rendered(const lumivo_model::Deck& deck, int scale = 1, const lumivo_pdf::PdfExportOptions& o = {},
                const char* artefact = nullptr) {
  // The temp folder goes away on return; that is fine because mutool_render has read the picture
  // into memory by then. A file that should outlive the test goes to the artefact folder through
  // the last argument.
  TempDir dir;
  const auto bytes = export_ok(deck, o);
  write_file(dir / "p.pdf", bytes);
  if (artefact) write_file(artefacts() / artefact, bytes);
  // Renders page 1 only. PDF points are 1/72 inch, so 72 * scale dots per inch gives scale pixels
  // per point.
  auto p = mutool_render(dir / "p.pdf", 1, 72 * scale, dir / "p.png");
  EXPECT_TRUE(p);
  return p ? *p : Pixels{};
}

// Collects the words of all pages in one list and drops the page numbers, so a count covers the
// whole document.
std::vector<std::string> page_words(const lumivo_model::Deck& deck, const lumivo_pdf::PdfExportOptions& o = {}) {
  TempDir dir;
  write_file(dir / "p.pdf", export_ok(deck, o));
  std::vector<std::string> out;
  for (const auto& w : words(dir / "p.pdf")) out.push_back(w.text);
  return out;
}

Shape rect(lumivo_model::Deck& deck, lumivo_model::Rect frame, Color fill) {
  Shape s = deck.new_preset_shape(frame, "rect");
  s.fill = Fill::solid(fill);
  // Without a line colour there is no outline, so probes and the ink's centre depend on the fill
  // or shadow alone.
  s.line.color.reset();
  return s;
}

TEST(PdfPage, ShapeTransformMirrorsThenTurnsAboutTheCentre) {
  struct Case {
    float rot;
    bool fh, fv;
    lumivo_model::Point in, out;
  };
  // Frame (100, 100, 200, 100), centre (200, 150).
  const Case cases[] = {
      {0, false, false, {0, 0}, {100, 100}},
      {0, true, false, {0, 0}, {300, 100}},
      {0, false, true, {0, 0}, {100, 200}},
      {90, false, false, {0, 0}, {250, 50}},
      {90, true, false, {0, 0}, {250, 250}},
      {180, false, false, {200, 100}, {100, 100}},
      {NAN, false, false, {0, 0}, {100, 100}},
  };
  // The order matters. The corner (0, 0) lies (-100, -50) from the centre; mirrored it is (100,
  // -50), and a clockwise quarter turn makes that (50, 100), so it lands on (250, 250). Turning
  // first and then mirroring would give (150, 50). A rotation that is not a number counts as none.
  for (const auto& c : cases) {
    Shape s;
    s.frame = {100, 100, 200, 100};
    s.rot = c.rot;
    s.flip_h = c.fh;
    s.flip_v = c.fv;
    // The input is measured from the frame's top left corner, the result on the slide.
    const auto p = lumivo_pdf::shape_transform(s).apply(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-3) << c.rot << c.fh << c.fv;
    EXPECT_NEAR(p.y, c.out.y, 1e-3) << c.rot << c.fh << c.fv;
  }
}

TEST(PdfPage, NotesPageScalesTheSlideIntoItsFrameWithTheNotesBelow) {
  PDF_REQUIRE_TOOL("mutool");
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(2);
  deck.slides[0].shapes.push_back(rect(deck, {0, 0, 960, 540}, Color::rgb(255, 0, 0)));
  deck.slides[0].notes = "Erste Notiz\nZweite Zeile";
  // Notes of nothing but white space; the last loop of this test relies on them producing no words
  // on page 2.
  deck.slides[1].notes = "  \n \n\t ";
  const lumivo_pdf::PdfExportOptions notes{lumivo_pdf::SlideSelection::all(), true, false};
  // Scale 499.28 / 960 = 0.52008: the slide from (48, 48) to (547.28, 328.845).
  const Pixels p = rendered(deck, 2, notes, "notes-page.pdf");
  // Coordinates are in points times the scale of 2. This probe is inside the slide's picture, the
  // next is about 2 points below its edge at 328.845, and the third 3 points left of its edge at
  // 48.
  EXPECT_TRUE(near(p.at(2 * 300, 2 * 200), {255, 0, 0, 255}, 10));
  EXPECT_TRUE(near(p.at(2 * 300, 2 * 331), {255, 255, 255, 255}, 10)) << "below the slide";
  EXPECT_TRUE(near(p.at(2 * 45, 2 * 200), {255, 255, 255, 255}, 10)) << "left of the slide";
  TempDir dir;
  write_file(dir / "n.pdf", export_ok(deck, notes));
  const auto ws = words(dir / "n.pdf");
  // Has to stop the test here, since the lines below read the first word without a further check.
  ASSERT_FALSE(ws.empty());
  EXPECT_EQ(ws[0].text, "Erste");
  EXPECT_NEAR(ws[0].x0, 48, 0.5);
  // The notes start at 328.845 + 28; the first line's glyphs begin just
  // under its top.
  EXPECT_GT(ws[0].y0, 356.8);
  EXPECT_LT(ws[0].y0, 360);
  for (const auto& w : ws) EXPECT_EQ(w.page, 1) << "blank notes draw no text: " << w.text;
}

TEST(PdfPage, LayoutDecorationsUnderTheSlideAndNeverItsPlaceholders) {
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(2);
  Shape logo = text_box(deck, {10, 500, 200, 30}, "Logo");
  Shape prompt = text_box(deck, {10, 10, 400, 40}, "Titel hier eingeben");
  prompt.placeholder = lumivo_model::Placeholder{lumivo_model::PhKind::Title, 0};
  Shape hidden_logo = text_box(deck, {300, 500, 200, 30}, "Versteckt");
  hidden_logo.hidden = true;
  // Both slides use this layout, so its logo must be found twice, once a page. The title prompt is
  // left out because it is a placeholder, the third shape because it is hidden.
  deck.layouts[0].shapes = {logo, prompt, hidden_logo};
  const auto ws = page_words(deck);
  EXPECT_EQ(std::count(ws.begin(), ws.end(), "Logo"), 2);
  EXPECT_EQ(std::count(ws.begin(), ws.end(), "Titel"), 0);
  EXPECT_EQ(std::count(ws.begin(), ws.end(), "Versteckt"), 0);
}

TEST(PdfPage, HiddenShapesInsideVisibleGroupsAreDrawn) {
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(1);
  Shape inner = text_box(deck, {10, 10, 200, 30}, "Innen");
  // The hidden flag counts only for shapes that stand directly on the slide. The same flag on a
  // group's member has no effect, while the shape on top level with it is left out.
  inner.hidden = true;
  Shape other = text_box(deck, {10, 60, 200, 30}, "Nachbar");
  auto group = deck.group_shapes({inner, other});
  ASSERT_TRUE(group);
  Shape top = text_box(deck, {10, 200, 200, 30}, "Oben");
  top.hidden = true;
  deck.slides[0].shapes = {*group, top};
  const auto ws = page_words(deck);
  EXPECT_EQ(std::count(ws.begin(), ws.end(), "Innen"), 1);
  EXPECT_EQ(std::count(ws.begin(), ws.end(), "Nachbar"), 1);
  EXPECT_EQ(std::count(ws.begin(), ws.end(), "Oben"), 0);
}

TEST(PdfPage, GroupOpacityMultipliesIntoItsMembers) {
  PDF_REQUIRE_TOOL("mutool");
  lumivo_model::Deck deck = blank_deck(1);
  Shape member = rect(deck, {100, 100, 100, 100}, Color::rgb(0, 0, 0));
  member.opacity = 0.5f;
  auto group = deck.group_shapes({member});
  ASSERT_TRUE(group);
  group->opacity = 0.5f;
  deck.slides[0].shapes = {*group};
  const Pixels p = rendered(deck);
  // Opacities multiply: 0.5 * 0.5 leaves a quarter of black over white, 255 * 0.75 = 191.
  EXPECT_TRUE(near(p.at(150, 150), {191, 191, 191, 255}, 3)) << int(p.at(150, 150)[0]);
}

// Centre of the ink, each pixel weighted by its darkness (so anti-aliased
// edges count by their coverage).
lumivo_model::Point centroid(const Pixels& p, int scale) {
  // Reads the red channel alone, which is enough for black ink on white. Adding 0.5 takes each
  // pixel at its centre, and dividing by the scale returns to points. A page without ink gives 0 /
  // 0, and no EXPECT_NEAR accepts the resulting NaN.
  double sx = 0, sy = 0, n = 0;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      const double ink = (255 - p.at(x, y)[0]) / 255.0;
      sx += ink * (x + 0.5), sy += ink * (y + 0.5), n += ink;
    }
  return {static_cast<float>(sx / n / scale), static_cast<float>(sy / n / scale)};
}

TEST(PdfPage, ShadowOffsetIsMeasuredOnThePageWhateverTheRotation) {
  PDF_REQUIRE_TOOL("mutool");
  for (float rot : {0.0f, 30.0f, 200.0f}) {
    lumivo_model::Deck deck = blank_deck(1, 400, 400);
    // The shape's own fill is fully transparent: only its shadow shows.
    Shape s = rect(deck, {100, 100, 100, 60}, Color::rgb(255, 255, 255, 0));
    s.rot = rot;
    // A distance of 10 at 45 degrees moves the shadow by 10 * cos 45 = 7.071 right and down. The
    // frame's centre is (150, 130) and stays there under rotation, so an offset that turned with
    // the shape would show in the centre of the ink.
    s.shadow = lumivo_model::Shadow{Color::rgb(0, 0, 0), 4, 10, 45};
    deck.slides[0].shapes.push_back(s);
    const auto c = centroid(rendered(deck, 4), 4);
    EXPECT_NEAR(c.x, 150 + 7.071, 0.05) << rot;
    EXPECT_NEAR(c.y, 130 + 7.071, 0.05) << rot;
  }
}

TEST(PdfPage, ShadowsOfPicturesAreFilledAndOfLinesStroked) {
  PDF_REQUIRE_TOOL("mutool");
  lumivo_model::Deck deck = blank_deck(1, 400, 400);
  Shape pic;
  pic.id = deck.new_id();
  pic.frame = {50, 50, 100, 100};
  // Nothing in the deck provides this picture, so there is no image to take a shadow from and the
  // frame's rectangle is used instead.
  pic.kind.v = lumivo_model::Kind::Picture{"absent.png", {}};
  pic.fill = Fill::none();
  pic.shadow = lumivo_model::Shadow{Color::rgb(0, 0, 0), 0, 10, 0};
  Shape line = deck.new_preset_shape({200, 200, 100, 100}, "line");
  line.line.color = Color::rgb(255, 255, 255, 0);  // invisible line, visible shadow
  line.line.width = 2;
  line.fill = Fill::solid(Color::rgb(255, 0, 0));
  line.shadow = lumivo_model::Shadow{Color::rgb(0, 0, 0), 0, 10, 0};
  deck.slides[0].shapes = {pic, line};
  // The diagonal runs from (200, 200) to (300, 300) and its shadow lies 10 to the right, hence the
  // probe at (260, 250). The point (280, 230) is within the shape's frame but off both, so it
  // would reveal a filled shadow as well as the red fill.
  const Pixels p = rendered(deck, 2);
  EXPECT_TRUE(near(p.at(2 * 100, 2 * 100), {0, 0, 0, 255}, 10)) << "the missing picture's shadow is a filled frame";
  EXPECT_TRUE(near(p.at(2 * 260, 2 * 250), {0, 0, 0, 255}, 60)) << "the line's shadow on its diagonal, moved right";
  EXPECT_TRUE(near(p.at(2 * 280, 2 * 230), {255, 255, 255, 255}, 0)) << "but not filled";
}

TEST(PdfPage, MediaWithoutPosterShowsAPlaceholderAndItsOutline) {
  PDF_REQUIRE_TOOL("mutool");
  lumivo_model::Deck deck = blank_deck(1, 400, 400);
  Shape media;
  media.id = deck.new_id();
  media.frame = {100, 100, 200, 100};
  // The poster is named but not supplied, which must lead to the same placeholder as having none.
  media.kind.v = lumivo_model::Kind::Media{"video.mp4", "video/mp4", std::string("missing-poster.png")};
  media.fill = Fill::none();
  media.line.color = Color::rgb(255, 0, 0);
  media.line.width = 4;
  deck.slides[0].shapes = {media};
  const Pixels p = rendered(deck, 2, {}, "media-placeholder.pdf");
  // Left of the play triangle, on the placeholder's dark ground. The triangle covers the centre at
  // (200, 150), and the outline of width 4 is centred on the top edge at y 100.
  EXPECT_TRUE(near(p.at(2 * 120, 2 * 150), {32, 32, 36, 255}, 2));
  EXPECT_TRUE(near(p.at(2 * 200, 2 * 150), {255, 255, 255, 255}, 2)) << "the play triangle";
  EXPECT_TRUE(near(p.at(2 * 150, 2 * 100), {255, 0, 0, 255}, 10)) << "the outline";
}

}  // namespace
