/*
 * Checks colour mixing, the timed fades and the logo's proportions against worked numbers. Each
 * fade test gives the harness a body that runs in its frames and writes to a captured variable,
 * then moves the clock and reads that variable. The colour and logo tests call their functions
 * directly.
 */
#include "orbisk/ui/motion.hpp"

#include <gtest/gtest.h>

#include "harness.hpp"

namespace orbisk_ui {
namespace {

TEST(Motion, LerpColourRoundsEachChannel) {
  EXPECT_EQ(mix({0, 0, 0, 255}, {255, 255, 255, 255}, 0.5f), (Color{128, 128, 128, 255}));
  // Factors outside 0 to 1 give the nearer end colour.
  EXPECT_EQ(mix(palette::kInk, palette::kWhite, -1), palette::kInk);
  EXPECT_EQ(mix(palette::kInk, palette::kWhite, 2), palette::kWhite);
  // Alpha is scaled too: 255 * 0.5 = 127.5, rounded to 128.
  EXPECT_EQ(fade({200, 100, 50, 255}, 0.5f), (Color{100, 50, 25, 128}));
}

TEST(Motion, AppearRunsOnceAndRestartsAfterAHiddenFrame) {
  test::Harness h;
  bool show = true;
  float f = -1;
  float duration = 0.35f;
  h.body = [&](gui::Frame& fr) {
    if (show) f = appear_fraction(fr.context(), gui::Id::from_text("card"), duration);
  };
  h.frames(1);
  EXPECT_FLOAT_EQ(f, 0);
  h.advance(0.175, 1);
  EXPECT_NEAR(f, 1 - 0.125f, 1e-4) << "eased: 1 - (1 - 0.5)^3";
  h.advance(0.2, 1);
  // 0.175 + 0.2 = 0.375 s, past the 0.35 s duration, so the fraction stops at 1.
  EXPECT_FLOAT_EQ(f, 1);
  h.advance(5, 5);
  EXPECT_FLOAT_EQ(f, 1) << "shown every frame, it never restarts";
  show = false;
  h.frames(1);
  show = true;
  h.frames(1);
  EXPECT_FLOAT_EQ(f, 0) << "after one hidden frame it starts again";
  duration = 0;
  h.advance(0.011, 1);
  EXPECT_FLOAT_EQ(f, 1) << "a duration of 0 counts as 0.01 s";
}

TEST(Motion, HoverFadeIsEasedAndRunsBothWays) {
  test::Harness h;
  bool on = false;
  float x = -1;
  h.body = [&](gui::Frame& fr) { x = hover_fraction(fr.context(), gui::Id::from_text("row").with("h"), on); };
  h.frames(1);
  EXPECT_FLOAT_EQ(x, 0);
  on = true;
  h.frames(1);
  h.advance(0.06, 1);
  // 0.875 = 1 - (1 - 0.5)^3, the halfway value of a 0.12 s fade.
  EXPECT_NEAR(x, 0.875f, 1e-3);
  h.advance(0.1, 1);
  EXPECT_FLOAT_EQ(x, 1);
  on = false;
  h.frames(1);
  h.advance(0.2, 2);
  EXPECT_FLOAT_EQ(x, 0);
}

TEST(Motion, NoRepaintIsAskedOnceTheFadesEnd) {
  test::Harness h;
  h.body = [&](gui::Frame& fr) { appear_fraction(fr.context(), gui::Id::from_text("card"), 0.2f); };
  h.frames(1);
  h.advance(0.5, 5);
  // With nothing left to animate, a pass without input runs no frame.
  std::uint64_t before = h.ctx->frame_nr(gui::kRootViewport);
  h.ctx->run_once(h, false);
  h.ctx->run_once(h, false);
  EXPECT_EQ(h.ctx->frame_nr(gui::kRootViewport), before);
}

TEST(Logo, GeometryOfTheFortyPixelMark) {
  // The bar is 6.4 wide and 3.2 high, and ends 5.6 short of the right and bottom edges.
  LogoGeometry g = logo_geometry({{0, 0}, {40, 40}});
  EXPECT_FLOAT_EQ(g.corner_radius, 9);
  EXPECT_FLOAT_EQ(g.letter_size, 24.8f);
  EXPECT_FLOAT_EQ(g.bar.min.x, 28);
  EXPECT_FLOAT_EQ(g.bar.max.x, 34.4f);
  EXPECT_FLOAT_EQ(g.bar.min.y, 31.2f);
  EXPECT_FLOAT_EQ(g.bar.max.y, 34.4f);
}

}  // namespace
}  // namespace orbisk_ui
