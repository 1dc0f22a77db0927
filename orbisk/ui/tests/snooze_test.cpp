/*
 * Checks the times and labels offered for snoozing and follow-ups against fixed local dates,
 * including the days when the clocks change. Each test passes the present moment in as
 * milliseconds, so nothing depends on the real clock. The fixture pins the time zone before the
 * body runs, because both the helper `at` and the functions under test convert through local time.
 * The last test compares many moments with an independent calculation in Python.
 */
#include "orbisk/ui/snooze.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "orbisk/ui/mail_menus.hpp"
#include "orbisk/engine/tests/python_helper.hpp"

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;

// Local times are Berlin's, whatever the machine's zone.
class Snooze : public ::testing::Test {
 protected:
  // The last argument makes the call replace a zone that is already set.
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

// Converts a Berlin wall-clock time to milliseconds. The result is dereferenced unchecked, so the
// date and time passed must be ones that `local_to_ms` can convert.
oe::TimeMs at(int y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0, unsigned s = 0) {
  return *oe::local_to_ms(oe::LocalDateTime{y, mo, d, h, mi, s, 0});
}

std::vector<std::string> labels(const std::vector<SnoozeChoice>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.label);
  return out;
}

TEST_F(Snooze, ChoicesByTimeOfDayAndWeekday) {
  struct Case {
    oe::TimeMs now;
    Lang lang;
    std::vector<std::string> labels;
    std::vector<oe::TimeMs> times;
    const char* why;
  };
  // One second before 15:00, the limit for "later today". Three hours on is 17:59:59, and the
  // label drops the seconds and reads 17:59.
  const oe::TimeMs thu = at(2026, 1, 15, 14, 59, 59);
  const Case cases[] = {
      {thu, Lang::De, {"Später heute (17:59)", "Morgen (08:00)", "Nächste Woche (Mo 08:00)"},
       {thu + 3 * 3'600'000, at(2026, 1, 16, 8), at(2026, 1, 19, 8)}, "a second before three"},
      {at(2026, 1, 15, 15), Lang::En, {"Tomorrow (08:00)", "Next week (Mon 08:00)"},
       {at(2026, 1, 16, 8), at(2026, 1, 19, 8)}, "from three on no later today"},
      {at(2026, 1, 18, 10), Lang::De, {"Später heute (13:00)", "Morgen (08:00)", "Nächste Woche (Mo 08:00)"},
       {at(2026, 1, 18, 13), at(2026, 1, 19, 8), at(2026, 1, 19, 8)}, "on a Sunday next week is tomorrow"},
      {at(2026, 1, 19, 16), Lang::Tr, {"Tomorrow (08:00)", "Next week (Pzt 08:00)"},
       {at(2026, 1, 20, 8), at(2026, 1, 26, 8)}, "on a Monday a week on"},
      {at(2026, 1, 19, 0, 5), Lang::Pl, {"Later today (03:05)", "Tomorrow (08:00)", "Next week (Pn 08:00)"},
       {at(2026, 1, 19, 3, 5), at(2026, 1, 20, 8), at(2026, 1, 26, 8)}, "just after midnight tomorrow is a day on"},
  };
  for (const auto& c : cases) {
    auto list = snooze_menu(c.lang, c.now);
    auto got = labels(list);
    // Turkish and Polish show the English text when the dictionary has none.
    if (c.lang == Lang::Tr || c.lang == Lang::Pl) {
      ASSERT_EQ(got.size(), c.labels.size()) << c.why;
      // Compares only the part from the bracket on, such as "(Pzt 08:00)". The words before it
      // depend on the dictionary, while the weekday and hour must be right either way.
      EXPECT_TRUE(got.back().ends_with(c.labels.back().substr(c.labels.back().find('(')))) << c.why << ": " << got.back();
    } else {
      EXPECT_EQ(got, c.labels) << c.why;
    }
    std::vector<oe::TimeMs> times;
    for (const auto& s : list) times.push_back(s.time);
    EXPECT_EQ(times, c.times) << c.why;
  }
}

TEST_F(Snooze, MorningsAndMidnightsStayPutAcrossDaylightSaving) {
  // Sunday 31 March 2024 at 01:30 (CET): the clocks go to summer time at 02:00.
  const oe::TimeMs spring = at(2024, 3, 31, 1, 30);
  auto list = snooze_menu(Lang::De, spring);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].label, "Später heute (05:30)") << "three hours on, read on the summer clock";
  EXPECT_EQ(list[1].time, at(2024, 4, 1, 8)) << "08:00 summer time, not midnight plus 32 hours";
  // The day of the change has 23 hours, so from its midnight to 08:00 the next morning is 23 + 8 =
  // 31 hours. Adding a fixed 32 hours would give 09:00.
  EXPECT_EQ(list[1].time - *local_midnight_after(spring, 0), 31 * 3'600'000);
  // Saturday 26 October 2024, a week from the change back.
  const oe::TimeMs autumn = at(2024, 10, 26, 12);
  auto days = follow_up_entries(Lang::De, autumn);
  ASSERT_EQ(days.size(), 4u);
  EXPECT_EQ(days[1].follow_up.due, at(2024, 10, 27)) << "Morgen";
  EXPECT_EQ(days[2].follow_up.due, at(2024, 11, 2)) << "In einer Woche: local midnight";
  // The week from 26 October to 2 November contains the day with 25 hours, so it is one hour
  // longer than seven times 24.
  EXPECT_EQ(*days[2].follow_up.due - *days[0].follow_up.due, 7 * 86'400'000 + 3'600'000);
  // The last entry marks the follow-up as done and therefore carries no due time.
  EXPECT_TRUE(days[3].follow_up.done);
  EXPECT_FALSE(days[3].follow_up.due);
}

TEST_F(Snooze, FollowUpTomorrowLateAndEarly) {
  // Two moments almost a full day apart on the same date must give the same midnight, so the
  // result hangs on the calendar day and not on the time elapsed.
  for (auto now : {at(2026, 5, 4, 23, 59), at(2026, 5, 4, 0, 1)}) {
    auto days = follow_up_entries(Lang::En, now);
    EXPECT_EQ(days[1].label, "Tomorrow");
    EXPECT_EQ(days[1].follow_up.due, at(2026, 5, 5));
  }
}

TEST_F(Snooze, BothChangesAgreeWithZoneinfo) {
  // Every half hour of the days around both changes of 2024.
  std::vector<oe::TimeMs> nows;
  for (auto [m, d] : {std::pair{3u, 29u}, std::pair{10u, 25u}})
    for (int half = 0; half < 4 * 48; ++half) nows.push_back(at(2024, m, d) + oe::TimeMs(half) * 1'800'000 + 60'000);
  std::string input;
  for (auto n : nows) input += std::to_string(n) + "\n";
  auto out = orbisk_engine::testing::run_python_tool("snooze_times.py", input, "Europe/Berlin", "orbisk/ui/tests/tools");
  if (!out) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  std::istringstream lines(*out);
  std::string line;
  std::size_t i = 0, mismatches = 0;
  while (std::getline(lines, line) && i < nows.size()) {
    const oe::TimeMs now = nows[i++];
    auto list = snooze_menu(Lang::De, now);
    std::vector<std::string> fields;
    // From 15:00 on the menu has two entries. The empty field takes the place of the missing one,
    // so the columns still line up with the script's output.
    if (list.size() == 2) fields.push_back("");
    for (const auto& s : list) fields.push_back(std::to_string(s.time));
    for (const auto& f : follow_up_entries(Lang::De, now))
      if (f.follow_up.due) fields.push_back(std::to_string(*f.follow_up.due));
    std::string got;
    for (std::size_t k = 0; k < fields.size(); ++k) got += (k ? "|" : "") + fields[k];
    // Counts every mismatch but reports only the first five, which keeps a general failure
    // readable.
    if (got != line && ++mismatches <= 5) ADD_FAILURE() << "now " << now << ": " << got << " vs " << line;
  }
  // Catches a script that stopped early: the loop ends with its output, and the moments left over
  // would otherwise go unchecked.
  EXPECT_EQ(i, nows.size()) << *out;
}

}  // namespace
}  // namespace orbisk_ui
