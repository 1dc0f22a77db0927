/*
 * Drives the grid view and its pointer handling through a harness that draws frames without the
 * real program, then compares scroll offsets, geometry, selection and undo steps with fixed
 * numbers. The tests that use the harness make their own Grid, so no document state passes between
 * them, and draw a frame before sending pointer events. Positions are computed from the unscrolled
 * layout: headers 44 wide and 22 high, cells 84 by 22, rows and columns counted from 0. Tests of
 * colours, fill targets and bar strength call plain functions with tables of cases instead.
 */
#include "tabrix/grid/grid_view.hpp"

#include <gtest/gtest.h>

#include "tabrix/grid/grid_pointer.hpp"
#include "tabrix/grid/tests/view_harness.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::ViewHarness;
using tabrix_kern::Area;

struct Grid : ViewHarness {
  Grid() : ViewHarness(grid_view) {}
  // Reads the active sheet's scroll offset, horizontal in first and vertical in second. It is
  // looked up anew on each call, so a value kept from before an event does not follow it.
  std::pair<double, double> offsets() { return grid_view_state(app).scroll[app.doc.active_sheet]; }
};

TEST(GridView, WheelStopsAtTheTopButNotAtTheExtents) {
  Grid g;
  g.frame();
  g.wheel({300, 300}, {0, 3});
  // Starting at exactly 0 also matters below: the expected sum of 200 turns of 10 lines has no
  // leftover from this upward turn.
  EXPECT_EQ(g.offsets().second, 0) << "scrolling up at the top stays at 0";
  for (int i = 0; i < 200; ++i) g.wheel({300, 300}, {0, -10});
  EXPECT_DOUBLE_EQ(g.offsets().second, 200 * 10 * kWheelLine) << "the extents do not stop the wheel";
}

TEST(GridView, ZoomStaysBetween25And400PercentAndHeadersKeepTheirSize) {
  Grid g;
  g.frame();
  // The cases share one grid, so their order counts: 1 doubled five times would be 32 and stops at
  // 4, ten halvings from there stop at 0.25, and 0.25 * 1.5 gives 0.375.
  struct Case {
    float factor;
    int times;
    float zoom;
  } cases[] = {{2, 5, 4}, {0.5f, 10, 0.25f}, {1.5f, 1, 0.375f}};
  for (const auto& c : cases) {
    for (int i = 0; i < c.times; ++i) g.zoom({300, 300}, c.factor);
    EXPECT_FLOAT_EQ(g.app.zoom, c.zoom);
    const GridGeometry geo = grid_geometry(g.app, g.panel);
    EXPECT_EQ(geo.cells.min.x - g.panel.min.x, 44);
    EXPECT_EQ(geo.cells.min.y - g.panel.min.y, 22);
  }
  g.zoom({-5, -5}, 2);
  EXPECT_FLOAT_EQ(g.app.zoom, 0.375f) << "the pointer outside the grid leaves the zoom alone";
}

TEST(GridView, FrozenRowsDoNotScroll) {
  Grid g;
  g.sheet().frozen_rows = 3;
  g.frame();
  const float before = float(grid_geometry(g.app, g.panel).row_y(2));
  g.wheel({300, 300}, {0, -5});
  const GridGeometry geo = grid_geometry(g.app, g.panel);
  EXPECT_GT(g.offsets().second, 0);
  EXPECT_EQ(float(geo.row_y(2)), before) << "row 3 stays";
  // Three frozen rows of 22 take 66, so the row with index 3 would start there unscrolled; only
  // from this row on is the offset subtracted.
  EXPECT_EQ(float(geo.row_y(3)), geo.cells.min.y + 66 - float(g.offsets().second)) << "row 4 on scrolls";
}

// Six-digit row numbers get a wider row header, with room on both sides of
// the number; back at the top the header is 44 again.
TEST(GridView, LongRowNumbersWidenTheRowHeader) {
  Grid g;
  g.frame();
  // Rows count from 0 while labels count from 1: 99990 is labelled 99991, with five digits, and
  // 999990 is labelled 999991, with six.
  for (std::uint32_t row : {99990u, 999990u}) {
    g.app.doc.selection = tabrix_app::SheetSelection::at(row, 0);
    g.app.scroll_to_cursor = true;
    g.frame(2);
    const GridGeometry geo = grid_geometry(g.app, g.panel);
    const float header = geo.cells.min.x - g.panel.min.x;
    // The label is measured with the context's own text engine, so the required width follows the
    // font in use instead of a fixed number.
    auto label = layout_text(gui::text_engine(*g.ctx), std::to_string(row + 1), Font{11, "proportional"});
    EXPECT_GT(header, 44) << row;
    EXPECT_GE(header, label->size.x + 12) << row;
    EXPECT_EQ(geo.column_x(0), geo.cells.min.x) << "the cells start right of it";
  }
  g.app.doc.selection = tabrix_app::SheetSelection::at(0, 0);
  g.app.scroll_to_cursor = true;
  g.frame(2);
  EXPECT_EQ(grid_geometry(g.app, g.panel).cells.min.x - g.panel.min.x, 44);
}

TEST(GridView, ScrollToTheCursorLeavesTwoPixels) {
  Grid g;
  g.frame();
  g.app.doc.selection = tabrix_app::SheetSelection::at(60, 0);
  g.app.scroll_to_cursor = true;
  g.frame();
  const GridGeometry geo = grid_geometry(g.app, g.panel);
  EXPECT_FLOAT_EQ(geo.cell_rect(60, 0).max.y, geo.cells.max.y - 2);
  EXPECT_FALSE(g.app.scroll_to_cursor) << "the request lives one frame";
}

TEST(GridView, ReferenceColoursSkipOtherSheetsButKeepTheirPlace) {
  // The separator depends on the interface language; English makes the comma in the unfinished SUM
  // case an argument separator.
  tabrix_kern::ScopedUiLanguage en(tabrix_kern::UiLanguage::English);
  struct Case {
    const char* text;
    std::vector<std::size_t> colours;
    const char* why;
  } cases[] = {
      {"=A1+SUM(B2:C3)", {0, 1}, "blue, then orange-red"},
      {"=Other!A1+B2:C3", {1}, "the other sheet's reference uses up the first colour"},
      {"=blatt1!A1+B2", {0, 1}, "sheet names compare ASCII case-insensitively"},
      {"=SUM(A1", {0}, "an unfinished call already frames A1"},
      {"=SUM(A1,", {0}, "a trailing separator is completed with a 0"},
      {"=)(", {}, "nothing reads"},
  };
  // The last argument says whether references without a sheet name belong to the sheet being
  // drawn. Colours are numbered over all references before other sheets' are dropped: in
  // =Other!A1+B2:C3 the first takes 0, so B2:C3 keeps 1.
  for (const auto& c : cases) {
    auto frames = reference_frames(edited_formula_references(c.text), "Blatt1", true);
    std::vector<std::size_t> got;
    for (const auto& f : frames) got.push_back(f.colour);
    EXPECT_EQ(got, c.colours) << c.text << ": " << c.why;
  }
  EXPECT_TRUE(reference_frames(edited_formula_references("=A1"), "Blatt1", false).empty())
      << "an unnamed reference belongs to the editor's sheet";
  // The palette has to repeat after six entries, so a seventh reference gets the first colour
  // again.
  EXPECT_EQ(reference_colour(6), reference_colour(0));
  EXPECT_EQ(reference_colour(1), Color::hex(0xD04E2C));
}

TEST(GridView, SelectionFrameEndsFourPixelsBeyondTheCells) {
  Grid g;
  g.frame();
  const GridGeometry geo = grid_geometry(g.app, g.panel);
  // The area reaches far beyond the visible cells. Clipping it to the cells grown by 4 puts the
  // cut edges just outside them, so no false right or bottom border appears within the view.
  const gui::Rect s = geo.area_rect({0, 0, 200, 200}).intersect(grown(geo.cells, 4));
  EXPECT_EQ(s.max.x, geo.cells.max.x + 4);
  EXPECT_EQ(s.max.y, geo.cells.max.y + 4);
}

TEST(GridView, ScrollBarsFade) {
  // Strength stays 1 up to 0.8 seconds and falls evenly to 0 at 1.2, hence 0.5 at 1.0. A near
  // pointer or a running drag gives 1 however long ago the last activity was.
  struct Case {
    double since;
    bool near, dragging;
    float strength;
  } cases[] = {{0.0, false, false, 1},  {0.8, false, false, 1},    {1.0, false, false, 0.5f},
               {1.2, false, false, 0},  {5.0, true, false, 1},     {5.0, false, true, 1},
               {1.25, false, false, 0}};
  for (const auto& c : cases)
    EXPECT_NEAR(scroll_bar_strength(c.since, c.near, c.dragging), c.strength, 1e-5) << c.since;
}

// ---------------------------------------------------------------------------
// Pointer

TEST(GridPointer, ResizingAColumnOfAWholeColumnSelectionSizesThemAll) {
  for (bool whole : {true, false}) {
    Grid g;
    g.frame();
    // A height of 11 is the middle of the header; x is 168, inside B (128 to 212), then 336,
    // inside D (296 to 380).
    if (whole) g.drag({44 + 84 + 40, 11}, {44 + 3 * 84 + 40, 11});  // B to D in the header
    else g.drag(Grid::cell(1, 1), Grid::cell(3, 3));
    const std::size_t steps = g.app.doc.undo_stack.size();
    const float border = 44 + 3 * 84;  // right border of C
    g.drag({border, 11}, {border + 40, 11});
    for (std::uint32_t c : {1u, 2u, 3u}) {
      // A column without a width of its own yields null, which shows that the cell selection B2:D4
      // left B and D untouched.
      const float* w = g.sheet().col_widths.get(c);
      const bool expected = whole || c == 2;
      // The border goes from 296 to 336. Alone, C grows from 84 to 124. With B:D selected, B and C
      // share one width w and start at 128, so 128 + 2w = 336 gives 104.
      ASSERT_EQ(w != nullptr, expected) << c;
      // With B:D selected, B widens too, so C's left edge follows the drag.
      if (w) { EXPECT_EQ(*w, whole ? 104 : 124); }
    }
    EXPECT_EQ(g.app.doc.undo_stack.size(), steps + 1) << "one undo step";
  }
}

TEST(GridPointer, WidthsNeverBelowEightAndABorderClickIsAnUndoStep) {
  Grid g;
  g.frame();
  const float border = 44 + 2 * 84;  // right border of B
  // B starts at 128, so a pointer at 20 would mean a width of -108; the lower limit of 8 takes
  // over.
  g.drag({border, 11}, {20, 11});
  EXPECT_EQ(*g.sheet().col_widths.get(1), 8);
  const std::size_t steps = g.app.doc.undo_stack.size();
  // B's border now stands at 44 + 84 + 8 = 136, and the click must hit it there, not at its old
  // place.
  const float moved = 44 + 84 + 8;
  g.click({moved, 11});
  EXPECT_EQ(g.app.doc.undo_stack.size(), steps + 1) << "a click on a border without moving";
  const float row_border = 22 + 2 * 22;
  // The border at 66 is the lower edge of the row with index 1, so 30 further down makes 22 + 30 =
  // 52.
  g.drag({20, row_border}, {20, row_border + 30});
  EXPECT_EQ(*g.sheet().row_heights.get(1), 52);
}

TEST(GridPointer, FillTargets) {
  struct Case {
    Area sel;
    std::uint32_t r, c;
    std::optional<Area> fill;
    const char* why;
  } cases[] = {
      {{0, 0, 1, 0}, 4, 0, Area{0, 0, 4, 0}, "down to A5"},
      {{0, 0, 1, 0}, 1, 0, std::nullopt, "inside the selection"},
      {{0, 0, 1, 0}, 4, 3, Area{0, 0, 4, 0}, "3 rows beyond, 3 columns beyond: rows win the tie"},
      {{0, 0, 1, 0}, 2, 4, Area{0, 0, 1, 4}, "more columns"},
      {{5, 5, 6, 6}, 2, 5, Area{2, 5, 6, 6}, "upwards"},
  };
  // Filling follows one axis: from A1:A2, the target (2, 4) lies 1 row and 4 columns beyond, so
  // the columns grow and the row is ignored. The result includes the selection itself.
  for (const auto& c : cases) EXPECT_EQ(fill_target_area(c.sel, c.r, c.c), c.fill) << c.why;
}

TEST(GridPointer, FillHandleContinuesTheSeries) {
  Grid g;
  g.put("A1", "1");
  g.put("A2", "2");
  g.frame();
  g.drag(Grid::cell(0, 0), Grid::cell(1, 0));
  // The handle sits at the lower right corner of the selected A1:A2, so the drag that selects them
  // has to come first.
  const gui::Vec2 handle{44 + 84, 22 + 44};
  g.drag(handle, Grid::cell(4, 0));
  EXPECT_EQ(g.app.doc.selection.area(), (Area{0, 0, 4, 0}));
  EXPECT_EQ(g.app.doc.value_at(4, 0).as_number(), 5);
}

TEST(GridPointer, PointModePicksAndExtendsReferences) {
  Grid g;
  g.frame();
  // The edited cell is F1, away from the cells clicked below, so no pick refers to the formula's
  // own cell.
  g.app.doc.selection = tabrix_app::SheetSelection::at(0, 5);
  g.app.begin_cell_edit("=SUM(", false);
  g.frame();
  g.press(Grid::cell(1, 1));
  g.move(Grid::cell(3, 1));
  // Each move rewrites the reference begun by the press instead of adding another, so B2:B4
  // becomes B2:B5.
  g.move(Grid::cell(4, 1));
  g.release(Grid::cell(4, 1));
  EXPECT_EQ(g.app.cell_edit.text, "=SUM(B2:B5");
  g.click(Grid::cell(4, 3), true);
  EXPECT_EQ(g.app.cell_edit.text, "=SUM(B2:D5") << "Shift extends from the first cell of the last reference";
  g.click({44 + 84 * 2 + 40, 11});
  EXPECT_EQ(g.app.cell_edit.text, "=SUM(C:C") << "a column header replaces it with the whole column";
}

TEST(GridPointer, ARowHeaderInPointModeCommitsAndSelectsTheRow) {
  Grid g;
  g.frame();
  g.app.begin_cell_edit("=1+", false);
  // The height 99 is the middle of the row with index 3. Refusing the commit does not stop the
  // selection from moving to that row.
  g.click({20, 22 + 22 * 3 + 11});
  EXPECT_TRUE(g.app.cell_edit.open()) << "the unfinished formula is refused and stays open";
  EXPECT_EQ(g.app.cell_edit.text, "=1+") << "no reference inserted";
  EXPECT_EQ(g.app.doc.selection.area(), (Area{3, 0, 3, tabrix_app::kLastCol}));
}

TEST(GridPointer, AutoScrollWhileThePointerStandsOutside) {
  Grid g;
  g.frame();
  const float right = g.panel.max.x;
  g.press(Grid::cell(2, 2));
  g.move({right + 50, 100});
  // Read after the move, which drew a frame of its own, so the difference covers just one frame
  // with the pointer at rest: 0.4 * 50 = 20.
  const double before = g.offsets().first;
  g.frame();
  EXPECT_NEAR(g.offsets().first - before, 0.4 * 50, 1e-3) << "40 % of the overshoot per frame, standing still";
  g.release({right + 50, 100});
}

TEST(GridPointer, ChartsMoveByCellsAndKeepTheirSmallestSize) {
  Grid g;
  tabrix_kern::Chart chart;
  chart.data = {0, 0, 2, 1};
  chart.anchor = {2, 2};
  chart.size = {300, 200};
  g.sheet().charts.push_back(chart);
  g.frame();
  const GridGeometry geo = grid_geometry(g.app, g.panel);
  const gui::Rect r = geo.chart_rect(g.sheet().charts[0]);
  const std::size_t steps = g.app.doc.undo_stack.size();
  // Grabbing 3 inside the lower right corner resizes; the target would leave about 10 by 10, so
  // the smallest size applies.
  g.drag({r.max.x - 3, r.max.y - 3}, {r.min.x + 10, r.min.y + 10});
  EXPECT_EQ(g.sheet().charts[0].size, (tabrix_kern::FloatPair{160, 120}));
  EXPECT_EQ(g.app.doc.selected_object, tabrix_app::SelectedObject::chart(0));
  // The resize left the upper left corner in place, so r.min still holds, and 50 by 50 inside it
  // is the body, clear of the corner that resizes.
  g.drag({r.min.x + 50, r.min.y + 50}, {-200, -200});
  EXPECT_EQ(g.sheet().charts[0].anchor, (tabrix_kern::Pos{0, 0})) << "never above or left of the first cell";
  EXPECT_EQ(g.app.doc.undo_stack.size(), steps + 2);
}

TEST(GridPointer, SecondaryClickKeepsASelectedRangeAndMovesOutsideIt) {
  Grid g;
  g.frame();
  g.drag(Grid::cell(1, 1), Grid::cell(3, 3));
  // Press and release go into separate frames, so the view handles each on its own.
  auto right = [&](gui::Vec2 p) {
    g.hb->move_pointer(gui::kRootViewport, p);
    g.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Secondary, true, 1, {}});
    g.frame();
    g.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Secondary, false, 1, {}});
    g.frame();
  };
  right(Grid::cell(2, 2));
  EXPECT_EQ(g.app.doc.selection.area(), (Area{1, 1, 3, 3}));
  right(Grid::cell(6, 6));
  EXPECT_EQ(g.app.doc.selection.area(), (Area{6, 6, 6, 6}));
}

TEST(GridPointer, ShiftClicksExtendFromTheAnchor) {
  Grid g;
  g.frame();
  g.click(Grid::cell(1, 1));
  g.click(Grid::cell(4, 2), true);
  EXPECT_EQ(g.app.doc.selection.area(), (Area{1, 1, 4, 2}));
  // A plain press in the header starts a new selection at B; the anchor of the earlier clicks no
  // longer counts.
  g.drag({44 + 84 * 1 + 40, 11}, {44 + 84 * 3 + 40, 11});
  EXPECT_EQ(g.app.doc.selection.area(), (Area{0, 1, tabrix_app::kLastRow, 3})) << "three whole columns";
}

}  // namespace
}  // namespace tabrix_grid
