/*
 * Checks the calendar requests of the REST backend and how strictly it reads each answer. As in
 * the other REST tests, answers are registered first, the backend is called, and the recorded
 * requests are compared by position. Times go in as milliseconds since 1970 and must appear as UTC
 * text with three decimals. Saving picks the HTTP method from the id: an empty one creates, a set
 * one changes.
 */
#include "orbisk/engine/tests/rest/rest_fixture.hpp"

namespace orbisk_engine::rest_test {
namespace {

using nlohmann::json;

class RestCalendar : public RestTest {};

// Shared by the list and save tests as an event with enough fields to be read; an element with
// only an id is not.
const json kEvent = {{"id", "e1"}, {"titel", "Planung"}, {"beginn", "2026-03-01T08:00:00.000Z"},
                     {"ende", "2026-03-01T09:00:00.000Z"}};

TEST_F(RestCalendar, ListCalendarsAndEvents) {
  fake.answer_json("GET", "/api/kalender", json{{"kalender", json::array({{{"id", "k1"}}, 5})}});
  fake.answer_json("GET", "/api/kalender/termine", json{{"termine", json::array({kEvent, {{"id", "kaputt"}}})}});
  auto b = backend();
  auto calendars = b.list_calendars();
  ASSERT_TRUE(calendars);
  EXPECT_EQ(calendars->size(), 2u);  // every element gives a calendar
  // 0 to 86,400,000 ms is exactly the first day of 1970. In the query the hyphens, colons and
  // points of both times are percent-encoded too.
  auto events = b.list_events(0, 86'400'000);
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 1u);  // the unreadable one is skipped
  EXPECT_EQ((*events)[0].title, "Planung");
  auto all = fake.requests();
  EXPECT_EQ(all[1].target,
            "/api/kalender/termine?von=1970%2D01%2D01T00%3A00%3A00%2E000Z&bis=1970%2D01%2D02T00%3A00%3A00%2E000Z");
}

// The id goes into the path and not the body, which holds only colour and name for the new
// calendar.
TEST_F(RestCalendar, SaveCalendarCreatesOrChanges) {
  fake.answer_json("POST", "/api/kalender", json{{"kalender", {{"id", "k9"}, {"name", "Neu"}, {"farbe", 3}}}});
  fake.answer_json("PATCH", "/api/kalender/k%201", json{{"ok", true}});
  auto b = backend();
  MailCalendar fresh;
  fresh.name = "Neu";
  fresh.color = 3;
  auto stored = b.save_calendar(fresh);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->id, "k9");
  MailCalendar old = fresh;
  old.id = "k 1";
  auto changed = b.save_calendar(old);
  ASSERT_TRUE(changed);
  EXPECT_EQ(*changed, MailCalendar{});  // no "kalender": defaults, not an error
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].method, "POST");
  EXPECT_EQ(all[0].body, R"({"farbe":3,"name":"Neu"})");
  EXPECT_EQ(all[1].method, "PATCH");
  EXPECT_EQ(all[1].path, "/api/kalender/k%201");
}

// Unlike a calendar, an event must come back in the answer: without "termin" the save fails, even
// though the status was a success.
TEST_F(RestCalendar, SaveEventBodyAndAnswer) {
  fake.answer_json("POST", "/api/kalender/termine", json{{"termin", kEvent}});
  fake.answer_json("PUT", "/api/kalender/termine/e%20%2F1", json{{"nichts", 1}});
  auto b = backend();
  CalendarEvent e;
  e.title = "Planung";
  e.start = 0;
  e.end = 3'600'000;
  auto saved = b.save_event(e, SeriesScope::All);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, "e1");
  e.id = "e /1";
  EXPECT_EQ(b.save_event(e, SeriesScope::ThisAndFollowing).error(),
            BackendError::failed("Talvo hat unerwartet geantwortet."));
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 2u);
  const auto first = all[0].json();
  EXPECT_EQ(first["umfang"], "alle");
  EXPECT_EQ(first["termin"]["titel"], "Planung");
  // The event carries its offset in minutes beside the zone field. Only the type of the one and
  // the presence of the other are checked, not their values.
  EXPECT_TRUE(first["termin"]["zeitzone_minuten"].is_number_integer());
  EXPECT_TRUE(first["termin"].contains("zeitzone"));
  EXPECT_EQ(all[1].method, "PUT");
  EXPECT_EQ(all[1].json()["umfang"], "folgende");
}

// For the deletes and the reply to an invitation the status alone decides, so an empty body or one
// that is not JSON is still a success.
TEST_F(RestCalendar, DeletesAnswersAndFreeBusy) {
  fake.answer("DELETE", "/api/kalender/k1", 204, "");
  fake.answer("DELETE", "/api/kalender/termine/e%201", 200, "whatever");
  fake.answer("POST", "/api/kalender/termine/e1/antwort", 200, "");
  fake.answer_json("POST", "/api/kalender/frei",
                   json{{"personen", json::array({{{"adresse", "a@b.de"}, {"unbekannt", true}}, 3})}});
  auto b = backend();
  ASSERT_TRUE(b.delete_calendar("k1"));
  CalendarEvent e;
  e.id = "e 1";
  ASSERT_TRUE(b.delete_event(e, SeriesScope::ThisOne));
  ASSERT_TRUE(b.respond_event("e1", Answer::Tentative));
  auto busy = b.free_busy({"a@b.de", "c@d.de"}, 0, 1000);
  ASSERT_TRUE(busy);
  // The stray 3 in the list also gives an entry, so the result has two. "unbekannt" in the first
  // one is read as no_calendar.
  ASSERT_EQ(busy->size(), 2u);
  EXPECT_TRUE((*busy)[0].no_calendar);
  auto all = fake.requests();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].body, "{}");
  // A delete sends the scope in the query and an empty object as its body, whereas saving puts the
  // scope into the body.
  EXPECT_EQ(all[1].target, "/api/kalender/termine/e%201?umfang=dieser");
  EXPECT_EQ(all[1].body, "{}");
  EXPECT_EQ(all[2].body, R"({"antwort":"vorbehalt"})");
  EXPECT_EQ(all[3].body,
            R"({"adressen":["a@b.de","c@d.de"],"bis":"1970-01-01T00:00:01.000Z","von":"1970-01-01T00:00:00.000Z"})");
}

}  // namespace
}  // namespace orbisk_engine::rest_test
