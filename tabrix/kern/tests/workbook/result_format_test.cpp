/*
 * Checks which number format a formula's result is shown with when its cell has none of its own.
 * Typed input goes through the same steps in each test: type() enters it into the first sheet,
 * calc() recalculates once, and shown() returns the display text. Results must therefore be
 * calculated after the last type() and before the first shown(). Input and display follow the UI
 * language in force, so a ScopedUiLanguage stands at the top of each test. The last test compares
 * the texts with those LibreOffice exports for the same workbook.
 */
#include "tabrix/kern/workbook/result_format.hpp"

#include <gtest/gtest.h>

#include <regex>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/tools/find_replace.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/tests/xlsx_save/save_util.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace tabrix_kern {
namespace {

namespace fs = std::filesystem;

// A sheet typed as a user types it: lookup keys in D, dates in E.
struct Typed {
  Workbook wb = Workbook::new_blank();
  RecalcResult results;

  // An ASSERT here leaves only this helper, not the calling test: a bad address or refused input
  // is reported and the test runs on.
  void type(std::string_view a1, std::string_view text) {
    auto pos = parse_pos(a1);
    ASSERT_TRUE(pos) << a1;
    auto r = set_cell_input(wb, 0, pos->row, pos->col, text, 2026);
    ASSERT_TRUE(r) << text;
  }
  // The clock is fixed so that today's date is known: day 46385 is 29.12.2026 and the fraction .25
  // is 06:00. Earlier results are passed back in and replaced.
  void calc() { results = recalculate(wb, results, RecalcClock{46385.25, 7}); }
  // The address is used without a check, so a1 must be one that parses.
  std::string shown(std::string_view a1) const {
    auto pos = parse_pos(a1);
    return cell_display_text(wb, results, 0, pos->row, pos->col);
  }
};

// Rows: typed formula, what the cell shows (German), why.
struct Row {
  const char* formula;
  const char* shown;
  const char* why;
};

// The plain numbers in the table are day counts: 45292 is 1 January 2024 and 45352, 60 days later,
// is 1 March. Doubling the first gives 90584, and 1 March less 1 February gives 29 because 2024 is
// a leap year.
TEST(ResultFormat, DateResultsShowAsDates) {
  ScopedUiLanguage german(UiLanguage::German);
  Typed t;
  t.type("D1", "1");
  t.type("D2", "2");
  t.type("E1", "01.03.2024");
  t.type("E2", "01.02.2024");
  t.type("F1", "Datum");  // a heading above the looked-up dates
  t.type("F2", "15.05.2024");
  t.type("A1", "=DATUM(2024;2;29)+1");
  const Row rows[] = {
      {"=HEUTE()", "29.12.2026", "a date function"},
      {"=DATUM(2024;2;29)+1", "01.03.2024", "a date plus days stays a date"},
      {"=1+DATUM(2024;2;29)", "01.03.2024", ""},
      {"=DATUM(2024;3;1)-1", "29.02.2024", ""},
      {"=MONATSENDE(DATUM(2024;1;15);1)", "29.02.2024", ""},
      {"=EDATUM(DATUM(2024;1;31);1)", "29.02.2024", ""},
      {"=ARBEITSTAG(DATUM(2024;1;1);3)", "04.01.2024", ""},
      {"=JETZT()", "29.12.2026 06:00", "a date with its time"},
      {"=ZEIT(12;30;0)", "12:30:00", "a time"},
      {"=XVERWEIS(2;D1:D2;E1:E2)", "01.02.2024", "a lookup takes the looked-up cell's format"},
      {"=SVERWEIS(1;D1:E2;2;FALSCH)", "01.03.2024", ""},
      {"=INDEX(E1:E2;2)", "01.02.2024", ""},
      {"=XVERWEIS(2;D1:D2;F1:F2)", "15.05.2024", "a heading above the dates does not count"},
      {"=E1", "01.03.2024", "a reference takes the cell's format"},
      {"=A1", "01.03.2024", "also through a formula cell without a format"},
      {"=E1+7", "08.03.2024", ""},
      {"=WENN(D1>0;E1;0)", "01.03.2024", ""},
      {"=MAX(E1:E2)", "01.03.2024", ""},
      {"=WENNFEHLER(E1/1;0)", "45352", "a quotient is no date"},
      {"=E1-E2", "29", "two dates differ by a count of days"},
      {"=DATUM(2024;1;1)+DATUM(2024;1;1)", "90584", "the sum of two dates is no date"},
      {"=DATUM(2024;1;1)*2", "90584", ""},
      {"=D1+D2", "3", "numbers stay numbers"},
      {"=DATWERT(\"01.05.2024\")", "45413", "the peers show DATEVALUE as a number"},
  };
  // The formulas go to G20 and below, clear of the input in columns A to F, so that none of them
  // changes what another one looks up.
  std::uint32_t row = 20;
  for (const Row& r : rows) {
    t.type("G" + std::to_string(row), r.formula);
    ++row;
  }
  t.calc();
  // Has to restart at the same row as the typing loop, since formulas and expected texts are
  // matched by row alone.
  row = 20;
  for (const Row& r : rows) {
    EXPECT_EQ(t.shown("G" + std::to_string(row)), r.shown) << r.formula << " (" << r.why << ")";
    ++row;
  }
}

TEST(ResultFormat, TheCellsOwnFormatStays) {
  ScopedUiLanguage german(UiLanguage::German);
  Typed t;
  t.type("A1", "1,5");
  CellStyle two_decimals;
  two_decimals.number_format = SharedText("0.00");
  // The style is set before the formula is typed, so this also shows that typing a date formula
  // does not replace a format the cell already has. 1 January 2024 then shows as 45292,00.
  t.wb.sheets[0].set_style(0, 1, two_decimals);
  t.type("B1", "=DATUM(2024;1;1)");
  t.type("C1", "=A1");  // the constant has no format: nothing implied
  t.calc();
  EXPECT_EQ(t.shown("B1"), "45292,00");
  EXPECT_EQ(t.shown("C1"), "1,5");
  // Row 0, column 2 is C1: following its reference ends at a constant without a format, so there
  // is nothing to take over.
  EXPECT_FALSE(formula_result_format(t.wb, 0, 0, 2));
  EXPECT_FALSE(formula_result_format(t.wb, 0, 0, 0)) << "a constant implies nothing";
  // The stored format is not touched: only the display follows the result.
  EXPECT_FALSE(t.wb.sheets[0].style_at(0, 3).number_format);
}

TEST(ResultFormat, ReferenceCyclesAndLongChainsEnd) {
  ScopedUiLanguage english(UiLanguage::English);
  Typed t;
  // A1 and B1 refer to each other, so following references without a bound would never come back.
  t.type("A1", "=B1+1");
  t.type("B1", "=A1+1");
  // Builds C1 = C2, C2 = C3 and so on up to C39 = C40, where C40 holds the date.
  for (std::uint32_t r = 0; r < 40; ++r)
    t.type("C" + std::to_string(r + 1), r == 39 ? "=DATE(2024,1,1)" : "=C" + std::to_string(r + 2));
  t.calc();
  // The cycle yields no format at all, although both formulas add a number to a reference just as
  // =E1+7 does in the table above.
  EXPECT_FALSE(formula_result_format(t.wb, 0, 0, 0));
  EXPECT_FALSE(formula_result_format(t.wb, 0, 0, 2)) << "a chain longer than followed";
  // Row 35 is C36, four references away from the date in C40, and gets its format; C1 is 39 away
  // and does not. The format code is the same under an English UI, as only the display is
  // localized.
  EXPECT_EQ(formula_result_format(t.wb, 0, 35, 2), "DD.MM.YYYY");
}

// LibreOffice, handed the same file, shows the same texts where we follow
// it; the rows where we differ on purpose say why.
TEST(ResultFormat, LibreOfficeShowsTheSame) {
  // The shell's command -v returns a nonzero status when soffice is not on the path, and the test
  // is then skipped instead of failing.
  if (std::system("command -v soffice >/dev/null") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  ScopedUiLanguage english(UiLanguage::English);
  Typed t;
  t.type("A1", "1");
  t.type("A2", "2");
  t.type("B1", "03/01/2024");
  t.type("B2", "02/01/2024");
  // The row counter is raised before use, so the first formula lands in C3 and the others follow
  // it. The entry "=C3" relies on that: it must point at TODAY(), and inserting a formula in front
  // would change its target.
  const char* formulas[] = {
      "=TODAY()", "=DATE(2024,2,29)+1", "=B1", "=B1+1", "=B1-B2", "=INDEX(B1:B2,2)", "=IF(TRUE,B1)", "=MAX(B1:B2)",
      "=SUM(B1)", "=DATE(2024,1,1)*2", "=DATE(2024,1,1)+DATE(2024,1,1)", "=C3", "=ROUND(DATE(2024,1,1)+0.5,0)",
      "=DATEVALUE(\"2024-05-01\")",
  };
  std::uint32_t row = 2;
  for (const char* f : formulas) t.type("C" + std::to_string(++row), f);
  t.calc();
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char dir_template[] = "/tmp/tabrix_result_format_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const fs::path dir(dir_template);
  ASSERT_TRUE(save_testing::write_xlsx(dir / "formats.xlsx", t.wb, t.results));
  fs::create_directories(dir / "profile" / "user");
  // The settings must be on disk before soffice starts. The stream is a temporary, so it is
  // flushed and closed at the end of this statement. The entry sets how LibreOffice treats
  // recalculation when it loads an OOXML file.
  std::ofstream(dir / "profile" / "user" / "registrymodifications.xcu")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
         "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
         "oor:op=\"fuse\"><value>0</value></prop></item>\n"
         "</oor:items>\n";
  // Pointing UserInstallation at the temporary profile makes soffice read the settings written
  // above and keeps the run apart from the user's own LibreOffice profile.
  const std::string command = "soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                              " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,"
                              "true' --outdir '" + dir.string() + "' '" + (dir / "formats.xlsx").string() +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir / "formats.csv");
  ASSERT_TRUE(in) << "LibreOffice wrote no CSV";
  std::vector<std::string> lo_column;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    // A plain split at commas that knows nothing of quoting. It is enough as long as the texts in
    // columns A to C contain no comma; column C is then field 2. A shorter line counts as an empty
    // text.
    for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
    std::string shown = fields.size() > 2 ? fields[2] : "";
    // LibreOffice writes two-digit years where a code asks for four.
    if (shown.size() == 8 && shown[2] == '/' && shown[5] == '/') shown.insert(6, "20");
    // One entry per CSV line, so sheet row n is found at index n - 1.
    lo_column.push_back(shown);
  }
  row = 2;
  for (const char* f : formulas) {
    ++row;
    // Guards the index row - 1 used below, in case the export ends before the last formula.
    ASSERT_GE(lo_column.size(), row) << f;
    // Today's date (C3, and the cell referring to it) on a clock of our own:
    // LibreOffice's differs, the shape not.
    if (std::string_view(f) == "=TODAY()" || std::string_view(f) == "=C3") {
      const std::regex short_date(R"(\d{1,2}/\d{1,2}/\d{4})");
      EXPECT_TRUE(std::regex_match(lo_column[row - 1], short_date)) << f << ": " << lo_column[row - 1];
      EXPECT_TRUE(std::regex_match(t.shown("C" + std::to_string(row)), short_date)) << f;
      continue;
    }
    EXPECT_EQ(lo_column[row - 1], t.shown("C" + std::to_string(row))) << f;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tabrix_kern
