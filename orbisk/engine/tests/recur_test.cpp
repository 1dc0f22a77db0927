// Cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "orbisk/engine/recur.hpp"

#include <gtest/gtest.h>

#include "orbisk/engine/tests/python_helper.hpp"
#include "orbisk/engine/zone_rule.hpp"

namespace orbisk_engine {
namespace {

constexpr TimeMs kHour = 3'600'000;
// This is 24 elapsed hours, not a calendar day. Across a clock change, adding it shifts the local
// hour.
constexpr TimeMs kDay = 24 * kHour;

Zone berlin() { return find_zone("Europe/Berlin"); }

// The result is dereferenced unchecked, so callers must pass a date and time that can be placed in
// the zone.
TimeMs at(Zone z, int y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0) {
  return *local_to_ms(LocalDateTime{y, mo, d, h, mi, 0, 0}, z);
}

// Also unchecked: ms has to lie in the range that converts to a date.
LocalDateTime local(TimeMs ms, Zone z) { return *local_datetime_from_ms(ms, z); }

TEST(RecurLocalTime, GapsFoldsAndFailures) {
  const Zone z = berlin();
  ASSERT_NE(z, nullptr);
  // 2026-03-29 02:30 does not exist: one hour on, 03:30 CEST = 01:30 UTC.
  EXPECT_EQ(local_to_ms(LocalDateTime{2026, 3, 29, 2, 30}, z), 1774747800000);
  // 2026-10-25 02:30 exists twice: the earlier, still CEST = 00:30 UTC.
  EXPECT_EQ(local_to_ms(LocalDateTime{2026, 10, 25, 2, 30}, z), 1792888200000);
  // A whole day skipped (Samoa, end of 2011) cannot be placed.
  EXPECT_FALSE(local_to_ms(LocalDateTime{2011, 12, 30, 12, 0}, find_zone("Pacific/Apia")));
  // Impossible fields fail instead of rolling over: 30 February does not become 2 March, and hour
  // 24 does not become the next midnight.
  EXPECT_FALSE(local_to_ms(LocalDateTime{2026, 2, 30}, z));
  EXPECT_FALSE(local_to_ms(LocalDateTime{2026, 1, 1, 24}, z));
  EXPECT_FALSE(local_to_ms(LocalDateTime{40000, 1, 1}, z));
  EXPECT_FALSE(local_datetime_from_ms(INT64_MAX, z));
  EXPECT_FALSE(local_datetime_from_ms(INT64_MIN, z));
  // A null zone reads as UTC. Times before 1970 round down, so -1 ms is the last millisecond of 31
  // December 1969 and not a negative fraction of 1 January.
  EXPECT_EQ(local(-1, nullptr), (LocalDateTime{1969, 12, 31, 23, 59, 59, 999'000'000}));
  // A date stands for its local midnight: 1 March 00:00 in Berlin is 23:00 UTC on 28 February.
  EXPECT_EQ(local_date_to_ms(LocalDate{2026, 3, 1}, z), 1772319600000);
}

TEST(RecurLocalTime, ZoneStampAndOffsets) {
  const Zone z = berlin();
  EXPECT_EQ(utc_offset_minutes(at(z, 2026, 1, 10), z), 60);
  EXPECT_EQ(utc_offset_minutes(at(z, 2026, 7, 10), z), 120);
  // India is 5 hours 30 minutes ahead of UTC, so offsets cannot be kept in whole hours.
  EXPECT_EQ(utc_offset_minutes(0, find_zone("Asia/Kolkata")), 330);
  EXPECT_EQ(zone_stamp_now(z).name, "Europe/Berlin");
  EXPECT_FALSE(zone_stamp_now(nullptr).name);
}

// A daily series keeps its local time of day, so the distance between two occurrences is not
// always 24 hours. The default Recurrence is the daily rule here.
TEST(RecurExpand, DaylightSavingDays) {
  const Zone z = berlin();
  Recurrence daily;
  const TimeMs start = at(z, 2026, 3, 27, 2, 30);
  // The fifth occurrence, 31 March 02:30 CEST, comes only 95 hours after the start because an hour
  // was lost on the 29th. A window of four full days would include it; ending at 94 hours leaves
  // exactly four.
  auto s = expand_recurrence(start, kHour, daily, start, start + 4 * kDay - 2 * kHour, z);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(local(s[2], z).hour, 3);  // 29 March: 02:30 does not exist
  EXPECT_EQ(local(s[3], z).hour, 2);
  const TimeMs autumn = at(z, 2026, 10, 24, 2, 30);
  // The night of the 25th has an extra hour, so the third occurrence comes 49 hours after the
  // start, outside this window of 48.
  s = expand_recurrence(autumn, kHour, daily, autumn, autumn + 2 * kDay, z);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1], 1792888200000);  // the earlier 02:30
}

// Months without a 31st and years without 29 February are left out; the day is not moved to the
// end of the month.
TEST(RecurExpand, MonthEndsAndLeapDays) {
  const Zone z = berlin();
  Recurrence monthly{.kind = RecurrenceKind::Monthly};
  const TimeMs jan31 = at(z, 2026, 1, 31, 9);
  auto s = expand_recurrence(jan31, kHour, monthly, jan31, at(z, 2026, 9, 1), z);
  std::vector<unsigned> months;
  for (auto t : s) months.push_back(local(t, z).month);
  EXPECT_EQ(months, (std::vector<unsigned>{1, 3, 5, 7, 8}));
  // Left-out months do not use up the count. Three occurrences are 31 January, March and May; if
  // February and April were counted, only two would be listed.
  monthly.count = 3;
  EXPECT_EQ(expand_recurrence(jan31, kHour, monthly, jan31, at(z, 2027, 1, 1), z).size(), 3u);

  Recurrence yearly{.kind = RecurrenceKind::Yearly};
  const TimeMs leap = at(z, 2024, 2, 29, 8);
  s = expand_recurrence(leap, kHour, yearly, leap, at(z, 2033, 1, 1), z);
  std::vector<int> years;
  for (auto t : s) years.push_back(local(t, z).year);
  EXPECT_EQ(years, (std::vector<int>{2024, 2028, 2032}));
}

TEST(RecurExpand, Weekdays) {
  const Zone z = berlin();
  const TimeMs wed = at(z, 2026, 3, 4, 10);  // a Wednesday
  // Weekday 0 is Monday and 4 is Friday. The list is out of order, yet the results come in order
  // of time. The Wednesday start is not in the list, so it is neither returned nor counted, and
  // Monday 2 March is left out because it lies before the start, although the window covers it.
  Recurrence weekly{.weekdays = {4, 0}, .count = 3, .kind = RecurrenceKind::Weekly};
  auto s = expand_recurrence(wed, kHour, weekly, wed - 7 * kDay, wed + 30 * kDay, z);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(local(s[0], z).day, 6u);   // that Friday first
  EXPECT_EQ(local(s[1], z).day, 9u);   // then Monday
  EXPECT_EQ(local(s[2], z).day, 13u);
  // Weekday 9 does not exist and is dropped. With no weekday left, the start's own is used: 4, 11
  // and 18 March.
  weekly = Recurrence{.weekdays = {9}, .kind = RecurrenceKind::Weekly};
  s = expand_recurrence(wed, kHour, weekly, wed, wed + 15 * kDay, z);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1] - s[0], 7 * kDay);
}

TEST(RecurExpand, LimitsAndBoundaries) {
  const Zone z = berlin();
  const TimeMs start = at(z, 2026, 1, 5, 9);
  // The until time is inclusive: an occurrence starting exactly then is listed, and one
  // millisecond less removes it.
  Recurrence daily{.until = start + 2 * kDay};
  EXPECT_EQ(expand_recurrence(start, kHour, daily, start, start + 10 * kDay, z).size(), 3u);
  daily.until = start + 2 * kDay - 1;
  EXPECT_EQ(expand_recurrence(start, kHour, daily, start, start + 10 * kDay, z).size(), 2u);

  // An interval of 0 acts as 1, as the daily results below show.
  Recurrence plain{.interval = 0};
  // Zero length at the window start is listed; ending exactly there is not.
  EXPECT_EQ(expand_recurrence(start, 0, plain, start + kDay, start + kDay + 1, z).size(), 1u);
  // The second occurrence runs from one day to one day and one hour after the start, so it ends
  // just where this window begins.
  EXPECT_EQ(expand_recurrence(start, kHour, plain, start + kDay + kHour, start + kDay + kHour + 1, z).size(), 0u);
  // The window's end is exclusive: days 0, 1 and 2 are listed, and the one starting exactly at the
  // end is not.
  EXPECT_EQ(expand_recurrence(start, kHour, plain, start, start + 3 * kDay, z).size(), 3u);
  // 5000 daily occurrences would fit in the window, but the list stops at the cap.
  EXPECT_EQ(expand_recurrence(start, kHour, plain, start, start + 5000 * kDay, z).size(), kMaxOccurrences);
  // Saturating at the ends of the time range.
  plain.count = 5;
  // Start plus duration would overflow here. The end has to stay at the maximum, or it would wrap
  // to a negative time and the occurrences would seem to end before the window.
  EXPECT_EQ(expand_recurrence(start, INT64_MAX, plain, INT64_MIN, INT64_MAX, z).size(), 5u);
  EXPECT_TRUE(expand_recurrence(INT64_MAX - 5, kHour, plain, INT64_MIN, INT64_MAX, z).empty());
}

// Every second day from January 2000 to June 2026 makes about 4,800 occurrences before the window,
// so a count of 9700 is not yet used up. A skip that charged too many to the count could leave the
// list empty. The hour check shows that a series begun in winter stays at 9:00 local time in
// summer.
TEST(RecurExpand, SkippingAheadKeepsCountsExact) {
  const Zone z = berlin();
  const TimeMs start = at(z, 2000, 1, 3, 9);  // a Monday
  const TimeMs from = at(z, 2026, 6, 1), to = at(z, 2026, 7, 1);
  for (auto kind : {RecurrenceKind::Daily, RecurrenceKind::Weekly}) {
    for (std::optional<std::uint32_t> count : {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{9700}}) {
      Recurrence r{.weekdays = {1, 3}, .count = count, .interval = 2, .kind = kind};
      // The same series started inside the window would list the same days.
      auto far = expand_recurrence(start, kHour, r, from, to, z);
      EXPECT_FALSE(far.empty());
      for (auto t : far) EXPECT_EQ(local(t, z).hour, 9);
    }
  }
}

// One input for both expansions. The zone is held by name because it also goes to the Python side
// as text.
struct Case {
  std::string zone;
  TimeMs start;
  std::int64_t duration;
  Recurrence rule;
  TimeMs from, to;
};

// Expands pseudo-random rules here and in a Python checker, then compares the lists of start times
// as text. All cases go out in one batch, so Python runs once, and line i of its answer belongs to
// case i.
TEST(RecurExpand, AgreesWithDateutil) {
  const char* zones[] = {"Europe/Berlin", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe"};
  // The fixed seed gives the same cases on every run, so a reported case number can be found
  // again. It must not be zero, because the shifts and xors below would then yield zero forever.
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  auto next = [&](std::uint64_t n) {
    x ^= x << 13; x ^= x >> 7; x ^= x << 17;
    return x % n;
  };
  std::vector<Case> cases;
  for (const char* name : zones) {
    const Zone z = find_zone(name);
    ASSERT_NE(z, nullptr) << name;
    for (int i = 0; i < 70; ++i) {
      const unsigned hours[] = {0, 1, 2, 3, 12, 23};
      // Up to 2045: past 2037 the zones' footer rules take over.
      const int year = 2021 + static_cast<int>(next(25));
      // Mostly the months of clock changes, in both hemispheres.
      const unsigned months[] = {3, 4, 10, 11, 1, 2, 9};
      // Initializers in braces are evaluated from left to right, so the calls to next happen in a
      // fixed order. As plain function arguments their order would be open, and the cases could
      // differ between compilers.
      auto start = local_to_ms(LocalDateTime{year, months[next(7)], 1 + static_cast<unsigned>(next(31)),
                                             hours[next(6)], 15 * static_cast<unsigned>(next(4))}, z);
      if (!start) continue;  // the 31st of a short month
      Case c{name, *start, static_cast<std::int64_t>(std::vector<std::int64_t>{0, 1, 1800000, kDay}[next(4)]), {}, 0, 0};
      c.rule.kind = static_cast<RecurrenceKind>(next(4));
      c.rule.interval = static_cast<std::uint32_t>(next(4));
      if (c.rule.kind == RecurrenceKind::Weekly) {
        // Up to three weekdays from 0 to 7. This brings in repeated days, the invalid 7 and, when
        // n is 0, an empty list.
        for (int k = 0, n = static_cast<int>(next(4)); k < n; ++k) c.rule.weekdays.push_back(static_cast<std::uint8_t>(next(8)));
      }
      if (next(3) == 0) c.rule.count = static_cast<std::uint32_t>(1 + next(40));
      // The span grows with the period of the rule, so that windows for monthly and yearly rules
      // can still hold several occurrences.
      const TimeMs span = c.rule.kind == RecurrenceKind::Daily ? 200 * kDay
                         : c.rule.kind == RecurrenceKind::Weekly ? 500 * kDay : 2500 * kDay;
      if (next(3) == 0) c.rule.until = c.start + static_cast<TimeMs>(next(static_cast<std::uint64_t>(span)));
      // The window begins between a quarter of the span before the series start and three quarters
      // after it. Windows that open before the series are covered as well as those that cut into
      // it.
      c.from = c.start + static_cast<TimeMs>(next(static_cast<std::uint64_t>(span))) - span / 4;
      c.to = c.from + static_cast<TimeMs>(next(static_cast<std::uint64_t>(span)));
      cases.push_back(c);
    }
    // Long series that began decades before the window, where the expansion
    // skips whole periods; with and without a count.
    for (int i = 0; i < 8; ++i) {
      Case c{name, *local_to_ms(LocalDateTime{2001 + i % 4, 1 + static_cast<unsigned>(i), 3, 2, 30}, z), kHour, {}, 0, 0};
      c.rule.kind = i % 2 ? RecurrenceKind::Weekly : RecurrenceKind::Daily;
      c.rule.interval = 1 + static_cast<std::uint32_t>(i % 3);
      c.rule.weekdays = {static_cast<std::uint8_t>(i % 7), 5};
      // Cases 2, 3, 6 and 7 get a count. Daily and weekly alternate by i, so both kinds occur with
      // and without one.
      if (i % 4 >= 2) c.rule.count = 1000 + static_cast<std::uint32_t>(next(4000));
      // Even cases, which are daily, look at 2030; odd ones, which are weekly, at 2042.
      c.from = *local_to_ms(LocalDateTime{2030 + 12 * (i % 2), 3, 1}, z);
      c.to = c.from + 300 * kDay;
      cases.push_back(c);
    }
  }
  std::string in;
  for (const auto& c : cases) {
    // Each case becomes one JSON object on its own line. A missing until or count is sent as null,
    // so it stays distinct from any number.
    Json j{{"zone", c.zone}, {"start", c.start}, {"duration", c.duration}, {"kind", static_cast<int>(c.rule.kind)},
           {"interval", c.rule.interval}, {"weekdays", c.rule.weekdays},
           {"until", c.rule.until ? Json(*c.rule.until) : Json(nullptr)},
           {"count", c.rule.count ? Json(*c.rule.count) : Json(nullptr)}, {"from", c.from}, {"to", c.to}};
    in += dump_json(j) + "\n";
  }
  auto out = testing::run_python_tool("recur_check.py", in);
  if (!out) GTEST_SKIP() << "python3 with dateutil not available (apt-get install python3-dateutil)";
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // Empty lines are kept, because an empty line is the answer for a case without occurrences;
  // dropping it would shift all later answers to the wrong case. A final line break adds no line,
  // since pos then equals the size.
  while (pos < out->size()) {
    auto nl = out->find('\n', pos);
    if (nl == std::string::npos) nl = out->size();
    lines.push_back(out->substr(pos, nl - pos));
    pos = nl + 1;
  }
  // Has to stop the test, as the loop below indexes lines by case. When the checker fails, its
  // output is a single marker text, which is printed here.
  ASSERT_EQ(lines.size(), cases.size()) << *out;
  std::size_t nonempty = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    std::string ours;
    for (auto t : expand_recurrence(c.start, c.duration, c.rule, c.from, c.to, find_zone(c.zone))) {
      if (!ours.empty()) ours += ",";
      ours += std::to_string(t);
    }
    if (!ours.empty()) ++nonempty;
    EXPECT_EQ(ours, lines[i]) << "case " << i << " zone " << c.zone << " start " << c.start << " kind "
                              << static_cast<int>(c.rule.kind);
  }
  // Two empty lists agree without proving much, so more than a third of the cases must list
  // something.
  EXPECT_GT(nonempty, cases.size() / 3);
}

}  // namespace
}  // namespace orbisk_engine

namespace orbisk_engine {
namespace {

TEST(RecurZoneRule, FootersAndLaterYears) {
  // POSIX counts offsets westward, so "-1" means one hour east, 3600 seconds. The summer offset is
  // not given and is taken as one hour more, 7200.
  auto berlin = detail::parse_posix_tz("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(berlin);
  EXPECT_EQ(berlin->std_east, 3600);
  EXPECT_EQ(berlin->dst_east, 7200);
  // Names in angle brackets may hold digits and signs, which must not be read as the offset that
  // follows. Summer time here adds only half an hour.
  auto lord_howe = detail::parse_posix_tz("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0");
  ASSERT_TRUE(lord_howe);
  EXPECT_EQ(lord_howe->dst_east - lord_howe->std_east, 1800);
  auto santiago = detail::parse_posix_tz("<-04>4<-03>,M9.1.6/24,M4.1.6/24");
  ASSERT_TRUE(santiago);
  // The hour may be 24, the end of the named day: 24 * 3600 = 86400 seconds.
  EXPECT_EQ(santiago->start.time, 86400);
  EXPECT_FALSE(detail::parse_posix_tz("EST5EDT"));  // no rules: not used
  EXPECT_FALSE(detail::parse_posix_tz("x"));
  const Zone z = find_zone("Europe/Berlin");
  // Summer time in 2040 and 2100, past the listed changes.
  EXPECT_EQ(utc_offset_minutes(*local_to_ms(LocalDateTime{2040, 7, 1, 12}, z), z), 120);
  EXPECT_EQ(utc_offset_minutes(*local_to_ms(LocalDateTime{2100, 1, 1, 12}, z), z), 60);
  // The missing hour must be handled for rule-based years too: 25 March 2040 is the last Sunday of
  // the month, so 02:30 moves to 03:30.
  EXPECT_EQ(local_datetime_from_ms(*local_to_ms(LocalDateTime{2040, 3, 25, 2, 30}, z), z)->hour, 3);
}

}  // namespace
}  // namespace orbisk_engine
