/*
 * Checks the mapping between rows and columns of a sheet and pixels on the screen, in both
 * directions. AxisLookup turns stored sizes and hidden entries into running offsets, and
 * GridGeometry places these on the screen by adding the header, the frozen strip, the scroll
 * position and the zoom. Unless a test stores sizes, columns are 84 wide and rows 22 high, so
 * expected positions can be worked out by hand. The sheet's used area is compared with a full scan
 * as well.
 */
#include "tabrix/grid/geometry.hpp"

#include <gtest/gtest.h>

#include <random>

namespace tabrix_grid {
namespace {

using tabrix_kern::Sheet;

const gui::Rect kPanel{{0, 0}, {844, 622}};  // cells area 44..844 x 22..622

// The scroll position counts screen pixels with the zoom already in it: row 100 at zoom 4 stands
// at the top with sy = 100 * 22 * 4 = 8800.
GridGeometry geo(const Sheet& s, double sx = 0, double sy = 0, float zoom = 1) {
  return GridGeometry::make(s, kPanel, sx, sy, zoom);
}

// Brute force in doubles: every entry summed one by one.
double brute_offset(const Sheet& s, std::uint32_t i, bool rows) {
  double sum = 0;
  for (std::uint32_t k = 0; k < i; ++k) {
    bool hidden = rows ? s.hidden_rows.contains(k) : s.hidden_cols.contains(k);
    const float* stored = rows ? s.row_heights.get(k) : s.col_widths.get(k);
    // Hidden wins over a stored size, and the default counts only where nothing is stored. The sum
    // stops before entry i, so it is that entry's top or left edge.
    sum += hidden ? 0.0 : stored ? double(*stored) : (rows ? 22.0 : 84.0);
  }
  return sum;
}

// Edits that grow, keep and shrink the area, its edges and corners
// included, each asked about in turn as the views do after every edit.
TEST(UsedArea, EachEditedSheetAgreesWithAFullScan) {
  std::mt19937 rng(11);
  // Only 13 x 13 places, so inserts often hit a filled cell and erases an empty one. Rows are
  // spread by 3, which makes the area jump by several rows when its edge row empties.
  std::uniform_int_distribution<std::uint32_t> place(0, 12), action(0, 9);
  Sheet s = Sheet::named("S");
  tabrix_kern::SheetCell cell;
  for (int step = 0; step < 3000; ++step) {
    const std::uint32_t row = place(rng) * 3, col = place(rng);
    const std::uint32_t a = action(rng);
    if (a < 5) {
      s.cells.insert_or_assign(tabrix_kern::Pos{row, col}, cell);
    } else if (a < 9) {
      s.cells.erase(tabrix_kern::Pos{row, col});
    } else if (auto used = s.used_area()) {
      // A cell on one of the area's edges goes.
      for (const auto& [pos, stored] : s.cells)
        if (pos.row == (step % 2 ? used->r0 : used->r1) || pos.col == (step % 3 ? used->c0 : used->c1)) {
          // Copied because pos refers to the key inside the map, which erase destroys. The loop
          // must end after it, as its iterator is gone too.
          const tabrix_kern::Pos gone = pos;
          s.cells.erase(gone);
          break;
        }
    }
    if (step % 500 == 499) s.cells.clear();
    ASSERT_EQ(used_area_of(s), s.used_area()) << "step " << step;
  }
}

TEST(GridAxisLookup, RandomSizeMapsAgreeWithBruteForce) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    Sheet s = Sheet::named("S");
    std::uniform_int_distribution<std::uint32_t> key(0, 400);
    std::uniform_real_distribution<float> size(0.f, 60.f);
    // Heights are rounded to quarters, 13.37 to 13.25, so that sums are exact in binary and the
    // offsets can be compared with plain equality.
    for (int i = 0; i < 60; ++i) s.row_heights.insert_or_assign(key(rng), std::round(size(rng) * 4) / 4);
    for (int i = 0; i < 15; ++i) s.hidden_rows.insert(key(rng));
    AxisLookup axis(s.row_heights, s.hidden_rows, 22);
    // Runs past 400, the highest key that can be stored, to cover the tail where only the default
    // height applies.
    for (std::uint32_t r = 0; r <= 420; ++r) {
      double expect = brute_offset(s, r, true);
      ASSERT_EQ(axis.offset(r), expect) << "row " << r;
      double h = axis.offset(r + 1) - expect;
      // A row without height shares its top edge with the next one, so no point maps back to it
      // and the reverse lookup is left out.
      if (h > 0) {
        EXPECT_EQ(axis.index_at(expect), r) << "a row's top edge belongs to it";
        EXPECT_EQ(axis.index_at(expect + h * 0.5), r);
      }
    }
  }
}

TEST(GridAxisLookup, DamagedSizesNeverRunBackwards) {
  Sheet s = Sheet::named("S");
  s.row_heights.insert_or_assign(3u, -50.f);
  s.row_heights.insert_or_assign(5u, std::nanf(""));
  s.row_heights.insert_or_assign(7u, INFINITY);
  AxisLookup axis(s.row_heights, s.hidden_rows, 22);
  // Also fails if an offset becomes NaN, since a comparison with NaN is false; equal neighbours
  // are allowed.
  for (std::uint32_t r = 0; r < 20; ++r) EXPECT_LE(axis.offset(r), axis.offset(r + 1));
  EXPECT_EQ(axis.index_at(-5), 0u);
  EXPECT_EQ(axis.index_at(std::nan("")), 0u);
}

TEST(GridGeometry, LastRowIsExactAtZoomFour) {
  Sheet s = Sheet::named("S");
  // Far beyond 2^24 screen pixels: 1,048,575 × 22 × 4 = 92,274,600.
  double scroll = 1048575.0 * 22 * 4 - 100;
  // Floats of this magnitude lie 8 pixels apart, so the scroll position has to be subtracted in
  // double before anything is narrowed. The last row then starts at 22 + 100 = 122.
  auto g = geo(s, 0, scroll, 4);
  EXPECT_EQ(g.row_y(1048575), 22 + 100);
  EXPECT_EQ(g.row_y(1048576) - g.row_y(1048575), 88);
  EXPECT_EQ(g.row_at(22 + 100), 1048575u);
  EXPECT_EQ(g.row_at(22 + 99.9), 1048574u);
  EXPECT_EQ(g.row_at(5000), 1048575u) << "capped at the last row";
  auto r = g.cell_rect(1048575, 0);
  EXPECT_FLOAT_EQ(r.min.y, 122);
  EXPECT_FLOAT_EQ(r.max.y, 210);
  // Near row 760,000 at zoom 1 neighbouring rows keep their own edges.
  auto g1 = geo(s, 0, 760000.0 * 22 - 50);
  // 16,720,000 is just below 2^24, where a float still holds whole pixels but would lose the 0.25
  // added in the next check.
  EXPECT_EQ(g1.row_y(760001) - g1.row_y(760000), 22);
  EXPECT_EQ(g1.row_at(g1.row_y(760001) + 0.25), 760001u);
}

TEST(GridGeometry, LimitsOfTheSheet) {
  Sheet s = Sheet::named("S");
  auto g = geo(s);
  // Index 16384 is one past the last column; asking for its left edge is valid and gives the right
  // edge of the sheet.
  EXPECT_EQ(g.cell_rect(0, 16383).max.x, g.column_x(16384));
  EXPECT_EQ(g.column_at(1e12), 16383u);
  EXPECT_EQ(g.column_at(-100), 0u) << "left of the first column";
  EXPECT_EQ(g.row_at(-100), 0u);
  tabrix_kern::Area a{0, 0, 1048575, 16383};
  EXPECT_EQ(g.area_rect(a).max.x, float(g.column_x(16384)));
}

TEST(GridGeometry, FrozenStripsDoNotScroll) {
  Sheet s = Sheet::named("S");
  s.frozen_cols = 2;
  s.frozen_rows = 1;
  auto g = geo(s, 500, 300);
  EXPECT_EQ(g.frozen_w, 168);
  EXPECT_EQ(g.column_x(1), 44 + 84);
  EXPECT_EQ(g.column_x(2), 44 + 168 - 500) << "the scrolled columns move under the frozen strip";
  EXPECT_EQ(geo(s).column_x(2), 44 + 168) << "unscrolled, the first scrolled column starts at the frozen edge";
  EXPECT_EQ(g.column_x(3), 44 + 168 + 84 - 500);
  EXPECT_EQ(g.column_at(44 + 100), 1u) << "a point in the frozen strip maps to a frozen column";
  // x = 213 is 169 pixels into the cells area; with the scroll that makes 669, and 669 / 84 = 7.96
  // falls in column 7.
  EXPECT_EQ(g.column_at(44 + 168 + 1), 7u) << "500 / 84 = 5.95 columns scrolled past column 2";
  EXPECT_EQ(g.row_at(22 + 10), 0u);
  auto bands = g.visible_bands();
  ASSERT_TRUE(bands.cols.frozen);
  // The second value of a frozen band is its last index, not a count: two frozen columns end at 1.
  EXPECT_EQ(bands.cols.frozen->second, 1u);
  EXPECT_EQ(bands.cols.first, 7u);
  EXPECT_EQ(bands.rows.frozen->second, 0u);
}

TEST(GridGeometry, ResizeZonesDifferForColumnsAndRows) {
  Sheet s = Sheet::named("S");
  auto g = geo(s);
  double border = g.column_x(1);  // right edge of A
  struct Case {
    double dx;
    std::optional<std::uint32_t> col;
  };
  // The zone reaches equally far to both sides of the border at 128: 131.5 still takes A, 132
  // takes nothing.
  for (auto [dx, col] : {Case{0, 0u}, Case{3.5, 0u}, Case{-3.5, 0u}, Case{4, std::nullopt}, Case{-4.5, std::nullopt}})
    EXPECT_EQ(g.column_resize_target(border + dx), col) << dx;
  double bottom = g.row_y(1);
  EXPECT_EQ(g.row_resize_target(bottom + 2.9), 0u);
  EXPECT_EQ(g.row_resize_target(bottom + 3.5), std::nullopt) << "rows have a 3-pixel zone";
  EXPECT_EQ(g.row_resize_target(bottom - 3.5), std::nullopt);
  EXPECT_EQ(g.column_resize_target(g.column_x(5) - 1), 4u);
  EXPECT_EQ(g.column_resize_target(g.column_x(5) + 1), 4u) << "left border of F is E's right border";
}

TEST(GridGeometry, FirstMergeWins) {
  Sheet s = Sheet::named("S");
  // The two merges overlap from the same corner. Cell (2, 2) lies in both and takes the earlier
  // entry, (4, 4) lies in the second alone, and plain_rects leaves merges out altogether.
  s.merges = {{1, 1, 2, 3}, {1, 1, 5, 5}};
  auto g = geo(s);
  EXPECT_EQ(g.merged_cell_rect(2, 2), g.area_rect({1, 1, 2, 3}));
  EXPECT_EQ(g.merged_cell_rect(4, 4), g.area_rect({1, 1, 5, 5}));
  EXPECT_EQ(g.merged_cell_rect(0, 0), g.cell_rect(0, 0));
  EXPECT_EQ(g.plain_rects()(2, 2), g.cell_rect(2, 2));
}

TEST(GridGeometry, ZoomScalesCellsButNotChrome) {
  Sheet s = Sheet::named("S");
  auto g = geo(s, 0, 0, 2);
  EXPECT_EQ(g.cells.min.x, 44);
  EXPECT_EQ(g.cells.min.y, 22);
  EXPECT_EQ(g.cell_rect(0, 0).width(), 168);
  EXPECT_EQ(g.cell_rect(0, 0).height(), 44);
  tabrix_kern::Chart c;
  c.anchor = {2, 1};
  c.size = {300, 200};
  auto r = g.chart_rect(c);
  // The anchor is row 2, column 1: at zoom 2 its left edge is one column of 168 past the header
  // and its top two rows of 44 below it, each with 8 pixels more.
  EXPECT_EQ(r.min.x, 44 + 168 + 8);
  EXPECT_EQ(r.min.y, 22 + 88 + 8);
  EXPECT_EQ(r.width(), 600);
}

TEST(GridGeometry, ScrollBars) {
  Sheet s = Sheet::named("S");
  auto g = GridGeometry::make(s, {{0, 0}, {3000, 3000}}, 0, 0, 1);
  EXPECT_TRUE(g.scroll_bars(g.scroll_extents(0, 0)).empty()) << "content fits";
  // All 1,048,576 rows together are about 23 million pixels high, so this position lies far beyond
  // the end of the sheet.
  auto g2 = geo(s, 0, 1e9);
  auto e = g2.scroll_extents(1000000, 0);
  auto bars = g2.scroll_bars(e);
  // Must stop the test on a mismatch, since the checks below index into the list. The vertical bar
  // comes first.
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_TRUE(bars[0].vertical);
  EXPECT_EQ(bars[0].thumb.height(), 28) << "a thumb never gets shorter than 28";
  EXPECT_EQ(bars[0].thumb.max.y, bars[0].track.max.y) << "beyond the extents the thumb stays at the end";
  EXPECT_EQ(bars[0].track.min.x, 844 - 11);
}

}  // namespace
}  // namespace tabrix_grid
