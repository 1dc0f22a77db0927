#include "vantrel/layout/lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "vantrel/layout/tests/fixture.hpp"

namespace vantrel_layout {
namespace {

using testing::fonts;
using vantrel_doc::Document;
using vantrel_doc::Paragraph;
using vantrel_doc::ParagraphStyle;

LaidLines lines(const Document& doc, const Paragraph& p, float width = 400, std::optional<PageNumbers> n = {}) {
  return layout_lines(fonts().system, fonts().set, doc, p, width, 0, 1, n);
}

// x where char `k` of the only row starts.
float caret(const LaidLines& l, std::size_t k) { return l.galley->rows.at(0).carets.at(k); }

TEST(Lines, StyleSizesRoundHalvesAwayFromZero) {
  struct Row {
    ParagraphStyle style;
    float size;
  } rows[] = {{ParagraphStyle::Heading1, 18}, {ParagraphStyle::Title, 28}, {ParagraphStyle::Heading2, 14},
              {ParagraphStyle::Code, 10},     {ParagraphStyle::Normal, 11}, {ParagraphStyle::Heading3, 12}};
  for (const auto& r : rows) EXPECT_EQ(style_look(r.style, 11).size, r.size) << int(r.style);
  Document doc;
  Paragraph code = testing::para("x", ParagraphStyle::Code);
  EXPECT_EQ(run_font(fonts().system, fonts().set, doc, code, code.runs[0].format, 1).format.family.substr(0, 11),
            "Courier New");
  code.runs[0].format.font = vantrel_doc::SharedText("Georgia");
  code.runs[0].format.size = 20;
  auto look = run_font(fonts().system, fonts().set, doc, code, code.runs[0].format, 1);
  EXPECT_NE(look.format.family.substr(0, 11), "Courier New") << "a run's own font wins over the Code style";
  EXPECT_FLOAT_EQ(look.full_size, 20);
}

TEST(Lines, LinksAndSuperscript) {
  Document doc;
  Paragraph p = testing::para("x");
  p.runs[0].format.link = vantrel_doc::SharedText("https://example.org");
  auto link = run_font(fonts().system, fonts().set, doc, p, p.runs[0].format, 1).format;
  EXPECT_EQ(link.color, (gui::Color32{0x05, 0x63, 0xC1, 255}));
  EXPECT_TRUE(link.underline);
  p.runs[0].format.color = vantrel_doc::Rgb{200, 0, 0};
  EXPECT_EQ(run_font(fonts().system, fonts().set, doc, p, p.runs[0].format, 1).format.color, (gui::Color32{200, 0, 0, 255}));
  p.runs[0].format.vert_align = vantrel_doc::VertAlign::Superscript;
  auto sup = run_font(fonts().system, fonts().set, doc, p, p.runs[0].format, 1);
  EXPECT_FLOAT_EQ(sup.format.size, 11 * 0.65f);
  auto full = run_font(fonts().system, fonts().set, doc, p, {}, 1);
  EXPECT_FLOAT_EQ(sup.line_height, full.line_height) << "the row keeps the full size's height";
}

TEST(Lines, SmallCapsAndCaps) {
  Document doc;
  Paragraph p = testing::para("Hello stra\xC3\x9F" "e");
  p.runs[0].format.small_caps = true;
  LaidLines l = lines(doc, p);
  EXPECT_EQ(l.galley->text, "HELLO STRA\xC3\x9F" "E") << "ß has no one-character upper case";
  Paragraph c = testing::para("a\xC3\x9F");
  c.runs[0].format.caps = true;
  EXPECT_EQ(lines(doc, c).galley->text, "A\xC3\x9F");
}

TEST(Lines, DefaultAndExplicitTabStops) {
  Document doc;
  struct Row {
    float start, stop_pos;  // where the tab starts; an explicit stop (0: none)
    float end;
  } rows[] = {{30, 0, 35.433f}, {35, 0, 35.433f}, {36, 0, 70.866f}, {39.5f, 40, 70.866f}, {10, 40, 40}};
  for (const auto& r : rows) {
    Paragraph p = testing::para("\tx");
    p.indent_first = r.start;
    if (r.stop_pos > 0) p.tabs.push_back({r.stop_pos, vantrel_doc::TabAlign::Left, false});
    EXPECT_NEAR(caret(lines(doc, p), 1), r.end, 0.01) << r.start;
  }
}

TEST(Lines, RightStopWithLeaderAndCentredParagraphs) {
  Document doc;
  Paragraph p = testing::para("ab\t12");
  p.tabs.push_back({400, vantrel_doc::TabAlign::Right, true});
  LaidLines l = lines(doc, p, 450);
  EXPECT_NEAR(caret(l, 5), 400, 0.05) << "the text after a right stop ends there";
  ASSERT_EQ(l.leaders.size(), 1u);
  EXPECT_NEAR(l.leaders[0].x0, caret(l, 2) + 3, 0.05);
  EXPECT_NEAR(l.leaders[0].x1, caret(l, 3) - 3, 0.05);
  p.align = vantrel_doc::Alignment::Center;
  LaidLines c = lines(doc, p, 450);
  EXPECT_LT(c.galley->rows[0].carets[5] - c.galley->rows[0].carets[0], 100) << "no stops in centred text";
}

TEST(Lines, AWordFilesTabWithNoRoomLeftStartsTheNextRow) {
  // "12" ends at the right edge at a right stop there: a tab after it moves
  // to the next row in a Word file, as LibreOffice lays it out, with the text
  // after it; the program's own documents let it hang. A tab with room left
  // stays in its row.
  Document own, word;
  word.file_styles.emplace();
  word.file_styles->styles[0].id = vantrel_doc::SharedText("Normal");
  struct Case {
    const char* text;
    std::size_t word_rows, own_rows;
  } cases[] = {{"ab\t12\t", 2, 1}, {"ab\t12\tcd", 2, 2}, {"ab\t12", 1, 1}, {"ab\t", 1, 1}};
  for (const auto& c : cases) {
    Paragraph p = testing::para(c.text);
    p.tabs.push_back({400, vantrel_doc::TabAlign::Right, false});
    const LaidLines w = lines(word, p), o = lines(own, p);
    EXPECT_EQ(w.galley->rows.size(), c.word_rows) << c.text;
    EXPECT_EQ(o.galley->rows.size(), c.own_rows) << c.text;
    if (w.galley->rows[0].carets.size() > 5) { EXPECT_NEAR(w.galley->rows[0].carets[5], 400, 0.05) << c.text; }
  }
}

TEST(Lines, AWordFilesJustifiedRowEndingInALineBreakIsSpread) {
  // "a b c" ended by a line break, then a last row: a Word file spreads the
  // first row over the width, as LibreOffice does; the program's own
  // documents leave it; neither spreads the paragraph's last row.
  Paragraph p = testing::para("a b c\nd e");
  p.align = vantrel_doc::Alignment::Justify;
  Document own, word;
  word.file_styles.emplace();
  word.file_styles->styles[0].id = vantrel_doc::SharedText("Normal");
  const LaidLines o = lines(own, p), w = lines(word, p);
  ASSERT_EQ(w.galley->rows.size(), 2u);
  EXPECT_NEAR(w.galley->rows[0].carets.at(5), 400, 0.5) << "c ends at the right edge";
  EXPECT_LT(o.galley->rows[0].carets.at(5), 100);
  EXPECT_LT(w.galley->rows[1].carets.back(), 100);
}

TEST(Lines, AWordFilesSpacesAndTabsDoNotMakeTheirRowTaller) {
  // 9 pt text with a 24 pt blank after, between or before it, or a 24 pt tab:
  // in a Word file the row is as high as the text alone, as LibreOffice lays
  // it out; the program's own documents count the blank.
  Document own, word;
  word.file_styles.emplace();
  word.file_styles->styles[0].id = vantrel_doc::SharedText("Normal");
  auto run = [](const char* text, float size) {
    vantrel_doc::TextRun r;
    r.text = text;
    r.format.size = size;
    return r;
  };
  auto of = [](std::vector<vantrel_doc::TextRun> runs) {
    Paragraph p;
    p.runs = std::move(runs);
    return p;
  };
  const float small = lines(word, of({run("small", 9)})).galley->rows.at(0).rect.height();
  const float big = lines(word, of({run("small", 24)})).galley->rows.at(0).rect.height();
  ASSERT_GT(big, small + 10);
  const std::vector<std::vector<vantrel_doc::TextRun>> cases = {
      {run("small", 9), run(" ", 24)},
      {run("small", 9), run(" ", 24), run("small", 9)},
      {run(" ", 24), run("small", 9)},
      {run("small", 9), run("\t", 24), run("small", 9)},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const LaidLines w = lines(word, of(cases[k])), o = lines(own, of(cases[k]));
    ASSERT_EQ(w.galley->rows.size(), 1u) << k;
    EXPECT_NEAR(w.galley->rows[0].rect.height(), small, 0.01) << k;
    EXPECT_GT(o.galley->rows.at(0).rect.height(), small + 10) << k;
  }
  // A paragraph of nothing but blanks is as tall as its own font, whatever
  // size its blanks have; an empty one keeps its run's height.
  const float own_font = lines(word, of({vantrel_doc::TextRun::make("small")})).galley->rows.at(0).rect.height();
  ASSERT_LT(own_font, big - 10);
  for (const auto& blanks : std::vector<std::vector<vantrel_doc::TextRun>>{
           {run(" ", 24)}, {run("  ", 24), run("", 9)}, {run("\t", 24)}, {run(" ", 9), run(" ", 24)}})
    EXPECT_NEAR(lines(word, of(blanks)).galley->rows.at(0).rect.height(), own_font, 0.01) << blanks.size();
  EXPECT_NEAR(lines(word, of({run("", 24)})).galley->rows.at(0).rect.height(), big, 0.01);
  EXPECT_GE(lines(own, of({run(" ", 24)})).galley->rows.at(0).rect.height(), big);
}

TEST(Lines, PicturesTakeTheirWidthAndFitTheColumn) {
  Document doc;
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
  auto wide = vantrel_doc::Picture::from_bytes(png, 600, 300);
  Paragraph p = testing::para("a");
  vantrel_doc::TextRun run;
  run.text = std::string(vantrel_doc::kObjectReplacement);
  run.picture = wide;
  p.runs.push_back(run);
  p.runs.push_back(run);
  LaidLines l = lines(doc, p, 400);
  ASSERT_EQ(l.galley->rows.size(), 3u) << "each picture on a row of its own";
  EXPECT_FLOAT_EQ(l.galley->rows[1].carets[1] - l.galley->rows[1].carets[0], 400);
  // A picture row is as tall as the picture, as LibreOffice lays it out.
  EXPECT_FLOAT_EQ(l.galley->rows[1].rect.height(), 200);
  auto slots = picture_slots(p, 400, 1);
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[1].offset, 2u);
  EXPECT_FLOAT_EQ(slots[1].width, 400);
}

TEST(Lines, AWordFilesPictureRowsKeepTheirLineSpacingBelowThePicture) {
  // Two pictures of a Word file's paragraph, each filling its row: under
  // 1.5 line spacing every row is the picture and half the font's height
  // below it, as LibreOffice lays such rows out; under single spacing just
  // the picture.
  Document word;
  word.file_styles.emplace();
  word.file_styles->styles[0].id = vantrel_doc::SharedText("Normal");
  Paragraph p;
  vantrel_doc::TextRun run = vantrel_doc::TextRun::make(std::string(vantrel_doc::kObjectReplacement));
  run.picture = vantrel_doc::Picture::from_bytes({0x89, 'P', 'N', 'G', 0, 0, 0, 0}, 400, 100);
  p.runs = {run, run};
  p.line_spacing = 1;
  const LaidLines single = lines(word, p, 400);
  p.line_spacing = 1.5f;
  const LaidLines wide = lines(word, p, 400);
  ASSERT_EQ(single.galley->rows.size(), 2u);
  ASSERT_EQ(wide.galley->rows.size(), 2u);
  for (std::size_t r = 0; r < 2; ++r) {
    const gui::GalleyRow &s = single.galley->rows[r], &w = wide.galley->rows[r];
    EXPECT_NEAR(s.rect.height(), 100, 0.05) << r;
    EXPECT_NEAR(w.baseline - w.rect.min.y, 100, 0.05) << r << ": the picture at the row's top";
    EXPECT_GT(w.rect.height(), 100 + 4) << r;
    EXPECT_LT(w.rect.height(), 100 + 10) << r;
  }
}

TEST(Lines, EmptyParagraphHasItsFirstRunsHeight) {
  Document doc;
  Paragraph p = testing::para("");
  p.runs[0].format.size = 30;
  LaidLines l = lines(doc, p);
  ASSERT_EQ(l.galley->rows.size(), 1u);
  EXPECT_GT(l.galley->rows[0].rect.height(), 30);
}

TEST(Lines, PageFieldsShowNumbersAndMapOffsets) {
  Document doc;
  Paragraph p = testing::para("Page ");
  vantrel_doc::TextRun f;
  f.text = "1";
  f.field = vantrel_doc::FieldKind::Page;
  p.runs.push_back(f);
  p.runs.push_back(vantrel_doc::TextRun::make(" end"));
  LaidLines l = lines(doc, p, 400, PageNumbers{123, 200});
  EXPECT_EQ(l.galley->text, "Page 123 end");
  EXPECT_EQ(para_to_galley(l.fields, 6), 8u);
  EXPECT_EQ(galley_to_para(l.fields, 8), 6u);
  EXPECT_EQ(galley_to_para(l.fields, 6), 6u) << "inside the field: onto its stored text";
  EXPECT_EQ(galley_to_para(l.fields, 12), 10u) << "never past the paragraph";
  EXPECT_EQ(lines(doc, p).galley->text, "Page 1 end") << "without numbers the stored text";
}

// A key's splice makes the job that building it anew makes, in a copy and
// in place; where more than the text changes there is none.
TEST(Lines, AJobMadeFromTheSpliceEqualsOneBuiltAnew) {
  const std::string words = [] {
    std::string t;
    while (t.size() < 40'000) t += "Ein Wort und noch eines, ";
    return t;
  }();
  Document own, word;
  word.file_styles.emplace();
  word.file_styles->styles[0].id = vantrel_doc::SharedText("Normal");
  Paragraph two = testing::para(words);
  two.runs.push_back(vantrel_doc::TextRun::make("fett", {}));
  two.runs.back().format.bold = true;
  struct Row {
    const char* why;
    const Document* doc;
    Paragraph p;
    std::size_t byte, removed;
    std::string added;
    bool made;
  } rows[] = {
      {"a key at the start", &own, testing::para(words), 0, 0, "N", true},
      {"a key in the middle", &own, testing::para(words), 20'000, 0, "\xC3\xA4", true},
      {"a key at the end", &own, testing::para(words), words.size(), 0, ".", true},
      {"a word deleted", &own, testing::para(words), 100, 5, "", true},
      {"a key in a Word file", &word, testing::para(words), 7, 0, "x", true},
      {"a deletion in a Word file may leave blanks alone", &word, testing::para(words), 7, 3, "", false},
      {"a tab typed", &own, testing::para(words), 7, 0, "\t", false},
      {"a paragraph of two runs", &own, two, 7, 0, "x", false},
  };
  auto& f = fonts();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    const vantrel_doc::ParagraphList was{r.p};
    vantrel_doc::ParagraphList now = was;
    now.splice_run_text(0, 0, r.byte, r.removed, r.added, 0, 0);
    const Paragraph& typed = std::as_const(now)[0];
    const vantrel_doc::TextSplice* edit = typed.splice.from(was.stamp(0));
    ASSERT_TRUE(edit);
    const LineJob before = line_job(f.system, f.set, *r.doc, was[0], 400, 1, std::nullopt);
    const LineJob anew = line_job(f.system, f.set, *r.doc, typed, 400, 1, std::nullopt);
    const std::optional<LineJob> made = spliced_line_job(before, typed, *edit);
    LineJob in_place = before;
    const bool spliced = splice_line_job(in_place, typed, *edit);
    ASSERT_EQ(made.has_value(), r.made);
    ASSERT_EQ(spliced, r.made);
    if (!r.made) {
      EXPECT_TRUE(in_place.job == before.job) << "left as it was";
      continue;
    }
    for (const LineJob* j : {&*made, static_cast<const LineJob*>(&in_place)}) {
      EXPECT_TRUE(j->job == anew.job);
      EXPECT_EQ(j->row_spacing, anew.row_spacing);
      EXPECT_EQ(j->word_file, anew.word_file);
      EXPECT_EQ(j->blanks_only, anew.blanks_only);
    }
  }
}

}  // namespace
}  // namespace vantrel_layout
