/*
 * Compares the texts the UI shows for folders, sizes, initials, dates and day groups with literal
 * strings in German, English, Turkish and Polish. Several tests walk a table of rows. Times come
 * from at(), which takes local wall-clock values, so the expected texts hold only in the zone the
 * fixture sets first. The last test has no literals: it sends its cases to a Python script and
 * compares the answers line by line.
 */
#include "orbisk/ui/text.hpp"

#include <gtest/gtest.h>

#include "orbisk/engine/tests/python_helper.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace orbisk_ui {
namespace {

namespace oe = orbisk_engine;

// Every test here reads local times in Berlin, whatever the machine's zone.
class Texts : public ::testing::Test {
 protected:
  // The 1 makes setenv replace a TZ already in the environment. The fixture has no TearDown, so
  // the zone stays set afterwards.
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

// The result is dereferenced unchecked, so pass only times that local_to_ms can convert. Seconds
// and milliseconds are 0, so at(2026, 1, 5) - 1 is the last millisecond of 4 January.
oe::TimeMs at(int y, unsigned mo, unsigned d, unsigned h = 0, unsigned mi = 0) {
  return *oe::local_to_ms(oe::LocalDateTime{y, mo, d, h, mi, 0, 0});
}

TEST_F(Texts, FolderNamesByRole) {
  using R = oe::FolderRole;
  // The name stays set while the role changes below, so "Archiv" shows that a special role wins
  // over the stored name.
  oe::Folder f{"x", "Rechnungen", 0, 0, R::Custom};
  EXPECT_EQ(folder_display_name(Lang::Pl, f), "Rechnungen");
  f.role = R::Archive;
  EXPECT_EQ(folder_display_name(Lang::De, f), "Archiv");
  EXPECT_EQ(folder_display_name(Lang::Tr, f), "Arşiv");
  EXPECT_EQ(folder_display_name(Lang::Pl, f), "Archiwum");
  f.role = R::Spam;
  EXPECT_EQ(folder_display_name(Lang::De, f), "Spam");
  EXPECT_EQ(folder_display_name(Lang::Tr, f), "İstenmeyen");
  f.role = R::Custom;
  f.name.clear();
  EXPECT_EQ(folder_display_name(Lang::En, f), "");
}

TEST_F(Texts, ByteSizes) {
  struct Row {
    std::uint64_t size;
    Lang lang;
    std::string_view expected;
  };
  // Kilobytes round up to whole numbers: 1025 bytes give 2 KB, and 1048575, one byte short of a
  // megabyte, gives 1024 KB. Larger units have one decimal, with a point in English and a comma in
  // the others: 1572864 / 1048576 = 1.5.
  const Row rows[] = {
      {0, Lang::De, "0 B"},          {1023, Lang::De, "1023 B"},      {1024, Lang::De, "1 KB"},
      {1025, Lang::En, "2 KB"},      {1048575, Lang::De, "1024 KB"},  {1572864, Lang::De, "1,5 MB"},
      {1572864, Lang::En, "1.5 MB"}, {1572864, Lang::Pl, "1,5 MB"},   {1073741824, Lang::Tr, "1,0 GB"},
      {3221225472ull, Lang::En, "3.0 GB"},
  };
  for (const Row& r : rows) EXPECT_EQ(format_byte_size(r.size, r.lang), r.expected) << r.size;
}

TEST_F(Texts, AvatarInitials) {
  struct Row {
    std::string_view name, address, expected;
  };
  // The first and last words count, so "Anna Maria Berg" gives AB. A blank name falls back to the
  // address before the @, split at dot, underscore and hyphen: max_mueller-test gives MT. The
  // capital of ß is SS, so two initials can take three letters.
  const Row rows[] = {
      {"", "anna.berg@nord.example", "AB"},
      {"  ", "max_mueller-test@x.de", "MT"},
      {"Anna Maria Berg", "x@y", "AB"},
      {"  jörg  ", "", "J"},
      {"", "", "?"},
      {"", "@example.org", "?"},
      {"ßabine öz", "", "SSÖ"},
      {"", "plain", "P"},
  };
  for (const Row& r : rows) EXPECT_EQ(avatar_initials(r.name, r.address), r.expected) << r.name << " / " << r.address;
}

TEST_F(Texts, LanguageOptionsAreAlwaysInOneOrder) {
  auto o = language_options();
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[0].second, "Deutsch");
  EXPECT_EQ(o[1].second, "English");
  EXPECT_EQ(o[2].second, "Türkçe");
  EXPECT_EQ(o[3].second, "Polski");
  EXPECT_EQ(o[2].first, Lang::Tr);
}

TEST_F(Texts, MonthsAreClamped) {
  EXPECT_EQ(month_name(Lang::De, 0), "Januar");
  EXPECT_EQ(month_name(Lang::Pl, 13), "Grudzień");
  EXPECT_EQ(month_short_name(Lang::Tr, 2), "Şub");
  EXPECT_EQ(month_short_name(Lang::En, 99), "Dec");
}

TEST_F(Texts, DatesInEveryLanguage) {
  oe::TimeMs t = at(2026, 1, 5, 14, 5);  // a Monday
  EXPECT_EQ(time_text(t), "14:05");
  EXPECT_EQ(day_month_year_text(Lang::En, t), "5 Jan 2026");
  EXPECT_EQ(day_month_year_text(Lang::De, t), "05.01.2026");
  EXPECT_EQ(short_date_text(Lang::De, t), "Mo, 05.01.2026, 14:05");
  EXPECT_EQ(short_date_text(Lang::En, t), "Mon, 5 Jan 2026, 14:05");
  oe::LocalDate d{2026, 1, 5};
  EXPECT_EQ(long_date_text(Lang::De, d), "Montag, 5. Januar 2026");
  EXPECT_EQ(long_date_text(Lang::En, d), "Monday, 5 January 2026");
  // After a day number Polish needs the genitive "stycznia", while month_name gives the
  // nominative, as in "Grudzień".
  EXPECT_EQ(long_date_text(Lang::Pl, d), "Poniedziałek, 5 stycznia 2026");
  EXPECT_EQ(long_date_text(Lang::Tr, d), "5 Ocak 2026 Pazartesi");
  EXPECT_EQ(range_text(Lang::De, "9:00", "10:00"), "9:00 \u2013 10:00");
  EXPECT_EQ(range_text(Lang::Pl, "9:00", "10:00"), "9:00 - 10:00");
}

TEST_F(Texts, DateRanges) {
  oe::LocalDate a{2026, 1, 5}, b{2026, 1, 11}, c{2025, 12, 29}, e{2026, 1, 4};
  EXPECT_EQ(date_range_text(Lang::De, a, b), "5. \u2013 11. Januar 2026");
  EXPECT_EQ(date_range_text(Lang::En, a, b), "January 5 \u2013 11, 2026");
  EXPECT_EQ(date_range_text(Lang::Tr, a, b), "5-11 Ocak 2026");
  EXPECT_EQ(date_range_text(Lang::Pl, a, b), "5-11 stycznia 2026");
  EXPECT_EQ(date_range_text(Lang::De, c, e), "29. Dezember \u2013 4. Januar 2026") << "the last day's year only";
  EXPECT_EQ(date_range_text(Lang::En, c, e), "December 29 \u2013 January 4, 2026") << "month first in English";
  EXPECT_EQ(date_range_text(Lang::Tr, c, e), "29 Aralık - 4 Ocak 2026");
  EXPECT_EQ(date_range_text(Lang::Pl, c, e), "29 grudnia - 4 stycznia 2026");
}

TEST_F(Texts, ListDatesAroundToday) {
  oe::TimeMs now = at(2026, 1, 7, 15, 0);  // Wednesday
  oe::TimeMs midnight = at(2026, 1, 7);
  struct Row {
    oe::TimeMs ms;
    Lang lang;
    std::string_view expected, why;
  };
  // The weekday form reaches back to 1 January 00:00, six days before the midnight of 7 January;
  // one millisecond less gives a full date. The 14th, though only a week ahead, gets no weekday.
  const Row rows[] = {
      {midnight, Lang::De, "00:00", "today's midnight shows the time"},
      {midnight - 1, Lang::De, "Di 23:59", "a millisecond earlier: weekday and time"},
      {at(2026, 1, 1), Lang::En, "Thu 00:00", "six days before today's midnight"},
      {at(2026, 1, 1) - 1, Lang::En, "31 Dec 2025", "before that and last year"},
      {at(2026, 1, 14, 9, 30), Lang::De, "14.01.", "next week: day and month"},
      {at(2026, 1, 14, 9, 30), Lang::En, "14 Jan", ""},
      {at(2026, 1, 14, 9, 30), Lang::Tr, "14.01", ""},
      {at(2026, 1, 7, 23, 59), Lang::En, "23:59", "later today"},
  };
  for (const Row& r : rows) EXPECT_EQ(list_date_text(r.lang, r.ms, now), r.expected) << r.why;
}

TEST_F(Texts, DayGroupsOnAMonday) {
  oe::TimeMs now = at(2026, 1, 12, 10, 0);  // Monday
  struct Row {
    oe::TimeMs ms;
    std::string_view expected;
  };
  // The limits count back from the midnight of 12 January: one day for "Yesterday", seven for
  // "Last week". So 5 January 00:00 is still last week and a millisecond earlier is not. A time
  // tomorrow also counts as "Today".
  const Row rows[] = {
      {at(2026, 1, 13, 8, 0), "Today"},       {at(2026, 1, 12), "Today"},
      {at(2026, 1, 11, 18, 0), "Yesterday"},  {at(2026, 1, 10, 9, 0), "Last week"},
      {at(2026, 1, 6, 9, 0), "Last week"},    {at(2026, 1, 5), "Last week"},
      {at(2026, 1, 5) - 1, "This month"},     {at(2025, 12, 31, 12, 0), "Older"},
  };
  for (const Row& r : rows) EXPECT_EQ(day_group_label(Lang::En, r.ms, day_bounds(now)), r.expected);
  EXPECT_EQ(day_group_label(Lang::De, at(2026, 1, 11, 18, 0), day_bounds(now)), "Gestern");
  EXPECT_EQ(day_group_label(Lang::Pl, at(2026, 1, 6), day_bounds(now)), "W zeszłym tygodniu");
}

TEST_F(Texts, DayGroupsCountRealMidnightsAcrossDaylightSavingChanges) {
  // A week after the spring change is 167 hours long: a fixed 24-hour count
  // would put the Sunday evening before it into "last week".
  EXPECT_EQ(day_group_label(Lang::En, at(2026, 3, 22, 23, 30), day_bounds(at(2026, 3, 30, 12, 0))), "This month");
  // The autumn Sunday has 25 hours: its first hour is still "yesterday".
  EXPECT_EQ(day_group_label(Lang::En, at(2026, 10, 25, 0, 30), day_bounds(at(2026, 10, 26, 12, 0))), "Yesterday");
}

TEST_F(Texts, DaysAroundBothChangesAgreeWithZoneinfo) {
  // Every hour of two weeks around each change, seen from several "now"s.
  std::vector<std::pair<oe::TimeMs, oe::TimeMs>> cases;
  // Two changes, four values of now_day (-1, 2, 5, 8) and 385 hours make 3080 cases.
  for (auto [y, m, d] : {std::tuple{2026, 3u, 29u}, std::tuple{2026, 10u, 25u}})
    for (int now_day = -1; now_day <= 8; now_day += 3)
      for (int h = -14 * 24; h <= 2 * 24; h += 1) {
        oe::TimeMs change = at(y, m, d, 12, 0);
        oe::TimeMs now = change + oe::TimeMs(now_day) * 86'400'000;
        // The extra half hour puts each time at half past, so no case sits exactly on a midnight.
        cases.push_back({now, now + oe::TimeMs(h) * 3'600'000 + 1'800'000});
      }
  std::string input;
  // One line per case. The answers are matched by position, so the script has to keep this order.
  for (auto [now, ms] : cases) input += std::to_string(now) + " " + std::to_string(ms) + "\n";
  auto out = orbisk_engine::testing::run_python_tool("local_days.py", input, "Europe/Berlin", "orbisk/ui/tests/tools");
  if (!out) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  std::istringstream lines(*out);
  std::string line;
  std::size_t i = 0, mismatches = 0;
  while (std::getline(lines, line) && i < cases.size()) {
    auto [now, ms] = cases[i++];
    std::string got = std::string(day_group_label(Lang::En, ms, day_bounds(now))) + "|" + list_date_text(Lang::En, ms, now);
    // Only the first five differences are printed, so that one wrong limit does not flood the log.
    if (got != line && ++mismatches <= 5) ADD_FAILURE() << "now " << now << " ms " << ms << ": " << got << " vs " << line;
  }
  // If the output ends early, i stays short and the missing answers fail the test here.
  EXPECT_EQ(i, cases.size()) << *out;
}

}  // namespace
}  // namespace orbisk_ui
