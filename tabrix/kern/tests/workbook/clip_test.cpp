/*
 * Checks the way of cells through a clip: copy_cells takes an area's cells and its tab-separated
 * text, and paste_cells, paste_text or paste_grid write them elsewhere and return the area they
 * wrote. Formula results reach copy and paste through a lookup callback, left as {} where a test
 * does not need them. A cut is a copied clip whose cut field the test sets before pasting. The
 * number after the callback in paste_cells matches the index of the sheet the clip was copied
 * from.
 */
#include "tabrix/kern/workbook/clip.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/area_edits.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

constexpr std::int32_t kYear = 2026;

TEST(ParseTsv, Table) {
  struct Row {
    std::string text;
    TextGrid grid;
    const char* why;
  };
  // Quotes enclose a field only if the closing one is followed by a tab, a line end or the end of
  // the text; otherwise they stay as ordinary characters, as in "ab"c. Inside an enclosed field
  // two quotes stand for one, so a field of four quotes reads as a single quote. A line end after
  // the last line adds no further row.
  std::vector<Row> rows = {
      {"a\tb\r\nc\n", {{"a", "b"}, {"c"}}, "CR LF and a trailing LF"},
      {"\"x\ty\"\tz", {{"x\ty", "z"}}, "quoted tab"},
      {"\"a\"\"b\"", {{"a\"b"}}, "doubled quote"},
      {"\"ab\"c", {{"\"ab\"c"}}, "quote followed by a letter keeps the quotes"},
      {"\"a\"b\"", {{"\"a\"b\""}}, "inner single quote is not a close"},
      {"\"open", {{"\"open"}}, "no closing quote"},
      {"", {{""}}, "empty text"},
      {"a\t", {{"a", ""}}, "trailing tab"},
      {"a\n\nb", {{"a"}, {""}, {"b"}}, "empty line in the middle"},
      {"\"l1\nl2\"\t\"\"\"\"", {{"l1\nl2", "\""}}, "quoted line feed and a lone quote"},
      {"a\rb", {{"a"}, {"b"}}, "CR alone"},
  };
  for (const auto& row : rows) EXPECT_EQ(parse_tsv(row.text), row.grid) << row.why;
}

TEST(CopyCells, CopyTextAndClip) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, number(1));
  s.set_content(0, 1, number(2));
  s.set_content(1, 0, number(3));
  CellClip clip = copy_cells(wb, 0, Area{0, 0, 1, 1}, {});
  // B2 holds nothing, so the second line stops after 3 without a tab and the clip has three cells.
  // The size still says 2 by 2, so the gap at the corner is not lost.
  EXPECT_EQ(clip.text, "1\t2\n3");
  EXPECT_EQ(clip.cells.size(), 3u);
  EXPECT_EQ(clip.size, (ClipSize{2, 2}));
  EXPECT_EQ(clip.cut, 0);
}

// Copying costs what the area holds: the text has the area's values, a row
// without one is an empty line, each line ends at its last value and the
// text at the last row holding one, whatever the area's size.
TEST(CopyCells, CopyTextHoldsTheValuesOfTheArea) {
  Workbook wb = workbook_with({"S", "Empty"});
  Sheet& s = wb.sheets[0];
  s.set_content(1, 1, number(1));  // B2
  s.set_content(2, 0, number(2));  // A3
  CellStyle bold;
  bold.bold = true;
  // F6 lies inside the whole-sheet area below, but a format alone must not lengthen the text,
  // which ends at row 3.
  s.set_style(5, 5, bold);  // formatted, no value
  struct Row {
    std::size_t sheet;
    Area area;
    std::string text;
    const char* why;
  };
  // For B:C, row 1 gives an empty line and B2 gives the 1; A3 lies outside, so the text ends
  // there. The fourth area spans 1,100 rows by 1,000 columns, which is 1,100,000 positions, and
  // must give the same text as the whole sheet.
  const Row rows[] = {
      {0, Area{0, 0, kLastRow, kLastCol}, "\n\t1\n2", "whole sheet"},
      {0, Area{0, 1, kLastRow, 2}, "\n1", "whole columns B:C"},
      {0, Area{1, 0, 2, kLastCol}, "\t1\n2", "whole rows 2:3"},
      {0, Area{0, 0, 1099, 999}, "\n\t1\n2", "more than 1,048,576 cells"},
      {1, Area{0, 0, kLastRow, kLastCol}, "", "empty sheet"},
      {0, Area{0, 0, 3, 2}, "\n\t1\n2", "a small area"},
  };
  for (const auto& row : rows) {
    CellClip clip = copy_cells(wb, row.sheet, row.area, {});
    EXPECT_EQ(clip.text, row.text) << row.why;
    EXPECT_EQ(clip.size, (ClipSize{row.area.r1 - row.area.r0 + 1, row.area.c1 - row.area.c0 + 1})) << row.why;
  }
  // The first and the last cell of the sheet: a line feed per row between them.
  Workbook corners = workbook_with({"S"});
  corners.sheets[0].set_content(0, 0, text("a"));
  corners.sheets[0].set_content(kLastRow, kLastCol, text("z"));
  // The last cell has row index kLastRow and column index kLastCol, so that many line feeds and
  // then that many tabs come before "z". Comparing inside EXPECT_TRUE keeps a failure from
  // printing strings of a million characters.
  EXPECT_TRUE(copy_cells(corners, 0, Area{0, 0, kLastRow, kLastCol}, {}).text ==
              "a" + std::string(kLastRow, '\n') + std::string(kLastCol, '\t') + "z");
}

// Given the areas arrays spill into, their cells are in the copy text too.
TEST(CopyCells, CopyTextHoldsSpilledValues) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, formula("=SEQUENCE(3)"));  // spills into A2:A3
  s.set_content(5, 1, number(5));
  s.set_content(20000, 2, text("weit"));
  const RecalcResult results = recalculate(wb, RecalcResult{}, RecalcClock{});
  // The callback refers to results instead of holding a copy, so results must outlive each use of
  // it.
  const ComputedValues computed = [&](const CellKey& key) { return results.value_at(key); };
  const std::vector<Area> spills = results.spill_areas_of(0);
  ASSERT_EQ(spills.size(), 1u);
  const std::string text = copy_cells(wb, 0, Area{0, 0, kLastRow, kLastCol}, computed, &spills).text;
  EXPECT_TRUE(text.starts_with("1\n2\n3\n\n\n\t5\n\n")) << text.substr(0, 20);
  EXPECT_TRUE(text.ends_with("\n\t\tweit"));
  // The last value is in the row with index 20000, hence 20,000 line feeds. The rest is the three
  // spilled digits, one tab before 5 and two tabs before "weit".
  EXPECT_EQ(text.size(), std::string("123\t5\t\tweit").size() + 20000);
}

TEST(CopyCells, CopyTextSurvivesPastingBack) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  // The fields hold tabs, line ends and quotes of their own, so the round trip works only if
  // copying encloses what parse_tsv would otherwise split. The line feed that closes the last
  // field must not pass for the end of the last line.
  std::vector<std::vector<std::string>> texts = {
      {"plain", "tab\there", "line\nfeed"},
      {"\"quoted\"", "cr\r\nlf", ""},
      {"say \"hi\"\t", "\"", "end\n"},
  };
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t c = 0; c < 3; ++c)
      if (!texts[r][c].empty()) s.set_content(r, c, text(texts[r][c]));
  CellClip clip = copy_cells(wb, 0, Area{0, 0, 2, 2}, {});
  std::vector<std::vector<std::string>> trimmed = texts;
  trimmed[1].pop_back();  // a line ends at its last value
  EXPECT_EQ(parse_tsv(clip.text), trimmed);

  Workbook other = workbook_with({"T"});
  Area written = paste_text(other, 0, 5, 5, clip.text, kYear);
  // The width comes from the longest line: the second line has just two fields, yet the area
  // written is three columns wide.
  EXPECT_EQ(written, (Area{5, 5, 7, 7}));
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t c = 0; c < 3; ++c) EXPECT_EQ(shown(other.sheets[0], 5 + r, 5 + c), texts[r][c]);
}

// A copy of a filtered list holds the rows the filter shows, in text and
// cells; pasted, they stand one below the other with their formulas moved
// as far as each row moved. Rows hidden by hand and a cut keep every row.
TEST(CopyCells, TheRowsAFilterHidesAreLeftOut) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  const char* goods[] = {"Ware", "Brot", "Öl", "Salz", "Öl", "Reis"};
  for (std::uint32_t r = 0; r < 6; ++r) {
    s.set_content(r, 0, text(goods[r]));
    if (r == 0) continue;
    s.set_content(r, 1, number(r * 10));
    ASSERT_TRUE(set_cell_input(wb, 0, r, 2, "=B" + std::to_string(r + 1) + "*2", kYear));
  }
  s.set_content(7, 0, text("unter"));
  // The filter covers A1:C6. Row 8 lies below it, so although it is hidden like rows 3 and 5,
  // filtered_rows does not report it and the copy keeps it.
  s.filter = AutoFilter{{FilterColumn{0, {"Öl"}}}, Area{0, 0, 5, 2}};
  for (std::uint32_t r : {2u, 4u, 7u}) s.hidden_rows.insert(r);  // row 8 hidden by hand
  EXPECT_EQ(s.filtered_rows(0, kLastRow), (std::vector<std::uint32_t>{2, 4}));

  const RecalcResult results = recalculate(wb, RecalcResult{}, RecalcClock{});
  const ComputedValues computed = [&](const CellKey& key) { return results.value_at(key); };
  const Area all{0, 0, 7, 2};
  const CellClip clip = copy_cells(wb, 0, all, computed, nullptr, true);
  EXPECT_EQ(clip.text, "Ware\nBrot\t10\t20\nSalz\t30\t60\nReis\t50\t100\n\nunter");
  EXPECT_EQ(clip.size, (ClipSize{8, 3})) << "the area copied";
  // Rows 3 and 5 drop out of the eight, which leaves six. The empty row 7 is not hidden and still
  // takes a line in the text and a row in the paste.
  EXPECT_EQ(clip.pasted_size(), (ClipSize{6, 3}));
  const CellClip whole = copy_cells(wb, 0, all, computed, nullptr, false);
  EXPECT_EQ(whole.pasted_size(), (ClipSize{8, 3}));
  EXPECT_NE(whole.text.find("Öl"), std::string::npos);

  paste_cells(wb, 0, Area::cell(10, 4), clip, PasteMode::All, computed, 0);
  EXPECT_EQ(shown(s, 12, 4), "Salz");
  // Salz moves from row 4 to row 13, so its =B4*2 goes nine rows down and four columns right. Reis
  // moves from row 6 to row 14, only eight down. A single offset for the whole block would get one
  // of them wrong.
  EXPECT_EQ(shown(s, 12, 6), "=F13*2") << "moved with its row";
  EXPECT_EQ(shown(s, 13, 6), "=F14*2");
  EXPECT_EQ(shown(s, 15, 4), "unter");
  paste_cells(wb, 0, Area::cell(20, 4), clip, PasteMode::Values, computed, 0);
  // Reis is the fourth row pasted but the sixth on its sheet. Its result has to be looked up by
  // the source position, C6, where 50*2 gives 100.
  EXPECT_EQ(shown(s, 23, 6), "100") << "Reis's result from its own row";
}

// A field is enclosed when it holds the given delimiter, a quote or a line feed, and inner quotes
// are doubled. The comma stays bare because the delimiter here is a semicolon.
TEST(CopyCells, DelimitedFields) {
  EXPECT_EQ(quote_field("a;b", ';'), "\"a;b\"");
  EXPECT_EQ(quote_field("say \"x\"", ';'), "\"say \"\"x\"\"\"");
  EXPECT_EQ(quote_field("plain, text", ';'), "plain, text");
  EXPECT_EQ(quote_field("two\nlines", ';'), "\"two\nlines\"");
}

TEST(PasteGrid, RefusedFieldsStayTextAndLimitsHold) {
  Workbook wb = workbook_with({"S"});
  // A field that does not parse as a formula is stored as text and does not stop the fields after
  // it.
  Area a = paste_grid(wb, 0, 0, 0, TextGrid{{"=1+", "5"}}, kYear);
  EXPECT_EQ(shown(wb.sheets[0], 0, 0), "=1+");
  EXPECT_TRUE(wb.sheets[0].content_at(0, 0).value().is_text());
  EXPECT_EQ(shown(wb.sheets[0], 0, 1), "5");
  EXPECT_EQ(a, (Area{0, 0, 0, 1}));
  // The second column of the grid would lie beyond the sheet, so "b" and "d" are dropped and the
  // returned area is one column wide. With the two cells pasted before, that makes four.
  Area edge = paste_grid(wb, 0, 3, kLastCol, TextGrid{{"a", "b"}, {"c", "d"}}, kYear);
  EXPECT_EQ(edge, (Area{3, kLastCol, 4, kLastCol}));
  EXPECT_EQ(wb.sheets[0].cells.size(), 4u);
}

TEST(PasteCells, SingleTargetCellLaysTheBlockOnce) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, number(1));
  s.set_content(1, 1, formula("=A1"));
  CellClip clip = copy_cells(wb, 0, Area{0, 0, 1, 1}, {});
  Area out = paste_cells(wb, 0, Area::cell(4, 3), clip, PasteMode::All, {}, 0);
  EXPECT_EQ(area_text(out), "D5:E6");
  // The block moved four rows down and three columns right, so the formula from B2 stands in E6
  // and its A1 has become D5.
  EXPECT_EQ(shown(s, 5, 4), "=D5");
}

TEST(PasteCells, RepeatsWhenTheTargetIsAMultiple) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 1, formula("=A1"));
  CellClip clip = copy_cells(wb, 0, Area{0, 0, 1, 1}, {});
  // The target is 4 by 4 and the block 2 by 2, so it is laid four times. Each repeat shifts
  // references by its own distance: the =A1 from B1 reads =D1 in E1 and =F3 in G3.
  Area out = paste_cells(wb, 0, *parse_area("D1:G4"), clip, PasteMode::All, {}, 0);
  EXPECT_EQ(area_text(out), "D1:G4");
  EXPECT_EQ(shown(s, 0, 4), "=D1");
  EXPECT_EQ(shown(s, 0, 6), "=F1");
  EXPECT_EQ(shown(s, 2, 4), "=D3");
  EXPECT_EQ(shown(s, 2, 6), "=F3");

  Workbook once = workbook_with({"S"});
  once.sheets[0].set_content(0, 1, formula("=A1"));
  CellClip c2 = copy_cells(once, 0, Area{0, 0, 1, 1}, {});
  // Three columns are no multiple of two, so the block is laid once, from the target's first cell.
  EXPECT_EQ(area_text(paste_cells(once, 0, *parse_area("D1:F4"), c2, PasteMode::All, {}, 0)), "D1:E2");

  // H1:K4 would fit four repeats, but a cut moves its cells and is therefore laid once.
  CellClip cut = c2;
  cut.cut = 1;
  EXPECT_EQ(area_text(paste_cells(once, 0, *parse_area("H1:K4"), cut, PasteMode::All, {}, 0)), "H1:I2");
}

TEST(PasteCells, CutMovesReferences) {
  Workbook wb = workbook_with({"Daten", "Other"});
  Sheet& d = wb.sheets[0];
  d.set_content(0, 0, formula("=B1"));
  d.set_content(5, 5, formula("=A1*2"));
  wb.sheets[1].set_content(0, 0, formula("=Daten!A1"));
  wb.sheets[1].set_content(1, 0, formula("=A1"));
  wb.names.push_back(DefinedName{"N", *parse_formula("=Daten!A1", false)});
  CellClip clip = copy_cells(wb, 0, Area::cell(0, 0), {});
  clip.cut = 1;
  paste_cells(wb, 0, *parse_area("C3"), clip, PasteMode::All, {}, 0);
  EXPECT_EQ(d.cell_at(0, 0), nullptr);
  // A moved formula keeps its own references, where a copy would have turned =B1 into =D3.
  // References to the moved cell follow it instead, from other cells, other sheets and defined
  // names. The =A1 on the second sheet means that sheet's own A1 and stays.
  EXPECT_EQ(shown(d, 2, 2), "=B1");
  EXPECT_EQ(shown(d, 5, 5), "=C3*2");
  EXPECT_EQ(shown(wb.sheets[1], 0, 0), "=Daten!C3");
  EXPECT_EQ(shown(wb.sheets[1], 1, 0), "=A1");
  EXPECT_EQ(formula_text(wb.names[0].formula, false, false), "=Daten!C3");
}

TEST(PasteCells, CutToAnotherSheet) {
  Workbook wb = workbook_with({"Daten", "Umsatz"});
  wb.sheets[0].set_content(0, 0, number(1));
  wb.sheets[0].set_content(1, 0, formula("=A1+B1"));
  CellClip clip = copy_cells(wb, 0, Area{0, 0, 1, 0}, {});
  clip.cut = 1;
  paste_cells(wb, 1, Area::cell(0, 0), clip, PasteMode::All, {}, 0);
  // A1 moved along with the formula and needs no sheet name. B1 stayed behind, so its reference
  // must now name the old sheet.
  EXPECT_EQ(shown(wb.sheets[1], 1, 0), "=A1+Daten!B1");
  EXPECT_TRUE(wb.sheets[0].cells.empty());
}

// A cut pasted as formats or transposed does not carry the cells away: the
// source stays, so nothing is lost.
TEST(PasteCells, CutWithFormatsOrTransposedKeepsTheSource) {
  for (PasteMode mode : {PasteMode::Formats, PasteMode::Transposed}) {
    Workbook wb = workbook_with({"S"});
    wb.sheets[0].set_content(0, 0, number(42));
    CellClip clip = copy_cells(wb, 0, Area::cell(0, 0), {});
    clip.cut = 1;
    paste_cells(wb, 0, Area::cell(3, 3), clip, mode, {}, 0);
    EXPECT_EQ(shown(wb.sheets[0], 0, 0), "42") << int(mode);
  }
}

TEST(PasteCells, ValuesFormatsAndTransposed) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 0, formula("=6*7"));
  s.set_content(0, 1, formula("=1/0"));
  CellStyle red;
  red.text_color = Rgb{255, 0, 0};
  s.put_cell(5, 0, SheetCell{number(1), red});
  Value v42 = Value::number(42), div0 = Value::error(ErrorCode::Div0);
  // The callback hands out pointers to v42 and div0, so both must live as long as it is used. Null
  // stands for a cell without a computed result.
  ComputedValues computed = [&](const CellKey& k) -> const Value* {
    if (k.row == 0 && k.col == 0) return &v42;
    if (k.row == 0 && k.col == 1) return &div0;
    return nullptr;
  };
  CellClip clip = copy_cells(wb, 0, Area{0, 0, 0, 1}, computed);
  EXPECT_EQ(clip.text, "42\t#DIV/0!");
  paste_cells(wb, 0, Area::cell(5, 0), clip, PasteMode::Values, computed, 0);
  EXPECT_EQ(shown(s, 5, 0), "42");
  // Pasting values leaves the target's own format in place, so A6 stays red.
  EXPECT_EQ(s.style_at(5, 0).text_color, (Rgb{255, 0, 0}));
  EXPECT_EQ(shown(s, 5, 1), "#DIV/0!");

  CellStyle bold;
  bold.bold = true;
  s.put_cell(10, 0, SheetCell{number(1), bold});
  s.set_content(11, 0, number(5));
  s.set_content(11, 1, number(6));
  // B11 is not stored on the sheet. Pasting formats from it must still leave the 6 in B12 alone.
  CellClip fmt = copy_cells(wb, 0, Area{10, 0, 10, 1}, {});
  paste_cells(wb, 0, Area{11, 0, 11, 1}, fmt, PasteMode::Formats, {}, 0);
  EXPECT_EQ(shown(s, 11, 0), "5");
  EXPECT_TRUE(s.style_at(11, 0).bold);
  EXPECT_EQ(shown(s, 11, 1), "6");

  Workbook t = workbook_with({"S"});
  t.sheets[0].set_content(0, 0, number(1));
  t.sheets[0].set_content(0, 1, number(2));
  t.sheets[0].set_content(0, 2, formula("=D1"));
  CellClip row = copy_cells(t, 0, Area{0, 0, 0, 2}, {});
  Area out = paste_cells(t, 0, Area::cell(0, 4), row, PasteMode::Transposed, {}, 0);
  EXPECT_EQ(area_text(out), "E1:E3");
  EXPECT_EQ(shown(t.sheets[0], 1, 4), "2");
  // Transposing swaps the row and column distances of a reference: D1 is one column right of C1,
  // so from E3 it becomes the cell one row below, E4.
  EXPECT_EQ(shown(t.sheets[0], 2, 4), "=E4");
}

TEST(PasteCells, WholeColumnTargetNarrowsToTheUsedRows) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  for (std::uint32_t r = 0; r < 10; ++r) s.set_content(r, 0, number(r));
  s.set_content(0, 5, number(7));
  CellClip clip = copy_cells(wb, 0, Area::cell(0, 5), {});
  Area out = paste_cells(wb, 0, Area{0, 2, kLastRow, 2}, clip, PasteMode::All, {}, 0);
  // The target is a whole column, but column A is used down to row 10, so the cell is repeated ten
  // times and not over a million rows.
  EXPECT_EQ(area_text(out), "C1:C10");
  EXPECT_EQ(shown(s, 9, 2), "7");
  Workbook empty = workbook_with({"S", "T"});
  empty.sheets[1].set_content(0, 0, number(7));
  CellClip c2 = copy_cells(empty, 1, Area::cell(0, 0), {});
  // The target sheet has no used rows to narrow to, so the paste falls back to the first cell of
  // the column.
  EXPECT_EQ(paste_cells(empty, 0, Area{0, 2, kLastRow, 2}, c2, PasteMode::All, {}, 1), Area::cell(0, 2));
}

// A cell far down stretches the used rows of whole columns: the copied
// cell is repeated over every one of them, and where that would write more
// cells than one edit does, the paste is refused and changes nothing.
TEST(PasteCells, AWholeColumnStretchedByACellFarDownTakesTheBlockOrNothing) {
  ScopedUiLanguage english(UiLanguage::English);
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  for (std::uint32_t r = 0; r < 10; ++r) s.set_content(r, 0, number(r));
  s.set_content(0, 5, number(7));
  s.set_content(99'999, 0, number(1));
  CellClip clip = copy_cells(wb, 0, Area::cell(0, 5), {});
  PasteReport report;
  EXPECT_EQ(area_text(paste_cells(wb, 0, Area{0, 2, kLastRow, 2}, clip, PasteMode::All, {}, 0, &report)), "C1:C100000");
  EXPECT_FALSE(report.refused);
  EXPECT_EQ(shown(s, 99'999, 2), "7");
  // Twelve cells were there before: ten numbers, F1 and A100000. The paste adds one for each of
  // the 100,000 rows.
  EXPECT_EQ(s.cells.size(), 12u + 100'000u);
  s.set_content(1'048'000, 0, number(1));
  s.set_content(0, 8, number(1));  // the used columns reach past H
  const Workbook before = wb;
  // Two columns down to row 1,048,001 make 2,096,002 cells, above the limit of two million that
  // the message names; one column would stay below it. A refused paste returns the target's first
  // cell, so callers have to look at the report to tell it from a paste of one cell.
  EXPECT_EQ(paste_cells(wb, 0, Area{0, 6, kLastRow, 7}, clip, PasteMode::All, {}, 0, &report), Area::cell(0, 6));
  EXPECT_EQ(report.refused.value_or(""), area_too_large_message());
  EXPECT_TRUE(wb.sheets[0].cells.same_tree(before.sheets[0].cells)) << "a refused paste changes nothing";
  EXPECT_EQ(area_text(paste_cells(wb, 0, *parse_area("G1:G10"), clip, PasteMode::All, {}, 0)), "G1:G10")
      << "a range the user spans still repeats";
}

}  // namespace
}  // namespace tabrix_kern
