/*
 * Runs the editing commands on small workbooks built in memory and compares the cells, formulas
 * and sheet settings with literal results. Typed input goes through set_cell_input, which reads
 * the text under the cell's format and either changes the cell or returns an error. The larger
 * part exercises shift_cells, where one signed count inserts (positive) or deletes (negative) rows
 * or columns at a zero-based position. Such a shift reaches beyond the cells of its sheet:
 * references on other sheets, defined names, merges, tables, charts, filters, page breaks and
 * validations have to follow. Where a ShiftReport is passed, the tests also check which formulas
 * had to be rewritten and how many cells were pushed off.
 */
#include "tabrix/kern/workbook/edit.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/formula/rewrite.hpp"
#include "tabrix/kern/formula/writer.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"
#include "test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

CellStyle bold_style() {
  CellStyle s;
  s.bold = true;
  return s;
}

TEST(SetCellInput, ImpliedFormatsAndKeptStyles) {
  // The dates below are typed day first with dots, so the test sets the UI language itself instead
  // of relying on the one in force.
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  CellStyle two_decimals;
  two_decimals.number_format = SharedText("0.00");
  s.set_style(0, 0, two_decimals);
  // A typed percent brings its own format along: 5% is stored as 0.05, and 0% replaces the 0.00
  // the cell had.
  ASSERT_TRUE(set_cell_input(wb, 0, 0, 0, "5%", 2026));
  EXPECT_DOUBLE_EQ(s.content_at(0, 0).value().as_number(), 0.05);
  EXPECT_EQ(*s.style_at(0, 0).number_format, "0%");
  // A plain number implies no format of its own, so the 0% from the previous input has to survive.
  ASSERT_TRUE(set_cell_input(wb, 0, 0, 0, "7", 2026));
  EXPECT_EQ(*s.style_at(0, 0).number_format, "0%");
  ASSERT_TRUE(set_cell_input(wb, 0, 1, 0, "24.12.2026", 2026));
  ASSERT_TRUE(s.style_at(1, 0).number_format);
  EXPECT_EQ(number_format_kind(s.style_at(1, 0).number_format->view()), NumberFormatKind::Date);

  CellStyle marked;
  marked.bold = true;
  marked.fill_color = Rgb{255, 255, 0};
  // The whole style is compared afterwards, so input that implies no format may not disturb the
  // fill colour or the bold either.
  s.set_style(2, 0, marked);
  ASSERT_TRUE(set_cell_input(wb, 0, 2, 0, "hallo", 2026));
  EXPECT_EQ(s.style_at(2, 0), marked);
  EXPECT_EQ(shown(s, 2, 0), "hallo");

  // Emptying a cell without a style has to remove its entry from the map: cell_at gives null, not
  // an empty cell.
  ASSERT_TRUE(set_cell_input(wb, 0, 3, 0, "x", 2026));
  ASSERT_TRUE(set_cell_input(wb, 0, 3, 0, "", 2026));
  EXPECT_EQ(s.cell_at(3, 0), nullptr);

  ASSERT_TRUE(set_cell_input(wb, 0, 4, 0, "=A1*2", 2026));
  // A formula that does not parse is refused with a message, and the refusal must come before the
  // cell is touched: A5 still holds =A1*2.
  auto refused = set_cell_input(wb, 0, 4, 0, "=1+", 2026);
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().empty());
  EXPECT_EQ(shown(s, 4, 0), "=A1*2");
}

// Under the Text format what is typed stays text as typed: a postal code
// keeps its leading zero, a date or a formula is no date or formula; a
// pasted field (set_cell_input) the same. Without the format it is read.
TEST(SetCellInput, TheTextFormatKeepsWhatIsTyped) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  CellStyle text;
  text.number_format = SharedText("@");
  struct Case {
    const char* typed;
    bool as_text;
  };
  for (const Case& c : {Case{"01067", true}, Case{"1,5", true}, Case{"24.12.2026", true}, Case{"=1+1", true},
                        Case{"'x", true}}) {
    // The style is set anew for each case, so no case depends on what the one before left in the
    // cell.
    s.set_style(0, 0, text);
    ASSERT_TRUE(set_cell_input(wb, 0, 0, 0, c.typed, 2026)) << c.typed;
    ASSERT_TRUE(s.content_at(0, 0).value().is_text()) << c.typed;
    EXPECT_EQ(s.content_at(0, 0).value().as_text(), c.typed);
    EXPECT_EQ(*s.style_at(0, 0).number_format, "@") << c.typed << ": the format stays";
    // Parsing on its own must agree with storing: under the Text format even =1+1 comes back as a
    // TypedValue holding the text, not as a formula.
    const TypedInput typed = parse_input_for(s.style_at(0, 0), c.typed, 2026);
    ASSERT_TRUE(std::holds_alternative<TypedValue>(typed));
    EXPECT_EQ(std::get<TypedValue>(typed).value.as_text(), c.typed);
  }
  // Empty input is the exception under the Text format: it empties the cell instead of storing a
  // text of length zero.
  ASSERT_TRUE(set_cell_input(wb, 0, 0, 0, "", 2026));
  EXPECT_TRUE(s.content_at(0, 0).is_empty());
  ASSERT_TRUE(set_cell_input(wb, 0, 1, 0, "01067", 2026));
  EXPECT_DOUBLE_EQ(s.content_at(1, 0).value().as_number(), 1067) << "a General cell reads the number";
}

TEST(ClearRange, ContentsFormatsOrBoth) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.put_cell(0, 0, SheetCell{number(1), bold_style()});
  // The two flags are contents, then formats. With only the contents cleared the entry has to stay
  // in the map, since it still carries the bold.
  clear_range(wb, 0, Area::cell(0, 0), true, false);
  ASSERT_NE(s.cell_at(0, 0), nullptr);
  EXPECT_TRUE(s.content_at(0, 0).is_empty());
  EXPECT_TRUE(s.style_at(0, 0).bold);
  // Clearing the formats takes away the last thing the cell held, so now the entry itself must go.
  clear_range(wb, 0, Area::cell(0, 0), false, true);
  EXPECT_EQ(s.cell_at(0, 0), nullptr);

  for (std::uint32_t r = 0; r < 5; ++r)
    for (std::uint32_t c = 0; c < 5; ++c) s.put_cell(r, c, SheetCell{number(r * 10 + c), bold_style()});
  s.notes.insert_or_assign(Pos{1, 1}, SharedText("note"));
  // Area ends are inclusive, so rows 1 to 2 by columns 1 to 2 are four cells and 25 - 4 = 21
  // remain. D2 and B4, just outside, show that neither end is overrun, and the note on B2 shows
  // that clearing contents and formats leaves notes alone.
  clear_range(wb, 0, Area{1, 1, 2, 2}, true, true);  // B2:C3
  EXPECT_EQ(s.cells.size(), 21u);
  EXPECT_EQ(s.cell_at(1, 1), nullptr);
  EXPECT_EQ(s.cell_at(2, 2), nullptr);
  EXPECT_NE(s.cell_at(1, 3), nullptr);
  EXPECT_NE(s.cell_at(3, 1), nullptr);
  EXPECT_TRUE(s.notes.contains(Pos{1, 1}));
}

// The area a command reading a selection works on: small areas whole,
// large ones cut at the used cells.
TEST(EditBounds, LargeAreasEndAtTheUsedCells) {
  Workbook dense = workbook_with({"S"});
  for (std::uint32_t r = 0; r < 30; ++r)
    for (std::uint32_t c = 0; c < 3; ++c) dense.sheets[0].put_cell(r, c, SheetCell{number(1), {}});
  Workbook far = dense;  // and one cell far below, in another column
  far.sheets[0].put_cell(1'048'000, 4, SheetCell{number(2), {}});
  // Both areas run to the last row, far beyond the 30 used rows of dense. Column B is cut to
  // B1:B30 and the whole sheet to A1:C30, while the 100 by 100 area in the table is small enough
  // to be returned uncut, although far uses only a few of its columns.
  const Area column_b{0, 1, kLastRow, 1}, whole{0, 0, kLastRow, kLastCol};
  struct Row {
    const char* why;
    // The empty workbook in the table is a temporary. Brace initialization of an aggregate extends
    // its life to that of rows, so the reference is still valid in the loop; building the rows
    // through a constructor or a vector would not do that.
    const Workbook& wb;
    Area area;
    Area bounds;
  } rows[] = {
      {"a small area stays whole", far, Area{0, 0, 99, 99}, Area{0, 0, 99, 99}},
      {"a whole column ends at the used rows", dense, column_b, Area{0, 1, 29, 1}},
      {"the whole sheet ends at the used columns", dense, whole, Area{0, 0, 29, 2}},
      {"a lone far cell stretches the rows", far, whole, Area{0, 0, 1'048'000, 4}},
      {"an empty sheet: the first cell", workbook_with({"S"}), column_b, Area::cell(0, 1)},
  };
  // On an empty sheet there is no used cell to cut at, so the result shrinks to the first cell of
  // the requested area, B1 for column B, and not to A1.
  for (const Row& row : rows) EXPECT_EQ(edit_bounds(row.wb.sheets[0], row.area), row.bounds) << row.why;
}

TEST(ShiftCells, InsertRowsMovesEverythingTiedToRows) {
  Workbook wb = workbook_with({"Data", "Other"});
  Sheet& s = wb.sheets[0];
  s.set_content(4, 0, number(4));
  s.set_content(3, 0, number(3));
  s.set_content(0, 1, formula("=SUM(A1:A10)"));
  // The bare A5 means the cell on Other itself. Only the range qualified with Data may grow when
  // rows go into Data.
  wb.sheets[1].set_content(0, 0, formula("=SUM(Data!A1:A10)+A5"));
  s.merges.push_back(Area{4, 0, 5, 1});
  s.row_heights.insert_or_assign(9, 40.0f);
  s.notes.insert_or_assign(Pos{6, 2}, SharedText("n"));
  s.frozen_rows = 3;
  // Two rows go in above row 5, index 4. A5 moves to A7 and A4 stays; a range that spans the place
  // grows from A1:A10 to A1:A12; the merge A5:B6 becomes A7:B8; the height of row index 9 is found
  // at 11.
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 4, 2));
  EXPECT_EQ(shown(s, 6, 0), "4");
  EXPECT_EQ(shown(s, 3, 0), "3");
  EXPECT_EQ(shown(s, 4, 0), "");
  EXPECT_EQ(shown(s, 0, 1), "=SUM(A1:A12)");
  EXPECT_EQ(shown(wb.sheets[1], 0, 0), "=SUM(Data!A1:A12)+A5");
  EXPECT_EQ(area_text(s.merges[0]), "A7:B8");
  EXPECT_EQ(*s.row_heights.get(11), 40.0f);
  EXPECT_FALSE(s.row_heights.contains(9));
  EXPECT_TRUE(s.notes.contains(Pos{8, 2}));
  EXPECT_EQ(s.frozen_rows, 3u);
  // With three frozen rows the insertion at index 4 lay below the frozen part and changed nothing.
  // With six it falls inside, so the frozen part grows by the two new rows to 8.
  s.frozen_rows = 6;
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 4, 2));
  EXPECT_EQ(s.frozen_rows, 8u);
}

// An insertion moves everything on; what it pushes past the last row or
// column is dropped, and the report counts the cells.
TEST(ShiftCells, InsertDropsWhatIsPushedOffTheSheet) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  s.set_content(kLastRow, 0, number(1));
  s.set_content(kLastRow - 1, 1, number(3));
  s.set_content(0, 0, number(2));
  s.notes.insert_or_assign(Pos{kLastRow, 2}, SharedText("gone"));
  s.set_content(0, 3, formula("=A1048576+B1048575"));
  ShiftReport report;
  // One row is inserted at the top. Only the cell in the last row falls off, and the note dropped
  // with it is not counted in pushed_off. The cell one row higher lands exactly in the last row
  // and is kept, so three of the four cells remain.
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 0, 1, &report));
  EXPECT_EQ(report.pushed_off, 1u);
  EXPECT_EQ(shown(s, 1, 0), "2");
  EXPECT_EQ(shown(s, kLastRow, 1), "3");
  EXPECT_EQ(s.cells.size(), 3u);
  EXPECT_TRUE(s.notes.empty());
  EXPECT_EQ(shown(s, 1, 3), "=A1048576+B1048576") << "a reference pushed off sticks to the last row";

  Workbook cols = workbook_with({"S"});
  cols.sheets[0].set_content(3, kLastCol - 1, number(4));
  cols.sheets[0].set_content(3, 0, number(5));
  // The same report is handed in again, so the expected 1 also shows that the count starts afresh
  // for each call. The cell in the last column but one would move two columns on, past the edge;
  // the one in column A lies before the insertion.
  ASSERT_TRUE(shift_cells(cols, 0, Axis::Columns, 5, 2, &report));
  EXPECT_EQ(report.pushed_off, 1u);
  EXPECT_EQ(cols.sheets[0].cells.size(), 1u);

  // An area ending in the last row keeps ending there.
  Workbook areas = workbook_with({"S"});
  // The start moves from 10 to 11 while the end is held at the last row, so the merge gets one row
  // shorter instead of being dropped.
  areas.sheets[0].merges.push_back(Area{10, 0, kLastRow, 0});
  ASSERT_TRUE(shift_cells(areas, 0, Axis::Rows, 0, 1));
  EXPECT_EQ(areas.sheets[0].merges[0], (Area{11, 0, kLastRow, 0}));
}

// Formats of whole rows and columns move with them, and those pushed off go.
TEST(ShiftCells, RowAndColumnFormatsMove) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  CellStyle bold;
  bold.bold = true;
  s.row_styles.insert_or_assign(4, StyleRef(bold));
  s.row_styles.insert_or_assign(kLastRow, StyleRef(bold));
  s.col_styles.insert_or_assign(2, StyleRef(bold));
  // Three rows go in at index 2: the format of row 4 is found at row 7, and the one of the last
  // row falls off, which leaves one entry. The cells asked for do not exist, so style_at has to
  // answer from the row's format.
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 2, 3));
  EXPECT_TRUE(s.style_at(7, 0).bold);
  EXPECT_FALSE(s.style_at(4, 0).bold);
  EXPECT_EQ(s.row_styles.size(), 1u);
  // Deleting column A brings the format of column index 2 to index 1.
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Columns, 0, -1));
  EXPECT_TRUE(s.style_at(0, 1).bold);
  EXPECT_FALSE(s.style_at(0, 2).bold);
}

TEST(ShiftCells, DeleteRows) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  for (std::uint32_t r = 0; r < 10; ++r) s.set_content(r, 0, number(r));
  s.set_content(0, 2, formula("=B4"));
  s.set_content(1, 2, formula("=A8"));
  // Big begins inside the rows to be deleted but reaches beyond them; Small lies wholly within
  // them.
  s.tables = {table("Big", Area{2, 0, 10, 1}), table("Small", Area{3, 0, 4, 1})};
  Chart chart;
  chart.data = Area{0, 5, 9, 6};
  chart.anchor = Pos{3, 8};
  s.charts.push_back(chart);
  s.frozen_rows = 4;
  TextBox box;
  box.at = {10.0f, 500.0f};
  s.text_boxes.push_back(box);
  // Indexes 2 to 4 go. Seven numbers and the two formulas remain, nine cells; the 7 from index 7
  // is now at 4. B4 was in the deleted band, so its reference turns into #REF!, while A8 becomes
  // A5.
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 2, -3));  // rows 3 to 5
  EXPECT_EQ(shown(s, 4, 0), "7");
  EXPECT_EQ(shown(s, 2, 0), "5");
  EXPECT_EQ(s.cells.size(), 9u);
  EXPECT_EQ(shown(s, 0, 2), "=#REF!");
  EXPECT_EQ(shown(s, 1, 2), "=A5");
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.tables[0].name, "Big");
  // The old rows 5 to 10 of the table are what is left of it, and they now stand at 2 to 7.
  EXPECT_EQ(s.tables[0].area, (Area{2, 0, 7, 1}));
  // The anchor at row 3 was itself deleted, so it falls back to row 2, where the deletion began.
  EXPECT_EQ(s.charts[0].anchor, (Pos{2, 8}));
  EXPECT_EQ(s.charts[0].data, (Area{0, 5, 6, 6}));
  // Of the four frozen rows, indexes 2 and 3 were deleted, so two stay frozen.
  EXPECT_EQ(s.frozen_rows, 2u);
  // A text box is placed by coordinates, not by a cell, and so stays where it is.
  EXPECT_EQ(s.text_boxes[0], box);
}

TEST(ShiftCells, DeleteColumnsMovesTheFilter) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  // A FilterColumn counts from the left edge of the filter's area, not from column A. With the
  // area starting at column index 2, the offsets 0, 1 and 3 are the columns C, D and F.
  s.filter = AutoFilter{{FilterColumn{0, {"a"}}, FilterColumn{1, {"b"}}, FilterColumn{3, {"d"}}}, Area{0, 2, 9, 6}};
  s.hidden_cols.insert(5);
  s.col_widths.insert_or_assign(1, 50.0f);
  s.col_widths.insert_or_assign(6, 60.0f);
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Columns, 1, -2));  // columns B and C
  ASSERT_TRUE(s.filter);
  // The area loses its first column and its start falls back to the deletion, from 2 to 6 to 1 to
  // 4. The offsets must be worked out against that new start: F is now sheet column 3, and 3 - 1 =
  // 2.
  EXPECT_EQ(s.filter->area, (Area{0, 1, 9, 4}));
  ASSERT_EQ(s.filter->columns.size(), 2u);
  EXPECT_EQ(s.filter->columns[0].col, 0u);  // was column D
  EXPECT_EQ(s.filter->columns[0].values, std::vector<std::string>{"b"});
  EXPECT_EQ(s.filter->columns[1].col, 2u);  // was column F
  EXPECT_TRUE(s.hidden_cols.contains(3));
  EXPECT_EQ(s.col_widths.size(), 1u);
  EXPECT_EQ(*s.col_widths.get(4), 60.0f);
}

// A break's id is the first row or column of the next page; the rows' list
// and the columns' list move on their own axis only.
TEST(ShiftCells, PageBreaksMoveWithTheirRowsAndColumns) {
  auto breaks = [](std::string_view name, std::initializer_list<int> ids) {
    // Both counts are derived from the ids, so comparing whole elements also checks that a shift
    // which drops a break updates the counts.
    const std::string n = std::to_string(ids.size());
    KeptElement list{std::string(name), {{"count", n}, {"manualBreakCount", n}}, {}, {}};
    for (int id : ids) list.children.push_back(KeptElement{"brk", {{"id", std::to_string(id)}, {"man", "1"}}, {}, {}});
    return list;
  };
  struct Case {
    Axis axis;
    std::uint32_t position;
    std::int64_t count;
    std::vector<KeptElement> after;  // rows {5, 10, 20}, columns {3} before
  };
  // A break on a deleted row goes, as 10 does when 8 to 11 are deleted, and 20 becomes 16. One
  // that would end at row 0 goes too, since no page can end above the first row. With 1048570 rows
  // inserted at 1, break 5 lands on 1048575, the last row, and the others fall off.
  const Case cases[] = {
      {Axis::Rows, 0, 2, {breaks("rowBreaks", {7, 12, 22}), breaks("colBreaks", {3})}},
      // Above row 6, the first of its page.
      {Axis::Rows, 5, 1, {breaks("rowBreaks", {6, 11, 21}), breaks("colBreaks", {3})}},
      {Axis::Rows, 6, 1, {breaks("rowBreaks", {5, 11, 21}), breaks("colBreaks", {3})}},
      {Axis::Rows, 8, -4, {breaks("rowBreaks", {5, 16}), breaks("colBreaks", {3})}},  // row 11 deleted
      {Axis::Rows, 0, -5, {breaks("rowBreaks", {5, 15}), breaks("colBreaks", {3})}},  // row 6 now the first
      {Axis::Rows, 1, 1048570, {breaks("rowBreaks", {1048575}), breaks("colBreaks", {3})}},
      {Axis::Columns, 0, 1, {breaks("rowBreaks", {5, 10, 20}), breaks("colBreaks", {4})}},
      {Axis::Columns, 3, -1, {breaks("rowBreaks", {5, 10, 20})}},  // the list goes with its last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.axis) << " " << c.position << " " << c.count);
    Workbook wb = workbook_with({"S"});
    Sheet& s = wb.sheets[0];
    s.file_settings.print_setup = {breaks("rowBreaks", {5, 10, 20}), breaks("colBreaks", {3})};
    ASSERT_TRUE(shift_cells(wb, 0, c.axis, c.position, c.count));
    EXPECT_EQ(s.file_settings.print_setup, c.after);
  }
}

// A table's own sort state moves with the table; one whose rows went goes.
TEST(ShiftCells, ATablesSortStateMovesWithIt) {
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  Table t;
  t.name = "T";
  // The table covers B3:C7 and its sort state B4:C7, the rows below the heading. The refs are kept
  // as text, so a shift has to parse them, move them and write them again.
  t.area = Area{2, 1, 6, 2};
  t.sort_state =
      KeptElement{"sortState", {{"ref", "B4:C7"}}, {KeptElement{"sortCondition", {{"ref", "C4:C7"}}, {}, {}}}, {}};
  s.tables = {t};
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 0, 1));
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Columns, 0, 2));
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.tables[0].area, (Area{3, 3, 7, 4}));
  const KeptElement moved{
      "sortState", {{"ref", "D5:E8"}}, {KeptElement{"sortCondition", {{"ref", "E5:E8"}}, {}, {}}}, {}};
  EXPECT_EQ(s.tables[0].sort_state, moved);
  // Deleting column E takes away the only sort condition. The table lives on with column D, but a
  // sort state without its key is dropped.
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Columns, 4, -1));  // the sort column
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_FALSE(s.tables[0].sort_state);
}

TEST(ShiftCells, ValidationSourcesFollowInCanonicalSyntax) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"S", "T"});
  // A source starting with = is a formula and follows the shift; ja;nein is a plain list and has
  // to stay letter for letter.
  wb.sheets[0].validations.push_back(ListValidation{{}, "=$A$1:$A$5", Area{0, 3, 4, 3}});
  wb.sheets[0].validations.push_back(ListValidation{{"x", "y"}, "ja;nein", Area{0, 4, 0, 4}});
  wb.sheets[1].validations.push_back(ListValidation{{}, "=SUMME(S!$A$1:$A$2)", Area{0, 0, 0, 0}});
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 0, 1));
  EXPECT_EQ(*wb.sheets[0].validations[0].source, "=$A$2:$A$6");
  EXPECT_EQ(wb.sheets[0].validations[0].area, (Area{1, 3, 5, 3}));
  EXPECT_EQ(*wb.sheets[0].validations[1].source, "ja;nein");
  // The source was given with the German function name and comes back as SUM, because a rewritten
  // source is written in canonical syntax. The sheet T was not shifted, so the area of its
  // validation stays although its source moved.
  EXPECT_EQ(*wb.sheets[1].validations[0].source, "=SUM(S!$A$2:$A$3)");
  EXPECT_EQ(wb.sheets[1].validations[0].area, (Area{0, 0, 0, 0}));
}

// An undo snapshot taken before the edits never sees them.
TEST(ShiftCells, SnapshotsStayUntouched) {
  Workbook wb = workbook_with({"S", "T"});
  for (std::uint32_t r = 0; r < 300; ++r) {
    wb.sheets[0].set_content(r, r % 5, number(r));
    wb.sheets[1].set_content(r, 0, formula("=S!A" + std::to_string(r + 1)));
  }
  wb.sheets[0].notes.insert_or_assign(Pos{7, 7}, SharedText("n"));
  const Workbook snapshot = wb;
  // A second copy serves as the yardstick for the first. The comparison with the literal =S!A11
  // further down ties both to what was written before the edits.
  const Workbook reference = wb;
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 3, 2));
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Columns, 1, -1));
  clear_range(wb, 0, Area{0, 0, 50, 4}, true, true);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(snapshot.sheets[i].cells == reference.sheets[i].cells);
    EXPECT_TRUE(snapshot.sheets[i].notes == reference.sheets[i].notes);
  }
  EXPECT_FALSE(wb.sheets[1].cells == reference.sheets[1].cells);
  EXPECT_EQ(shown(snapshot.sheets[1], 10, 0), "=S!A11");
  // Two rows were inserted at index 3 of S, so A11 became A13. The deleted column B lies right of
  // it and does not matter.
  EXPECT_EQ(shown(wb.sheets[1], 10, 0), "=S!A13");
}

TEST(ShiftCells, HugeCountsAreHarmless) {
  Workbook wb = workbook_with({"S"});
  wb.sheets[0].set_content(5, 0, number(1));
  wb.sheets[0].set_content(0, 1, formula("=A6+A2"));
  Workbook pushed = wb;
  // Inserting this many rows pushes A6 off without position plus count overflowing. The formula in
  // B1 lies before the position and is the one cell left.
  ASSERT_TRUE(shift_cells(pushed, 0, Axis::Rows, 3, INT64_MAX));
  EXPECT_EQ(pushed.sheets[0].cells.size(), 1u);
  // INT64_MIN has no positive counterpart in 64 bits, so the number of deleted rows cannot be had
  // by plain negation. The deletion ends at the last row: A6 is gone and its reference is #REF!,
  // A2 lies above and stays.
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 3, INT64_MIN));
  EXPECT_EQ(wb.sheets[0].cells.size(), 1u);
  EXPECT_EQ(shown(wb.sheets[0], 0, 1), "=#REF!+A2");
}

// Formulas whose references all move with them keep their tree with a new
// offset instead of a rewrite: every formula must read as the rewrite of its
// tree gives it, the report must name those that did not just move whole,
// and the inverse shift must give every formula back.
TEST(ShiftCells, FormulasMovedWholeReadAsTheirRewrite) {
  // The texts mix relative, absolute and half-absolute references, a whole column, another sheet,
  // no reference at all, and functions that depend on the place or the text of a formula. The
  // copies of =A1048570 point past the last row from r = 7 on.
  const char* texts[] = {"=A3+1",        "=SUM(A2:B4)",   "=$A$1+A5",       "=A$2*B7",      "=ROW()+A4",
                         "=COLUMN(B3)",  "=SUM(A:A)",     "=Other!A4+A4",   "=SUM($A$2:A6)", "=7",
                         "=FORMULATEXT(A4)", "=A1048570",  "=SUM(B9:C12)"};
  struct Case {
    Axis axis;
    std::uint32_t position;
    std::int64_t count;
  };
  // The last case inserts far below the formulas: no cell moves, and only references near the end
  // of the sheet are affected.
  const Case cases[] = {{Axis::Rows, 3, 2}, {Axis::Rows, 0, 1}, {Axis::Rows, 6, -2}, {Axis::Rows, 2, 10},
                        {Axis::Columns, 1, 1}, {Axis::Columns, 0, -1}, {Axis::Rows, 1048560, 3}};
  for (const Case& c : cases) {
    Workbook wb = workbook_with({"Data", "Other"});
    Sheet& s = wb.sheets[0];
    // Each text in a column of its own, copied down a few rows: the copies
    // share the first one's tree with their offsets.
    for (std::uint32_t t = 0; t < std::size(texts); ++t) {
      const CellContent first = formula(texts[t]);
      for (std::uint32_t r = 0; r < 12; ++r)
        s.set_content(r, 2 + t, CellContent(first.formula()->moved(r, 0)));
    }
    const Workbook before = wb;
    ShiftReport report;
    ASSERT_TRUE(shift_cells(wb, 0, c.axis, c.position, c.count, &report));
    const std::int64_t limit = c.axis == Axis::Rows ? kMaxRows : kMaxCols;
    std::size_t moved_whole = 0;
    for (const auto& [pos, cell] : before.sheets[0].cells) {
      std::uint32_t x = c.axis == Axis::Rows ? pos.row : pos.col;
      // Deleting two rows at 6 removes 6 and 7, that is x from position up to but not including
      // position - count. Those cells have no new place to compare.
      if (x >= c.position && c.count < 0 && x < c.position - c.count) continue;  // deleted
      if (x >= c.position) x = std::uint32_t(x + c.count);
      const Pos to = c.axis == Axis::Rows ? Pos{x, pos.col} : Pos{pos.row, x};
      const Formula& was = *cell.content.formula();
      // The expected text is built by applying the rewrite directly to the old tree, apart from
      // whatever shortcut shift_cells took. The sheet name is Data twice because the formulas
      // stand on the sheet being shifted.
      const std::string want =
          "=" + write_formula(shift_refs_for_insert_delete(*was.tree(), "Data", "Data", c.axis, c.position, c.count,
                                                           limit),
                              false, false);
      EXPECT_EQ(shown(s, to.row, to.col), want) << "from " << formula_text(was, false, false);
      // The report names cells by their place after the shift and must be sorted, or the binary
      // search would miss entries.
      const bool listed = std::binary_search(report.rewritten.begin(), report.rewritten.end(), to);
      moved_whole += listed ? 0 : 1;
      const std::string text = formula_text(was, false, false);
      // The results of these functions can change with the position or wording of a formula, so
      // they have to be listed even if their references merely moved along.
      if (text.find("ROW(") != std::string::npos || text.find("COLUMN(") != std::string::npos ||
          text.find("FORMULATEXT(") != std::string::npos) {
        EXPECT_TRUE(listed) << text;
      }
    }
    // Without this a shift that lists every formula as rewritten would pass the checks above.
    EXPECT_GT(moved_whole, 0u);
    // Only insertions can be undone this way, since a deletion loses its cells for good.
    if (c.count > 0) {
      // Those not listed come back as they were (a rewrite may clamp at the sheet's end).
      const Workbook after = wb;
      ASSERT_TRUE(shift_cells(wb, 0, c.axis, c.position, -c.count));
      for (const auto& [pos, cell] : after.sheets[0].cells) {
        if (std::binary_search(report.rewritten.begin(), report.rewritten.end(), pos)) continue;
        std::uint32_t x = c.axis == Axis::Rows ? pos.row : pos.col;
        // Right after the insertion the new rows or columns are empty, so a cell at or beyond
        // position is at least count further on and the subtraction cannot end before position:
        // with two rows inserted at 3, row 5 goes back to 3.
        if (x >= c.position) x = std::uint32_t(x - c.count);
        const Pos back = c.axis == Axis::Rows ? Pos{x, pos.col} : Pos{pos.row, x};
        EXPECT_EQ(shown(s, back.row, back.col), shown(before.sheets[0], back.row, back.col));
      }
    }
  }
}

// A large sheet is moved in runs of rows on threads of their own: the result
// must be the one map of every cell moved, and the report in cell order.
TEST(ShiftCells, ALargeSheetIsMovedInPartsAsOne) {
  constexpr std::uint32_t kRows = 27000;  // eleven cells a row: several runs
  Workbook wb = workbook_with({"Data"});
  Sheet& s = wb.sheets[0];
  std::vector<std::pair<Pos, SheetCell>> cells;
  for (std::uint32_t r = 0; r < kRows; ++r) {
    const std::string row = std::to_string(r + 1);
    for (std::uint32_t c = 0; c < 10; ++c) cells.push_back({Pos{r, c}, SheetCell{number(r * 10 + c), {}}});
    // In 99 rows out of 100 the formula refers to its own row and can move whole. In the hundredth
    // K1 stays while the other end moves, so below the insertion such a sum has to be rewritten.
    cells.push_back({Pos{r, 10}, SheetCell{formula(r % 100 == 99 ? "=SUM(K1:K" + row + ")" : "=A" + row + "+J" + row), {}}});
  }
  // from_sorted relies on the order in which the cells were pushed: row by row, and by column
  // within a row.
  s.cells = CellMap::from_sorted(cells);
  ShiftReport report;
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 13000, 2, &report));
  ASSERT_EQ(s.cells.size(), cells.size());
  std::vector<Pos> sums;
  for (const auto& [pos, cell] : cells) {
    const std::uint32_t row = pos.row < 13000 ? pos.row : pos.row + 2;
    const std::string moved = std::to_string(row + 1);
    if (pos.col < 10) {
      EXPECT_EQ(shown(s, row, pos.col), std::to_string(pos.row * 10 + pos.col));
    } else if (pos.row % 100 == 99) {
      EXPECT_EQ(shown(s, row, 10), "=SUM(K1:K" + moved + ")");
      // Sums above row 13000 refer only to rows that stay, so they are not expected in the report.
      // The sum from row index 13099 is listed under 13101.
      if (pos.row >= 13000) sums.push_back(Pos{row, 10});
    } else {
      EXPECT_EQ(shown(s, row, 10), "=A" + moved + "+J" + moved);
    }
    // One failure ends the loop; otherwise a wrong shift could print hundreds of thousands of
    // messages.
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(report.rewritten, sums);
  // A map built afresh from the same cells must equal the shifted one, so joining the runs may
  // leave no trace.
  EXPECT_TRUE(s.cells == CellMap::from_sorted(std::vector<std::pair<Pos, SheetCell>>(s.cells.begin(), s.cells.end())));
}

TEST(ShiftCells, DefinedNamesUseTheFirstSheet) {
  Workbook wb = workbook_with({"First", "Second"});
  wb.names.push_back(DefinedName{"OnFirst", *parse_formula("=$B$3", false)});
  wb.names.push_back(DefinedName{"OnSecond", *parse_formula("=Second!$B$3", false)});
  // The shift is on Second. The name without a sheet refers to First and keeps $B$3, though its
  // row number lies in the shifted range; the qualified one moves by two.
  ASSERT_TRUE(shift_cells(wb, 1, Axis::Rows, 0, 2));
  EXPECT_EQ(formula_text(wb.names[0].formula, false, false), "=$B$3");
  EXPECT_EQ(formula_text(wb.names[1].formula, false, false), "=Second!$B$5");
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

TEST(ShiftRules, IndexesKeysAndAreas) {
  {
    // Rows 4 to 6 deleted: what lies below moves up by three, the band goes.
    Workbook wb = testing::workbook_with({"S"});
    Sheet& s = wb.sheets[0];
    for (std::uint32_t r : {3u, 4u, 5u, 6u, 10u}) s.set_content(r, 0, CellContent(Value::number(r)));
    s.notes.insert_or_assign(Pos{10, 2}, SharedText("n"));
    s.notes.insert_or_assign(Pos{5, 0}, SharedText("gone"));
    ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 4, -3));
    EXPECT_EQ(testing::shown(s, 3, 0), "3");
    EXPECT_EQ(testing::shown(s, 7, 0), "10");
    EXPECT_EQ(s.cells.size(), 2u);
    EXPECT_TRUE(s.notes.contains(Pos{7, 2}));
    EXPECT_EQ(s.notes.size(), 1u);
  }
  {
    // Two columns inserted at the last one: an area ending there keeps its
    // end; the column before stays; a cell in the last column would fall off.
    Workbook wb = testing::workbook_with({"S"});
    Sheet& s = wb.sheets[0];
    s.merges = {Area{0, 5, 0, kLastCol}};
    s.set_content(1, kLastCol - 1, CellContent(Value::number(1)));
    ASSERT_TRUE(shift_cells(wb, 0, Axis::Columns, kLastCol, 2));
    EXPECT_EQ(s.merges, (std::vector<Area>{Area{0, 5, 0, kLastCol}}));
    EXPECT_EQ(testing::shown(s, 1, kLastCol - 1), "1");
    s.set_content(2, kLastCol, CellContent(Value::number(2)));
    EXPECT_TRUE(shift_cells(wb, 0, Axis::Columns, kLastCol, 2));
    EXPECT_EQ(s.cell_at(2, kLastCol), nullptr) << "pushed off the sheet";
  }

  struct Row {
    std::uint32_t position;
    std::int64_t count;
    // No value means that the merge disappears.
    std::optional<Area> area;
    const char* why;
  };
  // Rows are counted from zero here. The merge covers 3 to 9, seven rows: losing 5 to 7 leaves
  // four, 3 to 6; losing 0 to 4 leaves the old 5 to 9, now 0 to 4. An insertion inside moves only
  // the end, one above moves both ends.
  for (const Row& row : std::vector<Row>{
           {5, -3, Area{3, 0, 6, 0}, "rows 5 to 7 deleted"},
           {2, -11, std::nullopt, "rows 2 to 12 deleted"},
           {0, -5, Area{0, 0, 4, 0}, "rows 0 to 4 deleted"},
           {5, 2, Area{3, 0, 11, 0}, "2 inserted at row 5"},
           {1, 2, Area{5, 0, 11, 0}, "2 inserted at row 1"},
       }) {
    Workbook wb = testing::workbook_with({"S"});
    wb.sheets[0].merges = {Area{3, 0, 9, 0}};
    ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, row.position, row.count)) << row.why;
    EXPECT_EQ(wb.sheets[0].merges, row.area ? std::vector<Area>{*row.area} : std::vector<Area>{}) << row.why;
  }
  EXPECT_FALSE(is_multi_cell(Area{1, 1, 1, 1}));
  EXPECT_TRUE(is_multi_cell(Area{1, 1, 2, 1}));
}

TEST(ShiftRules, MergeReducedToOneCellIsDropped) {
  Workbook wb = testing::workbook_with({"S"});
  wb.sheets[0].merges = {Area{2, 1, 3, 1}, Area{5, 0, 7, 2}};
  // The first merge keeps only its row 2, a single cell, and a merge of one cell is dropped. The
  // other loses no row and moves up by one.
  ASSERT_TRUE(shift_cells(wb, 0, Axis::Rows, 3, -1));
  EXPECT_EQ(wb.sheets[0].merges, (std::vector<Area>{Area{4, 0, 6, 2}}));
}

}  // namespace
}  // namespace tabrix_kern
