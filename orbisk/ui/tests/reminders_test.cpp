// The reminders window: Open shows the event's day on the calendar page and
// the event in the editor; Dismiss drops the reminder.

#include "orbisk/ui/reminders.hpp"

#include <gtest/gtest.h>

#include "calendar_fixture.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using test::CalendarWindow;

TEST(RemindersWindow, OpenAndDismiss) {
  setenv("TZ", "Europe/Berlin", 1);
  CalendarWindow w;
  ASSERT_EQ(w.c().prefs.page, orbisk_app::Page::Mail);
  oe::CalendarEvent a, b;
  a.id = "a";
  a.calendar_id = "k1";
  a.title = "Abnahme";
  a.start = oe::local_to_ms({2031, 6, 4, 10, 0}).value();
  a.end = a.start + 3'600'000;
  b = a;
  b.id = "b";
  b.title = "Begehung";
  w.c().reminders = {a, b};
  w.cal().hours_scrolled = true;
  w.h.frames(3);
  ASSERT_TRUE(w.h.find(gui::Role::Label, "Abnahme"));
  // Dismissing the first leaves the second.
  std::vector<gui::Rect> dismiss;
  for (const auto& n : w.h.access().nodes())
    if (n.role == gui::Role::Button && n.name == "Schließen" && n.rect) dismiss.push_back(*n.rect);
  ASSERT_EQ(dismiss.size(), 2u);
  w.click(dismiss[0].center());
  ASSERT_EQ(w.c().reminders.size(), 1u);
  EXPECT_EQ(w.c().reminders[0].id, "b");
  // Open: the calendar page on the event's day, the editor on the event.
  w.click(w.rect_of(gui::Role::Button, "Öffnen")->center());
  EXPECT_TRUE(w.c().reminders.empty());
  EXPECT_EQ(w.c().prefs.page, orbisk_app::Page::Calendar);
  EXPECT_EQ(w.cal().date, (LocalDate{2031, 6, 4}));
  EXPECT_FALSE(w.cal().hours_scrolled);
  ASSERT_TRUE(w.cal().editor);
  EXPECT_EQ(w.cal().editor->event.id, "b");
}

}  // namespace
}  // namespace orbisk_ui
