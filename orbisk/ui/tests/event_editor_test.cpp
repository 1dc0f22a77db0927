// The event editor: its choices and labels, the invitation view and its
// answers, saving by button and Ctrl+Enter, the title message, the weekday
// row, and mailing the attendees (asking first when changes would be lost).

#include "orbisk/ui/event_editor.hpp"

#include <gtest/gtest.h>

#include "calendar_fixture.hpp"
#include "orbisk/app/calendar_input.hpp"
#include "orbisk/ui/attendees.hpp"
#include "shared/gui/text_edit.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;
using orbisk_app::CalendarView;
using oe::local_to_ms;
using test::CalendarWindow;

using test::at;

struct EventEditor : ::testing::Test {
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

TEST(EventEditorChoices, ValuesLabelsAndRules) {
  const auto reminders = reminder_options(Lang::De);
  ASSERT_EQ(reminders.size(), 7u);
  EXPECT_EQ(reminders[0].key, std::nullopt);
  EXPECT_EQ(reminders[1].key, 0u);
  EXPECT_EQ(reminders[6].key, 1440u);
  EXPECT_EQ(reminders[6].label, "1 Tag vorher");
  const auto show = show_as_options(Lang::En);
  EXPECT_EQ(show[0].key, 2);
  EXPECT_EQ(show[0].label, "Busy");
  EXPECT_EQ(show[3].key, 3);

  // "Alle 2 Wochen" is weekly with interval 2; a rule of every 3 days shows
  // no label and stays as it is.
  oe::CalendarEvent e;
  apply_repeat_choice(e, repeat_options(Lang::De)[3].key);
  ASSERT_TRUE(e.recurrence);
  EXPECT_EQ(e.recurrence->kind, oe::RecurrenceKind::Weekly);
  EXPECT_EQ(e.recurrence->interval, 2u);
  oe::Recurrence three;
  three.interval = 3;
  EXPECT_FALSE(select_current(repeat_key(three), repeat_options(Lang::De)));
  three.interval = 0;
  EXPECT_EQ(select_current(repeat_key(three), repeat_options(Lang::De)), 1u) << "0 counts as 1: daily";
  // Weekly to monthly drops the weekdays and the end.
  e.recurrence->weekdays = {2, 4};
  e.recurrence->until = 5;
  apply_repeat_choice(e, repeat_options(Lang::De)[4].key);
  EXPECT_TRUE(e.recurrence->weekdays.empty());
  EXPECT_FALSE(e.recurrence->until);
  apply_repeat_choice(e, std::nullopt);
  EXPECT_FALSE(e.recurrence);

  std::vector<oe::MailCalendar> calendars(2);
  calendars[0].id = "ro";
  calendars[1].id = "rw";
  calendars[1].name = "Büro";
  calendars[1].writable = true;
  const auto cals = calendar_options(calendars);
  ASSERT_EQ(cals.size(), 1u);
  EXPECT_EQ(cals[0].label, "Büro");
  const auto cats = category_options({{"Kunde", 2}}, Lang::En);
  EXPECT_EQ(cats[0].label, "No category");
  EXPECT_EQ(cats[1].key, std::optional<std::string>("Kunde"));

  oe::CalendarEvent s;
  EXPECT_EQ(save_button_label(s, Lang::De), "Speichern");
  s.attendees.push_back({{"", "a@b.de"}, false, oe::Answer::Open});
  EXPECT_EQ(save_button_label(s, Lang::De), "Einladung senden");
  s.id = "x";
  EXPECT_EQ(save_button_label(s, Lang::En), "Save and send");
}

TEST_F(EventEditor, InvitationsAreAnsweredFromTheCard) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  oe::CalendarEvent inv;
  inv.id = "e-besprechung";
  inv.calendar_id = "k1";
  inv.title = "Baubesprechung";
  inv.start = at(2031, 6, 4, 14);
  inv.end = at(2031, 6, 4, 15);
  inv.my_answer = oe::Answer::Accepted;
  inv.organizer = oe::Person{" ", "chef@bau.example"};
  w.c().open_event_editor(inv);
  w.h.frames(3);
  ASSERT_TRUE(w.h.find(gui::Role::Dialog, "Baubesprechung")) << "the event's title is the window's";
  EXPECT_TRUE(w.h.find(gui::Role::Label, "Eingeladen von chef@bau.example"));
  EXPECT_FALSE(w.h.find(gui::Role::TextInput, "Titel")) << "no fields";
  // The current answer does nothing; another one answers and closes.
  w.click(w.rect_of(gui::Role::Button, "Zusagen")->center());
  EXPECT_TRUE(w.cal().editor);
  EXPECT_TRUE(w.run_jobs().empty());
  w.click(w.rect_of(gui::Role::Button, "Absagen")->center());
  EXPECT_FALSE(w.cal().editor);
  auto calls = w.run_jobs();
  EXPECT_EQ(calls.at(0), "respond_event e-besprechung 3");
  w.settle();
  bool declined = false;
  for (const auto& t : w.c().toasts) declined |= t.text == "Abgesagt";
  EXPECT_TRUE(declined);
}

TEST_F(EventEditor, SavingWithTheButtonOrCtrlEnterAndTheTitleMessage) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.c().new_event();
  w.h.frames(3);
  // An empty title and a wrong date: the title's message.
  w.cal().editor->start_date_text = "31.02.2031";
  gui::Modifiers ctrl;
  ctrl.ctrl = true;
  ctrl.command = true;
  w.h.key(gui::Key::Enter, ctrl);
  ASSERT_TRUE(w.cal().editor);
  EXPECT_EQ(w.cal().editor->error, "Bitte einen Titel für den Termin angeben.");
  EXPECT_TRUE(w.h.find(gui::Role::Label, "Bitte einen Titel für den Termin angeben."));
  w.cal().editor->event.title = "Abnahme";
  w.h.key(gui::Key::Enter, ctrl);
  EXPECT_EQ(w.cal().editor->error, "Bitte das Datum als TT.MM.JJJJ angeben.");
  EXPECT_TRUE(w.run_jobs().empty());
  w.cal().editor->start_date_text = "4.6.2031";
  w.h.key(gui::Key::Enter, ctrl);
  ASSERT_TRUE(w.cal().editor);
  EXPECT_FALSE(w.cal().editor->error);
  EXPECT_TRUE(w.cal().editor->saving);
  // While it is on its way the button and Ctrl+Enter wait.
  w.h.key(gui::Key::Enter, ctrl);
  const auto calls = w.run_jobs();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "save_event  scope 2"), 1);
}

TEST_F(EventEditor, DateRowCorrectsTheEndOnlyOutsideItsField) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.c().new_event();
  w.h.frames(3);
  auto& ed = *w.cal().editor;
  // Typing into the end date: a half-typed earlier date stays.
  w.click(w.rect_of(gui::Role::TextInput, "TT.MM.JJJJ")->center());  // the start date, the first of the two
  const auto fields = w.h.access().nodes();
  std::vector<gui::Rect> dates;
  for (const auto& n : fields)
    if (n.role == gui::Role::TextInput && n.name == "TT.MM.JJJJ" && n.rect) dates.push_back(*n.rect);
  ASSERT_EQ(dates.size(), 2u);
  w.click(dates[1].center());
  w.h.key(gui::Key::End);
  for (int i = 0; i < 12; ++i) w.h.key(gui::Key::Backspace);
  w.h.type("10.04.20");
  EXPECT_EQ(ed.end_date_text, "10.04.20") << "not replaced while it is typed";
  w.click(w.rect_of(gui::Role::TextInput, "Titel")->center());
  EXPECT_EQ(ed.end_date_text, ed.start_date_text) << "put right when the field is left";

  // "Ganztägig" clears the reminder; off again it stays cleared.
  ASSERT_EQ(ed.event.reminder, 15u);
  w.click(w.rect_of(gui::Role::CheckBox, "Ganztägig [ ]")->center());
  EXPECT_TRUE(ed.event.all_day);
  EXPECT_FALSE(ed.event.reminder);
  w.click(w.rect_of(gui::Role::CheckBox, "Ganztägig [x]")->center());
  EXPECT_FALSE(ed.event.all_day);
  EXPECT_FALSE(ed.event.reminder);
}

TEST_F(EventEditor, TheWeekdayRowOfAWeeklySeries) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.c().new_event();  // Wednesday 4 June
  w.h.frames(2);
  w.cal().editor->event.recurrence = oe::Recurrence{};
  w.cal().editor->event.recurrence->kind = oe::RecurrenceKind::Weekly;
  w.h.frames(3);
  w.click(w.rect_of(gui::Role::Button, "Fr")->center());
  EXPECT_EQ(w.cal().editor->event.recurrence->weekdays, (std::vector<std::uint8_t>{2, 4}));
  w.click(w.rect_of(gui::Role::Button, "Mi")->center());
  EXPECT_EQ(w.cal().editor->event.recurrence->weekdays, (std::vector<std::uint8_t>{4}));
}

TEST_F(EventEditor, MailingTheAttendeesOpensMailAndAsksBeforeDroppingChanges) {
  CalendarWindow w;
  std::vector<std::pair<std::vector<oe::Person>, std::string>> mailed;
  CalendarHooks hooks;
  hooks.compose_to = [&](orbisk_app::ClientState&, std::vector<oe::Person> to, std::string subject) {
    mailed.emplace_back(std::move(to), std::move(subject));
  };
  w.shell.pages = calendar_pages(mail_pages(), hooks);
  w.show({2031, 6, 4}, CalendarView::Week);
  oe::CalendarEvent e;
  e.id = "x";
  e.calendar_id = "k1";
  e.title = "Jour fixe";
  e.start = at(2031, 6, 4, 8);
  e.end = at(2031, 6, 4, 9);
  e.attendees = {{{"Jonas", "jonas@bau.example"}, false, oe::Answer::Accepted}, {{"", "eva@bau.example"}, true, oe::Answer::Open}};
  w.c().open_event_editor(e);
  w.h.frames(3);
  w.click(w.rect_of(gui::Role::Button, "E-Mail an die Teilnehmer")->center());
  EXPECT_FALSE(w.cal().editor);
  EXPECT_EQ(w.c().prefs.page, orbisk_app::Page::Mail) << "the compose window lives on the mail page";
  ASSERT_EQ(mailed.size(), 1u);
  EXPECT_EQ(mailed[0].first.size(), 2u);
  EXPECT_EQ(mailed[0].second, "Jour fixe");

  // With a change: asked first; Cancel keeps the editor and the change.
  w.c().prefs.page = orbisk_app::Page::Calendar;
  w.c().open_event_editor(e);
  w.h.frames(3);
  w.cal().editor->event.location = "Halle 3";
  w.click(w.rect_of(gui::Role::Button, "E-Mail an die Teilnehmer")->center());
  w.h.frames(3);
  ASSERT_TRUE(w.h.find(gui::Role::Dialog, "Änderungen verwerfen?"));
  w.click(w.rect_of(gui::Role::Button, "Abbrechen")->center());
  ASSERT_TRUE(w.cal().editor);
  EXPECT_EQ(w.cal().editor->event.location, "Halle 3");
  EXPECT_EQ(mailed.size(), 1u);
  w.click(w.rect_of(gui::Role::Button, "E-Mail an die Teilnehmer")->center());
  w.h.frames(3);
  w.click(w.rect_of(gui::Role::Button, "Verwerfen und E-Mail schreiben")->center());
  EXPECT_FALSE(w.cal().editor);
  EXPECT_EQ(mailed.size(), 2u);
}

TEST_F(EventEditor, WithoutAHookTheAttendeesGetACompose) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  oe::CalendarEvent e;
  e.id = "x";
  e.calendar_id = "k1";
  e.title = "Jour fixe";
  e.start = at(2031, 6, 4, 8);
  e.end = at(2031, 6, 4, 9);
  e.attendees = {{{"Jonas", "jonas@bau.example"}, false, oe::Answer::Accepted}};
  w.c().open_event_editor(e);
  w.h.frames(4);
  w.click(w.rect_of(gui::Role::Button, "E-Mail an die Teilnehmer")->center());
  ASSERT_TRUE(w.c().compose);
  EXPECT_EQ(w.c().compose->draft.subject, "Jour fixe");
  EXPECT_EQ(w.c().compose->draft.to.size(), 1u);
}


// Tab goes through the editor's fields in the order they are shown; what is
// typed after a Tab lands in the field Tab went to, and the dates passed on
// the way keep their text.
TEST_F(EventEditor, TabGoesThroughTheFieldsInTheirVisualOrder) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.c().new_event();
  w.h.frames(3);
  auto& ed = *w.cal().editor;
  ASSERT_TRUE(gui::text_input_has_focus(*w.h.ctx, kTitleFieldId));
  const std::string start_date = ed.start_date_text, start_time = ed.start_time_text;
  const std::string end_time = ed.end_time_text, end_date = ed.end_date_text;
  ASSERT_FALSE(start_date.empty());
  // "" stands for a check box ("Ganztägig", "Privat").
  const std::string_view order[] = {kStartDateFieldId, kStartTimeFieldId, kEndTimeFieldId, kEndDateFieldId, "",
                                    "event-location", kInviteFieldId, "", "event-notes", kTitleFieldId};
  const std::string_view fields[] = {kTitleFieldId, kStartDateFieldId, kStartTimeFieldId, kEndTimeFieldId,
                                     kEndDateFieldId, "event-location", kInviteFieldId, "event-notes"};
  for (std::string_view next : order) {
    w.h.key(gui::Key::Tab);
    if (!next.empty()) {
      EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, next)) << "Tab did not reach " << next;
      continue;
    }
    EXPECT_TRUE(gui::any_text_input_has_focus(*w.h.ctx)) << "a check box holds the keys";
    for (std::string_view f : fields) EXPECT_FALSE(gui::text_input_has_focus(*w.h.ctx, f)) << f;
  }
  // Typed at once: the title, then Tab, Tab ... into the location.
  gui::HeadlessBackend& hb = *w.h.hb;
  const gui::Modifiers shift = gui::Modifiers::from_keys(false, false, true);
  hb.type_text(gui::kRootViewport, " Baustelle");
  for (int i = 0; i < 6; ++i) hb.press_key(gui::kRootViewport, gui::Key::Tab);
  hb.type_text(gui::kRootViewport, "Halle 3");
  hb.press_key(gui::kRootViewport, gui::Key::Tab, shift);
  hb.press_key(gui::kRootViewport, gui::Key::Tab, shift);
  w.h.frames(10);
  EXPECT_EQ(ed.event.title, " Baustelle");
  EXPECT_EQ(ed.event.location, "Halle 3");
  EXPECT_EQ(ed.start_date_text, start_date) << "the date Tab passed keeps its text";
  EXPECT_EQ(ed.start_time_text, start_time);
  EXPECT_EQ(ed.end_time_text, end_time);
  EXPECT_EQ(ed.end_date_text, end_date);
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, kEndDateFieldId)) << "Shift+Tab went back from the location";
}

// A double click on an empty slot opens a new event; the editor's fields
// that come to lie under the pointer take nothing of that click: the title
// has the focus, the notes field below the pointer has not.
TEST_F(EventEditor, TheDoubleClickThatOpensTheEditorFocusesNoFieldBelowIt) {
  CalendarWindow w;
  w.show({2031, 6, 4}, CalendarView::Week);
  w.c().new_event();
  w.h.frames(3);
  const auto notes = w.rect_of(gui::Role::TextInput, "Notizen");
  ASSERT_TRUE(notes);
  w.c().close_event_editor();
  w.h.frames(3);
  ASSERT_FALSE(w.cal().editor);
  ASSERT_TRUE(w.grid().contains(notes->center())) << "the notes field lies over the hour grid";
  // Both clicks at once, as a quick hand gives them.
  const gui::Vec2 p = notes->center();
  w.h.move(p);
  w.h.hb->advance(1.0);
  for (int n : {1, 2}) {
    w.h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, true, n, {}});
    w.h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, false, n, {}});
  }
  w.h.frames(8);
  ASSERT_TRUE(w.cal().editor) << "the double click opened a new event";
  EXPECT_FALSE(gui::text_input_has_focus(*w.h.ctx, "event-notes"));
  EXPECT_TRUE(gui::text_input_has_focus(*w.h.ctx, kTitleFieldId));
}

// An entry picked in a drop-down takes its click: what the list lay over
// (the notes field, the cancel button) gets neither the focus nor the click.
TEST_F(EventEditor, AnEntryPickedInADropDownLeavesWhatLiesBelowAlone) {
  struct Row {
    const char* entry;
    std::uint32_t minutes;
    gui::Role beneath;
    const char* below;  // what the entry's middle lies over
  };
  for (const Row& row : {Row{"5 Minuten vorher", 5, gui::Role::TextInput, "Notizen"},
                         Row{"1 Stunde vorher", 60, gui::Role::Button, "Abbrechen"}}) {
    SCOPED_TRACE(row.entry);
    CalendarWindow w;
    w.show({2031, 6, 4}, CalendarView::Week);
    w.c().new_event();
    w.h.frames(3);
    ASSERT_EQ(w.cal().editor->event.reminder, 15u);
    const auto below = w.rect_of(row.beneath, row.below);
    ASSERT_TRUE(below);
    ASSERT_TRUE(w.h.click_on(gui::Role::ComboBox, "15 Minuten vorher"));
    w.h.frames(2);
    const auto entry = w.rect_of(gui::Role::MenuItem, row.entry);
    ASSERT_TRUE(entry) << "the list is open";
    const gui::Vec2 p = entry->center();
    ASSERT_TRUE(below->contains(p)) << "the entry lies over " << row.below;
    w.h.move(p);
    w.h.hb->advance(1.0);
    w.h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, true, 1, {}});
    w.h.hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, false, 1, {}});
    w.h.frames(6);
    ASSERT_TRUE(w.cal().editor) << "the click under the entry cancelled the editor";
    EXPECT_EQ(w.cal().editor->event.reminder, row.minutes) << "the entry was picked";
    EXPECT_FALSE(w.rect_of(gui::Role::MenuItem, row.entry)) << "and the list closed";
    for (std::string_view id : {kStartDateFieldId, kStartTimeFieldId, kEndTimeFieldId, kEndDateFieldId,
                                std::string_view("event-location"), kInviteFieldId, std::string_view("event-notes")})
      EXPECT_FALSE(gui::text_input_has_focus(*w.h.ctx, id)) << id;
  }
}
}  // namespace
}  // namespace orbisk_ui
