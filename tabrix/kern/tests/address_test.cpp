/*
 * Checks the conversion between zero-based cell positions and A1 text in both directions, with the
 * limits of the grid, row 1048576 and column XFD, as the main edge cases.
 */
#include "tabrix/kern/base/address.hpp"

#include <gtest/gtest.h>

namespace tabrix_kern {
namespace {

TEST(Address, ColumnLetters) {
  struct Row { std::uint32_t col; const char* text; };
  // The letters have no zero: 25 is Z, 26 starts again at AA, and 702 is the first with three
  // letters.
  for (auto row : {Row{0, "A"}, Row{25, "Z"}, Row{26, "AA"}, Row{51, "AZ"}, Row{52, "BA"}, Row{701, "ZZ"},
                   Row{702, "AAA"}, Row{16383, "XFD"}}) {
    EXPECT_EQ(column_letters(row.col), row.text);
  }
  EXPECT_EQ(pos_text(0, 0), "A1");
  EXPECT_EQ(pos_text(1048575, 16383), "XFD1048576");
}

TEST(Address, ParseCellRef) {
  EXPECT_EQ(parse_cell_ref("$B$3"), (CellRefText{2, 1, true, true}));
  EXPECT_EQ(parse_cell_ref("b3"), (CellRefText{2, 1, false, false}));
  EXPECT_EQ(parse_cell_ref("XFD1048576"), (CellRefText{1048575, 16383, false, false}));
  // XFE1 and A1048577 lie one past the grid, and the last text holds a row number too big for 32
  // bits.
  for (const char* bad : {"XFE1", "A1048577", "A0", "A01", "AAAA1", "A", "1", "A1 ", "A-1", "Ä1", "A+1", "",
                          "A99999999999"}) {
    EXPECT_FALSE(parse_cell_ref(bad)) << bad;
  }
}

TEST(Address, ParseArea) {
  EXPECT_EQ(parse_area(" B2:A1 "), (Area{0, 0, 1, 1}));
  EXPECT_EQ(parse_area("C:E"), (Area{0, 2, kLastRow, 4}));
  EXPECT_EQ(parse_area("E:C"), (Area{0, 2, kLastRow, 4}));
  EXPECT_EQ(parse_area("$C:$E"), (Area{0, 2, kLastRow, 4}));
  EXPECT_EQ(parse_area("5:7"), (Area{4, 0, 6, kLastCol}));
  EXPECT_EQ(parse_area("7:5"), (Area{4, 0, 6, kLastCol}));
  // A row span accepts a leading zero, unlike a cell reference, where A01 is refused.
  EXPECT_EQ(parse_area("05:7"), (Area{4, 0, 6, kLastCol}));
  EXPECT_EQ(parse_area("A1"), (Area{0, 0, 0, 0}));
  for (const char* bad : {"0:5", "1:1048577", "A1:C", "Blatt1!A1", "A1:B2:C3", ""}) {
    EXPECT_FALSE(parse_area(bad)) << bad;
  }
}

TEST(Address, AreaText) {
  // The whole sheet spans all rows and all columns; it is written as columns.
  EXPECT_EQ(area_text(Area{0, 0, kLastRow, kLastCol}), "A:XFD");
  EXPECT_EQ(area_text(Area{4, 0, 6, kLastCol}), "5:7");
  EXPECT_EQ(area_text(Area{2, 1, 2, 1}), "B3");
  EXPECT_EQ(area_text(Area{0, 0, 4, 2}), "A1:C5");
  EXPECT_EQ(area_text(Area{0, 2, kLastRow, 2}), "C:C");
}

TEST(Address, Union) {
  // The corners may come in any order: rows 5 and 2 become 2 to 5.
  EXPECT_EQ(Area::make(5, 1, 2, 3), (Area{2, 1, 5, 3}));
  EXPECT_EQ(Area::unite(Area{1, 1, 2, 2}, Area{0, 3, 1, 4}), (Area{0, 1, 2, 4}));
}

}  // namespace
}  // namespace tabrix_kern
