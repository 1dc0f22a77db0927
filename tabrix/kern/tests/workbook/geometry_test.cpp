/*
 * Checks the mapping between row or column numbers and distances along a sheet, in both
 * directions, against hand-computed sums and the plain axis functions. The sheet tests edit the
 * size maps and hidden sets directly, then ask for offsets or indexes. The page map tests pass a
 * running position through a list of indexes and look at both the resulting map and the position
 * left behind.
 */
#include "tabrix/kern/workbook/geometry.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace tabrix_kern {
namespace {

// Gives the float's bit pattern, so that a comparison also tells 0.0 from -0.0, which == treats as
// equal.
std::uint32_t bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

TEST(SheetGeometry, DefaultSizes) {
  Sheet sheet = Sheet::named("S");
  EXPECT_EQ(sheet.column_offset(3), 252.0f);
  EXPECT_EQ(sheet.row_offset(10), 220.0f);
  EXPECT_EQ(sheet.column_at(83.9f), 0u);
  EXPECT_EQ(sheet.column_at(84.0f), 1u);
  EXPECT_EQ(sheet.column_at(-5.0f), 0u);
  // Past the end the answer stays at the last column; 10,000,000 / 84 alone would give about
  // 119,047.
  EXPECT_EQ(sheet.column_at(10'000'000.0f), 16383u);
  EXPECT_EQ(sheet.row_at(1e12f), 1048575u);
}

TEST(SheetGeometry, OwnSizesAndHiddenEntries) {
  Sheet sheet = Sheet::named("S");
  sheet.col_widths.insert_or_assign(1, 100.0f);
  sheet.hidden_cols.insert(2);
  // The widths add up as 84 + 100 + 0. Position 184 is thus the start of hidden column 2 and of
  // column 3, and the lookup must give the visible one.
  EXPECT_EQ(sheet.column_offset(3), 184.0f);
  EXPECT_EQ(sheet.column_at(184.0f), 3u);
  EXPECT_EQ(sheet.column_at(183.0f), 1u);

  Sheet other = Sheet::named("T");
  other.col_widths.insert_or_assign(1, 50.0f);
  other.hidden_cols.insert(1);
  EXPECT_EQ(other.column_offset(3), 168.0f);
  EXPECT_EQ(other.column_width(1), 0.0f);
  other.hidden_cols.erase(1);
  EXPECT_EQ(other.column_width(1), 50.0f);  // the stored size comes back

  Sheet rows = Sheet::named("R");
  rows.hidden_rows.insert(0);
  rows.hidden_rows.insert(1);
  EXPECT_EQ(rows.row_at(0.0f), 2u);
  EXPECT_EQ(rows.row_at(-1.0f), 0u);
}

// The cached index must give bit-identical answers to the defining loops,
// before and after the sheet changes.
TEST(SheetGeometry, CachedIndexMatchesTheDefiningArithmetic) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> size(0.0f, 60.0f);
  Sheet sheet = Sheet::named("S");
  for (std::uint32_t r = 0; r < 3000; r += 1 + rng() % 3) sheet.row_heights.insert_or_assign(r, size(rng));
  for (std::uint32_t r = 5; r < 3500; r += 1 + rng() % 11) sheet.hidden_rows.insert(r);
  // The edits at the end of the first round make the second one query a changed sheet. Row 17 lies
  // near the top, so a stale index would be wrong for nearly all rows.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 400; ++i) {
      std::uint32_t row = rng() % 4000;
      ASSERT_EQ(bits(sheet.row_offset(row)),
                bits(axis_offset(sheet.row_heights, sheet.hidden_rows, kDefaultRowHeight, row)))
          << row;
      float y = std::uniform_real_distribution<float>(-10.0f, 90000.0f)(rng);
      if (i % 10 == 0) y = sheet.row_offset(row);  // exactly on a boundary
      ASSERT_EQ(sheet.row_at(y),
                std::min(axis_index_at(sheet.row_heights, sheet.hidden_rows, kDefaultRowHeight, y), kLastRow))
          << y;
    }
    sheet.row_heights.insert_or_assign(17, 500.0f);  // a new version invalidates the index
    sheet.hidden_rows.insert(1);
  }
}

TEST(SheetGeometry, NegativeSizesFallBackToTheWalk) {
  Sheet sheet = Sheet::named("S");
  // Column 7 takes the running offset from 70 back to 40, so offsets no longer rise steadily: 65
  // falls in column 6 and again in column 10.
  for (std::uint32_t c = 0; c < 40; ++c) sheet.col_widths.insert_or_assign(c, c == 7 ? -30.0f : 10.0f);
  for (float x : {-1.0f, 0.0f, 65.0f, 70.0f, 75.0f, 1000.0f}) {
    EXPECT_EQ(sheet.column_at(x), axis_index_at(sheet.col_widths, sheet.hidden_cols, kDefaultColumnWidth, x)) << x;
  }
}

TEST(PageAxisMaps, RowsPlacedInOrderAndScaled) {
  Sheet sheet = Sheet::named("S");
  sheet.hidden_rows.insert(5);
  sheet.row_heights.insert_or_assign(6, 30.0f);
  float running = 100.0f;
  auto map = page_row_offsets(sheet, {4, 5, 6}, running, 0.5f);
  EXPECT_EQ(map.at(4), (std::pair{100.0f, 11.0f}));
  EXPECT_EQ(map.at(5), (std::pair{111.0f, 0.0f}));
  EXPECT_EQ(map.at(6), (std::pair{111.0f, 15.0f}));
  EXPECT_EQ(running, 126.0f);

  running = 0.0f;
  auto cols = page_column_offsets(sheet, {2, 3}, running, 1.0f);
  EXPECT_EQ(cols.at(2), (std::pair{0.0f, 84.0f}));
  EXPECT_EQ(cols.at(3), (std::pair{84.0f, 84.0f}));

  running = 7.0f;
  EXPECT_TRUE(page_row_offsets(sheet, {}, running, 1.0f).empty());
  EXPECT_EQ(running, 7.0f);
}

TEST(PageAxisMaps, UnorderedAndRepeatedIndexes) {
  Sheet sheet = Sheet::named("S");
  std::vector<std::uint32_t> rows;
  for (std::uint32_t i = 0; i < 30; ++i) rows.push_back(29 - i);
  rows.push_back(3);  // given twice: the last placement wins
  float running = 0.0f;
  auto map = page_row_offsets(sheet, rows, running, 1.0f);
  EXPECT_EQ(map.size(), 30u);
  EXPECT_EQ(map.at(29).first, 0.0f);
  // Row 3 is first placed at 26 * 22 and then again at 30 * 22. Both placements use up space,
  // hence 31 heights in the running position but 30 map entries.
  EXPECT_EQ(map.at(3).first, 30 * 22.0f);
  EXPECT_EQ(running, 31 * 22.0f);
}

}  // namespace
}  // namespace tabrix_kern
