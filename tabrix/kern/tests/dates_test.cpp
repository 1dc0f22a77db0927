/*
 * Checks the conversion between day serials and calendar dates, the weekday of a serial, and how
 * date codes are shown in each language. The serials follow the spreadsheet convention in which 1
 * is 1 January 1900 and 60 is a 29 February 1900 that never existed. Fixed values cover the edges,
 * and a Python script, fed through a text file, confirms thousands of further serials.
 */
#include "tabrix/kern/numfmt/dates.hpp"
#include "tabrix/kern/numfmt/format_value.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tabrix/kern/base/language.hpp"

namespace tabrix_kern {
namespace {

TEST(Dates, KnownSerials) {
  struct Row { int y; unsigned m; unsigned d; double serial; };
  // These rows convert both ways. 28 February 1900 is 59 and 1 March is 61, so the gap left for
  // serial 60 shows here.
  for (auto row : {Row{1900, 1, 1, 1}, Row{1900, 2, 28, 59}, Row{1900, 3, 1, 61}, Row{1970, 1, 1, 25569},
                   Row{2023, 3, 15, 45000}, Row{9999, 12, 31, 2958465}, Row{1899, 12, 31, 0},
                   Row{2024, 12, 24, 45650}}) {
    EXPECT_EQ(date_to_serial(row.y, row.m, row.d), row.serial);
    EXPECT_EQ(serial_to_date(row.serial), (DateTriple{row.y, row.m, row.d}));
  }
  EXPECT_EQ(serial_to_date(60), (DateTriple{1900, 2, 29}));
  // The one date that does not convert back: serial 60 reads as 29 February 1900, but that date is
  // carried over to 1 March, which is 61.
  EXPECT_EQ(date_to_serial(1900, 2, 29), 61);
  EXPECT_EQ(serial_to_date(45000.99), (DateTriple{2023, 3, 15}));
  // Days and months out of range carry over into the neighbouring month or year: day 32 of January
  // is 1 February, and day 0 of March is the last day of February.
  EXPECT_EQ(date_to_serial(2024, 1, 32), date_to_serial(2024, 2, 1));
  EXPECT_EQ(date_to_serial(2024, 3, 0), date_to_serial(2024, 2, 29));
  EXPECT_EQ(date_to_serial(2024, 0, 1), date_to_serial(2023, 12, 1));
  EXPECT_EQ(date_to_serial(2024, 13, 1), date_to_serial(2025, 1, 1));
  EXPECT_EQ(serial_to_date(-1), (DateTriple{1899, 12, 30}));
  // NaN reads like serial 0.
  EXPECT_EQ(serial_to_date(std::nan("")), (DateTriple{1899, 12, 31}));
  (void)serial_to_date(1e300);  // saturates, no overflow
}

TEST(Dates, Weekdays) {
  // Monday is 0: serial 45000 is 15 March 2023, a Wednesday, and gives 2.
  EXPECT_EQ(weekday_index(45000), 2u);
  EXPECT_EQ(weekday_index(25569), 3u);
  EXPECT_EQ(weekday_index(1), 6u);   // the sequence runs on through the fictitious leap day
  EXPECT_EQ(weekday_index(60), 2u);
  EXPECT_EQ(weekday_index(61), 3u);
}

// Typed dates get the short date code in every language; it shows as the
// language writes dates, so a date typed in German reads month first once
// the interface is English, as its numbers follow the language too.
TEST(Dates, TheShortDateShowsAsTheLanguageWritesIt) {
  // 45650.5 is 24 December 2024 at noon, and 45413 is 1 May 2024, whose single digits show that
  // English drops the leading zeros.
  const Value christmas = Value::number(45650.5), may = Value::number(45413);
  for (auto language : {UiLanguage::German, UiLanguage::English, UiLanguage::Turkish, UiLanguage::Polish}) {
    ScopedUiLanguage scope(language);
    EXPECT_EQ(default_date_format(), "DD.MM.YYYY");
    const bool english = language == UiLanguage::English;
    EXPECT_EQ(format_value(christmas, default_date_format()).text, english ? "12/24/2024" : "24.12.2024");
    EXPECT_EQ(format_value(christmas, "DD.MM.YYYY hh:mm").text, english ? "12/24/2024 12:00" : "24.12.2024 12:00");
    EXPECT_EQ(format_value(may, default_date_format()).text, english ? "5/1/2024" : "01.05.2024");
    EXPECT_EQ(format_value(christmas, "DD/MM/YYYY").text, "24/12/2024") << "a code of its own stays";
  }
}

// Python's datetime, with the fictitious leap day inserted, as the reference.
TEST(Dates, AgreeWithPythonDatetime) {
  namespace fs = std::filesystem;
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  std::vector<long> serials;
  // The first 800 run in sequence to cover the leap day at 60 and the days around it; the random
  // ones reach from 1 to 2958465, the last day of 9999.
  for (long s = 1; s <= 800; ++s) serials.push_back(s);
  std::mt19937 rng(99);
  for (int i = 0; i < 3000; ++i) serials.push_back(long(rng() % 2958465) + 1);
  fs::path dir = fs::path(::testing::TempDir()) / "dates_check";
  fs::create_directories(dir);
  {
    // The inner block closes the file, so that all serials are on disk before the script reads
    // them.
    std::ofstream f(dir / "in.txt");
    for (long s : serials) f << s << '\n';
  }
  std::string script = std::string(QUENLOFT_SOURCE_DIR) + "/tabrix/kern/tests/tools/dates_check.py";
  std::string command = "/usr/bin/python3 '" + script + "' '" + (dir / "in.txt").string() + "' '" +
                        (dir / "out.txt").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream f(dir / "out.txt");
  std::size_t i = 0;
  for (std::string line; std::getline(f, line); ++i) {
    // Stops on surplus lines before serials[i] would read past the end; the check after the loop
    // catches missing ones.
    ASSERT_LT(i, serials.size());
    std::istringstream in(line);
    int y = 0;
    unsigned m = 0, d = 0;
    std::string weekday;
    in >> y >> m >> d >> weekday;
    double s = double(serials[i]);
    EXPECT_EQ(serial_to_date(s), (DateTriple{y, m, d})) << s;
    // A dash means there is no weekday to compare, and the way back is left out with it. Serial 60
    // could not pass that check, since its date converts to 61.
    if (weekday != "-") {
      EXPECT_EQ(date_to_serial(y, m, d), s);
      EXPECT_EQ(weekday_index(s), unsigned(std::stoi(weekday))) << s;
    }
  }
  EXPECT_EQ(i, serials.size());
}

}  // namespace
}  // namespace tabrix_kern
