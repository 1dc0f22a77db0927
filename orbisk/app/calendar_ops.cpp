// The client state's calendar operations: the loaded range and moving
// through time, reminders, the event editor's opening and closing, saving,
// deleting and answering events, and the editor's attendee lookups.
//
// [RANGE]      loading, stepping, jumps, answers, account change
// [REMINDERS]  the check and its own window of events
// [EDITOR]     new event, opening, closing, committing, answering, lookups

#include <algorithm>

#include "orbisk/app/calendar_input.hpp"
#include "orbisk/app/client_state.hpp"
#include "orbisk/app/list_ops.hpp"
#include "orbisk/engine/text.hpp"
#include "shared/platform/unicode.hpp"

namespace orbisk_app {

namespace oe = orbisk_engine;

namespace {

// Only the last flag is set, the one respond_to_event also sets, so deleting an event leaves the
// other flags' reloads out.
constexpr ReloadFlags kCalendarReload{false, false, false, true};
constexpr TimeMs kDayMs = 86'400'000;
constexpr TimeMs kReminderCheckMs = 20'000;
constexpr TimeMs kReminderRefreshMs = 600'000;  // the reminder window is asked for again every 10 minutes
constexpr TimeMs kAfterStartMs = 300'000;       // a reminder stays due until five minutes after the start
// In minutes, one day; reminder_lookahead never goes below it.
constexpr std::uint32_t kLongestReminderChoice = 1440;

// The longest reminder among the events, at least a day's.
TimeMs reminder_lookahead(const std::vector<oe::CalendarEvent>& a, const std::vector<oe::CalendarEvent>& b) {
  // Starting from 1440 keeps the reminder window a day deep even when both lists are empty. One
  // event with a reminder of 2880 minutes widens it to two days, 172,800,000 ms.
  std::uint32_t longest = kLongestReminderChoice;
  for (const auto* list : {&a, &b})
    for (const auto& e : *list)
      if (e.reminder) longest = std::max(longest, *e.reminder);
  // Widened before multiplying: from 71,583 minutes on, the product would no longer fit into 32
  // bits.
  return TimeMs(longest) * 60'000;
}

}  // namespace

// ---- [RANGE] -------------------------------------------------------------------------

void ClientState::load_calendar_range() {
  // Without start_data nothing is asked for and the state stays as it is.
  if (!start_data) return;
  const auto [first, days] = visible_range(calendar.date, calendar.view);
  const auto from = orbisk_engine::local_date_to_ms(first);
  const auto to = orbisk_engine::local_date_to_ms(add_days(first, days));
  // Leaving before any field changes keeps the old range and generation, so an answer still under
  // way for them is accepted.
  if (!from || !to) return;
  // The margin makes even a day view ask for 15 days: the day itself and seven on either side.
  calendar.range_from = *from - kRangeMargin;
  calendar.range_to = *to + kRangeMargin;
  // The new number outdates each request still under way: apply_calendars drops answers with an
  // older one. After several quick steps only the last range's events arrive in the list.
  ++calendar.generation;
  calendar.loading = true;
  calendar.reminder_stale = true;  // events may have changed: the reminders look again
  Worker::submit_list_events(*pool, calendar.generation, calendar.range_from, calendar.range_to);
}

void ClientState::calendar_step(int direction) {
  // Only the sign counts, and 0 steps forward.
  const int d = direction < 0 ? -1 : 1;
  LocalDate& date = calendar.date;
  switch (calendar.view) {
    case CalendarView::Day: date = add_days(date, d); break;
    case CalendarView::WorkWeek:
    case CalendarView::Week: date = add_days(date, 7 * d); break;
    // Lands on the 1st, so one step on from 31 January gives 1 February and no day has to be
    // clipped to a shorter month.
    case CalendarView::Month: date = month_step(date, d); break;
    case CalendarView::Agenda: date = add_days(date, 30 * d); break;
  }
  load_calendar_range();
}

// An instant without a local date leaves the date and view alone, but the range is loaded all the
// same.
void ClientState::show_in_calendar(TimeMs time) {
  if (auto day = local_date_of(time)) {
    calendar.date = *day;
    // The work week has no weekend: a Saturday or Sunday is shown in the
    // whole week (the preferred view stays as it is).
    if (calendar.view == CalendarView::WorkWeek && weekday_index(*day) >= 5) calendar.view = CalendarView::Week;
  }
  calendar.hours_scrolled = false;
  load_calendar_range();
}

void ClientState::show_calendar_day(const LocalDate& day) {
  calendar.date = day;
  calendar.view = CalendarView::Day;
  calendar.hours_scrolled = false;
  load_calendar_range();
}

// Starts the calendar afresh in the preferred view: events, calendars and an open editor are
// dropped. The two request numbers carry on instead of returning to 0. With request 7 under way
// the new state stands at 8, so that answer no longer matches; counting from 0 would reach 7 again
// and could let it in.
void ClientState::calendar_upkeep() {
  const std::uint64_t generation = calendar.generation;
  const std::uint64_t reminder_generation = calendar.reminder_generation;
  calendar = CalendarState::create(prefs.calendar_view);
  calendar.generation = generation + 1;
  calendar.reminder_generation = reminder_generation + 1;
}

void ClientState::apply_calendars(std::uint64_t generation,
                                  const orbisk_engine::BackendResult<std::vector<orbisk_engine::CalendarEvent>>& r) {
  if (generation & kReminderRequestBit) {
    // The stored number has no marker bit, so it is added for the comparison. An outdated answer
    // leaves before reminder_loading is cleared, because the newer request is still under way.
    if (generation != (calendar.reminder_generation | kReminderRequestBit)) return;
    calendar.reminder_loading = false;
    // A failed window keeps the last one; the next check asks again.
    if (r) calendar.reminder_events = *r;
    return;
  }
  if (generation != calendar.generation) return;
  calendar.loading = false;
  // The events loaded before stay in place when a request fails; loading is already cleared, so
  // check_reminders may move the range again.
  if (!r) return show_error(r.error());
  calendar.events = *r;
}

// Takes the outcome of a save. Success closes the editor and loads the range, which brings in new
// events and replaces the copy commit_event put into the list.
void ClientState::apply_events(const orbisk_engine::BackendResult<orbisk_engine::CalendarEvent>& result) {
  if (result) {
    calendar.editor.reset();
    load_calendar_range();
    return;
  }
  // A refused save keeps the editor and its texts for another try. The list may already show the
  // refused copy, so the flag makes close_event_editor load the range; loading waits until then.
  if (calendar.editor) {
    calendar.editor->error = user_text(result.error());
    calendar.editor->saving = false;
    calendar.editor->refused_copy_shown = true;
    return;
  }
  // With no editor to carry the message, the error is shown on its own and the reload at once
  // replaces the refused copy in the list.
  show_error(result.error());
  load_calendar_range();
}

// ---- [REMINDERS] ---------------------------------------------------------------------

void ClientState::check_reminders() {
  // 0 stands for "not checked yet" and passes at once. After that, calls within 20 seconds of the
  // last check return here, so the function can be called as often as wished.
  if (calendar.last_reminder_check != 0 && now_ms - calendar.last_reminder_check < kReminderCheckMs) return;
  calendar.last_reminder_check = now_ms;

  // Following the present while the mail page is shown.
  if (start_data && !calendar.loading && prefs.page == Page::Mail &&
      (now_ms < calendar.range_from || calendar.range_to < now_ms + kDayMs)) {
    // Runs when the loaded range no longer holds now and the day after it. The loading test in the
    // condition keeps it from asking again while an answer is awaited.
    calendar.date = local_date_of(now_ms).value_or(local_today());
    load_calendar_range();
  }

  // The reminders' own window: from five minutes back to the longest
  // reminder ahead, asked for again when it runs out or events changed.
  const TimeMs ahead = reminder_lookahead(calendar.events, calendar.reminder_events);
  // Four reasons lead to a new request: events changed, ten minutes passed, the window ends too
  // early, or it begins too late, as after the clock was set back.
  if (start_data && !calendar.reminder_loading &&
      (calendar.reminder_stale || now_ms - calendar.reminder_asked_at >= kReminderRefreshMs ||
       now_ms + ahead > calendar.reminder_to || now_ms - kAfterStartMs < calendar.reminder_from)) {
    // Cleared when asking, not when answered: a range load in between sets it again, and the next
    // check after the answer asks once more.
    calendar.reminder_stale = false;
    calendar.reminder_loading = true;
    calendar.reminder_asked_at = now_ms;
    calendar.reminder_from = now_ms - kAfterStartMs;
    // The 20 spare minutes outlast the 10-minute refresh, so the window is renewed before it runs
    // short. With the usual day ahead it reaches from 5 minutes ago to 24 hours 20 minutes from
    // now.
    calendar.reminder_to = now_ms + ahead + 2 * kReminderRefreshMs;
    ++calendar.reminder_generation;
    Worker::submit_list_events(*pool, calendar.reminder_generation | kReminderRequestBit, calendar.reminder_from,
                               calendar.reminder_to);
  }

  // An event near the present can stand in both lists, so both passes share shown_reminders. The
  // inner loop goes on until due_reminder finds nothing, which queues several due reminders in one
  // check.
  for (const auto* list : {&calendar.events, &calendar.reminder_events}) {
    while (auto due = due_reminder(*list, calendar.calendars, now_ms, shown_reminders)) {
      if (prefs.notify && hooks.notify_desktop) {
        // Negative once the event has begun, which also reads "Now". Minutes are rounded down:
        // 899,999 ms left gives 14, and exactly 60,000 gives 1.
        const TimeMs left = due->start - now_ms;
        std::string text = left <= 59'999 ? std::string(lang().text("Jetzt", "Now"))
                                          : lang().text_with("In {} Minuten", "In {} minutes", std::to_string(left / 60'000));
        hooks.notify_desktop(due->title, text);
      }
      // Queued even when desktop notices are off. The move must come last, since the notice above
      // still reads the title and start.
      reminders.push_back(std::move(*due));
    }
  }
}

void ClientState::check_reminders(FrameServices& frame) {
  // A changed check time tells that the check really ran; calls turned away by the 20-second limit
  // ask for no repaint.
  const TimeMs before = calendar.last_reminder_check;
  check_reminders();
  // The check keeps running while the window is idle.
  if (calendar.last_reminder_check != before) frame.repaint_after(30.0);
}

// ---- [EDITOR] ------------------------------------------------------------------------

void ClientState::new_event(std::optional<NewEventRange> range) {
  // Two passes, so that a writable main calendar wins even when another writable one stands before
  // it in the list.
  const oe::MailCalendar* target = nullptr;
  for (const auto& c : calendar.calendars)
    if (!target && c.main && c.writable) target = &c;
  for (const auto& c : calendar.calendars)
    if (!target && c.writable) target = &c;
  if (!target) {
    show_toast(lang().text("Sie haben noch keinen Kalender in Talvo.", "You have no calendar in Talvo yet."));
    return;
  }
  oe::CalendarEvent e;
  e.calendar_id = target->id;
  if (range) {
    e.start = range->start;
    e.end = range->end;
    e.all_day = range->all_day;
  } else {
    // Without a drawn range the times follow the date being shown, not necessarily today. If that
    // date cannot be placed, no editor opens.
    const auto times = default_event_times(calendar.date, now_ms, prefs.day_start);
    if (!times) return;
    e.start = times->start;
    e.end = times->end;
  }
  // Timed events begin with a reminder 15 minutes ahead, all-day events with none.
  if (!e.all_day) e.reminder = 15;
  e.show_as = oe::ShowAs::Busy;
  open_event_editor(std::move(e));
}

void ClientState::open_event_editor(orbisk_engine::CalendarEvent event) {
  EventEditorState ed;
  const auto cal = std::find_if(calendar.calendars.begin(), calendar.calendars.end(),
                                [&](const oe::MailCalendar& c) { return c.id == event.calendar_id; });
  // The order matters: cal may be read only after the test against end(). An event whose calendar
  // is not in the list counts as read-only.
  ed.read_only = event.my_answer.has_value() || cal == calendar.calendars.end() || !cal->writable;
  ed.focus_title = event.id.empty();
  // Copied before the event is moved into the editor on the next line; fill_editor_texts then
  // works from the moved one.
  ed.opened = event;
  ed.event = std::move(event);
  fill_editor_texts(ed, lang());
  calendar.editor = std::move(ed);
}

void ClientState::close_event_editor() {
  if (!calendar.editor) return;
  // Read before the reset, which destroys the flag together with the editor.
  const bool reload = calendar.editor->refused_copy_shown;
  calendar.editor.reset();
  if (reload) load_calendar_range();
}

// An existing event of a series is parked in a dialog together with the wish to save or delete.
// Single events, and new series that have no id yet, are committed directly.
void ClientState::commit_or_ask_scope(orbisk_engine::CalendarEvent event, bool remove) {
  if (event.series_id && !event.id.empty()) {
    folder_dialog = FolderDialog{FolderDialog::Series{std::move(event), remove}};
    return;
  }
  commit_event(std::move(event), oe::SeriesScope::All, remove);
}

void ClientState::commit_event(orbisk_engine::CalendarEvent event, orbisk_engine::SeriesScope scope, bool remove) {
  if (remove) {
    calendar.editor.reset();
    // Taken out of the list at once; this needs the id, so it comes before the event is moved into
    // the job.
    remove_event_by_id(calendar.events, event.id);
    // The follow-up reloads the range after a failure too, so a refused
    // deletion brings the event back.
    Worker::submit_delete_event(*pool, std::move(event), scope,
                                FollowUp{std::string(lang().text("Termin gelöscht", "Event deleted")), kCalendarReload});
    return;
  }
  // A new event has no id and no entry to overwrite, so it appears only with the reload after the
  // save. An existing one shows its edited copy at once.
  if (!event.id.empty()) {
    auto it = std::find_if(calendar.events.begin(), calendar.events.end(),
                           [&](const oe::CalendarEvent& e) { return e.id == event.id; });
    if (it != calendar.events.end()) *it = event;
  }
  if (calendar.editor) calendar.editor->saving = true;
  Worker::submit_save_event(*pool, std::move(event), scope);
}

void ClientState::respond_to_event(const std::string& event_id, orbisk_engine::Answer answer) {
  std::string_view toast;
  switch (answer) {
    case oe::Answer::Accepted: toast = lang().text("Zugesagt", "Accepted"); break;
    case oe::Answer::Tentative: toast = lang().text("Mit Vorbehalt zugesagt", "Tentatively accepted"); break;
    // Any answer other than the two above is announced as declined.
    default: toast = lang().text("Abgesagt", "Declined"); break;
  }
  Worker::submit_respond_event(*pool, event_id, answer,
                               FollowUp{std::string(toast), ReloadFlags{false, false, true, true}});
}

void ClientState::request_attendee_contacts(std::string query) {
  if (!calendar.editor) return;
  EventEditorState& ed = *calendar.editor;
  // Bit 40 keeps the editor's tags apart from the compose window's.
  ed.contacts_tag = (ed.contacts_tag + 1) | (std::uint64_t(1) << 40);
  // An editor's first lookup is tagged 2^40 + 1 and its second 2^40 + 2, because the OR leaves a
  // bit that is already set alone.
  Worker::submit_contacts_for_attendees(*pool, std::move(query), ed.contacts_tag);
}

void ClientState::refresh_free_busy() {
  if (!calendar.editor || calendar.editor->read_only || calendar.editor->event.attendees.empty()) return;
  EventEditorState& ed = *calendar.editor;
  // Besides checking, this writes the typed times into the event, so the comparison and the
  // request below use what the fields say now. A problem ends the lookup without a message.
  if (check_event_times(ed)) return;
  std::vector<std::string> addresses;
  for (const auto& a : ed.event.attendees) addresses.push_back(a.person.address);
  // Unchanged people and times need no new request, so repeated calls are cheap. The order of the
  // attendees counts as a change too.
  if (addresses == ed.free_busy_addresses && ed.event.start == ed.free_busy_from && ed.event.end == ed.free_busy_to)
    return;
  // Copied, because the list itself is moved into the job below.
  ed.free_busy_addresses = addresses;
  ed.free_busy_from = ed.event.start;
  ed.free_busy_to = ed.event.end;
  ++ed.free_busy_tag;
  Worker::submit_free_busy(*pool, std::move(addresses), ed.free_busy_tag, ed.event.start, ed.event.end);
}

}  // namespace orbisk_app
