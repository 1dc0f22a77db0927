/*
 * Builds tiny workbooks in memory, opens them through the importer and checks the resulting Sheet:
 * cell positions and values, formulas, rows and columns, views, validations, conditional formats,
 * filters, links, tables and notes. Most tests go through one of three helpers: cells wraps its
 * text in sheetData, body places elements directly in the worksheet, and linked_book adds further
 * parts with a relationships file. What the model cannot hold is reported as a list of ImportLoss
 * bytes, so many tests check both what was kept and what was named as lost. Row and column numbers
 * in the expectations count from zero, while the references in the XML count from one. A few tests
 * go further and recalculate, save or call the formula reader directly.
 */
#include "tabrix/kern/xlsx/worksheet.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../workbook/test_util.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/formula/parser.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"
#include "xlsx_test_util.hpp"

namespace tabrix_kern::xlsx {
namespace {

using namespace testing;
using tabrix_kern::testing::shown;

// Opens a one-sheet book whose sheet data is the given text. Styles and shared strings default to
// empty, and losses may be null when a test does not look at them.
Sheet cells(std::string_view sheet_data, std::string styles = {}, std::string strings = {},
            std::vector<std::uint8_t>* losses = nullptr) {
  Book b;
  b.sheet("S", "<sheetData>" + std::string(sheet_data) + "</sheetData>");
  b.styles = std::move(styles);
  b.shared_strings = std::move(strings);
  return open_sheet(b, losses);
}

// Losses are stored as bytes, so the enum value is cast before it is looked for.
bool has(const std::vector<std::uint8_t>& losses, ImportLoss loss) {
  return std::find(losses.begin(), losses.end(), static_cast<std::uint8_t>(loss)) != losses.end();
}

TEST(XlsxCells, RunningPositions) {
  // A cell without a reference takes the column after the cell before it, and a row without a
  // number follows the previous row. B7 inside row 3 is placed in row 7, but the next unnamed cell
  // is C3: the column runs on while the row goes back to that of its row element. XFE1, A0 and
  // A1048577 are no valid positions, so these cells land on A9, B9 and C9.
  auto s = cells(
      "<row r='5'><c r='C5'><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>"
      "<row r='3'><c r='B7'><v>4</v></c><c><v>5</v></c></row>"
      "<row r='9'><c r='XFE1'><v>6</v></c><c r='A0'><v>7</v></c><c r='A1048577'><v>8</v></c></row>");
  EXPECT_EQ(shown(s, 4, 2), "1");
  EXPECT_EQ(shown(s, 4, 3), "2");
  EXPECT_EQ(shown(s, 5, 0), "3");
  EXPECT_EQ(shown(s, 6, 1), "4");
  EXPECT_EQ(shown(s, 2, 2), "5");
  EXPECT_EQ(shown(s, 8, 0), "6");
  EXPECT_EQ(shown(s, 8, 1), "7");
  EXPECT_EQ(shown(s, 8, 2), "8");
}

TEST(XlsxCells, PositionsPastTheSheetAreDropped) {
  // After XFD1048576 neither the next column nor the next row exists, and 4294967295 is the
  // largest 32-bit number, where adding one would wrap to row 0. Each of these cells has to be
  // dropped and not moved elsewhere.
  auto s = cells("<row r='1048576'><c r='XFD1048576'><v>1</v></c><c><v>2</v></c></row>"
                 "<row><c><v>3</v></c></row><row r='4294967295'><c><v>4</v></c></row>");
  EXPECT_EQ(shown(s, kLastRow, kLastCol), "1");
  EXPECT_EQ(s.cells.size(), 1u);
}

TEST(XlsxCells, ValueKinds) {
  const std::string strings =
      "<sst><si><t>a</t></si><si><t>b</t></si><si><t>c</t></si><si><t>d</t></si></sst>";
  // Four shared strings have indexes 0 to 3, so ' 3 ' finds d once trimmed and 4 finds nothing. A
  // boolean written as TRUE reads as FALSE where 1 is true, the localised #WERT! becomes #VALUE!,
  // and an unknown error text becomes #N/A. 1e400 overflows a double and turns into #NUM!, while
  // 12abc and 1,5 are no numbers and stay text.
  auto s = cells(
      "<row r='1'><c r='A1' t='s'><v> 3 </v></c><c r='B1' t='s'><v>4</v></c><c r='C1' t='b'><v>TRUE</v></c>"
      "<c r='D1' t='b'><v>1</v></c><c r='E1' t='e'><v>#WERT!</v></c><c r='F1' t='e'><v>oops</v></c>"
      "<c r='G1'><v>1e400</v></c><c r='H1'><v>12abc</v></c><c r='I1' t='d'><v>2024-01-31</v></c>"
      "<c r='J1'><v>1,5</v></c><c r='K1' t='str'><v></v></c><c r='L1' t='inlineStr'><is><t>_x000D_</t></is></c>"
      "<c r='M1'><v>_x000D_</v></c><c r='N1'><v> -2.5E1 </v></c></row>",
      {}, strings);
  EXPECT_EQ(shown(s, 0, 0), "d");
  // An index past the table leaves no cell at all, not an empty text.
  EXPECT_EQ(s.cell_at(0, 1), nullptr);
  EXPECT_EQ(shown(s, 0, 2), "FALSE");
  EXPECT_EQ(shown(s, 0, 3), "TRUE");
  EXPECT_EQ(shown(s, 0, 4), "#VALUE!");
  EXPECT_EQ(shown(s, 0, 5), "#N/A");
  EXPECT_EQ(shown(s, 0, 6), "#NUM!");
  EXPECT_EQ(shown(s, 0, 7), "12abc");
  // A date cell is the date's serial, shown in a date format.
  EXPECT_EQ(s.content_at(0, 8).value().as_number(), 45322);
  EXPECT_TRUE(s.style_at(0, 8).number_format);
  EXPECT_EQ(shown(s, 0, 9), "1,5");
  // An empty formula string is still a text value, so this cell exists, unlike B1.
  ASSERT_NE(s.cell_at(0, 10), nullptr);
  EXPECT_TRUE(s.content_at(0, 10).value().is_text());
  // The _x000D_ escape is decoded to a carriage return in inline strings, while the same
  // characters in a plain v element stay as written.
  EXPECT_EQ(shown(s, 0, 11), "\r");
  EXPECT_EQ(shown(s, 0, 12), "_x000D_");
  EXPECT_EQ(shown(s, 0, 13), "-25");
}

TEST(XlsxCells, SharedStringsShareOneText) {
  auto s = cells("<row r='1'><c r='A1' t='s'><v>0</v></c><c r='B1' t='s'><v>0</v></c></row>", {},
                 "<sst><si><t>same</t></si></sst>");
  // Checks that both cells refer to the same stored text and not just to equal ones; a string used
  // by thousands of cells would otherwise be held thousands of times.
  EXPECT_TRUE(s.content_at(0, 0).value().shared_text().shares_with(s.content_at(0, 1).value().shared_text()));
}

TEST(XlsxCells, InlineRichTextAndPhonetics) {
  std::vector<std::uint8_t> losses;
  // The runs ab and c are joined into one text and the phonetic rPh run is left out. The bold run
  // is formatting inside a cell, which is what gets named as lost.
  auto s = cells("<row r='1'><c r='A1' t='inlineStr'><is><r><rPr><b/></rPr><t>ab</t></r><r><t>c</t></r>"
                 "<rPh><t>x</t></rPh></is></c></row>",
                 {}, {}, &losses);
  EXPECT_EQ(shown(s, 0, 0), "abc");
  EXPECT_TRUE(has(losses, ImportLoss::RichText));
}

TEST(XlsxCells, LaterDuplicateReplacesOrEmpties) {
  // The second A1 replaces the first, and the second B1, having neither value nor style, removes
  // the cell. Row 1 appears twice, and the later row element adds to the earlier one without
  // clearing it.
  auto s = cells("<row r='1'><c r='A1'><v>1</v></c><c r='A1'><v>2</v></c><c r='B1'><v>1</v></c><c r='B1'/></row>"
                 "<row r='1'><c r='C1'><v>9</v></c></row>");
  EXPECT_EQ(shown(s, 0, 0), "2");
  EXPECT_EQ(s.cell_at(0, 1), nullptr);
  EXPECT_EQ(shown(s, 0, 2), "9");
}

TEST(XlsxCells, OutOfOrderRowsStillBuildAnOrderedMap) {
  auto s = cells("<row r='9'><c r='B9'><v>1</v></c></row><row r='2'><c r='A2'><v>2</v></c></row>");
  ASSERT_EQ(s.cells.size(), 2u);
  // Row 9 comes first in the file, yet the map must start at A2, since other code may walk the
  // cells in row and column order.
  EXPECT_EQ(s.cells.begin()->first, (Pos{1, 0}));
  EXPECT_EQ(shown(s, 8, 1), "1");
}

// Format indexes 0 to 3 are: plain, a date, the built-in time format 20 and the built-in number
// format 2.
const std::string kDateStyles =
    "<styleSheet><numFmts><numFmt numFmtId='164' formatCode='dd.mm.yyyy'/></numFmts>"
    "<cellXfs><xf/><xf numFmtId='164'/><xf numFmtId='20'/><xf numFmtId='2'/></cellXfs></styleSheet>";

TEST(XlsxCells, Date1904AddsTheOffsetToDatesOnly) {
  Book b;
  b.workbook_pre = "<workbookPr date1904='1'/>";
  b.styles = kDateStyles;
  b.sheet("S", "<sheetData><row r='1'><c r='A1' s='1'><v>45000</v></c><c r='B1' s='2'><v>45000</v></c>"
               "<c r='C1' s='3'><v>45000</v></c><c r='D1' s='9'><v>45000</v></c></row></sheetData>");
  auto s = open_sheet(b);
  // The two date systems lie 1462 days apart, so 45000 becomes 46462 in the cell with a date
  // format. The time format, the number format and the format index 9, which does not exist, keep
  // the value as it is.
  EXPECT_EQ(shown(s, 0, 0), "46462");
  EXPECT_EQ(shown(s, 0, 1), "45000");
  EXPECT_EQ(shown(s, 0, 2), "45000");
  EXPECT_EQ(shown(s, 0, 3), "45000");
  // TRUE and yes are not accepted as a set flag, so the dates stay unshifted. Each round changes a
  // copy, leaving the original book as it was.
  for (std::string_view flag : {"TRUE", "yes"}) {
    Book c = b;
    c.workbook_pre = "<workbookPr date1904='" + std::string(flag) + "'/>";
    EXPECT_EQ(shown(open_sheet(c), 0, 0), "45000") << flag;
  }
}

TEST(XlsxCells, StylesComeFromTheIndex) {
  // Index 77 is past the table and gives the default style, though the cell stays because it has a
  // value. C1 has an unreadable index and no value, so nothing is left to store.
  auto s = cells("<row r='1'><c r='A1' s='1'/><c r='B1' s='77'><v>1</v></c><c r='C1' s='x'/></row>", kDateStyles);
  ASSERT_NE(s.cell_at(0, 0), nullptr);  // a styled empty cell is kept
  EXPECT_EQ(s.style_at(0, 0).number_format->view(), "dd.mm.yyyy");
  EXPECT_TRUE(s.style_at(0, 1).is_default());
  EXPECT_EQ(s.cell_at(0, 2), nullptr);
}

// A cell format with parts a cell style cannot hold keeps what it can, and
// the sheet names the rest as formatting lost; a format no cell uses costs
// nothing.
TEST(XlsxCells, FormatsTheModelCannotHoldAreNamed) {
  struct Case {
    std::string fill, border, alignment;
    bool named;
    const char* why;
  };
  // Each case fills at most one of the three snippets. The flag tells whether the format must be
  // named as lost, and the reason is printed when a case fails.
  const Case cases[] = {
      {"<fill><patternFill patternType='solid'><fgColor rgb='FFFF0000'/></patternFill></fill>", "", "", false,
       "a solid fill"},
      {"<fill><patternFill patternType='darkVertical'><fgColor rgb='FFFF0000'/></patternFill></fill>", "", "", true,
       "a pattern fill"},
      {"<fill><patternFill patternType='lightGrid'/></fill>", "", "", true, "a pattern fill without colours"},
      {"<fill><gradientFill degree='90'><stop position='0'><color rgb='FF000000'/></stop></gradientFill></fill>", "",
       "", true, "a gradient"},
      {"", "<border><left style='thin'/><right style='medium'/><top style='dashed'/><bottom style='double'/></border>",
       "", false, "line styles the model draws"},
      {"", "<border><left style='hair'/></border>", "", false, "a hair line, kept as read"},
      {"", "<border><bottom style='mediumDashed'/></border>", "", false, "a medium dashed line, kept as read"},
      {"", "<border><top style='dashDot'/></border>", "", false, "a dash-dot line, kept as read"},
      {"", "<border diagonalUp='1'><diagonal style='thin'/></border>", "", false, "a diagonal, kept as read"},
      {"", "<border><diagonal style='thin'/></border>", "", false, "a diagonal side that is not drawn"},
      {"", "", "<alignment horizontal='center' vertical='top' wrapText='1'/>", false, "alignments the model has"},
      {"", "", "<alignment horizontal='centerContinuous'/>", true, "centred across the selection"},
      {"", "", "<alignment horizontal='justify'/>", true, "justified"},
      {"", "", "<alignment horizontal='left' indent='2'/>", true, "an indent"},
      {"", "", "<alignment textRotation='45'/>", true, "a rotation"},
      {"", "", "<alignment vertical='distributed'/>", true, "distributed vertically"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The stylesheet already holds fills 0 and 1 and border 0, so the case's own fill becomes
    // index 2 and its own border index 1. An empty snippet points back to index 0.
    const std::string styles =
        "<styleSheet><fonts><font><sz val='11'/></font></fonts><fills><fill><patternFill patternType='none'/></fill>"
        "<fill><patternFill patternType='gray125'/></fill>" + c.fill + "</fills><borders><border/>" + c.border +
        "</borders><cellXfs><xf/><xf fillId='" + (c.fill.empty() ? "0" : "2") + "' borderId='" +
        (c.border.empty() ? "0" : "1") + "'>" + c.alignment + "</xf></cellXfs></styleSheet>";
    std::vector<std::uint8_t> losses;
    cells("<row r='1'><c r='A1' s='1'><v>1</v></c></row>", styles, {}, &losses);
    EXPECT_EQ(has(losses, ImportLoss::RichText), c.named);
    // The same vector is passed again, so this check also relies on a new import replacing the
    // earlier losses and not adding to them.
    cells("<row r='1'><c r='A1'><v>1</v></c></row>", styles, {}, &losses);
    EXPECT_FALSE(has(losses, ImportLoss::RichText)) << "no cell uses the format";
  }
  // What the model holds of a pattern-filled cell stays: its borders.
  auto kept = cells("<row r='1'><c r='A1' s='1'><v>1</v></c></row>",
                    "<styleSheet><fills><fill/><fill/><fill><patternFill patternType='lightGrid'/></fill></fills>"
                    "<borders><border/><border><left style='thick'/></border></borders><cellXfs><xf/>"
                    "<xf fillId='2' borderId='1'/></cellXfs></styleSheet>");
  // A thick line reads as style 2. The grid pattern gives no fill colour, and losing it must not
  // take the border along.
  EXPECT_EQ(kept.style_at(0, 0).border_left.style, 2);
  EXPECT_FALSE(kept.style_at(0, 0).fill_color);
}

TEST(XlsxFormulas, PlainSharedAndArray) {
  std::vector<std::uint8_t> losses;
  // Prefixes such as _xlfn. and _xlpm. and a leading equals sign are removed on reading. B3
  // follows the shared formula anchored one row above, so A1*2 becomes A2*2. The array formula in
  // B5 owns B5:C6, so the values stored in its other three cells are dropped. SUM( does not parse,
  // so the cell keeps its value 11 and the loss is named.
  auto s = cells(
      "<row r='1'><c r='A1'><f>=_xlfn.XLOOKUP(A1,B:B,C:C)</f><v>5</v></c>"
      "<c r='B1'><f>_xlfn._xlws.SORT(A1:A9)</f></c><c r='C1'><f>_xlfn.LET(_xlpm.x,1,_xlpm.x+1)</f></c></row>"
      "<row r='2'><c r='B2'><f t='shared' si='0' ref='B2:B4'>A1*2</f><v>2</v></c></row>"
      "<row r='3'><c r='B3'><f t='shared' si='0'/><v>4</v></c><c r='C3'><f t='shared' si='7'/><v>9</v></c></row>"
      "<row r='5'><c r='B5'><f t='array' ref='B5:C6'>A1:B2</f><v>1</v></c><c r='C5'><v>2</v></c></row>"
      "<row r='6'><c r='B6'><v>3</v></c><c r='C6'><v>4</v></c><c r='D6'><v>5</v></c></row>"
      "<row r='7'><c r='A7'><f>SUM(</f><v>11</v></c></row>",
      {}, {}, &losses);
  EXPECT_EQ(shown(s, 0, 0), "=XLOOKUP(A1,B:B,C:C)");
  EXPECT_EQ(shown(s, 0, 1), "=SORT(A1:A9)");
  EXPECT_EQ(shown(s, 0, 2), "=LET(x,1,x+1)");
  EXPECT_EQ(shown(s, 1, 1), "=A1*2");
  EXPECT_EQ(shown(s, 2, 1), "=A2*2");
  EXPECT_EQ(shown(s, 2, 2), "9");  // follower without anchor keeps its value
  EXPECT_EQ(shown(s, 4, 1), "=A1:B2");
  EXPECT_EQ(shown(s, 4, 2), "");
  EXPECT_EQ(shown(s, 5, 1), "");
  EXPECT_EQ(shown(s, 5, 2), "");
  // D6 lies just right of the array area and must keep its value.
  EXPECT_EQ(shown(s, 5, 3), "5");
  EXPECT_EQ(shown(s, 6, 0), "11");
  EXPECT_TRUE(has(losses, ImportLoss::Formulas));
}

TEST(XlsxFormulas, ArrayAreasCoverTheirCellsButTheAnchor) {
  ArrayCover cover;
  cover.add(Area{62, 1, 65, 2});     // crosses a block boundary
  cover.add(Area{62, 1, 65, 2});     // a repeated cell repeats its area
  cover.add(Area{0, 5, 60'000, 6});  // taller than the blocks index
  cover.add(Area{200, 0, 200, 3});   // one row
  struct Case {
    std::uint32_t row, col;
    bool covered;
  };
  // Areas include their last row and column, and the top left cell is the anchor, which counts as
  // not covered because it holds the formula. Rows 61 to 66 test both edges of the first area and
  // the step from row 63 to 64 within it.
  for (auto c : {Case{62, 1, false}, Case{62, 2, true}, Case{63, 1, true}, Case{64, 2, true}, Case{65, 2, true},
                 Case{66, 1, false}, Case{61, 1, false}, Case{64, 3, false}, Case{0, 5, false}, Case{0, 6, true},
                 Case{59'999, 5, true}, Case{60'000, 6, true}, Case{60'001, 6, false}, Case{200, 0, false},
                 Case{200, 3, true}, Case{201, 3, false}, Case{kLastRow, kLastCol, false}})
    EXPECT_EQ(cover.covers(c.row, c.col), c.covered) << c.row << "," << c.col;

  // Many spilling formulas: each clears only its own range.
  std::string data;
  // Each row has an array formula in A that fills A and B, followed by an unrelated value in C. A
  // formula that cleared too much would empty C or a neighbouring row.
  for (int r = 1; r <= 3000; ++r) {
    std::string n = std::to_string(r);
    data += "<row r='" + n + "'><c r='A" + n + "'><f t='array' ref='A" + n + ":B" + n + "'>D" + n +
            "</f><v>1</v></c><c r='B" + n + "'><v>2</v></c><c r='C" + n + "'><v>3</v></c></row>";
  }
  auto s = cells(data);
  // Looks at the first and last rows and at the two rows on either side of the block boundary at
  // 64.
  for (std::uint32_t r : {0u, 63u, 64u, 2999u}) {
    EXPECT_EQ(shown(s, r, 0), "=D" + std::to_string(r + 1));
    EXPECT_EQ(shown(s, r, 1), "");
    EXPECT_EQ(shown(s, r, 2), "3");
  }
}

// The area a legacy array formula fills is its file's, within bounds: an
// area that does not start at its cell, one that starts inside an earlier
// one and those past the sheet's bound of filled cells are the cell alone.
TEST(XlsxFormulas, LegacyArrayAreasAreBounded) {
  struct Case {
    std::string cells;
    const char* at;
    ArrayMark mark;
    const char* why;
  };
  // A mark holds the height, then the width: A1:B3 gives 3 and 2. The bound counts the areas
  // together: A1:XFD256 is 256 * 16384 = 4,194,304 cells, after which even the two cells of
  // A1000:B1000 no longer fit.
  const Case cases[] = {
      {"<c r='A1'><f t='array' ref='A1:B3'>1</f></c>", "A1", {3, 2, false}, "its area"},
      {"<c r='A1'><f t='array'>1</f></c>", "A1", {1, 1, false}, "no area"},
      {"<c r='A1'><f t='array' ref='B2:C3'>1</f></c>", "A1", {1, 1, false}, "an area elsewhere"},
      {"<c r='A1'><f t='array' ref='A1:C3'>1</f></c><c r='B1'><f t='array' ref='B1:D9'>2</f></c>", "B1",
       {1, 1, false}, "inside an earlier area"},
      {"<c r='A1'><f t='array' ref='A1:XFD1048576'>1</f></c>", "A1", {1, 1, false}, "the whole sheet"},
      {"<c r='A1'><f t='array' ref='A1:XFD256'>1</f></c><c r='A1000'><f t='array' ref='A1000:B1000'>1</f></c>",
       "A1000", {1, 1, false}, "past the bound with the areas before it"},
      {"<c r='A1' cm='1'><f t='array' ref='A1:A9'>1</f></c>", "A1", {9, 1, false},
       "a mark the file's metadata does not name: a legacy array formula"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Everything sits in one row element. A1000 still lands in row 1000, because a cell's own
    // reference decides its position.
    auto s = cells("<row r='1'>" + c.cells + "</row>");
    auto pos = parse_cell_ref(c.at);
    ASSERT_TRUE(pos);
    const Formula* f = s.content_at(pos->row, pos->col).formula();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->array, c.mark);
  }
}

TEST(XlsxFormulas, FormulasCopiedDownAColumn) {
  // Rows 1 and 2 are a true copy down, but B9 in row 3 is not B3 and must not be taken as one. Row
  // 4 comes back in the writer's own spelling, B4*2. The gap at row 7 and the jump to the last row
  // check that the distance moved is taken from real positions, not from the count of formulas.
  auto s = cells("<row r='1'><c r='A1'><f>$B$1*B1</f></c></row><row r='2'><c r='A2'><f>$B$1*B2</f></c></row>"
                 "<row r='3'><c r='A3'><f>$B$1*B9</f></c></row><row r='4'><c r='A4'><f>b4 * 2</f></c></row>"
                 "<row r='5'><c r='A5'><f>SUM(B5:C5)</f></c></row><row r='6'><c r='A6'><f>SUM(B6:C6)</f></c></row>"
                 "<row r='8'><c r='A8'><f>SUM(B8:C8)</f></c></row><row r='1048576'><c r='A1048576'><f>B1048576</f>"
                 "</c></row>");
  EXPECT_EQ(shown(s, 0, 0), "=$B$1*B1");
  EXPECT_EQ(shown(s, 1, 0), "=$B$1*B2");
  EXPECT_EQ(shown(s, 2, 0), "=$B$1*B9");
  EXPECT_EQ(shown(s, 3, 0), "=B4*2");
  EXPECT_EQ(shown(s, 4, 0), "=SUM(B5:C5)");
  EXPECT_EQ(shown(s, 5, 0), "=SUM(B6:C6)");
  EXPECT_EQ(shown(s, 7, 0), "=SUM(B8:C8)");
  EXPECT_EQ(shown(s, kLastRow, 0), "=B1048576");
}

// Formulas written out cell by cell down a column are recognised as moved
// copies of the one above only where they are: row numbers growing a digit,
// constants that look like row numbers, whole rows and columns, references
// leaving the sheet and breaks in the run all read back as written.
TEST(XlsxFormulas, CopiesDownAColumnAreTakenExactlyAsWritten) {
  struct Column {
    const char* letter;
    std::string (*text)(std::uint32_t row);
  };
  // Each column tempts the copy detection in another way. In B the constant equals the row number
  // in every seventh row, so A7*2+7 must not become A8*2+8 below. C reaches nine rows further down
  // and leaves the sheet near its end. D mixes fixed and moving ends, E uses whole rows and
  // columns, and F pairs a moving reference with a constant that grows along. G is interrupted in
  // rows ending in 3, and H points one row lower in every fifth.
  const std::vector<Column> columns = {
      {"B", [](std::uint32_t r) { return "A" + std::to_string(r) + "*2+" + std::to_string(r % 7 == 0 ? r : 1); }},
      {"C", [](std::uint32_t r) { return "SUM(A" + std::to_string(r) + ":A" + std::to_string(r + 9) + ")-$A$1"; }},
      {"D", [](std::uint32_t r) { return "SUM($A$1:A" + std::to_string(r) + ")+A$3"; }},
      {"E", [](std::uint32_t r) { return "SUM(A:A)+SUM(" + std::to_string(r) + ":" + std::to_string(r) + ")"; }},
      {"F", [](std::uint32_t r) { return "A" + std::to_string(r + 1) + "+" + std::to_string(r + 1); }},
      {"G", [](std::uint32_t r) { return r % 10 == 3 ? std::string("A1") : "A" + std::to_string(r) + "&\"x\""; }},
      {"H", [](std::uint32_t r) { return "B" + std::to_string(r % 5 == 0 ? r + 1 : r) + "/2"; }},
  };
  // Rows 1 to 120 cover the growth from 9 to 10 and from 99 to 100, where the formula text gets
  // longer. The last four rows cover references that run off the sheet.
  std::vector<std::uint32_t> rows;
  for (std::uint32_t r = 1; r <= 120; ++r) rows.push_back(r);
  for (std::uint32_t r = kMaxRows - 3; r <= kMaxRows; ++r) rows.push_back(r);
  std::string xml;
  for (std::uint32_t r : rows) {
    const std::string n = std::to_string(r);
    xml += "<row r='" + n + "'><c r='A" + n + "'><v>" + n + "</v></c>";
    for (const Column& c : columns) {
      std::string escaped;
      // The ampersand is the one character in these formulas that cannot stand in XML text as it
      // is.
      for (char ch : c.text(r)) escaped += ch == '&' ? std::string("&amp;") : std::string(1, ch);
      xml += "<c r='" + std::string(c.letter) + n + "'><f>" + escaped + "</f></c>";
    }
    xml += "</row>";
  }
  auto wb = open([&] {
    Book b;
    b.sheet("S", "<sheetData>" + xml + "</sheetData>");
    return b.bytes();
  }());
  ASSERT_TRUE(wb) << wb.error();
  const Sheet& s = wb->sheets[0];
  for (std::uint32_t r : rows) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const Formula* f = s.content_at(r - 1, std::uint32_t(i + 1)).formula();
      const std::string written = columns[i].text(r);
      // The expected result comes from parsing each text on its own, with no neighbour to copy
      // from. Where that fails, as for a reference past the last row, the cell must hold no
      // formula either.
      auto parsed = parse_formula(written, false);
      if (!parsed) {
        EXPECT_EQ(f, nullptr) << columns[i].letter << r;
        continue;
      }
      ASSERT_NE(f, nullptr) << columns[i].letter << r;
      EXPECT_EQ(f->text().view(), parsed->text().view()) << columns[i].letter << r;
      // The text and the tree are checked separately: a run could print the right text while its
      // moved tree still pointed at another row, and the cell would then calculate wrongly.
      EXPECT_EQ(write_formula(*f->tree(), false, false), parsed->text().view()) << columns[i].letter << r;
    }
  }
}

// A column copied down and a file's shared formula keep one tree, moved by
// each cell's offsets; what each cell means is the moved tree, and it
// computes what that tree computes.
TEST(XlsxFormulas, RunsShareOneTree) {
  std::string rows;
  // A holds 1 to 40. B is written out in full in every row, and C is a shared formula whose text
  // stands in C1 alone, so both ways of sharing a tree are covered.
  for (int r = 1; r <= 40; ++r) {
    const std::string n = std::to_string(r);
    rows += "<row r='" + n + "'><c r='A" + n + "'><v>" + n + "</v></c><c r='B" + n + "'><f>A" + n + "*$A$1+SUM(A$1:A" +
            n + ")</f></c>";
    rows += r == 1 ? "<c r='C1'><f t='shared' ref='C1:C40' si='0'>B1-A1+LET(f,LAMBDA(x,x+A1),f(1))</f></c>"
                   : "<c r='C" + n + "'><f t='shared' si='0'/></c>";
    rows += "</row>";
  }
  auto wb = open([&] {
    Book b;
    b.sheet("S", "<sheetData>" + rows + "</sheetData>");
    return b.bytes();
  }());
  ASSERT_TRUE(wb) << wb.error();
  const Sheet& s = wb->sheets[0];
  const Formula* b1 = s.content_at(0, 1).formula();
  const Formula* b40 = s.content_at(39, 1).formula();
  const Formula* c1 = s.content_at(0, 2).formula();
  const Formula* c40 = s.content_at(39, 2).formula();
  ASSERT_TRUE(b1 && b40 && c1 && c40);
  // Compares the trees for identity, not for equal content. Row 40 lies 39 rows below the first,
  // which is the shift stored with its formula.
  EXPECT_EQ(b1->shared_tree, b40->shared_tree);
  EXPECT_EQ(c1->shared_tree, c40->shared_tree);
  EXPECT_EQ(b40->row_shift, 39);
  // The run keeps one text: a moved formula prints its own when asked.
  EXPECT_EQ(b40->stored_text.size(), 0u);
  EXPECT_EQ(b40->text().view(), "A40*$A$1+SUM(A$1:A40)");
  EXPECT_EQ(write_formula(*b40->tree(), false, false), b40->text().view());
  // Only cell references move: A1 inside the LAMBDA becomes A40, while the names f and x stay
  // names. The call f(1) prints as F(1).
  EXPECT_EQ(c40->text().view(), "B40-A40+LET(f,LAMBDA(x,x+A40),F(1))");

  // The same cells with trees of their own compute the same.
  Workbook own = *wb;
  // Every B and C formula in the copied workbook gets a tree of its own, taken from the moved
  // tree. The legacy flag is not part of that tree and is carried over by hand; without it the two
  // workbooks might differ in more than the sharing.
  for (std::uint32_t r = 0; r < 40; ++r)
    for (std::uint32_t c = 1; c <= 2; ++c) {
      const Formula* f = own.sheets[0].content_at(r, c).formula();
      Formula copy = Formula::from_node(Node(*f->tree()));
      copy.legacy = f->legacy;
      own.sheets[0].set_content(r, c, CellContent(std::move(copy)));
    }
  ScopedUiLanguage english(UiLanguage::English);
  // Both workbooks are calculated in full and compared cell by cell. The check for a number comes
  // first, since two equal errors would show nothing about the values.
  RecalcResult shared = recalculate(*wb, {}, {});
  RecalcResult alone = recalculate(own, {}, {});
  for (std::uint32_t r = 0; r < 40; ++r)
    for (std::uint32_t c = 1; c <= 2; ++c) {
      Value a = cell_value(shared, *wb, 0, r, c), b = cell_value(alone, own, 0, r, c);
      ASSERT_TRUE(a.is_number()) << r << "," << c;
      EXPECT_EQ(a.as_number(), b.as_number()) << r << "," << c;
    }
  // B40 is A40 * A1 plus the sum of 1 to 40, so 40 * 1 + 40 * 41 / 2 = 860.
  EXPECT_EQ(cell_value(shared, *wb, 0, 39, 1).as_number(), 40 + 820);
  // Saved, each cell has its own moved text.
  auto saved = save_xlsx(*wb, shared);
  ASSERT_TRUE(saved);
  auto zip = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(saved->bytes));
  ASSERT_TRUE(zip);
  auto part = zip->read(std::string_view("xl/worksheets/sheet1.xml"));
  ASSERT_TRUE(part);
  const std::string xml(part->begin(), part->end());
  EXPECT_NE(xml.find("<f>A40*$A$1+SUM(A$1:A40)</f>"), std::string::npos);
  EXPECT_NE(xml.find("<f>B40-A40+_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.x,_xlpm.x+A40),F(1))</f>"), std::string::npos) << xml.substr(xml.find("r=\"C40\""), 200);
  // C40 is B40 - A40 + f(1), where f adds A40 to its argument: 860 - 40 + (1 + 40) = 861.
  EXPECT_EQ(cell_value(shared, *wb, 0, 39, 2).as_number(), 860 - 40 + 41);
}

TEST(XlsxFormulas, SharedTextReplacesTheAnchor) {
  // The state is carried from call to call and remembers the anchor of each shared index, so the
  // order of these calls matters. The braces hold the text, the type, the area and the shared
  // index, followed by the cell's row and column.
  FormulaReadState state;
  ASSERT_TRUE(read_cell_formula(state, {"A1", "shared", "", "0"}, 0, 1));
  // A second text for index 0 replaces the first anchor, both its formula and its position. The
  // blank follower one row below therefore reads C2; counted from the first anchor it would read
  // A3.
  ASSERT_TRUE(read_cell_formula(state, {"C1", "shared", "", "0"}, 1, 1));
  auto f = read_cell_formula(state, {"  ", "shared", "", "0"}, 2, 1);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->text().view(), "C2");
  auto up = read_cell_formula(state, {"A1", "shared", "", "1"}, 0, 0);
  // A follower in the anchor's own cell moves by nothing and is still a formula, so nothing counts
  // as lost.
  auto moved = read_cell_formula(state, {"", "shared", "", "1"}, 0, 0);
  ASSERT_TRUE(moved);
  EXPECT_FALSE(state.formula_lost);
  // A reference shifted off the sheet becomes #REF!.
  ASSERT_TRUE(read_cell_formula(state, {"B2", "shared", "", "2"}, 5, 5));
  auto off = read_cell_formula(state, {"", "shared", "", "2"}, 0, 0);
  ASSERT_TRUE(off);
  EXPECT_EQ(off->text().view(), "#REF!");
}

// Unlike cells, this puts the text straight into the worksheet, which elements standing beside the
// sheet data need, such as columns, filters or validations.
Sheet body(std::string_view xml, std::vector<std::uint8_t>* losses = nullptr, std::string styles = {}) {
  Book b;
  b.sheet("S", std::string(xml));
  b.styles = std::move(styles);
  return open_sheet(b, losses);
}

TEST(XlsxRows, FirstAttributeOfALocalNameCounts) {
  // The attributes are matched by name without their prefix, and the first match wins. So x:r puts
  // the row at 7 although r says 2, and the height counts as automatic.
  auto s = cells("<row xmlns:x='u' x:r='7' r='2' ht='30' x:customHeight='0' customHeight='1'>"
                 "<c><v>1</v></c></row>");
  EXPECT_EQ(shown(s, 6, 0), "1");
  EXPECT_EQ(s.cell_at(1, 0), nullptr);
  ASSERT_NE(s.row_heights.get(6), nullptr);
  EXPECT_TRUE(s.auto_height_rows.contains(6));  // x:customHeight='0' came first
}

TEST(XlsxRows, HeightsHiddenAndOutlines) {
  std::vector<std::uint8_t> losses;
  // Heights turn from points into pixels by 4/3: 18 gives 24, and 12.1 gives 16.133, rounded to
  // 16.13. The 15 points of row 1 are the default and are not stored. Row 2 has no customHeight,
  // so its height is kept but marked as automatic. A height of zero stores no height; the hidden
  // flag alone hides row 5.
  auto s = cells("<row r='1' ht='15'/><row r='2' ht='18'/><row r='3' ht='18' customHeight='1'/>"
                 "<row r='4' ht='12.1' customHeight='true'/><row r='5' ht='0' customHeight='1' hidden='1'/>"
                 "<row r='6' outlineLevel='0'/>",
                 {}, {}, &losses);
  EXPECT_EQ(s.row_heights.get(0), nullptr);
  EXPECT_EQ(*s.row_heights.get(1), 24.0f);
  EXPECT_TRUE(s.auto_height_rows.contains(1));
  EXPECT_EQ(*s.row_heights.get(2), 24.0f);
  EXPECT_FALSE(s.auto_height_rows.contains(2));
  EXPECT_EQ(*s.row_heights.get(3), 16.13f);
  EXPECT_EQ(s.row_heights.get(4), nullptr);
  EXPECT_TRUE(s.hidden_rows.contains(4));
  EXPECT_FALSE(has(losses, ImportLoss::Outlines));
  // Heights and widths that overflow on conversion keep the default size.
  auto huge = body("<cols><col min='1' max='2' width='1e37' customWidth='1'/><col min='3' max='3' width='3e38' "
                   "customWidth='1'/></cols><sheetData><row r='1' ht='1e37' customHeight='1'/>"
                   "<row r='2' ht='3e38'/><row r='3' ht='1e30' customHeight='1'/></sheetData>");
  EXPECT_EQ(huge.col_widths.size(), 0u);
  EXPECT_EQ(huge.row_heights.get(0), nullptr);
  EXPECT_EQ(huge.row_heights.get(1), nullptr);
  // A height of 1e30 points is absurd but stays finite after conversion and is kept. The limit is
  // the overflow, not the size.
  ASSERT_NE(huge.row_heights.get(2), nullptr);
  EXPECT_TRUE(std::isfinite(*huge.row_heights.get(2)));
  // An outline level of 0 means no grouping and was no loss above; level 1 is one.
  cells("<row r='1' outlineLevel='1'/>", {}, {}, &losses);
  EXPECT_TRUE(has(losses, ImportLoss::Outlines));
}


TEST(XlsxColumns, WidthsAndHidden) {
  std::vector<std::uint8_t> losses;
  // A width becomes pixels by w * 7 + 5: 10.7109375 gives 79.977, stored as 79.98. 11.2857 gives
  // 84, the default, and is not stored. Column ranges are cut to the sheet, so 0 to 1 hides A, and
  // 16380 to 20000 hides the last five columns. A reversed range, one without max and a second
  // cols element have no effect.
  auto s = body("<cols><col min='2' max='4' width='10.7109375' customWidth='1'/>"
                "<col min='5' max='5' width='10.7109375'/><col min='6' max='6' width='11.2857'/>"
                "<col min='0' max='1' hidden='1'/>"
                "<col min='16380' max='20000' hidden='1'/><col min='7' max='6' hidden='1'/>"
                "<col min='9' hidden='1'/></cols><cols><col min='10' max='10' hidden='1'/></cols>",
                &losses);
  // A width without the user's mark holds too, unless it is the default.
  for (std::uint32_t c : {1u, 2u, 3u, 4u}) EXPECT_EQ(*s.col_widths.get(c), 79.98f);
  EXPECT_EQ(s.col_widths.get(5), nullptr);
  EXPECT_TRUE(s.hidden_cols.contains(0));
  EXPECT_EQ(s.hidden_cols.size(), 6u);  // A and 16380 to 16384
  EXPECT_TRUE(s.hidden_cols.contains(kLastCol));
  EXPECT_FALSE(has(losses, ImportLoss::Outlines));
}

// Repeated wide or multiplying elements cost bounded work.
TEST(XlsxColumns, WorkIsBoundedByTheSheet) {
  std::string cols = "<cols>";
  // Three thousand elements each cover all 16384 columns, nearly fifty million assignments if
  // every one were carried out.
  for (int i = 0; i < 3000; ++i)
    cols += "<col min='1' max='16384' width='" + std::to_string(1 + i % 7) + "' customWidth='1' hidden='" +
            (i == 5 ? "1" : "0") + "'/>";
  cols += "<col min='3' max='3' width='2' customWidth='1'/></cols>";
  auto s = body(cols);
  EXPECT_EQ(s.col_widths.size(), kMaxCols);
  // The last full-width element wins: 2999 % 7 is 3, so the width is 4 and 4 * 7 + 5 = 33 pixels.
  // Column C gets 2 * 7 + 5 = 19 from the narrow element after it.
  EXPECT_EQ(*s.col_widths.get(0), round_hundredths((1 + 2999 % 7) * 7.0f + 5.0f));
  EXPECT_EQ(*s.col_widths.get(2), 19.0f);
  // One element out of three thousand sets hidden, and the later hidden='0' does not take it back,
  // so all columns stay hidden.
  EXPECT_EQ(s.hidden_cols.size(), kMaxCols);

  std::string sqref;
  for (int i = 1; i <= 2000; ++i) sqref += "A" + std::to_string(i) + " ";
  std::string rules;
  for (int i = 0; i < 100; ++i) rules += "<cfRule type='duplicateValues'/>";
  std::string links = "<hyperlinks>";
  for (int i = 0; i < 50; ++i) links += "<hyperlink ref='A1:A10000' location='x'/>";
  links += "</hyperlinks>";
  auto t = body("<conditionalFormatting sqref='" + sqref + "'>" + rules + "</conditionalFormatting>" + links);
  // 2000 areas times 100 rules would make 200,000 entries; the import stops at 100,000.
  EXPECT_EQ(t.conditional_formats.size(), 100'000u);
  // All fifty links cover the same 10,000 cells, so there is one entry per cell and not 500,000.
  EXPECT_EQ(t.links.size(), 10'000u);

  // A long list of single links is kept whole.
  std::string many = "<hyperlinks>";
  // 120,000 links to one cell each go beyond the 100,000 seen for rules, so the bound on links
  // must not cut off an honest list. The last one is looked up to show that the end was reached.
  for (int i = 1; i <= 120'000; ++i) many += "<hyperlink ref='B" + std::to_string(i) + "' location='S!A1'/>";
  many += "</hyperlinks>";
  auto u = body(many);
  EXPECT_EQ(u.links.size(), 120'000u);
  ASSERT_NE(u.links.get(Pos{119'999, 1}), nullptr);
}

TEST(XlsxView, GridAndPanes) {
  struct Case {
    std::string_view xml;
    bool grid;
    std::uint32_t rows, cols;
  };
  // The spelling FALSE is not accepted, so the grid stays on, while 0 turns it off. Splits freeze
  // cells just in the frozen states: 2.5 columns are cut to 2, a negative count becomes 0, and
  // oversized ones are held to the size of the sheet. The plain split state freezes nothing.
  for (auto c : {Case{"<sheetView showGridLines='FALSE'/>", true, 0, 0},
                 Case{"<sheetView showGridLines='0'/>", false, 0, 0},
                 Case{"<sheetView><pane xSplit='2.5' ySplit='1' state='frozen'/></sheetView>", true, 1, 2},
                 Case{"<sheetView><pane xSplit='2' ySplit='1' state='split'/></sheetView>", true, 0, 0},
                 Case{"<sheetView><pane ySplit='-3' state='frozenSplit'/></sheetView>", true, 0, 0},
                 Case{"<sheetView><pane ySplit='1e30' xSplit='99999' state='frozen'/></sheetView>", true, kMaxRows,
                      kMaxCols}}) {
    auto s = body("<sheetViews>" + std::string(c.xml) + "</sheetViews>");
    EXPECT_EQ(s.show_gridlines, c.grid) << c.xml;
    EXPECT_EQ(s.frozen_rows, c.rows) << c.xml;
    EXPECT_EQ(s.frozen_cols, c.cols) << c.xml;
  }
}

TEST(XlsxView, Merges) {
  // C:C stands for the whole column down to the last row. The unreadable reference and the missing
  // one are skipped, and the count of 9 is not relied on, as just two areas come out.
  auto s = body("<mergeCells count='9'><mergeCell ref='A1:B2'/><mergeCell ref='C:C'/><mergeCell ref='zz'/>"
                "<mergeCell/></mergeCells>");
  ASSERT_EQ(s.merges.size(), 2u);
  EXPECT_EQ(s.merges[0], (Area{0, 0, 1, 1}));
  EXPECT_EQ(s.merges[1], (Area{0, 2, kLastRow, 2}));
}

TEST(XlsxValidations, ListsAndSources) {
  std::vector<std::uint8_t> losses;
  // Each valid area of sqref becomes an entry of its own: A1, B1, A1:A3, B2 and, from the
  // extension list, A1:A10 and C1, six in all. ZZZ9999999 is no position and is skipped, as is the
  // list on D1, which has no source.
  auto s = body(
      "<dataValidations><dataValidation type='list' sqref='A1'><formula1>\"Ja,Nein\"</formula1></dataValidation>"
      "<dataValidation type='list' sqref='B1'><formula1>\"a\"\",b,,c\"</formula1></dataValidation>"
      "<dataValidation type='list' sqref='A1:A3 ZZZ9999999 B2'><formula1>$B$1:$B$4</formula1></dataValidation>"
      "<dataValidation type='list' sqref='D1'/></dataValidations>"
      "<extLst><ext><x14:dataValidations xmlns:x14='x'><x14:dataValidation type='list'><x14:formula1><xm:f "
      "xmlns:xm='m'>Liste</xm:f></x14:formula1><xm:sqref xmlns:xm='m'>A1:A10 C1</xm:sqref></x14:dataValidation>"
      "</x14:dataValidations></ext></extLst>",
      &losses);
  ASSERT_EQ(s.validations.size(), 6u);
  EXPECT_EQ(s.validations[0].items, (std::vector<std::string>{"Ja", "Nein"}));
  // A doubled quote inside the list stands for one quote, and the empty item between two commas is
  // kept.
  EXPECT_EQ(s.validations[1].items, (std::vector<std::string>{"a\"", "b", "", "c"}));
  EXPECT_EQ(s.validations[2].source, "=$B$1:$B$4");
  EXPECT_TRUE(s.validations[2].items.empty());
  EXPECT_EQ(s.validations[3].area, (Area{1, 1, 1, 1}));
  EXPECT_EQ(s.validations[4].source, "=Liste");
  EXPECT_EQ(s.validations[5].area, (Area{0, 2, 0, 2}));
  // The skipped area and the list without a source are not named as losses; a validation of
  // another type, below, is.
  EXPECT_FALSE(has(losses, ImportLoss::Validations));
  body("<dataValidations><dataValidation type='whole' sqref='A1'/></dataValidations>", &losses);
  EXPECT_TRUE(has(losses, ImportLoss::Validations));
}

// Entry 0 is bold, entry 1 is empty and entry 2 has a green fill. The rules pick them by dxfId,
// and an id past the three gives an empty style.
const std::string kDxfStyles =
    "<styleSheet><dxfs><dxf><font><b/></font></dxf><dxf/><dxf><fill><patternFill><bgColor rgb='FF00FF00'/>"
    "</patternFill></fill></dxf></dxfs></styleSheet>";

TEST(XlsxCondFormats, KindsOrderAndLosses) {
  std::vector<std::uint8_t> losses;
  // Rules come out sorted by priority, not in file order. The first rule covers two areas and
  // yields two entries, so seven rules give eight. The two kinds with priority 3 keep their order
  // from the file.
  auto s = body(
      "<conditionalFormatting sqref='A1:A5 C1:C5'>"
      "<cfRule type='cellIs' operator='greaterThan' priority='3' dxfId='0'><formula>100</formula></cfRule>"
      "</conditionalFormatting><conditionalFormatting sqref='B1'>"
      "<cfRule type='top10' rank='' dxfId='7'/>"
      "<cfRule type='cellIs' operator='between' priority='1' dxfId='2'><formula>1</formula><formula>10</formula></cfRule>"
      "<cfRule type='colorScale' priority='3'><colorScale><cfvo type='min'/><cfvo type='max'/>"
      "<color rgb='FFFF0000'/><color rgb='FF00FF00'/><color rgb='FF0000FF'/></colorScale></cfRule>"
      "<cfRule type='dataBar' priority='5'><dataBar><color auto='1'/><color rgb='FF638EC6'/></dataBar></cfRule>"
      "<cfRule type='containsText' text='x' priority='6'/><cfRule type='duplicateValues' priority='7'/>"
      "</conditionalFormatting>",
      &losses, kDxfStyles);
  ASSERT_EQ(s.conditional_formats.size(), 8u);
  auto& f = s.conditional_formats;
  EXPECT_EQ(std::get<cond::CellIs>(f[0].kind), (cond::CellIs{"between", 1, 10}));
  EXPECT_EQ(f[0].style.fill_color, (Rgb{0, 255, 0}));
  EXPECT_EQ(std::get<cond::CellIs>(f[1].kind), (cond::CellIs{">", 100, 0}));
  EXPECT_TRUE(f[1].style.bold);
  EXPECT_EQ(f[2].area, (Area{0, 2, 4, 2}));
  auto scale = std::get<cond::ColorScale>(f[3].kind);
  // Three colours make a scale with a middle even though there are two cfvo elements, so the
  // colours decide its form.
  EXPECT_EQ(scale.mid, (Rgb{0, 255, 0}));
  EXPECT_EQ(scale.high, (Rgb{0, 0, 255}));
  // The automatic colour gives no usable value and is passed over for the next one.
  EXPECT_EQ(std::get<cond::DataBar>(f[4].kind).color, (Rgb{0x63, 0x8E, 0xC6}));
  EXPECT_EQ(std::get<cond::ContainsText>(f[5].kind).text, "x");
  EXPECT_TRUE(std::holds_alternative<cond::DuplicateValues>(f[6].kind));
  // An empty rank reads as 10.
  EXPECT_EQ(std::get<cond::Top10>(f[7].kind), (cond::Top10{10, false}));  // no priority comes last
  EXPECT_EQ(f[7].style, DiffFormat{});
  EXPECT_FALSE(has(losses, ImportLoss::ConditionalFormats));

  // Each of these rules is dropped whole and named: a comparison with a cell instead of a number,
  // a between with one bound, a percentage rank, a free expression and a scale of four colours. A
  // half-read rule would colour the wrong cells.
  for (std::string_view dropped :
       {"<cfRule type='cellIs' operator='greaterThan'><formula>$A$1</formula></cfRule>",
        "<cfRule type='cellIs' operator='between'><formula>1</formula></cfRule>",
        "<cfRule type='top10' percent='1'/>", "<cfRule type='expression'><formula>A1</formula></cfRule>",
        "<cfRule type='colorScale'><colorScale><color rgb='FF000000'/><color rgb='FF000000'/><color "
        "rgb='FF000000'/><color rgb='FF000000'/></colorScale></cfRule>"}) {
    auto t = body("<conditionalFormatting sqref='A1'>" + std::string(dropped) + "</conditionalFormatting>", &losses);
    EXPECT_TRUE(t.conditional_formats.empty()) << dropped;
    EXPECT_TRUE(has(losses, ImportLoss::ConditionalFormats)) << dropped;
  }
}

// A rule whose format has parts the rule style cannot hold (italic,
// underline, strike, a number format, borders, a pattern) is kept with its
// fill, colour and weight, and the sheet names conditional formats lost.
TEST(XlsxCondFormats, FormatsBeyondTheRuleStyleAreNamed) {
  struct Case {
    const char* dxf;
    bool named;
  };
  // Italic, underline and strike count when they are switched on; val='0' and val='none' lose
  // nothing. A solid pattern is an ordinary fill, while darkGray is a pattern the style cannot
  // keep.
  const Case cases[] = {
      {"<dxf><font><b/><color rgb='FF9C0006'/></font><fill><patternFill><bgColor rgb='FFFFC7CE'/></patternFill></fill>"
       "</dxf>",
       false},
      {"<dxf><fill><patternFill patternType='solid'><bgColor rgb='FFFFC7CE'/></patternFill></fill></dxf>", false},
      {"<dxf><font><i val='0'/><u val='none'/></font></dxf>", false},
      {"<dxf><font><i/></font></dxf>", true},
      {"<dxf><font><u/></font></dxf>", true},
      {"<dxf><font><strike/></font></dxf>", true},
      {"<dxf><numFmt numFmtId='164' formatCode='0.0%'/></dxf>", true},
      {"<dxf><border><left style='thin'/></border></dxf>", true},
      {"<dxf><fill><patternFill patternType='darkGray'><bgColor rgb='FF00FF00'/></patternFill></fill></dxf>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dxf);
    std::vector<std::uint8_t> losses;
    auto s = body("<conditionalFormatting sqref='A1'><cfRule type='cellIs' operator='greaterThan' dxfId='0'>"
                  "<formula>1</formula></cfRule></conditionalFormatting>",
                  &losses, std::string("<styleSheet><dxfs>") + c.dxf + "</dxfs></styleSheet>");
    // The rule survives in every case, whether or not parts of its format were named as lost.
    EXPECT_EQ(s.conditional_formats.size(), 1u);
    EXPECT_EQ(has(losses, ImportLoss::ConditionalFormats), c.named);
  }
}

TEST(XlsxFilter, HiddenTextsAndRows) {
  // Column B holds texts in rows 1 to 4, nothing in row 5, and a formula with a stored result in
  // row 6. The value in A40 stretches the used area to row 40, well short of the filter's row 100.
  const std::string data =
      "<sheetData><row r='1'><c r='B1' t='inlineStr'><is><t>City</t></is></c></row>"
      "<row r='2'><c r='B2' t='inlineStr'><is><t>Berlin</t></is></c></row>"
      "<row r='3'><c r='B3' t='inlineStr'><is><t>Hamburg</t></is></c></row>"
      "<row r='4'><c r='B4' t='inlineStr'><is><t>berlin</t></is></c></row>"
      "<row r='5'><c r='A5'><v>1</v></c></row>"
      "<row r='6'><c r='B6'><f>\"Ham\"&amp;\"burg\"</f><v>Hamburg</v></c><c r='C6'><f>1</f></c></row>"
      "<row r='40'><c r='A40'><v>1</v></c></row></sheetData>";
  auto s = body(data + "<autoFilter ref='A1:C100'><filterColumn colId='1'><filters><filter val='BERLIN'/>"
                       "</filters></filterColumn><filterColumn colId='2'><customFilters/></filterColumn>"
                       "</autoFilter>");
  ASSERT_TRUE(s.filter);
  EXPECT_EQ(s.filter->area, (Area{0, 0, 99, 2}));
  ASSERT_EQ(s.filter->columns.size(), 1u);
  // The file lists the texts that stay visible, while the model stores those that are hidden, so
  // BERLIN turns into Hamburg and the empty text. Berlin and berlin both match. The custom filter
  // on column C is not taken over, which leaves one column.
  EXPECT_EQ(s.filter->columns[0].values, (std::vector<std::string>{"Hamburg", ""}));
  std::vector<std::uint32_t> hidden(s.hidden_rows.begin(), s.hidden_rows.end());
  // Indexes 2, 4 and 5 are Hamburg, the empty cell and the formula's Hamburg. The empty rows after
  // them are hidden too, but just down to row 40, where the used area ends.
  std::vector<std::uint32_t> expected{2, 4, 5};
  for (std::uint32_t r = 6; r <= 39; ++r) expected.push_back(r);
  EXPECT_EQ(hidden, expected);

  // With blank='1' the empty cells are kept as well, which leaves the two Hamburg rows hidden.
  auto blank = body(data + "<autoFilter ref='A1:C100'><filterColumn colId='1'><filters blank='1'>"
                           "<filter val='Berlin'/></filters></filterColumn></autoFilter>");
  EXPECT_EQ(std::vector<std::uint32_t>(blank.hidden_rows.begin(), blank.hidden_rows.end()),
            (std::vector<std::uint32_t>{2, 5}));
  auto all = body(data + "<autoFilter ref='A1:C100'><filterColumn colId='1'><filters blank='1'><filter "
                         "val='Berlin'/><filter val='Hamburg'/></filters></filterColumn></autoFilter>");
  // Every text present is allowed, so nothing is hidden and the column entry falls away. The
  // filter itself stays, as the area still has its filter buttons.
  ASSERT_TRUE(all.filter);
  EXPECT_TRUE(all.filter->columns.empty());
  EXPECT_FALSE(body(data + "<autoFilter ref='nope'/>").filter);

  // A kept text with a control character comes escaped, as our writer writes it.
  auto escaped = body("<sheetData><row r='1'><c r='A1' t='inlineStr'><is><t>H</t></is></c></row>"
                      "<row r='2'><c r='A2' t='inlineStr'><is><t>a_x0001_b</t></is></c></row>"
                      "<row r='3'><c r='A3' t='inlineStr'><is><t>c</t></is></c></row></sheetData>"
                      "<autoFilter ref='A1:A3'><filterColumn colId='0'><filters><filter val='a_x0001_b'/>"
                      "</filters></filterColumn></autoFilter>");
  EXPECT_EQ(std::vector<std::uint32_t>(escaped.hidden_rows.begin(), escaped.hidden_rows.end()),
            (std::vector<std::uint32_t>{2}));

  // Long lists on both sides; only ASCII letters ignore case.
  std::string rows = "<sheetData><row r='1'><c r='A1' t='inlineStr'><is><t>H</t></is></c></row>";
  for (int r = 2; r <= 3001; ++r)
    rows += "<row r='" + std::to_string(r) + "'><c r='A" + std::to_string(r) + "' t='inlineStr'><is><t>v" +
            std::to_string(r) + "</t></is></c></row>";
  rows += "<row r='3002'><c r='A3002' t='inlineStr'><is><t>\xc3\xa4pfel</t></is></c></row>"
          "<row r='3003'><c r='A3003' t='inlineStr'><is><t>\xc3\x84pfel</t></is></c></row></sheetData>";
  std::string vals = "<filter val='\xc3\x84PFEL'/><filter val='\xc3\x84pfel'/>";
  // The even numbers are kept, written with a capital V against the cells' small one. The list
  // runs on to 6000, past the last row, and values without a matching cell do no harm.
  for (int r = 2; r <= 6000; r += 2) vals += "<filter val='V" + std::to_string(r) + "'/>";
  auto long_lists = body(rows + "<autoFilter ref='A1:A3003'><filterColumn colId='0'><filters>" + vals +
                         "</filters></filterColumn></autoFilter>");
  ASSERT_TRUE(long_lists.filter);
  ASSERT_EQ(long_lists.filter->columns.size(), 1u);
  const auto& hidden_texts = long_lists.filter->columns[0].values;
  ASSERT_EQ(hidden_texts.size(), 1501u);  // the odd rows and the lower-case umlaut
  EXPECT_EQ(hidden_texts.front(), "v3");
  EXPECT_EQ(hidden_texts.back(), "\xc3\xa4pfel");
  EXPECT_TRUE(long_lists.hidden_rows.contains(3001));
  EXPECT_FALSE(long_lists.hidden_rows.contains(3002));
}

// The one-pass filter reading hides exactly the rows the row-by-row test hides.
// The rule by the letter, one cell at a time: a row is hidden when the
// display text of a filtered column's cell is one of the column's values.
bool filter_hides_row(const AutoFilter& filter, const Sheet& sheet, const FormulaReadState& state,
                      std::uint32_t row) {
  for (const FilterColumn& column : filter.columns) {
    // The sum is taken in 64 bits, because a large column offset could wrap in 32 and land on a
    // real column. Columns past the sheet's edge are ignored.
    std::uint64_t col = std::uint64_t(filter.area.c0) + column.col;
    if (col > kLastCol) continue;
    std::string text = filter_display_text(sheet, state, row, static_cast<std::uint32_t>(col));
    if (std::find(column.values.begin(), column.values.end(), text) != column.values.end()) return true;
  }
  return false;
}

TEST(XlsxFilter, AgreesWithTheRowTest) {
  std::string data = "<sheetData>";
  // A fixed seed gives the same data in every run, so a failure can be repeated. The unsigned
  // product wraps in a defined way, and the upper bits are reduced to 0 to 4, where 4 leaves the
  // cell out.
  unsigned seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 5; };
  const char* words[] = {"a", "b", "B", "c", ""};
  for (int r = 2; r <= 60; ++r) {
    std::string row = "<row r='" + std::to_string(r) + "'>";
    for (char col : {'A', 'B', 'C'}) {
      auto w = next();
      if (w == 4) continue;  // a gap
      row += std::string("<c r='") + col + std::to_string(r) + "' t='inlineStr'><is><t>" + words[w] + "</t></is></c>";
    }
    data += row + "</row>";
  }
  data += "</sheetData>";
  // The three sets cover a single column, two columns that both have to match, and the same column
  // filtered twice, where a row must pass both entries.
  for (std::string_view columns :
       {"<filterColumn colId='0'><filters><filter val='a'/></filters></filterColumn>",
        "<filterColumn colId='1'><filters blank='1'><filter val='b'/></filters></filterColumn>"
        "<filterColumn colId='2'><filters><filter val='c'/><filter val='A'/></filters></filterColumn>",
        "<filterColumn colId='1'><filters><filter val='c'/></filters></filterColumn>"
        "<filterColumn colId='1'><filters blank='1'/></filterColumn>"}) {
    auto s = body(data + "<autoFilter ref='A1:C80'>" + std::string(columns) + "</autoFilter>");
    ASSERT_TRUE(s.filter);
    // The sheet has no formulas, so an empty reading state is enough for the display texts.
    FormulaReadState none;
    std::vector<std::uint32_t> expected;
    // Starts at 1 because the header row is never filtered, and ends at the last used row, since
    // r1 belongs to the area.
    for (std::uint32_t r = 1; r <= s.used_area()->r1; ++r)
      if (filter_hides_row(*s.filter, s, none, r)) expected.push_back(r);
    EXPECT_EQ(std::vector<std::uint32_t>(s.hidden_rows.begin(), s.hidden_rows.end()), expected) << columns;
    // A set that hides nothing would agree trivially, so each one must hide at least one row.
    EXPECT_FALSE(expected.empty()) << columns;
  }
}

TEST(XlsxSheetLosses, Checks) {
  struct Case {
    std::string_view xml;
    std::optional<ImportLoss> loss;
  };
  // Each snippet stands alone in the worksheet and must give exactly the one loss beside it or
  // none. Most pairs differ in one detail, such as protection that is switched off or on, or a
  // prompt that is empty or filled.
  for (auto c : {
           Case{"<sheetProtection password='AB12' sheet='0'/>", std::nullopt},
           Case{"<sheetProtection sheet='1'/>", ImportLoss::Protection},
           Case{"<headerFooter><oddFooter>Seite &amp;P von &amp;N</oddFooter></headerFooter>", std::nullopt},
           Case{"<headerFooter><oddFooter>Page &amp;P of &amp;N</oddFooter><oddHeader>&amp;A</oddHeader></headerFooter>",
                std::nullopt},
           Case{"<headerFooter><oddFooter>&amp;\"Arial,Bold\"Seite &amp;P</oddFooter></headerFooter>", std::nullopt},
           Case{"<headerFooter><oddFooter>Vertraulich &amp;D</oddFooter></headerFooter>", std::nullopt},
           Case{"<headerFooter><oddHeader>&amp;12Bericht</oddHeader></headerFooter>", std::nullopt},
           Case{"<headerFooter><oddHeader>&amp;14Seite</oddHeader></headerFooter>", std::nullopt},
           Case{"<headerFooter><oddFooter>Seite &amp;P von \u0663</oddFooter></headerFooter>", std::nullopt},
           Case{"<cols><col min='9' outlineLevel='1'/><col max='3' outlineLevel='2'/></cols>", std::nullopt},
           Case{"<cols><col min='20000' max='30000' outlineLevel='1'/></cols>", ImportLoss::Outlines},
           Case{"<rowBreaks count='0'/>", std::nullopt},
           Case{"<rowBreaks count='1'><brk id='3'/></rowBreaks>", std::nullopt},
           Case{"<pageSetup scale='100'/>", std::nullopt},
           Case{"<pageSetup scale='85'/>", std::nullopt},
           Case{"<pageSetup scale=' 100'/>", std::nullopt},
           Case{"<pageSetup fitToWidth='1'/>", std::nullopt},
           Case{"<sheetPr><pageSetUpPr fitToPage='1'/></sheetPr>", std::nullopt},
           Case{"<extLst><ext><x14:conditionalFormattings xmlns:x14='x'><x14:conditionalFormatting>"
                "<x14:cfRule type='dataBar'/></x14:conditionalFormatting></x14:conditionalFormattings></ext></extLst>",
                std::nullopt},
           Case{"<extLst><ext><x14:conditionalFormattings xmlns:x14='x'><x14:conditionalFormatting>"
                "<x14:cfRule type='iconSet'/></x14:conditionalFormatting></x14:conditionalFormattings></ext></extLst>",
                ImportLoss::ConditionalFormats},
           Case{"<extLst><ext><x14:sparklineGroups xmlns:x14='x'><x14:sparklineGroup/></x14:sparklineGroups></ext>"
                "</extLst>",
                ImportLoss::Sparklines},
           // A list keeps its choices, not its input prompt or error message.
           Case{"<dataValidations><dataValidation type='list' sqref='A1'><formula1>\"a,b\"</formula1>"
                "</dataValidation></dataValidations>",
                std::nullopt},
           Case{"<dataValidations><dataValidation type='list' sqref='A1' showInputMessage='1' promptTitle='Farbe' "
                "prompt='Bitte wählen'><formula1>\"a,b\"</formula1></dataValidation></dataValidations>",
                ImportLoss::Validations},
           Case{"<dataValidations><dataValidation type='list' sqref='A1' error='Nur a oder b'><formula1>\"a,b\""
                "</formula1></dataValidation></dataValidations>",
                ImportLoss::Validations},
           Case{"<dataValidations><dataValidation type='list' sqref='A1' prompt=''><formula1>\"a,b\"</formula1>"
                "</dataValidation></dataValidations>",
                std::nullopt},
       }) {
    // A fresh vector for each case, because the whole list is compared and not searched for one
    // entry.
    std::vector<std::uint8_t> losses;
    body(c.xml, &losses);
    if (c.loss)
      EXPECT_EQ(losses, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(*c.loss)})) << c.xml;
    else
      EXPECT_TRUE(losses.empty()) << c.xml;
  }
}

// Adds the given parts and the relationships file of the first sheet, through which r:id values
// and related parts are found. The targets in that file are relative to the sheet's folder, hence
// the leading ../ in many tests.
Book linked_book(std::string sheet_xml, Parts extra, std::string sheet_rels) {
  Book b;
  b.sheet("S", std::move(sheet_xml));
  b.extra = std::move(extra);
  b.extra.emplace_back("xl/worksheets/_rels/sheet1.xml.rels", std::move(sheet_rels));
  return b;
}

TEST(XlsxLinks, AddressesAndAreas) {
  // A1 joins the relationship's target and the location with a hash sign. C1 names a relationship
  // that does not exist and falls back to its location, and D1 has neither and gets no link.
  auto b = linked_book(
      "<hyperlinks><hyperlink ref='A1' r:id='rId1' location='Top'/><hyperlink ref='B1' location='Tabelle2!B3'/>"
      "<hyperlink ref='C1' r:id='rId9' location='X'/><hyperlink ref='D1'/><hyperlink ref='A2:B4' r:id='rId1'/>"
      "<hyperlink ref='E1:E20000' location='Far'/></hyperlinks>",
      {}, rels({{"rId1", "t/hyperlink|https://example.com/a"}}, {"rId1"}));
  auto s = open_sheet(b);
  EXPECT_EQ(s.links.get(Pos{0, 0})->view(), "https://example.com/a#Top");
  EXPECT_EQ(s.links.get(Pos{0, 1})->view(), "#Tabelle2!B3");
  EXPECT_EQ(s.links.get(Pos{0, 2})->view(), "#X");
  EXPECT_EQ(s.links.get(Pos{0, 3}), nullptr);
  EXPECT_EQ(s.links.get(Pos{3, 1})->view(), "https://example.com/a");
  EXPECT_NE(s.links.get(Pos{9999, 4}), nullptr);
  EXPECT_EQ(s.links.get(Pos{10000, 4}), nullptr);
  // A1, B1 and C1 give three links and A2:B4 gives six. E1:E20000 is cut off after its first
  // 10,000 cells.
  EXPECT_EQ(s.links.size(), 3u + 6u + 10000u);
}

TEST(XlsxTables, FromTableParts) {
  // Three parts are named and two exist; the missing one is passed over. displayName is preferred
  // to name, and a table that says nothing about its rows has one header row and no totals row.
  auto b = linked_book("<tableParts><tablePart r:id='rId1'/><tablePart r:id='rId2'/><tablePart r:id='rId3'/>"
                       "</tableParts>",
                       {{"xl/tables/table1.xml", "<table displayName='Umsatz' name='T1' ref='A1:D10'/>"},
                        {"xl/tables/table2.xml", "<table name='T2' ref='F1:G3' headerRowCount='0' totalsRowCount='1'/>"}},
                       rels({{"rId1", "t/table|../tables/table1.xml"}, {"rId2", "t/table|../tables/table2.xml"},
                             {"rId3", "t/table|../tables/missing.xml"}}));
  auto s = open_sheet(b);
  ASSERT_EQ(s.tables.size(), 2u);
  EXPECT_EQ(s.tables[0].name, "Umsatz");
  EXPECT_EQ(s.tables[0].area, (Area{0, 0, 9, 3}));
  EXPECT_EQ(s.tables[0].header_rows, 1u);
  EXPECT_EQ(s.tables[0].footer_rows, 0u);
  EXPECT_TRUE(s.tables[0].banded && s.tables[0].title);
  EXPECT_EQ(s.tables[1].header_rows, 0u);
  EXPECT_EQ(s.tables[1].footer_rows, 1u);

  // A table part that exists but does not parse fails the whole import, unlike one that is
  // missing.
  auto broken = linked_book("<tableParts><tablePart r:id='rId1'/></tableParts>",
                            {{"xl/tables/table1.xml", "<table"}}, rels({{"rId1", "t/table|../tables/table1.xml"}}));
  auto r = open(broken.bytes());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), kDamaged);
}

TEST(XlsxNotes, LegacyAndThreaded) {
  // The relationships list the thread before the legacy notes, yet the thread must win on B2, so
  // the outcome cannot depend on their order. The note on the invalid cell zz is dropped.
  auto b = linked_book(
      "", {{"xl/comments1.xml",
            "<comments><authors><author>Anna</author><author></author></authors><commentList>"
            "<comment ref='A1' authorId='0'><text><r><rPr><b/></rPr><t>Anna:</t></r><r><t>\nBitte prüfen</t></r>"
            "</text></comment><comment ref='A2' authorId='0'><text><t>Keine_x000A_Anna</t></text></comment>"
            "<comment ref='B2' authorId='1'><text><t>old</t><rPh><t>ph</t></rPh></text></comment>"
            "<comment ref='zz'><text><t>x</t></text></comment></commentList></comments>"},
           {"xl/threadedComments/t1.xml",
            "<ThreadedComments><threadedComment ref='B2'><text>one_x000A_</text></threadedComment>"
            "<threadedComment ref='B2'><text>two</text></threadedComment>"
            "<threadedComment ref='B2'><text>three</text></threadedComment></ThreadedComments>"}},
      rels({{"rId2", "x/threadedComment|../threadedComments/t1.xml"}, {"rId1", "x/comments|../comments1.xml"}}));
  std::vector<std::uint8_t> losses;
  auto s = open_sheet(b, &losses);
  // The first line of this note repeats its author and is removed, as the author is stored
  // separately. The note on A2 merely ends with the name and stays whole.
  EXPECT_EQ(s.notes.get(Pos{0, 0})->view(), "Bitte prüfen");
  EXPECT_EQ(s.notes.get(Pos{1, 0})->view(), "Keine\nAnna");
  // The replies are joined by line breaks in file order. In a thread _x000A_ stays as typed, while
  // in the legacy note above it is decoded to a line break.
  EXPECT_EQ(s.notes.get(Pos{1, 1})->view(), "one_x000A_\ntwo\nthree");
  EXPECT_EQ(s.notes.size(), 3u);
  // The authors are kept; a thread as such is named as lost, as comments.
  EXPECT_EQ(s.note_authors.get(Pos{0, 0})->view(), "Anna");
  EXPECT_EQ(s.note_authors.get(Pos{1, 0})->view(), "Anna");
  EXPECT_EQ(s.note_authors.get(Pos{1, 1}), nullptr);  // the thread's (nobody known)
  EXPECT_EQ(losses, (std::vector<std::uint8_t>{std::uint8_t(ImportLoss::CommentThreads)}));
}

// A thread's note takes its first comment's author from the workbook's
// people; a drawing of legacy shapes that holds more than notes (a form
// button, a check box) is named like other controls.
TEST(XlsxNotes, ThreadAuthorsAndControls) {
  Book b = linked_book(
      "", {{"xl/threadedComments/t1.xml",
            "<ThreadedComments><threadedComment ref='A1' personId='{P2}'><text>Warum?</text></threadedComment>"
            "<threadedComment ref='A1' personId='{P1}'><text>Darum.</text></threadedComment></ThreadedComments>"},
           {"xl/persons/person.xml",
            "<personList><person displayName='Cem Demir' id='{P1}'/><person displayName='Dana' id='{P2}'/></personList>"}},
      rels({{"rId1", "x/threadedComment|../threadedComments/t1.xml"}}));
  // The list of people belongs to the workbook and not to the sheet, so its relationship is added
  // there. The thread's personId values are looked up in it.
  b.workbook_rels.emplace_back("rIdP", "http://schemas.microsoft.com/office/2017/10/relationships/person|persons/person.xml");
  auto s = open_sheet(b);
  EXPECT_EQ(s.notes.get(Pos{0, 0})->view(), "Warum?\nDarum.");
  // The people are listed in the opposite order to the comments, so the author must be found by id
  // and not by position.
  EXPECT_EQ(s.note_authors.get(Pos{0, 0})->view(), "Dana");

  struct Vml {
    std::string shapes;
    bool named;
  };
  // The second case has an unclosed br and is not well-formed XML, yet the button in it must be
  // found. The third uses single quotes around the attribute. A drawing with nothing but notes is
  // no loss.
  const Vml cases[] = {
      {"<x:ClientData ObjectType=\"Note\"><x:Row>0</x:Row></x:ClientData>", false},
      {"<x:ClientData ObjectType=\"Note\"></x:ClientData><x:ClientData ObjectType=\"Button\"><br></x:ClientData>", true},
      {"<x:ClientData ObjectType='Checkbox'/>", true},
  };
  for (const Vml& c : cases) {
    Book v = linked_book("", {{"xl/drawings/vmlDrawing1.vml", "<xml>" + c.shapes + "</xml>"}},
                         rels({{"rId1", "x/vmlDrawing|../drawings/vmlDrawing1.vml"}}));
    std::vector<std::uint8_t> losses;
    open_sheet(v, &losses);
    EXPECT_EQ(has(losses, ImportLoss::Objects), c.named) << c.shapes;
  }
}

}  // namespace
}  // namespace tabrix_kern::xlsx
