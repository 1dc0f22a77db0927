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
    std::optional<Vec2> position;
    std::optional<Vec2> min;
    Placement expected;
  };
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
  EXPECT_EQ(*info->inner_rect, (Rect{{0, 0}, {1024, 700}}));

  (*ctx)->send_viewport_cmd_to(kRootViewport, cmd::InnerSize{{2000, 300}});
  struct Idle : App {
    void update(Frame&) override {}
  } app;
  (*ctx)->run_once(app, false);
  info = (*ctx)->viewport_info(kRootViewport);
  ASSERT_TRUE(info && info->inner_rect);
  EXPECT_EQ(info->inner_rect->size(), (Vec2{1024, 560})) << "not below the minimum, not past the screen";
}

}  // namespace
}  // namespace gui
