/*
 * Drives the canvas view with simulated clicks and drags at fixed screen points and checks what
 * they do to the selection, tables, charts and undo stack. The Canvas fixture fills A1:B3, which
 * the view shows as a derived table until a move stores it in the sheet. Tests that change the
 * sheet directly run a frame before the next pointer input, so that the view has drawn the new
 * state. The last test calls dragged_position on its own.
 */
#include <gtest/gtest.h>

#include "tabrix/grid/canvas/body.hpp"
#include "tabrix/grid/canvas/view.hpp"
#include "tabrix/grid/tests/view_harness.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::ViewHarness;
using tabrix_kern::Area;

// A derived table over A1:B3 stands at (48, 48) with its title band; its
// body starts at (48, 82) on screen (zoom 1, no scrolling).
struct Canvas : ViewHarness {
  Canvas() : ViewHarness(canvas_view) {
    put("A1", "Name");
    put("B1", "Wert");
    put("A2", "a");
    put("B2", "1");
    put("A3", "b");
    put("B3", "2");
    frame(2);
  }
  // The centre of a body cell, with columns 84 wide and rows 22 high: cell(2, 1) is (48 + 84 + 42,
  // 82 + 44 + 11) = (174, 137).
  static gui::Vec2 cell(std::uint32_t r, std::uint32_t c) { return {48 + 84.f * c + 42, 82 + 22.f * r + 11}; }
  // 13 left of and 9 above the body's top left corner, at (35, 73).
  static constexpr gui::Vec2 kGrip{48 - 13, 82 - 9};
  // 10 right of and below the body's bottom right corner; two columns make 168 and three rows 66,
  // which gives (226, 158). It fits the three-row table only.
  static constexpr gui::Vec2 kHandle{48 + 168 + 10, 82 + 66 + 10};
};

TEST(CanvasBody, ClicksSelectCellsAndTheTitleBandTheWholeTable) {
  Canvas c;
  c.click(Canvas::cell(2, 1));
  EXPECT_EQ(c.app.doc.selection.area(), (Area{2, 1, 2, 1}));
  // y 55 lies between the band's top at 48 and the body's top at 82.
  c.click({60, 55});
  EXPECT_EQ(c.app.doc.selection.area(), (Area{0, 0, 2, 1})) << "the title band";
  c.press({60, 55}, false, 2);
  c.release({60, 55});
  EXPECT_FALSE(c.app.cell_edit.open()) << "a double click on the title opens no editor";
  c.press(Canvas::cell(1, 0), false, 1);
  c.release(Canvas::cell(1, 0));
  c.press(Canvas::cell(1, 0), false, 2);
  c.release(Canvas::cell(1, 0));
  EXPECT_TRUE(c.app.cell_edit.open());
  EXPECT_EQ(c.app.cell_edit.text, "a");
}

TEST(CanvasBody, MovingATableStoresItOnceAndStopsAtEight) {
  Canvas c;
  ASSERT_TRUE(c.sheet().tables.empty());
  const std::size_t steps = c.app.doc.undo_stack.size();
  // A press and release at the same point must not store the table, or a mere click would leave an
  // undo step behind.
  c.drag(Canvas::kGrip, Canvas::kGrip);
  EXPECT_EQ(c.app.doc.undo_stack.size(), steps) << "dropped where it started: the sheet is as it was";
  EXPECT_TRUE(c.sheet().tables.empty()) << "the derived table stays derived";
  // Far beyond the top left corner, so both coordinates run into the lower limit of 8.
  c.drag(Canvas::kGrip, {-300, -300});
  ASSERT_EQ(c.sheet().tables.size(), 1u);
  EXPECT_EQ(c.sheet().tables[0].at, (tabrix_kern::FloatPair{8, 8}));
  EXPECT_EQ(c.app.doc.undo_stack.size(), steps + 1);
  c.app.doc.undo();
  EXPECT_TRUE(c.app.doc.sheet().tables.empty()) << "undo brings the derived table back";
}

TEST(CanvasBody, ResizingATableKeepsTwoRowsAndAvoidsOtherTables) {
  Canvas c;
  tabrix_kern::Table other;
  other.name = "Andere";
  other.area = {0, 3, 2, 4};
  other.at = {600, 48};
  c.sheet().tables = {tabrix_kern::Table{"Erste", {0, 0, 2, 1}, 1, 0, 0, 0, true, true, std::nullopt}, other};
  c.frame();
  c.click(Canvas::kHandle);
  EXPECT_EQ(c.sheet().tables[0].area, (Area{0, 0, 2, 1})) << "a press on the handle alone changes nothing";
  // x 404 is well past the left edge of column D at 48 + 3 × 84 = 300, and D belongs to "Andere".
  // The refusal leaves the whole area as it was, rows included.
  c.drag(Canvas::kHandle, {48 + 84 * 4 + 20, 82 - 100});
  EXPECT_EQ(c.sheet().tables[0].area, (Area{0, 0, 2, 1})) << "into the other table's columns: refused";
  // Less the handle's own offset of 10, this is 100 right of and 30 below the body's corner. That
  // falls in the second column (84 to 168) and the second row (22 to 44), so the table ends at B2.
  c.drag(Canvas::kHandle, {48 + 100 + 10, 82 + 30 + 10});
  EXPECT_EQ(c.sheet().tables[0].area, (Area{0, 0, 1, 1})) << "the header row and one more row stay";
}

TEST(CanvasBody, ChartsKeepTheirSmallestSizeAndShiftClickElsewhereSelectsOneCell) {
  Canvas c;
  tabrix_kern::Chart chart;
  chart.data = {0, 0, 2, 1};
  chart.size = {300, 200};
  chart.at = {400, 300};
  c.sheet().charts.push_back(chart);
  c.frame();
  // The chart's corner is at (700, 500), and the drag starts 2 inside it. The target would leave
  // about 12 × 12, so the size stops at 180 × 130; the drag also selects the chart.
  c.drag({400 + 298, 300 + 198}, {410, 310});
  EXPECT_EQ(c.sheet().charts[0].size, (tabrix_kern::FloatPair{180, 130}));
  EXPECT_EQ(c.app.doc.selected_object, tabrix_app::SelectedObject::chart(0));
  c.put("A10", "x");
  c.put("A11", "y");
  c.frame();
  c.click(Canvas::cell(1, 1));
  // The second table stands in the flow below the first.
  const auto items = canvas_layout(c.sheet(), sheet_tables(c.sheet()), c.panel.width());
  // 5 above the body's lower edge hits its last row, A11, which is row 10 counted from 0. A plain
  // Shift range would have stretched from B2 down to it.
  const gui::Rect body = items[1].body;
  c.click({body.min.x + 10, body.max.y - 5}, true);
  EXPECT_EQ(c.app.doc.selection.area(), (Area{10, 0, 10, 0})) << "Shift in another table: just that cell";
}

// The second and third arguments are subtracted from the pointer first, then the rest is divided
// by the zoom, rounded and limited: 100.4 - 10 = 90.4 gives 90, (5 - 10) / 2 gives 8, and (300 -
// 100) / 2 gives 100.
TEST(CanvasBody, DraggedPositionsAreWholeAndAtLeastEight) {
  EXPECT_EQ(dragged_position({100.4f, 60}, {10, 10}, {0, 0}, 1), (std::pair<float, float>{90, 50}));
  EXPECT_EQ(dragged_position({5, 5}, {10, 10}, {0, 0}, 2), (std::pair<float, float>{8, 8}));
  EXPECT_EQ(dragged_position({300, 300}, {0, 0}, {100, 100}, 2), (std::pair<float, float>{100, 100}));
}

}  // namespace
}  // namespace tabrix_grid
