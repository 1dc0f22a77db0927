// Text layout: line breaking, tabs, alignment, numbering, bullets, fields,
// sizes and fallbacks. Most cases use a measuring cache without any face, in
// which every character is 0.5 em wide, so that positions are exact; the
// real faces are checked against PIL's reading of the same font files.

#include "lumivo/pdf/text_layout.hpp"

#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>
#include <sstream>

#include "lumivo/pdf/tests/pdf_fixture.hpp"
#include "shared/platform/unicode.hpp"

namespace {

using namespace lumivo_model;
using lumivo_pdf::GlyphRun;
using lumivo_pdf::layout_text;
using lumivo_pdf::TextLayout;
using lumivo_pdf::TextMeasureCache;

TextMeasureCache no_faces() {
  return TextMeasureCache([](std::string_view, bool, bool) { return std::optional<ResolvedFont>(); });
}

Theme theme() { return pdf_test::blank_deck().theme; }

RunStyle sized(float size) {
  RunStyle s;
  s.size = size;
  return s;
}

// 10 pt text: every character 5 pt wide.
TextBody body(std::string_view text, float size = 10) { return TextBody::from_plain_text(text, sized(size)); }

std::string line_text(const lumivo_pdf::LayoutLine& line) {
  std::string s;
  for (const GlyphRun& r : line.runs) s += r.text;
  return s;
}

std::vector<std::string> lines_of(const TextLayout& l) {
  std::vector<std::string> out;
  for (const auto& line : l.lines) out.push_back(line_text(line));
  return out;
}

// The x of each glyph in a line, in order.
std::vector<float> glyph_xs(const lumivo_pdf::LayoutLine& line) {
  std::vector<float> xs;
  for (const GlyphRun& r : line.runs) {
    float x = r.x;
    for (const auto& g : r.glyphs) {
      xs.push_back(x);
      x += g.advance;
    }
  }
  return xs;
}

TEST(PdfTextLayout, BreaksLinesAsThePartsOfTheLineAllow) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
    const char* why;
  };
  const Case cases[] = {
      {"Hello world", 40, {"Hello ", "world"}, "the second word overflows: break after the space"},
      {"Abcdefghij", 22, {"Abcd", "efgh", "ij"}, "a word wider than the box is cut where it overflows"},
      {"Ab-cd", 15, {"Ab-", "cd"}, "a hyphen stays at the end of the first line"},
      {"a          b", 20, {"a          ", "b"}, "spaces never open a new line"},
      {"x", 0, {"x"}, "a line always holds its first character"},
      {"one\vtwo\u2028three", 1000, {"one", "two", "three"}, "vertical tab and line separator break hard"},
      {"tab\tstop", 20, {"tab\t", "stop"}, "a tab is a place to break after, never a reason to break"},
  };
  for (const auto& c : cases) {
    auto cache = no_faces();
    EXPECT_EQ(lines_of(layout_text(body(c.text), c.width, theme(), 1, cache)), c.lines) << c.why;
  }
}

TEST(PdfTextLayout, WithoutWrappingOnlyHardBreaksMakeLines) {
  auto cache = no_faces();
  TextBody b = body("a long line that would wrap\vsecond");
  b.wrap = false;
  EXPECT_EQ(lines_of(layout_text(b, 10, theme(), 1, cache)),
            (std::vector<std::string>{"a long line that would wrap", "second"}));
}

TEST(PdfTextLayout, TabsReachTheNextMultipleOf72FromTheLineStart) {
  auto cache = no_faces();
  // 6 characters of 5 pt: the tab runs from 30 to 72 (42 pt); after "x" at
  // 77 the next tab runs to 144.
  const TextLayout l = layout_text(body("abcdef\tx\ty"), 1000, theme(), 1, cache);
  ASSERT_EQ(l.lines.size(), 1u);
  const auto xs = glyph_xs(l.lines[0]);
  ASSERT_EQ(xs.size(), 10u);
  EXPECT_FLOAT_EQ(l.lines[0].runs[0].glyphs[6].advance, 42);
  EXPECT_FLOAT_EQ(xs[7], 72);
  EXPECT_FLOAT_EQ(xs[9], 144);
  // A tab that starts exactly at 72 goes a full 72 further: 18 characters of
  // 4 pt, and two tabs in a row.
  const auto at72 = glyph_xs(layout_text(body(std::string(18, 'a') + "\tb", 8), 1000, theme(), 1, cache).lines[0]);
  EXPECT_FLOAT_EQ(at72[19], 144);
  const auto twice = glyph_xs(layout_text(body("\t\tz"), 1000, theme(), 1, cache).lines[0]);
  EXPECT_FLOAT_EQ(twice[1], 72);
  EXPECT_FLOAT_EQ(twice[2], 144);
}

TEST(PdfTextLayout, TrailingBlanksDoNotCountForAlignment) {
  auto cache = no_faces();
  for (auto [align, x] : {std::pair{Align::Center, 45.0f}, {Align::Right, 90.0f}, {Align::Left, 0.0f},
                          {Align::Justify, 0.0f}}) {
    TextBody b = body("ab   ");
    b.paras[0].align = align;
    const TextLayout l = layout_text(b, 100, theme(), 1, cache);
    EXPECT_FLOAT_EQ(l.lines[0].width, 10);
    EXPECT_FLOAT_EQ(l.lines[0].runs[0].x, x) << int(align);
  }
}

// A justified paragraph spreads each line's rest of room over the line's
// spaces, as the screen does; its last line, a line a hard break ends and
// text that does not wrap stay as set.
TEST(PdfTextLayout, JustifiedLinesSpreadTheirRoomOverTheirSpaces) {
  auto cache = no_faces();
  struct Case {
    const char* text;
    bool wrap;
    float margin;
    std::vector<std::vector<float>> xs;  // the glyphs' x, line by line
  };
  // 10 pt text, 5 pt a character, a box 80 pt wide.
  for (const Case& c :
       {Case{"aaaa bbbb cccc dddd", true, 0,
             {{0, 5, 10, 15, 20, 30, 35, 40, 45, 50, 60, 65, 70, 75, 80}, {0, 5, 10, 15}}},
        Case{"aa bb\u2028cc", true, 0, {{0, 5, 10, 15, 20}, {0, 5}}},
        Case{"aaaa bbbb cccc dddd", false, 0, {{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90}}},
        Case{"aaa bbb ccc dd", true, 20, {{20, 25, 30, 35, 42.5f, 47.5f, 52.5f, 57.5f, 65, 70, 75, 80}, {20, 25}}}}) {
    SCOPED_TRACE(c.text);
    TextBody b = body(c.text);
    b.wrap = c.wrap;
    b.paras[0].margin = c.margin;
    b.paras[0].align = Align::Justify;
    const TextLayout l = layout_text(b, 80, theme(), 1, cache);
    ASSERT_EQ(l.lines.size(), c.xs.size());
    for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_EQ(glyph_xs(l.lines[i]), c.xs[i]) << "line " << i;
  }
}

TEST(PdfTextLayout, NumbersCountPerLevelAndRestart) {
  auto cache = no_faces();
  TextBody b;
  b.paras.clear();
  const auto para = [&](uint8_t level, Bullet bullet, std::string text) {
    Para p;
    p.level = level;
    p.bullet = bullet;
    p.runs.push_back({std::move(text), sized(10)});
    b.paras.push_back(p);
  };
  const Bullet num{Bullet::Number{"arabicPeriod"}};
  const Bullet letter{Bullet::Number{"alphaLcParenR"}};
  para(0, num, "a");
  para(0, num, "b");
  para(1, letter, "c");
  para(1, letter, "d");
  para(0, num, "e");
  para(0, Bullet{}, "plain");
  para(0, num, "f");
  para(0, num, "");  // empty: no label and no count
  para(0, num, "g");
  // Another scheme starts its own count.
  para(0, Bullet{Bullet::Number{"romanUcPeriod"}}, "h");
  para(0, letter, "i");
  para(0, Bullet{Bullet::Number{"arabicParenBoth"}}, "j");
  para(0, Bullet{Bullet::Number{"circleNumDbPlain"}}, "k");
  std::vector<std::string> labels;
  for (const auto& line : layout_text(b, 1000, theme(), 1, cache).lines)
    labels.push_back(line.runs.size() > 1 ? line.runs[0].text : "-");
  EXPECT_EQ(labels, (std::vector<std::string>{"1.", "2.", "a)", "b)", "3.", "-", "1.", "-", "2.", "I.", "a)", "(1)",
                                              "\u2460"}));
}

// As on screen: a list that starts at 3 counts on from there, and a bullet
// takes its own colour and size.
TEST(PdfTextLayout, ListsStartWhereTheyStartAndBulletsTakeTheirOwnColourAndSize) {
  auto cache = no_faces();
  TextBody b;
  b.paras.clear();
  for (const char* text : {"drei", "vier"}) {
    Para p;
    p.bullet = Bullet{Bullet::Number{"arabicPeriod"}};
    p.number_start = 3;
    p.runs.push_back({text, sized(10)});
    b.paras.push_back(p);
  }
  Para dot;
  dot.bullet = Bullet{Bullet::Char{U'\u25AA'}};
  dot.bullet_color = lumivo_model::Color::rgb(255, 0, 0);
  dot.bullet_size = 1.5f;
  dot.runs.push_back({"Punkt", sized(10)});
  b.paras.push_back(dot);
  const TextLayout l = layout_text(b, 1000, theme(), 1, cache);
  ASSERT_EQ(l.lines.size(), 3u);
  for (const auto& line : l.lines) ASSERT_EQ(line.runs.size(), 2u);
  EXPECT_EQ(l.lines[0].runs[0].text, "3.");
  EXPECT_EQ(l.lines[1].runs[0].text, "4.");
  const GlyphRun& bullet = l.lines[2].runs[0];
  EXPECT_EQ(bullet.color, (lumivo_model::Rgba{255, 0, 0, 255}));
  EXPECT_NE(l.lines[2].runs[1].color, bullet.color);
  EXPECT_FLOAT_EQ(bullet.size, 15);
  EXPECT_FLOAT_EQ(l.lines[2].runs[1].size, 10);
}

TEST(PdfTextLayout, BulletSitsAtMarginPlusIndentAndDoesNotPushTheText) {
  auto cache = no_faces();
  for (Align align : {Align::Left, Align::Center}) {
    TextBody b = body("Text");
    b.paras[0].margin = 22;
    b.paras[0].indent = -22;
    b.paras[0].bullet = Bullet{Bullet::Char{U'\u2022'}};
    b.paras[0].align = align;
    const TextLayout l = layout_text(b, 200, theme(), 1, cache);
    ASSERT_EQ(l.lines[0].runs.size(), 2u);
    EXPECT_EQ(l.lines[0].runs[0].text, "\u2022");
    EXPECT_FLOAT_EQ(l.lines[0].runs[0].x, 0);
    const float expected_text_x = align == Align::Left ? 22.0f : 22 + ((200 - 22) - 20) / 2.0f;
    EXPECT_FLOAT_EQ(l.lines[0].runs[1].x, expected_text_x);
  }
}

// A paragraph without bullet starts its first line at margin + indent, the
// others at the margin: a hanging first line reaches left of the margin (a
// "buNone" line in a bulleted body), a positive indent moves it right; the
// first line's room changes with it.
TEST(PdfTextLayout, WithoutBulletTheFirstLineStartsAtTheIndent) {
  auto cache = no_faces();
  struct Case {
    float indent;
    std::vector<std::string> lines;
    float first_x, second_x;
  };
  // 10 pt text, 5 pt a character; 60 pt of room right of the margin of 20.
  for (const Case& c : {Case{-20, {"aaaa bbbb cccc ", "dddd"}, 0, 20}, Case{20, {"aaaa ", "bbbb cccc ", "dddd"}, 40, 20},
                       Case{0, {"aaaa bbbb ", "cccc dddd"}, 20, 20}}) {
    SCOPED_TRACE(c.indent);
    TextBody b = body("aaaa bbbb cccc dddd");
    b.paras[0].margin = 20;
    b.paras[0].indent = c.indent;
    const TextLayout l = layout_text(b, 80, theme(), 1, cache);
    EXPECT_EQ(lines_of(l), c.lines);
    ASSERT_GE(l.lines.size(), 2u);
    EXPECT_FLOAT_EQ(l.lines[0].runs[0].x, c.first_x);
    EXPECT_FLOAT_EQ(l.lines[1].runs[0].x, c.second_x);
  }
}

// A hanging indent deeper than the margin (margin 0, indent -27 left from a
// master's list) stops at the box's left edge: the text wraps inside the box
// instead of running out of it on the left, and a bullet sits at 0.
TEST(PdfTextLayout, AHangingIndentDeeperThanTheMarginStopsAtTheBoxEdge) {
  auto cache = no_faces();
  struct Case {
    float margin, indent;
    bool bulleted;
    std::vector<std::string> lines;
    float first_x;
  };
  // 10 pt text, 5 pt a character, a box 60 pt wide.
  for (const Case& c : {Case{0, -27, false, {"aaaa bbbb ", "cccc dddd"}, 0},
                       Case{10, -30, false, {"aaaa bbbb ", "cccc"}, 0}, Case{0, -27, true, {"\u2022aaaa bbbb ", "cccc dddd"}, 0},
                       Case{20, -20, false, {"aaaa bbbb ", "cccc"}, 0}}) {
    SCOPED_TRACE(testing::Message() << c.margin << " " << c.indent << " " << c.bulleted);
    TextBody b = body(c.margin == 0 ? "aaaa bbbb cccc dddd" : "aaaa bbbb cccc");
    b.paras[0].margin = c.margin;
    b.paras[0].indent = c.indent;
    if (c.bulleted) b.paras[0].bullet = Bullet{Bullet::Char{U'\u2022'}};
    const TextLayout l = layout_text(b, 60, theme(), 1, cache);
    EXPECT_EQ(lines_of(l), c.lines);
    ASSERT_FALSE(l.lines.empty());
    EXPECT_FLOAT_EQ(l.lines[0].runs[0].x, c.first_x);
    for (const auto& line : l.lines)
      for (const GlyphRun& r : line.runs) EXPECT_GE(r.x, 0);
  }
}

// A bullet wider than its hanging indent (margin and indent 0, as decks made
// by other programs have them) moves the first line's text past its end and
// one blank further (as LibreOffice sets such lists); it never touches the
// first letter.
TEST(PdfTextLayout, ABulletWiderThanItsHangingIndentMovesTheTextToItsEnd) {
  const float blank = 20 * 569.0f / 2048;  // Liberation Sans' space at 20 pt
  TextMeasureCache cache(pdf_test::fonts());
  for (const float indent : {0.0f, -2.0f, -30.0f}) {
    SCOPED_TRACE(indent);
    TextBody b = body("Text Text Text Text", 20);
    b.paras[0].runs[0].style.font = "Liberation Sans";
    b.paras[0].margin = 30;
    b.paras[0].indent = indent;
    b.paras[0].bullet = Bullet{Bullet::Char{U'\u2022'}};
    const TextLayout l = layout_text(b, 200, theme(), 1, cache);
    ASSERT_GE(l.lines.size(), 2u);
    const GlyphRun& bullet = l.lines[0].runs[0];
    EXPECT_FLOAT_EQ(bullet.x, 30 + indent);
    EXPECT_GT(bullet.width, 5);
    EXPECT_NEAR(l.lines[0].runs[1].x, std::max(30.0f, bullet.x + bullet.width + blank), 0.01);
    EXPECT_FLOAT_EQ(l.lines[1].runs[0].x, 30);
  }
}

TEST(PdfTextLayout, SlideNumberFieldAndCapitals) {
  auto cache = no_faces();
  TextBody b = body("Folie \u2039#\u203A von 9");
  RunStyle caps = sized(10);
  caps.caps = true;
  b.paras[0].runs.push_back({" straße", caps});
  const TextLayout l = layout_text(b, 1000, theme(), 3, cache);
  EXPECT_EQ(line_text(l.lines[0]), "Folie 3 von 9 STRASSE");
  // Every glyph's byte range points at its own character.
  const GlyphRun& run = l.lines[0].runs[1];
  ASSERT_EQ(run.glyphs.size(), platform::char_count(run.text));
  for (const auto& g : run.glyphs) EXPECT_EQ(platform::char_count(run.text.substr(g.start, g.end - g.start)), 1u);
}

// As on screen: a link in the theme's link colour, underlined, whatever
// its run says.
TEST(PdfTextLayout, LinksShowInTheLinkColourUnderlined) {
  auto cache = no_faces();
  TextBody b = body("Webseite");
  b.paras[0].runs[0].style.link = "https://example.org";
  b.paras[0].runs[0].style.color = lumivo_model::Color::rgb(0, 0, 0);
  b.paras[0].runs[0].style.underline = false;
  const TextLayout l = layout_text(b, 1000, theme(), 1, cache);
  ASSERT_EQ(l.lines.size(), 1u);
  const GlyphRun& run = l.lines[0].runs.at(0);
  EXPECT_EQ(run.color, lumivo_model::Color::theme(lumivo_model::Slot::Link).resolve(theme()));
  EXPECT_TRUE(run.underline);
  EXPECT_EQ(run.link, "https://example.org");
}

TEST(PdfTextLayout, AutofitShrinkScalesFontSizesOnly) {
  struct Case {
    Autofit fit;
    float scale;
    float size;
  };
  for (const Case c : {Case{Autofit::Shrink, 0.5f, 10}, Case{Autofit::Shrink, 1.5f, 20}, Case{Autofit::Shrink, 0, 20},
                       Case{Autofit::Shrink, -1, 20}, Case{Autofit::Resize, 0.5f, 20},
                       Case{Autofit::Shrink, NAN, 20}}) {
    auto cache = no_faces();
    TextBody b = body("x", 20);
    b.paras[0].margin = 8;
    b.autofit = c.fit;
    b.scale = c.scale;
    const TextLayout l = layout_text(b, 100, theme(), 1, cache);
    EXPECT_FLOAT_EQ(l.lines[0].runs[0].size, c.size) << int(c.fit) << " " << c.scale;
    EXPECT_FLOAT_EQ(l.lines[0].runs[0].x, 8);  // margins stay
  }
}

TEST(PdfTextLayout, SizesBaselineShiftAndLineHeights) {
  auto cache = no_faces();
  const Theme t = theme();
  RunStyle raised = sized(2);
  raised.baseline = 30;
  const auto s = lumivo_pdf::resolve_text_style(raised, t, 1, cache);
  EXPECT_NEAR(s.draw_size, 1.3333f, 1e-4);
  EXPECT_NEAR(s.baseline_shift, -0.6f, 1e-6);
  EXPECT_FLOAT_EQ(lumivo_pdf::resolve_text_style(RunStyle{}, t, 1, cache).size, 18);
  EXPECT_FLOAT_EQ(lumivo_pdf::resolve_text_style(sized(10000), t, 1, cache).size, 4000);
  EXPECT_FLOAT_EQ(lumivo_pdf::resolve_text_style(sized(0.1f), t, 1, cache).size, 0.5f);
  EXPECT_FLOAT_EQ(lumivo_pdf::resolve_text_style(sized(NAN), t, 1, cache).size, 18);

  // An empty paragraph of 18 pt: 21.6 pt high; then a 10 pt line with line
  // spacing 1.5 and the paragraph's space before.
  TextBody b = body("\nx");
  b.paras[0].end = sized(18);
  b.paras[1].line_spacing = 1.5f;
  b.paras[1].space_before = 4;
  b.paras[1].space_after = 2;
  b.paras[0].space_before = 100;  // the first paragraph's is ignored
  const TextLayout l = layout_text(b, 100, t, 1, cache);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_FLOAT_EQ(l.lines[0].top, 0);
  EXPECT_FLOAT_EQ(l.lines[0].height, 21.6f);
  EXPECT_FLOAT_EQ(l.lines[0].baseline, 21.6f - 4.5f);
  EXPECT_FLOAT_EQ(l.lines[1].top, 25.6f);
  EXPECT_FLOAT_EQ(l.lines[1].height, 18);
  EXPECT_FLOAT_EQ(l.lines[1].baseline, 25.6f + 18 - 2.5f);
  EXPECT_FLOAT_EQ(l.height, 25.6f + 18 + 2);
}

TEST(PdfTextLayout, WidestLineSkipsNan) {
  TextLayout l;
  EXPECT_EQ(lumivo_pdf::widest_line(l), 0);
  l.lines.resize(3);
  l.lines[0].width = 4;
  l.lines[1].width = NAN;
  l.lines[2].width = 3;
  EXPECT_EQ(lumivo_pdf::widest_line(l), 4);
}

TEST(PdfTextLayout, MissingFamiliesTakeTheFallbacksAndNoFacesMeansHalfAnEm) {
  TextMeasureCache cache(pdf_test::fonts());
  struct Case {
    const char* asked;
    bool bold;
    const char* found;
    bool synthetic_bold;
  };
  for (const Case c : {Case{"Calibri", false, "Carlito", false}, Case{"Cambria", true, "Caladea", false},
                       Case{"Arial", false, "Liberation Sans", false}, Case{"No Such Face", false, "Liberation Sans", false},
                       Case{"DejaVu Math TeX Gyre", true, "DejaVu Math TeX Gyre", true}}) {
    const auto f = cache.font(c.asked, c.bold, false);
    ASSERT_TRUE(f) << c.asked;
    EXPECT_EQ(f->family, c.found) << c.asked;
    EXPECT_EQ(f->synthetic_bold, c.synthetic_bold) << c.asked;
  }
  auto empty = lumivo_model::FontCatalog::from_faces({});
  TextMeasureCache none(*empty);
  auto b = body("abcd");
  b.paras[0].runs[0].style.font = "Liberation Sans";
  const TextLayout l = layout_text(b, 1000, theme(), 1, none);
  EXPECT_FALSE(l.lines[0].runs[0].font);
  EXPECT_FLOAT_EQ(l.lines[0].width, 20);
}

TEST(PdfTextLayout, AdvancesAndMetricsAgreeWithPil) {
  PDF_REQUIRE_TOOL("/usr/bin/python3");
  const std::string file = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  const auto py = pdf_test::run({"/usr/bin/python3", "-c",
                                 "import sys\nfrom PIL import ImageFont\n"
                                 "f=ImageFont.truetype(sys.argv[1], 2048)\n"
                                 "print(' '.join(str(f.getlength(c)) for c in 'A W\\u00df1'))\n",
                                 file});
  if (!py.ok()) GTEST_SKIP() << "python3 with PIL is not installed; this check needs it";
  TextMeasureCache cache(pdf_test::fonts());
  const auto font = cache.font("Liberation Sans", false, false);
  ASSERT_TRUE(font);
  std::istringstream in(py.out);
  for (char32_t c : std::u32string(U"A W\u00df1")) {
    double units = 0;
    in >> units;
    EXPECT_NEAR(cache.glyph(*font, c).advance, units / 2048, 1e-6) << static_cast<uint32_t>(c);
  }
  const auto m = cache.metrics(*font);
  EXPECT_NEAR(m.ascent, 1854 / 2048.0, 1e-6);
  EXPECT_NEAR(m.descent, 434 / 2048.0, 1e-6);
  EXPECT_GT(m.underline_thickness, 0);
  EXPECT_GT(m.underline_offset, 0);   // below the baseline
  EXPECT_LT(m.strikeout_offset, 0);   // above it
}

}  // namespace

// Characters the run's face lacks come from the face the screen falls back
// to (Hebrew, Chinese, symbol bullets), and a paragraph of a lone no-break
// space is a space: the PDF draws no missing-glyph boxes.
TEST(PdfTextLayout, MissingCharactersComeFromFallbackFaces) {
  TextMeasureCache cache(pdf_test::fonts());
  struct Case {
    const char* text;
    bool fallback;
  };
  for (const Case c : {Case{"ab\u05E9\u05DC\u05D5\u05DD", true}, Case{"\u4F60\u597D", true}, Case{"\u2756 x", true},
                       Case{"\u00A0", false}, Case{"plain", false}}) {
    SCOPED_TRACE(c.text);
    auto b = body(c.text, 20);
    b.paras[0].runs[0].style.font = "Carlito";
    b.paras[0].bullet.v = lumivo_model::Bullet::Char{U'\u27A2'};
    const TextLayout l = layout_text(b, 1000, theme(), 1, cache);
    ASSERT_EQ(l.lines.size(), 1u);
    bool other_face = false;
    for (const GlyphRun& r : l.lines[0].runs) {
      ASSERT_TRUE(r.font);
      other_face |= r.font->family != "Carlito";
      for (const auto& g : r.glyphs) EXPECT_NE(g.glyph, 0u) << r.text << " in " << r.font->family;
    }
    EXPECT_TRUE(other_face) << "the bullet and the text the face lacks come from a fallback face";
    if (!c.fallback) { EXPECT_EQ(l.lines[0].runs.back().font->family, "Carlito"); }
  }
}

// An Arabic word in a face without Arabic takes its letters from the
// fallback face one lookup each, and is still shaped as one word there: the
// glyphs HarfBuzz gives it right to left, joined. Wide character spacing in
// a narrow box parts a ligature over two lines without harm.
TEST(PdfTextLayout, RightToLeftWordsAreShapedInTheirFallbackFace) {
  TextMeasureCache cache(pdf_test::fonts());
  auto b = body("\u0645\u0631\u062D\u0628\u0627", 20);
  b.paras[0].runs[0].style.font = "Carlito";
  const TextLayout l = layout_text(b, 1000, theme(), 1, cache);
  ASSERT_EQ(l.lines.size(), 1u);
  ASSERT_EQ(l.lines[0].runs.size(), 1u) << "one run for the word";
  const GlyphRun& run = l.lines[0].runs[0];
  ASSERT_TRUE(run.font);
  EXPECT_NE(run.font->family, "Carlito");
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(run.font->data->bytes.data()),
                                   unsigned(run.font->data->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, run.font->index);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buf = hb_buffer_create();
  const std::string word = "\u0645\u0631\u062D\u0628\u0627";
  hb_buffer_add_utf8(buf, word.data(), int(word.size()), 0, int(word.size()));
  hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(font, buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  std::vector<uint32_t> want, got;
  for (unsigned k = 0; k < n; ++k) want.push_back(info[k].codepoint);
  for (const auto& g : run.glyphs) got.push_back(g.glyph);
  EXPECT_EQ(got, want);
  EXPECT_EQ(run.text, "\u0627\u0628\u062D\u0631\u0645") << "the text follows the glyphs from the left";
  hb_buffer_destroy(buf);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);

  // Lam and alef join into one glyph; spacing wider than the box breaks
  // between them.
  auto tight = body("\u0644\u0627 \u0644\u0627", 20);
  tight.paras[0].runs[0].style.font = "DejaVu Sans";
  tight.paras[0].runs[0].style.spacing = 60;
  const TextLayout t = layout_text(tight, 50, theme(), 1, cache);
  EXPECT_GE(t.lines.size(), 2u);
  for (const auto& line : t.lines)
    for (const GlyphRun& r : line.runs) {
      float sum = 0;
      for (const auto& g : r.glyphs) {
        EXPECT_LE(g.end, r.text.size());
        sum += g.advance;
      }
      EXPECT_NEAR(sum, r.width, 0.01f);
    }
}

// A soft hyphen is an invisible place to break: mid-line it takes no room
// and leaves no glyph (it stays in the text, as in LibreOffice's PDF); a
// line that breaks at it ends with a hyphen, which must fit (else an
// earlier place is taken); before a hard break it stays unseen. The
// written file holds the same words.
TEST(PdfTextLayout, ASoftHyphenShowsOnlyWhereTheLineBreaksAtIt) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
    std::vector<float> widths;
    size_t glyphs;
  };
  const Case cases[] = {
      {"perfor\u00ADmance", 1000, {"perfor\u00ADmance"}, {55}, 11},
      {"perfor\u00ADmance", 36, {"perfor-", "mance"}, {35, 25}, 12},
      {"go perfor\u00ADmance", 47, {"go ", "perfor-", "mance"}, {10, 35, 25}, 15},
      {"ab\u00AD\vcd", 1000, {"ab\u00AD", "cd"}, {10, 10}, 4},
  };
  for (const auto& c : cases) {
    auto cache = no_faces();
    const TextLayout l = layout_text(body(c.text), c.width, theme(), 1, cache);
    EXPECT_EQ(lines_of(l), c.lines) << c.text << " in " << c.width;
    std::vector<float> widths;
    for (const auto& line : l.lines) widths.push_back(line.width);
    EXPECT_EQ(widths, c.widths) << c.text << " in " << c.width;
    size_t glyphs = 0;
    for (const auto& line : l.lines)
      for (const GlyphRun& r : line.runs) {
        glyphs += r.glyphs.size();
        ASSERT_FALSE(r.glyphs.empty());
        EXPECT_EQ(r.glyphs.front().start, 0u);
        EXPECT_EQ(r.glyphs.back().end, r.text.size()) << "the glyphs stand for all the text";
      }
    EXPECT_EQ(glyphs, c.glyphs) << c.text << " in " << c.width;
  }

  // In a real face the broken line ends with the face's own hyphen.
  TextMeasureCache cache(pdf_test::fonts());
  auto b = body("perfor\u00ADmance", 20);
  b.paras[0].runs[0].style.font = "Liberation Sans";
  const auto font = cache.font("Liberation Sans", false, false);
  ASSERT_TRUE(font);
  const auto hyphen = cache.glyph(*font, U'-');
  const float whole = lumivo_pdf::widest_line(layout_text(b, 1000, theme(), 1, cache));
  const TextLayout broken = layout_text(b, whole - 1, theme(), 1, cache);
  ASSERT_EQ(lines_of(broken), (std::vector<std::string>{"perfor-", "mance"}));
  const auto& last = broken.lines[0].runs.back().glyphs.back();
  EXPECT_EQ(last.glyph, hyphen.glyph);
  EXPECT_FLOAT_EQ(last.advance, hyphen.advance * 20);

  PDF_REQUIRE_TOOL("pdftotext");
  lumivo_model::Deck deck = pdf_test::blank_deck(1);
  deck.slides[0].shapes.push_back(pdf_test::text_box(deck, {40, 40, 800, 60}, "The perfor\u00ADmance counts", 28));
  deck.slides[0].shapes.push_back(pdf_test::text_box(deck, {40, 200, 130, 120}, "perfor\u00ADmance", 28));
  pdf_test::TempDir dir;
  const auto out = dir / "soft-hyphen.pdf";
  pdf_test::write_file(out, pdf_test::export_ok(deck));
  // Words as pdftotext finds them (its plain text joins a hyphenated line end).
  std::vector<std::string> found;
  for (const auto& w : pdf_test::words(out)) found.push_back(w.text);
  EXPECT_EQ(found, (std::vector<std::string>{"The", "perfor\u00ADmance", "counts", "perfor-", "mance"}));
}
