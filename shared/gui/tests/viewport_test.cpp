/*
 * Checks the window geometry rules as plain arithmetic and through a headless Context.
 * Table-driven cases feed place_on and resized with literal rectangles and compare the results
 * exactly. The headless test takes the same limits through window creation and then through a
 * resize command followed by one frame. A Rect literal here holds its two corners, while a
 * Placement holds a position and a size.
 */
#include "shared/gui/viewport.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "shared/gui/context.hpp"

namespace gui {
namespace {

// A small laptop's screen below a 30-point panel.
const Rect kWork{{0, 30}, {1024, 700}};

TEST(PlaceOn, WindowsFitTheWorkAreaAndNeverShrinkBelowTheirMinimum) {
  struct Case {
    const char* what;
    Vec2 size;
    // Without a position the window is centred on the area; with one it stays there as long as it
    // fits.
    std::optional<Vec2> position;
    std::optional<Vec2> min;
    Placement expected;
  };
  // The area is 1024 by 670 points, so an 800 by 600 window is centred at 112 and 30 + 35 = 65.
  // Asked to go to (26, 56), a full-size window keeps 1024 - 26 = 998 by 700 - 56 = 644. At (600,
  // 400) only 424 by 300 is left, below the minimum, so the size becomes 680 by 440 and the corner
  // moves back to (344, 260).
  const Case cases[] = {
      {"a first window that fits is centred", {800, 600}, std::nullopt, Vec2{680, 440}, {{112, 65}, {800, 600}}},
      {"a first window larger than the area fills it", {1240, 780}, std::nullopt, Vec2{680, 440},
       {{0, 30}, {1024, 670}}},
      {"only the side that is too large shrinks", {1440, 500}, std::nullopt, std::nullopt, {{0, 115}, {1024, 500}}},
      {"a window that fits where it is asked to go stays", {400, 300}, Vec2{100, 100}, std::nullopt,
       {{100, 100}, {400, 300}}},
      {"a cascaded window gives up size to stay on the area", {1024, 670}, Vec2{26, 56}, Vec2{680, 440},
       {{26, 56}, {998, 644}}},
      {"at its minimum it moves back onto the area", {900, 600}, Vec2{600, 400}, Vec2{680, 440},
       {{344, 260}, {680, 440}}},
      {"a window above or left of the area comes onto it", {600, 400}, Vec2{-108, -40}, std::nullopt,
       {{0, 30}, {600, 400}}},
      {"a minimum larger than the area wins, from its corner", {1400, 900}, std::nullopt, Vec2{1200, 800},
       {{0, 30}, {1200, 800}}},
  };
  for (const Case& c : cases) {
    const Placement got = place_on(kWork, c.size, c.position, c.min);
    EXPECT_EQ(got.position, c.expected.position) << c.what;
    EXPECT_EQ(got.size, c.expected.size) << c.what;
  }
}

TEST(PlaceOn, HeadlessWindowsAndAskedSizesFitTheScreen) {
  Options o;
  o.headless = true;
  o.headless_screen = {1024, 700};
  o.root.inner_size = Vec2{1360, 860};
  o.root.min_inner_size = Vec2{900, 560};
  auto ctx = Context::create(o);
  ASSERT_TRUE(ctx.has_value());
  auto info = (*ctx)->viewport_info(kRootViewport);
  ASSERT_TRUE(info && info->inner_rect);
  // No frame has run yet, so the limit must already hold when the context is created.
  EXPECT_EQ(*info->inner_rect, (Rect{{0, 0}, {1024, 700}}));

  (*ctx)->send_viewport_cmd_to(kRootViewport, cmd::InnerSize{{2000, 300}});
  struct Idle : App {
    void update(Frame&) override {}
  } app;
  (*ctx)->run_once(app, false);
  info = (*ctx)->viewport_info(kRootViewport);
  ASSERT_TRUE(info && info->inner_rect);
  // The width 2000 is cut to the screen's 1024, and the height 300 is raised to the minimum 560.
  EXPECT_EQ(info->inner_rect->size(), (Vec2{1024, 560})) << "not below the minimum, not past the screen";
}

// A border press that came late is carried out from the events: each
// border moves by the drag, the opposite ones stay, the minimum holds.
TEST(Resized, TheDraggedBordersMoveAndTheOthersStay) {
  using D = ResizeDirection;
  const Rect window{{100, 50}, {1100, 750}};
  const Vec2 least{600, 400};
  struct Case {
    const char* what;
    D dir;
    Vec2 moved;
    Rect expected;
  };
  // The window is 1000 by 700. Movement along a border is ignored, as the 40 in the first case
  // shows. Past the minimum the dragged border stops: the top at 750 - 400 = 350, the left at 1100
  // - 600 = 500.
  const Case cases[] = {
      {"the right border out", D::East, {200, 40}, {{100, 50}, {1300, 750}}},
      {"the right border in", D::East, {-200, 0}, {{100, 50}, {900, 750}}},
      {"the left border in", D::West, {150, 0}, {{250, 50}, {1100, 750}}},
      {"the bottom-right corner", D::SouthEast, {-30, 20}, {{100, 50}, {1070, 770}}},
      {"the top-left corner", D::NorthWest, {-10, -20}, {{90, 30}, {1100, 750}}},
      {"the top border, past the minimum", D::North, {0, 500}, {{100, 350}, {1100, 750}}},
      {"the left border, past the minimum", D::West, {900, 0}, {{500, 50}, {1100, 750}}},
      {"the bottom border, past the minimum", D::South, {0, -600}, {{100, 50}, {1100, 450}}},
  };
  for (const Case& c : cases) EXPECT_EQ(resized(window, c.dir, c.moved, least), c.expected) << c.what;
  // The two conversions must be inverse for all eight directions.
  for (auto dir : {D::North, D::NorthEast, D::East, D::SouthEast, D::South, D::SouthWest, D::West, D::NorthWest})
    EXPECT_EQ(resize_direction(resize_region(dir)), dir);
  EXPECT_FALSE(resize_direction(HitRegion::Drag));
  EXPECT_FALSE(resize_direction(HitRegion::Normal));
}

}  // namespace
}  // namespace gui
