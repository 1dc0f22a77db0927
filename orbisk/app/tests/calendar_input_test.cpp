/*
 * Checks how typed calendar texts become event times and how event times become texts again,
 * mostly as tables of input and expected result. parse_date_text and parse_time_text turn one
 * field into a value; check_event_times combines the fields of an EventEditorState, writes start
 * and end into its event and returns the first problem. typed_length and keep_length work as a
 * pair around a change of the start. Results depend on the process's TZ, so the fixtures set it in
 * SetUp, before a test body computes a local time.
 */
#include "orbisk/app/calendar_input.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "orbisk/app/tests/harness.hpp"

namespace orbisk_app {
namespace {

using namespace testing;
using orbisk_engine::local_to_ms;

TEST(EventTexts, TypedDates) {
  struct Row {
    const char* text;
    std::optional<LocalDate> date;
  };
  // The rows fix the accepted years at 1990 to 2199. A two-digit year is completed before that
  // check: 69 becomes 2069, while 85 gives no date although 2085 would be in range. Dots mean day
  // first and dashes year first, and the two cannot be swapped. Leading zeros may be left out in
  // both forms, but a third digit in the day is refused.
  const Row rows[] = {
      {"1.2.2027", LocalDate{2027, 2, 1}},  {"01.02.2027", LocalDate{2027, 2, 1}}, {"2027-02-01", LocalDate{2027, 2, 1}},
      {" 1.2.27 ", LocalDate{2027, 2, 1}},  {"31.12.69", LocalDate{2069, 12, 31}}, {"1.2.85", std::nullopt},
      {"31.02.2027", std::nullopt},         {"29.02.2028", LocalDate{2028, 2, 29}}, {"29.2.2027", std::nullopt},
      {"1.1.1990", LocalDate{1990, 1, 1}},  {"31.12.1989", std::nullopt},           {"1.1.2200", std::nullopt},
      {"31.12.2199", LocalDate{2199, 12, 31}}, {"30.6.", std::nullopt},            {"1.2.027", std::nullopt},
      {"001.2.2027", std::nullopt},         {"1-2-2027", std::nullopt},             {"2027.02.01", std::nullopt},
      {"", std::nullopt},                   {"1.2.20271", std::nullopt},            {"2027-2-1", LocalDate{2027, 2, 1}},
  };
  for (const auto& r : rows) EXPECT_EQ(parse_date_text(r.text), r.date) << "'" << r.text << "'";
}

TEST(EventTexts, TypedTimes) {
  struct Row {
    const char* text;
    std::optional<TimeOfDay> time;
  };
  // A lone number is an hour, so "930" is out of range rather than 9:30. Once a separator is
  // typed, minutes must follow, in one or two digits: "9:0" is 9:00, while "9:" and "9:300" give
  // no time. A plus sign is accepted before the hour, a minus sign is not.
  const Row rows[] = {
      {"9", TimeOfDay{9, 0}},       {"09:00", TimeOfDay{9, 0}}, {"9:0", TimeOfDay{9, 0}},  {"9.00", TimeOfDay{9, 0}},
      {" 14 ", TimeOfDay{14, 0}},   {"+7", TimeOfDay{7, 0}},     {"23:59", TimeOfDay{23, 59}},
      {"24:00", std::nullopt},      {"930", std::nullopt},       {"9:60", std::nullopt},    {"", std::nullopt},
      {"+", std::nullopt},          {"9:", std::nullopt},        {":30", std::nullopt},     {"9:300", std::nullopt},
      {"-1", std::nullopt},         {"24", std::nullopt},
      // A long run of digits is counted without overflowing.
      {"00000000000000000000000000000009", TimeOfDay{9, 0}},
      {"99999999999999999999999999999999", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(parse_time_text(r.text), r.time) << "'" << r.text << "'";
}

// The arguments run in the order start date, start time, end time, end date, so the two times
// stand next to each other. The event's own start and end stay unset until check_event_times
// writes them.
EventEditorState editor(const char* d0, const char* t0, const char* t1, const char* d1, bool all_day = false) {
  EventEditorState ed;
  ed.start_date_text = d0;
  ed.start_time_text = t0;
  ed.end_time_text = t1;
  ed.end_date_text = d1;
  ed.event.all_day = all_day;
  ed.event.title = "Termin";
  return ed;
}

struct EventTimesBerlin : ::testing::Test {
  // Nothing restores TZ after the test, so a test that computes local times has to set the zone
  // itself and must not rely on the one that ran before it.
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

TEST_F(EventTimesBerlin, MessagesInTheirOrder) {
  struct Row {
    EventEditorState ed;
    std::optional<TimesProblem> problem;
    const char* why;
  };
  // The problems are reported in the order date, time, end before start, and a row with two
  // mistakes shows which one wins. The rows are not const because the check writes into their
  // events, which are read again below.
  Row rows[] = {
      {editor("1.2.2027", "10:00", "10:00", "1.2.2027"), std::nullopt, "an event of length 0"},
      {editor("1.2.2027", "10:00", "9:59", "1.2.2027"), TimesProblem::EndBeforeStart, "end before start"},
      {editor("31.2.2027", "xx", "10", "1.2.2027"), TimesProblem::Date, "a wrong date wins over a wrong time"},
      {editor("2.2.2027", "xx", "10", "1.2.2027"), TimesProblem::Time, "a wrong time wins over an end before the start"},
      {editor("1.2.2027", "", "10", "1.2.2027"), TimesProblem::Time, "an empty time of a timed event"},
      {editor("3.3.2027", "", "", "1.3.2027", true), std::nullopt, "all day: an early end date counts as the start"},
  };
  for (auto& r : rows) EXPECT_EQ(check_event_times(r.ed), r.problem) << r.why;
  EXPECT_EQ(rows[5].ed.event.start, local_to_ms({2027, 3, 3, 0, 0}).value());
  // The end of an all-day event is exclusive, the midnight after its last day. With the early end
  // date counted as 3 March, the event runs from 3 March 00:00 to 4 March 00:00.
  EXPECT_EQ(rows[5].ed.event.end, local_to_ms({2027, 3, 4, 0, 0}).value());
  EXPECT_EQ(rows[1].ed.event.end, local_to_ms({2027, 2, 1, 9, 59}).value()) << "written although the check failed";

  // The series end and the title.
  EventEditorState s = editor("1.6.2027", "9", "10", "1.6.2027");
  // The typed series end is stored in the recurrence's until, so the event needs a recurrence
  // before the check runs.
  s.event.recurrence = orbisk_engine::Recurrence{};
  s.series_end_text = "30.6.2027";
  EXPECT_EQ(check_event_times(s), std::nullopt);
  EXPECT_EQ(s.event.recurrence->until, local_to_ms({2027, 7, 1, 0, 0}).value() - 1) << "23:59:59.999 on 30 June";
  // The same state still holds the until of the check before, so this shows that a blank text
  // clears an earlier end instead of leaving it in place.
  s.series_end_text = "  ";
  EXPECT_EQ(check_event_times(s), std::nullopt);
  EXPECT_FALSE(s.event.recurrence->until);
  s.series_end_text = "30.6.";
  EXPECT_EQ(check_event_times(s), TimesProblem::SeriesEnd);
  EXPECT_EQ(validate_event_times(s, Lang::De), "Bitte das Enddatum der Serie als TT.MM.JJJJ angeben.");
  EXPECT_EQ(validate_event_times(s, Lang::En), "Please enter the end of the series as YYYY-MM-DD.");

  // The date is wrong as well as the title blank, so the first message shows the order of the two
  // checks. Once the title is filled in, the date's message comes through.
  EventEditorState untitled = editor("31.2.2027", "9", "10", "1.2.2027");
  untitled.event.title = "  ";
  EXPECT_EQ(save_problem(untitled, Lang::De), "Bitte einen Titel für den Termin angeben.") << "the title wins";
  untitled.event.title = "x";
  EXPECT_EQ(save_problem(untitled, Lang::En), "Please enter the date as YYYY-MM-DD.");
}

TEST_F(EventTimesBerlin, EndDateCorrectionAndWeekdays) {
  // The return value tells whether the end date was changed. The first call copies the later start
  // date over it; on the second call the two are equal and there is nothing to correct.
  EventEditorState ed = editor("10.4.2027", "9", "10", "9.4.2027");
  EXPECT_TRUE(correct_end_date(ed));
  EXPECT_EQ(ed.end_date_text, "10.4.2027") << "the start date's text as typed";
  EXPECT_FALSE(correct_end_date(ed));
  ed.end_date_text = "10.04.2";
  EXPECT_FALSE(correct_end_date(ed)) << "half a date is left alone";

  // Weekly series with the start on a Wednesday (2).
  EXPECT_TRUE(weekday_chosen({}, 2, 2));
  EXPECT_FALSE(weekday_chosen({}, 4, 2));
  // Days count from Monday as 0. An empty list stands for the start's own weekday, so adding
  // Friday (4) to it must write the implied Wednesday (2) out as well; otherwise the series would
  // lose that day.
  EXPECT_EQ(toggle_weekday({}, 4, 2), (std::vector<std::uint8_t>{2, 4}));
  EXPECT_TRUE(toggle_weekday({}, 2, 2).empty()) << "the implied day alone is the empty list";
  EXPECT_EQ(toggle_weekday({5, 1, 5}, 5, 2), (std::vector<std::uint8_t>{1})) << "every copy goes";
  // Without a start weekday no day is implied, so the result holds just the toggled one.
  EXPECT_EQ(toggle_weekday({}, 6, std::nullopt), (std::vector<std::uint8_t>{6}));
}

// A new start moves the end so that the event keeps its length: across
// midnight, over the night the clocks go back, and in whole days for an
// all-day event; nothing moves while the start does not parse.
TEST_F(EventTimesBerlin, ANewStartKeepsTheLength) {
  struct Case {
    EventEditorState ed;
    const char* start_date;
    const char* start_time;
    const char* end_date;
    const char* end_time;
  };
  // In the fourth case the clock shows four hours, but five pass, because an hour repeats in the
  // night to 31 October 2027. The new start at 01:00 still lies before the change, and five hours
  // later the clock shows 05:00. In the all-day case the end date is written with leading zeros,
  // while the start keeps the typed form.
  Case cases[] = {
      {editor("29.12.2026", "18:00", "19:00", "29.12.2026"), "29.12.2026", "18:30", "29.12.2026", "19:30"},
      {editor("29.12.2026", "18:00", "19:00", "29.12.2026"), "29.12.2026", "23:30", "30.12.2026", "00:30"},
      {editor("24.10.2027", "22:00", "23:00", "24.10.2027"), "30.10.2027", "23:30", "31.10.2027", "00:30"},
      {editor("30.10.2027", "23:00", "03:00", "31.10.2027"), "31.10.2027", "1", "31.10.2027", "05:00"},
      {editor("1.3.2027", "", "", "2.3.2027", true), "5.3.2027", "", "06.03.2027", ""},
      {editor("29.12.2026", "18:00", "19:00", "29.12.2026"), "29.12.2026", "18:", "29.12.2026", "19:00"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(std::string(c.start_date) + " " + c.start_time);
    // The length has to be taken before the start texts change, since it comes from the old start
    // and end. Afterwards keep_length adds it to the new start.
    const auto length = typed_length(c.ed);
    ASSERT_TRUE(length);
    c.ed.start_date_text = c.start_date;
    c.ed.start_time_text = c.start_time;
    keep_length(c.ed, *length, Lang::De);
    EXPECT_EQ(c.ed.end_date_text, c.end_date);
    EXPECT_EQ(c.ed.end_time_text, c.end_time);
  }
  EXPECT_FALSE(typed_length(editor("29.12.2026", "18:00", "17:00", "29.12.2026"))) << "an end before the start";
}

// The texts an event opens with and the times of a new event, with
// python's zoneinfo as the oracle, in two zones across both changes.
struct NewEventZones : ::testing::TestWithParam<const char*> {
  void SetUp() override { setenv("TZ", GetParam(), 1); }
};

// The script takes the zone on its first line and then nine numbers a line: the day, the present
// date and time, and the start of the working day. For today it takes the next full hour, capped
// at 23; for another day the hour after day_start. Hour 24 becomes midnight of the following day.
// The end is one elapsed hour later, not one hour on the clock.
constexpr const char* kNewEventOracle = R"(
import sys
from datetime import date, datetime, timedelta
from zoneinfo import ZoneInfo
lines = sys.stdin.read().split("\n")
z = ZoneInfo(lines[0])
def ms(d, h):
    if h >= 24: d, h = d + timedelta(days=1), 0
    t = datetime(d.year, d.month, d.day, h, tzinfo=z)
    # A time in a gap: zoneinfo places it with the earlier offset, one hour on.
    return int(t.timestamp() * 1000)
for line in lines[1:]:
    if not line: continue
    y, m, d, ny, nm, nd, nh, nmin, day_start = map(int, line.split())
    day = date(y, m, d)
    now = datetime(ny, nm, nd, nh, nmin, tzinfo=z)
    h = min(now.hour, 22) + 1 if now.date() == day else min(day_start, 23) + 1
    s = ms(day, h)
    print(s, s + 3600000)
)";

TEST_P(NewEventZones, DefaultTimesAgreeWithPython) {
  struct Row {
    LocalDate date;
    orbisk_engine::LocalDateTime now;
    std::uint32_t day_start;
  };
  const Row rows[] = {
      {{2026, 3, 29}, {2026, 3, 29, 14, 20}, 8},  // 14:20 gives 15:00-16:00
      {{2026, 3, 29}, {2026, 3, 29, 1, 30}, 8},   // the next hour lies in Berlin's gap
      {{2026, 3, 8}, {2026, 3, 8, 1, 10}, 8},     // and in New York's
      {{2026, 10, 25}, {2026, 10, 25, 22, 40}, 8},
      {{2026, 11, 1}, {2026, 11, 1, 23, 30}, 8},  // 23:30 gives 23:00-24:00
      {{2026, 6, 2}, {2026, 6, 1, 12, 0}, 8},     // another day: 09:00-10:00
      {{2026, 6, 2}, {2026, 6, 1, 12, 0}, 23},    // the hour after 23:00 is midnight
      {{2026, 3, 29}, {2026, 3, 28, 9, 0}, 1},    // 02:00 on the day of the gap
  };
  std::string input = std::string(GetParam()) + "\n";
  for (const auto& r : rows) {
    char line[128];
    // The order of the nine numbers must match the names the script unpacks them into. A swap
    // would still parse and compare against the wrong times.
    std::snprintf(line, sizeof line, "%d %u %u %d %u %u %u %u %u\n", r.date.year, r.date.month, r.date.day, r.now.year,
                  r.now.month, r.now.day, r.now.hour, r.now.minute, r.day_start);
    input += line;
  }
  auto out = run_python(kNewEventOracle, input);
  // A missing interpreter or zone database skips the test rather than failing it, so a skipped run
  // says nothing about the default times.
  if (!out) GTEST_SKIP() << "python3 with zoneinfo is missing";
  std::istringstream lines(*out);
  // The script prints one pair for a row, in the order they were sent, so walking the same rows
  // again matches answers to questions.
  for (const auto& r : rows) {
    TimeMs start = 0, end = 0;
    ASSERT_TRUE(lines >> start >> end);
    const TimeMs now = local_to_ms(r.now).value();
    EXPECT_EQ(default_event_times(r.date, now, r.day_start), (EventTimes{start, end}))
        << r.date.month << "/" << r.date.day << " at " << r.now.hour << ":" << r.now.minute;
  }
}

TEST_P(NewEventZones, AllDayEventsOverAChangeLastTheirLocalDays) {
  // The day of the change in each zone: 23 and 25 hours long.
  const bool berlin = std::string(GetParam()) == "Europe/Berlin";
  // Start and end name the same day, so the event spans one local day from midnight to midnight.
  // Adding a fixed 24 hours to the start would miss both expected lengths.
  EventEditorState spring = editor(berlin ? "29.3.2026" : "8.3.2026", "", "", berlin ? "29.3.2026" : "8.3.2026", true);
  EventEditorState autumn = editor(berlin ? "25.10.2026" : "1.11.2026", "", "", berlin ? "25.10.2026" : "1.11.2026", true);
  ASSERT_EQ(check_event_times(spring), std::nullopt);
  ASSERT_EQ(check_event_times(autumn), std::nullopt);
  EXPECT_EQ(spring.event.end - spring.event.start, 23 * 3'600'000);
  EXPECT_EQ(autumn.event.end - autumn.event.start, 25 * 3'600'000);

  // Opening shows the last day of an all-day event and local clock times.
  EventEditorState opened;
  // The stored end is the midnight after the day of the change. The text has to show the day
  // before it, or opening and saving the event would make it a day longer each time.
  opened.event = autumn.event;
  fill_editor_texts(opened, Lang::De);
  EXPECT_EQ(opened.start_date_text, berlin ? "25.10.2026" : "01.11.2026");
  EXPECT_EQ(opened.end_date_text, opened.start_date_text);
  EXPECT_EQ(opened.start_time_text, "00:00");
  // With the all-day mark gone the end is taken as it stands: 01:00 on 2 June shows 2 June, with
  // no day subtracted.
  opened.event.all_day = false;
  opened.event.start = local_to_ms({2026, 6, 1, 22, 0}).value();
  opened.event.end = local_to_ms({2026, 6, 2, 1, 0}).value();
  fill_editor_texts(opened, Lang::De);
  EXPECT_EQ(opened.end_date_text, "02.06.2026");
  EXPECT_EQ(opened.end_time_text, "01:00");
  // English dates are written year first, and read back.
  fill_editor_texts(opened, Lang::En);
  EXPECT_EQ(opened.end_date_text, "2026-06-02");
  EXPECT_EQ(parse_date_text(opened.end_date_text), (LocalDate{2026, 6, 2}));
  EXPECT_EQ(opened.end_time_text, "01:00");
}

// Test names may not contain a slash, so the name is cut before it: six letters give "Europe",
// seven give "America".
INSTANTIATE_TEST_SUITE_P(Zones, NewEventZones, ::testing::Values("Europe/Berlin", "America/New_York"),
                         [](const auto& info) { return std::string(info.param).substr(0, info.param[0] == 'E' ? 6 : 7); });

}  // namespace
}  // namespace orbisk_app
