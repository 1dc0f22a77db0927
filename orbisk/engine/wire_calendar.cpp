// The calendar half of the wire records: calendars, events, attendees,
// repeat rules and free/busy answers.
#include "orbisk/engine/recur.hpp"
#include "orbisk/engine/wire.hpp"
#include "orbisk/engine/wire_detail.hpp"

namespace orbisk_engine {


using namespace detail;

// No key is required: an object with nothing usable in it still gives a calendar with empty texts,
// color 0 and all three flags false, so a caller can't tell a bad record from the result alone.
MailCalendar read_calendar(const Json& v) {
  MailCalendar c;
  c.id = text(v, "id");
  c.name = text(v, "name");
  c.color = static_cast<std::uint8_t>(count(v, "farbe").value_or(0));
  c.own = flag(v, "eigen", false);
  c.writable = flag(v, "schreibbar", false);
  c.main = flag(v, "haupt", false);
  // The owner stays unset both when the key is absent and when its value holds no readable person.
  if (const Json* o = member(v, "besitzer")) c.owner = read_person(*o);
  return c;
}

Json write_calendar(const MailCalendar& c) {
  // nlohmann turns a braced list of pairs that each start with a string into an object, not an
  // array.
  return Json{{"name", c.name}, {"farbe", c.color}};
}

// The person's fields sit in the same object as "optional" and "antwort", so `v` itself goes to
// read_person. Without a readable person there is no attendee.
std::optional<Attendee> read_attendee(const Json& v) {
  auto p = read_person(v);
  if (!p) return std::nullopt;
  Attendee a{std::move(*p), flag(v, "optional", false), Answer::Open};
  if (const Json* ans = member(v, "antwort")) a.answer = answer_from_word(*ans);
  return a;
}

// The answer is read but not written back, so a changed `answer` doesn't reach the service this
// way.
Json write_attendee(const Attendee& a) {
  return Json{{"adresse", a.person.address}, {"name", a.person.name}, {"optional", a.optional}};
}

// Only a known "art" is required. Everything else falls back: {"art": <known word>} alone gives
// interval 1, no weekdays, no end time and no count.
std::optional<Recurrence> read_recurrence(const Json& v) {
  const Json* art = member(v, "art");
  if (!art) return std::nullopt;
  auto kind = recurrence_kind_from_word(*art);
  if (!kind) return std::nullopt;
  Recurrence r;
  r.kind = *kind;
  auto interval = count(v, "abstand");
  r.interval = interval ? static_cast<std::uint32_t>(*interval) : 1;
  // An interval of 0 would never move a repeat forward, so it becomes 1, the same as a missing
  // one.
  if (r.interval == 0) r.interval = 1;
  if (const Json* wd = member(v, "wochentage"); wd && wd->is_array()) {
    // Elements that aren't non-negative integers are skipped one by one, the rest keep their order
    // and duplicates: [1, -1, "2", 3] gives 1, 3.
    for (const auto& e : *wd) {
      if (auto c = count_value(e)) r.weekdays.push_back(static_cast<std::uint8_t>(*c));
    }
  }
  r.until = time(v, "bis");
  // A count of 0 is kept as 0 and differs from no count at all, which is written as null.
  if (auto c = count(v, "anzahl")) r.count = static_cast<std::uint32_t>(*c);
  return r;
}

Json write_recurrence(const Recurrence& r) {
  // Started as an array on purpose: a default Json is null, so a rule without weekdays would
  // otherwise be sent as null instead of [].
  Json days = Json::array();
  for (auto d : r.weekdays) days.push_back(d);
  return Json{{"art", recurrence_kind_word(r.kind)},
              {"abstand", r.interval == 0 ? 1u : r.interval},
              {"wochentage", days},
              {"bis", optional_time_json(r.until)},
              {"anzahl", r.count ? Json(*r.count) : Json(nullptr)}};
}

std::optional<CalendarEvent> read_event(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  CalendarEvent e;
  e.id = text(v, "id");
  e.calendar_id = text(v, "kalender_id");
  e.title = text(v, "titel");
  auto start = time(v, "beginn");
  auto end = time(v, "ende");
  // Start and end are the only required parts; without either the whole event is dropped.
  if (!start || !end) return std::nullopt;
  e.start = *start;
  e.end = *end;
  e.all_day = flag(v, "ganztaegig", false);
  e.location = text(v, "ort");
  e.notes = text(v, "notiz");
  if (const Json* o = member(v, "organisator")) e.organizer = read_person(*o);
  if (const Json* t = member(v, "teilnehmer"); t && t->is_array()) {
    for (const auto& el : *t) {
      // An unreadable attendee is left out, while the event itself stays.
      if (auto a = read_attendee(el)) e.attendees.push_back(std::move(*a));
    }
  }
  if (auto c = count(v, "erinnerung")) e.reminder = static_cast<std::uint32_t>(*c);
  // When the repeat rule can't be read, the event is still returned, but as one without
  // recurrence.
  if (const Json* w = member(v, "wiederholung"); w && w->is_object()) e.recurrence = read_recurrence(*w);
  if (const Json* s = member(v, "anzeigen_als")) e.show_as = show_as_from_word(*s);
  e.is_private = flag(v, "privat", false);
  e.category = opt_text(v, "kategorie");
  // An empty category counts as none, so write_event sends null for it. "serie_id" gets no such
  // treatment.
  if (e.category && e.category->empty()) e.category.reset();
  e.series_id = opt_text(v, "serie_id");
  e.planned_start = time(v, "urspruenglich");
  // answer_from_word gives an answer for whatever it is handed, so without the string test a null
  // here would set `my_answer` instead of leaving it unset.
  if (const Json* a = member(v, "meine_antwort"); a && a->is_string()) e.my_answer = answer_from_word(*a);
  e.cancelled = flag(v, "abgesagt", false);
  return e;
}

// The result keeps the input's order but may be shorter, so positions don't match those in the
// array.
std::vector<CalendarEvent> read_events(const Json& v) {
  std::vector<CalendarEvent> out;
  if (!v.is_array()) return out;
  for (const auto& el : v) {
    if (auto e = read_event(el)) out.push_back(std::move(*e));
  }
  return out;
}

namespace {
Json opt_text_json(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }
}  // namespace

// Absent optional values are written as null, not left out, so the set of keys is the same for
// each event. Organizer, own answer and cancelled state are read by read_event but not written
// here.
Json write_event(const CalendarEvent& e, const ZoneStamp& zone) {
  Json attendees = Json::array();
  for (const auto& a : e.attendees) attendees.push_back(write_attendee(a));
  Json o = Json::object();
  o["id"] = e.id;
  o["kalender_id"] = e.calendar_id;
  o["titel"] = e.title;
  o["beginn"] = ms_to_wire_time(e.start);
  o["ende"] = ms_to_wire_time(e.end);
  o["ganztaegig"] = e.all_day;
  o["ort"] = e.location;
  o["notiz"] = e.notes;
  o["teilnehmer"] = std::move(attendees);
  o["erinnerung"] = e.reminder ? Json(*e.reminder) : Json(nullptr);
  o["wiederholung"] = e.recurrence ? write_recurrence(*e.recurrence) : Json(nullptr);
  o["anzeigen_als"] = show_as_word(e.show_as);
  o["privat"] = e.is_private;
  o["kategorie"] = opt_text_json(e.category);
  o["serie_id"] = opt_text_json(e.series_id);
  o["urspruenglich"] = optional_time_json(e.planned_start);
  // The times above are already in UTC; the zone goes along as separate facts and doesn't shift
  // them.
  o["zeitzone_minuten"] = zone.offset_minutes;
  o["zeitzone"] = opt_text_json(zone.name);
  return o;
}

// Looks up the zone on each call, so the same event can give different output on another computer
// or after a clock change. Use the overload with a stamp where the output must be fixed.
Json write_event(const CalendarEvent& e) { return write_event(e, zone_stamp_now(local_zone())); }

std::optional<BusySlot> read_busy_slot(const Json& v) {
  auto from = time(v, "von");
  auto until = time(v, "bis");
  if (!from || !until) return std::nullopt;
  // A slot without "art" counts as busy. Here "art" holds a show-as word, whereas in a repeat rule
  // the same key holds the kind of repeat.
  BusySlot s{*from, *until, ShowAs::Busy};
  if (const Json* a = member(v, "art")) s.show_as = show_as_from_word(*a);
  return s;
}

// An empty slot list can mean no busy times or no usable answer, so check `no_calendar` before
// taking it as free.
FreeBusy read_free_busy(const Json& v) {
  FreeBusy f;
  f.address = text(v, "adresse");
  f.no_calendar = flag(v, "unbekannt", false);
  if (const Json* z = member(v, "zeiten"); z && z->is_array()) {
    for (const auto& el : *z) {
      if (auto s = read_busy_slot(el)) f.slots.push_back(*s);
    }
  }
  return f;
}

}  // namespace orbisk_engine
