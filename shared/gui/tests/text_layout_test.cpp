#include "shared/gui/text_layout.hpp"

#include <gtest/gtest.h>

#include <hb.h>
#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <cmath>
#include <fstream>
#include <set>

#include "shared/gui/detail/font_face.hpp"
#include "shared/gui/tests/mixed_line.hpp"

namespace gui {
namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    fonts.set_system_fallback(false);  // only the fixed fonts below
    ASSERT_TRUE(fonts.add_font_file("dejavu", kDejaVu));
    ASSERT_TRUE(fonts.add_font_file("dejavu", kDejaVuBold, 700));
    ASSERT_TRUE(fonts.add_font_file("liberation", kLiberation));
    fonts.set_fallbacks("liberation", {"dejavu"});
  }
  LayoutJob job(std::string text, std::string family = "dejavu", float size = 16) {
    LayoutJob j;
    j.default_format.family = family;
    j.default_format.size = size;
    j.text = std::move(text);
    return j;
  }
  FontSystem fonts;
};

// HarfBuzz on its own, at 26.6 fixed point as a program using it directly would.
float hb_width(const char* path, const std::string& text, float size, bool kerning = true) {
  hb_blob_t* blob = hb_blob_create_from_file(path);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  int scale = int(std::lround(size * 64));
  hb_font_set_scale(font, scale, scale);
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, text.c_str(), int(text.size()), 0, int(text.size()));
  hb_buffer_guess_segment_properties(buf);
  const hb_feature_t no_kerning{HB_TAG('k', 'e', 'r', 'n'), 0, 0, unsigned(-1)};
  hb_shape(font, buf, kerning ? nullptr : &no_kerning, kerning ? 0 : 1);
  unsigned n = 0;
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  double w = 0;
  for (unsigned i = 0; i < n; ++i) w += pos[i].x_advance;
  hb_buffer_destroy(buf);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return float(w / 64.0);
}

TEST_F(TextLayout, WidthsMatchHarfBuzzAdvances) {
  const std::string texts[] = {"Hello, World", "AVATAR Wave To", "Stra\xC3\x9F" "e fa\xC3\xA7" "ade", "office affine"};
  for (float size : {8.f, 13.f, 40.f, 120.f})
    for (const auto& t : texts)
      for (auto [family, path] : {std::pair{"dejavu", kDejaVu}, std::pair{"liberation", kLiberation}}) {
        Galley g = layout(fonts, job(t, family, size));
        ASSERT_EQ(g.rows.size(), 1u);
        float expected = hb_width(path, t, size);
        EXPECT_NEAR(g.rows[0].carets.back(), expected, 0.02f * float(t.size())) << t << " at " << size << " in " << family;
        EXPECT_NEAR(g.size.x, expected, 0.02f * float(t.size()));
      }
}

// Pairs such as "AV" and "To" sit closer only while the format kerns;
// without it every letter takes its own advance.
TEST_F(TextLayout, KerningCanBeSwitchedOff) {
  const std::string text = "AVATAR Wave To";
  LayoutJob kerned = job(text, "liberation", 40);
  LayoutJob plain = kerned;
  plain.default_format.kerning = false;
  const float with = layout(fonts, kerned).rows[0].carets.back();
  const float without = layout(fonts, plain).rows[0].carets.back();
  EXPECT_NEAR(without, hb_width(kLiberation, text, 40, false), 0.3f);
  EXPECT_GT(without, with + 5) << "the kerned pairs take less room";
  EXPECT_NE(kerned.hash(), plain.hash());
}

// Carlito has no no-break space: it takes the font's own space instead of
// another face's, so the row keeps its width and height, and still does not break.
TEST_F(TextLayout, ANoBreakSpaceTheFontLacksIsItsOwnSpace) {
  const char* carlito = "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf";
  ASSERT_TRUE(fonts.add_font_file("carlito", carlito));
  fonts.set_fallbacks("carlito", {"dejavu"});
  for (const char* nbsp : {"\xC2\xA0", "\xE2\x80\xAF"}) {
    const Galley plain = layout(fonts, job("word word", "carlito", 20));
    const Galley kept = layout(fonts, job(std::string("word") + nbsp + "word", "carlito", 20));
    ASSERT_EQ(plain.rows.size(), 1u);
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_FLOAT_EQ(kept.rows[0].carets.back(), plain.rows[0].carets.back()) << "as wide as a space";
    EXPECT_FLOAT_EQ(kept.rows[0].rect.height(), plain.rows[0].rect.height()) << "no taller face in the row";
    LayoutJob broken = job("aaaa bb cc", "carlito", 20);
    broken.wrap_width = layout(fonts, broken).rows[0].carets[7] + 1;
    LayoutJob narrow = job(std::string("aaaa bb") + nbsp + "cc", "carlito", 20);
    narrow.wrap_width = broken.wrap_width;
    const Galley b = layout(fonts, broken), n = layout(fonts, narrow);
    ASSERT_EQ(b.rows.size(), 2u);
    ASSERT_EQ(n.rows.size(), 2u);
    EXPECT_EQ(b.rows[1].char_start, 8u);
    EXPECT_EQ(n.rows[1].char_start, 5u) << "it still does not break";
  }
}

// Direction marks and zero-width spaces draw nothing: one the font lacks
// stays in that font, so the row is no taller and no wider than without it.
TEST_F(TextLayout, InvisibleFormatCharactersTheFontLacksKeepTheRowAsItIs) {
  // Liberation Sans lacks the word joiner and the invisible separator; the
  // taller DejaVu Sans, its fallback, has them.
  const Galley plain = layout(fonts, job("wordword", "liberation", 20));
  ASSERT_EQ(plain.rows.size(), 1u);
  for (const char* mark : {"\xE2\x81\xA0", "\xE2\x81\xA3", "\xE2\x80\x8E"}) {
    const Galley marked = layout(fonts, job(std::string("word") + mark + "word" + mark, "liberation", 20));
    ASSERT_EQ(marked.rows.size(), 1u);
    EXPECT_NEAR(marked.rows[0].carets.back(), plain.rows[0].carets.back(), 0.01f) << "no width of its own";
    EXPECT_FLOAT_EQ(marked.rows[0].rect.height(), plain.rows[0].rect.height()) << "no taller face in the row";
    EXPECT_EQ(marked.char_count, 10u);
  }
  // Between characters another face draws, it keeps to their face: Carlito,
  // taller than DejaVu Sans, lacks the snowman and the word joiner.
  ASSERT_TRUE(fonts.add_font_file("carlito", "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf"));
  fonts.set_fallbacks("carlito", {"dejavu"});
  const Galley snow = layout(fonts, job("\xE2\x98\x83\xE2\x98\x83", "carlito", 20));
  const Galley joined = layout(fonts, job("\xE2\x98\x83\xE2\x81\xA0\xE2\x98\x83", "carlito", 20));
  ASSERT_EQ(joined.rows.size(), 1u);
  EXPECT_FLOAT_EQ(joined.rows[0].rect.height(), snow.rows[0].rect.height());
}

// Line-break opportunities as ICU's C interface reports them, in scalar values.
std::set<std::size_t> icu_breaks(const std::string& text) {
  std::u16string u16;
  UErrorCode err = U_ZERO_ERROR;
  int32_t len = 0;
  u_strFromUTF8(nullptr, 0, &len, text.c_str(), int32_t(text.size()), &err);
  err = U_ZERO_ERROR;
  u16.resize(std::size_t(len));
  u_strFromUTF8(reinterpret_cast<UChar*>(u16.data()), len, nullptr, text.c_str(), int32_t(text.size()), &err);
  UBreakIterator* bi = ubrk_open(UBRK_LINE, "", reinterpret_cast<const UChar*>(u16.data()), len, &err);
  std::set<std::size_t> out;
  for (int32_t b = ubrk_first(bi); b != UBRK_DONE; b = ubrk_next(bi)) {
    std::size_t scalars = 0;
    for (int32_t i = 0; i < b; ++i)
      if (!(u16[std::size_t(i)] >= 0xDC00 && u16[std::size_t(i)] <= 0xDFFF)) ++scalars;
    out.insert(scalars);
  }
  ubrk_close(bi);
  return out;
}

TEST_F(TextLayout, WrapsOnlyWhereIcuAllows) {
  const std::string text =
      "Quenloft lays out well-known words, e-mail addresses like someone@example.com and "
      "numbers such as 1,234.56 \xE2\x80\x94 even \xF0\x9F\x98\x80 emoji \xE2\x80\x94 across rows.";
  auto breaks = icu_breaks(text);
  for (float width : {90.f, 140.f, 230.f}) {
    LayoutJob j = job(text, "dejavu", 14);
    j.wrap_width = width;
    Galley g = layout(fonts, j);
    ASSERT_GT(g.rows.size(), 1u);
    for (std::size_t r = 1; r < g.rows.size(); ++r) {
      // Between opportunities only when a word alone is wider than the row.
      const GalleyRow& prev = g.rows[r - 1];
      bool prev_has_break = false;
      for (std::size_t b = prev.char_start + 1; b <= prev.char_end; ++b) prev_has_break |= breaks.contains(b);
      EXPECT_TRUE(breaks.contains(g.rows[r].char_start) || !prev_has_break) << "row " << r << " at width " << width;
      EXPECT_EQ(g.rows[r].char_start, g.rows[r - 1].char_end) << "rows cover the text without gaps";
    }
    EXPECT_EQ(g.rows.back().char_end, g.char_count);
    for (const auto& row : g.rows) {
      // Trailing spaces may hang past the edge; the rest fits.
      std::u32string cps = utf8_to_u32(text);
      std::size_t e = row.char_end;
      while (e > row.char_start && cps[e - 1] == U' ') --e;
      EXPECT_LE(row.carets[e - row.char_start], width + 0.01f);
    }
  }
}

TEST_F(TextLayout, LongWordWithoutOpportunityBreaksBetweenCharacters) {
  LayoutJob j = job("Donaudampfschifffahrtsgesellschaft", "dejavu", 20);
  j.wrap_width = 80;
  Galley g = layout(fonts, j);
  EXPECT_GT(g.rows.size(), 2u);
  for (const auto& row : g.rows) EXPECT_GT(row.char_end, row.char_start);
}

TEST_F(TextLayout, CaretAndHitTestAreInverseAcrossMixedSizes) {
  LayoutJob j;
  j.wrap_width = 260;
  TextFormat small{.family = "dejavu", .size = 11};
  TextFormat big{.family = "dejavu", .size = 30};
  TextFormat sup{.family = "liberation", .size = 9, .baseline_offset = 6};
  j.append("Small text then ", small);
  j.append("BIG words", big);
  j.append(" and x", small);
  j.append("2", sup);
  j.append(" with a line feed\nand a second paragraph that wraps over several rows of text.", small);
  Galley g = layout(fonts, j);
  ASSERT_GT(g.rows.size(), 3u);
  for (std::size_t i = 0; i <= g.char_count; ++i) {
    if (!g.caret_stop[i]) continue;
    Rect c = g.caret_rect(i);
    EXPECT_GT(c.height(), 0);
    EXPECT_EQ(g.char_at(c.center()), i) << "position " << i;
  }
  // And the other way: every point maps to a caret nearer than any other.
  for (float y = 1; y < g.size.y; y += 7)
    for (float x = -5; x < 270; x += 11) {
      std::size_t i = g.char_at({x, y});
      Rect c = g.caret_rect(i);
      EXPECT_TRUE((y >= c.min.y - 0.01f && y <= c.max.y + 0.01f) || i == g.char_count) << x << "," << y;
    }
}

TEST_F(TextLayout, RowsOfMixedSizesShareABaseline) {
  LayoutJob j;
  j.append("small ", {.family = "dejavu", .size = 10});
  j.append("LARGE", {.family = "dejavu", .size = 40});
  Galley g = layout(fonts, j);
  ASSERT_EQ(g.rows.size(), 1u);
  float y = g.rows[0].glyphs.front().pos.y;
  for (const auto& gl : g.rows[0].glyphs) EXPECT_FLOAT_EQ(gl.pos.y, y);
  EXPECT_GT(g.rows[0].rect.height(), 40);
}

TEST_F(TextLayout, AlignmentAndJustification) {
  for (Align a : {Align::Left, Align::Center, Align::Right, Align::Justify}) {
    LayoutJob j = job("one two three four five six seven eight nine ten", "dejavu", 14);
    j.wrap_width = 150;
    j.align = a;
    Galley g = layout(fonts, j);
    ASSERT_GT(g.rows.size(), 1u);
    const GalleyRow& first = g.rows[0];
    float left = first.carets.front();
    std::size_t e = first.char_end;
    std::u32string cps = utf8_to_u32(j.text);
    while (e > first.char_start && cps[e - 1] == U' ') --e;
    float right = first.carets[e - first.char_start];
    switch (a) {
      case Align::Left: {
        EXPECT_FLOAT_EQ(left, 0);
        break;
      }
      case Align::Center: {
        EXPECT_NEAR(left, 150 - right, 0.01);
        break;
      }
      case Align::Right: {
        EXPECT_NEAR(right, 150, 0.01);
        break;
      }
      case Align::Justify: {
        EXPECT_FLOAT_EQ(left, 0);
        EXPECT_NEAR(right, 150, 0.01);
        EXPECT_FLOAT_EQ(g.rows.back().carets.front(), 0) << "the last row stays left";
        break;
      }
    }
  }
}

TEST_F(TextLayout, RowsCentredAboutTheOriginWhenAsked) {
  LayoutJob j = job("centre me", "dejavu", 14);
  j.align = Align::Center;
  j.align_about_origin = true;
  j.wrap_width = 300;
  Galley g = layout(fonts, j);
  EXPECT_NEAR(g.rows[0].carets.front(), -g.rows[0].carets.back(), 0.01);
  j.align = Align::Right;
  g = layout(fonts, j);
  EXPECT_NEAR(g.rows[0].carets.back(), 0, 0.01);
}

// A line height below the glyphs' holds only where the job allows it.
TEST_F(TextLayout, RowsBelowTheirGlyphsOnlyWhenTheJobSaysSo) {
  for (bool below : {false, true}) {
    LayoutJob j = job("Row\nRow", "dejavu", 20);
    j.default_format.line_height_px = 12;
    j.rows_below_glyphs = below;
    Galley g = layout(fonts, j);
    ASSERT_EQ(g.rows.size(), 2u);
    if (below) EXPECT_FLOAT_EQ(g.rows[0].rect.height(), 12);
    else EXPECT_GT(g.rows[0].rect.height(), 20);
  }
}

TEST_F(TextLayout, LineHeightInPixelsAndVerticalAlignment) {
  for (VAlign v : {VAlign::Top, VAlign::Center, VAlign::Bottom}) {
    LayoutJob j = job("Row", "dejavu", 10);
    j.default_format.line_height_px = 40;
    j.default_format.valign = v;
    j.default_format.underline = true;
    j.default_format.underline_width = 3;
    j.default_format.underline_color = Color32{0, 0, 255, 255};
    Galley g = layout(fonts, j);
    EXPECT_FLOAT_EQ(g.rows[0].rect.height(), 40);
    float baseline = g.rows[0].baseline;
    float expected_min = v == VAlign::Top ? 0 : v == VAlign::Center ? 18 : 35;
    float expected_max = v == VAlign::Top ? 15 : v == VAlign::Center ? 27 : 40;
    EXPECT_GE(baseline, expected_min);
    EXPECT_LE(baseline, expected_max);
    ASSERT_EQ(g.decorations.size(), 1u);
    EXPECT_FLOAT_EQ(g.decorations[0].rect.height(), 3);
    EXPECT_EQ(g.decorations[0].color, (Color32{0, 0, 255, 255}));
  }
}

// Small raised and lowered text keeps the row's height and baseline for the
// rest of the row; without own_valign every section shares the baseline.
TEST_F(TextLayout, SectionsPlacedByTheirOwnAlignment) {
  for (VAlign v : {VAlign::Top, VAlign::Bottom, VAlign::Center}) {
    for (bool own : {true, false}) {
      LayoutJob j;
      TextFormat normal{.family = "dejavu", .size = 20, .line_height_px = 30};
      TextFormat small = normal;
      small.size = 13.2f;
      small.valign = v;
      small.own_valign = own;
      small.underline = true;
      j.append("E", normal);
      j.append("2", small);
      Galley g = layout(fonts, j);
      ASSERT_EQ(g.rows.size(), 1u);
      EXPECT_FLOAT_EQ(g.rows[0].rect.height(), 30);
      ASSERT_EQ(g.rows[0].glyphs.size(), 2u);
      const float base = g.rows[0].glyphs[0].pos.y, raised = g.rows[0].glyphs[1].pos.y;
      EXPECT_FLOAT_EQ(base, g.rows[0].baseline) << "the first section decides the row";
      if (!own || v == VAlign::Center) {
        EXPECT_FLOAT_EQ(raised, base);
      } else if (v == VAlign::Top) {
        EXPECT_LT(raised, base - 3);
      } else {
        EXPECT_GT(raised, base + 2);
      }
      ASSERT_EQ(g.decorations.size(), 1u);
      EXPECT_GT(g.decorations[0].rect.min.y, raised) << "the underline follows its own glyphs";
      EXPECT_LT(g.decorations[0].rect.min.y, raised + 5);
    }
  }
}

TEST_F(TextLayout, MissingGlyphComesFromTheFallbackFamily) {
  // Liberation Sans has no snowman; the chain hands it to DejaVu Sans.
  Galley g = layout(fonts, job("a\xE2\x98\x83" "b", "liberation", 20));
  ASSERT_EQ(g.rows[0].glyphs.size(), 3u);
  EXPECT_EQ(face_family(*g.rows[0].glyphs[0].face), "liberation");
  EXPECT_EQ(face_family(*g.rows[0].glyphs[1].face), "dejavu");
  EXPECT_NE(g.rows[0].glyphs[1].glyph_id, 0u);
  EXPECT_EQ(face_family(*g.rows[0].glyphs[2].face), "liberation");
}

TEST_F(TextLayout, MissingFacesAreSynthesised) {
  LayoutJob j = job("x", "liberation", 20);
  j.default_format.bold = true;
  j.default_format.italic = true;
  Galley g = layout(fonts, j);
  EXPECT_TRUE(g.rows[0].glyphs[0].synthetic_bold);
  EXPECT_TRUE(g.rows[0].glyphs[0].synthetic_italic);
  j.default_format.family = "dejavu";
  g = layout(fonts, j);
  EXPECT_FALSE(g.rows[0].glyphs[0].synthetic_bold) << "DejaVu has a bold face";
  EXPECT_EQ(face_weight(*g.rows[0].glyphs[0].face), 700);
}

TEST_F(TextLayout, GraphemeClustersAreSingleCaretStops) {
  // e + combining acute, thumbs up + skin tone, a family joined by ZWJ.
  const std::string text = "e\xCC\x81\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9x";
  Galley g = layout(fonts, job(text, "dejavu", 16));
  std::vector<std::size_t> stops;
  for (std::size_t i = 0; i <= g.char_count; ++i)
    if (g.caret_stop[i]) stops.push_back(i);
  EXPECT_EQ(stops, (std::vector<std::size_t>{0, 2, 4, 7, 8}));
}

// A letter under any number of combining marks costs the shaper and the
// painter a few dozen glyphs: its first marks show, the rest stay in the
// text as one caret stop with the letter, and the text after it is laid out
// as after a short cluster.
TEST_F(TextLayout, ALetterUnderManyMarksDrawsABoundedNumberOfGlyphs) {
  for (std::size_t marks : {std::size_t(5), std::size_t(40), std::size_t(100'000)}) {
    std::string text = "a";
    for (std::size_t k = 0; k < marks; ++k) text += "\xCC\x81";
    text += " Ende";
    const Galley g = layout(fonts, job(text, "dejavu", 16));
    ASSERT_EQ(g.rows.size(), 1u) << marks;
    ASSERT_EQ(g.char_count, marks + 6);
    std::size_t glyphs = g.rows[0].glyphs.size();
    EXPECT_LE(glyphs, 40u) << marks << " marks";
    if (marks == 5) {
      EXPECT_GE(glyphs, 9u) << "a short cluster shows its marks";
    }
    EXPECT_TRUE(g.caret_stop[1 + marks]) << marks;
    for (std::size_t i = 1; i <= marks; ++i)
      if (g.caret_stop[i]) ADD_FAILURE() << "a caret stop inside the cluster at " << i;
    // The word after the cluster starts where it does after a short one.
    const Galley short_one = layout(fonts, job("a\xCC\x81 Ende", "dejavu", 16));
    EXPECT_NEAR(g.rows[0].carets.back() - g.rows[0].carets[1 + marks],
                short_one.rows[0].carets.back() - short_one.rows[0].carets[2], 0.01f);
  }
}

TEST_F(TextLayout, TabsAreFourSpacesAndControlsAreNotDrawn) {
  Galley tab = layout(fonts, job("a\tb", "dejavu", 20));
  Galley spaces = layout(fonts, job("a    b", "dejavu", 20));
  EXPECT_NEAR(tab.rows[0].carets.back(), spaces.rows[0].carets.back(), 0.01);
  EXPECT_EQ(tab.rows[0].glyphs.size(), 2u) << "no box for the tab";
  Galley ctrl = layout(fonts, job(std::string("x\x01\x7fy", 4), "dejavu", 20));
  EXPECT_EQ(ctrl.rows[0].glyphs.size(), 2u);
}

// A soft hyphen stays a character of the text (a caret stop of its own)
// but takes no room and draws nothing, except where a row breaks at it:
// there the row ends with the run's hyphen.
TEST_F(TextLayout, ASoftHyphenShowsOnlyWhereTheRowBreaksAtIt) {
  const std::string shy = "perfor\xC2\xADmance";
  const Galley whole = layout(fonts, job("performance", "dejavu", 20));
  const Galley dash = layout(fonts, job("-", "dejavu", 20));
  const Galley head = layout(fonts, job("perfor", "dejavu", 20));
  ASSERT_EQ(dash.rows[0].glyphs.size(), 1u);
  const float hyphen = dash.rows[0].carets.back(), perfor = head.rows[0].carets.back();

  const Galley mid = layout(fonts, job(shy, "dejavu", 20));
  ASSERT_EQ(mid.rows.size(), 1u);
  EXPECT_EQ(mid.char_count, 12u) << "the soft hyphen is kept";
  EXPECT_NEAR(mid.rows[0].carets.back(), whole.rows[0].carets.back(), 0.01f) << "no width mid-row";
  EXPECT_FLOAT_EQ(mid.rows[0].carets[6], mid.rows[0].carets[7]);
  EXPECT_TRUE(mid.caret_stop[6] && mid.caret_stop[7]);
  EXPECT_EQ(mid.rows[0].glyphs.size(), 11u);
  for (const PlacedGlyph& pg : mid.rows[0].glyphs) EXPECT_NE(pg.char_index, 6u) << "no glyph mid-row";

  struct Case {
    std::string text;
    float wrap;
    std::size_t second_row;  // where the second row starts
    bool ends_with_hyphen;
  };
  const Case cases[] = {
      {shy, perfor + hyphen + 0.5f, 7, true},  // the hyphen fits: the row breaks at it
      // The hyphen does not fit: the space before is taken (the next row
      // then breaks at the soft hyphen).
      {"go " + shy, layout(fonts, job("go perfor", "dejavu", 20)).rows[0].carets.back() + 0.3f * hyphen, 3, false},
  };
  for (const Case& c : cases) {
    LayoutJob j = job(c.text, "dejavu", 20);
    j.wrap_width = c.wrap;
    const Galley g = layout(fonts, j);
    ASSERT_GE(g.rows.size(), 2u) << c.text;
    EXPECT_EQ(g.rows[1].char_start, c.second_row) << c.text;
    const GalleyRow& row = g.rows[0];
    ASSERT_FALSE(row.glyphs.empty());
    EXPECT_EQ(row.glyphs.back().char_index == row.char_end - 1 && row.glyphs.back().glyph_id == dash.rows[0].glyphs[0].glyph_id,
              c.ends_with_hyphen) << c.text;
    EXPECT_LE(row.carets.back(), c.wrap + 0.01f) << c.text;
    if (c.ends_with_hyphen) {
      const float before = row.carets[row.carets.size() - 2];
      EXPECT_NEAR(before, perfor, 0.5f);
      EXPECT_NEAR(row.carets.back(), before + hyphen, 0.01f) << "the hyphen's width";
      EXPECT_NEAR(row.glyphs.back().pos.x, before, 0.01f);
    }
    for (std::size_t r = 0; r < g.rows.size(); ++r)
      for (const PlacedGlyph& pg : g.rows[r].glyphs)
        if (pg.glyph_id == dash.rows[0].glyphs[0].glyph_id) {
          EXPECT_TRUE(pg.char_index + 1 == g.rows[r].char_end && r + 1 < g.rows.size()) << "a hyphen only at a break";
        }
  }
}

// Asked to, italic text that ends the paragraph or a line keeps a twelfth
// of its font's height free before the wrap width; upright text, italics
// not asked to and rows that the wrapping ends use all of it.
TEST_F(TextLayout, ItalicsCanKeepRoomAtTheEndOfTheirText) {
  const float full = layout(fonts, job("aaaa bbbb", "dejavu", 24)).rows[0].carets.back();
  const FontMetrics m = font_metrics(*fonts.primary("dejavu", false, false).face, 24);
  const float room = (m.ascent + m.descent) / 12;
  struct Case {
    std::string text;
    bool italic, keep;
    float spare;  // past the width of "aaaa bbbb"
    std::size_t second_row;  // where the second row starts, 0 for none
  } const cases[] = {
      {"aaaa bbbb", true, true, room * 0.5f, 5},  {"aaaa bbbb", true, true, room * 1.5f, 0},
      {"aaaa bbbb", true, false, room * 0.5f, 0}, {"aaaa bbbb", false, true, room * 0.5f, 0},
      {"aaaa bbbb\ncc", true, true, room * 0.5f, 5},
      // The wrapping ends the row: no room kept.
      {"aaaa bbbb cccc", true, true, room * 0.5f, 10},
  };
  for (const Case& c : cases) {
    LayoutJob j = job(c.text, "dejavu", 24);
    j.default_format.italic = c.italic;
    j.italics_keep_room = c.keep;
    j.wrap_width = full + c.spare;
    const Galley g = layout(fonts, j);
    ASSERT_GE(g.rows.size(), 1u);
    EXPECT_EQ(g.rows.size() > 1 ? g.rows[1].char_start : 0u, c.second_row) << c.text << c.italic << c.keep << c.spare;
  }
  LayoutJob a = job("x"), b = a;
  b.italics_keep_room = true;
  EXPECT_NE(a.hash(), b.hash());
}

TEST_F(TextLayout, CharactersAboveAndBelowKeepTheColumn) {
  Galley g = layout(fonts, job("abcdef\nabcdef\nab", "dejavu", 14));
  EXPECT_EQ(g.char_below(3), 10u);
  EXPECT_EQ(g.char_above(10), 3u);
  EXPECT_EQ(g.char_below(11), 16u) << "the short last row ends first";
  EXPECT_EQ(g.char_above(2), 0u);
  EXPECT_EQ(g.char_below(15), g.char_count);
}

TEST_F(TextLayout, SelectionRectanglesFollowRows) {
  LayoutJob j = job("first line\nsecond line", "dejavu", 14);
  Galley g = layout(fonts, j);
  ASSERT_EQ(g.rows.size(), 2u);
  auto rects = g.selection_rects(6, 14);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FLOAT_EQ(rects[0].min.x, g.rows[0].carets[6]);
  EXPECT_GT(rects[0].max.x, g.rows[0].carets.back()) << "the line feed is shown selected";
  EXPECT_FLOAT_EQ(rects[1].max.x, g.rows[1].carets[14 - 11]);
  EXPECT_TRUE(g.selection_rects(3, 3).empty());
}

TEST_F(TextLayout, ElisionEndsWithEllipsisAndFits) {
  LayoutJob j = job("A rather long file name for a tiny column.pptx", "dejavu", 13);
  j.wrap_width = 120;
  j.elide = true;
  Galley g = layout(fonts, j);
  EXPECT_TRUE(g.elided);
  ASSERT_EQ(g.rows.size(), 1u);
  EXPECT_LE(g.size.x, 120.01f);
  EXPECT_TRUE(g.text.ends_with("\xE2\x80\xA6"));
  j.text = "short";
  g = layout(fonts, j);
  EXPECT_FALSE(g.elided);
  EXPECT_EQ(g.text, "short");
}

TEST_F(TextLayout, DecorationsAndEmptyText) {
  LayoutJob j;
  j.append("under", {.family = "dejavu", .size = 20, .background = Color32{255, 255, 0, 255}, .underline = true});
  j.append("strike", {.family = "dejavu", .size = 20, .strikethrough = true});
  Galley g = layout(fonts, j);
  int bg = 0, ul = 0, st = 0;
  for (const auto& d : g.decorations) {
    bg += d.kind == TextDecoration::Kind::Background;
    ul += d.kind == TextDecoration::Kind::Underline;
    st += d.kind == TextDecoration::Kind::Strikethrough;
    if (d.kind == TextDecoration::Kind::Underline) {
      EXPECT_GT(d.rect.min.y, g.rows[0].baseline);
    }
    if (d.kind == TextDecoration::Kind::Strikethrough) {
      EXPECT_LT(d.rect.max.y, g.rows[0].baseline);
    }
  }
  EXPECT_EQ(bg, 1);
  EXPECT_EQ(ul, 1);
  EXPECT_EQ(st, 1);
  Galley empty = layout(fonts, job("", "dejavu", 20));
  ASSERT_EQ(empty.rows.size(), 1u);
  EXPECT_GT(empty.rows[0].rect.height(), 20) << "an empty field still has a row for the caret";
  EXPECT_EQ(empty.char_at({50, 5}), 0u);
}

// ---------------------------------------------------------------------------
// Right-to-left text inside left-to-right paragraphs

// A row's glyphs from the left.
std::vector<PlacedGlyph> from_left(const GalleyRow& row) {
  std::vector<PlacedGlyph> out = row.glyphs;
  std::stable_sort(out.begin(), out.end(), [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.pos.x < b.pos.x; });
  return out;
}

TEST_F(TextLayout, RightToLeftWordsReadInTheirOwnOrder) {
  const float size = 20;
  const Galley g = layout(fonts, job(std::string(mixed_line::kText), "dejavu", size));
  ASSERT_EQ(g.rows.size(), 1u);
  const std::vector<mixed_line::Glyph> want = mixed_line::shape(kDejaVu);
  const std::vector<PlacedGlyph> got = from_left(g.rows[0]);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].glyph_id, want[k].id) << "glyph " << k << " from the left";
    EXPECT_NEAR(got[k].pos.x, want[k].pen * size, 0.05f) << "glyph " << k << " from the left";
  }
  EXPECT_NE(mixed_line::as_it_was(kDejaVu).at(16).id, want.at(16).id) << "the check tells the fault apart";
  // The carets keep the text's order: one per character, left to right.
  EXPECT_TRUE(std::is_sorted(g.rows[0].carets.begin(), g.rows[0].carets.end()));
  EXPECT_NEAR(g.rows[0].carets.back(), want.back().pen * size + want.back().advance * size, 0.05f);
}

// HarfBuzz's glyphs of `text` in one direction, from the left.
std::vector<std::uint32_t> hb_glyphs(const std::string& text, bool rtl) {
  hb_blob_t* blob = hb_blob_create_from_file(kDejaVu);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, text.c_str(), int(text.size()), 0, int(text.size()));
  hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(font, buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  std::vector<std::uint32_t> out;
  for (unsigned k = 0; k < n; ++k) out.push_back(info[k].codepoint);
  hb_buffer_destroy(buf);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return out;
}

TEST_F(TextLayout, RightToLeftStretchesAreShapedPerScriptAndWrapInReadingOrder) {
  // Hebrew beside Arabic in one face and one right-to-left stretch: each
  // word in its script (the Arabic letters joined), the first word rightmost.
  const std::string hebrew(mixed_line::kHebrew), arabic(mixed_line::kArabic);
  Galley g = layout(fonts, job(hebrew + " " + arabic, "dejavu", 20));
  std::vector<std::uint32_t> ids;
  for (const PlacedGlyph& p : from_left(g.rows[0])) ids.push_back(p.glyph_id);
  std::vector<std::uint32_t> want = hb_glyphs(arabic, true), space = hb_glyphs(" ", false), word = hb_glyphs(hebrew, true);
  want.insert(want.end(), space.begin(), space.end());
  want.insert(want.end(), word.begin(), word.end());
  EXPECT_EQ(ids, want);

  // Wrapped: each row holds the words of its part of the text, the row's
  // first Hebrew word to the right of its second, the trailing space at the
  // row's right end as the carets have it.
  LayoutJob j = job("go " + hebrew + " " + hebrew + " " + hebrew + " end", "dejavu", 20);
  const Galley one = layout(fonts, job("go " + hebrew + " " + hebrew + " ", "dejavu", 20));
  j.wrap_width = one.rows[0].carets.back() + 1;
  g = layout(fonts, j);
  ASSERT_EQ(g.rows.size(), 2u);
  auto x_of = [&](const GalleyRow& row, std::size_t index) {
    for (const PlacedGlyph& p : row.glyphs)
      if (p.char_index == index) return p.pos.x;
    ADD_FAILURE() << "no glyph for character " << index;
    return 0.f;
  };
  const GalleyRow& first = g.rows[0];
  EXPECT_EQ(first.char_end, 13u);
  EXPECT_GT(x_of(first, 3), x_of(first, 8)) << "the first word reads from the right";
  EXPECT_GT(x_of(first, 3), x_of(first, 6)) << "its first letter rightmost";
  EXPECT_LT(x_of(first, 0), x_of(first, 8)) << "the left-to-right word before it stays left";
  EXPECT_NEAR(x_of(first, 12), first.carets[12], 0.01f) << "the space that ends the row stays at its end";
  EXPECT_LT(x_of(g.rows[1], 13), x_of(g.rows[1], 18)) << "the next row's text follows after";
}

TEST_F(TextLayout, DecorationsCoverRightToLeftWordsWhereTheyAreDrawn) {
  LayoutJob j;
  j.append("ab ", {.family = "dejavu", .size = 20});
  j.append(std::string(mixed_line::kHebrew), {.family = "dejavu", .size = 20, .underline = true});
  j.append(" " + std::string(mixed_line::kArabic) + " cd", {.family = "dejavu", .size = 20});
  const Galley g = layout(fonts, j);
  const TextDecoration* line = nullptr;
  for (const auto& d : g.decorations)
    if (d.kind == TextDecoration::Kind::Underline) line = &d;
  ASSERT_NE(line, nullptr);
  for (const PlacedGlyph& p : g.rows[0].glyphs) {
    const bool hebrew = p.char_index >= 3 && p.char_index < 7;
    const float right = p.pos.x + glyph_advance(*p.face, p.glyph_id, p.size);
    if (hebrew) {
      EXPECT_GE(p.pos.x, line->rect.min.x - 0.01f) << p.char_index;
      EXPECT_LE(right, line->rect.max.x + 0.01f) << p.char_index;
    } else {
      EXPECT_TRUE(right <= line->rect.min.x + 0.01f || p.pos.x >= line->rect.max.x - 0.01f) << p.char_index;
    }
  }
}

TEST_F(TextLayout, Utf8HelpersCountScalarValues) {
  const std::string s = "a\xF0\x9F\x98\x80" "b";
  EXPECT_EQ(utf8_length(s), 3u);
  EXPECT_EQ(utf8_offset(s, 2), 5u);
  EXPECT_EQ(u32_to_utf8(utf8_to_u32(s)), s);
}

TEST(Fonts, RefusesDamagedFontData) {
  FontSystem f;
  std::vector<std::uint8_t> junk(1000, 0x41);
  auto r = f.add_font_data("junk", junk);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, platform::ErrorKind::Damaged);
  EXPECT_FALSE(f.add_font_file("x", "/nonexistent/font.ttf"));
  EXPECT_FALSE(f.has_family("junk"));
}

TEST(Fonts, SystemFamilyFromFontconfig) {
  FontSystem f;
  ASSERT_TRUE(f.add_system_family("sans", "DejaVu Sans"));
  auto r = f.primary("sans", true, false);
  ASSERT_NE(r.face, nullptr);
  EXPECT_GE(face_weight(*r.face), 600);
  EXPECT_FALSE(f.add_system_family("none", "No Such Family Anywhere"));
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

FontBytes file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return font_bytes(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TEST(FontDefinitionsTest, OrderedFamiliesTakeTheFirstFontWithTheCharacter) {
  FontSystem f;
  f.set_system_fallback(false);
  FontDefinitions d;
  d.font_data["lib"] = {file_bytes(kLiberation)};
  d.font_data["dv-bold"] = {file_bytes(kDejaVuBold), 0, std::nullopt, 700};
  d.families[std::string(FontDefinitions::kProportional)] = {"lib", "dv-bold"};
  d.families["semibold"] = {"dv-bold"};
  ASSERT_TRUE(f.set_definitions(d));
  auto a = f.resolve("proportional", false, false, U'a');
  ASSERT_NE(a.face, nullptr);
  EXPECT_EQ(face_family(*a.face), "lib");
  auto snow = f.resolve("proportional", false, false, U'\u2603');
  EXPECT_EQ(face_family(*snow.face), "dv-bold") << "the next font has the snowman";
  auto sb = f.resolve("semibold", true, true, U'a');
  EXPECT_FALSE(sb.synthetic_bold);
  EXPECT_TRUE(sb.synthetic_italic);
  // An unknown family falls back to the proportional one.
  EXPECT_EQ(face_family(*f.resolve("doc:Calibri:00", false, false, U'a').face), "lib");
  // New definitions replace the old families.
  FontDefinitions d2;
  d2.font_data["lib"] = d.font_data["lib"];
  d2.families["other"] = {"lib"};
  ASSERT_TRUE(f.set_definitions(d2));
  EXPECT_FALSE(f.has_family("semibold"));
  EXPECT_TRUE(f.has_family("other"));
  // Damaged data is skipped and reported; the rest is installed.
  FontDefinitions bad = d2;
  bad.font_data["junk"] = {font_bytes(std::vector<std::uint8_t>(100, 7))};
  bad.families["other"] = {"junk", "lib"};
  EXPECT_FALSE(f.set_definitions(bad));
  EXPECT_EQ(face_family(*f.resolve("other", false, false, U'a').face), "lib");
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

class TextLayoutBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    fonts.set_system_fallback(false);
    ASSERT_TRUE(fonts.add_font_file("dejavu", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  }
  TextFormat fmt(float size = 16) {
    TextFormat f;
    f.family = "dejavu";
    f.size = size;
    return f;
  }
  FontSystem fonts;
};

TEST_F(TextLayoutBoxes, LeadingSpaceMovesTheSectionAndItsCaret) {
  LayoutJob plain, led;
  plain.append("ab", fmt());
  plain.append("cd", fmt(17));
  led = plain;
  led.sections[1].leading_space = 30;
  Galley a = layout(fonts, plain), b = layout(fonts, led);
  ASSERT_EQ(b.rows.size(), 1u);
  EXPECT_FLOAT_EQ(b.rows[0].carets[2], a.rows[0].carets[2] + 30) << "the caret before c stands after the space";
  EXPECT_FLOAT_EQ(b.rows[0].carets[1], a.rows[0].carets[1]);
  EXPECT_FLOAT_EQ(b.rows[0].glyphs[2].pos.x, a.rows[0].glyphs[2].pos.x + 30);
  EXPECT_NE(plain.hash(), led.hash());
}

TEST_F(TextLayoutBoxes, BoxesTakeTheirWidthAndWrapAsOneCharacter) {
  LayoutJob j;
  j.wrap_width = 100;
  j.append("a ", fmt());
  TextFormat tall = fmt();
  tall.line_height_px = 50;
  j.append("\xEF\xBF\xBC", tall);
  j.sections.back().box_width = 95;
  j.append(" b", fmt());
  Galley g = layout(fonts, j);
  ASSERT_EQ(g.rows.size(), 3u) << "the box fits neither behind the a nor before the b";
  EXPECT_EQ(g.rows[1].char_start, 2u);
  EXPECT_FLOAT_EQ(g.rows[1].carets[1] - g.rows[1].carets[0], 95);
  EXPECT_FLOAT_EQ(g.rows[1].rect.height(), 50);
  for (const auto& row : g.rows)
    for (const auto& gl : row.glyphs) EXPECT_NE(gl.char_index, 2u) << "a box draws no glyph";
}

TEST_F(TextLayoutBoxes, FirstRowMinimumHeightAndTabAdvance) {
  LayoutJob j;
  j.append("", fmt());
  j.first_row_min_height = 40;
  EXPECT_FLOAT_EQ(layout(fonts, j).rows[0].rect.height(), 40);
  LayoutJob t;
  t.append("a\tb", fmt());
  t.tab_advance = 0;
  Galley g = layout(fonts, t);
  EXPECT_FLOAT_EQ(g.rows[0].carets[2], g.rows[0].carets[1]);
  t.sections[0].format.letter_spacing = 0;
  LayoutJob four = t;
  four.tab_advance.reset();
  EXPECT_GT(layout(fonts, four).rows[0].carets[2], layout(fonts, four).rows[0].carets[1] + 10);
}

// A tab's gap as an extra advance lays out as the tab in a section of its
// own, widened by letter spacing, does: carets, glyphs and rows alike.
TEST_F(TextLayoutBoxes, ExtraAdvancesWidenCharactersAsLetterSpacingDoes) {
  for (float wrap : {std::numeric_limits<float>::infinity(), 60.f}) {
    for (bool edge_wrap : {false, true}) {
      LayoutJob one, split;
      for (LayoutJob* j : {&one, &split}) {
        j->wrap_width = wrap;
        j->tabs_at_edge_wrap = edge_wrap;
        j->tab_advance = 0;
      }
      one.append("ab\tcd\t\tef", fmt());
      one.extra_advances = {{2, 30}, {5, 12.5f}, {6, 40}};
      TextFormat tab = fmt();
      split.append("ab", fmt());
      for (auto [text, gap] : {std::pair{"\t", 30.f}, {"cd", 0.f}, {"\t", 12.5f}, {"\t", 40.f}, {"ef", 0.f}}) {
        tab.letter_spacing = gap;
        split.append(text, tab);
      }
      const Galley a = layout(fonts, one), b = layout(fonts, split);
      ASSERT_EQ(a.rows.size(), b.rows.size()) << wrap << " " << edge_wrap;
      for (std::size_t r = 0; r < a.rows.size(); ++r) {
        EXPECT_EQ(a.rows[r].char_start, b.rows[r].char_start) << wrap << " " << edge_wrap;
        EXPECT_EQ(a.rows[r].carets, b.rows[r].carets) << wrap << " " << edge_wrap;
        ASSERT_EQ(a.rows[r].glyphs.size(), b.rows[r].glyphs.size());
        for (std::size_t k = 0; k < a.rows[r].glyphs.size(); ++k)
          EXPECT_EQ(a.rows[r].glyphs[k].pos.x, b.rows[r].glyphs[k].pos.x);
      }
      LayoutJob none = one;
      none.extra_advances.clear();
      EXPECT_NE(none.hash(), one.hash());
      if (!std::isfinite(wrap)) {
        EXPECT_FLOAT_EQ(layout(fonts, none).rows[0].carets.back() + 82.5f, a.rows[0].carets.back());
      }
    }
  }
}

// The second galley of a layout done twice is the job's with the additions
// the first one led to; the first is the job's own.
TEST_F(TextLayoutBoxes, LayingOutTwiceGivesTheJobWithItsAdditions) {
  for (float wrap : {std::numeric_limits<float>::infinity(), 70.f}) {
    LayoutJob job;
    job.wrap_width = wrap;
    job.tab_advance = 0;
    job.append("\t", fmt());
    job.append("ab\tcd ef\tgh", fmt());
    LayoutAdditions add;
    add.spaces_before = {{1, 30}};
    add.advances = {{3, 25}, {9, 40}};
    std::size_t seen = 0;
    auto [first, second] = layout_twice(fonts, job, [&](const Galley& g) {
      seen = g.char_count;
      return add;
    });
    LayoutJob with = job;
    with.sections[1].leading_space += 30;
    with.extra_advances = add.advances;
    const Galley own = layout(fonts, job), want = layout(fonts, with);
    EXPECT_EQ(seen, 12u);
    for (auto [got, expected] : {std::pair{&first, &own}, {&second, &want}}) {
      ASSERT_EQ(got->rows.size(), expected->rows.size()) << wrap;
      for (std::size_t r = 0; r < got->rows.size(); ++r) {
        EXPECT_EQ(got->rows[r].char_start, expected->rows[r].char_start) << wrap;
        EXPECT_EQ(got->rows[r].carets, expected->rows[r].carets) << wrap;
        EXPECT_EQ(got->rows[r].glyphs.size(), expected->rows[r].glyphs.size()) << wrap;
      }
    }
    EXPECT_GT(second.rows[0].carets[1], first.rows[0].carets[1] + 29) << "room before the a";
  }
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

// Word processors' line spacing: rows exactly as high as asked, at least as
// high (the room above the text) or shrunk by a factor, rows stacked without gaps.
TEST_F(TextLayout, RowSpacingRules) {
  LayoutJob natural = job("a\nb\nc");
  const Galley n = layout(fonts, natural);
  ASSERT_EQ(n.rows.size(), 3u);
  const float h = n.rows[0].rect.height(), above = n.rows[0].baseline - n.rows[0].rect.min.y;
  struct Case {
    RowSpacing rule;
    float value;
    float height;                    // of every row
    float first_above, later_above;  // baseline below the row's top
    const char* why;
  };
  const Case cases[] = {
      {RowSpacing::Exact, 10, 10, 8, 8, "exact rows shrink below the text, baseline at 80 %"},
      {RowSpacing::Exact, 40, 40, 32, 32, "exact rows grow, baseline at 80 %"},
      {RowSpacing::AtLeast, 5, h, above, above, "at least less than the text keeps the text's height"},
      {RowSpacing::AtLeast, 40, 40, above + 40 - h, above + 40 - h, "the extra room lies above the text"},
      {RowSpacing::Scaled, 0.5f, h * 0.5f, above * 0.5f, h * 0.5f - (h - above), "later rows keep the text on the bottom"},
  };
  for (const Case& c : cases) {
    LayoutJob j = natural;
    j.row_rule = c.rule;
    j.row_spacing = c.value;
    EXPECT_NE(j.hash(), natural.hash()) << c.why;
    const Galley g = layout(fonts, j);
    ASSERT_EQ(g.rows.size(), 3u) << c.why;
    float y = 0;
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
      const GalleyRow& row = g.rows[r];
      EXPECT_NEAR(row.rect.min.y, y, 1e-3) << c.why;
      EXPECT_NEAR(row.rect.height(), c.height, 1e-3) << c.why;
      EXPECT_NEAR(row.baseline - row.rect.min.y, r == 0 ? c.first_above : c.later_above, 1e-3) << c.why;
      ASSERT_FALSE(row.glyphs.empty());
      EXPECT_NEAR(row.glyphs[0].pos.y, row.baseline, 1e-3) << c.why;
      y = row.rect.max.y;
    }
    EXPECT_NEAR(g.size.y, y, 1e-3) << c.why;
  }
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

// ---------------------------------------------------------------------------
// Long texts a part at a time

// The same rows, glyphs, carets, decorations and caret stops.
// Heights within `tol`: an edit moves the rows after it by adding to their
// places, which rounds otherwise than adding up their heights.
void expect_same(const Galley& got, const Galley& want, const std::string& why, float tol = 0) {
  ASSERT_EQ(got.rows.size(), want.rows.size()) << why;
  EXPECT_EQ(got.text, want.text) << why;
  EXPECT_EQ(got.char_count, want.char_count) << why;
  EXPECT_EQ(got.caret_stop, want.caret_stop) << why;
  EXPECT_NEAR(got.size.x, want.size.x, 1e-3) << why;
  EXPECT_NEAR(got.size.y, want.size.y, tol) << why;
  for (std::size_t r = 0; r < got.rows.size(); ++r) {
    const GalleyRow &a = got.rows[r], &b = want.rows[r];
    ASSERT_EQ(a.char_start, b.char_start) << why << ", row " << r;
    ASSERT_EQ(a.char_end, b.char_end) << why << ", row " << r;
    EXPECT_EQ(a.ends_with_newline, b.ends_with_newline) << why << ", row " << r;
    EXPECT_NEAR(a.rect.min.y, b.rect.min.y, tol) << why << ", row " << r;
    EXPECT_NEAR(a.rect.max.y, b.rect.max.y, tol) << why << ", row " << r;
    EXPECT_NEAR(a.rect.min.x, b.rect.min.x, 1e-3) << why << ", row " << r;
    EXPECT_NEAR(a.baseline, b.baseline, tol) << why << ", row " << r;
    ASSERT_EQ(a.carets.size(), b.carets.size()) << why << ", row " << r;
    for (std::size_t k = 0; k < a.carets.size(); ++k) ASSERT_NEAR(a.carets[k], b.carets[k], 1e-3) << why << ", row " << r;
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size()) << why << ", row " << r;
    for (std::size_t k = 0; k < a.glyphs.size(); ++k) {
      ASSERT_EQ(a.glyphs[k].glyph_id, b.glyphs[k].glyph_id) << why << ", row " << r;
      ASSERT_EQ(a.glyphs[k].char_index, b.glyphs[k].char_index) << why << ", row " << r;
      ASSERT_NEAR(a.glyphs[k].pos.x, b.glyphs[k].pos.x, 1e-3) << why << ", row " << r;
      ASSERT_NEAR(a.glyphs[k].pos.y, b.glyphs[k].pos.y, tol) << why << ", row " << r;
    }
  }
  ASSERT_EQ(got.decorations.size(), want.decorations.size()) << why;
  for (std::size_t k = 0; k < got.decorations.size(); ++k) {
    EXPECT_EQ(got.decorations[k].kind, want.decorations[k].kind) << why;
    EXPECT_NEAR(got.decorations[k].rect.min.y, want.decorations[k].rect.min.y, tol) << why;
    EXPECT_NEAR(got.decorations[k].rect.min.x, want.decorations[k].rect.min.x, 1e-3) << why;
    EXPECT_NEAR(got.decorations[k].rect.max.x, want.decorations[k].rect.max.x, 1e-3) << why;
  }
}

// Words of a few lengths, `words` of them, some runs underlined or larger.
LayoutJob long_job(std::size_t words, Align align = Align::Left, float wrap = 420) {
  static const char* const kWords[] = {"lorem", "ipsum", "Straße", "sit", "amet", "consectetur", "AVATAR", "To", "–"};
  LayoutJob j;
  j.default_format.family = "dejavu";
  j.default_format.size = 15;
  j.wrap_width = wrap;
  j.align = align;
  j.first_row_min_height = 40;
  TextFormat plain = j.default_format, under = plain, big = plain;
  under.underline = true;
  under.background = Color32{255, 255, 0, 255};
  big.size = 22;
  std::string run;
  for (std::size_t k = 0; k < words; ++k) {
    run += kWords[(k * 7 + k / 5) % 9];
    run += ' ';
    if (k % 997 == 996) {
      j.append(run, k % 2 ? under : big);
      run.clear();
    } else if (k % 331 == 330) {
      j.append(run, plain);
      run.clear();
    }
  }
  j.append(run + "Ende.", plain);
  j.sections[0].leading_space = 25;
  return j;
}

TEST_F(TextLayout, ALongTextLaidOutInPartsHasTheRowsOfTheWhole) {
  for (Align align : {Align::Left, Align::Center, Align::Justify}) {
    const LayoutJob j = long_job(4000, align);
    ASSERT_GT(j.text.size(), 20'000u);
    const Galley whole = layout(fonts, j);
    const Galley parts = layout_in_parts(fonts, j);
    ASSERT_GT(whole.rows.size(), 100u);
    expect_same(parts, whole, "in parts, alignment " + std::to_string(int(align)));
    // Bit by bit, as frames lay it out: the rows so far are the first rows.
    Galley g;
    std::size_t calls = 0;
    PartLayout r = PartLayout::More;
    while (r == PartLayout::More) {
      r = extend_layout(fonts, j, g, 3000);
      ++calls;
      ASSERT_NE(r, PartLayout::Unsupported);
      ASSERT_LE(g.rows.size(), whole.rows.size());
      ASSERT_EQ(g.char_count, r == PartLayout::Done ? whole.char_count : whole.rows[g.rows.size()].char_start);
      ASSERT_EQ(g.caret_stop.size(), g.char_count + 1);
    }
    EXPECT_GT(calls, 5u);
    expect_same(g, whole, "bit by bit, alignment " + std::to_string(int(align)));
  }
  // What parts cannot take is laid out whole.
  LayoutJob unwrapped = long_job(100);
  unwrapped.wrap_width = std::numeric_limits<float>::infinity();
  Galley g;
  EXPECT_EQ(extend_layout(fonts, unwrapped, g, 100), PartLayout::Unsupported);
  LayoutJob hebrew = long_job(2000);
  hebrew.text.replace(9000, 10, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D  ");
  EXPECT_EQ(layout_in_parts(fonts, hebrew).rows.size(), layout(fonts, hebrew).rows.size());
}

// The job with `removed` bytes at `at` replaced by `added`, its sections
// moved as an edit moves them.
LayoutJob edited(const LayoutJob& before, std::size_t at, std::size_t removed, const std::string& added) {
  LayoutJob after = before;
  after.text.replace(at, removed, added);
  const std::ptrdiff_t shift = std::ptrdiff_t(added.size()) - std::ptrdiff_t(removed);
  for (LayoutSection& s : after.sections) {
    if (s.byte_start > at) s.byte_start = std::size_t(std::ptrdiff_t(s.byte_start) + shift);
    if (s.byte_end > at || (s.byte_end == at && &s == &after.sections.back()))
      s.byte_end = std::size_t(std::ptrdiff_t(s.byte_end) + shift);
  }
  return after;
}

// The same edit as its caller tells it.
TextEdit text_edit(const LayoutJob& before, std::size_t at, std::size_t removed, const std::string& added) {
  return {at, removed, added.size(), utf8_length(std::string_view(before.text).substr(0, at)),
          utf8_length(std::string_view(before.text).substr(at, removed))};
}

// An edit lays out again only rows near it; the galley then equals the new
// text's layout: typing, deleting, pasting, at the start, inside a row, at
// a row's start, at a run's boundary, at the end. So it does told where the
// edit wrote, and within a reach, where the rows further on are dropped and
// come again part by part.
TEST_F(TextLayout, AnEditOfALongTextLaysOutItsRowsAgain) {
  const LayoutJob before = long_job(5000, Align::Justify);
  const Galley whole = layout_in_parts(fonts, before);
  const std::size_t row_start = whole.rows[40].char_start;
  const std::size_t row_start_byte = utf8_offset(before.text, row_start);
  const std::size_t boundary = before.sections[3].byte_start;
  std::size_t wide = 0;  // a run long enough to lose a stretch of rows
  while (before.sections[wide].byte_end - before.sections[wide].byte_start < 2000) ++wide;
  struct Edit {
    std::size_t at, removed;
    std::string added;
    const char* why;
  };
  const Edit edits[] = {
      {0, 0, "N", "a letter typed at the start"},
      {1000, 0, "x", "a letter typed inside a row"},
      {row_start_byte, 0, "Wortanfang ", "a word typed at a row's start"},
      {row_start_byte, 6, "", "a word deleted at a row's start"},
      {boundary, 0, "zz", "typed at a run's boundary"},
      {5000, 1, "", "one letter deleted"},
      {before.sections[wide].byte_start + 100, 1700, "", "a stretch deleted: rows move up"},
      {8000, 0, std::string(500, 'w') + " ", "a long word pasted"},
      {before.text.size() - 3, 0, " und so weiter", "typed near the end"},
      {before.text.size(), 0, " Schluss", "typed at the end"},
  };
  for (const Edit& e : edits) {
    const LayoutJob after = edited(before, e.at, e.removed, e.added);
    const Galley fresh = layout_in_parts(fonts, after);
    Galley g = whole;
    ASSERT_EQ(relayout_edit(fonts, before, after, g), PartLayout::Done) << e.why;
    expect_same(g, fresh, e.why, 0.01f);
    Galley told = whole;
    ASSERT_EQ(relayout_edit(fonts, after, text_edit(before, e.at, e.removed, e.added), told), PartLayout::Done)
        << e.why;
    expect_same(told, fresh, e.why, 0.01f);
    Galley near = whole;
    PartLayout r = relayout_edit(fonts, after, text_edit(before, e.at, e.removed, e.added), near, 2000);
    if (r == PartLayout::More) {
      EXPECT_LT(near.text.size(), whole.text.size() / 2) << e.why << ": the rows far past the edit come later";
      EXPECT_EQ(near.text, after.text.substr(0, near.text.size())) << e.why;
      EXPECT_EQ(near.caret_stop.size(), near.char_count + 1) << e.why;
    }
    while (r == PartLayout::More) r = extend_layout(fonts, after, near, 3000);
    ASSERT_EQ(r, PartLayout::Done) << e.why;
    expect_same(near, fresh, e.why, 0.01f);
  }
  // A change of format is not an edit of the text.
  LayoutJob bigger = before;
  bigger.sections[2].format.size = 30;
  Galley g = whole;
  EXPECT_EQ(relayout_edit(fonts, before, bigger, g), PartLayout::Unsupported);
  expect_same(g, whole, "left as it was");
}

// The rows past an edit's reach are kept, not laid out again: growing on
// takes them back, moved, and the galley equals the new text's layout. So
// it does after a second edit among the rows laid out again (the kept
// rows move once more), and after one past them, which drops them.
TEST_F(TextLayout, RowsPastAnEditsReachAreTakenBackMoved) {
  const LayoutJob before = long_job(5000, Align::Justify);
  const Galley whole = layout_in_parts(fonts, before);
  struct Second {
    std::ptrdiff_t at;  // from the first edit's end; none: no second edit
    std::size_t removed;
    std::string added;
    bool kept;  // the kept rows stay after it
    const char* why;
  };
  const Second seconds[] = {
      {-1, 0, "", true, "one edit"},
      {0, 0, "ab", true, "typed on"},
      {-2, 2, "", true, "deleted back over it"},
      {0, 0, "weit", false, "typed past the rows laid out again, near the end"},
  };
  for (const Second& e : seconds) {
    SCOPED_TRACE(e.why);
    const std::size_t first = 1000;
    const LayoutJob once = edited(before, first, 0, "x");
    Galley g = whole;
    ASSERT_EQ(relayout_edit(fonts, once, text_edit(before, first, 0, "x"), g, 2000), PartLayout::More);
    EXPECT_FALSE(g.kept.empty());
    LayoutJob now = once;
    if (e.at != -1) {
      const std::size_t at = e.kept ? std::size_t(std::ptrdiff_t(first + 1) + e.at) : once.text.size() - 100;
      ASSERT_LT(at, once.text.size());
      now = edited(once, at, e.removed, e.added);
      ASSERT_EQ(relayout_edit(fonts, now, text_edit(once, at, e.removed, e.added), g, 2000), PartLayout::More);
      EXPECT_EQ(!g.kept.empty(), e.kept);
    }
    // A copy grows on alike from the rows both share.
    Galley copy = g;
    for (Galley* grown : {&g, &copy}) {
      PartLayout r = PartLayout::More;
      while (r == PartLayout::More) r = extend_layout(fonts, now, *grown, grown == &g ? 1 : 3000);
      ASSERT_EQ(r, PartLayout::Done);
      EXPECT_TRUE(grown->kept.empty());
      expect_same(*grown, layout_in_parts(fonts, now), e.why, 0.01f);
    }
  }
}

// Rows full alike (one word after another of the same width): a letter
// typed at the start pushes a word on through every row. The edit stops a
// little past the change, and the rest is laid out part by part as a new
// text is.
TEST_F(TextLayout, AnEditThatMovesEveryRowStopsAndGoesOnInParts) {
  LayoutJob before;
  before.default_format.family = "dejavu";
  before.default_format.size = 15;
  before.default_format.kerning = false;
  // Ten words to a row and no room to spare.
  before.text = "word word";
  const Galley two = layout(fonts, before);
  const float step = two.rows[0].carets[5] - two.rows[0].carets[0];
  const float space = two.rows[0].carets[5] - two.rows[0].carets[4];
  before.wrap_width = 10 * step - space + 0.01f;
  std::string words;
  for (int k = 0; k < 6000; ++k) words += "word ";
  before.text = words;
  const Galley whole = layout_in_parts(fonts, before);
  LayoutJob after = before;
  after.text.replace(0, 0, "w");
  Galley g = whole;
  ASSERT_EQ(relayout_edit(fonts, before, after, g, 2000), PartLayout::More);
  EXPECT_LT(g.char_count, 10'000u) << "the edit laid out rows near it only";
  EXPECT_GT(g.char_count, 2000u);
  PartLayout r = PartLayout::More;
  while (r == PartLayout::More) r = extend_layout(fonts, after, g, 1);
  ASSERT_EQ(r, PartLayout::Done);
  expect_same(g, layout_in_parts(fonts, after), "grown on", 0.01f);
}

// A text laid out so far (its pages still being counted): an edit among its
// rows lays out again only those it reaches and moves the others, as far as
// its reach (those further come again later); one past them changes no row.
// Grown on, the galley equals the new text's layout.
TEST_F(TextLayout, AnEditOfATextLaidOutSoFarKeepsItsRows) {
  const LayoutJob before = long_job(5000, Align::Justify);
  Galley so_far;
  ASSERT_EQ(extend_layout(fonts, before, so_far, 12'000), PartLayout::More);
  const std::size_t laid = so_far.text.size();
  ASSERT_GT(so_far.rows.size(), 60u);
  struct Edit {
    std::size_t at, removed;
    std::string added;
    std::size_t reach;
    std::size_t rows_at_least;  // the galley's rows right after the edit
    bool cut;                   // the rows past the reach come later
    const char* why;
  };
  const std::size_t all = so_far.rows.size();
  const Edit edits[] = {
      {0, 0, "N", 2000, 10, true, "a letter typed at the start: every row moves, as far as the reach"},
      {laid / 2, 0, "x", 100'000, all, false, "a letter typed among the rows"},
      {laid / 8, 0, "x", 2000, 10, true, "a letter typed among the rows, rows moved as far as the reach"},
      {laid / 3, 7, "", 2000, 10, false, "a word deleted among the rows"},
      {laid - 2, 0, "zz", 2000, all, false, "typed just before the rows end"},
      {laid + 3000, 0, "weiter ", 2000, all, false, "typed past the rows"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.why);
    const LayoutJob after = edited(before, e.at, e.removed, e.added);
    for (const bool told : {false, true}) {
      SCOPED_TRACE(told ? "told where the edit wrote" : "compared");
      Galley g = so_far;
      ASSERT_EQ(told ? relayout_edit(fonts, after, text_edit(before, e.at, e.removed, e.added), g, e.reach)
                     : relayout_edit(fonts, before, after, g, e.reach),
                PartLayout::More);
      EXPECT_GE(g.rows.size(), e.rows_at_least);
      if (e.cut) {
        EXPECT_LT(g.rows.size(), all / 2) << "the rows past the reach come later";
      }
      EXPECT_EQ(g.caret_stop.size(), g.char_count + 1);
      EXPECT_EQ(g.text, after.text.substr(0, g.text.size()));
      PartLayout r = PartLayout::More;
      while (r == PartLayout::More) r = extend_layout(fonts, after, g, 3000);
      ASSERT_EQ(r, PartLayout::Done);
      expect_same(g, layout_in_parts(fonts, after), e.why, 0.01f);
    }
  }
}

}  // namespace
}  // namespace gui
