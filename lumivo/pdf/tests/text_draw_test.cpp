// Text drawing: where words land as pdftotext extracts them (bullets,
// tabs, capitals, slide numbers, anchors), link areas of runs, imitated bold
// and italic, opacity of glyphs and underlines, labels, and text without any
// installed face.

#include "lumivo/pdf/text_draw.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/pdf/tests/pdf_fixture.hpp"
#include "shared/gui/tests/mixed_line.hpp"

namespace {

using namespace pdf_test;
using lumivo_model::Anchor;
using lumivo_model::Color;
using lumivo_model::Shape;

Shape no_inset(Shape s) {
  s.text->inset = {0, 0, 0, 0};
  return s;
}

std::vector<Word> words_of(const lumivo_model::Deck& deck, const lumivo_pdf::PdfExportOptions& o = {},
                           const char* artefact = nullptr) {
  TempDir dir;
  const auto bytes = export_ok(deck, o);
  write_file(dir / "t.pdf", bytes);
  if (artefact) write_file(artefacts() / artefact, bytes);
  return words(dir / "t.pdf");
}

const Word* find(const std::vector<Word>& ws, std::string_view text) {
  for (const auto& w : ws)
    if (w.text == text) return &w;
  return nullptr;
}

TEST(PdfText, WordsLandWhereTheLayoutPutsThem) {
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(5);
  Shape list = no_inset(text_box(deck, {0, 20, 400, 100}, "Punkt"));
  auto& p = list.text->paras[0];
  p.margin = 22;
  p.indent = -22;
  p.bullet = lumivo_model::Bullet{lumivo_model::Bullet::Char{U'\u2022'}};
  deck.slides[2].shapes.push_back(list);
  deck.slides[2].shapes.push_back(no_inset(text_box(deck, {100, 150, 600, 40}, "A\tB\tC")));
  Shape caps = no_inset(text_box(deck, {100, 250, 400, 40}, "straße"));
  caps.text->paras[0].runs[0].style.caps = true;
  deck.slides[2].shapes.push_back(caps);
  deck.slides[2].shapes.push_back(no_inset(text_box(deck, {100, 350, 400, 40}, "Folie \u2039#\u203A")));

  const auto ws = words_of(deck, {lumivo_pdf::SlideSelection::range(2, 5), false, false}, "text-positions.pdf");
  const Word* bullet = find(ws, "\u2022");
  const Word* text = find(ws, "Punkt");
  ASSERT_TRUE(bullet && text);
  EXPECT_NEAR(bullet->x0, 0, 1);
  EXPECT_NEAR(text->x0, 22, 0.5);
  const Word* b = find(ws, "B");
  const Word* c = find(ws, "C");
  ASSERT_TRUE(b && c);
  EXPECT_NEAR(b->x0 - 100, 72, 0.5);
  EXPECT_NEAR(c->x0 - 100, 144, 0.5);
  EXPECT_TRUE(find(ws, "STRASSE"));
  const Word* number = find(ws, "3");
  ASSERT_TRUE(number) << "the field shows the slide's place in the whole deck";
  EXPECT_EQ(number->page, 1);
}

// Hebrew and Arabic words inside a line: their glyphs lie from the left as
// HarfBuzz shapes each run in its own direction (the Arabic letters in their
// joined forms), and the page's text gives the words as written.
TEST(PdfText, RightToLeftWordsReadInTheirOwnOrder) {
  PDF_REQUIRE_TOOL("mutool");
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(1);
  deck.slides[0].shapes.push_back(no_inset(text_box(deck, {20, 100, 900, 60}, mixed_line::kText, 20, "DejaVu Sans")));
  TempDir dir;
  write_file(dir / "mixed.pdf", export_ok(deck));
  write_file(artefacts() / "right-to-left.pdf", read_file(dir / "mixed.pdf"));
  const Tool trace = run({"mutool", "trace", (dir / "mixed.pdf").string()});
  ASSERT_TRUE(trace.ok()) << trace.err;
  const auto glyphs = mixed_line::traced_glyphs(trace.out);
  const auto want = mixed_line::shape();
  EXPECT_EQ(mixed_line::first_difference(glyphs, want), -1) << trace.out;
  EXPECT_NE(mixed_line::first_difference(glyphs, mixed_line::as_it_was()), -1);
  const Tool text = run({"pdftotext", (dir / "mixed.pdf").string(), "-"});
  ASSERT_TRUE(text.ok()) << text.err;
  EXPECT_EQ(mixed_line::words(text.out), mixed_line::words_as_written()) << text.out;
}

TEST(PdfText, BottomAnchoredTextTallerThanItsBoxGrowsUpwards) {
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(1);
  Shape s = no_inset(text_box(deck, {100, 300, 300, 20}, "Eins\nZwei\nDrei", 18));
  s.text->anchor = Anchor::Bottom;
  deck.slides[0].shapes.push_back(s);
  const auto ws = words_of(deck);
  const Word* first = find(ws, "Eins");
  const Word* last = find(ws, "Drei");
  ASSERT_TRUE(first && last);
  EXPECT_LT(first->y0, 300);
  EXPECT_LT(last->y1, 321);
  EXPECT_GT(last->y1, 310);
}

// Insets larger than a flat shape (a line with a text of its own) leave no
// room: centred text still sits about the shape's middle, as on screen, not
// below the top inset.
TEST(PdfText, CentredTextOfAShapeFlatterThanItsInsetsSitsAboutItsMiddle) {
  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = blank_deck(1);
  Shape s = text_box(deck, {100, 200, 300, 0}, "Mitte", 18);
  s.text->inset = {72, 72, 72, 72};
  s.text->anchor = Anchor::Middle;
  deck.slides[0].shapes.push_back(s);
  const auto ws = words_of(deck);
  const Word* w = find(ws, "Mitte");
  ASSERT_TRUE(w);
  EXPECT_NEAR((w->y0 + w->y1) / 2, 200, 4);
}

TEST(PdfText, LinkRunsGetAnAreaOverTheirBox) {
  PDF_REQUIRE_TOOL("qpdf");
  lumivo_model::Deck deck = blank_deck(1);
  Shape s = no_inset(text_box(deck, {100, 100, 400, 40}, "Seite", 20));
  s.text->paras[0].runs[0].style.link = "https://example.org/seite";
  s.text->paras[0].runs.push_back({" ohne", s.text->paras[0].runs[0].style});
  s.text->paras[0].runs[1].style.link = "keine Adresse";
  deck.slides[0].shapes.push_back(s);
  TempDir dir;
  write_file(dir / "l.pdf", export_ok(deck));
  const auto doc = qpdf_json(dir / "l.pdf");
  std::vector<nlohmann::json> links;
  for (const auto& [key, obj] : doc["qpdf"][1].items())
    if (obj.contains("value") && obj["value"].is_object() && obj["value"].value("/Subtype", "") == "/Link")
      links.push_back(obj["value"]);
  ASSERT_EQ(links.size(), 1u);
  const std::vector<double> r = links[0]["/Rect"];
  // 20 pt Liberation Sans: ascent 0.905 and descent 0.212 em around the
  // baseline at 100 + 24 - 5.
  const double baseline = 100 + 24 - 5;
  EXPECT_NEAR(r[0], 100, 0.01);
  EXPECT_NEAR(540 - r[3], baseline - 0.905 * 20, 0.02);
  EXPECT_NEAR(540 - r[1], baseline + 0.212 * 20, 0.02);
}

// Ink of one word drawn at 60 pt on a canvas: total darkness and its centre
// in the top and bottom halves of the line.
struct Ink {
  double total = 0, top_x = 0, bottom_x = 0;
};
Ink ink_of(lumivo_model::Deck& deck, bool bold, bool italic) {
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  lumivo_model::RunStyle style;
  style.font = "DejaVu Math TeX Gyre";  // one regular face, nothing else
  style.size = 60;
  style.bold = bold;
  style.italic = italic;
  style.color = Color::rgb(0, 0, 0);
  auto body = lumivo_model::TextBody::from_plain_text("Hlll", style);
  Canvas canvas(400, 100);
  lumivo_pdf::draw_text_in_rect(ctx, canvas.cr(), body, 10, 10, 380, 80);
  const Pixels p = canvas.pixels();
  Ink ink;
  double top_n = 0, bottom_n = 0;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      const double d = (255 - p.at(x, y)[0]) / 255.0;
      ink.total += d;
      // The baseline lies at 10 + 72 - 15 = 67; capitals reach about 44 above.
      if (y < 45) ink.top_x += d * x, top_n += d;
      if (y > 55 && y < 67) ink.bottom_x += d * x, bottom_n += d;
    }
  ink.top_x /= top_n;
  ink.bottom_x /= bottom_n;
  return ink;
}

TEST(PdfText, MissingBoldAndItalicAreImitated) {
  lumivo_model::Deck deck = blank_deck(1);
  const Ink plain = ink_of(deck, false, false);
  const Ink bold = ink_of(deck, true, false);
  const Ink italic = ink_of(deck, false, true);
  EXPECT_GT(bold.total, plain.total * 1.15) << "stroked outlines 2.7 pt wide";
  EXPECT_NEAR(italic.total, plain.total, plain.total * 0.03);
  // A slant of 0.2 about the baseline: the tops lean right.
  EXPECT_GT((italic.top_x - italic.bottom_x) - (plain.top_x - plain.bottom_x), 2.5);
}

TEST(PdfText, GlyphsAndUnderlinesTakeRunAndShapeOpacity) {
  PDF_REQUIRE_TOOL("mutool");
  lumivo_model::Deck deck = blank_deck(1, 400, 200);
  Shape s = no_inset(text_box(deck, {20, 20, 360, 160}, "I", 140));
  auto& style = s.text->paras[0].runs[0].style;
  style.color = Color::rgb(0, 0, 0, 128);
  style.underline = true;
  s.opacity = 0.5f;
  deck.slides[0].shapes.push_back(s);
  TempDir dir;
  write_file(dir / "o.pdf", export_ok(deck));
  const auto p = mutool_render(dir / "o.pdf", 1, 72, dir / "o.png");
  ASSERT_TRUE(p);
  // The stem of the I, and the underline just under the baseline
  // (20 + 168 - 35 = 153).
  const uint8_t quarter = static_cast<uint8_t>(std::lround(255 - 255 * 0.5 * 128 / 255));
  EXPECT_TRUE(near(p->at(42, 100), {quarter, quarter, quarter, 255}, 3)) << int(p->at(42, 100)[0]);
  uint8_t darkest = 255;
  for (uint32_t y = 150; y < 175; ++y) darkest = std::min(darkest, p->at(30, y)[0]);
  EXPECT_NEAR(darkest, quarter, 3);
}

TEST(PdfText, LabelsArePlacedByTheirReferencePoint) {
  lumivo_model::Deck deck = blank_deck(1);
  auto ctx = lumivo_pdf::pdf_draw_context(deck, fonts(), false);
  Canvas canvas(800, 400, 4);
  lumivo_pdf::draw_label(ctx, canvas.cr(), "Mitte", 100, 20, lumivo_model::Align::Center, {});
  const Pixels p = canvas.pixels();
  uint32_t x0 = p.width, x1 = 0, y0 = p.height;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x)
      if (p.at(x, y)[0] < 200) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y);
  EXPECT_NEAR((x0 + x1 + 1) / 2.0 / 4, 100, 0.6);
  EXPECT_GE(y0 / 4.0, 20);
  EXPECT_LT(y0 / 4.0, 23);
}

TEST(PdfText, WithoutAnyInstalledFaceTextIsLeftOut) {
  PDF_REQUIRE_TOOL("pdffonts");
  lumivo_model::Deck deck = blank_deck(1);
  deck.slides[0].shapes.push_back(text_box(deck, {10, 10, 300, 40}, "Nichts"));
  const auto none = lumivo_model::FontCatalog::from_faces({});
  auto bytes = lumivo_pdf::export_pdf(deck, *none, {}, false);
  ASSERT_TRUE(bytes);
  TempDir dir;
  write_file(dir / "n.pdf", *bytes);
  EXPECT_TRUE(words(dir / "n.pdf").empty());
  std::string report;
  EXPECT_TRUE(qpdf_check(dir / "n.pdf", &report)) << report;
}

}  // namespace

namespace {

// Shrink-on-overflow text that overflows at its stored scale is made smaller
// until it fits its box (the file's own scale when it fits); other text
// keeps its size and runs past the box.
TEST(PdfText, ShrinkOnOverflowTextFitsItsBox) {
  PDF_REQUIRE_TOOL("pdftotext");
  struct Case {
    lumivo_model::Autofit autofit;
    float scale;
    bool fits;
  };
  for (const Case c : {Case{lumivo_model::Autofit::Shrink, 1.0f, true}, Case{lumivo_model::Autofit::Shrink, 0.9f, true},
                       Case{lumivo_model::Autofit::None, 1.0f, false}}) {
    lumivo_model::Deck deck = blank_deck(1);
    Shape s = no_inset(text_box(deck, {100, 100, 300, 100}, "Eins\nZwei\nDrei\nVier\nFünf\nSechs", 24));
    s.text->autofit = c.autofit;
    s.text->scale = c.scale;
    deck.slides[0].shapes.push_back(s);
    const auto ws = words_of(deck);
    const Word* first = find(ws, "Eins");
    const Word* last = find(ws, "Sechs");
    ASSERT_TRUE(first && last);
    EXPECT_GE(first->y0, 99);
    if (c.fits) {
      EXPECT_LE(last->y1, 201) << "the last line stays in the box";
      EXPECT_GT(last->y1, 185) << "no smaller than it needs to be";
    } else {
      EXPECT_GT(last->y1, 230);
    }
  }
  // Text that fits at the file's scale keeps it, also when empty paragraphs
  // after it run past the box: they show nothing.
  for (const char* text : {"Eins", "Eins\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"}) {
    lumivo_model::Deck deck = blank_deck(1);
    Shape s = no_inset(text_box(deck, {100, 100, 300, 100}, text, 24));
    s.text->autofit = lumivo_model::Autofit::Shrink;
    s.text->scale = 0.5f;
    deck.slides[0].shapes.push_back(s);
    const auto ws = words_of(deck);
    const Word* w = find(ws, "Eins");
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->y1 - w->y0, 12 * 1.15, 3);
  }
}

}  // namespace
