// The commands of the application as the program runs them, with the
// grid's services in the painter table: the blocks of the sheet view, the
// bottom of its content and the column fit measured with the grid's fonts.

#include <gtest/gtest.h>

#include "tabrix/grid/canvas/model.hpp"
#include "tabrix/grid/panels.hpp"
#include "tabrix/grid/tests/view_harness.hpp"

namespace tabrix_grid {
namespace {

using tabrix_kern::Area;

struct GridCommands : ::testing::Test {
  testing::ViewHarness h{[](tabrix_app::SheetApp&, gui::Frame&, const gui::Rect&) {}};
  tabrix_kern::ScopedUiLanguage german{tabrix_kern::UiLanguage::German};

  void SetUp() override {
    tabrix_app::SheetPainters painters;
    fill_painters(painters);
    h.app.painters = std::make_shared<const tabrix_app::SheetPainters>(std::move(painters));
  }
  void run(std::string_view id) { h.app.run_command(*h.ctx, id); }
  void cursor(std::uint32_t row, std::uint32_t col) { h.app.doc.selection = tabrix_app::SheetSelection::at(row, col); }
};

TEST_F(GridCommands, TheSlotsAreFilled) {
  tabrix_app::SheetPainters painters;
  fill_painters(painters);
  EXPECT_TRUE(painters.table_area_at);
  EXPECT_TRUE(painters.canvas_extent);
  EXPECT_TRUE(painters.column_fit_width);
}

// A text box goes below what the sheet view shows, not to a fixed place.
TEST_F(GridCommands, ANewTextBoxGoesBelowTheTables) {
  run("insert.text");
  ASSERT_EQ(h.sheet().text_boxes.size(), 1u);
  EXPECT_FLOAT_EQ(h.sheet().text_boxes[0].at.second, 48 + 24) << "an empty sheet: at least 48, plus 24";
  for (int r = 1; r <= 30; ++r) h.put(("A" + std::to_string(r)).c_str(), "Wert");
  run("insert.text");
  ASSERT_EQ(h.sheet().text_boxes.size(), 2u);
  const float extent_before = canvas_extent([&] {
    tabrix_kern::Sheet s = h.sheet();
    s.text_boxes.pop_back();
    return s;
  }());
  EXPECT_FLOAT_EQ(h.sheet().text_boxes[1].at.second, extent_before + 24);
  EXPECT_GT(h.sheet().text_boxes[1].at.second, 30 * 22.0f) << "below the 30 rows of the table";
  EXPECT_EQ(h.app.view_mode, tabrix_app::ViewMode::Sheet);
}

// Whole columns A:XFD fit at most 201 columns, measured, in one step.
TEST_F(GridCommands, AutofitMeasuresAtMost201Columns) {
  for (std::uint32_t c = 0; c < 300; ++c)
    ASSERT_TRUE(tabrix_kern::set_cell_input(h.app.doc.workbook, 0, 0, c, c == 3 ? "Ein langer Spaltentext" : "x", 2026));
  h.app.doc.recalc();
  h.app.doc.selection = tabrix_app::SheetSelection{0, 0, tabrix_kern::kLastRow, tabrix_kern::kLastCol};
  const std::size_t steps = h.app.doc.undo_stack.size();
  run("cols.autofit");
  EXPECT_EQ(h.app.doc.undo_stack.size(), steps + 1);
  EXPECT_EQ(h.sheet().col_widths.size(), 201u);
  EXPECT_EQ(*h.sheet().col_widths.get(0), 24.0f) << "a short text";
  EXPECT_GT(*h.sheet().col_widths.get(3), 100.0f) << "the long text, measured";
  EXPECT_FALSE(h.sheet().col_widths.get(201));
}

// One cell inside a block of content: sorting, charts, filters and duplicate
// removal take the block the sheet view shows.
TEST_F(GridCommands, OneCellCommandsTakeTheSheetViewsBlock) {
  h.put("A1", "Name");
  h.put("B1", "Wert");
  h.put("A2", "b");
  h.put("B2", "2");
  h.put("A3", "c");
  h.put("B3", "3");
  h.put("A4", "a");
  h.put("B4", "1");
  h.put("A6", "allein");  // a block of its own below an empty row
  const std::optional<Area> block = table_area_at(h.sheet(), 2, 1);
  ASSERT_EQ(block, (Area{0, 0, 3, 1}));

  cursor(2, 1);
  run("table.sort_down");
  EXPECT_EQ(h.sheet().content_at(0, 0).value().as_text(), "Name") << "the block's first row stays as header";
  EXPECT_EQ(h.sheet().content_at(1, 0).value().as_text(), "c");
  EXPECT_EQ(h.sheet().content_at(5, 0).value().as_text(), "allein") << "the other block is not sorted";

  cursor(1, 0);
  run("chart.pie");
  ASSERT_EQ(h.sheet().charts.size(), 1u);
  EXPECT_EQ(h.sheet().charts[0].kind, tabrix_kern::ChartKind::Pie);
  EXPECT_EQ(h.sheet().charts[0].data, *block);

  cursor(3, 0);
  EXPECT_EQ(h.app.command_area(), *block);
  cursor(5, 0);
  EXPECT_EQ(h.app.command_area(), (Area{5, 0, 5, 0}));
  cursor(8, 3);
  EXPECT_EQ(h.app.command_area(), (Area{8, 3, 8, 3})) << "an empty cell is its own area";
}

}  // namespace
}  // namespace tabrix_grid
