#pragma once
// Local time and repeating events. Every instant is UTC milliseconds; local
// date-times belong to a time zone from the system's tzdata. A local time in
// a spring-forward gap moves one hour on; one shown twice in autumn is the
// earlier instant; one that cannot be placed even then is a failure the
// caller sees (none), never 1970 or "now".

#include <cstdint>
#include <optional>
#include <vector>

#include <date/tz.h>

#include "orbisk/engine/model.hpp"
#include "orbisk/engine/wire.hpp"

namespace orbisk_engine {

// A zone from the tz database; nullptr stands for UTC.
using Zone = const date::time_zone*;

// The computer's zone: the TZ variable when it names a known zone, else the
// system's /etc/localtime, else nullptr (UTC). Looked up on every call, so
// tests and programs may change TZ.
Zone local_zone();

// A zone by its IANA name; nullptr when unknown.
Zone find_zone(std::string_view name);

// Years the local-time functions handle (the date library's range).
inline constexpr std::int32_t kMinLocalYear = -32767;
inline constexpr std::int32_t kMaxLocalYear = 32767;

struct LocalDate {
  std::int32_t year = 1970;
  std::uint32_t month = 1;  // 1..12
  std::uint32_t day = 1;    // 1..31
  bool operator==(const LocalDate&) const = default;
};

struct LocalDateTime {
  std::int32_t year = 1970;
  std::uint32_t month = 1;
  std::uint32_t day = 1;
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  std::uint32_t second = 0;
  std::uint32_t nanosecond = 0;
  LocalDate date() const { return {year, month, day}; }
  bool operator==(const LocalDateTime&) const = default;
};

// The current UTC time, truncated to whole milliseconds.
TimeMs now_ms();

// The instant a local date-time shows in `zone`; none for an invalid date or
// time, a year outside the range, or a time that cannot be placed.
std::optional<TimeMs> local_to_ms(const LocalDateTime& t, Zone zone);
std::optional<TimeMs> local_to_ms(const LocalDateTime& t);

// Local midnight of a date.
std::optional<TimeMs> local_date_to_ms(const LocalDate& d, Zone zone);
std::optional<TimeMs> local_date_to_ms(const LocalDate& d);

// The local date-time an instant shows in `zone`; none outside the range.
std::optional<LocalDateTime> local_datetime_from_ms(TimeMs ms, Zone zone);
std::optional<LocalDateTime> local_datetime_from_ms(TimeMs ms);

// The offset of `zone` at `ms`, in whole minutes east of UTC.
std::int32_t utc_offset_minutes(TimeMs ms, Zone zone);

// The zone facts events are written with: the offset in force now and the name.
ZoneStamp zone_stamp_now(Zone zone);

inline constexpr std::size_t kMaxOccurrences = 2000;

// The starts of the occurrences of a series that overlap [from, to), ascending,
// at most kMaxOccurrences. Occurrences keep the first start's local time of
// day; date arithmetic is on local dates in `zone`. A local time that cannot
// be placed is counted as an occurrence of the series but not listed.
std::vector<TimeMs> expand_recurrence(TimeMs first_start, std::int64_t duration_ms,
                                      const Recurrence& rule, TimeMs from, TimeMs to, Zone zone);

}  // namespace orbisk_engine
