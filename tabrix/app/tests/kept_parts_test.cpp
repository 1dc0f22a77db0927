// What a workbook file gives that the program neither shows nor edits comes
// back in the saved file as it was read, as openpyxl reads both; and what it
// cannot write back is named when the file opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tabrix/app/files.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/xlsx/losses.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;
using tabrix_kern::xlsx::ImportLoss;

const fs::path kData = fs::path(QUENLOFT_TEST_DATA);

// Facts of one workbook as openpyxl reads them, one per line.
constexpr const char* kFacts = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    m, s, p = ws.page_margins, ws.page_setup, ws.print_options
    print(ws.title, "margins", m.left, m.right, m.top, m.bottom, m.header, m.footer)
    print(ws.title, "page", s.orientation, s.paperSize, s.scale)
    print(ws.title, "print", p.gridLines, p.horizontalCentered)
    print(ws.title, "header", ws.oddHeader.center.text, "footer", ws.oddFooter.right.text)
    print(ws.title, "rtl", ws.sheet_view.rightToLeft)
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print(ws.title, c.coordinate, repr(c.value), c.number_format if c.is_date else "")
            if c.hyperlink is not None:
                print(ws.title, c.coordinate, "link", c.hyperlink.target, c.hyperlink.location)
            b = c.border
            if b.left is not None and b.left.style:
                print(ws.title, c.coordinate, "border", b.left.style, b.right.style, b.top.style, b.bottom.style)
    for key, dim in sorted(ws.column_dimensions.items()):
        if dim.width:
            print(ws.title, "width", dim.min, dim.max, round(dim.width, 2))
)";

std::string facts(const fs::path& file) { return test::python(kFacts, {file.string()}).value_or("?"); }

TEST(TabrixKeptParts, PrintSetupDirectionDatesLinksBordersAndWidthsSurviveASave) {
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  test::TempDir dir;
  struct Row {
    const char* file;
    std::vector<std::string> expected;  // lines the saved file shows, as the original does
  };
  const std::vector<Row> rows = {
      {"print_setup.xlsx",
       {"Druck margins 1.2 0.9 1.5 1.1 0.4 0.35", "Druck page landscape 9 85", "Druck print True True",
        "Druck header Kopfzeile &D footer Seite &P von &N"}},
      {"right_to_left.xlsx", {"rtl True"}},
      // Dates written as dates are dates (openpyxl reads a date format).
      {"iso_dates.xlsx", {"A1 datetime.datetime(2021, 1, 1, 0, 0)", "A2 datetime.datetime(2021, 1, 1, 10, 10, 10)"}},
      {"hyperlink_location.xlsx", {"A1 link Book2.xlsx Sheet1!A1", "B1 link https://example.org/seite anker"}},
      {"hair_borders.xlsx", {"B2 border hair hair hair hair"}},
      // A width without the user's mark holds all the same.
      {"hyperlink_location.xlsx", {"width 3 16384 9.14"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const fs::path original = kData / "census" / row.file;
    auto doc = open_file(original);
    ASSERT_TRUE(doc.has_value()) << doc.error();
    EXPECT_FALSE(doc->save_as_copy) << "the opening named a loss";
    const fs::path copy = dir.path / row.file;
    ASSERT_TRUE(save_file(*doc, copy).has_value());
    const std::string before = facts(original), after = facts(copy);
    for (const std::string& line : row.expected) {
      if (std::string_view(row.file) != "iso_dates.xlsx") {
        EXPECT_NE(before.find(line), std::string::npos) << line << " in\n" << before;
      }
      EXPECT_NE(after.find(line), std::string::npos) << line << " in\n" << after;
    }
  }
}

// ISO times written as dates (t="d" "23:44:51.894") are times: a fraction of
// a day shown in a time format, saved as that number, as LibreOffice reads it.
TEST(TabrixKeptParts, IsoTimesOpenAndSaveAsTimes) {
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  test::TempDir dir;
  auto doc = open_file(kData / "census" / "iso_times.xlsx");
  ASSERT_TRUE(doc.has_value()) << doc.error();
  EXPECT_FALSE(doc->save_as_copy) << "the opening named a loss";
  struct Row {
    std::uint32_t row;
    double serial;
    const char* shown;
  };
  const Row rows[] = {
      {0, (23 * 3600 + 44 * 60 + 51.894) / 86400.0, "23:44:52"},  // a time format of the file's
      {1, 44259 + (5 * 3600 + 6 * 60 + 7) / 86400.0, "2021-03-04 05:06:07"},
      {2, 6.5 / 24, "06:30:00"},  // no format of its own: a time format all the same
  };
  auto check = [&](const SheetDoc& d, const char* when) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(when) + ", row " + std::to_string(r.row + 1));
      const tabrix_kern::SheetCell* cell = d.workbook.sheets[0].cell_at(r.row, 0);
      ASSERT_NE(cell, nullptr);
      ASSERT_TRUE(cell->content.value().is_number()) << "read as text";
      EXPECT_NEAR(cell->content.value().as_number(), r.serial, 1e-9);
      EXPECT_EQ(tabrix_kern::cell_display_text(d.workbook, 0, r.row, 0, d.computed()), r.shown);
    }
  };
  check(*doc, "opened");
  const fs::path copy = dir / "zeiten.xlsx";
  ASSERT_TRUE(save_file(*doc, copy).has_value());
  auto again = open_file(copy);
  ASSERT_TRUE(again.has_value()) << again.error();
  check(*again, "saved and opened again");
  if (!test::have("soffice")) GTEST_SKIP() << "no LibreOffice here";
  ASSERT_TRUE(test::soffice_convert(copy, "csv", dir.path, dir / "profile"));
  // LibreOffice shows times (with their milliseconds where they have some).
  const std::string csv = test::read_text(dir / "zeiten.csv");
  EXPECT_NE(csv.find("23:44:5"), std::string::npos) << csv;
  EXPECT_NE(csv.find("2021-03-04 05:06:07"), std::string::npos) << csv;
  EXPECT_NE(csv.find("06:30:00"), std::string::npos) << csv;
}

TEST(TabrixKeptParts, WhatASaveCannotKeepIsNamedOnOpening) {
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  // Comment threads become notes: named as comments, not as shapes.
  auto threads = open_file(kData / "census" / "threaded_comments.xlsx");
  ASSERT_TRUE(threads.has_value());
  const auto& codes = threads->workbook.import_codes;
  EXPECT_NE(std::find(codes.begin(), codes.end(), std::uint8_t(ImportLoss::CommentThreads)), codes.end());
  EXPECT_EQ(std::find(codes.begin(), codes.end(), std::uint8_t(ImportLoss::Objects)), codes.end());
  EXPECT_TRUE(threads->save_as_copy);
  // A workbook of chart sheets alone says so, not that it is damaged.
  auto charts = open_file(kData / "chart_sheets_only.xlsx");
  ASSERT_FALSE(charts.has_value());
  EXPECT_NE(charts.error().find("nur Diagrammblätter"), std::string::npos) << charts.error();
}

}  // namespace
}  // namespace tabrix_app
