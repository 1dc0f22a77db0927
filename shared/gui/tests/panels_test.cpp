/*
 * Lays out panels in a headless window of 1000 by 700 and checks their rectangles, splitters and
 * cursor. Each test puts its layout in PanelApp's body, which runs once a frame and stores the
 * responses in the test's own variables. Input queued on the headless backend takes effect in the
 * next run_once, so drags are played out over several frames.
 */
#include "shared/gui/panels.hpp"

#include <gtest/gtest.h>

#include "shared/gui/headless.hpp"

namespace gui {
namespace {

struct PanelApp : App {
  // Has to be set before the first run_once, since calling an empty std::function throws. The
  // bodies capture the test's locals by reference, so those must outlive every frame.
  std::function<void(Frame&)> body;
  void update(Frame& f) override { body(f); }
};

std::unique_ptr<Context> make_ctx() {
  Options o;
  o.headless = true;
  o.root.inner_size = Vec2{1000, 700};
  return std::move(*Context::create(o));
}

TEST(Panels, RegionsTileTheWindowInOrder) {
  auto ctx = make_ctx();
  PanelApp app;
  PanelResponse top, left, right, bottom, central;
  app.body = [&](Frame& f) {
    // The order decides the layout, as each panel takes its strip from what the earlier ones left.
    // Top and bottom come first and get the full width; left and right then fit between y 40 and
    // 676, and the central panel gets the rest.
    top = Panel::top("top").exact_size(40).show(f);
    bottom = Panel::bottom("status").exact_size(24).show(f);
    left = Panel::left("nav").exact_size(200).inner_margin(Margin::same(0)).show(f);
    right = Panel::right("inspector").exact_size(250).show(f);
    central = CentralPanel().inner_margin(Margin{1, 2, 3, 4}).show(f);
  };
  ctx->run_once(app, false);
  EXPECT_EQ(top.rect, (Rect{{0, 0}, {1000, 40}}));
  EXPECT_EQ(bottom.rect, (Rect{{0, 676}, {1000, 700}}));
  EXPECT_EQ(left.rect, (Rect{{0, 40}, {200, 676}}));
  EXPECT_EQ(left.content_rect, left.rect);
  EXPECT_EQ(right.rect, (Rect{{750, 40}, {1000, 676}}));
  EXPECT_EQ(central.rect, (Rect{{200, 40}, {750, 676}}));
  // The margin's values apply as left, right, top, bottom: 200 + 1, 750 - 2, 40 + 3 and 676 - 4.
  EXPECT_EQ(central.content_rect, (Rect{{201, 43}, {748, 672}}));
  auto* rec = ctx->last_access(kRootViewport);
  EXPECT_TRUE(rec->find(Role::Panel, "nav"));
  EXPECT_FALSE(rec->find(Role::Splitter, "nav")) << "fixed panels have no splitter";
}

TEST(Panels, DraggingTheSplitterResizesWithinItsRange) {
  auto ctx = make_ctx();
  auto* hb = ctx->headless_backend();
  PanelApp app;
  PanelResponse left;
  app.body = [&](Frame& f) {
    left = Panel::left("mail-list").resizable(true).default_size(320).size_range(300, 500).show(f);
    CentralPanel().show(f);
  };
  ctx->run_once(app, false);
  EXPECT_FLOAT_EQ(left.rect.width(), 320);
  auto splitter = ctx->last_access(kRootViewport)->find(Role::Splitter, "mail-list");
  ASSERT_TRUE(splitter && splitter->rect);
  Vec2 grab = splitter->rect->center();

  struct Row {
    float to_x;
    float expected;
    const char* why;
  };
  // The rows share one context, so each drag starts from the width the last one left: 320, 420,
  // 500, then 300. The check after the loop relies on that final 300.
  const Row rows[] = {
      {420, 420, "inside the range"},
      {900, 500, "clamped to the maximum"},
      {10, 300, "clamped to the minimum"},
  };
  for (const auto& r : rows) {
    // Looked up again for each row, because the splitter moved with the previous drag.
    grab = ctx->last_access(kRootViewport)->find(Role::Splitter, "mail-list")->rect->center();
    hb->move_pointer(kRootViewport, grab);
    hb->push(kRootViewport, PointerButtonEvent{grab, PointerButton::Primary, true, 1, {}});
    ctx->run_once(app, false);
    hb->move_pointer(kRootViewport, {r.to_x, grab.y});
    ctx->run_once(app, false);
    hb->push(kRootViewport, PointerButtonEvent{{r.to_x, grab.y}, PointerButton::Primary, false, 1, {}});
    ctx->run_once(app, false);
    EXPECT_FLOAT_EQ(left.rect.width(), r.expected) << r.why;
    EXPECT_FLOAT_EQ(*panel_size(*ctx, "mail-list"), r.expected);
  }
  // A press away from the splitter leaves the width alone.
  hb->click(kRootViewport, {700, 300});
  hb->move_pointer(kRootViewport, {800, 300});
  ctx->run_once(app, false);
  EXPECT_FLOAT_EQ(left.rect.width(), 300);
}

TEST(Panels, SplitterHoverShowsTheResizeCursor) {
  auto ctx = make_ctx();
  auto* hb = ctx->headless_backend();
  PanelApp app;
  app.body = [&](Frame& f) {
    Panel::top("list").resizable(true).default_size(200).size_range(160, 400).show(f);
    CentralPanel().show(f);
  };
  ctx->run_once(app, false);
  // The panel starts at the top and is 200 high, so its splitter lies at y = 200.
  hb->move_pointer(kRootViewport, {500, 200});
  ctx->run_once(app, false);
  EXPECT_EQ(hb->cursor(), CursorIcon::ResizeVertical);
}

}  // namespace
}  // namespace gui
