/*
 * Checks the calendar's date arithmetic twice: against answers computed by a python script, and
 * against a few dates fixed by hand. The parameterised test sends the script one line per pair of
 * date and view, then reads the answers back in the same order and compares each with what the C++
 * functions return. Both sides must work in the same zone, which the C++ side takes from TZ and
 * the script from the first line of its input. Without a usable python that comparison is skipped,
 * while the fixed dates are still checked.
 */
#include "orbisk/app/calendar_state.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "orbisk/app/tests/harness.hpp"

namespace orbisk_app {
namespace {

using namespace testing;

// Under each zone: the days a view shows, the month step and the loaded
// range with its seven-day margins, against python's calendar and zoneinfo.
struct CalendarZones : ::testing::TestWithParam<const char*> {
  void SetUp() override { setenv("TZ", GetParam(), 1); }
};

// View numbers run 0 day, 1 work week, 2 week, 3 month, 4 agenda, and must match the values of
// CalendarView. A month always shows 42 days from the Monday on or before the 1st. Its step counts
// months from year 0, so 2026-01-31 one back gives 2026 * 12 + 1 - 1 - 1 = 24311, which is
// 2025-12-01.
constexpr const char* kOracle = R"(
import calendar, sys
from datetime import date, datetime, timedelta, timezone
from zoneinfo import ZoneInfo
z = ZoneInfo(sys.argv[1] if len(sys.argv) > 1 else "UTC")
UTC = timezone.utc
def ms(d):
    return int(datetime(d.year, d.month, d.day, tzinfo=z).timestamp() * 1000)
def first_days(d, view):
    if view == 0: return d, 1
    if view in (1, 2): return d - timedelta(days=d.weekday()), 5 if view == 1 else 7
    if view == 3: return calendar.Calendar(0).monthdatescalendar(d.year, d.month)[0][0], 42
    return d, 30
def step(d, view, k):
    if view == 0: return d + timedelta(days=k)
    if view in (1, 2): return d + timedelta(days=7 * k)
    if view == 3:
        m = d.year * 12 + d.month - 1 + k
        return date(m // 12, m % 12 + 1, 1)
    return d + timedelta(days=30 * k)
zone = None
for line in sys.stdin.read().split("\n"):
    if not line: continue
    parts = line.split()
    if parts[0] == "zone":
        z = ZoneInfo(parts[1]); continue
    y, m, d, view = map(int, parts)
    day = date(y, m, d)
    f, n = first_days(day, view)
    nxt, prv = step(day, view, 1), step(day, view, -1)
    print(f.isoformat(), n, ms(f) - 604800000, ms(f + timedelta(days=n)) + 604800000, nxt.isoformat(), prv.isoformat())
)";

// Same form as python's isoformat(), so dates can be compared as text.
std::string iso(const LocalDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", d.year, d.month, d.day);
  return buf;
}

TEST_P(CalendarZones, RangesStepsAndMarginsAgreeWithPython) {
  // Around both daylight-saving changes of 2026 in either zone, month
  // starts on a Monday and a Sunday, and the turn of the year.
  const LocalDate dates[] = {{2026, 3, 29}, {2026, 3, 8},  {2026, 10, 25}, {2026, 11, 1}, {2026, 6, 1},
                             {2026, 2, 1},  {2027, 2, 1},  {2026, 1, 31},  {2026, 12, 31}, {2026, 3, 15},
                             {2024, 2, 29}, {2026, 6, 10}, {2026, 3, 28},  {2026, 10, 31}};
  std::string input = std::string("zone ") + GetParam() + "\n";
  struct Case {
    LocalDate date;
    CalendarView view;
  };
  std::vector<Case> cases;
  for (const auto& d : dates)
    for (std::uint8_t v = 0; v < 5; ++v) {
      // The answers carry no key, so cases and input lines have to grow together: 14 dates by 5
      // views make 70 of each.
      cases.push_back({d, CalendarView(v)});
      input += std::to_string(d.year) + " " + std::to_string(d.month) + " " + std::to_string(d.day) + " " +
               std::to_string(v) + "\n";
    }
  auto out = run_python(kOracle, input);
  if (!out) GTEST_SKIP() << "python3 with zoneinfo is missing";
  std::istringstream lines(*out);
  for (const Case& k : cases) {
    std::string first, next, prev;
    std::uint32_t days = 0;
    TimeMs from = 0, to = 0;
    ASSERT_TRUE(lines >> first >> days >> from >> to >> next >> prev);
    const auto [f, n] = visible_range(k.date, k.view);
    const std::string what = iso(k.date) + " view " + std::to_string(int(k.view));
    EXPECT_EQ(iso(f), first) << what;
    EXPECT_EQ(n, days) << what;
    EXPECT_EQ(orbisk_engine::local_date_to_ms(f).value() - kRangeMargin, from) << what;
    // The end is found by calendar days and only then turned into an instant. The week of
    // 2026-03-29 in Berlin runs from the 23rd to midnight on the 30th, 167 hours rather than 168;
    // the margin itself is a fixed length.
    EXPECT_EQ(orbisk_engine::local_date_to_ms(add_days(f, n)).value() + kRangeMargin, to) << what;
    // The step the client state makes, by view.
    const auto stepped = [&](int dir) {
      switch (k.view) {
        case CalendarView::Day: return add_days(k.date, dir);
        case CalendarView::WorkWeek:
        case CalendarView::Week: return add_days(k.date, 7 * dir);
        case CalendarView::Month: return month_step(k.date, dir);
        case CalendarView::Agenda: return add_days(k.date, 30 * dir);
      }
      return k.date;
    };
    EXPECT_EQ(iso(stepped(+1)), next) << what;
    EXPECT_EQ(iso(stepped(-1)), prev) << what;
  }
}

// Test names may not contain a slash, so only the continent is kept: 6 letters for "Europe", 7 for
// "America". A second zone on either continent would produce a duplicate name.
INSTANTIATE_TEST_SUITE_P(Zones, CalendarZones, ::testing::Values("Europe/Berlin", "America/New_York"),
                         [](const auto& info) { return std::string(info.param).substr(0, info.param[0] == 'E' ? 6 : 7); });

TEST(CalendarDates, MonthStepsLandOnTheFirstAndStayInRange) {
  EXPECT_EQ(month_step({2026, 1, 31}, 1), (LocalDate{2026, 2, 1}));
  EXPECT_EQ(month_step({2026, 3, 15}, -1), (LocalDate{2026, 2, 1}));
  EXPECT_EQ(month_step({2026, 12, 5}, 1), (LocalDate{2027, 1, 1}));
  EXPECT_EQ(month_step({2026, 1, 5}, -1), (LocalDate{2025, 12, 1}));
  EXPECT_EQ(month_step({orbisk_engine::kMaxLocalYear, 12, 9}, 1), (LocalDate{orbisk_engine::kMaxLocalYear, 12, 1}))
      << "a step past the last year stays on the 1st of the current month";
  // Monday counts as 0, so a Sunday is 6.
  EXPECT_EQ(weekday_index({2026, 3, 29}), 6u);
  EXPECT_EQ(weekday_index({2026, 6, 1}), 0u);
  EXPECT_EQ(days_between({2026, 3, 1}, {2026, 4, 1}), 31);
  EXPECT_TRUE(date_before({2026, 12, 31}, {2027, 1, 1}));
  // The order is strict: a date is not before itself.
  EXPECT_FALSE(date_before({2027, 1, 1}, {2027, 1, 1}));
}

}  // namespace
}  // namespace orbisk_app
