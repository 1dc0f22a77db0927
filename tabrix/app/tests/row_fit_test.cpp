// Row heights that follow wrapped and multi-line texts, fitted by the frame
// of a headless window as the program does it, and by the sheet fitting
// with a measure of known heights where exact numbers matter.

#include "tabrix/app/row_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tabrix/app/tests/headless_window.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/sheets.hpp"

namespace tabrix_app {
namespace {

using namespace tabrix_kern;

struct RowFit : ::testing::Test {
  ScopedUiLanguage german{UiLanguage::German};
  test::Window w{SheetDoc(Workbook::new_blank())};

  Sheet& sheet(std::size_t i = 0) { return w.app->doc.workbook.sheets[i]; }
  // One edit as the user makes it, then a frame.
  void type(std::size_t s, std::uint32_t row, std::uint32_t col, const std::string& text) {
    w.app->doc.edit([&](EditScope e) { ASSERT_TRUE(set_cell_input(e.workbook, s, row, col, text, 2026)); });
    w.frames(1);
  }
  void wrap(std::size_t s, std::uint32_t row, std::uint32_t col) {
    w.app->doc.edit([&](EditScope e) {
      CellStyle style = e.workbook.sheets[s].style_at(row, col);
      style.wrap = true;
      e.workbook.sheets[s].set_style(row, col, style);
    });
    w.frames(1);
  }
  std::optional<float> height(std::uint32_t row, std::size_t s = 0) {
    const float* h = sheet(s).row_heights.get(row);
    return h ? std::optional<float>(*h) : std::nullopt;
  }
};

TEST_F(RowFit, ALineBreakGrowsTheRowAndItsRemovalShrinksIt) {
  w.frames(1);
  const std::size_t steps = w.app->doc.undo_stack.size();
  type(0, 1, 0, "eins\nzwei");
  ASSERT_TRUE(height(1));
  EXPECT_GT(*height(1), 22.0f);
  EXPECT_TRUE(sheet().auto_height_rows.contains(1));
  EXPECT_EQ(w.app->doc.undo_stack.size(), steps + 1) << "the fitting itself is no step";
  w.app->doc.modified = false;
  w.frames(2);
  EXPECT_FALSE(w.app->doc.modified) << "and no change to save";

  type(0, 1, 0, "eins");
  EXPECT_FALSE(height(1)) << "back to the default height";
  EXPECT_FALSE(sheet().auto_height_rows.contains(1));
}

TEST_F(RowFit, AHeightTheUserSetStays) {
  sheet().row_heights.insert_or_assign(2, 18.0f);
  type(0, 2, 0, "eins\nzwei\ndrei");
  EXPECT_EQ(height(2), 18.0f);
  EXPECT_FALSE(sheet().auto_height_rows.contains(2));
}

// A wrapped text measures within its column; in a hidden column the width is
// 0, so it wraps at 1.0 and the row grows far more.
TEST_F(RowFit, HiddenColumnsWrapAtOnePoint) {
  const std::string text = "Ein Text mit einigen Wörtern";
  type(0, 0, 0, text);
  wrap(0, 0, 0);
  const std::optional<float> shown = height(0);
  ASSERT_TRUE(shown);
  type(0, 1, 1, text);
  wrap(0, 1, 1);
  w.app->doc.edit([&](EditScope e) { e.workbook.sheets[0].hidden_cols.insert(1); });
  w.frames(1);
  ASSERT_TRUE(height(1));
  EXPECT_GT(*height(1), *shown * 2) << "one word or less per line";
}

TEST_F(RowFit, MergesOverRowsNeverFitAndMergesInARowMeasureTheirWidth) {
  const std::string text = "Ein Text mit einigen Wörtern, der auch über vier Spalten hinweg noch in mehr als "
                           "einer Zeile steht, weil er so lang ist, wie er ist, und noch ein wenig länger";
  type(0, 0, 0, text);
  wrap(0, 0, 0);
  const std::optional<float> alone = height(0);
  ASSERT_TRUE(alone);
  w.app->doc.edit([&](EditScope e) { e.workbook.sheets[0].merges.push_back({0, 0, 0, 3}); });
  w.frames(1);
  ASSERT_TRUE(height(0)) << "still more than a line";
  EXPECT_LT(*height(0), *alone) << "four columns wide, fewer lines";

  type(0, 4, 0, "eins\nzwei\ndrei");
  w.app->doc.edit([&](EditScope e) { e.workbook.sheets[0].merges.push_back({4, 0, 5, 0}); });
  w.frames(1);
  EXPECT_FALSE(height(4)) << "a merge over two rows never changes heights";
  EXPECT_FALSE(height(5));
}

// The key holds one sheet: each switch fits the sheet then shown.
TEST_F(RowFit, SwitchingSheetsFitsEachAgain) {
  w.app->doc.edit([&](EditScope e) { add_sheet(e.workbook, 1); });
  type(0, 0, 0, "a\nb");
  type(1, 0, 0, "a\nb");
  EXPECT_TRUE(height(0, 0));
  EXPECT_FALSE(height(0, 1)) << "sheet 2 is not active";
  w.app->doc.active_sheet = 1;
  w.frames(1);
  EXPECT_TRUE(height(0, 1));
  // A height dropped on the first sheet behind the fitting's back comes back.
  sheet(0).row_heights.erase(0);
  w.app->doc.active_sheet = 0;
  w.frames(1);
  EXPECT_TRUE(height(0, 0));
}

TEST_F(RowFit, ASheetOverTheLimitIsNotFittedAndKeepsItsHeights) {
  type(0, 0, 0, "a\nb");
  const std::optional<float> fitted = height(0);
  ASSERT_TRUE(fitted);
  w.app->doc.edit([&](EditScope e) {
    Sheet& s = e.workbook.sheets[0];
    for (std::uint32_t i = 0; i < kMaxFittedCells; ++i) s.set_content(1 + i / 100, i % 100, CellContent(Value::number(1)));
    s.set_content(0, 0, CellContent(Value::text(SharedText("eins"))));
  });
  ASSERT_EQ(sheet().cells.size(), kMaxFittedCells + 1);
  w.frames(1);
  EXPECT_EQ(height(0), fitted) << "200,001 cells: nothing is measured, nothing removed";
}

// With a measure of known height: candidate = ceil(height + 6); exactly 22
// is not stored, anything above is.
TEST(RowFitSheet, ExactlyTwentyTwoIsNotStored) {
  ScopedUiLanguage german{UiLanguage::German};
  Workbook wb = Workbook::new_blank();
  ASSERT_TRUE(set_cell_input(wb, 0, 0, 0, "a\nb", 2026));
  ASSERT_TRUE(set_cell_input(wb, 0, 1, 0, "c\nd", 2026));
  const ComputedValues none = [](const CellKey&) -> const Value* { return nullptr; };
  float next = 16.0f;
  const TextHeight measure = [&](std::string_view, float points, bool, bool, float wrap) {
    EXPECT_EQ(points, 12.0f);
    EXPECT_TRUE(std::isinf(wrap)) << "not wrapped: lines break only at line breaks";
    return next;
  };
  fit_sheet_row_heights(wb.sheets[0], wb, 0, none, measure);
  EXPECT_FALSE(wb.sheets[0].row_heights.get(0)) << "16 + 6 = 22";
  EXPECT_TRUE(wb.sheets[0].auto_height_rows.empty());
  next = 16.2f;
  fit_sheet_row_heights(wb.sheets[0], wb, 0, none, measure);
  ASSERT_TRUE(wb.sheets[0].row_heights.get(0));
  EXPECT_EQ(*wb.sheets[0].row_heights.get(0), 23.0f) << "ceil(22.2)";
  EXPECT_EQ(*wb.sheets[0].row_heights.get(1), 23.0f);
}

}  // namespace
}  // namespace tabrix_app
