// Files written by other programs (fixtures made by
// tests/tools/make_xlsx_fixtures.py) and the real-world corpus.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../workbook/test_util.hpp"
#include "tabrix/kern/xlsx/losses.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "xlsx_test_util.hpp"

namespace tabrix_kern::xlsx {
namespace {

using namespace testing;
using tabrix_kern::testing::shown;

// A file that cannot be opened reads as no bytes, so a missing fixture shows up later as a
// workbook that is refused.
Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes fixture(std::string_view name) { return read_file(std::filesystem::path(QUENLOFT_TEST_DATA) / "xlsx" / name); }

// Keeps the order given. Tests compare the result with the whole import_codes list, which is
// sorted by value, so the losses have to be listed in ascending order of their numbers.
std::vector<std::uint8_t> codes(std::initializer_list<ImportLoss> losses) {
  std::vector<std::uint8_t> out;
  for (auto l : losses) out.push_back(static_cast<std::uint8_t>(l));
  return out;
}

TEST(XlsxInterop, RefusedFiles) {
  // The messages below are compared word for word, so the language is fixed for the length of the
  // test.
  ScopedUiLanguage english(UiLanguage::English);
  // open_xlsx gets the bytes and no file name, so the old format must be recognised by its
  // content.
  auto xls = open_xlsx(fixture("libreoffice.xls"));
  ASSERT_FALSE(xls);
  EXPECT_EQ(xls.error(), "Tabrix cannot open the old Excel format .xls. Please save the file in Excel as .xlsx.");
  auto encrypted = open_xlsx(fixture("encrypted.xlsx"));
  ASSERT_FALSE(encrypted);
  EXPECT_EQ(encrypted.error(),
            "The file is protected with a password. Please remove the password in Excel and open the file again.");
  Bytes whole = fixture("openpyxl_features.xlsx");
  // Three bytes are less than a ZIP signature, a third loses the directory at the end of the
  // archive, and leaving off 30 bytes breaks the end record, which takes at least 22. All three
  // have to give the same message.
  for (std::size_t keep : {std::size_t(3), whole.size() / 3, whole.size() - 30}) {
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
    auto r = open_xlsx(cut);
    ASSERT_FALSE(r) << keep;
    EXPECT_EQ(r.error(), kDamaged) << keep;
  }
}

TEST(XlsxInterop, XlsxWriterFeatures) {
  auto wb = open(fixture("xlsxwriter_features.xlsx"));
  // The error is streamed just when the assertion fails, and then the result does hold one.
  ASSERT_TRUE(wb) << wb.error();
  ASSERT_EQ(wb->sheets.size(), 2u);
  const Sheet& s = wb->sheets[0];
  EXPECT_EQ(s.name, "Daten");
  EXPECT_EQ(wb->sheets[1].name, "Zweites Blatt");
  // The full list is compared, so an additional loss fails as well. A loss does not mean that all
  // of its kind is gone: one validation and three conditional formats are still found further
  // down.
  EXPECT_EQ(wb->import_codes,
            codes({ImportLoss::Charts, ImportLoss::Protection, ImportLoss::ConditionalFormats,
                   ImportLoss::Validations, ImportLoss::RichText}));
  EXPECT_EQ(wb->sheets[1].file_settings.state, 1) << "hidden, and kept so";
  // Values, styles, formulas.
  EXPECT_EQ(shown(s, 0, 0), "Stadt");
  EXPECT_TRUE(s.style_at(0, 0).bold);
  EXPECT_EQ(s.style_at(0, 0).text_color, (Rgb{255, 0, 0}));
  EXPECT_EQ(s.style_at(0, 0).fill_color, (Rgb{255, 255, 0}));
  EXPECT_EQ(s.style_at(0, 0).number_format->view(), "0.00");
  EXPECT_EQ(shown(s, 3, 0), "Berlin");
  EXPECT_EQ(shown(s, 4, 0), "Köln");
  EXPECT_EQ(shown(s, 2, 1), "20");
  // For a cell with a formula `shown` gives the formula, not its result. Row and column count from
  // zero, so 1, 2 is C2.
  EXPECT_EQ(shown(s, 1, 2), "=B2/SUM($B$2:$B$5)");
  // The date stays a plain serial number in the cell; its number format, checked next, makes it a
  // date.
  EXPECT_EQ(shown(s, 1, 3), "45292");
  EXPECT_EQ(s.style_at(1, 3).number_format->view(), "dd.mm.yyyy");
  // The text of the runs is joined into one plain string. Their formatting is what the RichText
  // loss stands for.
  EXPECT_EQ(shown(s, 0, 5), "plain bold end");
  // Newer functions are expected under their bare names, without a prefix such as _xlfn.
  EXPECT_EQ(shown(s, 0, 9), "=XLOOKUP(\"Hamburg\",A2:A5,B2:B5)");
  EXPECT_EQ(shown(s, 0, 10), "=SORT(B2:B5)");
  // K1 holds an array formula whose results would fill the cells below. Those must not come in as
  // values of their own, so K2 is empty, and so is M2 under =B2:B3*2.
  EXPECT_EQ(shown(s, 1, 10), "");
  EXPECT_EQ(shown(s, 0, 11), "=LET(x,2,x*3)");
  EXPECT_EQ(shown(s, 0, 12), "=B2:B3*2");
  EXPECT_EQ(shown(s, 1, 12), "");
  EXPECT_EQ(shown(s, 7, 0), "Zusammen");
  // Links, notes, validations, conditional formats.
  EXPECT_EQ(s.links.get(Pos{1, 5})->view(), "https://example.com/page");
  // A link inside the workbook is kept as # followed by the quoted sheet name and the cell, which
  // sets it apart from a web address.
  EXPECT_EQ(s.links.get(Pos{2, 5})->view(), "#'Zweites Blatt'!A1");
  EXPECT_EQ(s.notes.get(Pos{1, 1})->view(), "Bitte prüfen");
  ASSERT_EQ(s.validations.size(), 1u);
  EXPECT_EQ(s.validations[0].items, (std::vector<std::string>{"Ja", "Nein"}));
  // First row, first column, last row, last column from zero: G2:G5.
  EXPECT_EQ(s.validations[0].area, (Area{1, 6, 4, 6}));
  ASSERT_EQ(s.conditional_formats.size(), 3u);
  EXPECT_EQ(std::get<cond::CellIs>(s.conditional_formats[0].kind), (cond::CellIs{">", 15, 0}));
  EXPECT_TRUE(std::holds_alternative<cond::ColorScale>(s.conditional_formats[1].kind));
  EXPECT_TRUE(std::holds_alternative<cond::DataBar>(s.conditional_formats[2].kind));
  // Filter, panes, geometry, merges, tables.
  ASSERT_TRUE(s.filter);
  EXPECT_EQ(s.filter->area, (Area{0, 0, 4, 3}));
  ASSERT_EQ(s.filter->columns.size(), 1u);
  EXPECT_EQ(s.filter->columns[0].values, (std::vector<std::string>{"Hamburg", "Köln"}));
  // Copied into a vector to compare it in order. The indexes 2 and 4 are the third and fifth row
  // of the sheet.
  EXPECT_EQ(std::vector<std::uint32_t>(s.hidden_rows.begin(), s.hidden_rows.end()),
            (std::vector<std::uint32_t>{2, 4}));
  EXPECT_EQ(s.frozen_rows, 1u);
  EXPECT_EQ(s.frozen_cols, 1u);
  // Compared exactly, so any change in how widths are converted or rounded shows here.
  EXPECT_EQ(*s.col_widths.get(0), 149.98f);
  EXPECT_EQ(*s.row_heights.get(6), 40.0f);
  ASSERT_EQ(s.merges.size(), 1u);
  EXPECT_EQ(s.merges[0], (Area{7, 0, 7, 2}));
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.tables[0].name, "Umsatz");
  EXPECT_EQ(s.tables[0].area, (Area{0, 14, 2, 15}));
  // Charts: the eight kinds the model has; the radar chart, which it has
  // not, and the one with data elsewhere are named as losses.
  ASSERT_EQ(s.charts.size(), 8u);
  std::vector<ChartKind> kinds;
  for (const auto& c : s.charts) kinds.push_back(c.kind);
  // The charts have to come in this order, and the checks on charts[0] below rely on the column
  // chart being first.
  EXPECT_EQ(kinds, (std::vector<ChartKind>{ChartKind::Column, ChartKind::StackedColumn, ChartKind::Bar,
                                           ChartKind::Line, ChartKind::Area, ChartKind::Pie, ChartKind::Donut,
                                           ChartKind::Scatter}));
  EXPECT_EQ(s.charts[0].title, "Umsatz je Stadt");
  EXPECT_EQ(s.charts[0].data, (Area{0, 0, 4, 1}));
  EXPECT_TRUE(s.charts[0].legend);
  EXPECT_EQ(s.charts[0].anchor, (Pos{20, 1}));
  // Measured on this sheet's geometry (84 by 22 by default), not the writer's.
  EXPECT_EQ(s.charts[0].size, (FloatPair{620.0f, 316.0f}));
  // Names.
  ASSERT_EQ(wb->names.size(), 1u);
  // The formula of a name is stored without a leading equals sign.
  EXPECT_EQ(wb->names[0].formula.text().view(), "Daten!$B$2");
  EXPECT_EQ(shown(wb->sheets[1], 1, 0), "2");
}

TEST(XlsxInterop, OpenpyxlFeatures) {
  auto wb = open(fixture("openpyxl_features.xlsx"));
  ASSERT_TRUE(wb) << wb.error();
  ASSERT_EQ(wb->sheets.size(), 2u);
  const Sheet& s = wb->sheets[0];
  EXPECT_EQ(s.name, "Blatt");
  EXPECT_EQ(wb->sheets[1].name, "Leer");
  // Notes, sizes, a hidden column, a validation and a merge all have a place in the model, so
  // nothing may be reported as lost.
  EXPECT_TRUE(wb->import_codes.empty());
  EXPECT_EQ(shown(s, 0, 0), "Text");
  EXPECT_EQ(shown(s, 1, 0), "3.5");
  EXPECT_EQ(shown(s, 2, 0), "TRUE");
  EXPECT_EQ(shown(s, 3, 0), "=A2*2");
  // A range of one cell keeps its written form and is not shortened to A2.
  EXPECT_EQ(shown(s, 0, 1), "=SUM(A2:A2)");
  EXPECT_EQ(s.notes.get(Pos{0, 0})->view(), "Notiz");
  EXPECT_EQ(*s.row_heights.get(1), 40.0f);
  EXPECT_EQ(*s.col_widths.get(1), 180.0f);
  // Index 2 is column C.
  EXPECT_TRUE(s.hidden_cols.contains(2));
  ASSERT_EQ(s.validations.size(), 1u);
  EXPECT_EQ(s.validations[0].items, (std::vector<std::string>{"rot", "grün", "blau"}));
  ASSERT_EQ(s.merges.size(), 1u);
}

TEST(XlsxInterop, LibreOfficeRoundTrip) {
  auto wb = open(fixture("libreoffice.xlsx"));
  ASSERT_TRUE(wb) << wb.error();
  ASSERT_EQ(wb->sheets.size(), 2u);
  const Sheet& s = wb->sheets[0];
  EXPECT_EQ(s.name, "Blatt");
  EXPECT_EQ(shown(s, 0, 0), "Text");
  EXPECT_EQ(shown(s, 1, 0), "3.5");
  EXPECT_EQ(shown(s, 2, 0), "=TRUE()");  // how LibreOffice writes a boolean it read from .xls
  EXPECT_EQ(shown(s, 3, 0), "=A2*2");
  EXPECT_EQ(s.notes.get(Pos{0, 0})->view(), "Notiz");
  EXPECT_TRUE(s.hidden_cols.contains(2));
  ASSERT_EQ(s.validations.size(), 1u);
  // The same three items as in the openpyxl fixture, to be read alike from another writer's file.
  EXPECT_EQ(s.validations[0].items, (std::vector<std::string>{"rot", "grün", "blau"}));
}

// Every workbook of the corpus opens or is refused with one of the reader's
// messages; none crashes or hangs.
TEST(XlsxInterop, CorpusOpensOrIsRefused) {
  // Beside the repository; a worktree sits one level deeper.
  std::filesystem::path root(QUENLOFT_SOURCE_DIR);
  std::filesystem::path dir = root / ".." / "shared" / "corpus" / "poi" / "xlsx";
  if (!std::filesystem::is_directory(dir)) dir = root / ".." / ".." / "shared" / "corpus" / "poi" / "xlsx";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus beside " << root;
  ScopedUiLanguage english(UiLanguage::English);
  // The closed list of refusals. An error with any other text fails the test, so a new message of
  // the reader has to be added here.
  const std::vector<std::string> messages = {
      kDamaged, kTooLarge, "Tabrix cannot open the old Excel format .xls. Please save the file in Excel as .xlsx.",
      "The file is protected with a password. Please remove the password in Excel and open the file again."};
  std::size_t opened = 0, refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    Bytes bytes = read_file(entry.path());
    auto wb = open_xlsx(bytes);
    if (wb) {
      ++opened;
      // A workbook without sheets must not count as opened; other tests take sheets[0] without
      // asking.
      EXPECT_FALSE(wb->sheets.empty()) << entry.path();
      EXPECT_TRUE(std::is_sorted(wb->import_codes.begin(), wb->import_codes.end())) << entry.path();
    } else {
      ++refused;
      // Puts the reason for each refused file into the test report, so that a shift in numbers can
      // be traced to single files.
      RecordProperty(entry.path().filename().string(), wb.error());
      EXPECT_NE(std::find(messages.begin(), messages.end(), wb.error()), messages.end())
          << entry.path() << ": " << wb.error();
    }
  }
  // Also fails for an empty directory, where both counts are 0.
  EXPECT_GT(opened, refused);
  RecordProperty("opened", static_cast<int>(opened));
  RecordProperty("refused", static_cast<int>(refused));
}

}  // namespace
}  // namespace tabrix_kern::xlsx
