// The demo's calendar operations: calendars, event listing with series,
// free/busy, event changes and invitation answers.
#include <algorithm>

#include "orbisk/engine/demo.hpp"
#include "orbisk/engine/text.hpp"

namespace orbisk_engine {

namespace {

// Answers calendar queries from the shared store and changes calendars and events in it. A series
// is stored once in the event list and expanded into occurrences when listed; a changed or deleted
// occurrence lives in event_map under the series id and its planned start. Listed occurrences
// carry both values, and saving or deleting uses them to find the way back to the series. Event
// changes and invitation answers also post a calendar entry to the news queue.
constexpr std::int64_t kWeekMs = 604'800'000;
constexpr const char* kNotWritable = "In diesen Kalender dürfen Sie nichts eintragen.";

// Treats the range as half open: an event that ends exactly at `from` or starts at `to` is out. An
// event without length counts as one millisecond, so start = end = 1000 is still found in the
// range 1000 to 2000 (1001 > 1000).
bool overlaps(const CalendarEvent& e, TimeMs from, TimeMs to) {
  return e.start < to && std::max(e.end, e.start + 1) > from;
}

const MailCalendar* find_calendar(const DemoData& d, std::string_view id) {
  for (const auto& c : d.calendars) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

bool writable(const DemoData& d, std::string_view calendar_id) {
  const MailCalendar* c = find_calendar(d, calendar_id);
  return c && c->writable;
}

// The caller must hold the service lock, since this reads the store without taking it.
std::vector<CalendarEvent> list_events_locked(const DemoData& d, TimeMs from, TimeMs to, Zone zone) {
  std::vector<CalendarEvent> out;
  for (const auto& e : d.events) {
    if (!e.recurrence) {
      if (overlaps(e, from, to)) out.push_back(e);
      continue;
    }
    const std::int64_t length = e.end - e.start;
    // Local dates the all-day series spans, to keep that span in every occurrence.
    std::int64_t span_days = 0;
    // A day with a clock change lasts 23 or 25 hours, so adding the length in milliseconds would
    // miss midnight; the end of an all-day occurrence is counted in local dates instead. From the
    // 3rd to the 5th, both at midnight, the span is 2.
    if (e.all_day) {
      auto s = local_datetime_from_ms(e.start, zone);
      auto en = local_datetime_from_ms(e.end, zone);
      if (s && en) {
        span_days = (date::sys_days{date::year{en->year} / en->month / en->day} -
                     date::sys_days{date::year{s->year} / s->month / s->day}).count();
      }
    }
    // The search is a week wider on both sides, so that an occurrence moved into the range from a
    // planned start just outside it is still met. The guards pin the edges at the integer limits,
    // where subtracting or adding a week would overflow.
    const TimeMs wide_from = from > INT64_MIN + kWeekMs ? from - kWeekMs : INT64_MIN;
    const TimeMs wide_to = to < INT64_MAX - kWeekMs ? to + kWeekMs : INT64_MAX;
    for (TimeMs start : expand_recurrence(e.start, length, *e.recurrence, wide_from, wide_to, zone)) {
      CalendarEvent occ;
      // Looked up by planned start, which stays the key even when the changed occurrence has moved
      // to another time.
      auto it = d.event_map.find({e.id, start});
      if (it != d.event_map.end()) {
        if (it->second.deleted) continue;
        occ = it->second.event;
      } else {
        occ = e;
        occ.id = e.id + "@" + std::to_string(start);
        occ.series_id = e.id;
        // save_event and delete_event use this value as the key into event_map, so it has to stay
        // the expanded start even when the occurrence is moved.
        occ.planned_start = start;
        occ.start = start;
        occ.end = start + length;
        if (e.all_day) {
          if (auto day = local_datetime_from_ms(start, zone)) {
            if (auto end = local_ms_from_offsets(day->date(), span_days, 0, zone)) occ.end = *end;
          }
        }
      }
      // Needed after the wider expansion: it drops the extra week again and tests a moved
      // occurrence by its real time.
      if (overlaps(occ, from, to)) out.push_back(std::move(occ));
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  return out;
}

NewsEvent calendars_changed() { return NewsEvent{NewsKind::CalendarChanged, "", "", "", ""}; }

}  // namespace

BackendResult<std::vector<MailCalendar>> DemoBackend::list_calendars() {
  std::lock_guard g(service_->lock);
  return service_->data.calendars;
}

BackendResult<MailCalendar> DemoBackend::save_calendar(const MailCalendar& calendar) {
  if (!text::has_non_blank(calendar.name)) {
    return backend_fail(BackendError::failed("Bitte einen Namen für den Kalender angeben."));
  }
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  if (calendar.id.empty()) {
    MailCalendar c = calendar;
    c.id = d.next_id("k");
    // These flags are fixed here whatever the caller sent, so a new calendar cannot become a
    // second main one.
    c.own = true;
    c.writable = true;
    c.main = false;
    d.calendars.push_back(c);
    return c;
  }
  for (auto& c : d.calendars) {
    if (c.id == calendar.id) {
      c.name = calendar.name;
      c.color = calendar.color;
      return c;
    }
  }
  return backend_fail(BackendError::not_found());
}

BackendResult<void> DemoBackend::delete_calendar(const std::string& calendar_id) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  for (const auto& c : d.calendars) {
    if (c.id == calendar_id && c.main) {
      return backend_fail(BackendError::failed("Ihr erster Kalender lässt sich nicht löschen."));
    }
  }
  // An unknown id erases nothing and still succeeds. The events go with their calendar.
  std::erase_if(d.calendars, [&](const MailCalendar& c) { return c.id == calendar_id; });
  std::erase_if(d.events, [&](const CalendarEvent& e) { return e.calendar_id == calendar_id; });
  return {};
}

BackendResult<std::vector<CalendarEvent>> DemoBackend::list_events(TimeMs from, TimeMs to) {
  std::lock_guard g(service_->lock);
  return list_events_locked(service_->data, from, to, local_zone());
}

BackendResult<std::vector<FreeBusy>> DemoBackend::free_busy(const std::vector<std::string>& addresses, TimeMs from,
                                                            TimeMs to) {
  std::string me;
  {
    // The lock is let go before list_events, which takes the same non-recursive mutex; holding it
    // here would deadlock.
    std::lock_guard g(service_->lock);
    me = service_->data.user.email;
  }
  auto events = list_events(from, to);
  if (!events) return backend_fail(events.error());
  const Zone zone = local_zone();
  const auto colleagues = demo_contacts();
  std::vector<FreeBusy> out;
  for (const auto& address : addresses) {
    FreeBusy fb;
    fb.address = address;
    if (address == me) {
      for (const auto& e : *events) {
        if (e.show_as != ShowAs::Free) fb.slots.push_back(BusySlot{e.start, e.end, e.show_as});
      }
    } else if (std::any_of(colleagues.begin(), colleagues.end(), [&](const Person& p) { return p.address == address; })) {
      if (auto first = local_datetime_from_ms(from, zone)) {
        // Bounded: a colleague's busy time is listed for at most ten years of days.
        for (std::int64_t day = 0; day < 3660; ++day) {
          auto midnight = local_ms_from_offsets(first->date(), day, 0, zone);
          if (!midnight) continue;
          if (*midnight >= to) break;
          auto a = local_ms_from_offsets(first->date(), day, 600, zone);
          auto b = local_ms_from_offsets(first->date(), day, 690, zone);
          if (a && b) fb.slots.push_back(BusySlot{*a, *b, ShowAs::Busy});
        }
      }
    } else {
      fb.no_calendar = true;
    }
    out.push_back(std::move(fb));
  }
  return out;
}

BackendResult<CalendarEvent> DemoBackend::save_event(const CalendarEvent& event, SeriesScope scope) {
  if (!text::has_non_blank(event.title)) {
    return backend_fail(BackendError::failed("Bitte einen Titel für den Termin angeben."));
  }
  if (event.end < event.start) return backend_fail(BackendError::failed("Das Ende liegt vor dem Beginn."));
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  if (!writable(d, event.calendar_id)) return backend_fail(BackendError::failed(kNotWritable));
  CalendarEvent copy = event;
  if (!copy.attendees.empty() && !copy.organizer) copy.organizer = Person{d.user.name, d.user.email};

  if (copy.id.empty()) {
    d.news.push_back(calendars_changed());
    copy.id = d.next_id("e");
    copy.series_id.reset();
    copy.planned_start.reset();
    d.events.push_back(copy);
    return copy;
  }
  // An occurrence carries an id of its own, so the stored series is found through series_id.
  const std::string stored_id = copy.series_id ? *copy.series_id : copy.id;
  auto it = std::find_if(d.events.begin(), d.events.end(), [&](const CalendarEvent& e) { return e.id == stored_id; });
  if (it == d.events.end()) {
    d.news.push_back(calendars_changed());
    return backend_fail(BackendError::not_found());
  }
  // Moving an event out of a calendar the user may not change is a change too.
  if (!writable(d, it->calendar_id)) return backend_fail(BackendError::failed(kNotWritable));
  d.news.push_back(calendars_changed());

  if (copy.series_id && copy.planned_start) {
    CalendarEvent& series = *it;
    switch (scope) {
      case SeriesScope::ThisOne:
        copy.recurrence = series.recurrence;
        // The change is filed under the planned start and replaces an earlier change or deletion
        // there; the series itself stays as it is.
        d.event_map[{series.id, *copy.planned_start}] = EventOverride{false, copy};
        return copy;
      case SeriesScope::ThisAndFollowing: {
        if (series.recurrence) {
          // The old series ends one millisecond before this occurrence, and the new end takes the
          // place of a count.
          series.recurrence->until = *copy.planned_start - 1;
          series.recurrence->count.reset();
        }
        if (!copy.recurrence && series.recurrence) {
          Recurrence r = *series.recurrence;
          // The end just set lies before the new series begins, so inheriting it would leave no
          // occurrences.
          r.until.reset();
          r.count.reset();
          copy.recurrence = r;
        }
        copy.id = d.next_id("e");
        copy.series_id.reset();
        copy.planned_start.reset();
        // push_back may move the vector's elements, so `series` and `it` must not be used after
        // it.
        d.events.push_back(copy);
        return copy;
      }
      case SeriesScope::All: {
        // Carries the edit back to the first occurrence: if the series starts on a Monday at 8:00
        // and an occurrence four weeks later is moved to 9:00, the shift of minus four weeks puts
        // the series at 9:00 on its first Monday.
        const TimeMs shift = series.start - *copy.planned_start;
        copy.id = series.id;
        copy.start += shift;
        copy.end += shift;
        if (!copy.recurrence) copy.recurrence = series.recurrence;
        // The series keeps the series id it had itself.
        copy.series_id = series.series_id;
        copy.planned_start.reset();
        const std::string id = series.id;
        series = copy;
        // Single changes are dropped, because their keys are planned starts of the old series and
        // may match nothing after a move.
        std::erase_if(d.event_map, [&](const auto& kv) { return kv.first.first == id; });
        return copy;
      }
    }
  }
  // A single event, or a series edited as a whole: keep the stored ids.
  copy.id = it->id;
  copy.series_id = it->series_id;
  *it = copy;
  return copy;
}

BackendResult<void> DemoBackend::delete_event(const CalendarEvent& event, SeriesScope scope) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  const std::string stored_id = event.series_id ? *event.series_id : event.id;
  auto it = std::find_if(d.events.begin(), d.events.end(), [&](const CalendarEvent& e) { return e.id == stored_id; });
  if (it == d.events.end()) return backend_fail(BackendError::not_found());
  if (!writable(d, it->calendar_id)) return backend_fail(BackendError::failed(kNotWritable));
  d.news.push_back(calendars_changed());
  auto remove_all = [&] {
    std::erase_if(d.event_map, [&](const auto& kv) { return kv.first.first == stored_id; });
    std::erase_if(d.events, [&](const CalendarEvent& e) { return e.id == stored_id; });
  };
  if (event.series_id && event.planned_start) {
    switch (scope) {
      case SeriesScope::ThisOne:
        // The mark hides the occurrence from listing while the series goes on; its empty event is
        // not read.
        d.event_map[{stored_id, *event.planned_start}] = EventOverride{true, {}};
        return {};
      case SeriesScope::ThisAndFollowing:
        // If the cut falls on the first occurrence or before it, nothing would remain, so the
        // whole series goes.
        if (it->start < *event.planned_start) {
          if (it->recurrence) {
            it->recurrence->until = *event.planned_start - 1;
            it->recurrence->count.reset();
          }
          return {};
        }
        remove_all();
        return {};
      case SeriesScope::All:
        remove_all();
        return {};
    }
  }
  remove_all();
  return {};
}

BackendResult<void> DemoBackend::respond_event(const std::string& event_id, Answer answer) {
  std::lock_guard g(service_->lock);
  DemoData& d = service_->data;
  // Without an '@' find gives npos and the whole id is kept. An answer to one occurrence therefore
  // applies to the series.
  const std::string id = event_id.substr(0, event_id.find('@'));
  auto it = std::find_if(d.events.begin(), d.events.end(), [&](const CalendarEvent& e) { return e.id == id; });
  if (it == d.events.end()) return backend_fail(BackendError::not_found());
  if (!it->my_answer) return backend_fail(BackendError::failed("Zu diesem Termin wurden Sie nicht eingeladen."));
  it->my_answer = answer;
  it->show_as = answer == Answer::Tentative ? ShowAs::Tentative : ShowAs::Busy;
  for (auto& a : it->attendees) {
    if (a.person.address == d.user.email) a.answer = answer;
  }
  if (answer == Answer::Declined) {
    // A declined event leaves the calendar; `it` is no longer valid after this.
    std::erase_if(d.events, [&](const CalendarEvent& e) { return e.id == id; });
  }
  // The mail keeps its invitation even after a refusal, so the answer is recorded there as well.
  for (auto& s : d.messages) {
    if (s.message.invitation && s.message.invitation->event_id == id) s.message.invitation->my_answer = answer;
  }
  d.news.push_back(calendars_changed());
  return {};
}

}  // namespace orbisk_engine
