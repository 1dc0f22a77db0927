#pragma once
// The rule a zone follows after the last clock change its tzdata file lists.
// The system's tzdata lists changes only up to 2037 and states the rule for
// later years in a POSIX TZ footer ("CET-1CEST,M3.5.0,M10.5.0/3"), which the
// date library does not read; without it summer time would end in 2037.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orbisk_engine::detail {

struct PosixDate {
  char kind = 'M';  // 'M' month.week.weekday, 'J' day 1..365 without Feb 29, 'N' day 0..365
  int month = 0, week = 0, weekday = 0;
  int day = 0;
  std::int64_t time = 7200;  // seconds after local midnight, may be negative or past a day
};

struct PosixTz {
  std::int64_t std_east = 0;  // seconds east of UTC
  std::int64_t dst_east = 0;
  bool has_dst = false;
  PosixDate start, end;
};

// A footer such as "EST5EDT,M3.2.0,M11.1.0"; none when it cannot be read.
std::optional<PosixTz> parse_posix_tz(std::string_view text);

// The offset east of UTC in force at a UTC second under the rule.
std::int64_t posix_offset(const PosixTz& tz, std::int64_t utc_sec);

// The UTC second a local second shows under the rule: the earlier of two,
// none in a gap.
std::optional<std::int64_t> posix_place(const PosixTz& tz, std::int64_t local_sec);

// The footer of a zone's tzdata file, read once per zone; none when the file
// has no footer with summer time.
std::optional<PosixTz> zone_footer(std::string_view zone_name);

}  // namespace orbisk_engine::detail
