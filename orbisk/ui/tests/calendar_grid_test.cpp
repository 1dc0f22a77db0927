// The week grid driven as a user drives it: drags and double clicks on empty
// time propose new events, a drag moves or resizes a block, read-only
// blocks stay where they are, the day headers open a day.

#include "orbisk/ui/calendar_grid.hpp"

#include <gtest/gtest.h>

#include "calendar_fixture.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using orbisk_app::CalendarView;
using oe::local_to_ms;
using test::CalendarWindow;

using test::at;

CalendarEvent block(std::string id, std::string calendar, TimeMs start, std::int64_t minutes) {
  return test::event_of(std::move(id), std::move(calendar), start, minutes, "Block");
}

struct CalendarGrid : ::testing::Test {
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

// The week of Monday 2 June 2031 with four blocks of our own.
void week_with_blocks(CalendarWindow& w) {
  w.show({2031, 6, 4}, CalendarView::Week);
  CalendarEvent invitation = block("inv", "k1", at(2031, 6, 5, 11), 60);
  invitation.my_answer = oe::Answer::Open;
  w.cal().events = {block("m", "k1", at(2031, 6, 4, 9, 10), 60), block("ro", "k3", at(2031, 6, 4, 14), 60),
                    invitation, block("r", "k2", at(2031, 6, 6, 13), 60)};
  w.h.frames(3);
}

TEST_F(CalendarGrid, DrawingOnEmptyTimeProposesNewEvents) {
  CalendarWindow w;
  week_with_blocks(w);
  ASSERT_GT(w.grid().height(), 1000.f);

  // From 09:05 up to 08:20 on Thursday: 08:15-09:00.
  w.drag(w.at(3, 9 + 5 / 60.0), w.at(3, 8 + 20 / 60.0));
  ASSERT_TRUE(w.cal().editor);
  EXPECT_EQ(w.cal().editor->event.start, at(2031, 6, 5, 8, 15));
  EXPECT_EQ(w.cal().editor->event.end, at(2031, 6, 5, 9));
  EXPECT_FALSE(w.cal().editor->event.all_day);
  EXPECT_FALSE(w.cal().grid_selection);
  w.c().close_event_editor();
  w.h.frames(2);

  // A single click on empty time does nothing; a double click at 10:40 on
  // Tuesday proposes 10:30-11:30.
  w.click(w.at(1, 10 + 40 / 60.0));
  EXPECT_FALSE(w.cal().editor);
  w.h.hb->advance(1.0);
  w.double_click(w.at(1, 10 + 40 / 60.0));
  ASSERT_TRUE(w.cal().editor);
  EXPECT_EQ(w.cal().editor->event.start, at(2031, 6, 3, 10, 30));
  EXPECT_EQ(w.cal().editor->event.end, at(2031, 6, 3, 11, 30));
}

TEST_F(CalendarGrid, BlocksMoveAndResizeInQuarterHours) {
  CalendarWindow w;
  week_with_blocks(w);
  // Grabbed in the middle, dropped one column right and two quarters down.
  w.drag(w.at(2, 9 + 40 / 60.0), w.at(3, 10 + 10 / 60.0));
  EXPECT_FALSE(w.cal().grid_drag);
  EXPECT_FALSE(w.cal().editor) << "a drag is not a click";
  const auto moved = std::find_if(w.cal().events.begin(), w.cal().events.end(), [](auto& e) { return e.id == "m"; });
  ASSERT_NE(moved, w.cal().events.end());
  EXPECT_EQ(moved->start, at(2031, 6, 5, 9, 40)) << "a day and 30 minutes later, its minutes kept";
  EXPECT_EQ(moved->end, at(2031, 6, 5, 10, 40));
  auto calls = w.run_jobs();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "save_event m scope 2");

  // The bottom edge dragged above the start leaves 15 minutes.
  week_with_blocks(w);
  const gui::Rect r = w.rect_of(gui::Role::Button, "Block r").value();
  w.drag({r.center().x, r.max.y - 2}, w.at(4, 12));
  const auto resized = std::find_if(w.cal().events.begin(), w.cal().events.end(), [](auto& e) { return e.id == "r"; });
  EXPECT_EQ(resized->start, at(2031, 6, 6, 13));
  EXPECT_EQ(resized->end, at(2031, 6, 6, 13, 15));
  w.run_jobs();
}

// A block dragged to the next day while the window was slow (its moves
// came with the release) moves as a slow drag does.
TEST_F(CalendarGrid, ABlockDraggedWhileTheWindowWasSlowMoves) {
  CalendarWindow w;
  week_with_blocks(w);
  w.held_drag(w.at(2, 9 + 40 / 60.0), w.at(3, 10 + 10 / 60.0));
  EXPECT_FALSE(w.cal().grid_drag) << "the release ended the drag";
  EXPECT_FALSE(w.cal().editor) << "a drag is not a click";
  const auto moved = std::find_if(w.cal().events.begin(), w.cal().events.end(), [](auto& e) { return e.id == "m"; });
  ASSERT_NE(moved, w.cal().events.end());
  EXPECT_EQ(moved->start, at(2031, 6, 5, 9, 40));
  EXPECT_EQ(moved->end, at(2031, 6, 5, 10, 40));
  const auto calls = w.run_jobs();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front(), "save_event m scope 2");
}

TEST_F(CalendarGrid, ReadOnlyBlocksOpenButDoNotMove) {
  CalendarWindow w;
  week_with_blocks(w);
  std::string shared_name;
  for (const auto& k : w.cal().calendars)
    if (k.id == "k3") shared_name = k.name;
  ASSERT_FALSE(shared_name.empty());
  // The drag says why nothing moves, once per drag.
  const std::pair<const char*, std::string> cases[] = {
      {"ro", "Der Kalender „" + shared_name + "“ ist für Sie nur zum Lesen freigegeben. Seine Termine lassen sich nicht "
             "verschieben."},
      {"inv", "Eine Einladung lässt sich nicht verschieben: Das kann nur, wer eingeladen hat."}};
  for (const auto& [id, why] : cases) {
    const gui::Rect r = w.rect_of(gui::Role::Button, std::string("Block ") + id).value();
    w.c().toasts.clear();
    w.drag(r.center(), {r.center().x + 200, r.center().y + 60});
    EXPECT_FALSE(w.cal().grid_drag) << id;
    ASSERT_EQ(w.c().toasts.size(), 1u) << id;
    EXPECT_EQ(w.c().toasts[0].text, why);
  }
  EXPECT_EQ(w.cal().events[1].start, at(2031, 6, 4, 14));
  EXPECT_EQ(w.cal().events[2].start, at(2031, 6, 5, 11));
  EXPECT_TRUE(w.run_jobs().empty()) << "nothing is saved";

  w.click(w.rect_of(gui::Role::Button, "Block ro").value().center());
  ASSERT_TRUE(w.cal().editor);
  EXPECT_TRUE(w.cal().editor->read_only);
  EXPECT_EQ(w.cal().editor->event.id, "ro");
}

TEST_F(CalendarGrid, DayHeadersOpenADayExceptInTheDayView) {
  CalendarWindow w;
  week_with_blocks(w);
  w.c().prefs.calendar_view = CalendarView::Week;
  w.cal().hours_scrolled = true;
  w.click(w.rect_of(gui::Role::Button, "Freitag, 6. Juni 2031").value().center());
  EXPECT_EQ(w.cal().view, CalendarView::Day);
  EXPECT_EQ(w.cal().date, (LocalDate{2031, 6, 6}));
  EXPECT_EQ(w.c().prefs.calendar_view, CalendarView::Week) << "the preferred view stays";
  w.settle();
  w.click(w.rect_of(gui::Role::Button, "Freitag, 6. Juni 2031").value().center());
  EXPECT_EQ(w.cal().view, CalendarView::Day);
  EXPECT_FALSE(w.cal().editor);
}

TEST_F(CalendarGrid, TheHoursOpenAtTheWorkingDay) {
  orbisk_app::Prefs prefs;
  prefs.day_start = 8;
  prefs.day_end = 17;
  CalendarWindow w(prefs);
  w.show({2031, 6, 4}, CalendarView::WorkWeek);
  // The grid's top lies 360 px (07:30) above the area that shows it.
  const gui::Rect g = w.grid();
  const gui::Rect strip = w.rect_of(gui::Role::Button, "Mittwoch, 4. Juni 2031").value();
  const float area_top = strip.max.y + all_day_strip_height(0);
  EXPECT_NEAR(area_top - g.min.y, 360, 1.5);
  // After another view and back it scrolls there again.
  w.cal().view = CalendarView::Month;
  w.h.frames(2);
  w.cal().view = CalendarView::Week;
  w.cal().hours_scrolled = false;
  w.h.frames(4);
  EXPECT_NEAR(area_top - w.grid().min.y, 360, 1.5);
}

}  // namespace
}  // namespace orbisk_ui
