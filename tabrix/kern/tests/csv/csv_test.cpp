/*
 * Follows CSV data both ways: bytes are decoded to text, text is split into fields, fields become
 * typed cells, and a recalculated workbook is written back as CSV. Tables of literal cases fix the
 * rules for delimiters, quotes, limits and line ends. The CsvPeer tests then compare the same
 * functions with Python's csv module and codecs, and skip themselves where Python is not
 * installed. Number style and export delimiter depend on the interface language, so tests that
 * rely on them set a ScopedUiLanguage first.
 */
#include "tabrix/kern/csv/csv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"
#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "../workbook/test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;
namespace fs = std::filesystem;

constexpr std::int32_t kYear = 2026;
const char* const kPython = "/usr/bin/python3";

// Reads from the first sheet; row and column count from 0.
std::string cell(const Workbook& wb, std::uint32_t row, std::uint32_t col) { return shown(wb.sheets[0], row, col); }

TEST(CsvDecode, Table) {
  struct Row {
    std::string bytes;
    std::string text;
    const char* why;
  };
  // The mark is a literal of its own because a hex escape takes in all hex digits that follow, so
  // the 'a' would become part of it. The UTF-16 cases pass their length, since the zero bytes
  // would otherwise end the string.
  const std::vector<Row> rows = {
      {"\xEF\xBB\xBF" "a;b", "a;b", "the byte-order mark is dropped"},
      {"a;b", "a;b", "plain ASCII"},
      {"\x80\xE4", "\u20AC\u00E4", "invalid UTF-8 reads as Windows-1252"},
      {"\x81", "\uFFFD", "an unassigned byte becomes U+FFFD"},
      {"\xC3\xA4\xE4", "\u00C3\u00A4\u00E4", "one invalid sequence sends the whole text through 1252"},
      {"\xEF\xBB\xBF", "", "the mark alone"},
      {std::string("\xFF\xFEG\0r\0\xFC\0\xDF\0e\0;\0\xAC\x20", 16), "Grüße;€", "UTF-16 little-endian by its mark"},
      {std::string("\xFE\xFF\0a\0;\0b", 8), "a;b", "UTF-16 big-endian by its mark"},
  };
  for (const auto& row : rows) EXPECT_EQ(decode_csv_bytes(row.bytes), row.text) << row.why;
}

TEST(CsvParse, Table) {
  struct Row {
    std::string text;
    std::vector<CsvRow> rows;
    const char* why;
  };
  // The delimiter is chosen once, by counting candidates in the text up to the first line end,
  // without regard to quotes. In the case with l1 and l2 before a semicolon, that line is just the
  // opening quote and l1, so the comma is taken and ;x joins the quoted field. A blank line is a
  // row with one empty field, while empty text has no rows at all.
  const std::vector<Row> rows = {
      {"a,b;c", {{"a", "b;c"}}, "a tie of comma and semicolon goes to the comma"},
      {"Name", {{"Name"}}, "no candidate: comma"},
      {"a;b\tc\td", {{"a;b", "c", "d"}}, "tab beats one semicolon"},
      {"\"say \"\"hi\"\"\";x", {{"say \"hi\"", "x"}}, "doubled quotes"},
      {"\"a;b\";c", {{"a;b", "c"}}, "quoted delimiter counts for the choice but stays in its field"},
      {"\"l1\nl2\",x\n", {{"l1\nl2", "x"}}, "LF inside quotes"},
      {"\"l1\r\nl2\",x", {{"l1\r\nl2", "x"}}, "CR LF inside quotes keeps both"},
      {"\"l1\nl2\";x", {{"l1\nl2;x"}}, "the first line ends inside the quotes: no candidate there, so the comma"},
      {"ab\"c;d", {{"ab\"c", "d"}}, "a quote inside an unquoted field is a character"},
      {"\"ab\"cd;e", {{"abcd", "e"}}, "characters after a quoted section join it"},
      {"1;;3", {{"1", "", "3"}}, "empty field"},
      {"a;b\n\nc;d", {{"a", "b"}, {""}, {"c", "d"}}, "a blank line keeps its row"},
      {"a;b\rc;d", {{"a", "bc", "d"}}, "a lone CR is dropped, joining the lines"},
      {"a;b\r\n", {{"a", "b"}}, "a final line end adds no row"},
      {"", {}, "empty text"},
      {"\"open;x\ny", {{"open;x\ny"}}, "an unterminated quote runs to the end"},
  };
  for (const auto& row : rows) EXPECT_EQ(parse_csv(row.text), row.rows) << row.why;
}

TEST(CsvImport, TypesFieldsAsInput) {
  ScopedUiLanguage german(UiLanguage::German);
  // The first line has three semicolons against one comma, so the semicolon separates and 3,5
  // stays whole, to be read as a German decimal number.
  const Workbook wb = import_csv_counted("a;3,5;=1+;=2*3\n   ;1.5.2024;50%\n\n;;x", "Liste", kYear).workbook;
  ASSERT_EQ(wb.sheets.size(), 1u);
  const Sheet& s = wb.sheets[0];
  EXPECT_EQ(s.name, "Liste");
  EXPECT_EQ(cell(wb, 0, 0), "a");
  EXPECT_EQ(cell(wb, 0, 1), "3.5");
  EXPECT_EQ(cell(wb, 0, 2), "=1+") << "a formula that does not parse stays text";
  EXPECT_EQ(cell(wb, 0, 3), "=2*3");
  EXPECT_EQ(s.cell_at(1, 0), nullptr) << "spaces only leave no cell";
  EXPECT_TRUE(s.style_at(1, 1).number_format.has_value()) << "a date brings its format";
  EXPECT_EQ(cell(wb, 1, 2), "0.5");
  EXPECT_EQ(s.cell_at(2, 0), nullptr);
  EXPECT_EQ(cell(wb, 3, 2), "x");
  // Four cells in the first row, two in the second and one in the fourth; blank fields add none.
  EXPECT_EQ(s.cells.size(), 7u);
}

TEST(CsvImport, FieldsBeyondTheSheetAreDroppedAndCounted) {
  // With kMaxCols delimiters before it, z falls on column index kMaxCols, one past the last. The
  // empty fields between are neither stored nor counted as dropped.
  const CsvImport got = import_csv_counted("a" + std::string(kMaxCols, ';') + "z", "x", kYear);
  EXPECT_EQ(got.dropped_fields, 1u);
  EXPECT_EQ(got.workbook.sheets[0].cells.size(), 1u);
  EXPECT_NE(csv_dropped_message(1).find('1'), std::string::npos);
}

// A cell holds 32,767 UTF-16 units, as in Excel; a longer field is cut
// there, at a character's start, and counted for the window's notice.
TEST(CsvImport, FieldsLongerThanACellHoldsAreCutAndCounted) {
  const std::string smile = "\U0001F600";  // two units
  struct Row {
    std::string field;
    // Counted in UTF-8 bytes, while the limit counts UTF-16 units. 16,383 smileys are 32,766 units
    // but 65,532 bytes; one more would need two units where only one is left.
    std::size_t kept_bytes;
    bool cut;
    const char* why;
  };
  const std::vector<Row> rows = {
      {std::string(32767, 'a'), 32767, false, "exactly what a cell holds"},
      {std::string(32768, 'a'), 32767, true, "one more"},
      {std::string(10'000'000, 'b'), 32767, true, "ten megabytes in one field"},
      {[&] { std::string s; for (int i = 0; i < 20000; ++i) s += smile; return s; }(), 16383 * 4, true,
       "characters beyond U+FFFF take two units each"},
      {std::string(32766, 'a') + smile, 32766, true, "a pair that would pass the limit goes whole"},
      {[] { std::string s; for (int i = 0; i < 20000; ++i) s += "\u00E4"; return s; }(), 40000, false,
       "more bytes than units: 20,000 umlauts fit"},
  };
  for (const auto& row : rows) {
    // The long field sits between two short ones, so finding y in column 2 shows that the cut did
    // not shift or swallow what follows.
    const CsvImport got = import_csv_counted("x;" + row.field + ";y", "Blatt", kYear);
    EXPECT_EQ(got.cut_fields, row.cut ? 1u : 0u) << row.why;
    const Sheet& s = got.workbook.sheets[0];
    ASSERT_NE(s.cell_at(0, 1), nullptr) << row.why;
    EXPECT_EQ(s.content_at(0, 1).value().as_text().size(), row.kept_bytes) << row.why;
    EXPECT_EQ(cell(got.workbook, 0, 2), "y") << row.why;
  }
  ScopedUiLanguage german(UiLanguage::German);
  // One text sets off both notices: its first field is longer than a cell holds, and z lies beyond
  // the last column.
  const CsvImport both = import_csv_counted(std::string(40000, 'a') + std::string(kMaxCols, ';') + "z", "x", kYear);
  // The dropped notice comes first, then the cut notice, with one space between; an import that
  // lost nothing gives an empty string.
  EXPECT_EQ(csv_import_notice(both), csv_dropped_message(1) + " " + csv_cut_message(1));
  EXPECT_NE(csv_cut_message(3).find("3 Felder"), std::string::npos);
  // A count of one has its own wording, without the digit form used for three.
  EXPECT_NE(csv_cut_message(1).find("Ein Feld"), std::string::npos);
  EXPECT_EQ(csv_import_notice(import_csv_counted("a;b", "x", kYear)), "");
}

TEST(CsvImport, SheetNameFitsWorkbookFiles) {
  struct Row {
    std::string in;
    std::string out;
  };
  // Each forbidden character turns into one underscore, so ]: gives two. Apostrophes at the ends
  // go away. The limit is 31 characters and not bytes: the last name keeps 31 characters though
  // many of them take two bytes.
  for (const auto& row : std::vector<Row>{{"Umsatz 2024", "Umsatz 2024"},
                                          {"a[b]:c*d?e/f\\g", "a_b__c_d_e_f_g"},
                                          {"'quoted'", "quoted"},
                                          {std::string(40, 'x'), std::string(31, 'x')},
                                          {"Ağaç łódź ÄÖÜ äöü ß ğış ąęż extra", "Ağaç łódź ÄÖÜ äöü ß ğış ąęż ext"}}) {
    EXPECT_EQ(csv_sheet_name(row.in), row.out) << row.in;
  }
  ScopedUiLanguage english(UiLanguage::English);
  // A name of spaces only falls back to the one a new blank workbook gives its first sheet. Both
  // sides are evaluated under the same language, as the default name may depend on it.
  EXPECT_EQ(import_csv_counted("a", "   ", kYear).workbook.sheets[0].name, Workbook::new_blank().sheets[0].name);
}

// Passes a fresh result and a default clock each time, so no call builds on an earlier one.
RecalcResult recalc(const Workbook& wb) { return recalculate(wb, RecalcResult{}, RecalcClock{}); }

TEST(CsvExport, Table) {
  Workbook wb = workbook_with({"S"});
  // Without any value even the byte-order mark is left out, and a sheet index past the end gives
  // the same empty string.
  EXPECT_EQ(export_csv(wb, recalc(wb), 0), "") << "no cells, no output";
  EXPECT_EQ(export_csv(wb, recalc(wb), 1), "") << "no such sheet";
  wb.sheets[0].set_content(2, 2, text("c3"));
  {
    ScopedUiLanguage german(UiLanguage::German);
    // Empty rows above the first value are not written, but empty columns to its left are: c3
    // stands in row index 2 and still comes out on the first line, after two delimiters.
    EXPECT_EQ(export_csv(wb, recalc(wb), 0), "\xEF\xBB\xBF;;c3\r\n");
  }
  wb.sheets[0].set_content(3, 0, text("x, y"));
  wb.sheets[0].set_content(3, 1, formula("=1/4"));
  {
    ScopedUiLanguage english(UiLanguage::English);
    // The delimiter and the decimal sign change together. With the comma as delimiter the text x,
    // y needs quotes and 1/4 reads 0.25; with the semicolon it needs none and reads 0,25. The
    // closing delimiter fills the line up to three fields.
    EXPECT_EQ(export_csv(wb, recalc(wb), 0), "\xEF\xBB\xBF,,c3\r\n\"x, y\",0.25,\r\n");
  }
  for (UiLanguage language : {UiLanguage::German, UiLanguage::Turkish, UiLanguage::Polish}) {
    ScopedUiLanguage scoped(language);
    EXPECT_EQ(export_csv(wb, recalc(wb), 0), "\xEF\xBB\xBF;;c3\r\nx, y;0,25;\r\n");
  }
}

// The lines of an export without its mark, each as its count of fields.
std::vector<std::size_t> field_counts(const std::string& csv) {
  std::vector<std::size_t> out;
  std::string_view rest = std::string_view(csv).substr(csv.starts_with("\xEF\xBB\xBF") ? 3 : 0);
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    out.push_back(std::size_t(std::count(line.begin(), line.end(), ';')) + 1);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  return out;
}

// The export ends at the last row and column that hold a value, as other
// programs write it: formats alone, of cells, of rows or of columns, add no
// field, and a spilled array adds its cells.
TEST(CsvExport, EndsAtTheLastValue) {
  ScopedUiLanguage german(UiLanguage::German);
  CellStyle bold;
  bold.bold = true;
  struct Case {
    const char* why;
    // Applied after the values are set and before the recalculation, so a formula it adds is part
    // of the results.
    std::function<void(Sheet&)> format;
    std::vector<std::size_t> counts;
  } cases[] = {
      {"values only", [](Sheet&) {}, {5, 5, 5}},
      {"row 1 bold through its header (a format of the row)",
       [&](Sheet& s) { s.row_styles.insert_or_assign(0, StyleRef(bold)); }, {5, 5, 5}},
      {"row 1 bold as 16,384 cells, as an older save left it",
       [&](Sheet& s) {
         for (std::uint32_t c = 0; c <= kLastCol; ++c) s.set_style(0, c, bold);
       },
       {5, 5, 5}},
      {"formatted cells right of and below the values",
       [&](Sheet& s) {
         s.set_style(1, 40, bold);
         s.set_style(900, 2, bold);
       },
       {5, 5, 5}},
      {"an array spilling past the values", [](Sheet& s) { s.set_content(3, 5, formula("=SEQUENCE(2,3)")); }, {8, 8, 8, 8}},
  };
  for (const Case& c : cases) {
    Workbook wb = workbook_with({"S"});
    Sheet& s = wb.sheets[0];
    // Values start in row index 1. Row 0 stays empty, and the bold formats put on it must not
    // bring it into the file.
    for (std::uint32_t r = 1; r <= 3; ++r)
      for (std::uint32_t col = 0; col < 5; ++col) s.set_content(r, col, number(r * 10 + col));
    c.format(s);
    const std::string csv = export_csv(wb, recalc(wb), 0);
    EXPECT_EQ(field_counts(csv), c.counts) << c.why;
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF" "10;11;12;13;14")) << c.why;
  }
}

// A sheet whose first and last cells hold values would need 17 billion
// fields for lines of equal length: each line ends at its own last value,
// a million lines of which the first and the last hold one.
TEST(CsvExport, ValuesInTheCornersMakeAFileOfTheirSize) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"S"});
  wb.sheets[0].set_content(0, 0, text("a"));
  wb.sheets[0].set_content(kLastRow, kLastCol, text("z"));
  const std::string csv = export_csv(wb, recalc(wb), 0);
  const std::string last = std::string(kLastCol, ';') + "z\r\n";
  // The parts are 3 bytes of mark, the first line, a bare CR LF for each of the kLastRow - 1 rows
  // between, and the last line with kLastCol delimiters before z. Unlike leading empty rows, those
  // between two values are kept.
  EXPECT_EQ(csv.size(), 3 + std::string("a\r\n").size() + 2 * std::size_t(kLastRow - 1) + last.size());
  EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF" "a\r\n\r\n"));
  EXPECT_TRUE(csv.ends_with("\r\n" + last));
}

TEST(CsvColumnLetters, Table) {
  // Columns count from 0: A to Z are 0 to 25, so AA is 26. XFD is 24 * 676 + 6 * 26 + 4 - 1 =
  // 16383, the last column, and XFE is already refused.
  EXPECT_EQ(parse_column_letters("aa"), 26u);
  EXPECT_EQ(parse_column_letters("AA"), 26u);
  EXPECT_EQ(parse_column_letters("XFD"), 16383u);
  for (const char* bad : {"XFE", "", "A1", "ABCD", "Ä"}) EXPECT_FALSE(parse_column_letters(bad)) << bad;
}

// ---- Python's csv module as an independent reader and writer

bool python_available() { return fs::exists(kPython); }

std::string run_python(const std::string& script, const std::vector<std::string>& args = {}) {
  // The arguments after the script reach Python as sys.argv[1] onwards.
  std::vector<std::string> argv = {kPython, "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  auto ran = platform::run_program(argv);
  // A failed run is recorded but does not stop the function, which has to return a string; the
  // caller then compares whatever output there was.
  EXPECT_TRUE(ran && ran->exit_code == 0) << (ran ? ran->err : "python did not start");
  return ran ? ran->out : std::string();
}

// Rows as Python prints them: fields joined by 0x1F, rows ended by 0x1E.
std::string joined(const std::vector<CsvRow>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "\x1F" : "") + row[i];
    out += '\x1E';
  }
  return out;
}

TEST(CsvPeer, Rfc4180CasesParseAsPythonReads) {
  if (!python_available()) GTEST_SKIP() << "python3 is not installed";
  auto dir = platform::make_temp_folder("csv-peer");
  ASSERT_TRUE(dir);
  const std::vector<std::string> texts = {
      "a,b,c\r\n1,2,3\r\n",
      "\"x,y\",z\n",
      "\"say \"\"hi\"\"\",2\n",
      "\"line1\r\nline2\",b\r\n",
      "\"line1\nline2\",b\n",
      "a;;c\n;;\n",
      "a,b\n1,2",
      "\xC3\xA4;\xE2\x82\xAC;\"\xC3\x9F;x\"\r\n",
  };
  const std::string script =
      "import csv,sys\n"
      "d=sys.argv[2]\n"
      "with open(sys.argv[1],newline='',encoding='utf-8') as f:\n"
      "  sys.stdout.write(''.join('\\x1f'.join(r)+'\\x1e' for r in csv.reader(f,delimiter=d)))\n";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const fs::path file = dir->path() / ("case" + std::to_string(i) + ".csv");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Python opens it. Binary mode keeps the line ends as given.
    std::ofstream(file, std::ios::binary) << texts[i];
    // Python is told the delimiter chosen here, so this test compares the splitting into fields
    // and not the choice.
    const std::string delimiter(1, csv_delimiter(texts[i]));
    EXPECT_EQ(joined(parse_csv(texts[i])), run_python(script, {file.string(), delimiter})) << texts[i];
  }
}

TEST(CsvPeer, PythonWrittenDialectsImport) {
  if (!python_available()) GTEST_SKIP() << "python3 is not installed";
  auto dir = platform::make_temp_folder("csv-peer");
  ASSERT_TRUE(dir);
  // Python's writer: excel (comma, CR LF, minimal quoting), excel-tab, a
  // semicolon dialect that quotes everything with LF line ends, UTF-8 with a
  // mark and cp1252.
  const std::string script =
      "import csv,sys\n"
      "rows=[['Name','Wert','Notiz'],['M\\u00fcller; Anna','3,5','sagt \"hallo\"'],['Zeile\\nzwei','','\\u20ac 5']]\n"
      "for name,kw,enc in [('excel',{},'utf-8'),('tab',{'dialect':'excel-tab'},'utf-8-sig'),\n"
      "  ('semi',{'delimiter':';','quoting':csv.QUOTE_ALL,'lineterminator':'\\n'},'cp1252')]:\n"
      "  with open(sys.argv[1]+'/'+name+'.csv','w',newline='',encoding=enc) as f: csv.writer(f,**kw).writerows(rows)\n";
  // Writes all three files in one run; there is no output to compare, and a failure is reported
  // inside run_python.
  run_python(script, {dir->path().string()});
  for (const char* name : {"excel", "tab", "semi"}) {
    auto bytes = platform::read_file(dir->path() / (std::string(name) + ".csv"), 1 << 20);
    ASSERT_TRUE(bytes) << name;
    const std::vector<CsvRow> rows = parse_csv(decode_csv_bytes(*bytes));
    const std::vector<CsvRow> expected = {{"Name", "Wert", "Notiz"},
                                          {"M\u00fcller; Anna", "3,5", "sagt \"hallo\""},
                                          {"Zeile\nzwei", "", "\u20ac 5"}};
    EXPECT_EQ(rows, expected) << name;
  }
}

TEST(CsvPeer, ExportReadsBackInPython) {
  if (!python_available()) GTEST_SKIP() << "python3 is not installed";
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"S"});
  Sheet& s = wb.sheets[0];
  // The first row holds the three things that force quoting: the delimiter, a quote and a line
  // end.
  s.set_content(0, 0, text("a;b"));
  s.set_content(0, 1, text("say \"x\""));
  s.set_content(0, 2, text("two\nlines"));
  s.set_content(1, 0, number(1234.5));
  s.set_content(1, 2, formula("=A2*2"));
  s.set_content(2, 1, text("\u00e4\u20ac"));
  const RecalcResult results = recalc(wb);
  auto dir = platform::make_temp_folder("csv-peer");
  ASSERT_TRUE(dir);
  const fs::path file = dir->path() / "out.csv";
  std::ofstream(file, std::ios::binary) << export_csv(wb, results, 0);
  const std::string script =
      "import csv,sys\n"
      "with open(sys.argv[1],newline='',encoding='utf-8-sig') as f:\n"
      "  sys.stdout.write(''.join('\\x1f'.join(r)+'\\x1e' for r in csv.reader(f,delimiter=';')))\n";
  std::vector<CsvRow> expected;
  for (std::uint32_t r = 0; r < 3; ++r) {
    CsvRow row;
    // The expectation is the displayed text of every cell in the 3 by 3 block, empty ones
    // included, so the export must write displayed values, such as the result of =A2*2, and keep
    // the gaps.
    for (std::uint32_t c = 0; c < 3; ++c) row.push_back(cell_display_text(wb, 0, r, c, [&](const CellKey& k) {
                                                           return results.value_at(k);
                                                         }));
    expected.push_back(row);
  }
  EXPECT_EQ(run_python(script, {file.string()}), joined(expected));
}

TEST(CsvPeer, Cp1252AsPythonDecodes) {
  if (!python_available()) GTEST_SKIP() << "python3 is not installed";
  std::string bytes;
  // Starts at 1 to leave out the zero byte. The run of high bytes is not valid UTF-8, which sends
  // the whole string through Windows-1252; bytes unassigned there must become U+FFFD on both
  // sides.
  for (int b = 1; b < 256; ++b) bytes += char(b);
  const std::string python =
      run_python("import sys\nsys.stdout.buffer.write(bytes(range(1,256)).decode('cp1252',errors='replace').encode())");
  EXPECT_EQ(decode_csv_bytes(bytes), python);
}

}  // namespace
}  // namespace tabrix_kern
