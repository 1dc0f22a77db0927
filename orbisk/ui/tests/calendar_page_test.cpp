// The calendar page as a user drives it: the month grid's day numbers,
// "more" lines, chips and double clicks, the agenda, and against the demo
// service an event created, reloaded, deleted and brought back by a refusal.

#include "orbisk/ui/calendar_page.hpp"

#include <gtest/gtest.h>

#include "calendar_fixture.hpp"
#include "orbisk/ui/event_editor.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using orbisk_app::CalendarView;
using oe::local_to_ms;
using test::CalendarWindow;

using test::at;

// The tests look for these events on the page as "Termin " followed by the id, so ids within one
// test must differ.
CalendarEvent item(std::string id, std::string calendar, TimeMs start, std::int64_t minutes) {
  return test::event_of(std::move(id), std::move(calendar), start, minutes, "Termin");
}

struct CalendarPage : ::testing::Test {
  // Day numbers, midnights and working hours are checked in local time, so the zone is fixed here,
  // over any TZ the machine has set. It is set before the window exists and stays set for the
  // tests that follow in the process.
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

TEST_F(CalendarPage, MonthDaysMoreLinesChipsAndDoubleClicks) {
  CalendarWindow w;
  w.show({2031, 6, 15}, CalendarView::Month);
  std::vector<CalendarEvent> events;
  // Six half-hour events on 10 June, d0 at 08:00 up to d5 at 13:00: more than one cell can show.
  for (int i = 0; i < 6; ++i) events.push_back(item("d" + std::to_string(i), "k1", at(2031, 6, 10, 8 + unsigned(i)), 30));
  events.push_back(item("other", "k2", at(2031, 6, 12, 9), 30));
  // The list goes straight into the page's state after show(), so the counts below rest on these
  // seven events and not on what the demo service holds.
  w.cal().events = events;
  w.h.frames(3);

  // 1280 x 800: cells of (800 - 56 - 28) / 6 px hold four rows: three
  // chips and "+3 weitere".
  EXPECT_TRUE(w.h.find(gui::Role::Button, "Termin d2"));
  // d3 is the first event without a chip: six events less the chips d0 to d2 leave the three that
  // the "more" line counts.
  EXPECT_FALSE(w.h.find(gui::Role::Button, "Termin d3"));
  ASSERT_TRUE(w.h.find(gui::Role::Button, "+3 weitere"));
  // Set by hand to Month, so that a click which also stored the Day view as the preference would
  // be noticed below.
  w.c().prefs.calendar_view = CalendarView::Month;
  w.click(w.rect_of(gui::Role::Button, "+3 weitere")->center());
  EXPECT_EQ(w.cal().view, CalendarView::Day);
  EXPECT_EQ(w.cal().date, (LocalDate{2031, 6, 10}));
  EXPECT_EQ(w.c().prefs.calendar_view, CalendarView::Month) << "the preferred view stays";

  w.show({2031, 6, 15}, CalendarView::Month);
  w.cal().events = events;
  w.h.frames(2);
  // A day number's accessible name is its full date, which tells it apart from the same number in
  // a neighbouring month.
  w.click(w.rect_of(gui::Role::Button, "12.06.2031")->center());
  EXPECT_EQ(w.cal().view, CalendarView::Day);
  EXPECT_EQ(w.cal().date, (LocalDate{2031, 6, 12}));

  // A chip opens its event; a double click on it does not make a new one.
  w.show({2031, 6, 15}, CalendarView::Month);
  w.cal().events = events;
  w.h.frames(2);
  w.click(w.rect_of(gui::Role::Button, "Termin other")->center());
  ASSERT_TRUE(w.cal().editor);
  EXPECT_EQ(w.cal().editor->event.id, "other");
  // Two more frames give a focus request made on opening the time to take effect; checked at once,
  // a late caret would be missed.
  w.h.frames(2);
  EXPECT_FALSE(gui::any_text_input_has_focus(*w.h.ctx)) << "the opening click puts no caret into a field";
  w.c().close_event_editor();
  w.h.frames(2);

  // A double click on an empty part of a cell: a new all-day event.
  const gui::Rect day = w.rect_of(gui::Role::Button, "18.06.2031").value();
  // Moves the clock on, so that the earlier clicks cannot be counted together with the double
  // click that follows.
  w.h.hb->advance(1.0);
  // The point lies 40 px right of the day button's left edge and 50 px below it: still in the cell
  // of 18 June, which has no event whose chip could take the click.
  w.double_click({day.min.x + 40, day.max.y + 50});
  ASSERT_TRUE(w.cal().editor);
  EXPECT_TRUE(w.cal().editor->event.all_day);
  EXPECT_EQ(w.cal().editor->event.start, at(2031, 6, 18, 0));
  // The end is exclusive: an all-day event on the 18th runs from its local midnight to that of the
  // 19th.
  EXPECT_EQ(w.cal().editor->event.end, at(2031, 6, 19, 0));
  EXPECT_FALSE(w.cal().editor->event.reminder);
}

TEST_F(CalendarPage, HiddenCalendarsAndCancelledEventsShowNowhere) {
  CalendarWindow w;
  w.show({2031, 6, 15}, CalendarView::Month);
  // Alone on its day and in a visible calendar, so neither a "more" line nor a hidden calendar can
  // explain why its chip is absent.
  CalendarEvent cancelled = item("c", "k1", at(2031, 6, 11, 9), 30);
  cancelled.cancelled = true;
  // a and b share a day but not a calendar: hiding k2 must take b away and leave a.
  w.cal().events = {item("a", "k1", at(2031, 6, 10, 9), 30), item("b", "k2", at(2031, 6, 10, 10), 30), cancelled};
  w.h.frames(2);
  EXPECT_FALSE(w.h.find(gui::Role::Button, "Termin c"));
  ASSERT_TRUE(w.h.find(gui::Role::CheckBox, "Baustellen"));
  w.click(w.rect_of(gui::Role::CheckBox, "Baustellen")->center());
  EXPECT_EQ(w.c().prefs.hidden_calendars, std::vector<std::string>{"k2"});
  EXPECT_TRUE(w.h.find(gui::Role::Button, "Termin a"));
  EXPECT_FALSE(w.h.find(gui::Role::Button, "Termin b"));
  // A doubled id and one that belongs to no calendar here: toggling must remove both copies of k2,
  // since one left over would keep it hidden, and must leave "x" alone.
  w.c().prefs.hidden_calendars = {"k2", "x", "k2"};
  w.click(w.rect_of(gui::Role::CheckBox, "Baustellen")->center());
  EXPECT_EQ(w.c().prefs.hidden_calendars, std::vector<std::string>{"x"}) << "every occurrence goes";
  w.h.frames(2);
  EXPECT_TRUE(w.h.find(gui::Role::Button, "Termin b")) << "the calendar shows again";
}

TEST_F(CalendarPage, AgendaRowsAndTheEmptyNotice) {
  CalendarWindow w;
  w.show({2031, 6, 1}, CalendarView::Agenda);
  w.cal().events = {};
  w.h.frames(2);
  EXPECT_TRUE(w.h.find(gui::Role::Label, "In den nächsten 30 Tagen steht nichts an."));
  // 3 June lies within the 30 days counted from 1 June, so the notice gives way to a heading for
  // the day and a row for the event.
  w.cal().events = {item("a", "k1", at(2031, 6, 3, 9), 30)};
  w.h.frames(2);
  EXPECT_FALSE(w.h.find(gui::Role::Label, "In den nächsten 30 Tagen steht nichts an."));
  EXPECT_TRUE(w.h.find(gui::Role::Label, "Dienstag, 3. Juni 2031"));
  w.click(w.rect_of(gui::Role::Button, "Termin a")->center());
  ASSERT_TRUE(w.cal().editor);
  EXPECT_EQ(w.cal().editor->event.id, "a");
}

// What the demo service holds now for [from, to).
std::vector<CalendarEvent> stored(CalendarWindow& w, TimeMs from, TimeMs to) {
  // Asks the backend directly, past the page's own copy, so the two can be compared.
  return w.pool->backend().list_events(from, to).value();
}

TEST_F(CalendarPage, AgainstTheDemoServiceAnEventIsCreatedAndARefusedDeletionBringsItBack) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  // "Neuer Termin" from the sidebar: the editor on the date's working hour.
  w.click(w.rect_of(gui::Role::Button, "Neuer Termin")->center());
  ASSERT_TRUE(w.cal().editor);
  EXPECT_EQ(w.cal().editor->event.start, at(2031, 6, 4, 9));
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, kTitleFieldId)) << "the title field takes the focus";
  w.h.type("Richtfest");
  w.click(w.rect_of(gui::Role::Button, "Speichern")->center());
  // Checked before settle(): the click only starts the save, and the editor stays open, marked as
  // saving, until the answer is in.
  EXPECT_TRUE(w.cal().editor->saving);
  w.settle();
  EXPECT_FALSE(w.cal().editor) << "the saved event closes the editor";
  // Searches afresh on each call. A reload replaces the contents of the list, so an iterator kept
  // from before settle() could dangle.
  const auto found = [&] {
    return std::find_if(w.cal().events.begin(), w.cal().events.end(),
                        [](const CalendarEvent& e) { return e.title == "Richtfest"; });
  };
  ASSERT_NE(found(), w.cal().events.end()) << "the reload brings the saved event";
  EXPECT_EQ(found()->start, at(2031, 6, 4, 9));
  w.h.frames(2);
  ASSERT_TRUE(w.h.find(gui::Role::Button, "Richtfest"));

  // Deleting while the service refuses: gone at once, back after the answer.
  w.switches->refuse_delete = true;
  w.click(w.rect_of(gui::Role::Button, "Richtfest")->center());
  ASSERT_TRUE(w.cal().editor);
  w.click(w.rect_of(gui::Role::Button, "Löschen")->center());
  EXPECT_FALSE(w.cal().editor);
  // No job has run yet at this point: the event leaves the page's list on the click, not on the
  // service's answer.
  EXPECT_EQ(found(), w.cal().events.end()) << "gone from the views at once";
  w.settle();
  ASSERT_NE(found(), w.cal().events.end()) << "the refused deletion brings it back";
  ASSERT_FALSE(w.c().toasts.empty());
  EXPECT_TRUE(w.c().toasts.back().error);

  // Deleting for real.
  w.switches->refuse_delete = false;
  // The restored event needs a drawn frame before its chip has a rectangle to click.
  w.h.frames(2);
  w.click(w.rect_of(gui::Role::Button, "Richtfest")->center());
  w.click(w.rect_of(gui::Role::Button, "Löschen")->center());
  w.settle();
  EXPECT_EQ(found(), w.cal().events.end());
  // Compares counts instead of expecting zero, because the demo service may hold other events that
  // day. The page has the whole week loaded, so its list is narrowed to starts from 00:00 on the
  // 4th up to, but not including, 00:00 on the 5th.
  EXPECT_TRUE(stored(w, at(2031, 6, 4, 0), at(2031, 6, 5, 0)).size() ==
              std::size_t(std::count_if(w.cal().events.begin(), w.cal().events.end(), [](const CalendarEvent& e) {
                return e.start >= at(2031, 6, 4, 0) && e.start < at(2031, 6, 5, 0);
              })));
}

TEST_F(CalendarPage, ARefusedSaveThenCancelReloadsTheRange) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.cal().events = {item("keep", "k1", at(2031, 6, 4, 9), 60)};
  w.h.frames(2);
  w.click(w.rect_of(gui::Role::Button, "Termin keep")->center());
  ASSERT_TRUE(w.cal().editor);
  // Changes only the editor's working copy; the event in the page's list takes the new title when
  // the save is pressed.
  w.cal().editor->event.title = "Umbenannt";
  w.switches->refuse_save = true;
  w.h.frames(4);  // the card has measured its height and stands still
  w.click(w.rect_of(gui::Role::Button, "Speichern")->center());
  EXPECT_EQ(w.cal().events[0].title, "Umbenannt") << "the loaded copy changes at once";
  w.run_jobs();
  w.h.frames(3);
  ASSERT_TRUE(w.cal().editor);
  // A refused save leaves the editor open with its error, so the input is not lost and the user
  // can still cancel.
  EXPECT_TRUE(w.cal().editor->error);
  EXPECT_TRUE(w.h.find(gui::Role::Label, "Talvo ist gerade nicht erreichbar.")) << "the error under the rows";
  w.click(w.rect_of(gui::Role::Button, "Abbrechen")->center());
  EXPECT_FALSE(w.cal().editor);
  // Cancelling must fetch the range again: the list already carries the new title, which the
  // service never accepted.
  w.settle();
  EXPECT_TRUE(std::none_of(w.cal().events.begin(), w.cal().events.end(),
                           [](const CalendarEvent& e) { return e.title == "Umbenannt"; }))
      << "the refused copy is replaced by what the service holds";
}

}  // namespace
}  // namespace orbisk_ui
