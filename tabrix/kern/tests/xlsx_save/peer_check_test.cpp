// Files we write, checked by programs no one here wrote: unzip, xmllint,
// python3-openpyxl, LibreOffice and gnumeric's ssconvert. Each check skips
// with a message when its program is missing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "shared/platform/picture.hpp"
#include "tabrix/kern/tests/xlsx_save/save_util.hpp"

namespace tabrix_kern {
namespace {

using namespace save_testing;
namespace fs = std::filesystem;

// The status is -1 if the command could not be started, otherwise what pclose returns, which is 0
// when the command exits with 0.
struct Ran {
  int status = -1;
  std::string output;
};

// Runs a command line built only from fixed program names and our own temp paths.
Ran run(const std::string& command) {
  Ran r;
  // Error output is joined to normal output, so a failed check can show what the program
  // complained about.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  // The pipe has been read to its end by now. Closing it earlier could cut the program off while
  // it is still writing and turn a good run into a failure.
  r.status = pclose(pipe);
  return r;
}

// The shell's own lookup answers this, so the program itself is not started.
bool have(const char* program) { return run(std::string("command -v ") + program + " >/dev/null").status == 0; }

// Starting Python and loading the module takes time, so the answer is kept for the rest of the
// run.
bool have_openpyxl() {
  static const bool ok = run("/usr/bin/python3 -c 'import openpyxl'").status == 0;
  return ok;
}

// A file that is missing gives an empty string; the comparison that follows then fails instead of
// the reading.
std::string read_text(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A workbook with something of every kind the writer handles.
struct Sample {
  Workbook wb;
  FakeResults results;
};

// The lines expected in OpenpyxlReadsWhatWeWrote and the CSV texts further down are tied to these
// cells. Positions count from zero here and from one there: row 4, column 1 is B5.
Sample rich_sample() {
  Sample s;
  s.wb = book({"Daten & Werte", "Zweites"});
  Sheet& a = s.wb.sheets[0];
  a.set_content(0, 0, text("Name"));
  a.set_content(0, 1, text("Menge"));
  a.set_content(0, 2, text("Preis"));
  const char* names[] = {"Äpfel", "Birnen <rot>", "Kirschen \"süß\""};
  for (std::uint32_t r = 1; r <= 3; ++r) {
    a.set_content(r, 0, text(names[r - 1]));
    a.set_content(r, 1, number(r * 10));
    a.set_content(r, 2, number(r * 1.25));
  }
  a.set_content(4, 1, formula("=SUM(B2:B4)"));
  // Worked out by hand, 10 + 20 + 30, under the key sheet, row, column.
  s.results.values[{0, 4, 1}] = Value::number(60);
  a.set_content(4, 2, formula("=CONCAT(\"x\",\"y\")"));
  s.results.values[{0, 4, 2}] = Value::text(SharedText("xy"));
  a.set_content(5, 0, CellContent(Value::boolean(true)));
  a.set_content(5, 1, CellContent(Value::error(ErrorCode::NA)));
  // The leading blank and the text that looks like an escape must both come back unchanged.
  a.set_content(5, 2, text(" leading and _x0041_ literal"));
  CellStyle bold;
  bold.bold = true;
  bold.fill_color = Rgb{255, 200, 0};
  bold.h_align = 2;
  a.set_style(0, 0, bold);
  CellStyle money;
  money.number_format = SharedText("0.00");
  // Style 0 is read back by openpyxl as a thin line, and the alignment 2 above as centred.
  money.border_left = Border{0, Rgb{0, 0, 255}};
  money.font_size = 14.0f;
  a.set_style(1, 2, money);
  a.merges.push_back(Area{7, 0, 7, 2});
  a.set_content(7, 0, text("Zusammengeführt"));
  a.conditional_formats.push_back(
      CondFormat{cond::CellIs{">", 15, 0}, DiffFormat{Rgb{255, 0, 0}, std::nullopt, true}, Area{1, 1, 3, 1}});
  a.conditional_formats.push_back(
      CondFormat{cond::ColorScale{Rgb{0, 0, 0}, Rgb{0, 128, 0}, Rgb{255, 255, 255}}, {}, Area{1, 2, 3, 2}});
  // One list carries its own entries and the other points at cells. The entries come back joined
  // and quoted, the cell range without its equals sign.
  a.validations.push_back(ListValidation{{"ja", "nein"}, std::nullopt, Area{9, 0, 12, 0}});
  a.validations.push_back(ListValidation{{}, "=$A$2:$A$4", Area{9, 1, 9, 1}});
  a.notes.insert_or_assign(Pos{1, 0}, SharedText("Eine Notiz\nzweite Zeile"));
  a.links.insert_or_assign(Pos{2, 0}, SharedText("https://example.org/a?b=1&c=2"));
  // A target that begins with a hash sign is a place in this workbook and comes back as a
  // location, not as an address.
  a.links.insert_or_assign(Pos{3, 0}, SharedText("#Zweites!A1"));
  // With one row and one column frozen, the part that scrolls begins at B2.
  a.frozen_rows = 1;
  a.frozen_cols = 1;
  a.col_widths.insert_or_assign(0, 150.0f);
  a.hidden_cols.insert(6);
  Table t;
  t.name = "Obst Liste";
  t.area = Area{0, 0, 3, 2};
  t.header_rows = 1;
  t.banded = true;
  a.tables.push_back(t);
  Chart c;
  c.kind = ChartKind::Column;
  c.data = Area{0, 0, 3, 2};
  c.title = "Menge & Preis";
  c.legend = true;
  c.anchor = Pos{1, 5};
  c.size = {400, 240};
  a.charts.push_back(c);
  s.wb.names.push_back({"Gesamt", *formula("='Daten & Werte'!$B$5").formula()});

  Sheet& b = s.wb.sheets[1];
  b.set_content(0, 0, number(1));
  b.set_content(0, 1, formula("=SEQUENCE(2,2)"));
  // The formula in B1 fills B1:C2, and each of the four cells needs its value here; C2, the last
  // one, is expected to read 4.
  s.results.spills[{1, 0, 1}] = Area{0, 1, 1, 2};
  s.results.values[{1, 0, 1}] = Value::number(1);
  s.results.values[{1, 0, 2}] = Value::number(2);
  s.results.values[{1, 1, 1}] = Value::number(3);
  s.results.values[{1, 1, 2}] = Value::number(4);
  // Both the function and its variable x need a prefix in the file, or other programs do not know
  // them; openpyxl shows the stored form with _xlfn. and _xlpm.
  b.set_content(3, 0, formula("=LET(x,2,x*3)"));
  s.results.values[{1, 3, 0}] = Value::number(6);
  b.set_content(4, 0, text("f"));
  b.set_content(5, 0, text("g"));
  b.set_content(6, 0, text("f"));
  b.set_content(3, 1, text("Kopf"));
  // The listed value is the one that is filtered out: A6 holds g, and row 6 is expected to be
  // hidden.
  b.filter = AutoFilter{{FilterColumn{0, {"g"}}}, Area{3, 0, 6, 0}};
  b.row_heights.insert_or_assign(8, 40.0f);
  b.hidden_rows.insert(9);
  b.set_content(9, 0, text("verborgen"));
  b.show_gridlines = false;
  Chart pie;
  pie.kind = ChartKind::Pie;
  pie.data = Area{0, 0, 0, 2};
  pie.by_rows = true;
  pie.size = {200, 200};
  b.charts.push_back(pie);
  Chart scatter = pie;
  scatter.kind = ChartKind::Scatter;
  // The area runs down whole columns, so this sample also sends the clamping to used cells through
  // the other programs. by_rows has to be switched back, since the chart was copied from the pie.
  scatter.data = Area{0, 1, kLastRow, 2};
  scatter.by_rows = false;
  b.charts.push_back(scatter);
  return s;
}

// One empty sheet, the smallest package the writer makes.
Sample plain_sample() {
  Sample s;
  s.wb = book({"Blatt 1"});
  return s;
}

// Thirteen texts repeated over 200 rows, so most text cells point at a shared string that is
// already there.
Sample numbers_sample() {
  Sample s;
  s.wb = book({"Zahlen"});
  for (std::uint32_t r = 0; r < 200; ++r) {
    s.wb.sheets[0].set_content(r, 0, number(r * 0.5));
    s.wb.sheets[0].set_content(r, 1, text("t" + std::to_string(r % 13)));
  }
  return s;
}

// Sizes that are no number, or below zero, as the model can hold them.
Sample odd_sizes_sample() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Sample s;
  s.wb = book({"Maße"});
  Sheet& a = s.wb.sheets[0];
  a.set_content(0, 0, number(1));
  a.col_widths.insert_or_assign(1, nan);
  a.col_widths.insert_or_assign(2, inf);
  a.col_widths.insert_or_assign(3, 1.0f);
  a.row_heights.insert_or_assign(1, nan);
  a.row_heights.insert_or_assign(2, -3.0f);
  CellStyle odd;
  odd.font_size = inf;
  a.set_style(0, 0, odd);
  a.charts.push_back(chart_at(Area{0, 0, 0, 0}, {nan, inf}));
  return s;
}

// The names become file and directory names inside quoted shell commands, so they must not contain
// a single quote.
std::vector<std::pair<std::string, Sample>> samples() {
  std::vector<std::pair<std::string, Sample>> out;
  out.emplace_back("plain", plain_sample());
  out.emplace_back("rich", rich_sample());
  out.emplace_back("numbers", numbers_sample());
  out.emplace_back("odd_sizes", odd_sizes_sample());
  return out;
}

// Writing a name again replaces the earlier file. The stream is closed when the function returns,
// so the program started next finds the whole file.
fs::path write_sample(const std::string& name, const Sample& s) {
  fs::path dir = fs::path(::testing::TempDir()) / "xlsx_save_peers";
  fs::create_directories(dir);
  fs::path path = dir / (name + ".xlsx");
  auto saved = save_xlsx(s.wb, s.results.view());
  EXPECT_TRUE(saved);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(saved->bytes.data()), std::streamsize(saved->bytes.size()));
  return path;
}

// unzip unpacks each entry and compares its checksum, which covers the archive but says nothing
// about the XML inside.
TEST(XlsxSavePeers, UnzipTestsEveryArchive) {
  if (!have("unzip")) GTEST_SKIP() << "unzip is not installed";
  for (const auto& [name, sample] : samples()) {
    fs::path path = write_sample(name, sample);
    Ran r = run("unzip -tq '" + path.string() + "'");
    EXPECT_EQ(r.status, 0) << name << ": " << r.output;
  }
}

// xmllint is run without a schema, so this proves that the parts are well formed, not that their
// elements are the right ones.
TEST(XlsxSavePeers, XmllintAcceptsEveryPart) {
  if (!have("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  for (const auto& [name, sample] : samples()) {
    auto saved = save_xlsx(sample.wb, sample.results.view());
    ASSERT_TRUE(saved);
    Unpacked p = unpack(saved->bytes);
    fs::path dir = fs::path(::testing::TempDir()) / "xlsx_save_xmllint" / name;
    fs::create_directories(dir);
    std::size_t i = 0;
    for (const auto& part : p.names) {
      if (part.ends_with(".json")) continue;
      // Part names contain slashes and brackets, so the files are simply numbered; the real name
      // is given in the failure message.
      fs::path file = dir / ("part" + std::to_string(i++) + ".xml");
      // The unnamed stream is closed at the end of this statement, before xmllint opens the file.
      std::ofstream(file, std::ios::binary) << p[part];
      Ran r = run("xmllint --noout '" + file.string() + "'");
      EXPECT_EQ(r.status, 0) << name << " " << part << ": " << r.output;
    }
  }
}

TEST(XlsxSavePeers, OpenpyxlReadsWhatWeWrote) {
  if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  Sample s = rich_sample();
  fs::path path = write_sample("openpyxl", s);
  fs::path out = path.parent_path() / "openpyxl.txt";
  std::string script = std::string(QUENLOFT_SOURCE_DIR) + "/tabrix/kern/tests/tools/xlsx_save_check.py";
  Ran r = run("/usr/bin/python3 '" + script + "' '" + path.string() + "' '" + out.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  // The script writes one fact per line with tabs between the fields. Kept as a set, their order
  // does not matter, and lines beyond the expected ones are no failure.
  std::set<std::string> lines;
  {
    std::ifstream f(out);
    for (std::string line; std::getline(f, line);) lines.insert(line);
  }
  const char* expected[] = {
      "name\tGesamt\t'Daten & Werte'!$B$5",
      "cell\tDaten & Werte\tA1\tstr\tName",
      "cell\tDaten & Werte\tA3\tstr\tBirnen <rot>",
      "cell\tDaten & Werte\tA4\tstr\tKirschen \"süß\"",
      "cell\tDaten & Werte\tC2\tfloat\t1.25",
      "cell\tDaten & Werte\tB5\tstr\t=SUM(B2:B4)",
      "cell\tDaten & Werte\tC5\tstr\t=_xlfn.CONCAT(\"x\",\"y\")",
      "cell\tDaten & Werte\tA6\tbool\tTrue",
      "cell\tDaten & Werte\tB6\tstr\t#N/A",
      "cell\tDaten & Werte\tC6\tstr\t leading and _x0041_ literal",
      "style\tDaten & Werte\tA1\tbold fill=FFFFC800 h=center",
      "style\tDaten & Werte\tC2\tsize=14 fmt=0.00 left=thin",
      "merge\tDaten & Werte\tA8:C8",
      "cf\tDaten & Werte\tB2:B4\tcellIs\t1",
      "cf\tDaten & Werte\tC2:C4\tcolorScale\t2",
      "dv\tDaten & Werte\tA10:A13\tlist\t\"ja,nein\"",
      "dv\tDaten & Werte\tB10\tlist\t$A$2:$A$4",
      "comment\tDaten & Werte\tA2\tEine Notiz\\nzweite Zeile",
      "link\tDaten & Werte\tA3\thttps://example.org/a?b=1&c=2\t",
      "link\tDaten & Werte\tA4\t\tZweites!A1",
      "table\tDaten & Werte\tObst_Liste\tA1:C4\tName,Menge,Preis",
      "pane\tDaten & Werte\tB2",
      "hiddencol\tDaten & Werte\tG",
      "charts\tDaten & Werte\t1",
      "cell\tZweites\tB1\tstr\t=_xlfn.SEQUENCE(2,2)",
      "cell\tZweites\tC2\tint\t4",
      "cell\tZweites\tA4\tstr\t=_xlfn.LET(_xlpm.x,2,_xlpm.x*3)",
      "filter\tZweites\tA4:A7",
      "hiddenrow\tZweites\t6",
      "hiddenrow\tZweites\t10",
      "charts\tZweites\t2",
  };
  for (const char* line : expected) {
    EXPECT_TRUE(lines.count(line)) << line;
  }
  // After a missing line, everything openpyxl did see is printed, so the wrong line can be found
  // next to the expected one.
  if (::testing::Test::HasFailure()) {
    for (const auto& l : lines) ADD_FAILURE() << "openpyxl: " << l;
  }
}

// It is enough here that openpyxl loads the file without an error; no values are compared.
TEST(XlsxSavePeers, OpenpyxlReadsOddSizes) {
  if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed";
  fs::path path = write_sample("odd_sizes", odd_sizes_sample());
  fs::path out = path.parent_path() / "odd_sizes.txt";
  std::string script = std::string(QUENLOFT_SOURCE_DIR) + "/tabrix/kern/tests/tools/xlsx_save_check.py";
  Ran r = run("/usr/bin/python3 '" + script + "' '" + path.string() + "' '" + out.string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
}

// Formats of whole rows and columns are the file's row and column formats:
// openpyxl reads them there, and LibreOffice opens the file with its values.
TEST(XlsxSavePeers, PeersReadTheFormatsOfRowsAndColumns) {
  // Neither program is required: each half runs if its program is there, so the test does not skip
  // as a whole.
  Sample s;
  s.wb = book({"Zeilen"});
  Sheet& sheet = s.wb.sheets[0];
  CellStyle bold, filled;
  bold.bold = true;
  filled.fill_color = Rgb{255, 255, 0};
  // Column 2 is C and row 3 is row 4 in openpyxl, which counts rows from one.
  sheet.col_styles.insert_or_assign(2, StyleRef(bold));
  sheet.row_styles.insert_or_assign(3, StyleRef(filled));
  sheet.set_content(0, 0, number(7));
  const fs::path path = write_sample("lines", s);
  if (have_openpyxl()) {
    // The script stands in double quotes for the shell, so it uses single quotes inside. Column D
    // is asked for as well, to show that the format of C does not spread to its neighbour.
    Ran r = run("/usr/bin/python3 -c \"import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                "print(ws.column_dimensions['C'].font.b, ws.row_dimensions[4].fill.fgColor.rgb, "
                "ws.row_dimensions[4].customFormat, ws.column_dimensions['D'].font.b)\" '" + path.string() + "'");
    EXPECT_EQ(r.output, "True FFFFFF00 True False\n");
  }
  if (have("soffice")) {
    const fs::path outdir = path.parent_path() / "lines_out";
    fs::create_directories(outdir);
    Ran r = run("soffice -env:UserInstallation=file://" + (path.parent_path() / "lo_profile").string() +
                " --headless --convert-to csv --outdir '" + outdir.string() + "' '" + path.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // Formats without values must not widen the used area: the one cell A1 is all the CSV holds.
    EXPECT_EQ(read_text(outdir / "lines.csv"), "7\n");
  }
}

// LibreOffice converts the first sheet to CSV; the values must be ours.
TEST(XlsxSavePeers, LibreOfficeShowsOurValues) {
  if (!have("soffice")) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
  Sample s = rich_sample();
  fs::path path = write_sample("lo", s);
  fs::path outdir = path.parent_path() / "lo_out";
  fs::create_directories(outdir);
  // A profile in the temp directory keeps the user's settings out and avoids a clash with a
  // LibreOffice that is already open.
  fs::path profile = path.parent_path() / "lo_profile";
  Ran r = run("soffice -env:UserInstallation=file://" + profile.string() +
              " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' --outdir '" +
              outdir.string() + "' '" + path.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  // One file per sheet (the filter's last option).
  std::string csv = read_text(outdir / "lo-Daten & Werte.csv");
  std::string second = read_text(outdir / "lo-Zweites.csv");
  // The LibreOffice of Debian 12 does not know SEQUENCE: its spill is not compared.
  EXPECT_TRUE(contains(second, "6,Kopf,\nf,,\ng,,\nf,,\n,,\n,,\nverborgen,,")) << second;
  // CSV doubles the quotes inside a quoted field, and the leading blank of C6 has to be kept after
  // the comma.
  EXPECT_TRUE(contains(csv, "Name,Menge,Preis\n\u00c4pfel,10,1.25\nBirnen <rot>,20,2.5\n"
                            "\"Kirschen \"\"s\u00fc\u00df\"\"\",30,3.75\n,60,xy\n"
                            "TRUE,#N/A, leading and _x0041_ literal\n,,\nZusammengef\u00fchrt,,"))
      << csv;
}

// LibreOffice draws a saved chart as the program does: bars, lines and
// slices in colour. One sheet per kind, each printed on a page of its own;
// every page must show the first two series' colours of the theme the
// package carries (blue 4472C4 and orange ED7D31), which other programs
// take where a chart leaves its colours automatic.
TEST(XlsxSavePeers, LibreOfficeDrawsOurCharts) {
  if (!have("soffice") || !have("pdftoppm")) GTEST_SKIP() << "LibreOffice and pdftoppm (poppler-utils) are needed";
  const ChartKind kinds[] = {ChartKind::Column, ChartKind::StackedColumn, ChartKind::Bar,
                             ChartKind::Line,   ChartKind::Area,          ChartKind::Pie,
                             ChartKind::Donut,  ChartKind::Scatter};
  Workbook wb;
  for (ChartKind kind : kinds) {
    Sheet s = Sheet::named("Kind " + std::to_string(int(kind)));
    s.set_content(0, 1, text("Nord"));
    s.set_content(0, 2, text("Süd"));
    for (std::uint32_t r = 1; r <= 3; ++r) {
      s.set_content(r, 0, text("Q" + std::to_string(r)));
      s.set_content(r, 1, number(r * 10.0));
      s.set_content(r, 2, number(r * 7.0));
    }
    Chart c = chart_at(Area{0, 0, 3, 2}, {400, 260});
    c.kind = kind;
    c.legend = true;
    // The chart starts in row 6, below the data in rows 1 to 4, so it covers none of the cells.
    c.anchor = Pos{5, 0};
    // A pie draws one series, each point in a colour of its own.
    if (kind == ChartKind::Pie || kind == ChartKind::Donut) c.data = Area{0, 0, 3, 1};
    s.charts.push_back(c);
    wb.sheets.push_back(std::move(s));
  }
  Sample sample{wb, {}};
  fs::path path = write_sample("charts", sample);
  fs::path profile = path.parent_path() / "lo_chart_profile";
  Ran r = run("soffice -env:UserInstallation=file://" + profile.string() + " --headless --convert-to pdf --outdir '" +
              path.parent_path().string() + "' '" + path.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path shots = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_kern";
  fs::create_directories(shots);
  // Pictures of an earlier run must go first, since all files with this prefix are counted as
  // pages below.
  for (const auto& old : fs::directory_iterator(shots))
    if (old.path().filename().string().starts_with("lo_chart")) fs::remove(old.path());
  r = run("pdftoppm -r 48 -png '" + (path.parent_path() / "charts.pdf").string() + "' '" + (shots / "lo_chart").string() +
          "'");
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(shots))
    if (entry.path().filename().string().starts_with("lo_chart")) pages.push_back(entry.path());
  // A directory is listed in no fixed order. Sorting by name puts the pages in their order, so
  // that page i shows kinds[i].
  std::sort(pages.begin(), pages.end());
  ASSERT_EQ(pages.size(), std::size(kinds));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("kind " + std::to_string(int(kinds[i])) + ", " + pages[i].filename().string());
    std::string bytes = read_text(pages[i]);
    auto image = platform::picture::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(image);
    // Counts the pixels close to a colour. Drawn edges blend with the background, so each channel
    // may differ by up to 23: for the red part 0x44 = 68, values from 45 to 91 are accepted.
    auto count = [&](int red, int green, int blue) {
      std::size_t n = 0;
      for (std::size_t p = 0; p + 3 < image->rgba.size(); p += 4)
        if (std::abs(image->rgba[p] - red) < 24 && std::abs(image->rgba[p + 1] - green) < 24 &&
            std::abs(image->rgba[p + 2] - blue) < 24)
          ++n;
      return n;
    };
    // More than ten pixels are asked for, so a few stray ones do not pass as a drawn series. For
    // pie and donut the two colours are those of the first two slices.
    EXPECT_GT(count(0x44, 0x72, 0xC4), 10u);
    EXPECT_GT(count(0xED, 0x7D, 0x31), 10u);
  }
}

// Short pieces are compared instead of the whole text. The empty A5 gives the comma before 60, and
// the quotes in A4 come out doubled.
TEST(XlsxSavePeers, GnumericShowsOurValues) {
  if (!have("ssconvert")) GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
  Sample s = rich_sample();
  fs::path path = write_sample("gnumeric", s);
  fs::path out = path.parent_path() / "gnumeric.csv";
  Ran r = run("ssconvert '" + path.string() + "' '" + out.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  std::string csv = read_text(out);
  EXPECT_TRUE(contains(csv, "Name,Menge,Preis")) << csv;
  EXPECT_TRUE(contains(csv, ",60,xy")) << csv;
  EXPECT_TRUE(contains(csv, "Kirschen \"\"süß\"\"")) << csv;
}

}  // namespace
}  // namespace tabrix_kern
