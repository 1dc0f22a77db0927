/*
 * Checks the parser for typed dates against Python's calendar and time zone rules, then checks
 * that the text made from a time parses back to the same time. Both tests run in the Berlin zone,
 * because typed dates are local times and the results are UTC milliseconds: "24.12.2026 18:30" is
 * 17:30 UTC, or 1798133400000. Where python3 cannot be used, the comparison is skipped and the
 * round trip still runs.
 */
#include "orbisk/app/date_input.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "orbisk/app/tests/harness.hpp"

namespace orbisk_app {
namespace {

using namespace testing;

struct DateInputBerlin : ::testing::Test {
  // Overwrites a zone set from outside, so the tests with the March gap and the October overlap
  // mean the same on every machine.
  void SetUp() override { setenv("TZ", "Europe/Berlin", 1); }
};

// Python's zoneinfo reads the same forms (a two-digit year 69 is 2069 here,
// 1969 in strptime) and places a skipped local time an hour on, as fold 0 does.
constexpr const char* kOracle = R"PY(
import sys
from datetime import datetime
from zoneinfo import ZoneInfo
zone = ZoneInfo("Europe/Berlin")
for line in sys.stdin.read().split("\n")[:-1]:
    text = line.strip()
    out = "none"
    for fmt in ("%d.%m.%Y %H:%M", "%d.%m.%y %H:%M", "%Y-%m-%d %H:%M"):
        try:
            t = datetime.strptime(text, fmt)
        except ValueError:
            continue
        if fmt == "%d.%m.%y %H:%M":
            yy = t.year % 100
            t = t.replace(year=(2000 + yy) if yy < 70 else (1900 + yy))
        if t.year >= 2000:
            out = str(int(t.replace(tzinfo=zone).timestamp() * 1000))
        break
    print(out)
)PY";

TEST_F(DateInputBerlin, TypedDatesAgainstPython) {
  const std::vector<std::string> inputs = {
      "24.12.2026 18:30", "24.12.26 18:30",   "2026-12-24 18:30", "  1.3.2027 9:05 ", "24.12.2026  18:30",
      "29.03.2026 02:30", "25.10.2026 02:30", "29.02.2028 12:00", "01.01.69 10:00",   "31.12.99 23:59",
      "24.12.2026",       "24.12.2026 25:00", "31.02.2026 10:00", "29.02.2027 12:00", "01.01.1999 10:00",
      "2026-12-24T18:30", "24.12.2026 18:60", "0.12.2026 10:00",  "x",                "",
  };
  std::string in;
  // One line for each input, the empty one included; the script answers each with one line, so the
  // two lists stay in step.
  for (const auto& s : inputs) in += s + "\n";
  auto out = run_python(kOracle, in);
  if (!out) GTEST_SKIP() << "python3 with zoneinfo is not available";
  std::istringstream lines(*out);
  for (const auto& s : inputs) {
    std::string expected;
    std::getline(lines, expected);
    const auto got = parse_date_time_input(s);
    // Compared as text, so an input refused on both sides matches as "none".
    EXPECT_EQ(got ? std::to_string(*got) : "none", expected) << "'" << s << "'";
  }
  // The gap's 02:30 is 03:30 summer time; the three forms agree.
  EXPECT_EQ(parse_date_time_input("29.03.2026 02:30"), parse_date_time_input("29.03.2026 03:30"));
  EXPECT_EQ(parse_date_time_input("24.12.26 18:30"), parse_date_time_input("2026-12-24 18:30"));
}

TEST_F(DateInputBerlin, TheShownFormReadsBack) {
  // Day, month and hour with one digit are read, and the shown form fills them up to two.
  const auto t = parse_date_time_input("1.1.2027 9:05");
  ASSERT_TRUE(t);
  EXPECT_EQ(date_time_input_text(*t, Lang::De), "01.01.2027 09:05");
  EXPECT_EQ(parse_date_time_input(date_time_input_text(*t, Lang::De)), t);
  EXPECT_EQ(date_time_input_text(*t, Lang::En), "2027-01-01 09:05") << "year first in English";
  EXPECT_EQ(parse_date_time_input(date_time_input_text(*t, Lang::En)), t);
  EXPECT_EQ(date_time_input_text(*t, Lang::Pl), "01.01.2027 09:05");
}

}  // namespace
}  // namespace orbisk_app
