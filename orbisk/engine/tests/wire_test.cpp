/*
 * Checks the translation between the server's JSON, with its German keys, and the engine's
 * records. The readers are lenient: a missing value or one of the wrong type becomes a default,
 * and a record is dropped when it lacks something essential, such as an event's end. The writers
 * produce compact JSON with sorted keys, so whole texts can be compared. Two tests hand the same
 * data to Python tools and compare the output byte for byte; they are skipped where python3 is not
 * available.
 */
#include "orbisk/engine/wire.hpp"

#include <gtest/gtest.h>

#include "orbisk/engine/tests/python_helper.hpp"

namespace orbisk_engine {
namespace {

// The parse result is used without a check, so the text given here must be valid JSON.
Json J(const char* text) { return *parse_json(text); }

// ---- JSON and time ----------------------------------------------------------

TEST(WireJson, RefusesDeepNestingAndDamage) {
  // Both texts are well-formed; the nesting limit lies somewhere between 10 and 100.
  EXPECT_FALSE(parse_json(std::string(100, '[') + std::string(100, ']')));
  EXPECT_TRUE(parse_json(std::string(10, '[') + std::string(10, ']')));
  EXPECT_FALSE(parse_json("{\"a\":"));
  EXPECT_FALSE(parse_json(""));
}

TEST(WireJson, NumbersKeepTheirForm) {
  // The large number is 2^64 - 1. It must stay an unsigned integer, because a double cannot hold
  // it exactly, and 5.0 must not shrink to 5.
  const Json v = J(R"({"f":5.0,"u":18446744073709551615,"n":-3})");
  EXPECT_TRUE(v["f"].is_number_float());
  EXPECT_TRUE(v["u"].is_number_unsigned());
  EXPECT_TRUE(v["n"].is_number_integer());
  EXPECT_EQ(dump_json(v), R"({"f":5.0,"n":-3,"u":18446744073709551615})");
}

TEST(WireJson, InvalidUtf8IsReplacedNotThrown) {
  Json v = Json::object();
  // The bytes FF and FE can never occur in UTF-8. Each becomes its own replacement character
  // U+FFFD, written EF BF BD.
  v["name"] = std::string("a\xff\xfe.pdf");
  EXPECT_EQ(dump_json(v), "{\"name\":\"a\xEF\xBF\xBD\xEF\xBF\xBD.pdf\"}");
}

TEST(WireTime, ReadsTheForms) {
  // +01:00 with six fraction digits: one hour earlier in UTC, cut to ms.
  const auto t = json_to_ms(Json("2026-03-01T09:15:00.123456+01:00"));
  ASSERT_TRUE(t);
  // 09:15 at +01:00 is 08:15 UTC, and the fraction .123456 is cut to 123 ms.
  EXPECT_EQ(*t, 1772352900123);
  EXPECT_EQ(json_to_ms(Json(1772352900123)), t);
  EXPECT_EQ(json_to_ms(Json(-5)), -5);
  // From here on the values are refused: digits inside a string, a float even when it is whole,
  // 2^63 as one more than the signed range holds, a day that does not exist, a time without an
  // offset, and a boolean.
  EXPECT_FALSE(json_to_ms(Json("1772356500123")));
  EXPECT_FALSE(json_to_ms(Json(5.0)));
  EXPECT_FALSE(json_to_ms(J("9223372036854775808")));
  EXPECT_FALSE(json_to_ms(Json("2026-02-30T00:00:00Z")));
  EXPECT_FALSE(json_to_ms(Json("2026-03-01T09:15:00")));
  EXPECT_FALSE(json_to_ms(Json(true)));
}

TEST(WireTime, WritesTheForm) {
  EXPECT_EQ(ms_to_wire_time(1772352900000), "2026-03-01T08:15:00.000Z");
  // One millisecond before 1970 belongs to the previous second, so the division has to round down
  // and not towards zero.
  EXPECT_EQ(ms_to_wire_time(-1), "1969-12-31T23:59:59.999Z");
  // Times too far away for a four-digit year give an empty text instead of a wrong date.
  EXPECT_EQ(ms_to_wire_time(INT64_MAX), "");
  EXPECT_EQ(ms_to_wire_time(INT64_MIN), "");
  EXPECT_EQ(optional_time_json(std::nullopt), Json(nullptr));
}

TEST(WireTime, AgreesWithPython) {
  // The fixed times include both ends of the range, the first millisecond of year 1 and the last
  // of year 9999, as well as the leap day of 2000.
  std::vector<TimeMs> times = {0, -1, 1, 951782400000, 1772352900123, -62135596800000, 253402300799999,
                               -30610224000001, 4102444800000};
  // A small xorshift generator with a fixed start value, so each run checks the same times and a
  // failure can be repeated.
  std::uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 200; ++i) {
    x ^= x << 13; x ^= x >> 7; x ^= x << 17;
    // 315537897600000 ms is the exact length of the years 1 to 9999. The remainder, moved back by
    // the start of year 1, therefore never leaves that range.
    times.push_back(static_cast<TimeMs>(x % 315537897600000ull) - 62135596800000);  // years 1..9999
  }
  std::string in, expected_in;
  for (auto t : times) in += std::to_string(t) + "\n";
  auto out = testing::run_python_tool("rfc3339.py", in, "write");
  if (!out) GTEST_SKIP() << "python3 not available";
  std::string ours;
  for (auto t : times) ours += ms_to_wire_time(t) + "\n";
  EXPECT_EQ(ours, *out);

  // Python reads texts with offsets and fractions the way we do.
  std::vector<std::string> texts = {"2026-03-01T09:15:00.123456+01:00", "1999-12-31T23:59:59.9-05:30",
                                    "2000-02-29T00:00:00Z", "0001-01-01T00:00:00.001+14:00",
                                    "9999-12-31T23:59:59.99-00:00", "1970-01-01T00:00:00+23:59"};
  std::string text_in;
  for (const auto& t : texts) text_in += t + "\n";
  auto ms_out = testing::run_python_tool("rfc3339.py", text_in, "read");
  // Python has already answered once at this point, so a missing result is a failure and no longer
  // a reason to skip.
  ASSERT_TRUE(ms_out);
  std::string mine;
  for (const auto& t : texts) mine += std::to_string(*parse_rfc3339(t)) + "\n";
  EXPECT_EQ(mine, *ms_out);
}

// ---- mail records -------------------------------------------------------------

TEST(WireMail, ThreadSummaryDefaults) {
  // A thread holds at least one message, so zero, a missing count and the float 3.0 all read as 1.
  EXPECT_EQ(read_thread_summary(J(R"({"anzahl":0})")).count, 1u);
  EXPECT_EQ(read_thread_summary(J(R"({})")).count, 1u);
  EXPECT_EQ(read_thread_summary(J(R"({"anzahl":3.0})")).count, 1u);
  EXPECT_EQ(read_thread_summary(J(R"({"anzahl":4})")).count, 4u);
  // A date given as digits in a string is not a time and reads as 0. The number among the
  // categories is left out and its neighbours are kept.
  const auto t = read_thread_summary(J(R"({"am":"1772356500123","kategorien":["a",1,"b"],"wichtigkeit":"hoch"})"));
  EXPECT_EQ(t.date, 0);
  EXPECT_EQ(t.categories, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(t.importance, Importance::High);
  EXPECT_EQ(read_thread_summary(J("[1,2]")), ThreadSummary{});
}

TEST(WireMail, CountsAndBytes) {
  // Negative and fractional sizes both read as 0; nothing is rounded.
  EXPECT_EQ(read_attachment(J(R"({"groesse":-5})")).size, 0u);
  EXPECT_EQ(read_attachment(J(R"({"groesse":12.5})")).size, 0u);
  // Whole numbers too big for the field keep their low bits: 258 - 256 gives color 2, and 2^32 + 1
  // gives 1 unread below.
  EXPECT_EQ(read_category(J(R"({"farbe":258})")).color, 2);
  EXPECT_EQ(read_folder(J(R"({"ungelesen":4294967297})")).unread, 1u);
}

TEST(WireMail, MessageDerivedFields) {
  // Either sign is enough: "eigen" being true or "richtung" being "aus". The number 1 does not
  // count as true.
  EXPECT_TRUE(read_message(J(R"({"eigen":false,"richtung":"aus"})")).outgoing);
  EXPECT_TRUE(read_message(J(R"({"eigen":true,"richtung":"ein"})")).outgoing);
  EXPECT_FALSE(read_message(J(R"({"eigen":1,"richtung":"ein"})")).outgoing);
  EXPECT_FALSE(read_message(J(R"({"zustellung":null})")).delivery);
  // An empty object means that there is delivery data and its state is the default, Delivered,
  // whereas null above means there is none.
  const auto m = read_message(J(R"({"zustellung":{}})"));
  ASSERT_TRUE(m.delivery);
  EXPECT_EQ(m.delivery->state, DeliveryState::Delivered);
  EXPECT_TRUE(m.delivery->failures.empty());
  // The 7 is not a failure record, yet it keeps its place as an empty entry, so the number of
  // failures stays as sent.
  EXPECT_EQ(read_message(J(R"({"zustellung":{"status":"geplant","fehler":[{"adresse":"x"},7]}})")).delivery,
            (Delivery{DeliveryState::Pending, {{"x", ""}, {"", ""}}}));
  EXPECT_TRUE(read_message(J(R"({"nachverfolgung":5})")).follow_up);
  // A dmarc result other than a pass makes this message suspicious. In the next line dmarc passes
  // and outweighs the failed spf.
  EXPECT_TRUE(read_message(J(R"({"auth":{"spf":"fail","dmarc":"softfail"}})")).suspicious);
  EXPECT_FALSE(read_message(J(R"({"auth":{"spf":"fail","dmarc":"pass"}})")).suspicious);
  EXPECT_TRUE(read_message(J(R"({"spam":{"ist":true}})")).spam);
  // Just the object form with "ist" marks spam; a bare true is not read.
  EXPECT_FALSE(read_message(J(R"({"spam":true})")).spam);
}

TEST(WireMail, Invitations) {
  auto m = read_message(J(R"({"einladung":{"art":"antwort","beginn":1,"ende":2}})"));
  ASSERT_TRUE(m.invitation);
  EXPECT_EQ(m.invitation->kind, InvitationKind::Reply);
  // A reply that does not say who answered what still counts as a reply, with the answer left
  // open.
  EXPECT_EQ(m.invitation->reply_answer, Answer::Open);
  m = read_message(J(R"({"einladung":{"art":"antwort","antwort_von":"abgesagt","beginn":1,"ende":2}})"));
  EXPECT_EQ(m.invitation->kind, InvitationKind::Reply);
  EXPECT_EQ(m.invitation->reply_answer, Answer::Declined);
  // "einladung" is not among the known kinds, and the next one has no end. In both cases the
  // message is read without an invitation.
  EXPECT_FALSE(read_message(J(R"({"einladung":{"art":"einladung","beginn":1,"ende":2}})")).invitation);
  EXPECT_FALSE(read_message(J(R"({"einladung":{"art":"anfrage","beginn":1}})")).invitation);
  EXPECT_EQ(read_message(J(R"({"einladung":{"art":"absage","beginn":1,"ende":2}})")).invitation->kind,
            InvitationKind::Cancellation);
}

TEST(WireMail, PersonsAndContacts) {
  // An entry needs an address: the bare string and the record with just a name are dropped, while
  // a missing name becomes an empty one.
  EXPECT_EQ(read_persons(J(R"(["a@b.de",{"name":"N"},{"adresse":"x@y.de"}])")),
            (std::vector<Person>{{"", "x@y.de"}}));
  // A contact without an address is refused, but an unknown kind is kept as Other.
  EXPECT_FALSE(read_contact(J(R"({"name":"N"})")));
  EXPECT_EQ(read_contact(J(R"({"adresse":"a@b","art":"kontakt"})"))->kind, ContactKind::Saved);
  EXPECT_EQ(read_contact(J(R"({"adresse":"a@b","art":"gemeinsam"})"))->kind, ContactKind::Shared);
  EXPECT_EQ(read_contact(J(R"({"adresse":"a@b","art":"x"})"))->kind, ContactKind::Other);
}

TEST(WireMail, SearchHits) {
  // A mark is a pair of numbers that are not negative. [3] is too short, [4,-1] has a negative end
  // and "x" is no list, so these are dropped; [5,6,7] counts with its first two numbers. An empty
  // excerpt counts as none.
  const auto h = read_search_hit(J(R"({"fundstelle":"","marken":[[1,2],[3],[4,-1],"x",[5,6,7]],"richtung":"aus"})"));
  EXPECT_FALSE(h.excerpt);
  EXPECT_TRUE(h.outgoing);
  EXPECT_EQ(h.marks, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 2}, {5, 6}}));
}

TEST(WireMail, Mailboxes) {
  EXPECT_TRUE(read_mailbox(J(R"({"status":"gesperrt"})")).suspended);
  EXPECT_FALSE(read_mailbox(J(R"({"status":3})")).suspended);
  EXPECT_FALSE(read_mailbox(J(R"({"status":"aktiv"})")).suspended);
  // Role words are compared with their case, so "Eingang" falls back to Custom.
  EXPECT_EQ(read_folder(J(R"({"rolle":"Eingang"})")).role, FolderRole::Custom);
  EXPECT_EQ(read_folder(J(R"({"rolle":"papierkorb"})")).role, FolderRole::Trash);
  const auto m = read_mailbox(J(R"({"typ":"gemeinsam","art":"gmail","sync":{"status":"fehler"},
      "kontingent_mb":4294967296,"abwesenheit":{"an":true,"von":"2026-01-01T00:00:00Z","aktiv":true},
      "regeln":[{"name":"r"}]})"));
  EXPECT_TRUE(m.shared);
  EXPECT_TRUE(m.external);
  // The status reports an error without giving a text, so the field is set but empty. With the
  // status "ok", as in the last check, it stays unset even when a text is sent.
  EXPECT_EQ(m.sync_error, "");
  // 4294967296 is 2^32, whose low 32 bits are all zero.
  EXPECT_EQ(m.quota_mb, 0u);
  EXPECT_TRUE(m.absence.enabled && m.absence.active);
  EXPECT_EQ(m.absence.from, 1767225600000);
  ASSERT_EQ(m.rules.size(), 1u);
  // A rule that does not say whether it is on counts as on.
  EXPECT_TRUE(m.rules[0].enabled);
  EXPECT_FALSE(read_mailbox(J(R"({"art":"talvo","sync":{"status":"ok","fehler":"x"}})")).external);
  EXPECT_FALSE(read_mailbox(J(R"({"sync":{"status":"ok","fehler":"x"}})")).sync_error);
}

// ---- drafts and rules -------------------------------------------------------------

TEST(WireDrafts, References) {
  EXPECT_FALSE(read_server_draft(J(R"({"bezug":null})")).reference);
  EXPECT_FALSE(read_server_draft(J(R"({})")).reference);
  // An empty object is still a reference, with no id and the kind Reply; null and a missing key
  // mean there is none.
  EXPECT_EQ(read_server_draft(J(R"({"bezug":{}})")).reference, (Reference{"", ReferenceKind::Reply}));
  EXPECT_EQ(read_server_draft(J(R"({"bezug":{"art":"weiter","nachricht_id":"m"}})")).reference,
            (Reference{"m", ReferenceKind::Forward}));
  EXPECT_TRUE(read_server_draft(J(R"({})")).keep_attachments);
  // The number 0 is not a boolean, so the default true stays.
  EXPECT_TRUE(read_server_draft(J(R"({"anhaenge_mitnehmen":0})")).keep_attachments);
  EXPECT_EQ(read_server_draft(J(R"({"wichtigkeit":"Hoch"})")).importance, Importance::Normal);
  // A malformed attachment becomes an empty Upload instead of being dropped.
  EXPECT_EQ(read_server_draft(J(R"({"anhaenge":["x"]})")).attachments, (std::vector<Upload>{{}}));
  EXPECT_EQ(read_server_draft(J("7")), Draft{});
}

TEST(WireDrafts, WrittenDraftForm) {
  Draft d;
  d.id = "d1";
  d.mailbox_id = "p1";
  d.from = "me@x.de";
  d.to = {{"", "a@b.de"}};
  d.changed = 5;
  d.attachments = {{"u1", "plan.pdf", 1234}};
  const Json w = write_server_draft(d);
  // The id and the time of change are set in the record but left out of the JSON. An absent
  // reference or sending time is written as null instead, so those keys are there in either case.
  EXPECT_FALSE(w.contains("id"));
  EXPECT_FALSE(w.contains("geaendert_am"));
  EXPECT_EQ(w["zitat"], true);
  EXPECT_TRUE(w["bezug"].is_null());
  EXPECT_TRUE(w["senden_am"].is_null());
  EXPECT_EQ(dump_json(w),
            R"({"an":[{"adresse":"a@b.de","name":""}],"anhaenge":[{"groesse":1234,"id":"u1","name":"plan.pdf"}],)"
            R"("anhaenge_mitnehmen":true,"bcc":[],"betreff":"","bezug":null,"cc":[],"lesebestaetigung":false,)"
            R"("ohne_signatur":false,"postfach_id":"p1","senden_am":null,"text":"","von":"me@x.de",)"
            R"("wichtigkeit":"normal","zitat":true})");
  d.reference = Reference{"m9", ReferenceKind::ReplyAll};
  d.send_at = 1772352900000;
  // Writing and reading back must give the same value, which checks the words and keys of both
  // directions against each other.
  EXPECT_EQ(read_server_draft(write_server_draft(d)).reference, d.reference);
  EXPECT_EQ(read_server_draft(write_server_draft(d)).send_at, d.send_at);
}

TEST(WireRules, ReadAndWrite) {
  // Some kinds take no value: the "x" sent with "anhang" and "gelesen" is dropped on reading and
  // written back as an empty string.
  const Rule r = read_rule(J(R"({"id":"r1","an":false,"bedingungen":[{"art":"anhang","wert":"x"},
      {"art":"von","wert":"boss"}],"aktionen":[{"art":"verschieben","wert":"o1"},{"art":"gelesen","wert":"x"}]})"));
  EXPECT_FALSE(r.enabled);
  EXPECT_EQ(r.conditions, (std::vector<RuleCondition>{{RuleConditionKind::HasAttachment, ""},
                                                      {RuleConditionKind::From, "boss"}}));
  EXPECT_EQ(r.actions, (std::vector<RuleAction>{{RuleActionKind::Move, "o1"}, {RuleActionKind::MarkRead, ""}}));
  // All kinds are known here, so no original text is kept and write_rule builds the JSON from the
  // fields.
  EXPECT_TRUE(r.kept_json.empty());
  EXPECT_EQ(dump_json(write_rule(r)),
            R"({"aktionen":[{"art":"verschieben","wert":"o1"},{"art":"gelesen","wert":""}],"an":false,)"
            R"("bedingungen":[{"art":"anhang","wert":""},{"art":"von","wert":"boss"}],"id":"r1","name":"","stopp":false})");
  EXPECT_TRUE(read_rule(J(R"({"an":1})")).enabled);
}

// An entry of a kind this client does not know (or without a kind) keeps the
// whole rule as read: saving the list must not widen what the rule does.
TEST(WireRules, UnknownKindsKeepTheRuleWhole) {
  // These texts already have the form dump_json writes, compact and with sorted keys, so the
  // output can be compared with the input directly. The second holds an unknown action, a bare 7,
  // a condition in the wrong case and an unknown key "x", and all of them must survive.
  const char* cases[] = {
      R"({"aktionen":[{"art":"gelesen","wert":""}],"an":true,"bedingungen":[{"art":"von","wert":"a"},{"art":"groesse","wert":"10"}],"id":"r1","name":"N","stopp":false})",
      R"({"aktionen":[{"art":"archivieren"},{"art":"gelesen","wert":""},7],"an":false,"bedingungen":[{"art":"Von"}],"id":"r2","name":"","stopp":true,"x":1})",
  };
  for (const char* text : cases) {
    const Rule r = read_rule(J(text));
    EXPECT_FALSE(r.kept_json.empty()) << text;
    EXPECT_EQ(dump_json(write_rule(r)), text);
    // The known entries are still there to be shown.
    EXPECT_EQ(r.actions.size(), 1u) << text;
  }
}

// ---- byte equality with python ----------------------------------------------------

TEST(WireJson, WrittenRecordsMatchPython) {
  // The records are filled with awkward content: quotes, a backslash, a control character, a line
  // separator, an emoji and a broken UTF-8 byte.
  Draft d;
  d.mailbox_id = "p\"1\\";
  d.from = "mé@x.de";
  d.subject = "Grüße \x01 \n\t \u2028 😀 </script>";
  d.text = std::string("bad \xC3 utf8");
  d.to = {{"Zoë", "z@x.de"}, {"", "a@b.c"}};
  d.reference = Reference{"m", ReferenceKind::Forward};
  d.send_at = -62135596800000;
  // The last field is the kept text. It is empty, so the rule is written from its fields and not
  // copied.
  Rule rule{"r", "Räume", {{RuleConditionKind::Subject, "ä"}}, {{RuleActionKind::ForwardTo, "x@y"}}, true, true, ""};
  CalendarEvent e;
  e.id = "e1";
  e.title = "Team\u00a0Runde";
  e.start = 1772352900000;
  e.end = 1772356500000;
  e.attendees = {{{"A", "a@b"}, true, Answer::Declined}};
  e.recurrence = Recurrence{1772956500000, {0, 4, 9}, 5, 0, RecurrenceKind::Weekly};
  e.category = "Blau";
  e.reminder = 15;
  const std::vector<Json> docs = {
      write_server_draft(d), write_rule(rule), write_category({"Rot", 200}), write_person({"A\u0000", "b"}),
      write_event(e, ZoneStamp{60, "Europe/Berlin"}), write_event(CalendarEvent{}, ZoneStamp{-300, std::nullopt}),
      write_absence({1, std::nullopt, "s", "t", true, true}), write_calendar({"id", "Kal", 7, true, true, true, {}}),
      write_upload({"u", "ü.pdf", 18446744073709551615ull})};
  std::string ours;
  // One document per line works because dump_json escapes the line feed inside the subject.
  for (const auto& j : docs) ours += dump_json(j) + "\n";
  auto out = testing::run_python_tool("json_redump.py", ours);
  if (!out) GTEST_SKIP() << "python3 not available";
  EXPECT_EQ(ours, *out);
}

// ---- calendar records ------------------------------------------------------------

TEST(WireCalendar, Events) {
  // The event whose end is not a time and the bare 7 are dropped without harm to the good event
  // between them.
  const auto list = read_events(J(R"([{"beginn":1,"ende":"gestern"},{"id":"b","beginn":1,"ende":2},7])"));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, "b");
  auto e = *read_event(J(R"({"beginn":1,"ende":2,"kategorie":"","serie_id":"","anzeigen_als":"gebucht"})"));
  // An empty category counts as none, while an empty series id stays as an empty text.
  EXPECT_FALSE(e.category);
  EXPECT_EQ(e.series_id, "");
  EXPECT_EQ(e.show_as, ShowAs::Busy);
  EXPECT_FALSE(e.my_answer);
  EXPECT_EQ(read_event(J(R"({"beginn":1,"ende":2,"meine_antwort":"offen"})"))->my_answer, Answer::Open);
  // An unknown answer word reads as Open, but a missing one, as in the first event, leaves the
  // answer unset.
  EXPECT_EQ(read_event(J(R"({"beginn":1,"ende":2,"meine_antwort":"ja"})"))->my_answer, Answer::Open);
  EXPECT_EQ(read_event(J(R"({"beginn":1,"ende":2,"anzeigen_als":"frei"})"))->show_as, ShowAs::Free);
  EXPECT_EQ(read_event(J(R"({"beginn":1,"ende":2,"anzeigen_als":"x"})"))->show_as, ShowAs::Busy);
  EXPECT_EQ(show_as_word(ShowAs::Busy), "gebucht");
}

TEST(WireCalendar, Recurrence) {
  // An interval of 0 would never move on, so it is raised to 1. Weekdays that are not whole
  // numbers are dropped, while the 9 stays because the reader does not check the range.
  auto e = *read_event(J(R"({"beginn":1,"ende":2,"wiederholung":{"art":"woechentlich","abstand":0,
      "wochentage":[1,3.5,"2",9]}})"));
  ASSERT_TRUE(e.recurrence);
  EXPECT_EQ(e.recurrence->interval, 1u);
  EXPECT_EQ(e.recurrence->weekdays, (std::vector<std::uint8_t>{1, 9}));
  // Without a known kind there is no recurrence at all, and the event is read as a single one.
  EXPECT_FALSE(read_event(J(R"({"beginn":1,"ende":2,"wiederholung":{"abstand":2}})"))->recurrence);
  EXPECT_FALSE(read_event(J(R"({"beginn":1,"ende":2,"wiederholung":{"art":"stuendlich"}})"))->recurrence);
  Recurrence r;
  r.interval = 0;
  // The writer applies the same minimum, so a record built in code with 0 is sent as 1.
  EXPECT_EQ(write_recurrence(r)["abstand"], 1);
}

TEST(WireCalendar, AttendeesCalendarsFreeBusy) {
  // The attendee without an address is dropped, and the number 1 does not make the other one
  // optional.
  auto e = *read_event(J(R"({"beginn":1,"ende":2,"teilnehmer":[{"name":"x"},{"adresse":"a@b","optional":1}]})"));
  ASSERT_EQ(e.attendees.size(), 1u);
  EXPECT_FALSE(e.attendees[0].optional);
  // As with categories, the color keeps its low eight bits: 300 - 256 is 44.
  EXPECT_EQ(read_calendar(J(R"({"farbe":300})")).color, 44);
  // The first slot has no end and is left out; the second is complete.
  const auto fb = read_free_busy(J(R"({"adresse":"a","zeiten":[{"von":1},{"von":1,"bis":2,"art":"frei"}]})"));
  ASSERT_EQ(fb.slots.size(), 1u);
  EXPECT_EQ(fb.slots[0].show_as, ShowAs::Free);
}

}  // namespace
}  // namespace orbisk_engine
