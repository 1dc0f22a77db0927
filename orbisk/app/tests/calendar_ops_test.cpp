// The client state's calendar operations over a scripted backend whose jobs
// run when the test says so: loading and stale answers, the account reset,
// new events, the editor's commits and their failures, answers, attendee
// lookups and reminders on an injected clock.

#include <gtest/gtest.h>

#include "orbisk/app/calendar_input.hpp"
#include "orbisk/app/client_state.hpp"
#include "orbisk/app/tests/harness.hpp"

namespace orbisk_app {
namespace {

using namespace testing;
namespace ev = orbisk_engine::events;
using orbisk_engine::local_to_ms;

// What the calendar operations answer, and what they were asked.
struct CalendarScript {
  // Guards calls and free_busy_asked. The events and the two errors are read without it, so they
  // may change only while no job is running.
  std::mutex lock;
  std::vector<std::string> calls;
  std::vector<CalendarEvent> events;                 // list_events answers those overlapping the range
  // Empty means success. A set error stays and fails later calls too, until the test resets it.
  std::optional<BackendError> save_error, delete_error;
  std::vector<std::vector<std::string>> free_busy_asked;
  void note(std::string s) {
    std::lock_guard g(lock);
    calls.push_back(std::move(s));
  }
  // Returns the calls and empties the record, so the front of the next result is the first call
  // made since this one.
  std::vector<std::string> take() {
    std::lock_guard g(lock);
    return std::exchange(calls, {});
  }
};

class CalendarBackend : public ScriptedBackend {
 public:
  CalendarBackend(std::shared_ptr<Script> s, std::shared_ptr<CalendarScript> c)
      : ScriptedBackend(s), script_(std::move(s)), c_(std::move(c)) {}
  // The fork shares both scripts, so its calls land in the same record and it sees the same events
  // and errors.
  std::unique_ptr<MailBackend> fork() override { return std::make_unique<CalendarBackend>(script_, c_); }
  // The range is half-open. An event that ends exactly at from is left out, while one of length 0
  // at from counts, because its end is taken as at least one millisecond after its start.
  BackendResult<std::vector<CalendarEvent>> list_events(TimeMs from, TimeMs to) override {
    c_->note("list " + std::to_string(from) + " " + std::to_string(to));
    std::vector<CalendarEvent> out;
    for (const auto& e : c_->events)
      if (e.start < to && std::max(e.end, e.start + 1) > from) out.push_back(e);
    return out;
  }
  // Returns the event as given but does not put it into the scripted events, so the next
  // list_events still answers with the old copy. The tests of refused saves build on that. The
  // call is noted before the error is looked at, so refused saves show in the record too.
  BackendResult<CalendarEvent> save_event(const CalendarEvent& e, SeriesScope scope) override {
    c_->note("save " + e.id + " " + std::to_string(int(scope)));
    if (c_->save_error) return std::unexpected(*c_->save_error);
    return e;
  }
  // A successful deletion leaves the scripted events alone as well, so a reload would list the
  // event again.
  BackendResult<void> delete_event(const CalendarEvent& e, SeriesScope scope) override {
    c_->note("delete " + e.id + " " + std::to_string(int(scope)));
    if (c_->delete_error) return std::unexpected(*c_->delete_error);
    return {};
  }
  BackendResult<void> respond_event(const std::string& id, Answer a) override {
    c_->note("respond " + id + " " + std::to_string(int(a)));
    return {};
  }
  BackendResult<std::vector<FreeBusy>> free_busy(const std::vector<std::string>& addresses, TimeMs, TimeMs) override {
    // note takes the same mutex, which is not recursive, so it has to finish before the guard
    // below is taken. The other way round the thread would block on itself.
    c_->note("free_busy");
    std::lock_guard g(c_->lock);
    c_->free_busy_asked.push_back(addresses);
    return std::vector<FreeBusy>{};
  }
  BackendResult<std::vector<orbisk_engine::Contact>> contacts(const std::string& typed) override {
    c_->note("contacts " + typed);
    return std::vector<orbisk_engine::Contact>{};
  }

 private:
  std::shared_ptr<Script> script_;
  std::shared_ptr<CalendarScript> c_;
};

MailCalendar calendar(std::string id, bool own, bool writable, bool main) {
  MailCalendar c;
  c.id = std::move(id);
  c.name = "Kalender " + c.id;
  c.own = own;
  c.writable = writable;
  c.main = main;
  return c;
}

// Later checks compare with the title built here: the event "a" is called "Termin a" until a save
// changes the loaded copy.
CalendarEvent timed(std::string id, std::string calendar_id, TimeMs start, std::int64_t minutes) {
  CalendarEvent e;
  e.id = std::move(id);
  e.calendar_id = std::move(calendar_id);
  e.title = "Termin " + e.id;
  e.start = start;
  e.end = start + minutes * 60'000;
  return e;
}

// A ClientState with its scripted backend, pool and clock. The hooks and the clock capture this,
// so a Cal must stay where it was built.
struct Cal {
  std::shared_ptr<Script> script = std::make_shared<Script>();
  std::shared_ptr<CalendarScript> cal = std::make_shared<CalendarScript>();
  // Not owned: the state owns the pool, and this pointer is good as long as the state lives.
  InlinePool* pool = nullptr;
  FakeFrame frame;
  std::unique_ptr<ClientState> state;
  std::vector<std::pair<std::string, std::string>> notices;
  TimeMs now = 0;

  // The default time is computed when a Cal is built inside a test, after SetUp has set the zone,
  // so 9:00 means Berlin time.
  explicit Cal(std::vector<MailCalendar> calendars = {calendar("k1", true, true, true)}, Prefs prefs = {},
               TimeMs at = local_to_ms({2026, 6, 10, 9, 0}).value()) {
    now = at;
    script->start = [calendars] {
      StartInfo s = one_mailbox();
      s.calendars = calendars;
      s.user.email = "ich@example.org";
      return BackendResult<StartInfo>(s);
    };
    auto p = std::make_unique<InlinePool>(std::make_unique<CalendarBackend>(script, cal));
    pool = p.get();
    PlatformHooks hooks;
    hooks.notify_desktop = [this](const std::string& t, const std::string& x) { notices.emplace_back(t, x); };
    state = std::make_unique<ClientState>(std::move(p), std::move(hooks), std::move(prefs));
    // The clock is replaced before the first settle, so the start and its first checks already run
    // at the injected time and not at the machine's.
    state->wall_clock = [this] { return now; };
    state->now_ms = now;
    state->calendar.date = local_date_of(now).value();
    settle();
    // Drops the calls made while starting, so that a test sees just those it causes itself.
    cal->take();
  }
  // A job's answer is taken in by pump, and pump may queue further jobs, so the two alternate
  // until the queue is empty after a pump. The bound of 50 rounds turns endless requests into a
  // failure instead of a hang. Pump runs at least once even when nothing is queued, which is how a
  // moved clock gets noticed.
  void settle() {
    for (int i = 0; i < 50; ++i) {
      pool->run_all();
      state->pump(frame);
      if (pool->queued() == 0) return;
    }
    FAIL() << "jobs keep coming";
  }
  CalendarState& c() { return state->calendar; }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& e : state->calendar.events) out.push_back(e.id);
    return out;
  }
};

struct CalendarOps : ::testing::Test {
  // Expected times are built with local_to_ms from clock times, so the zone must be fixed before a
  // test builds one.
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

TEST_F(CalendarOps, StaleRangeAnswersAreDroppedAndTheResetDropsTheOldAccountsAnswers) {
  Cal t;
  t.c().view = CalendarView::Day;
  // The requests queued by these steps are not run here. The test pushes the answers by hand,
  // which lets it choose their order and generation numbers.
  t.state->calendar_step(+1);
  const auto first = t.c().generation;
  t.state->calendar_step(+1);
  EXPECT_EQ(t.c().generation, first + 1);
  // The first answer arrives after the second request: ignored.
  t.pool->push_result(ev::EventsLoaded{first, std::vector<CalendarEvent>{timed("old", "k1", 0, 60)}});
  t.state->pump(t.frame);
  // The second request is still open, so a dropped answer must not end the loading either.
  EXPECT_TRUE(t.c().loading);
  EXPECT_TRUE(t.c().events.empty());
  t.pool->push_result(ev::EventsLoaded{first + 1, std::vector<CalendarEvent>{timed("new", "k1", 0, 60)}});
  t.state->pump(t.frame);
  EXPECT_FALSE(t.c().loading);
  EXPECT_EQ(t.ids(), std::vector<std::string>{"new"});

  // An error keeps the events and ends the loading with a toast.
  t.state->load_calendar_range();
  // The error carries the current generation; with an older one it would be dropped as stale and
  // show no toast.
  t.pool->push_result(ev::EventsLoaded{t.c().generation, std::unexpected(BackendError::not_found())});
  t.state->pump(t.frame);
  EXPECT_FALSE(t.c().loading);
  EXPECT_EQ(t.ids(), std::vector<std::string>{"new"});
  ASSERT_FALSE(t.state->toasts.empty());
  EXPECT_TRUE(t.state->toasts.back().error);

  // The account changes: everything goes, and a late answer stays out.
  t.state->load_calendar_range();
  // Keeps the number of the open request. The reset moves the generation on by one, so the answer
  // pushed later under this number no longer matches. The view comes from the preferences, Agenda,
  // and not from the Month that was showing.
  const auto pending = t.c().generation;
  t.c().view = CalendarView::Month;
  t.state->prefs.calendar_view = CalendarView::Agenda;
  t.state->calendar_upkeep();
  EXPECT_TRUE(t.c().events.empty());
  EXPECT_EQ(t.c().view, CalendarView::Agenda);
  EXPECT_EQ(t.c().generation, pending + 1);
  t.pool->push_result(ev::EventsLoaded{pending, std::vector<CalendarEvent>{timed("stale", "k1", 0, 60)}});
  t.state->pump(t.frame);
  EXPECT_TRUE(t.c().events.empty());
}

TEST_F(CalendarOps, NothingLoadsBeforeTheStartDataAndJumpsClearTheScroll) {
  Cal t;
  // Without start data the request must end before the generation moves. The number would
  // otherwise wait for an answer that was never asked for.
  t.state->start_data.reset();
  const auto g = t.c().generation;
  t.state->load_calendar_range();
  EXPECT_EQ(t.c().generation, g) << "no request before the start data";
  t.settle();

  t.c().hours_scrolled = true;
  t.c().view = CalendarView::Week;
  t.state->calendar_step(+1);
  EXPECT_TRUE(t.c().hours_scrolled) << "stepping keeps the scroll position";
  t.state->show_in_calendar(local_to_ms({2026, 12, 24, 18, 0}).value());
  EXPECT_EQ(t.c().date, (LocalDate{2026, 12, 24}));
  EXPECT_FALSE(t.c().hours_scrolled);
  t.c().hours_scrolled = true;
  t.state->show_calendar_day({2026, 12, 25});
  EXPECT_EQ(t.c().view, CalendarView::Day);
  EXPECT_FALSE(t.c().hours_scrolled);
  EXPECT_EQ(t.state->prefs.calendar_view, CalendarView::WorkWeek) << "the preferred view stays";
}

TEST_F(CalendarOps, ShowInCalendarOpensAViewHoldingTheDay) {
  // 2026-12-19 is a Saturday, 2026-12-20 a Sunday, 2026-12-16 a Wednesday.
  const LocalDate days[] = {{2026, 12, 19}, {2026, 12, 20}, {2026, 12, 16}};
  for (auto view : {CalendarView::Day, CalendarView::WorkWeek, CalendarView::Week, CalendarView::Month,
                    CalendarView::Agenda}) {
    for (const LocalDate& day : days) {
      // A new state for each pair of view and day, so a view switched for one day cannot carry
      // over to the next.
      Cal t;
      t.c().view = view;
      t.state->show_in_calendar(local_to_ms({day.year, day.month, day.day, 10, 30}).value());
      // Walks the visible days from the first one and looks for the wanted day, so the check holds
      // however the view chose its date.
      const auto [first, count] = visible_range(t.c().date, t.c().view);
      bool shown = false;
      for (std::uint32_t i = 0; i < count; ++i) shown = shown || add_days(first, i) == day;
      EXPECT_TRUE(shown) << int(view) << " " << day.day << " shown from " << first.day << " for " << count;
      // Only the work week has days it cannot show: for the Saturday and the Sunday it becomes the
      // full week, and for the Wednesday, the 16th, it stays.
      EXPECT_EQ(t.c().view, view == CalendarView::WorkWeek && day.day != 16 ? CalendarView::Week : view);
      EXPECT_EQ(t.state->prefs.calendar_view, CalendarView::WorkWeek) << "the preferred view stays";
    }
  }
}

TEST_F(CalendarOps, NewEventsPickACalendarAndTheirTimes) {
  {
    // With one writable calendar that is not the main one, and a main one
    // that is not writable, the event goes to the writable one.
    Cal t({calendar("main", true, false, true), calendar("k2", true, true, false)});
    t.state->new_event();
    ASSERT_TRUE(t.c().editor);
    // Refers to the first editor. The calls to new_event below put another one in its place, so
    // the later checks read the editor from the state again.
    const auto& ed = *t.c().editor;
    EXPECT_EQ(ed.event.calendar_id, "k2");
    EXPECT_EQ(ed.event.start, local_to_ms({2026, 6, 10, 10, 0}).value()) << "the next full hour of 09:00";
    EXPECT_EQ(ed.event.reminder, 15u);
    EXPECT_EQ(ed.event.show_as, orbisk_engine::ShowAs::Busy);
    EXPECT_TRUE(ed.focus_title);
    EXPECT_FALSE(ed.read_only);
    EXPECT_EQ(ed.start_date_text, "10.06.2026");
    EXPECT_EQ(ed.end_time_text, "11:00");
    // A drawn all-day range: no reminder.
    t.state->new_event(NewEventRange{local_to_ms({2026, 6, 12, 0, 0}).value(), local_to_ms({2026, 6, 13, 0, 0}).value(), true});
    EXPECT_FALSE(t.c().editor->event.reminder);
    EXPECT_EQ(t.c().editor->end_date_text, "12.06.2026") << "an all-day event shows its last day";
    // The English interface writes its date fields year first, and saves them.
    t.state->prefs.lang = Lang::En;
    t.state->new_event();
    ASSERT_TRUE(t.c().editor);
    EXPECT_EQ(t.c().editor->start_date_text, "2026-06-10");
    EXPECT_EQ(t.c().editor->end_date_text, "2026-06-10");
    // The dates were written year first by the English interface, and the check parses these same
    // texts, so this covers the way from event to text and back.
    EXPECT_FALSE(check_event_times(*t.c().editor)) << "the shown dates read back";
  }
  {
    // The one calendar is neither own nor writable, so there is nowhere to put an event. A toast
    // appears in place of the editor.
    Cal t({calendar("other", false, false, false)});
    t.state->new_event();
    EXPECT_FALSE(t.c().editor);
    ASSERT_FALSE(t.state->toasts.empty());
    EXPECT_EQ(t.state->toasts.back().text, "Sie haben noch keinen Kalender in Talvo.");
  }
}

TEST_F(CalendarOps, EditorOpensReadOnlyForInvitationsAndForeignCalendars) {
  Cal t({calendar("k1", true, true, true), calendar("ro", false, false, false)});
  CalendarEvent invitation = timed("inv", "k1", t.now, 60);
  // The answer field marks the event as an invitation, even while it is still Open. That outweighs
  // the calendar being writable.
  invitation.my_answer = orbisk_engine::Answer::Open;
  t.state->open_event_editor(invitation);
  EXPECT_TRUE(t.c().editor->read_only) << "an invitation in a writable calendar";
  t.state->open_event_editor(timed("x", "ro", t.now, 60));
  EXPECT_TRUE(t.c().editor->read_only);
  t.state->open_event_editor(timed("y", "gone", t.now, 60));
  EXPECT_TRUE(t.c().editor->read_only) << "a calendar not in the list";
  t.state->open_event_editor(timed("z", "k1", t.now, 60));
  EXPECT_FALSE(t.c().editor->read_only);
  EXPECT_FALSE(t.c().editor->focus_title);
}

TEST_F(CalendarOps, SavesAndDeletesAndWhatTheirFailuresLeave) {
  Cal t;
  t.cal->events = {timed("a", "k1", t.now + 3'600'000, 60), timed("b", "k1", t.now + 7'200'000, 60)};
  t.state->load_calendar_range();
  t.settle();
  t.cal->take();
  ASSERT_EQ(t.ids(), (std::vector<std::string>{"a", "b"}));

  // A save replaces the loaded copy at once and closes the editor on success.
  t.state->open_event_editor(t.c().events[0]);
  CalendarEvent changed = t.c().events[0];
  changed.title = "Neu";
  // The last argument chooses between saving (false) and deleting (true). An event without a
  // series goes straight to the backend, with no question about the scope.
  t.state->commit_or_ask_scope(changed, false);
  EXPECT_TRUE(t.c().editor->saving);
  EXPECT_EQ(t.c().events[0].title, "Neu");
  t.settle();
  EXPECT_FALSE(t.c().editor);
  // The record is read from the front because further calls, such as a reload, may follow the
  // save.
  EXPECT_EQ(t.cal->take().front(), "save a 2") << "outside a series the whole event";

  // A refused save shows its error in the editor; Cancel then brings the
  // loaded copy back from the service.
  t.cal->save_error = BackendError::unavailable("weg");
  t.state->open_event_editor(t.c().events[0]);
  changed.title = "Abgelehnt";
  // Commits directly with a scope, passing by the step that may ask for one.
  t.state->commit_event(changed, SeriesScope::All, false);
  t.settle();
  ASSERT_TRUE(t.c().editor);
  EXPECT_TRUE(t.c().editor->error);
  EXPECT_FALSE(t.c().editor->saving);
  // The refused title stays in the list while the editor is open, so the user can correct it and
  // try again. Closing the editor is what triggers the reload.
  EXPECT_EQ(t.c().events[0].title, "Abgelehnt");
  t.cal->take();
  t.state->close_event_editor();
  t.settle();
  EXPECT_EQ(t.c().events[0].title, "Termin a") << "the refused copy is gone after the reload";

  // A deletion shows at once; a refused one brings the event back.
  t.cal->delete_error = BackendError::unavailable("weg");
  t.state->open_event_editor(t.c().events[1]);
  t.state->commit_or_ask_scope(t.c().events[1], true);
  // Unlike a save, a deletion closes the editor without waiting for the answer, so its failure has
  // to be shown as a toast.
  EXPECT_FALSE(t.c().editor);
  EXPECT_EQ(t.ids(), std::vector<std::string>{"a"});
  t.settle();
  // Both events are back in their old order after the refusal, since the service still holds "b".
  EXPECT_EQ(t.ids(), (std::vector<std::string>{"a", "b"}));
  ASSERT_FALSE(t.state->toasts.empty());
  EXPECT_TRUE(t.state->toasts.back().error);

  // A saved member of a series asks first; a new one does not.
  CalendarEvent member = timed("s@1", "k1", t.now, 30);
  member.series_id = "s";
  t.state->commit_or_ask_scope(member, false);
  ASSERT_TRUE(t.state->folder_dialog);
  EXPECT_TRUE(std::holds_alternative<FolderDialog::Series>(t.state->folder_dialog->value));
  t.state->folder_dialog.reset();
  // An empty id marks an event that has not been saved yet. It has no other members the scope
  // could apply to, so no dialog opens although series_id is set.
  member.id.clear();
  t.cal->save_error.reset();
  t.cal->take();
  t.state->commit_or_ask_scope(member, false);
  EXPECT_FALSE(t.state->folder_dialog);
  t.settle();
  // The two blanks enclose the empty id of the new event.
  EXPECT_EQ(t.cal->take().front(), "save  2");
}

TEST_F(CalendarOps, AnswersAndAttendeeLookups) {
  Cal t;
  t.state->respond_to_event("inv", orbisk_engine::Answer::Tentative);
  t.settle();
  EXPECT_EQ(t.cal->take().front(), "respond inv 2");
  EXPECT_EQ(t.state->toasts.back().text, "Mit Vorbehalt zugesagt");

  CalendarEvent e = timed("", "k1", t.now, 60);
  t.state->open_event_editor(e);
  // The editor is not reopened in this test, so the reference stays good while the tag is watched.
  auto& ed = *t.c().editor;
  t.state->refresh_free_busy();
  EXPECT_EQ(ed.free_busy_tag, 0u) << "no attendees, no request";
  ed.event.attendees.push_back({{"Anna", "anna@example.org"}, false, orbisk_engine::Answer::Open});
  t.state->refresh_free_busy();
  // The tag counts the requests. The second call finds the same attendees and times as the first
  // and leaves it at 1.
  t.state->refresh_free_busy();
  EXPECT_EQ(ed.free_busy_tag, 1u) << "the same attendees and times ask once";
  ed.event.title = "Anders";
  t.state->refresh_free_busy();
  EXPECT_EQ(ed.free_busy_tag, 1u) << "a title change asks nothing";
  // The typed text changes here, not the event's start, so the lookup has to read the fields.
  // 08:30 to 10:00 is still a valid span and counts as a new question.
  ed.start_time_text = "08:30";
  t.state->refresh_free_busy();
  EXPECT_EQ(ed.free_busy_tag, 2u) << "a new start asks again";
  ed.start_time_text = "kaputt";
  t.state->refresh_free_busy();
  EXPECT_EQ(ed.free_busy_tag, 2u) << "invalid times ask nothing";
  // A stale free/busy answer is dropped; the current one is taken.
  FreeBusy busy;
  busy.address = "anna@example.org";
  t.pool->push_result(ev::FreeBusyLoaded{1, {busy}});
  // Pump takes in pushed results without running queued jobs, so the backend's own answers cannot
  // get in between.
  t.state->pump(t.frame);
  EXPECT_TRUE(t.c().editor->free_busy.empty());
  t.pool->push_result(ev::FreeBusyLoaded{2, {busy}});
  t.state->pump(t.frame);
  EXPECT_EQ(t.c().editor->free_busy.size(), 1u);

  // Contact tags carry bit 40; an older tag's answer is dropped.
  t.state->request_attendee_contacts("anna");
  // The tag is kept before the next request replaces it, to play the late answer to "anna" after
  // "anna.b" was typed.
  const auto first = t.c().editor->contacts_tag;
  EXPECT_TRUE(first & (std::uint64_t(1) << 40));
  t.state->request_attendee_contacts("anna.b");
  EXPECT_NE(t.c().editor->contacts_tag, first);
  t.pool->drop_all();
  t.pool->push_result(ev::ContactsFound{first, {orbisk_engine::Contact{{"Anna", "anna@example.org"}}}});
  t.state->pump(t.frame);
  EXPECT_TRUE(t.c().editor->suggestions.empty());
}

TEST_F(CalendarOps, RemindersOnAnInjectedClock) {
  const TimeMs ten = local_to_ms({2026, 6, 10, 10, 0}).value();
  // The clock starts at 09:44, one minute before the 15-minute reminders for 10:00 are due.
  Cal t({calendar("k1", true, true, true), calendar("team", false, true, false)},
        Prefs{}, ten - 16 * 60'000);
  CalendarEvent due = timed("due", "k1", ten, 60);
  due.reminder = 15;
  due.location = "Raum 2";
  CalendarEvent at_start = timed("zero", "k1", ten, 30);
  at_start.reminder = 0;
  CalendarEvent declined = timed("declined", "k1", ten, 30);
  declined.reminder = 15;
  declined.my_answer = orbisk_engine::Answer::Declined;
  CalendarEvent cancelled = timed("cancelled", "k1", ten, 30);
  cancelled.reminder = 15;
  cancelled.cancelled = true;
  // Writable but not own: this shows that owning the calendar decides whether its events remind,
  // and not the right to write to it.
  CalendarEvent foreign = timed("foreign", "team", ten, 30);
  foreign.reminder = 15;
  t.cal->events = {due, at_start, declined, cancelled, foreign};
  t.state->load_calendar_range();
  t.settle();

  // Moves the clock and then settles; the pump in there runs the check for reminders. Times must
  // go forward and lie at least one check interval apart, or the check may be skipped.
  const auto check_at = [&](TimeMs at) {
    t.now = at;
    t.settle();
  };
  // The checks run every 20 seconds; the times below lie further apart.
  check_at(ten - 15 * 60'000 - 30'000);
  EXPECT_TRUE(t.state->reminders.empty());
  // Clears earlier repaint requests, so the one found below must come from the check at 09:45.
  t.frame.repaints.clear();
  check_at(ten - 15 * 60'000);
  // The declined, the cancelled and the foreign event have the same reminder time, so a count of 1
  // also shows that they were passed over.
  ASSERT_EQ(t.state->reminders.size(), 1u);
  EXPECT_EQ(t.state->reminders[0].id, "due");
  EXPECT_EQ(t.notices.back(), (std::pair<std::string, std::string>{"Termin due", "In 15 Minuten"}));
  EXPECT_NE(std::find(t.frame.repaints.begin(), t.frame.repaints.end(), 30.0), t.frame.repaints.end())
      << "a frame within 30 seconds";
  check_at(ten - 90'000);
  EXPECT_EQ(t.state->reminders.size(), 1u) << "raised once";
  // Ten seconds after the start the reminder of 0 minutes is still raised. The checks come at
  // intervals, so one that insisted on the exact moment would miss it.
  check_at(ten + 10'000);
  ASSERT_EQ(t.state->reminders.size(), 2u) << "the reminder at the start";
  EXPECT_EQ(t.notices.back().second, "Jetzt");

  // Moved to 11:00: raised again for the new start.
  t.cal->events[0].start = ten + 3'600'000;
  t.cal->events[0].end = ten + 7'200'000;
  t.state->load_calendar_range();
  // This is 10:46, one minute after the moved event's reminder is due at 10:45. Its id was raised
  // before, so the id alone cannot be what marks a reminder as done.
  check_at(ten + 3'600'000 - 14 * 60'000);
  EXPECT_EQ(t.state->reminders.size(), 3u);
  check_at(ten + 3'600'000 + 300'000);
  // Five minutes after the new start the count is unchanged, so passing the start does not raise
  // it once more.
  EXPECT_EQ(t.state->reminders.size(), 3u);
}

TEST_F(CalendarOps, RemindersReadTheirOwnWindowWhileTheCalendarShowsAnotherMonth) {
  const TimeMs ten = local_to_ms({2026, 6, 10, 10, 0}).value();
  Cal t({calendar("k1", true, true, true)}, Prefs{}, ten - 30 * 60'000);
  CalendarEvent e = timed("today", "k1", ten, 60);
  e.reminder = 15;
  t.cal->events = {e};
  // The calendar page shows December; the loaded range holds nothing of today.
  t.state->prefs.page = Page::Calendar;
  t.c().date = {2026, 12, 1};
  t.c().view = CalendarView::Month;
  t.state->load_calendar_range();
  t.settle();
  // Makes sure the displayed events cannot be the source of the reminder raised below.
  EXPECT_TRUE(t.c().events.empty());
  // The next check asks for the reminders' window again (the range
  // changed), the one after raises from its answer.
  t.now = ten - 10 * 60'000;
  t.settle();
  // Twenty seconds on, the next check is due. By then the answer to the first one's request has
  // arrived. The reminder was due at 09:45 and is raised late, at 09:50:20, because the event has
  // not begun yet.
  t.now += 20'000;
  t.settle();
  ASSERT_EQ(t.state->reminders.size(), 1u) << "today's event reminds all the same";
  EXPECT_EQ(t.c().date, (LocalDate{2026, 12, 1})) << "on the calendar page the date never moves by itself";
}

TEST_F(CalendarOps, TheMailPageFollowsThePresent) {
  const TimeMs now = local_to_ms({2026, 6, 10, 10, 0}).value();
  Cal t({calendar("k1", true, true, true)}, Prefs{}, now);
  t.c().date = {2026, 12, 1};
  t.state->load_calendar_range();
  t.settle();
  // 21 seconds is just past the interval of the checks, so this settle runs one.
  t.now = now + 21'000;
  t.settle();
  EXPECT_EQ(t.c().date, (LocalDate{2026, 6, 10}));
  // A range loaded for December would begin after now, so this shows that the range was loaded
  // again and not just the date changed.
  EXPECT_LE(t.c().range_from, t.now);
}

}  // namespace
}  // namespace orbisk_app
