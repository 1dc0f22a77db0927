/*
 * Checks how a sheet's cells turn into canvas items: filled cells form blocks, blocks become
 * derived tables beside the stored ones, and tables, charts and text boxes get frames. Areas are
 * written as first row, first column, last row, last column, counted from 0 and inclusive. The
 * expected coordinates rest on columns 84 wide, rows 22 high, a table title of 34 and a gap of 44.
 */
#include "tabrix/grid/canvas/model.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "tabrix/app/translate.hpp"
#include "tabrix/grid/tests/test_book.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::Book;
using tabrix_kern::Area;

constexpr float kNoWrap = std::numeric_limits<float>::infinity();

// In the first case row 2 is empty within A:B, yet D2 fills it, so no row of the sheet is empty
// and A1 and B3 stay in one block. The block in column D is trimmed to its filled rows, D1:D2.
TEST(CanvasModel, BlocksSplitAtEmptyRowsAndColumns) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> cells;
    std::vector<Area> blocks;
    const char* why;
  } cases[] = {
      {{{"A1", "1"}, {"B3", "x"}, {"D1", "2"}, {"D2", "3"}}, {{0, 0, 2, 1}, {0, 3, 1, 3}}, "column C is empty"},
      {{{"A1", "1"}, {"B2", "2"}, {"A4", "3"}, {"B5", "4"}}, {{0, 0, 1, 1}, {3, 0, 4, 1}}, "row 3 is empty"},
      {{{"A1", "1"}, {"B2", "2"}}, {{0, 0, 1, 1}}, "a block need not be a full rectangle"},
      {{}, {}, "nothing filled"},
  };
  for (const auto& c : cases) {
    Book b;
    for (auto [ref, text] : c.cells) b.put({{ref, text}});
    EXPECT_EQ(table_layouts(b.sheet()), c.blocks) << c.why;
  }
  Book styled;
  auto st = styled.sheet().style_at(0, 0);
  st.bold = true;
  styled.sheet().set_style(0, 0, st);
  EXPECT_TRUE(table_layouts(styled.sheet()).empty()) << "a style alone is no content";
}

// Asks the same sheet again after each edit, so a layout kept from an earlier call must not
// outlive a change of the cells.
TEST(CanvasModel, BlocksFollowEditsOfTheSameSheet) {
  Book b({{"A1", "1"}, {"B1", "2"}, {"C1", "3"}});
  EXPECT_EQ(table_layouts(b.sheet()), (std::vector<Area>{{0, 0, 0, 2}}));
  b.put({{"B1", "20"}});
  EXPECT_EQ(table_layouts(b.sheet()), (std::vector<Area>{{0, 0, 0, 2}})) << "a changed value";
  b.put({{"B1", ""}});
  EXPECT_EQ(table_layouts(b.sheet()), (std::vector<Area>{{0, 0, 0, 0}, {0, 2, 0, 2}})) << "an emptied cell splits";
  b.put({{"A2", "x"}, {"A4", "y"}});
  EXPECT_EQ(table_layouts(b.sheet()), (std::vector<Area>{{0, 0, 1, 0}, {0, 2, 0, 2}, {3, 0, 3, 0}}))
      << "filled cells join and start blocks";
}

TEST(CanvasModel, DerivedTablesAreNamedAndGetHeaders) {
  tabrix_app::set_ui_language_byte(0);
  Book one({{"A1", "Name"}, {"B1", "Wert"}, {"A2", "a"}, {"B2", "1"}});
  auto t = sheet_tables(one.sheet());
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].name, "Blatt1") << "one block bears the sheet's name";
  EXPECT_EQ(t[0].header_rows, 1u);
  EXPECT_TRUE(t[0].title && t[0].banded);

  // A1:A2 and A4 form two blocks, since row 3 is empty; with more than one block the names are
  // numbered instead of taken from the sheet.
  Book two({{"A1", "1"}, {"A2", "2"}, {"A4", "x"}});
  t = sheet_tables(two.sheet());
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].name, "Tabelle 1");
  EXPECT_EQ(t[1].name, "Tabelle 2");
  EXPECT_EQ(t[0].header_rows, 0u) << "a number in the first row";
  EXPECT_EQ(t[1].header_rows, 0u) << "a one-row block never has a header";

  tabrix_kern::Table stored;
  stored.name = "Umsatz";
  stored.area = {10, 0, 12, 1};
  two.sheet().tables.push_back(stored);
  // The stored table comes first in the list and counts in the numbering, so the first derived
  // table, now at index 1, is number 2.
  t = sheet_tables(two.sheet());
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].name, "Tabelle 2") << "numbered after the stored table";
  // A11 lies inside the stored area A11:B13, so the count stays at three.
  two.put({{"A11", "overlaps"}});
  EXPECT_EQ(sheet_tables(two.sheet()).size(), 3u) << "a block overlapping a stored table derives nothing";
}

TEST(CanvasModel, ChartsStandRightOfTheirTableOrBelow) {
  Book b({{"A1", "a"}, {"B1", "1"}, {"A2", "b"}, {"B2", "2"}});
  tabrix_kern::Chart c;
  c.data = {0, 0, 1, 1};
  c.size = {300, 200};
  b.sheet().charts = {c, c};
  const auto tables = sheet_tables(b.sheet());
  // The table: 48..216 across, 48..48+34+44 down.
  auto wide = canvas_layout(b.sheet(), tables, 2000);
  ASSERT_EQ(wide.size(), 3u);
  EXPECT_EQ(wide[1].frame.min, (gui::Vec2{216 + 44, 48}));
  EXPECT_EQ(wide[2].frame.min, (gui::Vec2{216 + 44, 48 + 200 + 44})) << "the second under the first";
  // Beside the table the chart would end at 216 + 44 + 300 = 560, past 500 - 24 = 476, so it moves
  // below; at 2000 it fits.
  auto narrow = canvas_layout(b.sheet(), tables, 500);
  EXPECT_EQ(narrow[1].frame.min, (gui::Vec2{48, 48 + 78 + 44})) << "not within the wrap width less 24: below";
  EXPECT_EQ(narrow[2].frame.min, (gui::Vec2{48, 48 + 78 + 44 + 244}));
  // The extent matches the wide layout, two charts of 200 stacked beside the table with one gap:
  // 492.
  EXPECT_FLOAT_EQ(canvas_extent(b.sheet()), 48 + 200 + 44 + 200);
}

TEST(CanvasModel, TextBoxHeightsAndContentSize) {
  Book b;
  // Two lines at size 10 give a height of 32, and an empty text still counts as one line of 16.
  b.sheet().text_boxes = {{"eins\nzwei", {100, 50}, 200, 10, false}, {"", {10, 10}, 50, 10, true}};
  auto items = canvas_layout(b.sheet(), {}, kNoWrap);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FLOAT_EQ(items[0].frame.height(), 32);
  EXPECT_FLOAT_EQ(items[1].frame.height(), 16);
  EXPECT_EQ(canvas_content_size({}), (gui::Vec2{96, 144})) << "an empty canvas";
  // The first box reaches furthest, to 100 + 200 = 300 across and 50 + 32 = 82 down; the margins
  // of 96 and 144 are added to that.
  EXPECT_EQ(canvas_content_size(items), (gui::Vec2{300 + 96, 82 + 144}));
}

TEST(CanvasModel, TableCellRectanglesJoinMerges) {
  Book b({{"B2", "x"}});
  b.sheet().merges.push_back({1, 1, 2, 2});
  // The merge B2:C3 spans two columns and two rows, and zoom 2 doubles the 84 by 22 cell to 168 by
  // 44.
  const gui::Rect r = table_cell_rect(b.sheet(), 1, 1, {100, 100}, 1, 1, 2);
  EXPECT_EQ(r, (gui::Rect{{100, 100}, {100 + 2 * 168, 100 + 2 * 44}}));
  // C3 is covered by the merge but does not start it, so it gets its own plain rectangle, one
  // column and one row from the origin.
  EXPECT_EQ(table_cell_rect(b.sheet(), 1, 1, {100, 100}, 2, 2, 1), (gui::Rect{{184, 122}, {268, 144}}));
  // The area follows the filled cells: the merge reaches C3, but the block stays B2 alone.
  EXPECT_EQ(table_area_at(b.sheet(), 1, 1), (Area{1, 1, 1, 1}));
  EXPECT_FALSE(table_area_at(b.sheet(), 5, 5));
}

}  // namespace
}  // namespace tabrix_grid
