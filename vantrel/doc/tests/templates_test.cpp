/*
 * Builds each document template and compares its paragraphs, formats and lists with fixed
 * expectations. build_template takes the template's number, font, size and author, and optionally
 * a translation function and a point in time. Dates are written in the local zone, so tests that
 * compare them pin TZ through ZoneGuard and pass a fixed instant made by utc. The german function
 * stands in for the translation and lets the same template be checked in two languages.
 */
#include "vantrel/doc/templates.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

#include "vantrel/doc/invariants.hpp"
#include "vantrel/doc/tests/builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using V = std::vector<std::string>;
using std::chrono::system_clock;

// Sets TZ for one test and restores it.
struct ZoneGuard {
  std::string old;
  // Tells a variable that was not set from one set to an empty string, so the destructor can
  // restore either state.
  bool had;
  explicit ZoneGuard(const char* zone) {
    const char* o = std::getenv("TZ");
    had = o != nullptr;
    // Copied before setenv runs, because the pointer from getenv may no longer hold the old value
    // afterwards.
    if (had) old = o;
    setenv("TZ", zone, 1);
    // Makes the C library read the changed TZ. The zone belongs to the whole process, so a guard
    // also affects other threads.
    tzset();
  }
  ~ZoneGuard() {
    if (had) setenv("TZ", old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
};

// Uses timegm, which ignores TZ, so the instant is the same inside and outside a ZoneGuard. The tm
// fields count years from 1900 and months from 0: December 2026 is 126 and 11.
system_clock::time_point utc(int y, unsigned m, unsigned d, int h, int min) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = static_cast<int>(m) - 1;
  tm.tm_mday = static_cast<int>(d);
  tm.tm_hour = h;
  tm.tm_min = min;
  return system_clock::from_time_t(timegm(&tm));
}

// Some literals are split after a hex escape because the escape would otherwise take in following
// hex digits, such as the "c" of "chste".
const std::map<std::string, std::string> kGerman = {
    {"Report", "Bericht"}, {"Introduction", "Einleitung"},
    {"What this report is about.", "Worum es in diesem Bericht geht."}, {"Results", "Ergebnisse"},
    {"First result", "Erstes Ergebnis"}, {"Second result", "Zweites Ergebnis"}, {"Third result", "Drittes Ergebnis"},
    {"Next Steps", "N\xC3\xA4" "chste Schritte"}, {"Minutes", "Protokoll"}, {"Date", "Datum"}, {"Place", "Ort"},
    {"Participants", "Teilnehmende"}, {"Agenda", "Tagesordnung"}, {"Opening", "Begr\xC3\xBC\xC3\x9F" "ung"},
    {"Topics", "Themen"}, {"Other business", "Verschiedenes"}, {"Decisions", "Beschl\xC3\xBCsse"},
    {"Street 1 \xC2\xB7 12345 Town", "Stra\xC3\x9F" "e 1 \xC2\xB7 12345 Ort"},
    {"Yours faithfully", "Mit freundlichen Gr\xC3\xBC\xC3\x9F" "en"}};

// A key without a translation comes back as it is, so a gap in the map shows as English text.
std::string german(std::string_view key) {
  auto it = kGerman.find(std::string(key));
  return it == kGerman.end() ? std::string(key) : it->second;
}

// 23:30 UTC on 31 December is 00:30 on 1 January in Berlin, so one instant gives two dates and two
// years.
TEST(Templates, DateTextFollowsTheLocalZone) {
  const auto new_year_eve = utc(2026, 12, 31, 23, 30);
  {
    ZoneGuard zone("UTC");
    EXPECT_EQ(template_date_text(new_year_eve), "31.12.2026");
    EXPECT_EQ(template_date_text(utc(2027, 3, 5, 12, 0)), "05.03.2027");
    // A time before the epoch is held at the epoch and does not give a date in 1969.
    EXPECT_EQ(template_date_text(system_clock::time_point{} - std::chrono::hours(1000)), "01.01.1970");
  }
  {
    ZoneGuard zone("Europe/Berlin");
    EXPECT_EQ(template_date_text(new_year_eve), "01.01.2027");
  }
}

// The known numbers are 1 to 3, so 0 and 4 test both edges and ~0 the largest value. Font, size
// and author still apply to the blank document.
TEST(Templates, BlankForUnknownNumbers) {
  for (std::uint64_t n : {0ull, 4ull, 99ull, ~0ull}) {
    Document d = build_template(n, "Calibri", 12, "Ada");
    EXPECT_EQ(texts(d), (V{""}));
    EXPECT_EQ(d.font, "Calibri");
    EXPECT_EQ(d.font_size, 12);
    EXPECT_EQ(d.author, "Ada");
    EXPECT_EQ(d.page_width, Document{}.page_width);
  }
}

TEST(Templates, Letter) {
  ZoneGuard zone("UTC");
  Document d = build_template(1, "Arial", 11, "", german, utc(2027, 3, 5, 8, 0));
  ASSERT_EQ(d.body.size(), 11u);
  // The sender line is the author, a middle dot and the translated address; with an empty author
  // it starts with the space before the dot.
  EXPECT_EQ(d.body[0].text(), " \xC2\xB7 Stra\xC3\x9F" "e 1 \xC2\xB7 12345 Ort");
  EXPECT_EQ(d.body[0].runs[0].format.size, 8.0f);
  EXPECT_EQ(d.body[0].space_after, 6.0f);
  EXPECT_EQ(d.body[4].space_after, 36.0f);
  EXPECT_EQ(d.body[5].text(), "05.03.2027");
  EXPECT_EQ(d.body[5].align, Alignment::Right);
  EXPECT_TRUE(d.body[6].runs[0].format.bold);
  EXPECT_EQ(d.body[6].space_before, 18.0f);
  EXPECT_EQ(d.body[9].text(), "Mit freundlichen Gr\xC3\xBC\xC3\x9F" "en");
  EXPECT_EQ(d.body[10].text(), "");
  EXPECT_EQ(d.body[10].space_before, 30.0f);
  // The last paragraph holds the author's name, so it is empty above and filled here.
  EXPECT_EQ(build_template(1, "Arial", 11, "Ada").body[10].text(), "Ada");
  EXPECT_EQ(build_template(1, "Arial", 11, "Ada").body[7].text(), "Dear Sir or Madam,") << "English without a translation";
  EXPECT_TRUE(check_invariants(d).empty());
}

TEST(Templates, ReportInBothLanguages) {
  ZoneGuard zone("UTC");
  // An empty translation function is allowed and leaves the English texts.
  Document en = build_template(2, "Arial", 11, "A", {}, utc(2027, 1, 2, 0, 0));
  EXPECT_EQ(texts(en), (V{"Report", "02.01.2027", "Introduction", "What this report is about.", "Results",
                          "First result", "Second result", "Third result", "Next Steps", ""}));
  Document de = build_template(2, "Arial", 11, "A", german, utc(2027, 1, 2, 0, 0));
  EXPECT_EQ(de.body[0].text(), "Bericht");
  EXPECT_EQ(de.body[0].style, ParagraphStyle::Title);
  EXPECT_EQ(de.body[1].style, ParagraphStyle::Subtitle);
  EXPECT_EQ(de.body[6].list, (ListInfo{ListKind::Bullet, 0}));
  EXPECT_EQ(de.body[8].text(), "N\xC3\xA4" "chste Schritte");
}

TEST(Templates, Minutes) {
  ZoneGuard zone("UTC");
  Document d = build_template(3, "Arial", 11, "A", german, utc(2027, 1, 2, 0, 0));
  EXPECT_EQ(texts(d), (V{"Protokoll", "Datum", "02.01.2027", "Ort", "", "Teilnehmende", "", "Tagesordnung",
                         "Begr\xC3\xBC\xC3\x9F" "ung", "Themen", "Verschiedenes", "Beschl\xC3\xBCsse", ""}));
  ASSERT_EQ(d.tables.size(), 1u);
  EXPECT_EQ(d.tables[0].id, 1u);
  // Three rows of two cells start at index 1, so a cell is at 1 + row * 2 + column: row 2, column
  // 1 is paragraph 6.
  EXPECT_EQ(d.body[1].cell, (CellRef{1, 0, 0}));
  EXPECT_EQ(d.body[6].cell, (CellRef{1, 2, 1}));
  EXPECT_FALSE(d.body[7].cell) << "the agenda heading follows the table directly";
  // The left column holds bold labels, the right one plain values.
  EXPECT_TRUE(d.body[5].runs[0].format.bold);
  EXPECT_FALSE(d.body[2].runs[0].format.bold);
  EXPECT_EQ(d.body[8].list, (ListInfo{ListKind::Numbered, 0}));
  EXPECT_TRUE(check_invariants(d).empty());
}

}  // namespace
}  // namespace vantrel_doc
