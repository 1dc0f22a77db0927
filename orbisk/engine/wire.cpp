/*
 * Translates between the service's JSON and the engine's mail, draft and rule types, and between
 * RFC 3339 times and milliseconds since 1970. Text becomes a Json tree in parse_json, and the read
 * functions pick fields from it through the helpers in detail. Reading is lenient: a missing or
 * wrongly typed field falls back to a default or an empty optional, and list entries lacking an
 * essential value can be dropped. The write functions build objects with the same keys, so keys
 * and words must be changed on both sides together. A rule with entries that cannot be read
 * carries its original JSON along and is written back from it.
 */
#include "orbisk/engine/wire.hpp"
#include "orbisk/engine/wire_detail.hpp"
#include "shared/platform/unicode.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include <fmt/format.h>

namespace orbisk_engine {

// ---- [JSON] ---------------------------------------------------------------

namespace {
// Thrown out of the parser callback to stop parsing. It does not leave parse_json, where the
// catch-all turns it into an empty result.
struct TooDeep {};
}  // namespace

std::optional<Json> parse_json(std::string_view text, std::size_t max_depth) {
  // The length is checked before any parsing, so an oversized text costs no work; exactly
  // kMaxJsonBytes is still accepted.
  if (text.size() > kMaxJsonBytes) return std::nullopt;
  try {
    Json::parser_callback_t cb = [max_depth](int depth, Json::parse_event_t ev, Json&) {
      // The parser reports the depth of the enclosing level, so the outermost container has depth
      // 0. With max_depth 2, [[1]] is accepted and [[[1]]] is refused.
      if ((ev == Json::parse_event_t::object_start || ev == Json::parse_event_t::array_start) &&
          static_cast<std::size_t>(depth) >= max_depth) {
        // Returning false would only discard this part and let the parser go on through the rest;
        // the exception ends the work at once.
        throw TooDeep{};
      }
      return true;
    };
    return Json::parse(text.begin(), text.end(), cb, /*allow_exceptions=*/true);
  } catch (...) {
    return std::nullopt;
  }
}

std::string dump_json(const Json& value) {
  try {
    // Writes compact JSON on one line. The replace handler turns invalid UTF-8 inside strings into
    // U+FFFD, where the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (...) {
    return "null";
  }
}

// ---- [TIME] ---------------------------------------------------------------

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm,
// widened to 64 bits).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before. That puts the
  // leap day at the very end of a year, where it shifts no other month.
  y -= m <= 2;
  // Rounds down for negative years as well: y = -1 gives era -1, where plain division would give
  // 0. The year within the era thus stays between 0 and 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // The month term yields the days before a month counted from March: 0 for March, (153 + 2) / 5 =
  // 31 for April.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01 the year becomes 1969, so era 4, yoe 369,
  // doy 306 and doe 135080; 584388 + 135080 - 719468 is 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t y;
  unsigned m, d;
};

// Inverse of days_from_civil, using the same eras and March-based years.
Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days, so that the last day of a cycle stays in its own year.
  // For doe 146096 this is (146096 - 100 + 4 - 1) / 365 = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February get back the year that counting from March took from them.
  return {y + (m <= 2), m, d};
}

bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table directly.
unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Reads exactly n decimal digits, with no sign or blanks. Running past the end is a plain failure,
// so callers may probe beyond the text, and out is written only on success.
bool digits(std::string_view s, std::size_t pos, std::size_t n, unsigned& out) {
  if (pos + n > s.size()) return false;
  unsigned v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  out = v;
  return true;
}

}  // namespace

std::optional<TimeMs> parse_rfc3339(std::string_view s) {
  unsigned year = 0, mon = 0, day = 0, hour = 0, min = 0, sec = 0;
  // The length test must come before the separators are indexed. Nineteen characters cover the
  // date and time up to the seconds, so the fixed positions checked further down exist too.
  if (!digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, mon) ||
      s[7] != '-' || !digits(s, 8, 2, day)) {
    return std::nullopt;
  }
  if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
  if (!digits(s, 11, 2, hour) || s[13] != ':' || !digits(s, 14, 2, min) || s[16] != ':' ||
      !digits(s, 17, 2, sec)) {
    return std::nullopt;
  }
  // The month range is tested before days_in_month is called, which would otherwise index outside
  // its table for month 0 or 13.
  if (mon < 1 || mon > 12 || day < 1 || day > days_in_month(year, mon) || hour > 23 ||
      min > 59 || sec > 60) {
    return std::nullopt;
  }
  std::size_t pos = 19;
  std::int64_t millis = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    const std::size_t start = pos;
    int taken = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Only three digits count and the rest are skipped without rounding, so .1239 gives 123 ms.
      if (taken < 3) {
        millis = millis * 10 + (s[pos] - '0');
        ++taken;
      }
      ++pos;
    }
    if (pos == start) return std::nullopt;
    // Short fractions are filled up to milliseconds: .5 becomes 500.
    for (; taken < 3; ++taken) millis *= 10;
  }
  // A zone is required, since a local time without one does not name an instant.
  if (pos >= s.size()) return std::nullopt;
  std::int64_t offset_s = 0;
  if (s[pos] == 'Z' || s[pos] == 'z') {
    ++pos;
  } else if (s[pos] == '+' || s[pos] == '-') {
    unsigned oh = 0, om = 0;
    if (!digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
        !digits(s, pos + 4, 2, om) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    // The sign is that of the written offset, and the offset is subtracted below: 12:00+02:00 is
    // 10:00 UTC.
    offset_s = (static_cast<std::int64_t>(oh) * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return std::nullopt;
  }
  // Anything left after the zone makes the whole text invalid.
  if (pos != s.size()) return std::nullopt;
  // A leap second (":60") runs on into the next minute.
  const std::int64_t secs = days_from_civil(year, mon, day) * 86400 + hour * 3600 +
                            min * 60 + sec - offset_s;
  // The year has four digits at most, so the multiplication stays far inside 64 bits.
  return secs * 1000 + millis;
}

// Accepts a time either as RFC 3339 text or as an integer count of milliseconds; fractions,
// booleans and null give no value.
std::optional<TimeMs> json_to_ms(const Json& v) {
  if (v.is_string()) return parse_rfc3339(v.get_ref<const std::string&>());
  // Has to come before the general integer test, which also holds for unsigned numbers. Values
  // above the signed maximum are refused, as the conversion would make them negative.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<TimeMs>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return std::nullopt;
}

std::string ms_to_wire_time(TimeMs ms) {
  // Rounds down, where plain division would round towards zero. For -1 ms this gives second -1 and
  // 999 ms, hence 1969-12-31T23:59:59.999Z. Adding 1 before negating keeps the smallest 64-bit
  // value from overflowing.
  const std::int64_t secs = ms >= 0 ? ms / 1000 : -((-(ms + 1)) / 1000) - 1;
  const auto millis = static_cast<unsigned>(ms - secs * 1000);
  // The same rounding for days: second -1 falls on day -1 at second 86399 of that day.
  const std::int64_t days = secs >= 0 ? secs / 86400 : -((-(secs + 1)) / 86400) - 1;
  const auto sod = static_cast<unsigned>(secs - days * 86400);
  const Civil c = civil_from_days(days);
  // Years outside this range yield an empty string instead of a time.
  if (c.y < -262144 || c.y > 262143) return "";
  // Years outside 0 to 9999 carry a sign and at least four digits, such as -0001 or +12345.
  // parse_rfc3339 does not read that form back.
  std::string year = c.y >= 0 && c.y <= 9999 ? fmt::format("{:04}", c.y) : fmt::format("{:+05}", c.y);
  return fmt::format("{}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", year, c.m, c.d, sod / 3600,
                     sod / 60 % 60, sod % 60, millis);
}

// An unset time becomes JSON null, so the key stays present in the object being written.
Json optional_time_json(const std::optional<TimeMs>& ms) {
  if (!ms) return nullptr;
  return ms_to_wire_time(*ms);
}

// ---- field readers ---------------------------------------------------------

namespace detail {

// A key whose value is JSON null is still found, which is why some callers test for null
// themselves. The pointer refers into v and is valid only as long as v lives unchanged.
const Json* member(const Json& v, const char* key) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(key);
  return it == v.end() ? nullptr : &*it;
}

// Missing, wrongly typed and empty texts all come out as an empty string; opt_text keeps the
// difference where it matters.
std::string text(const Json& v, const char* key) {
  const Json* m = member(v, key);
  return m && m->is_string() ? m->get<std::string>() : std::string();
}

// A subject holds one line: what the service sends is shown, and what the
// compose field shows is sent, with its line breaks and controls as blanks.
std::string subject_at(const Json& v) { return platform::one_line(text(v, "betreff")); }

std::optional<std::string> opt_text(const Json& v, const char* key) {
  const Json* m = member(v, key);
  if (m && m->is_string()) return m->get<std::string>();
  return std::nullopt;
}

// Only a real JSON boolean counts; a 1 or the text "true" gives the default.
bool flag(const Json& v, const char* key, bool def) {
  const Json* m = member(v, key);
  return m && m->is_boolean() ? m->get<bool>() : def;
}

std::optional<std::uint64_t> count_value(const Json& m) {
  if (m.is_number_unsigned()) return m.get<std::uint64_t>();
  // The parser stores non-negative numbers as unsigned, so this branch serves values built in code
  // from signed integers. Negative numbers and fractions are no counts.
  if (m.is_number_integer() && m.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(m.get<std::int64_t>());
  }
  return std::nullopt;
}

std::optional<std::uint64_t> count(const Json& v, const char* key) {
  const Json* m = member(v, key);
  return m ? count_value(*m) : std::nullopt;
}

std::uint32_t count32(const Json& v, const char* key, std::uint32_t def = 0) {
  auto c = count(v, key);
  return c ? static_cast<std::uint32_t>(*c) : def;
}

std::optional<std::uint32_t> opt_count32(const Json& v, const char* key) {
  auto c = count(v, key);
  if (!c) return std::nullopt;
  return static_cast<std::uint32_t>(*c);
}

std::optional<TimeMs> time(const Json& v, const char* key) {
  const Json* m = member(v, key);
  return m ? json_to_ms(*m) : std::nullopt;
}

bool word_is(const Json& v, const char* key, std::string_view word) {
  const Json* m = member(v, key);
  return m && m->is_string() && m->get_ref<const std::string&>() == word;
}

// Keeps one result for each array element, even a malformed one, so size and order match the JSON.
// Anything but an array gives an empty list.
template <class F>
auto list(const Json& v, const char* key, F read) {
  using R = decltype(read(v));
  std::vector<R> out;
  const Json* m = member(v, key);
  if (!m || !m->is_array()) return out;
  out.reserve(m->size());
  for (const auto& e : *m) out.push_back(read(e));
  return out;
}

// Unlike list, this drops the elements for which read returns nothing, so the result can be
// shorter than the array. The element type is taken from inside the optional that read returns.
template <class F>
auto optional_list(const Json& v, const char* key, F read) {
  using R = typename decltype(read(v))::value_type;
  std::vector<R> out;
  const Json* m = member(v, key);
  if (!m || !m->is_array()) return out;
  for (const auto& e : *m) {
    if (auto r = read(e)) out.push_back(std::move(*r));
  }
  return out;
}

std::vector<std::string> texts(const Json& v, const char* key) {
  return optional_list(v, key, [](const Json& e) -> std::optional<std::string> {
    if (e.is_string()) return e.get<std::string>();
    return std::nullopt;
  });
}

}  // namespace detail

using namespace detail;

// ---- words ---------------------------------------------------------------

std::string_view importance_word(Importance v) {
  // The default branch covers Normal and any value outside the enumeration, so a word is returned
  // in every case.
  switch (v) {
    case Importance::Low: return "niedrig";
    case Importance::High: return "hoch";
    default: return "normal";
  }
}

// An unknown word or a value that is no string counts as Normal, matching the default of
// importance_word.
Importance importance_from_word(const Json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "niedrig") return Importance::Low;
    if (s == "hoch") return Importance::High;
  }
  return Importance::Normal;
}

std::string_view answer_word(Answer v) {
  switch (v) {
    case Answer::Accepted: return "zugesagt";
    case Answer::Tentative: return "vorbehalt";
    case Answer::Declined: return "abgesagt";
    default: return "offen";
  }
}

// Unknown words are read as Open, the same fallback that answer_word uses when writing.
Answer answer_from_word(const Json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "zugesagt") return Answer::Accepted;
    if (s == "vorbehalt") return Answer::Tentative;
    if (s == "abgesagt") return Answer::Declined;
  }
  return Answer::Open;
}

std::string_view show_as_word(ShowAs v) {
  switch (v) {
    case ShowAs::Free: return "frei";
    case ShowAs::Tentative: return "vorbehalt";
    case ShowAs::Away: return "abwesend";
    default: return "gebucht";
  }
}

// Shares the word "vorbehalt" with the answers but maps it to another type, so the two tables are
// not interchangeable.
ShowAs show_as_from_word(const Json& v) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "frei") return ShowAs::Free;
    if (s == "vorbehalt") return ShowAs::Tentative;
    if (s == "abwesend") return ShowAs::Away;
  }
  return ShowAs::Busy;
}

std::string_view recurrence_kind_word(RecurrenceKind v) {
  switch (v) {
    case RecurrenceKind::Weekly: return "woechentlich";
    case RecurrenceKind::Monthly: return "monatlich";
    case RecurrenceKind::Yearly: return "jaehrlich";
    default: return "taeglich";
  }
}

// Unlike the other word readers this one has no fallback, so a caller can tell an unknown kind
// from a daily one.
std::optional<RecurrenceKind> recurrence_kind_from_word(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  const auto& s = v.get_ref<const std::string&>();
  if (s == "taeglich") return RecurrenceKind::Daily;
  if (s == "woechentlich") return RecurrenceKind::Weekly;
  if (s == "monatlich") return RecurrenceKind::Monthly;
  if (s == "jaehrlich") return RecurrenceKind::Yearly;
  return std::nullopt;
}

// ---- [MAIL] ---------------------------------------------------------------

std::optional<Person> read_person(const Json& v) {
  // The address is the one required field; a person without a name is kept with an empty one.
  const Json* a = member(v, "adresse");
  if (!a || !a->is_string()) return std::nullopt;
  return Person{text(v, "name"), a->get<std::string>()};
}

std::vector<Person> read_persons(const Json& v) {
  std::vector<Person> out;
  if (!v.is_array()) return out;
  for (const auto& e : v) {
    // Entries without an address are left out, and the others keep their order.
    if (auto p = read_person(e)) out.push_back(std::move(*p));
  }
  return out;
}

Json write_person(const Person& p) {
  return Json{{"name", p.name}, {"adresse", p.address}};
}

namespace {
std::vector<Person> persons_at(const Json& v, const char* key) {
  const Json* m = member(v, key);
  return m ? read_persons(*m) : std::vector<Person>{};
}
std::optional<Person> person_at(const Json& v, const char* key) {
  const Json* m = member(v, key);
  return m ? read_person(*m) : std::nullopt;
}
Json persons_json(const std::vector<Person>& ps) {
  // Starting from an explicit array makes an empty list come out as [], where a default Json value
  // would be null.
  Json a = Json::array();
  for (const auto& p : ps) a.push_back(write_person(p));
  return a;
}
Importance importance_at(const Json& v, const char* key) {
  const Json* m = member(v, key);
  return m ? importance_from_word(*m) : Importance::Normal;
}
}  // namespace

Folder read_folder(const Json& v) {
  Folder f;
  f.id = text(v, "rolle");
  f.name = text(v, "name");
  f.unread = count32(v, "ungelesen");
  f.total = count32(v, "gesamt");
  // Derived from the id, so the id must be set first; both come from the same field.
  f.role = role_from_text(f.id);
  return f;
}

Absence read_absence(const Json& v) {
  Absence a;
  // Here "von" and "bis" are times, while in messages and thread summaries "von" is a person.
  a.from = time(v, "von");
  a.until = time(v, "bis");
  a.subject = subject_at(v);
  a.text = text(v, "text");
  a.enabled = flag(v, "an");
  a.active = flag(v, "aktiv");
  return a;
}

// Open ends are sent as null, and the subject is reduced to one line just as on reading.
Json write_absence(const Absence& a) {
  return Json{{"an", a.enabled},
              {"von", optional_time_json(a.from)},
              {"bis", optional_time_json(a.until)},
              {"betreff", platform::one_line(a.subject)},
              {"text", a.text}};
}

Mailbox read_mailbox(const Json& v) {
  Mailbox m;
  m.id = text(v, "id");
  m.address = text(v, "adresse");
  m.name = text(v, "name");
  m.shared = word_is(v, "typ", "gemeinsam");
  // Any word other than "aktiv" counts as suspended, including ones not known here. A missing
  // status leaves the default.
  if (const Json* st = member(v, "status"); st && st->is_string()) {
    m.suspended = st->get_ref<const std::string&>() != "aktiv";
  }
  m.senders = persons_at(v, "absender");
  m.signature = text(v, "signatur");
  m.folders = list(v, "ordner", read_folder);
  // The quota stays empty when it is absent, so that no quota given differs from a quota of zero;
  // used space has no such distinction.
  m.quota_mb = opt_count32(v, "kontingent_mb");
  m.used_bytes = count(v, "belegt_bytes").value_or(0);
  if (const Json* ab = member(v, "abwesenheit")) m.absence = read_absence(*ab);
  m.rules = list(v, "regeln", read_rule);
  // Works like the status: only one word means not external, and a missing field leaves the
  // default.
  if (const Json* art = member(v, "art"); art && art->is_string()) {
    m.external = art->get_ref<const std::string&>() != "talvo";
  }
  m.provider = text(v, "anbieter");
  // The error text is taken only while the status reports a failure, so a leftover text beside
  // another status is ignored.
  if (const Json* sync = member(v, "sync"); sync && sync->is_object() && word_is(*sync, "status", "fehler")) {
    m.sync_error = text(*sync, "fehler");
  }
  return m;
}

ThreadSummary read_thread_summary(const Json& v) {
  ThreadSummary t;
  t.id = text(v, "id");
  t.subject = subject_at(v);
  t.preview = text(v, "vorschau");
  // A summary without a readable date gets 0, the start of 1970.
  t.date = time(v, "am").value_or(0);
  t.unread = count32(v, "ungelesen");
  t.count = count32(v, "anzahl", 1);
  // A thread holds at least one message, so a reported 0 is raised to 1, the same value a missing
  // count gets.
  if (t.count == 0) t.count = 1;
  t.participants = persons_at(v, "mit");
  t.from = person_at(v, "von");
  t.own = flag(v, "eigen");
  t.has_attachment = flag(v, "anhang");
  t.flagged = flag(v, "markiert");
  t.pinned = flag(v, "angeheftet");
  t.failed = flag(v, "fehler");
  t.categories = texts(v, "kategorien");
  t.importance = importance_at(v, "wichtigkeit");
  t.draft_id = opt_text(v, "entwurf_id");
  t.snoozed_until = time(v, "zurueckgestellt_bis");
  t.invitation = flag(v, "einladung");
  return t;
}

Attachment read_attachment(const Json& v) {
  Attachment a;
  a.id = text(v, "id");
  a.name = text(v, "name");
  a.mime_type = text(v, "typ");
  a.size = count(v, "groesse").value_or(0);
  a.is_inline = flag(v, "inline");
  a.content_id = opt_text(v, "cid");
  return a;
}

namespace {

Delivery read_delivery(const Json& v) {
  Delivery d;
  if (const Json* st = member(v, "status"); st && st->is_string()) {
    const auto& s = st->get_ref<const std::string&>();
    // Waiting and scheduled mail share one state. Words not listed leave the state at the default
    // of Delivery.
    if (s == "wartet" || s == "geplant") d.state = DeliveryState::Pending;
    else if (s == "teilweise") d.state = DeliveryState::Partial;
    else if (s == "fehler") d.state = DeliveryState::Failed;
  }
  d.failures = list(v, "fehler", [](const Json& e) {
    return DeliveryFailure{text(e, "adresse"), text(e, "antwort")};
  });
  return d;
}

// Returns nothing when the kind is unknown or either time is missing or unreadable, so an
// invitation that exists has a known kind and both times.
std::optional<Invitation> read_invitation(const Json& v) {
  Invitation inv;
  const Json* art = member(v, "art");
  if (!art || !art->is_string()) return std::nullopt;
  const auto& a = art->get_ref<const std::string&>();
  if (a == "anfrage") {
    inv.kind = InvitationKind::Request;
  } else if (a == "absage") {
    inv.kind = InvitationKind::Cancellation;
  } else if (a == "antwort") {
    inv.kind = InvitationKind::Reply;
    const Json* from = member(v, "antwort_von");
    // A reply that does not say how it was answered counts as Open.
    inv.reply_answer = from ? answer_from_word(*from) : Answer::Open;
  } else {
    return std::nullopt;
  }
  auto start = time(v, "beginn");
  auto end = time(v, "ende");
  if (!start || !end) return std::nullopt;
  inv.start = *start;
  inv.end = *end;
  inv.title = text(v, "titel");
  inv.all_day = flag(v, "ganztaegig");
  inv.location = text(v, "ort");
  inv.organizer = person_at(v, "organisator");
  inv.event_id = opt_text(v, "termin_id");
  // This is the user's own answer, unlike "antwort_von" above, which holds the answer given in a
  // reply.
  if (const Json* m = member(v, "antwort")) inv.my_answer = answer_from_word(*m);
  inv.series = flag(v, "serie");
  return inv;
}

// A soft failure counts as a failure, while a missing or unknown result does not.
bool failing_auth_word(const Json& v, const char* key) {
  return word_is(v, key, "fail") || word_is(v, key, "softfail");
}

}  // namespace

Message read_message(const Json& v) {
  Message m;
  m.id = text(v, "id");
  m.mailbox_id = text(v, "postfach_id");
  m.thread_id = text(v, "faden_id");
  m.folder = text(v, "rolle");
  m.subject = subject_at(v);
  m.from = person_at(v, "von");
  m.to = persons_at(v, "an");
  m.cc = persons_at(v, "cc");
  m.bcc = persons_at(v, "bcc");
  m.reply_to = persons_at(v, "antwort_an");
  m.date = time(v, "am").value_or(0);
  m.preview = text(v, "vorschau");
  m.text = text(v, "text");
  m.has_html = flag(v, "hat_html");
  m.attachments = list(v, "anhaenge", read_attachment);
  m.read = flag(v, "gelesen");
  m.flagged = flag(v, "markiert");
  m.answered = flag(v, "beantwortet");
  m.forwarded = flag(v, "weitergeleitet");
  m.pinned = flag(v, "angeheftet");
  // Either sign is enough: the flag for own mail or the outgoing direction.
  m.outgoing = flag(v, "eigen") || word_is(v, "richtung", "aus");
  // An explicit null means that there is no delivery report; without this test it would produce an
  // empty one.
  if (const Json* z = member(v, "zustellung"); z && !z->is_null()) m.delivery = read_delivery(*z);
  if (const Json* auth = member(v, "auth"); auth && auth->is_object()) {
    // Both checks must fail before a message is marked. Forwarding alone often breaks spf, and
    // that should not be enough.
    m.suspicious = failing_auth_word(*auth, "spf") && failing_auth_word(*auth, "dmarc");
  }
  if (const Json* spam = member(v, "spam"); spam && spam->is_object()) m.spam = flag(*spam, "ist");
  m.categories = texts(v, "kategorien");
  m.importance = importance_at(v, "wichtigkeit");
  if (const Json* f = member(v, "nachverfolgung"); f && !f->is_null()) {
    // A follow-up may exist without a due date, so the object's presence sets it and not the date.
    m.follow_up = FollowUp{time(*f, "faellig"), flag(*f, "erledigt")};
  }
  m.receipt_requested = flag(v, "lesebestaetigung");
  // No null test is needed here, because read_invitation returns nothing for a value without a
  // kind.
  if (const Json* inv = member(v, "einladung")) m.invitation = read_invitation(*inv);
  return m;
}

Category read_category(const Json& v) {
  return Category{text(v, "name"), static_cast<std::uint8_t>(count(v, "farbe").value_or(0))};
}

Json write_category(const Category& c) {
  return Json{{"farbe", c.color}, {"name", c.name}};
}

SearchHit read_search_hit(const Json& v) {
  SearchHit h;
  h.id = text(v, "id");
  h.mailbox_id = text(v, "postfach_id");
  h.thread_id = text(v, "faden_id");
  h.folder = text(v, "rolle");
  h.subject = subject_at(v);
  h.from = person_at(v, "von");
  h.to = persons_at(v, "an");
  h.date = time(v, "am").value_or(0);
  h.preview = text(v, "vorschau");
  h.outgoing = word_is(v, "richtung", "aus");
  h.excerpt = opt_text(v, "fundstelle");
  // An empty excerpt is treated as none, so callers have a single case to test.
  if (h.excerpt && h.excerpt->empty()) h.excerpt.reset();
  h.marks = optional_list(v, "marken", [](const Json& e) -> std::optional<std::pair<std::uint64_t, std::uint64_t>> {
    // A mark needs two non-negative integers. Further elements are ignored, and a malformed mark
    // is dropped without affecting the others.
    if (!e.is_array() || e.size() < 2) return std::nullopt;
    auto a = count_value(e[0]);
    auto b = count_value(e[1]);
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
  });
  return h;
}

std::optional<Contact> read_contact(const Json& v) {
  auto p = read_person(v);
  if (!p) return std::nullopt;
  // An entry with an address but a missing or unknown kind is kept as Other.
  Contact c{std::move(*p), ContactKind::Other};
  if (word_is(v, "art", "kontakt")) c.kind = ContactKind::Saved;
  else if (word_is(v, "art", "gemeinsam")) c.kind = ContactKind::Shared;
  return c;
}

// ---- [DRAFTS] -------------------------------------------------------------

Upload read_upload(const Json& v) {
  return Upload{text(v, "id"), text(v, "name"), count(v, "groesse").value_or(0)};
}

Json write_upload(const Upload& u) {
  return Json{{"groesse", u.size}, {"id", u.id}, {"name", u.name}};
}

namespace {
// The fallback word stands for a plain reply. read_server_draft leaves the kind at its default for
// that word, so the default in Reference has to match.
std::string_view reference_word(ReferenceKind k) {
  switch (k) {
    case ReferenceKind::ReplyAll: return "allen";
    case ReferenceKind::Forward: return "weiter";
    default: return "antwort";
  }
}
}  // namespace

Draft read_server_draft(const Json& v) {
  Draft d;
  d.id = text(v, "id");
  d.mailbox_id = text(v, "postfach_id");
  // In a draft the sender is plain text, not a person object as in a message.
  d.from = text(v, "von");
  d.to = persons_at(v, "an");
  d.cc = persons_at(v, "cc");
  d.bcc = persons_at(v, "bcc");
  d.subject = subject_at(v);
  d.text = text(v, "text");
  d.attachments = list(v, "anhaenge", read_upload);
  // write_server_draft writes null for a draft without a reference, so null must read as none and
  // not as an empty reference.
  if (const Json* b = member(v, "bezug"); b && !b->is_null()) {
    Reference r;
    r.message_id = text(*b, "nachricht_id");
    if (word_is(*b, "art", "allen")) r.kind = ReferenceKind::ReplyAll;
    else if (word_is(*b, "art", "weiter")) r.kind = ReferenceKind::Forward;
    d.reference = std::move(r);
  }
  d.importance = importance_at(v, "wichtigkeit");
  d.send_at = time(v, "senden_am");
  d.receipt = flag(v, "lesebestaetigung");
  d.no_signature = flag(v, "ohne_signatur");
  // Missing means true here, unlike the other flags of a draft.
  d.keep_attachments = flag(v, "anhaenge_mitnehmen", true);
  d.changed = time(v, "geaendert_am").value_or(0);
  return d;
}

// The draft's id and its time of change are read from the service but not written into this
// object.
Json write_server_draft(const Draft& d) {
  Json o = Json::object();
  o["postfach_id"] = d.mailbox_id;
  o["von"] = d.from;
  o["an"] = persons_json(d.to);
  o["cc"] = persons_json(d.cc);
  o["bcc"] = persons_json(d.bcc);
  // Line breaks are removed here as well, since the subject may have been edited after reading.
  o["betreff"] = platform::one_line(d.subject);
  o["text"] = d.text;
  Json att = Json::array();
  for (const auto& u : d.attachments) att.push_back(write_upload(u));
  o["anhaenge"] = std::move(att);
  if (d.reference) {
    o["bezug"] = Json{{"art", reference_word(d.reference->kind)},
                      {"nachricht_id", d.reference->message_id}};
  } else {
    // The key is written even without a reference, with null standing for none.
    o["bezug"] = nullptr;
  }
  o["wichtigkeit"] = importance_word(d.importance);
  o["senden_am"] = optional_time_json(d.send_at);
  o["lesebestaetigung"] = d.receipt;
  o["ohne_signatur"] = d.no_signature;
  o["anhaenge_mitnehmen"] = d.keep_attachments;
  o["zitat"] = true;
  return o;
}

std::string_view rule_condition_word(RuleConditionKind v) {
  // The order must follow the values of RuleConditionKind, because the value is the index. The
  // mask keeps any value inside the eight entries.
  static constexpr std::string_view kWords[] = {"von",    "an",      "betreff",     "text",
                                                "anhang", "wichtig", "nur_an_mich", "in_cc"};
  return kWords[static_cast<std::size_t>(v) & 7];
}

std::string_view rule_action_word(RuleActionKind v) {
  static constexpr std::string_view kWords[] = {"verschieben", "gelesen",  "markieren",
                                                "anheften",    "kategorie", "loeschen",
                                                "weiterleiten"};
  const auto i = static_cast<std::size_t>(v);
  // Seven entries do not fit a bit mask, so the range is tested, and a value outside it gives the
  // first word.
  return i < 7 ? kWords[i] : kWords[0];
}

std::optional<RuleCondition> read_rule_condition(const Json& v) {
  const Json* art = member(v, "art");
  if (!art || !art->is_string()) return std::nullopt;
  // Searches the same words that writing uses, so both directions stay in step. A new kind needs a
  // new word, a higher bound here and a check of the limit for kinds with a text.
  for (std::uint8_t k = 0; k < 8; ++k) {
    const auto kind = static_cast<RuleConditionKind>(k);
    if (art->get_ref<const std::string&>() == rule_condition_word(kind)) {
      RuleCondition c{kind, {}};
      // Only the first four kinds carry a text; for the others a value sent along is ignored.
      if (k <= 3) c.value = text(v, "wert");
      return c;
    }
  }
  return std::nullopt;
}

Json write_rule_condition(const RuleCondition& c) {
  // Must agree with the limit in read_rule_condition. Kinds without a text are written with an
  // empty value, whatever the object holds.
  const bool has_text = static_cast<std::uint8_t>(c.kind) <= 3;
  return Json{{"art", rule_condition_word(c.kind)}, {"wert", has_text ? c.value : std::string()}};
}

namespace {
// Named one by one because the kinds with a text are not adjacent, so a simple limit as for
// conditions would not work. Reading and writing both use it.
bool action_has_text(RuleActionKind k) {
  return k == RuleActionKind::Move || k == RuleActionKind::SetCategory || k == RuleActionKind::ForwardTo;
}
}  // namespace

std::optional<RuleAction> read_rule_action(const Json& v) {
  const Json* art = member(v, "art");
  if (!art || !art->is_string()) return std::nullopt;
  // The bound equals the number of action words. Going further would compare against the first
  // word again, which is the fallback for values out of range.
  for (std::uint8_t k = 0; k < 7; ++k) {
    const auto kind = static_cast<RuleActionKind>(k);
    if (art->get_ref<const std::string&>() == rule_action_word(kind)) {
      RuleAction a{kind, {}};
      if (action_has_text(kind)) a.value = text(v, "wert");
      return a;
    }
  }
  return std::nullopt;
}

Json write_rule_action(const RuleAction& a) {
  return Json{{"art", rule_action_word(a.kind)}, {"wert", action_has_text(a.kind) ? a.value : std::string()}};
}

Rule read_rule(const Json& v) {
  Rule r;
  r.id = text(v, "id");
  r.name = text(v, "name");
  // A rule that does not say whether it is on counts as on.
  r.enabled = flag(v, "an", true);
  r.conditions = optional_list(v, "bedingungen", read_rule_condition);
  r.actions = optional_list(v, "aktionen", read_rule_action);
  r.stop = flag(v, "stopp");
  // An entry this client cannot read would be lost on the next save.
  const auto has_unknown = [&](const char* key, auto read) {
    const Json* list = member(v, key);
    if (!list || !list->is_array()) return false;
    // The lists above have already dropped unreadable entries without a trace, so the raw arrays
    // are gone through a second time with the same readers.
    return std::any_of(list->begin(), list->end(), [&](const Json& e) { return !read(e).has_value(); });
  };
  // One unreadable condition or action is enough to keep the whole rule as JSON, including the
  // parts that were read.
  if (has_unknown("bedingungen", read_rule_condition) || has_unknown("aktionen", read_rule_action))
    r.kept_json = dump_json(v);
  return r;
}

Json write_rule(const Rule& r) {
  // Kept JSON takes precedence over the fields, so changes to the name, the switch or the lists of
  // such a rule do not reach the output. The fields are used when nothing was kept or the kept
  // text is not a JSON object.
  if (!r.kept_json.empty())
    if (auto kept = parse_json(r.kept_json); kept && kept->is_object()) return *kept;
  Json conds = Json::array();
  for (const auto& c : r.conditions) conds.push_back(write_rule_condition(c));
  Json acts = Json::array();
  for (const auto& a : r.actions) acts.push_back(write_rule_action(a));
  return Json{{"id", r.id},           {"name", r.name},
              {"an", r.enabled},      {"stopp", r.stop},
              {"bedingungen", conds}, {"aktionen", acts}};
}

}  // namespace orbisk_engine
