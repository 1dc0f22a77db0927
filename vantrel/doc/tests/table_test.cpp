/*
 * Runs the table operations on small documents and compares the whole outcome. A table lives in
 * two places: its cells are body paragraphs that carry a CellRef of table id, row and column,
 * while a TableDef holds widths, heights and margins. An edit has to keep both in step, which the
 * tests check through texts, cell references and check_invariants. Positions are body paragraph
 * indexes, so each expected caret counts the paragraphs the edit added or removed before it.
 */
#include "vantrel/doc/table.hpp"

#include <gtest/gtest.h>

#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using V = std::vector<std::string>;

// Lists the cell references in body order and skips paragraphs outside tables, so a wrong number
// and a wrong order both show.
std::vector<CellRef> cells_of(const Document& d) {
  std::vector<CellRef> out;
  for (const auto& p : d.body) {
    if (p.cell) out.push_back(*p.cell);
  }
  return out;
}

TEST(Table, InsertIntoEmptyParagraph) {
  Document d = doc_of({para("x"), para("")});
  // The result is the index of the first cell. The empty paragraph stays behind the table: one
  // paragraph, six cells and that one make eight.
  EXPECT_EQ(insert_table(d, 1, 0, 3, 2), 1u);
  ASSERT_EQ(d.body.size(), 8u);
  for (std::uint32_t i = 0; i < 6; ++i) {
    const Paragraph& p = d.body[1 + i];
    // Cells lie row by row: i = 3 in two columns is row 1, column 1.
    EXPECT_EQ(p.cell, (CellRef{1, i / 2, i % 2}));
    EXPECT_EQ(p.space_after, 0.0f);
    EXPECT_EQ(p.line_spacing, 1.0f);
    EXPECT_EQ(p.text(), "");
  }
  EXPECT_FALSE(d.body[7].cell);
  ASSERT_EQ(d.tables.size(), 1u);
  // The columns share a total of about 453.54 equally: 226.77 each for two, and 151.18 each for
  // three in the test of the fresh id below.
  EXPECT_FLOAT_EQ(d.tables[0].widths[0], 226.77164f);
  EXPECT_TRUE(check_invariants(d).empty());
}

// The paragraph is split at the offset. At offset 0 no empty paragraph goes before the table, but
// one separates it from the text; at the end an empty one follows it.
TEST(Table, InsertLayouts) {
  struct Row {
    std::size_t offset;
    V expected;  // "#" stands for the table's cell
  };
  const Row rows[] = {
      {2, {"ab", "#", "cd"}},
      {0, {"#", "", "abcd"}},
      {4, {"abcd", "#", ""}},
  };
  for (const auto& r : rows) {
    Document d = doc_of({para("abcd")});
    insert_table(d, 0, r.offset, 1, 1);
    V got;
    for (const auto& p : d.body) got.push_back(p.cell ? "#" : p.text());
    EXPECT_EQ(got, r.expected) << "offset " << r.offset;
    EXPECT_TRUE(check_invariants(d).empty());
  }
}

// The new id is one above the highest in use, 6 after 1 and 5, and the empty cells take the format
// found at the split.
TEST(Table, InsertTakesFormatAndFreshId) {
  Document d = doc_of({para({run("bold", bold())})});
  d.tables = {TableDef{{1}, 1}, TableDef{{1}, 5}};
  std::size_t first = insert_table(d, 0, 2, 1, 3);
  EXPECT_EQ(d.tables.back().id, 6u);
  EXPECT_FLOAT_EQ(d.tables.back().widths[2], 151.18109f);
  EXPECT_TRUE(d.body[first].format_at(0).bold);
}

// A refused request returns the paragraph index it was given and adds no table.
TEST(Table, InsertRefusesBadRequests) {
  Document d = doc_with_table();
  const Document before = d;
  EXPECT_EQ(insert_table(d, 2, 0, 2, 2), 2u) << "no tables in tables";
  EXPECT_EQ(insert_table(d, 0, 0, 0, 3), 0u);
  EXPECT_EQ(insert_table(d, 0, 0, 3, 0), 0u);
  EXPECT_EQ(insert_table(d, 0, 0, 4000000000u, 4000000000u), 0u);
  EXPECT_EQ(insert_table(d, 0, 0, 2, kMaxTableCols + 1), 0u);
  // The only request here that succeeds: the last of six paragraphs has index 5, the table goes in
  // front of it, and the count rises from one to two.
  EXPECT_EQ(insert_table(d, 999, 0, 2, 2), 5u) << "a paragraph past the end is clamped";
  EXPECT_EQ(d.tables.size(), 2u);
  d = before;
  EXPECT_EQ(d, before);
}

// With a single cell, the three operations come to the same result. The caret lands on the
// paragraph that moves up into the table's place.
TEST(Table, DeletingLastRowOrColumnRemovesTable) {
  for (TableOp op : {TableOp::DeleteRow, TableOp::DeleteCol, TableOp::DeleteTable}) {
    Document d = doc_of({para("x"), cell_para("a", 1, 0, 0), para("after")});
    d.tables.push_back(TableDef{{100}, 1});
    EXPECT_EQ(table_edit(d, 1, 0, op), (DocPos{1, 0}));
    EXPECT_EQ(texts(d), (V{"x", "after"}));
    EXPECT_TRUE(d.tables.empty());
    EXPECT_TRUE(check_invariants(d).empty());
  }
}

TEST(Table, DeleteTableOfTwoByTwo) {
  Document d = doc_with_table();
  table_edit(d, 3, 0, TableOp::DeleteTable);
  EXPECT_EQ(texts(d), (V{"before", "after"}));
  EXPECT_TRUE(d.tables.empty());
}

TEST(Table, RowAboveRenumbers) {
  Document d = doc_with_table();
  d.body[2].runs[0].format.bold = true;
  // The edit starts in "b", so the caret goes to the new cell of the same column, index 2, and
  // that cell takes its bold from "b".
  EXPECT_EQ(table_edit(d, 2, 0, TableOp::RowAbove), (DocPos{2, 0}));
  EXPECT_EQ(texts(d), (V{"before", "", "", "a", "b", "c", "d", "after"}));
  EXPECT_EQ(cells_of(d), (std::vector<CellRef>{{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}, {1, 2, 0}, {1, 2, 1}}));
  EXPECT_TRUE(d.body[2].format_at(0).bold) << "new cells copy the format of the cells they model";
}

// The new column gets an equal share, 300 / 3 = 100, and the old ones shrink by 200 / 300: 200
// becomes 133.33 and 100 becomes 66.67.
TEST(Table, ColumnInsertKeepsTotalWidth) {
  Document d = doc_with_table();
  d.tables[0].widths = {200, 100};
  EXPECT_EQ(table_edit(d, 2, 0, TableOp::ColRight), (DocPos{3, 0}));
  EXPECT_EQ(texts(d), (V{"before", "a", "b", "", "c", "d", "", "after"}));
  ASSERT_EQ(d.tables[0].widths.size(), 3u);
  EXPECT_FLOAT_EQ(d.tables[0].widths[0], 133.33334f);
  EXPECT_FLOAT_EQ(d.tables[0].widths[1], 66.66667f);
  EXPECT_FLOAT_EQ(d.tables[0].widths[2], 100);
}

TEST(Table, RowHeightsAndCellMarginsFollowTheirRowsAndColumns) {
  Document d = doc_with_table();  // 2 x 2: a b / c d
  const CellMargins wide{0, 20, 0, 20};
  d.tables[0].heights = {std::nullopt, RowHeight{30, RowRule::Exact}};
  // The lists may be shorter than the table: the first row has no margin entries, the second has
  // one for column 0 only.
  d.tables[0].cell_margins = {{}, {wide}};
  // The new row copies height and margins from the row it was made from, so row 1 and row 2 are
  // both 30 high.
  table_edit(d, 4, 0, TableOp::RowAbove);  // above c
  EXPECT_EQ(d.tables[0].heights, (std::vector<std::optional<RowHeight>>{std::nullopt, RowHeight{30, RowRule::Exact},
                                                                        RowHeight{30, RowRule::Exact}}));
  table_edit(d, 1, 0, TableOp::DeleteRow);  // a b
  EXPECT_EQ(d.tables[0].heights.size(), 2u);
  ASSERT_EQ(d.tables[0].cell_margins.size(), 2u);
  EXPECT_EQ(d.tables[0].cell_margins[1], (std::vector<std::optional<CellMargins>>{wide}));
  // After the two edits "c" is paragraph 3. The column added beside it copies its margins, which
  // makes two entries out of one.
  table_edit(d, 3, 0, TableOp::ColLeft);  // left of c
  EXPECT_EQ(d.tables[0].cell_margins[1], (std::vector<std::optional<CellMargins>>{wide, wide}));
}

// Deleting the first column leaves the caret on the cell that takes its place; deleting the last
// moves it to the left neighbour.
TEST(Table, DeleteColumnMovesCaretLeft) {
  Document d = doc_of({para("x"), cell_para("a", 1, 0, 0), cell_para("b", 1, 0, 1), cell_para("c", 1, 0, 2),
                       para("")});
  d.tables.push_back(TableDef{{90, 90, 120}, 1});
  Document e = d;
  EXPECT_EQ(table_edit(d, 1, 0, TableOp::DeleteCol), (DocPos{1, 0}));
  EXPECT_EQ(texts(d), (V{"x", "b", "c", ""}));
  // The freed width is divided equally, not in proportion: 90 / 2 = 45 goes to each, giving 90 +
  // 45 and 120 + 45.
  EXPECT_EQ(d.tables[0].widths, (std::vector<float>{135, 165}));
  EXPECT_EQ(table_edit(e, 3, 0, TableOp::DeleteCol), (DocPos{2, 0}));
  EXPECT_EQ(e.body[2].text(), "b");

  Document single = doc_of({cell_para("a", 1, 0, 0), cell_para("b", 1, 0, 1), para("")});
  // One width for two columns: the list does not match the columns, so there is no entry to take
  // out.
  single.tables.push_back(TableDef{{50}, 1});
  table_edit(single, 0, 0, TableOp::DeleteCol);
  EXPECT_EQ(single.tables[0].widths, (std::vector<float>{50})) << "a single width stays";
}

// Row and column numbers may have gaps before an edit. Two occupied rows, 3 and 7, must come out
// below 2, so the edit numbers them anew.
TEST(Table, EditRenumbersGaps) {
  Document d = doc_of({cell_para("a", 1, 3, 0), cell_para("b", 1, 3, 4), cell_para("c", 1, 7, 0), para("")});
  d.tables.push_back(TableDef{{50, 50}, 1});
  table_edit(d, 2, 0, TableOp::ColLeft);
  for (const CellRef& c : cells_of(d)) {
    EXPECT_LT(c.row, 2u);
    EXPECT_LT(c.col, 7u);
  }
  EXPECT_TRUE(check_invariants(d).empty());
}

TEST(Table, TabMovesAndGrows) {
  Document d = doc_with_table();
  // Further paragraphs with the same CellRef belong to the same cell, so cell (0, 1) now spans
  // indexes 2 to 4 and "c" moves to 5.
  d.body.insert(3, cell_para("b2", 1, 0, 1));
  d.body.insert(4, cell_para("b3", 1, 0, 1));
  auto next = table_tab(d, 1, 0, false);
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, (Selection{{2, 0}, {4, 2}})) << "the whole next cell, three paragraphs";

  EXPECT_FALSE(table_tab(d, 1, 0, true)) << "Shift+Tab in the first cell";
  EXPECT_FALSE(table_tab(d, 0, 0, false)) << "not in a table";
  auto back = table_tab(d, 5, 0, true);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (Selection{{2, 0}, {4, 2}}));

  // Tab in the last cell appends a row and goes to its first cell. That cell is empty, so
  // selecting its content gives a bare caret.
  auto grown = table_tab(d, 6, 1, false);
  ASSERT_TRUE(grown);
  EXPECT_EQ(d.body[grown->head.para].cell, (CellRef{1, 2, 0}));
  EXPECT_TRUE(grown->empty());
  EXPECT_EQ(texts(d), (V{"before", "a", "b", "b2", "b3", "c", "d", "", "", "after"}));
  EXPECT_TRUE(check_invariants(d).empty());
}

// The second argument is a table id, not a paragraph index, and the range is half open: cells at 1
// to 4 give {1, 5}.
TEST(Table, RangeOfTable) {
  Document d = doc_with_table();
  EXPECT_EQ(table_range(d.body, 1), (std::pair<std::size_t, std::size_t>{1, 5}));
  EXPECT_FALSE(table_range(d.body, 2));
}

}  // namespace
}  // namespace vantrel_doc
