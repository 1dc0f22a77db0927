/*
 * Checks the column width that autofit_width finds for small books, using a fake text measure so
 * that the expected pixels can be worked out by hand. Widths are the longest measured text plus
 * 14, with 18 more for a filter button in the header. The cases also cover the upper limit, the
 * width of an empty column and how far down rows are read.
 */
#include "tabrix/grid/autofit.hpp"

#include <gtest/gtest.h>

#include "tabrix/grid/tests/test_book.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::Book;

// 6 pixels per byte, 8 when bold: enough to tell the rules apart.
float measure(std::string_view text, const Font& font) {
  // Counts bytes, not characters, and scales with the font size: ten bytes at size 12 give 60, or
  // 80 in bold.
  return float(text.size()) * (font.family == "bold" ? 8.f : 6.f) * font.size / 12.f;
}

TEST(GridAutofit, Widths) {
  Book empty;
  EXPECT_FALSE(autofit_width(empty.cells(), measure, 0)) << "an empty sheet changes nothing";
  Book b({{"A1", "abcdefghij"}, {"B2", "1"}, {"C1", std::string(200, 'x').c_str()}, {"D1", "0.5"}});
  EXPECT_EQ(*autofit_width(b.cells(), measure, 0), 74) << "10 × 6 + 14";
  EXPECT_EQ(*autofit_width(b.cells(), measure, 4), 24) << "an empty column";
  // 200 × 6 + 14 would be 1214; the width stops at 600.
  EXPECT_EQ(*autofit_width(b.cells(), measure, 2), 600) << "a very long text";
  auto st = b.sheet().style_at(3, 0);
  st.number_format = tabrix_kern::SharedText("0.000%");
  st.bold = true;
  b.sheet().set_style(0, 3, st);
  // 0.5 shows as "50.000%", seven bytes at 8 pixels each, so 56 + 14 = 70. Measuring the typed
  // "0.5" would give less.
  EXPECT_EQ(*autofit_width(b.cells(), measure, 3), 8 * 7 + 14) << "measured as displayed, bold as bold";
}

// "Währung" under a filter button: the header keeps room for the button,
// the column's other cells and columns without the filter do not.
TEST(GridAutofit, AFilterHeaderKeepsRoomForItsButton) {
  Book b({{"A1", "abcdefg"}, {"A2", "x"}, {"B1", "abcdefg"}, {"C3", "abc"}, {"C4", "abcdefghijkl"}});
  b.sheet().filter = tabrix_kern::AutoFilter{{}, tabrix_kern::Area{0, 0, 4, 0}};
  EXPECT_EQ(*autofit_width(b.cells(), measure, 0), 7 * 6 + 18 + 14) << "the header with its button";
  EXPECT_EQ(*autofit_width(b.cells(), measure, 1), 7 * 6 + 14) << "no filter over B";
  b.sheet().filter = tabrix_kern::AutoFilter{{}, tabrix_kern::Area{2, 2, 4, 2}};
  // The header needs 3 × 6 + 18 + 14 = 50, the text in C4 needs 86. The button's room belongs to
  // the header alone and is not added to the longer text.
  EXPECT_EQ(*autofit_width(b.cells(), measure, 2), 12 * 6 + 14) << "a longer text below wins";
  b.sheet().filter = tabrix_kern::AutoFilter{{}, tabrix_kern::Area{0, 3, 3, 3}};
  EXPECT_EQ(*autofit_width(b.cells(), measure, 3), 18 + 14) << "an empty header still has its button";
}

// The distance counts from the column's first filled row, not from the sheet's top: row 5002 is
// 5,000 below row 2 and still measured, 20 × 6 + 14 = 134.
TEST(GridAutofit, RowsFarBelowAreNotMeasured) {
  Book b({{"A2", "x"}, {"A5003", "abcdefghijklmnopqrst"}});
  EXPECT_EQ(*autofit_width(b.cells(), measure, 0), 24) << "row 5003 is 5,001 rows below row 2";
  Book c({{"A2", "x"}, {"A5002", "abcdefghijklmnopqrst"}});
  EXPECT_EQ(*autofit_width(c.cells(), measure, 0), 134);
}

}  // namespace
}  // namespace tabrix_grid
