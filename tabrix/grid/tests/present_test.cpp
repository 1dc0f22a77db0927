/*
 * Checks the presentation at two levels: the scale and footer functions are called with fixed
 * numbers, and a workbook of three sheets is driven through a headless view. The driven test is
 * one chain, in which each input starts from the sheet the last one left, so its steps cannot be
 * reordered without changing the expected numbers.
 */
#include "tabrix/grid/canvas/present.hpp"

#include <gtest/gtest.h>

#include "tabrix/grid/tests/view_harness.hpp"

namespace tabrix_grid {
namespace {

using tabrix_grid::testing::ViewHarness;

TEST(SheetPresentation, ScaleIsClamped) {
  struct Case {
    gui::Vec2 box, page;
    float scale;
  } cases[] = {
      {{100, 50}, {1920, 1080}, 2.2f},     // a small table at most 2.2 times
      {{20000, 9000}, {1920, 1080}, 0.3f}, // a huge one at least 0.3 times
      {{880, 460}, {1920, 1080}, 2.0f},    // (1920 − 160) / 880
      {{0, 0}, {1920, 1080}, 2.2f},        // nothing of any size
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(presentation_scale(c.box, c.page), c.scale);
}

TEST(SheetPresentation, FooterNamesTheSheetAndItsNumber) {
  // The index 1 counts from zero, so the footer shows 2; the two escaped bytes are the middle dot
  // in UTF-8.
  EXPECT_EQ(presentation_footer("Kosten", 1, 3), "Kosten  \xC2\xB7  2 / 3");
}

TEST(SheetPresentation, KeysAndClicksStepWithinTheSheets) {
  tabrix_kern::Workbook wb = tabrix_kern::Workbook::new_blank();
  wb.sheets.push_back(tabrix_kern::Sheet::named("Zwei"));
  wb.sheets.push_back(tabrix_kern::Sheet::named("Drei"));
  ViewHarness h([](tabrix_app::SheetApp& app, gui::Frame& f, const gui::Rect&) { present_sheet(app, f); },
                std::move(wb));
  h.frame();
  h.app.run_command(*h.ctx, "view.present");
  h.frame();
  ASSERT_TRUE(h.app.presenting);
  h.key(gui::Key::ArrowLeft);
  EXPECT_EQ(h.app.presentation_sheet, 0u) << "the first sheet stays";
  // One frame per key: from sheet 0 the four forward keys give 1, 2, 2, 2, so two of them meet the
  // end.
  for (auto k : {gui::Key::ArrowRight, gui::Key::Space, gui::Key::PageDown, gui::Key::ArrowDown}) h.key(k);
  EXPECT_EQ(h.app.presentation_sheet, 2u) << "the last sheet stays";
  h.click({400, 300});
  EXPECT_EQ(h.app.presentation_sheet, 2u);
  h.key(gui::Key::PageUp);
  EXPECT_EQ(h.app.presentation_sheet, 1u);
  const std::uint64_t active = h.app.doc.active_sheet;
  h.key(gui::Key::Escape);
  EXPECT_FALSE(h.app.presenting);
  EXPECT_EQ(h.app.doc.active_sheet, active) << "leaving keeps the active sheet";
  bool left_full_screen = false;
  for (const auto& [id, c] : h.hb->applied())
    if (auto* f = std::get_if<gui::cmd::Fullscreen>(&c); f && !f->fullscreen) left_full_screen = true;
  EXPECT_TRUE(left_full_screen);
}

}  // namespace
}  // namespace tabrix_grid
