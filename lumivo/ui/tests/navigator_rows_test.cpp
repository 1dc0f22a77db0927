// The navigator's outline rows: focus keeps the slide current.

#include <gtest/gtest.h>

#include <algorithm>

#include "lumivo/ui/tests/ui_window.hpp"
#include "lumivo/ui/windows/navigator_rows.hpp"
#include "shared/gui/text_edit.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
using lumivo_edit::Command;

TEST(LumivoOutlineRows, TheFocusedFieldQueuesItsSlideInEveryFrame) {
  test::UiWindow w;
  for (int i = 0; i < 3; ++i) w.app->run_command(Command::optional_index(code::kNewSlide, std::nullopt));
  w.app->run_command(Command::index(code::kGoToSlide, 0));
  w.app->prefs.outline = true;
  w.frames(3);
  ASSERT_EQ(w.app->doc.deck.slides.size(), 4u);
  auto field = w.find(gui::Role::TextInput, "outline body 4");
  ASSERT_TRUE(field && field->rect);
  w.hb->click(gui::kRootViewport, field->rect->center());
  w.frames(2);
  EXPECT_EQ(lumivo_edit::current_slide_index(*w.app), 3u);
  const Command go_to = Command::index(code::kGoToSlide, 3);
  for (int frame = 0; frame < 5; ++frame) {
    // Each frame runs what the last one queued, then queues again.
    w.frames(1);
    EXPECT_TRUE(std::ranges::count(w.app->pending, go_to) == 1) << "frame " << frame;
  }
  // Another slide made current elsewhere comes back while the field has the keys.
  w.app->current_slide = 0;
  w.frames(2);
  EXPECT_EQ(lumivo_edit::current_slide_index(*w.app), 3u);
  // Without the focus nothing more is queued.
  gui::focus_text_input(*w.ctx, std::nullopt);
  w.frames(2);
  EXPECT_EQ(std::ranges::count(w.app->pending, go_to), 0);
}

}  // namespace
}  // namespace lumivo_ui
