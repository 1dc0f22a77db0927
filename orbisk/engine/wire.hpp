#pragma once
// The JSON form of the mail engine's records, as the service speaks it.
//
// Readers are lenient and never fail: a missing key or a value of the wrong
// JSON type gives the field's default, unknown keys are ignored, and list
// elements that lack a required part are left out. Writers build objects whose
// members come out in ascending byte order of their keys (nlohmann's default
// object is a sorted map); `dump_json` writes them compact and in UTF-8.
//
// Sections:
//   [JSON]      parsing with limits, writing
//   [TIME]      RFC 3339 times
//   [MAIL]      persons, mailboxes, folders, conversations, messages, search
//   [DRAFTS]    drafts, uploads, rules
//   [CALENDAR]  calendars, events, attendees, recurrence, free/busy

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "orbisk/engine/model.hpp"

namespace orbisk_engine {

using Json = nlohmann::json;

// ---- [JSON] ---------------------------------------------------------------

inline constexpr std::size_t kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxJsonBytes = 64u * 1024u * 1024u;

// The value tree of `text`; none when it is not JSON, nests deeper than
// `max_depth` or is larger than kMaxJsonBytes. Never throws.
std::optional<Json> parse_json(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// Compact UTF-8 text, keys sorted, non-ASCII written as is; invalid UTF-8 in
// strings is replaced by U+FFFD instead of failing. Never throws.
std::string dump_json(const Json& value);

// ---- [TIME] ---------------------------------------------------------------

// An RFC 3339 text ("2026-03-01T08:15:00.123+01:00") as UTC milliseconds, the
// fraction below a millisecond dropped; none when the text is not of that form.
std::optional<TimeMs> parse_rfc3339(std::string_view text);

// A JSON time: an RFC 3339 string or an integer of milliseconds; floats,
// other strings and other types give none.
std::optional<TimeMs> json_to_ms(const Json& value);

// "2026-03-01T08:15:00.000Z"; "" outside the years -262144 to 262143.
std::string ms_to_wire_time(TimeMs ms);

// An optional time as its wire text, or null.
Json optional_time_json(const std::optional<TimeMs>& ms);

// ---- words ---------------------------------------------------------------

std::string_view importance_word(Importance v);
Importance importance_from_word(const Json& v);
std::string_view answer_word(Answer v);
Answer answer_from_word(const Json& v);
std::string_view show_as_word(ShowAs v);
ShowAs show_as_from_word(const Json& v);
std::string_view recurrence_kind_word(RecurrenceKind v);
std::optional<RecurrenceKind> recurrence_kind_from_word(const Json& v);
std::string_view rule_condition_word(RuleConditionKind v);
std::string_view rule_action_word(RuleActionKind v);

// ---- [MAIL] ---------------------------------------------------------------

std::optional<Person> read_person(const Json& v);
std::vector<Person> read_persons(const Json& v);
Json write_person(const Person& p);

Folder read_folder(const Json& v);
Absence read_absence(const Json& v);
// The body of the set-absence operation ("aktiv" is the service's and not written).
Json write_absence(const Absence& a);
Mailbox read_mailbox(const Json& v);
ThreadSummary read_thread_summary(const Json& v);
Attachment read_attachment(const Json& v);
Message read_message(const Json& v);
Category read_category(const Json& v);
Json write_category(const Category& c);
SearchHit read_search_hit(const Json& v);
std::optional<Contact> read_contact(const Json& v);

// ---- [DRAFTS] -------------------------------------------------------------

Upload read_upload(const Json& v);
Json write_upload(const Upload& u);
Draft read_server_draft(const Json& v);
Json write_server_draft(const Draft& d);
std::optional<RuleCondition> read_rule_condition(const Json& v);
Json write_rule_condition(const RuleCondition& c);
std::optional<RuleAction> read_rule_action(const Json& v);
Json write_rule_action(const RuleAction& a);
Rule read_rule(const Json& v);
Json write_rule(const Rule& r);

// ---- [CALENDAR] -----------------------------------------------------------

MailCalendar read_calendar(const Json& v);
// The save body of a calendar: only "name" and "farbe".
Json write_calendar(const MailCalendar& c);
std::optional<Attendee> read_attendee(const Json& v);
Json write_attendee(const Attendee& a);
std::optional<Recurrence> read_recurrence(const Json& v);
Json write_recurrence(const Recurrence& r);
std::optional<CalendarEvent> read_event(const Json& v);
std::vector<CalendarEvent> read_events(const Json& v);

// The zone facts an event is written with: the offset in force now, in whole
// minutes east of UTC, and the IANA name when the system gives one.
struct ZoneStamp {
  std::int32_t offset_minutes = 0;
  std::optional<std::string> name;
};
Json write_event(const CalendarEvent& e, const ZoneStamp& zone);
// With the computer's zone as it is now.
Json write_event(const CalendarEvent& e);

std::optional<BusySlot> read_busy_slot(const Json& v);
FreeBusy read_free_busy(const Json& v);

}  // namespace orbisk_engine
