/*
 * Checks how a text body is laid out into paragraphs, rows and labels, and how carets, selections
 * and row movement are read back from the result. Small builders make model paragraphs and bodies,
 * and the fixture's lay() passes them with the fixture deck's theme to layout_text_body. The tests
 * compare the returned layout with worked numbers or with a second layout of the same body.
 * Character positions run through the whole body, and the break between two paragraphs takes one
 * position of its own.
 */
#include "lumivo/canvas/text_layout.hpp"

#include <gtest/gtest.h>

#include "lumivo/canvas/tests/canvas_fixture.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

// Names the font outright, so that tests can count on one face's measures; the word gap worked out
// further down is that of DejaVu Sans. Colour, weight and the rest stay unset.
lm::RunStyle style(float size = 18) {
  lm::RunStyle r;
  r.font = "DejaVu Sans";
  r.size = size;
  return r;
}

// Pushes one run even for an empty text, so tests may use runs.front() on any paragraph made here.
// The end mark gets the run's style, so an empty paragraph has one definite size to take its row
// height from.
lm::Para para(std::string text, lm::RunStyle st = style(), lm::Bullet bullet = {}, std::uint8_t level = 0) {
  lm::Para p;
  p.runs.push_back({std::move(text), st});
  p.end = st;
  p.bullet = std::move(bullet);
  p.level = level;
  return p;
}

lm::TextBody body_of(std::vector<lm::Para> paras) {
  lm::TextBody b;
  b.paras = std::move(paras);
  return b;
}

lm::Bullet num(std::string scheme = "arabicPeriod") { return {lm::Bullet::Number{std::move(scheme)}}; }
lm::Bullet chr() { return {lm::Bullet::Char{U'\u2022'}}; }

class CanvasTextLayout : public CanvasTest {
 protected:
  // Leaves shown_from, shown_to, anchor and room at their defaults, which the tests below take as
  // a layout of the whole body. The wrap width is in pixels already and is not multiplied by
  // scale, unlike margins and font sizes.
  TextLayout lay(const lm::TextBody& body, float wrap = 400, std::optional<std::string> prompt = std::nullopt,
                 float scale = 1, std::uint64_t slide = 1) {
    TextLayoutParams p;
    p.theme = &deck.theme;
    p.slide_number = slide;
    p.prompt = std::move(prompt);
    p.scale = scale;
    return layout_text_body(*ctx, host, body, wrap, p);
  }
};

// A body of thousands of lines (a paste of megabytes) laid out for a slide
// lays out the paragraphs that can show and counts the rest: their rows
// are estimated from their length, near what laying them out gives, and
// the positions of the characters stay where they are.
TEST_F(CanvasTextLayout, ParagraphsPastWhatShowsAreCountedNotLaidOut) {
  std::vector<lm::Para> paras;
  for (int i = 0; i < 3000; ++i)
    paras.push_back(para("Zeile " + std::to_string(i) + ": Grüße aus der Ablage, Maß für Maß, und noch mehr"));
  const lm::TextBody body = body_of(std::move(paras));
  const TextLayout whole = lay(body, 300);
  TextLayoutParams p;
  p.theme = &deck.theme;
  // A row at 18 pt is 1.2 * 18 = 21.6 pixels high, so 1000 pixels hold about 46 rows. Even at one
  // row a paragraph that stays well below the bound of 100 checked further down.
  p.shown_to = 1000;
  const TextLayout shown = layout_text_body(*ctx, host, body, 300, p);
  ASSERT_EQ(shown.paras.size(), whole.paras.size());
  std::size_t laid = 0;
  for (std::size_t i = 0; i < shown.paras.size(); ++i) {
    // Rows tell the two kinds apart: a paragraph that is only counted has a galley without rows,
    // while a laid out one has at least one row, even when its text is empty.
    laid += shown.paras[i].text->rows.empty() ? 0 : 1;
    EXPECT_EQ(shown.paras[i].start, whole.paras[i].start);
    EXPECT_EQ(shown.paras[i].len, whole.paras[i].len);
  }
  EXPECT_GT(laid, 5u);
  EXPECT_LT(laid, 100u) << "only what reaches down to 1000 pixels";
  // Compares the shared galleys themselves, not their contents. Taking the first "laid" indices
  // also checks that the laid out paragraphs are the leading ones, with no gap between them.
  for (std::size_t i = 0; i < laid; ++i) EXPECT_EQ(shown.paras[i].text, whole.paras[i].text) << "the shown part as laid out";
  EXPECT_NEAR(shown.height, whole.height, whole.height * 0.25f) << "the estimate is near";
  // A point near the top falls in the part laid out both times, so the hit test must not notice
  // the estimated rows below it.
  EXPECT_EQ(caret_index_at(shown, {5, 5}), caret_index_at(whole, {5, 5}));
}

// The same body at the foot of its box shows its end there: the last
// paragraphs are laid out, and stand as far above the text's foot as when
// the whole body is; a body of modest size is laid out whole.
TEST_F(CanvasTextLayout, ATextAtTheFootOfItsBoxLaysOutItsEnd) {
  std::vector<lm::Para> paras;
  for (int i = 0; i < 3000; ++i)
    paras.push_back(para("Zeile " + std::to_string(i) + ": Grüße aus der Ablage, Maß für Maß, und noch mehr"));
  const lm::TextBody body = body_of(std::move(paras));
  const TextLayout whole = lay(body, 300);
  TextLayoutParams p;
  p.theme = &deck.theme;
  // The text stands at the foot of a box 200 pixels high and runs out over its top. With 3000
  // paragraphs of at least 21.6 pixels each it begins more than 64000 pixels above the box, far
  // beyond the -1000 where the shown range starts.
  p.shown_from = -1000;
  p.shown_to = 1000;
  p.anchor = 1;
  p.room = 200;
  const TextLayout shown = layout_text_body(*ctx, host, body, 300, p);
  ASSERT_EQ(shown.paras.size(), whole.paras.size());
  std::size_t laid = 0;
  for (const ParaLayout& pl : shown.paras) laid += pl.text->rows.empty() ? 0 : 1;
  EXPECT_GT(laid, 5u);
  EXPECT_LT(laid, 200u) << "only what lies near the box";
  EXPECT_TRUE(shown.paras.front().text->rows.empty()) << "the start lies far above the slide";
  // Distances are taken from the foot, because y and height both contain the estimated rows of the
  // skipped paragraphs. The estimate cancels out in the difference, so that can be compared
  // exactly where y alone could not.
  for (std::size_t i = shown.paras.size() - 5; i < shown.paras.size(); ++i) {
    EXPECT_EQ(shown.paras[i].text, whole.paras[i].text) << i;
    EXPECT_FLOAT_EQ(shown.height - shown.paras[i].y, whole.height - whole.paras[i].y) << i;
  }

  // The parameters still carry the shown range, so here it is the small number of paragraphs that
  // makes the layout complete, not a missing range.
  lm::TextBody small = body;
  small.paras.resize(40);
  const TextLayout all = layout_text_body(*ctx, host, small, 300, p);
  for (const ParaLayout& pl : all.paras) EXPECT_FALSE(pl.text->rows.empty()) << "laid out whole";
}

TEST_F(CanvasTextLayout, PromptShowsFadedInTheFirstParagraphWithOnlyItsLabel) {
  lm::RunStyle mark = style(20);
  mark.color = lm::Color::rgb(100, 50, 200);
  lm::TextBody body = body_of({para("", mark, chr()), para("", mark, chr())});
  // The hex escape ends at the g because that is no hex digit; a letter from a to f in its place
  // would be read as part of the escape.
  const std::string prompt = "Klicken Sie, um Text hinzuzuf\xC3\xBCgen";
  TextLayout l = lay(body, 400, prompt);
  ASSERT_EQ(l.paras.size(), 2u);
  EXPECT_EQ(l.paras[0].text->text, prompt);
  ASSERT_FALSE(l.paras[0].text->rows.front().glyphs.empty());
  const gui::Color32 c = l.paras[0].text->rows.front().glyphs.front().color;
  // 0.45 * 255 = 114.75, rounded to 115. Red and blue keep their full values, so the fading sits
  // in alpha alone and the colour is not premultiplied.
  EXPECT_EQ(c.a, 115) << "45 % of an opaque colour";
  EXPECT_NEAR(c.r, 100, 1);
  EXPECT_NEAR(c.b, 200, 1);
  EXPECT_TRUE(l.paras[0].bullet);
  EXPECT_FALSE(l.paras[1].bullet) << "only the first paragraph's label in prompt mode";

  // Without a prompt: one empty row per paragraph, as high as its mark, and
  // no bullet on an empty paragraph (as on the PDF page).
  TextLayout plain = lay(body);
  for (const ParaLayout& p : plain.paras) {
    EXPECT_FALSE(p.bullet);
    EXPECT_EQ(p.text->char_count, 0u);
    ASSERT_EQ(p.text->rows.size(), 1u);
    EXPECT_FLOAT_EQ(p.text->size.y, 1.2f * 20);
  }
  // One character anywhere and the prompt is gone.
  body.paras[1].runs.front().text = "x";
  // The text went into the second paragraph, yet it is the first that is checked: the prompt
  // depends on the whole body being empty, not on its first paragraph.
  EXPECT_EQ(lay(body, 400, prompt).paras[0].text->char_count, 0u);
}

TEST_F(CanvasTextLayout, SlideNumberFieldShowsTheNumberButCountsItsModelCharacters) {
  // The first paragraph is three characters in seven bytes, and len counts characters. It shows
  // two glyphs for slide 12, but carets and offsets follow the model: length 3, plus one for the
  // break, puts the next paragraph at 4.
  TextLayout l = lay(body_of({para("\xE2\x80\xB9#\xE2\x80\xBA"), para("x")}), 400, std::nullopt, 1, 12);
  EXPECT_EQ(l.paras[0].text->text, "12");
  EXPECT_EQ(l.paras[0].len, 3u);
  EXPECT_EQ(l.paras[1].start, 4u);
}

TEST_F(CanvasTextLayout, NumberingCounters) {
  // labels[i] is what paras[i] must show, so both lists need the same length.
  struct Case {
    const char* why;
    std::vector<std::pair<lm::Bullet, std::uint8_t>> paras;
    std::vector<std::string> labels;  // "" for no label
  };
  const lm::Bullet none{};
  // Counters are kept for each level. In the case with deeper paragraphs, level 1 counts a) and
  // b), the "2." on level 0 drops that counter, and the next level 1 paragraph begins at a) again.
  // In the last case the change of scheme alone starts a new count, so a) follows II. on the same
  // level.
  const std::vector<Case> cases = {
      {"a paragraph without bullet restarts its level", {{num(), 0}, {num(), 0}, {none, 0}, {num(), 0}},
       {"1.", "2.", "", "1."}},
      {"a character bullet does not", {{num(), 0}, {chr(), 0}, {num(), 0}}, {"1.", "\xE2\x80\xA2", "2."}},
      {"an empty paragraph shows no label and takes no number",
       {{num(), 0}, {num(), 0}, {num(), 0}},
       {"1.", "", "2."}},
      {"a shallower paragraph drops deeper counters",
       {{num(), 0}, {num("alphaLcParenR"), 1}, {num("alphaLcParenR"), 1}, {num(), 0}, {num("alphaLcParenR"), 1}},
       {"1.", "a)", "b)", "2.", "a)"}},
      {"another scheme starts its own count",
       {{num("romanUcPeriod"), 0}, {num("romanUcPeriod"), 0}, {num("alphaLcParenR"), 0}, {num("arabicParenBoth"), 0},
        {num("circleNumDbPlain"), 0}, {num("circleNumDbPlain"), 0}},
       {"I.", "II.", "a)", "(1)", "\u2460", "\u2461"}},
  };
  for (const Case& c : cases) {
    std::vector<lm::Para> paras;
    for (const auto& [bullet, level] : c.paras) paras.push_back(para("Punkt", style(), bullet, level));
    // Empties the middle paragraph for the one case about empty paragraphs, which is picked out by
    // having three labels with a blank second one. Another case of that shape would lose its
    // middle text too, so give it a different length.
    if (c.labels.size() == 3 && c.labels[1].empty()) paras[1].runs.front().text.clear();
    TextLayout l = lay(body_of(paras));
    ASSERT_EQ(l.paras.size(), c.labels.size()) << c.why;
    // A paragraph without a label has no bullet galley, which is compared as an empty string.
    for (std::size_t i = 0; i < c.labels.size(); ++i)
      EXPECT_EQ(l.paras[i].bullet ? l.paras[i].bullet->text : "", c.labels[i]) << c.why << ", paragraph " << i;
  }
}

// A list that starts at 3 counts on from there; a label takes the bullet's
// own colour and size where the paragraph gives them.
TEST_F(CanvasTextLayout, ListsStartWhereTheyStartAndLabelsTakeTheBulletsColourAndSize) {
  std::vector<lm::Para> paras{para("Drei"), para("Vier"), para("Punkt", style(), chr())};
  // Both paragraphs carry the same start, as a list does in the model. The start only seeds the
  // count, so the second one reads 4. and not 3. again.
  for (std::size_t i = 0; i < 2; ++i) {
    paras[i].bullet = num();
    paras[i].number_start = 3;
  }
  paras[2].bullet_color = lm::Color::rgb(255, 0, 0);
  // A factor on the text's size, not a size in points: at 18 pt text the label comes out at 36.
  paras[2].bullet_size = 2;
  TextLayout l = lay(body_of(paras));
  ASSERT_EQ(l.paras.size(), 3u);
  // Stops the test here if a label is missing, since the lines below read through the bullet
  // without asking again.
  ASSERT_TRUE(l.paras[0].bullet && l.paras[1].bullet && l.paras[2].bullet);
  EXPECT_EQ(l.paras[0].bullet->text, "3.");
  EXPECT_EQ(l.paras[1].bullet->text, "4.");
  const auto& label = l.paras[2].bullet->rows.at(0).glyphs.at(0);
  const auto& letter = l.paras[2].text->rows.at(0).glyphs.at(0);
  EXPECT_EQ(label.color, (gui::Color32{255, 0, 0, 255}));
  EXPECT_NE(letter.color, label.color) << "the text keeps its own colour";
  EXPECT_FLOAT_EQ(label.size, 2 * letter.size);
}

TEST_F(CanvasTextLayout, ShrinkScalesFontsButNotSpacingOrIndents) {
  lm::RunStyle st = style(18);
  st.spacing = 2;
  lm::Para p = para("Text", st);
  // Margin and space before must come through as 10 and 6 although the body is shrunk to a half.
  // Only what hangs on the font size changes: 18 * 0.5 = 9 for the glyphs and 1.2 * 9 = 10.8 for
  // the row.
  p.margin = 10;
  p.space_before = 6;
  lm::TextBody body = body_of({para("A"), p});
  body.autofit = lm::Autofit::Shrink;
  body.scale = 0.5f;
  TextLayout l = lay(body);
  const gui::Galley& g = *l.paras[1].text;
  EXPECT_FLOAT_EQ(g.rows[0].glyphs[0].size, 9);
  EXPECT_FLOAT_EQ(g.rows[0].rect.height(), 10.8f);
  EXPECT_FLOAT_EQ(l.paras[1].x, 10);
  EXPECT_FLOAT_EQ(l.paras[1].y, l.paras[0].text->size.y + 6);
  // Calls the format function directly with a zoom of 2 and a shrink of 0.5. Spacing 2 becomes 2 *
  // 2 = 4; if the shrink counted as well, it would be 2.
  EXPECT_FLOAT_EQ(run_text_format(host, *ctx, st, deck.theme, 2, 0.5f, 1).letter_spacing, 4)
      << "letter spacing follows the zoom, not the autofit";
}

// Lines set closer than single spacing are that close, though their glyphs
// then overlap: 80 % of 1.2 times 24 pt, as on the PDF page.
TEST_F(CanvasTextLayout, TightLineSpacingSetsRowsLowerThanTheirGlyphs) {
  // The line separators break rows inside one paragraph, so the line spacing between them is seen
  // without any paragraph spacing. Each row is 0.8 * 28.8 = 23.04 pixels high.
  lm::Para p = para("eins\u2028zwei\u2028drei", style(24));
  p.line_spacing = 0.8f;
  TextLayout l = lay(body_of({p}));
  const gui::Galley& g = *l.paras[0].text;
  ASSERT_EQ(g.rows.size(), 3u);
  for (const auto& row : g.rows) EXPECT_FLOAT_EQ(row.rect.height(), 0.8f * 1.2f * 24);
  EXPECT_FLOAT_EQ(g.rows[2].baseline - g.rows[1].baseline, 0.8f * 1.2f * 24);
}

TEST_F(CanvasTextLayout, RaisedAndLoweredTextKeepsTheRowAndUnderline) {
  // The sign of the shift picks the alignment in the row, and the amount does not change the size:
  // 30 and -25 both give 0.66 * 18 = 11.88.
  for (int shift : {30, -25}) {
    lm::RunStyle st = style(18);
    st.baseline = static_cast<std::int16_t>(shift);
    st.underline = true;
    const gui::TextFormat f = run_text_format(host, *ctx, st, deck.theme, 1, 1, 1);
    EXPECT_FLOAT_EQ(f.size, 0.66f * 18);
    EXPECT_FLOAT_EQ(f.line_height_px, 1.2f * 18) << "the full size's line height";
    EXPECT_FLOAT_EQ(f.underline_width, 18 * 0.0625f) << "the full size's stroke";
    EXPECT_EQ(f.valign, shift > 0 ? gui::VAlign::Top : gui::VAlign::Bottom);
  }
  lm::RunStyle link = style();
  link.link = "https://example.org";
  // The run asks for dark text without underline, so the checks show that a link overrides both
  // settings and does not merely fill in unset ones.
  link.color = lm::Color::theme(lm::Slot::Dk1);
  link.underline = false;
  const gui::TextFormat shown = run_text_format(host, *ctx, link, deck.theme, 1, 1, 1);
  EXPECT_TRUE(shown.underline) << "links are underlined";
  const lm::Rgba blue = lm::Color::theme(lm::Slot::Link).resolve(deck.theme);
  EXPECT_EQ(shown.color, (gui::Color32{blue.r, blue.g, blue.b, blue.a})) << "in the theme's link colour";
  EXPECT_EQ(shown.underline_color, shown.color);
  // 4 * 0.01 would be 0.04 pixels, so the lower limit of 0.5 takes over.
  EXPECT_FLOAT_EQ(run_text_format(host, *ctx, style(4), deck.theme, 0.01f, 1, 1).size, 0.5f) << "at least 0.5 px";
}

TEST_F(CanvasTextLayout, LineSpacingBelowATenthCountsAsATenth) {
  lm::TextBody a = body_of({para("Zeile")}), b = a, c = a;
  a.paras[0].line_spacing = 0;
  b.paras[0].line_spacing = 0.1f;
  c.paras[0].line_spacing = -3;
  // Equal jobs give the same shared galley.
  EXPECT_EQ(lay(a).paras[0].text, lay(b).paras[0].text);
  // A negative spacing is raised to the same 0.1 as zero; otherwise the job would differ and bring
  // another galley.
  EXPECT_EQ(lay(c).paras[0].text, lay(b).paras[0].text);
}

TEST_F(CanvasTextLayout, ParagraphPlacement) {
  lm::Para centre = para("Mitte"), right = para("Rechts"), bulleted = para("Punkt", style(), chr());
  centre.align = lm::Align::Center;
  centre.space_before = 50;  // ignored: first paragraph
  centre.margin = 20;
  right.align = lm::Align::Right;
  bulleted.margin = 22;
  bulleted.indent = -22;
  // At scale 2 the margins double while the width stays 300. The centred paragraph has 40 to 300
  // to itself, so x is 40 + 130 = 170. x is the point a paragraph is aligned about: the middle
  // when centred, the right edge when set right.
  TextLayout l = lay(body_of({centre, right, bulleted}), 300, std::nullopt, 2);
  EXPECT_FLOAT_EQ(l.paras[0].y, 0);
  EXPECT_FLOAT_EQ(l.paras[0].x, 40 + (300 - 40) / 2.0f);
  EXPECT_FLOAT_EQ(l.paras[1].x, 300);
  EXPECT_FLOAT_EQ(l.paras[2].x, 44);
  EXPECT_FLOAT_EQ(l.paras[2].bullet_x, 0);
  EXPECT_NEAR(l.paras[0].text->rows[0].rect.center().x, 0, 0.01) << "centred about the origin";
  EXPECT_FLOAT_EQ(l.height, l.paras[2].y + l.paras[2].text->size.y);
}

// As in the PDF: without a label the first row starts at margin + indent
// and the rows after it at the margin; a label hangs at the indent instead.
TEST_F(CanvasTextLayout, WithoutALabelTheFirstRowStartsAtTheIndent) {
  lm::Para plain = para("erste Zeile zweite Zeile"), bulleted = para("Punkt", style(), chr());
  for (lm::Para* p : {&plain, &bulleted}) {
    p->margin = 30;
    p->indent = -30;
  }
  // Scale 2 turns margin 30 into x = 60. Glyph positions count from x, so a first row at -60
  // begins at the box's left edge, which is also where the label hangs.
  TextLayout l = lay(body_of({plain, bulleted}), 150, std::nullopt, 2);
  const auto& rows = l.paras[0].text->rows;
  ASSERT_GE(rows.size(), 2u);
  EXPECT_FLOAT_EQ(l.paras[0].x, 60);
  EXPECT_NEAR(rows[0].glyphs.front().pos.x, -60, 0.01) << "the hanging first row";
  EXPECT_NEAR(rows[1].glyphs.front().pos.x, 0, 0.01);
  EXPECT_NEAR(l.paras[1].text->rows[0].glyphs.front().pos.x, 0, 0.01) << "the text after a label stays at the margin";
  EXPECT_FLOAT_EQ(l.paras[1].bullet_x, 0);

  // A label wider than the hanging indent moves the first row past its end
  // and one blank of the text's face further.
  bulleted.indent = 0;
  l = lay(body_of({bulleted}), 150, std::nullopt, 2);
  ASSERT_TRUE(l.paras[0].bullet);
  EXPECT_FLOAT_EQ(l.paras[0].bullet_x, 60);
  EXPECT_GT(l.paras[0].bullet->size.x, 5);
  const float blank = 2 * 18 * 651.0f / 2048;  // DejaVu Sans' space at 18 pt, twice the size
  // With no indent the label starts at 60, just where the text would. The text therefore moves
  // right by the label's width and a gap of 36 * 651 / 2048, about 11.4 pixels.
  EXPECT_NEAR(l.paras[0].text->rows[0].glyphs.front().pos.x, l.paras[0].bullet->size.x + blank, 0.1);
}

// A hanging indent deeper than the margin stops at the box's left edge, for
// the first row and for a label, as on the PDF page.
TEST_F(CanvasTextLayout, AHangingIndentDeeperThanTheMarginStopsAtTheBoxEdge) {
  lm::Para plain = para("erste Zeile zweite Zeile"), bulleted = para("Punkt", style(), chr());
  for (lm::Para* p : {&plain, &bulleted}) {
    p->margin = 10;
    p->indent = -27;
  }
  // Margin plus indent is -17, or -34 pixels at scale 2, and is held at 0. The first row thus goes
  // back only the 20 pixels of the margin, not the 54 of the indent.
  TextLayout l = lay(body_of({plain, bulleted}), 150, std::nullopt, 2);
  const auto& rows = l.paras[0].text->rows;
  ASSERT_GE(rows.size(), 2u);
  EXPECT_FLOAT_EQ(l.paras[0].x, 20);
  EXPECT_NEAR(rows[0].glyphs.front().pos.x, -20, 0.01) << "the first row starts at the box's edge";
  EXPECT_NEAR(rows[1].glyphs.front().pos.x, 0, 0.01);
  ASSERT_TRUE(l.paras[1].bullet);
  EXPECT_FLOAT_EQ(l.paras[1].bullet_x, 0);
}

TEST_F(CanvasTextLayout, SelectionShowsASelectedBreakAsFivePixels) {
  TextLayout l = lay(body_of({para("Hallo"), para(""), para("Welt")}));
  const float end0 = caret_rect_at(l, 5).min.x;
  // The paragraphs start at 0, 6 and 7. Selecting 0 to 7 takes in the breaks at 5 and 6 but no
  // letter of the third paragraph, hence two rectangles and not three.
  auto across = selection_rects(l, 0, 7);
  ASSERT_EQ(across.size(), 2u);
  EXPECT_FLOAT_EQ(across[0].max.x, end0 + 5);
  EXPECT_FLOAT_EQ(across[1].width(), 5) << "a selected empty paragraph is a 5-pixel block";
  auto exact = selection_rects(l, 0, 5);
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_FLOAT_EQ(exact[0].max.x, end0) << "ending exactly at the paragraph end adds nothing";
  EXPECT_TRUE(selection_rects(l, 3, 3).empty());
}

TEST_F(CanvasTextLayout, HomeAndEndFollowTheVisualRow) {
  TextLayout l = lay(body_of({para("eins zwei drei vier f\xC3\xBCnf sechs sieben acht neun zehn")}), 120);
  const gui::Galley& g = *l.paras[0].text;
  ASSERT_GE(g.rows.size(), 3u);
  const gui::GalleyRow& second = g.rows[1];
  const std::uint64_t inside = second.char_start + 2;
  EXPECT_EQ(row_edge_index(l, inside, false), second.char_start);
  // char_end includes the space the row wraps at, so the caret belongs one before it. The last row
  // has no such space, and there the end is the paragraph's full length.
  EXPECT_EQ(row_edge_index(l, inside, true), second.char_end - 1) << "before the space the row wraps at";
  EXPECT_EQ(row_edge_index(l, g.rows.back().char_start, true), l.paras[0].len);
}

TEST_F(CanvasTextLayout, UpAndDownMoveByRowsAndAcrossParagraphSpacing) {
  lm::Para first = para("erste Zeile");
  first.space_after = 12;
  lm::Para second = para("zweite Zeile");
  second.space_before = 8;
  // The first paragraph holds positions 0 to 11 and the second starts at 12, so 15 lies in the
  // last row. The space between the paragraphs belongs to no row, and moving down must step over
  // it.
  TextLayout l = lay(body_of({first, second}));
  EXPECT_EQ(vertical_caret_index(l, 3, false), 3u) << "up on the first row stays there";
  EXPECT_EQ(vertical_caret_index(l, 15, true), 15u) << "down on the last row stays there";
  const std::uint64_t down = vertical_caret_index(l, 3, true);
  EXPECT_GE(down, 12u) << "down leaves the first paragraph despite the spacing";
  EXPECT_LE(vertical_caret_index(l, down, false), 11u);
}

TEST_F(CanvasTextLayout, CaretGeometryRoundTrips) {
  TextLayout l = lay(body_of({para("ab cd"), para("efg")}), 400);
  // Positions 0 to 5 lie in the first paragraph and 6 to 9 in the second. Position 5 after the
  // last letter and 6 before the next paragraph's first must stay distinct.
  for (std::uint64_t i = 0; i <= 9; ++i) {
    const gui::Rect r = caret_rect_at(l, i);
    EXPECT_EQ(caret_index_at(l, r.center()), i);
  }
  // A layout without paragraphs must still answer: a caret 1 by 16 at the origin and index 0,
  // whatever position is asked for.
  const TextLayout empty;
  EXPECT_EQ(caret_rect_at(empty, 4), (gui::Rect{{0, 0}, {1, 16}}));
  EXPECT_EQ(caret_index_at(empty, {5, 5}), 0u);
  EXPECT_EQ(row_edge_index(empty, 3, true), 0u);
  EXPECT_EQ(vertical_caret_index(empty, 3, true), 0u);
}

TEST_F(CanvasTextLayout, DefaultRunStyleFillsOnlyUnsetFields) {
  lm::RunStyle own;
  own.bold = true;
  const lm::RunStyle d = default_run_style(own);
  EXPECT_EQ(d.font, "+mn-lt");
  EXPECT_EQ(d.size, 18.0f);
  EXPECT_EQ(d.bold, true);
  // Colour has no default here and stays unset, while font and size are filled in. A size the run
  // sets itself wins over the 18.
  EXPECT_FALSE(d.color);
  own.size = 30;
  EXPECT_EQ(default_run_style(own).size, 30.0f);
}

}  // namespace
}  // namespace lumivo_canvas::testing
