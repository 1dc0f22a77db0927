/*
 * Converts between UTC milliseconds and local dates, and expands a recurrence rule into the starts
 * whose occurrences overlap a window. Both directions use the zone's listed clock changes and,
 * beyond the last of them, the footer rule that zone_tail caches for each zone. Expansion steps
 * through local days and sends each candidate day through place(), so a 09:00 series stays at
 * 09:00 when the offset changes. A null zone counts as UTC. Exceptions from the zone library are
 * caught here and become an empty result, a null zone or a zero offset.
 */
#include "orbisk/engine/recur.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>

#include "orbisk/engine/zone_rule.hpp"

namespace orbisk_engine {

namespace {

using std::chrono::seconds;
using Days = date::days;

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kMsPerWeek = 7 * kMsPerDay;

// Days since 1970-01-01 of the first and last day the local functions handle.
std::int64_t min_day() {
  static const std::int64_t d =
      date::sys_days{date::year{kMinLocalYear} / 1 / 1}.time_since_epoch().count();
  return d;
}
std::int64_t max_day() {
  static const std::int64_t d =
      date::sys_days{date::year{kMaxLocalYear} / 12 / 31}.time_since_epoch().count();
  return d;
}

// Rounds towards minus infinity, where plain division rounds towards zero. Times before 1970 need
// this: -1 ms belongs to second -1, not to second 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Clamps at the end of the range, so a huge duration reads as "ends after everything" instead of
// wrapping into the past.
TimeMs saturating_add(TimeMs a, std::int64_t b) {
  TimeMs r;
  if (__builtin_add_overflow(a, b, &r)) {
    return b > 0 ? std::numeric_limits<TimeMs>::max() : std::numeric_limits<TimeMs>::min();
  }
  return r;
}

// Where a zone's listed clock changes end and the rule of its footer takes
// over (see zone_rule.hpp).
struct ZoneTail {
  std::optional<detail::PosixTz> rule;
  std::int64_t from_utc = std::numeric_limits<std::int64_t>::max();
};

// The lock is held while a missing entry is built, so each zone is worked out once. The returned
// reference stays valid after unlocking because map nodes do not move and entries are neither
// changed nor erased.
const ZoneTail& zone_tail(Zone zone) {
  static std::mutex lock;  // guards `tails`
  static std::map<Zone, ZoneTail> tails;
  std::lock_guard g(lock);
  auto it = tails.find(zone);
  if (it != tails.end()) return it->second;
  ZoneTail tail;
  try {
    tail.rule = detail::zone_footer(zone->name());
    if (tail.rule) {
      // The last listed period is the one still in force far in the future.
      const auto far = date::sys_days{date::year{2400} / 1 / 1};
      tail.from_utc = zone->get_info(date::sys_seconds{far}).begin.time_since_epoch().count();
    }
  } catch (...) {
    // Resets both fields, as the rule may already be set while from_utc is not. The empty tail is
    // cached as well, so the lookup is not tried again and the listed changes stay in use.
    tail = ZoneTail{};
  }
  return tails.emplace(zone, tail).first->second;
}

// The UTC second of a local second, by the zone's rule for folds; none in a gap.
std::optional<std::int64_t> place_second(std::int64_t local_sec, Zone zone) {
  if (!zone) return local_sec;
  // The left side is local time and the right side UTC. The two days of margin exceed any zone
  // offset, so a time near the handover still goes to the listed changes.
  if (const ZoneTail& tail = zone_tail(zone); tail.rule && local_sec > tail.from_utc + 2 * 86400) {
    return detail::posix_place(*tail.rule, local_sec);
  }
  const date::local_seconds ls{seconds{local_sec}};
  date::local_info info;
  try {
    info = zone->get_info(ls);
  } catch (...) {
    return std::nullopt;
  }
  switch (info.result) {
    case date::local_info::unique:
    case date::local_info::ambiguous:
      // In a fold, `first` is the rule in force before the change: its larger
      // offset gives the earlier of the two instants.
      return local_sec - info.first.offset.count();
    default:
      return std::nullopt;
  }
}

std::int64_t offset_seconds_at(std::int64_t utc_sec, Zone zone) {
  if (!zone) return 0;
  if (const ZoneTail& tail = zone_tail(zone); tail.rule && utc_sec >= tail.from_utc) {
    return detail::posix_offset(*tail.rule, utc_sec);
  }
  try {
    return zone->get_info(date::sys_seconds{seconds{utc_sec}}).offset.count();
  } catch (...) {
    return 0;
  }
}

// A local date as days since the epoch; none when invalid or out of range.
std::optional<std::int64_t> days_of(const LocalDate& d) {
  if (d.year < kMinLocalYear || d.year > kMaxLocalYear || d.month < 1 || d.month > 12 || d.day < 1) {
    return std::nullopt;
  }
  const date::year_month_day ymd{date::year{d.year}, date::month{d.month}, date::day{d.day}};
  // ok() knows the month lengths, so 2023-02-29 gives none. Monthly and yearly expansion relies on
  // this to find the months without the wanted day.
  if (!ymd.ok()) return std::nullopt;
  return date::sys_days{ymd}.time_since_epoch().count();
}

LocalDate date_of(std::int64_t days) {
  const date::year_month_day ymd{date::sys_days{Days{days}}};
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
          static_cast<unsigned>(ymd.day())};
}

// The time of day of a local date-time, kept apart from the date.
struct TimeOfDay {
  std::int64_t second_of_day = 0;
  std::uint32_t nanosecond = 0;
};

std::optional<TimeMs> place(std::int64_t days, const TimeOfDay& tod, Zone zone) {
  const std::int64_t local_sec = days * 86400 + tod.second_of_day;
  auto utc = place_second(local_sec, zone);
  // A time inside a gap moves one hour on: where clocks jump from 02:00 to 03:00, 02:30 becomes
  // 03:30. If that is still not a valid time, there is no result.
  if (!utc) utc = place_second(local_sec + 3600, zone);
  if (!utc) return std::nullopt;
  return *utc * 1000 + tod.nanosecond / 1'000'000;
}

}  // namespace

Zone find_zone(std::string_view name) {
  try {
    return date::locate_zone(name);
  } catch (...) {
    return nullptr;
  }
}

// A TZ value that names no known zone falls through to the system's zone. The result may be null,
// which the conversions read as UTC.
Zone local_zone() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string_view name = tz;
    if (name.front() == ':') name.remove_prefix(1);
    if (Zone z = find_zone(name)) return z;
  }
  try {
    return date::current_zone();
  } catch (...) {
    return nullptr;
  }
}

TimeMs now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<TimeMs> local_to_ms(const LocalDateTime& t, Zone zone) {
  // A leap second written as 60 is refused too.
  if (t.hour > 23 || t.minute > 59 || t.second > 59 || t.nanosecond > 999'999'999) return std::nullopt;
  const auto days = days_of(t.date());
  if (!days) return std::nullopt;
  return place(*days, {t.hour * 3600 + t.minute * 60 + t.second, t.nanosecond}, zone);
}

std::optional<TimeMs> local_to_ms(const LocalDateTime& t) { return local_to_ms(t, local_zone()); }

std::optional<TimeMs> local_date_to_ms(const LocalDate& d, Zone zone) {
  return local_to_ms(LocalDateTime{d.year, d.month, d.day, 0, 0, 0, 0}, zone);
}

std::optional<TimeMs> local_date_to_ms(const LocalDate& d) { return local_date_to_ms(d, local_zone()); }

std::optional<LocalDateTime> local_datetime_from_ms(TimeMs ms, Zone zone) {
  const std::int64_t utc_sec = floor_div(ms, 1000);
  // Well inside the 64-bit range: seconds of +-32767 years are about 1e12.
  if (utc_sec < (min_day() + 1) * 86400 || utc_sec > (max_day() - 1) * 86400) return std::nullopt;
  // The floored second makes this remainder 0 to 999 ms even before 1970: for ms = -1 it is 999.
  const auto nanos = static_cast<std::uint32_t>((ms - utc_sec * 1000) * 1'000'000);
  const std::int64_t local_sec = utc_sec + offset_seconds_at(utc_sec, zone);
  const std::int64_t days = floor_div(local_sec, 86400);
  if (days < min_day() || days > max_day()) return std::nullopt;
  const std::int64_t sod = local_sec - days * 86400;
  const LocalDate d = date_of(days);
  return LocalDateTime{d.year,
                       d.month,
                       d.day,
                       static_cast<std::uint32_t>(sod / 3600),
                       static_cast<std::uint32_t>(sod / 60 % 60),
                       static_cast<std::uint32_t>(sod % 60),
                       nanos};
}

std::optional<LocalDateTime> local_datetime_from_ms(TimeMs ms) {
  return local_datetime_from_ms(ms, local_zone());
}

std::int32_t utc_offset_minutes(TimeMs ms, Zone zone) {
  // Rounds down for offsets with odd seconds: -2670 seconds gives -45 minutes.
  return static_cast<std::int32_t>(floor_div(offset_seconds_at(floor_div(ms, 1000), zone), 60));
}

ZoneStamp zone_stamp_now(Zone zone) {
  ZoneStamp z;
  z.offset_minutes = utc_offset_minutes(now_ms(), zone);
  if (zone) z.name = std::string(zone->name());
  return z;
}

// ---- expansion -------------------------------------------------------------

namespace {

// Applies the stop conditions to one candidate and lists it when it overlaps
// the window. Returns false when the expansion ends.
struct Expander {
  TimeMs from, to;
  std::int64_t width;
  std::optional<TimeMs> until;
  std::optional<std::uint64_t> limit;
  TimeOfDay tod;
  Zone zone;
  std::uint64_t counted = 0;
  std::vector<TimeMs> out;

  // Days must arrive in ascending order, because the first start at or past `to`, or after
  // `until`, ends the whole expansion. A start equal to `until` still counts. Occurrences before
  // the window use up the limit without being listed, and so does a day for which place() finds no
  // time.
  bool candidate(std::int64_t days) {
    if (days < min_day() || days > max_day()) return false;
    if (limit && counted >= *limit) return false;
    const auto s = place(days, tod, zone);
    if (s) {
      if (*s >= to) return false;
      if (until && *s > *until) return false;
      if (saturating_add(*s, width) > from) out.push_back(*s);
      if (out.size() >= kMaxOccurrences) return false;
    }
    ++counted;
    return true;
  }
};

}  // namespace

std::vector<TimeMs> expand_recurrence(TimeMs first_start, std::int64_t duration_ms,
                                      const Recurrence& rule, TimeMs from, TimeMs to, Zone zone) {
  const auto first = local_datetime_from_ms(first_start, zone);
  if (!first) return {};
  // The dereference holds because local_datetime_from_ms only returns dates within the range
  // days_of accepts.
  const std::int64_t d0 = *days_of(first->date());
  const std::uint64_t n = std::max<std::uint32_t>(rule.interval, 1);

  Expander ex;
  ex.from = from;
  ex.to = to;
  // An event without length gets 1 ms, so one that starts exactly at `from` still overlaps the
  // window.
  ex.width = duration_ms < 2 ? 1 : duration_ms;
  ex.until = rule.until;
  if (rule.count) ex.limit = *rule.count;
  ex.tod = {first->hour * 3600 + first->minute * 60 + first->second, first->nanosecond};
  ex.zone = zone;

  // Gap between the first occurrence's end and the window, for skipping ahead
  // over periods that cannot reach the window.
  const TimeMs first_end = saturating_add(first_start, ex.width);
  const std::int64_t gap = first_end < from ? (from - first_end < 0 ? std::numeric_limits<std::int64_t>::max() : from - first_end) : 0;

  switch (rule.kind) {
    case RecurrenceKind::Daily: {
      std::uint64_t k = 0;
      // Leaves a day of slack, since clock changes shift an occurrence against whole 24-hour
      // steps. With a gap of 10 days and an interval of 3, k = (10 - 1) / 3 = 3, so the search
      // begins 9 days after the first start.
      if (gap >= 2 * kMsPerDay) k = static_cast<std::uint64_t>(gap / kMsPerDay - 1) / n;
      // Every skipped period is one occurrence of the series.
      ex.counted = k;
      for (;; ++k) {
        const std::uint64_t offset = n * k;
        if (offset > static_cast<std::uint64_t>(max_day() - min_day())) break;
        if (!ex.candidate(d0 + static_cast<std::int64_t>(offset))) break;
      }
      break;
    }
    case RecurrenceKind::Weekly: {
      std::vector<std::uint8_t> days;
      for (auto d : rule.weekdays) {
        if (d < 7) days.push_back(d);
      }
      // 1970-01-01 was a Thursday (weekday 3 counted from Monday).
      const auto wd0 = static_cast<std::uint8_t>(((d0 % 7) + 7 + 3) % 7);
      if (days.empty()) days.push_back(wd0);
      // Sorting gives candidate() its ascending days, and dropping duplicates keeps a weekday
      // named twice from being listed and counted twice.
      std::sort(days.begin(), days.end());
      days.erase(std::unique(days.begin(), days.end()), days.end());
      // Weeks are stepped from the Monday of the first week, so with an interval of 2 all chosen
      // weekdays fall in the same alternate weeks.
      const std::int64_t monday0 = d0 - wd0;

      std::uint64_t g = 0;
      if (gap >= 14 * kMsPerDay) g = static_cast<std::uint64_t>(gap / kMsPerWeek - 1) / n;
      if (g > 0) {
        const auto in_first = static_cast<std::uint64_t>(
            std::count_if(days.begin(), days.end(), [&](std::uint8_t d) { return d >= wd0; }));
        // The first week counts only weekdays from the start day on, the later skipped weeks count
        // in full. Starting on a Wednesday with Monday, Wednesday and Friday chosen, g = 3 gives 2
        // + 2 * 3 = 8 occurrences already used.
        ex.counted = in_first + (g - 1) * days.size();
      }
      for (bool go = true; go; ++g) {
        const std::uint64_t week_offset = 7 * n * g;
        if (n * g > static_cast<std::uint64_t>(max_day() - min_day()) / 7) break;
        for (auto d : days) {
          const std::int64_t day = monday0 + static_cast<std::int64_t>(week_offset) + d;
          // Weekdays before the first start are not part of the series, so they are passed over
          // without being counted.
          if (day < d0) continue;
          if (!ex.candidate(day)) {
            go = false;
            break;
          }
        }
      }
      break;
    }
    case RecurrenceKind::Monthly:
    case RecurrenceKind::Yearly: {
      const std::uint64_t step = rule.kind == RecurrenceKind::Monthly ? n : 12 * n;
      // Numbering months in one row carries over year ends: November 2024 is 24298, three months
      // on is 24301, which splits into year 2025 and month 2.
      const std::int64_t month0 = static_cast<std::int64_t>(first->year) * 12 + (first->month - 1);
      for (std::uint64_t k = 0; k <= 4800; ++k) {
        const std::uint64_t add = step * k;
        if (add > static_cast<std::uint64_t>(kMaxLocalYear - kMinLocalYear + 1) * 12) break;
        const std::int64_t month_index = month0 + static_cast<std::int64_t>(add);
        const std::int64_t y = floor_div(month_index, 12);
        const auto m = static_cast<std::uint32_t>(month_index - y * 12 + 1);
        if (y > kMaxLocalYear) break;
        const auto day = days_of(LocalDate{static_cast<std::int32_t>(y), m, first->day});
        // A series on the 31st has no occurrence in April, and one on 29 February exists only in
        // leap years. Such periods never reach candidate(), so they do not use up the rule's
        // count.
        if (!day) continue;  // no such day in that month: the period is passed over
        if (!ex.candidate(*day)) break;
      }
      break;
    }
  }
  return std::move(ex.out);
}

}  // namespace orbisk_engine
