/*
 * Checks the about window's timing functions as plain values, then opens the about and presenter
 * windows inside a headless test window and drives them with keys, a click and a close request. A
 * window test sets state on the app or queues an input event, runs a few frames so that it takes
 * effect, and then reads the viewport list, the accessibility tree or the app's own fields.
 * Nothing queued is seen before the next frame, so the frames between an event and its check are
 * part of the test.
 */
#include "lumivo/app/about.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "lumivo/app/tests/harness.hpp"
#include "lumivo/canvas/show.hpp"

namespace lumivo_app {
namespace {

using test::Window;

const gui::ViewportId kAbout = gui::Id::from_text("lumivo-about");
const gui::ViewportId kPresenter = gui::Id::from_text("presenter");

bool is_open(Window& w, gui::ViewportId id) {
  const auto ids = w.ctx->viewport_ids();
  return std::ranges::find(ids, id) != ids.end();
}

TEST(LumivoAboutWindow, FadesEaseOutAndEndAfterOneSecond) {
  // The curve is 1 - (1 - t)³: 0.5 gives 1 - 0.125 = 0.875. The input is held to at most 1, since
  // 3 would otherwise give 9.
  EXPECT_FLOAT_EQ(ease_out_cubic(0), 0);
  EXPECT_FLOAT_EQ(ease_out_cubic(0.5f), 0.875f);
  EXPECT_FLOAT_EQ(ease_out_cubic(3), 1);
  const AboutFades start = about_fades(0);
  EXPECT_FLOAT_EQ(start.name, 0);
  EXPECT_FLOAT_EQ(start.icon_size, 0.92f * 108);
  EXPECT_FLOAT_EQ(start.icon_drop, 6);
  const AboutFades done = about_fades(1.0);
  for (float v : {done.glow, done.icon, done.name, done.version, done.tagline, done.rule}) EXPECT_FLOAT_EQ(v, 1);
  EXPECT_FLOAT_EQ(done.icon_size, 108);
  // The end is exclusive: at exactly 1.0 the animation is over, the same moment at which the fades
  // above have all reached 1.
  EXPECT_TRUE(about_animating(0.99));
  EXPECT_FALSE(about_animating(1.0));
  EXPECT_FLOAT_EQ(about_inner_height(true), 520);
  EXPECT_FLOAT_EQ(about_inner_height(false), 340);
}

TEST(LumivoAboutWindow, ShowsTheProgramAndClosesOnEscape) {
  Window w({}, std::nullopt, false);
  w.app->about_open = true;
  w.frames(2);
  ASSERT_TRUE(is_open(w, kAbout));
  const auto* access = w.ctx->last_access(kAbout);
  ASSERT_TRUE(access);
  EXPECT_TRUE(access->find(gui::Role::Label, "Lumivo"));
  EXPECT_TRUE(access->find(gui::Role::Label, "Version 1.0.0 (2026.11.28)"));
  EXPECT_TRUE(access->find(gui::Role::Label, "Präsentationen für Kelid Talvo"));
  w.hb->press_key(kAbout, gui::Key::Escape);
  w.frames(3);
  EXPECT_FALSE(w.app->about_open);
  EXPECT_FALSE(is_open(w, kAbout));
}

// The presenter window takes the show's keys: Right goes on, Escape ends
// the show; its system button alone turns the presenter view off.
TEST(LumivoPresenterWindow, ItsKeysDriveTheShowAndTheSystemButtonTurnsItOff) {
  // Minutes run on past the hour: 4505 s is 75 minutes and 5 seconds, not 1:15:05.
  EXPECT_EQ(lumivo_canvas::minutes_seconds(75 * 60 + 5), "75:05");
  Window w({}, std::nullopt, false);
  w.frames(1);
  // The show needs a second slide for Right to go to. The command waits in the queue, and the
  // frame after it must run before the show starts.
  w.app->pending.push_back(lumivo_edit::Command::optional_index(lumivo_edit::code::kNewSlide, std::nullopt));
  w.frames(1);
  w.app->prefs.presenter_view = true;
  w.app->start_show(0, false);
  w.frames(3);
  ASSERT_TRUE(w.app->show);
  ASSERT_TRUE(is_open(w, kPresenter));
  w.hb->press_key(kPresenter, gui::Key::ArrowRight);
  w.frames(3);
  ASSERT_TRUE(w.app->show);
  EXPECT_EQ(w.app->show->current, 1u) << "Right in the presenter window goes on";
  // Slide index 1 is the last of two, so one more step forward sets `ended` while the show itself
  // stays in place.
  w.hb->click(kPresenter, {300, 300});
  w.frames(3);
  ASSERT_TRUE(w.app->show);
  EXPECT_TRUE(w.app->show->ended) << "a click there goes on too: the end screen";
  w.hb->push_close_request(kPresenter);
  w.frames(3);
  EXPECT_FALSE(w.app->prefs.presenter_view) << "the presenter view goes back into the main window";
  EXPECT_TRUE(w.app->show) << "the show goes on without it";
  // Turning the preference on during the running show opens the window again, which the Escape
  // below needs as its target.
  w.app->prefs.presenter_view = true;
  w.frames(3);
  ASSERT_TRUE(is_open(w, kPresenter));
  w.hb->press_key(kPresenter, gui::Key::Escape);
  w.frames(3);
  EXPECT_FALSE(w.app->show) << "Escape in the presenter window ends the show";
}

}  // namespace
}  // namespace lumivo_app
