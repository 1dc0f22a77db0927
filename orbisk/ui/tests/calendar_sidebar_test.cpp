// The calendar sidebar: labels, visibility, the calendar dialog with its
// colours and the save job, the delete confirmation, and the mini month.

#include "orbisk/ui/calendar_sidebar.hpp"

#include <gtest/gtest.h>

#include "calendar_fixture.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using orbisk_app::CalendarView;
using test::CalendarWindow;

TEST(CalendarSidebar, Decisions) {
  oe::MailCalendar colleague;
  colleague.name = "Kalender";
  // An owner's name of nothing but spaces counts as missing, so the label falls back to the
  // address.
  colleague.owner = oe::Person{"  ", "jonas@bau.example"};
  EXPECT_EQ(calendar_label(colleague), "jonas@bau.example");
  colleague.owner->name = "Jonas Keller";
  EXPECT_EQ(calendar_label(colleague), "Jonas Keller");
  // For one's own calendar the calendar's name wins, even though an owner is still set.
  colleague.own = true;
  EXPECT_EQ(calendar_label(colleague), "Kalender");

  std::vector<std::string> hidden = {"a", "b", "a"};
  toggle_hidden_calendar(hidden, "a");
  EXPECT_EQ(hidden, std::vector<std::string>{"b"}) << "shown again: no copy keeps it hidden";
  toggle_hidden_calendar(hidden, "c");
  EXPECT_EQ(hidden, (std::vector<std::string>{"b", "c"}));

  EXPECT_EQ(new_calendar_record(0).color, 0);
  // The argument wraps round the palette instead of running past it: 9 comes out as 1, as in a
  // cycle of eight colours.
  EXPECT_EQ(new_calendar_record(9).color, 1);
  EXPECT_TRUE(new_calendar_record(3).own && new_calendar_record(3).writable && !new_calendar_record(3).main);
  EXPECT_FALSE(calendar_name_savable("   "));
  EXPECT_TRUE(calendar_name_savable(" Team "));

  oe::MailCalendar team;
  team.id = "k9";
  team.name = "Team";
  // std::get throws if the dialog holds another alternative, so this also checks that a
  // confirmation was built.
  const auto d = std::get<orbisk_app::FolderDialog::Confirm>(delete_calendar_dialog(team, Lang::De).value);
  EXPECT_EQ(d.title, "Kalender löschen „Team“?");
  EXPECT_EQ(std::get<orbisk_app::FolderDialog::Confirm>(delete_calendar_dialog(team, Lang::En).value).title,
            "Delete calendar “Team”?")
      << "English quotation marks in English";
  EXPECT_EQ(std::get<orbisk_app::FolderDialog::Confirm>(delete_calendar_dialog(team, Lang::Pl).value).title,
            "Usunąć kalendarz „Team“?");
  // The target and the kind are what the confirmed dialog has to go by: which calendar, and that
  // it is a calendar to delete.
  EXPECT_EQ(d.target, "k9");
  EXPECT_EQ(d.kind, std::uint8_t(orbisk_app::ConfirmKind::DeleteCalendar));
  EXPECT_EQ(std::get<orbisk_app::FolderDialog::Confirm>(delete_calendar_dialog(team, Lang::En).value).body,
            "All events of this calendar are deleted.");
}

TEST(CalendarSidebar, TheCalendarDialogSavesWhatWasTyped) {
  setenv("TZ", "Europe/Berlin", 1);
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Month);
  w.click(w.rect_of(gui::Role::Button, "Neuer Kalender")->center());
  ASSERT_TRUE(w.cal().calendar_dialog);
  w.h.frames(2);
  ASSERT_TRUE(w.h.find(gui::Role::Dialog, "Neuer Kalender"));
  EXPECT_FALSE(w.h.find(gui::Role::Button, "Speichern")->enabled) << "a blank name cannot be saved";
  // The name field has an empty accessible name, so it is found by its role and "".
  w.click(w.rect_of(gui::Role::TextInput, "")->center());
  w.h.type(" Team ");
  w.click(w.rect_of(gui::Role::RadioButton, "colour 5")->center());
  w.click(w.rect_of(gui::Role::Button, "Speichern")->center());
  EXPECT_FALSE(w.cal().calendar_dialog);
  auto calls = w.run_jobs();
  ASSERT_FALSE(calls.empty());
  // The empty first argument is the id of a calendar that does not exist yet. The spaces round the
  // name stay: they are ignored only when deciding whether it can be saved.
  EXPECT_EQ(calls[0], "save_calendar '' ' Team ' 5") << "the name as typed";

  // The menu's "Name und Farbe" opens an existing calendar: titled "Kalender".
  w.cal().calendar_dialog = w.cal().calendars.at(0);
  w.h.frames(2);
  EXPECT_TRUE(w.h.find(gui::Role::Dialog, "Kalender"));
  w.h.key(gui::Key::Escape);
  EXPECT_FALSE(w.cal().calendar_dialog);
  // Escape closes the dialog without queuing a save.
  EXPECT_TRUE(w.run_jobs().empty());
}

TEST(CalendarSidebar, TheMiniMonthMovesTheDate) {
  setenv("TZ", "Europe/Berlin", 1);
  CalendarWindow w;
  w.show({2031, 3, 31}, CalendarView::Week);
  // Set by hand, so that a date change which resets the scrolling would show.
  w.cal().hours_scrolled = true;
  // Remembered because the new date must raise the generation even though the view does not
  // change.
  const auto g = w.cal().generation;
  w.click(w.rect_of(gui::Role::Button, "mini 12.03.2031")->center());
  EXPECT_EQ(w.cal().date, (LocalDate{2031, 3, 12}));
  EXPECT_EQ(w.cal().view, CalendarView::Week) << "the view stays";
  EXPECT_TRUE(w.cal().hours_scrolled) << "the grid keeps its scroll position";
  EXPECT_GT(w.cal().generation, g);
  // The 31st is chosen because neither February nor April has one.
  w.cal().date = {2031, 3, 31};
  w.h.frames(2);
  // The two arrows have no accessible name, so they are told apart from other unnamed buttons by
  // their width of 22 px. They are looked up again for each click, and the first one found goes
  // back.
  const auto arrows = [&] {
    std::vector<gui::Rect> out;
    for (const auto& n : w.h.access().nodes())
      if (n.role == gui::Role::Button && n.name.empty() && n.rect && n.rect->width() == 22) out.push_back(*n.rect);
    return out;
  };
  ASSERT_EQ(arrows().size(), 2u);
  w.click(arrows()[0].center());
  // The step lands on the first of the month, not on a day 31 carried over into March or cut to
  // the 28th.
  EXPECT_EQ(w.cal().date, (LocalDate{2031, 2, 1})) << "back from 31 March";
  w.cal().date = {2031, 3, 31};
  w.h.frames(2);
  w.click(arrows()[1].center());
  EXPECT_EQ(w.cal().date, (LocalDate{2031, 4, 1}));
}

}  // namespace
}  // namespace orbisk_ui
