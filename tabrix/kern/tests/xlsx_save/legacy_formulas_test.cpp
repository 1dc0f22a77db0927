// Formulas of files from before dynamic arrays: what they compute, that the
// reader tells them from dynamic ones, and that saving keeps their meaning
// for us and for LibreOffice.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tabrix/kern/tests/calc/calc_test_util.hpp"
#include "tabrix/kern/tests/xlsx/xlsx_test_util.hpp"
#include "tabrix/kern/tests/xlsx_save/save_util.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace tabrix_kern {
namespace {

namespace fs = std::filesystem;
using calc_testing::Book;

void mark_legacy(Book& book, std::string_view a1, std::size_t sheet = 0) {
  auto pos = parse_pos(a1);
  ASSERT_TRUE(pos);
  const Formula* f = book.wb.sheets[sheet].content_at(pos->row, pos->col).formula();
  ASSERT_TRUE(f) << a1;
  Formula older = *f;
  older.legacy = true;
  book.wb.sheets[sheet].set_content(pos->row, pos->col, CellContent(std::move(older)));
}

// A1:A3 = 1, 2, 3; B1:B3 = 10, 20, 30; C1:E1 = 5, 6, 7; a second sheet with
// 100, 200, 300 in A1:A3.
Book sample() {
  Book b;
  b.set("A1", "1").set("A2", "2").set("A3", "3");
  b.set("B1", "10").set("B2", "20").set("B3", "30");
  b.set("C1", "5").set("D1", "6").set("E1", "7");
  b.sheet("Other");
  b.set("A1", "100", 1).set("A2", "200", 1).set("A3", "300", 1);
  return b;
}

struct Case {
  const char* cell;
  const char* formula;
  const char* older;    // under the meaning of files from before dynamic arrays
  const char* dynamic;  // typed in the program (the anchor of a spill)
};

const Case kCases[] = {
    {"G2", "=A1:A3*B1:B3", "40", "10"},                  // the row meets the ranges; typed, it spills
    {"G3", "=SUM(A1:A3*B1:B3)", "90", "140"},            // inside SUM too
    {"G4", "=SUMPRODUCT(A1:A3*B1:B3)", "140", "140"},    // SUMPRODUCT reads arrays under both
    {"G5", "=A1:A3", "#VALUE!", "1"},                    // no row in common
    {"D6", "=C1:E1+1", "7", "6"},                        // a row range meets the column
    {"G2", "=ISNUMBER(A1:A3)", "TRUE", "TRUE"},          // a one-value parameter
    {"G3", "=LEN(Other!A1:A3)", "#VALUE!", "3"},         // another sheet's range meets nothing
    {"G2", "=INDEX(A1:B3,2,2)", "20", "20"},             // a reference parameter stays whole
    {"G2", "=VLOOKUP(A1:A3,A1:B3,2,FALSE)", "20", "20"}, // the looked-up value meets the row
    {"G2", "={1,2,3}*2", "2", "2"},                      // arrays are not ranges: the first element
    {"G3", "=MAX(IF(A1:A3>1,B1:B3))", "30", "30"},       // the condition meets row 3
};

TEST(LegacyFormulas, EvaluateUnderEitherMeaning) {
  for (const Case& c : kCases) {
    Book older = sample();
    older.set(c.cell, c.formula);
    mark_legacy(older, c.cell);
    older.calc();
    EXPECT_EQ(older.shown(c.cell), c.older) << c.formula << " in " << c.cell;
    EXPECT_FALSE(older.result.spill_area_at(CellKey{0, parse_pos(c.cell)->row, parse_pos(c.cell)->col}));

    Book typed = sample();
    typed.set(c.cell, c.formula);
    typed.calc();
    EXPECT_EQ(typed.shown(c.cell), c.dynamic) << c.formula << " typed in " << c.cell;
  }
}

// A file with one formula of each meaning, as other programs mark them.
std::vector<std::uint8_t> saved(const Book& book) {
  auto bytes = save_xlsx(book.wb, book.result);
  EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error());
  return bytes ? bytes->bytes : std::vector<std::uint8_t>{};
}

TEST(LegacyFormulas, SavingKeepsTheMeaning) {
  Book b = sample();
  b.set("G2", "=SUM(A1:A3*B1:B3)");
  mark_legacy(b, "G2");
  b.set("H2", "=SUM(A1:A3*B1:B3)");  // typed: needs the dynamic marking
  b.set("I2", "=A1:A3*2");           // typed: spills
  b.set("J2", "=SUM(A1:A3)");        // typed, but means the same under both
  b.set("K2", "=A1:A3*B1:B3");
  mark_legacy(b, "K2");
  b.name("twice", "=$A$1:$A$3*2");  // each cell that reads it needs the marking
  b.set("L2", "=SUM(twice)");
  b.set("L3", "=SUM(twice)");
  b.calc();
  ASSERT_EQ(b.shown("G2"), "40");
  ASSERT_EQ(b.shown("H2"), "140");

  std::vector<std::uint8_t> bytes = saved(b);
  auto parts = save_testing::unpack(bytes);
  const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  EXPECT_TRUE(save_testing::contains(sheet, "<c r=\"G2\"><f>SUM(A1:A3*B1:B3)</f>")) << sheet;
  EXPECT_TRUE(save_testing::contains(sheet, "<c r=\"H2\" cm=\"1\"><f t=\"array\" ref=\"H2\">")) << sheet;
  EXPECT_TRUE(save_testing::contains(sheet, "<c r=\"I2\" cm=\"1\"><f t=\"array\" ref=\"I2:I4\">")) << sheet;
  EXPECT_TRUE(save_testing::contains(sheet, "<c r=\"J2\"><f>SUM(A1:A3)</f>")) << sheet;
  EXPECT_TRUE(parts.has("xl/metadata.xml"));
  EXPECT_TRUE(save_testing::contains(sheet, "<c r=\"L2\" cm=\"1\"><f t=\"array\" ref=\"L2\">")) << sheet;
  EXPECT_TRUE(save_testing::contains(sheet, "<c r=\"L3\" cm=\"1\"><f t=\"array\" ref=\"L3\">")) << sheet;

  auto reopened = xlsx::open_xlsx(bytes);
  ASSERT_TRUE(reopened) << reopened.error();
  const Sheet& s = reopened->sheets[0];
  auto legacy_at = [&](std::uint32_t row, std::uint32_t col) {
    const Formula* f = s.content_at(row, col).formula();
    EXPECT_TRUE(f);
    return f && f->legacy;
  };
  EXPECT_TRUE(legacy_at(1, 6));
  EXPECT_FALSE(legacy_at(1, 7));
  EXPECT_FALSE(legacy_at(1, 8));
  EXPECT_TRUE(legacy_at(1, 9));  // unmarked: the older meaning, which is the same here
  EXPECT_TRUE(legacy_at(1, 10));

  Book again;
  again.wb = std::move(*reopened);
  again.calc();
  for (const char* cell : {"G2", "H2", "I2", "I3", "I4", "J2", "K2", "L2", "L3"})
    EXPECT_EQ(again.shown(cell), b.shown(cell)) << cell;
}

TEST(LegacyFormulas, UnmarkedFormulasOfOtherProgramsAreOlder) {
  // A cell metadata index that names no dynamic-array type marks nothing.
  Book b = sample();
  b.set("I2", "=A1:A3*2");
  b.calc();
  std::vector<std::uint8_t> bytes = saved(b);
  auto parts = save_testing::unpack(bytes);
  std::string metadata = parts["xl/metadata.xml"];
  ASSERT_NE(metadata.find("XLDAPR"), std::string::npos);
  metadata.replace(metadata.find("XLDAPR"), 6, "XLRICH");
  platform::zip::Writer w;
  for (const std::string& name : parts.names)
    ASSERT_TRUE(w.add(name, std::string_view(name == "xl/metadata.xml" ? metadata : parts[name])));
  auto changed = w.finish();
  ASSERT_TRUE(changed);
  auto reopened = xlsx::open_xlsx(*changed);
  ASSERT_TRUE(reopened) << reopened.error();
  const Formula* f = reopened->sheets[0].content_at(1, 8).formula();
  ASSERT_TRUE(f);
  // An old array formula: it keeps its whole area.
  EXPECT_FALSE(f->legacy);
}

// B1:B3 = 1, 2, 3 and the given cells, in a file that marks dynamic arrays
// with cm="1" as the program that wrote it did.
std::vector<std::uint8_t> file_with(const std::string& cells) {
  xlsx::testing::Book book;
  book.sheet("Sheet1", "<sheetData><row r='1'><c r='B1'><v>1</v></c></row><row r='2'><c r='B2'><v>2</v></c></row>"
                       "<row r='3'><c r='B3'><v>3</v></c></row><row r='9'>" + cells + "</row></sheetData>");
  book.extra.emplace_back(
      "xl/metadata.xml",
      "<metadata xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><metadataTypes count='1'>"
      "<metadataType name='XLDAPR' minSupportedVersion='120000'/></metadataTypes><cellMetadata count='1'><bk>"
      "<rc t='1' v='0'/></bk></cellMetadata></metadata>");
  book.workbook_rels.emplace_back(
      "rIdM", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sheetMetadata|metadata.xml");
  return book.bytes();
}

Book opened_and_calculated(const std::vector<std::uint8_t>& bytes) {
  Book b;
  auto wb = xlsx::open_xlsx(bytes);
  EXPECT_TRUE(wb) << (wb ? "" : wb.error());
  if (wb) b.wb = std::move(*wb);
  b.calc();
  return b;
}

// Array formulas of files from before dynamic arrays (t="array" without a
// dynamic-array mark) fill the area they were entered over, as they did in
// the program that wrote the file; saving keeps that area and no mark.
TEST(LegacyFormulas, ArrayFormulasFillTheirArea) {
  struct AreaCase {
    const char* area;
    const char* formula;
    std::vector<const char*> shown;  // the area's cells row by row
    const char* why;
  };
  const AreaCase cases[] = {
      {"D9:D11", "B1:B3*2", {"2", "4", "6"}, "one element a cell"},
      {"E9:E11", "SUM(B1:B3)", {"6", "6", "6"}, "one value fills the area"},
      {"F9:G10", "B1:B2*10", {"10", "10", "20", "20"}, "a column repeats across"},
      {"H9:H12", "B1:B3", {"1", "2", "3", "#N/A"}, "past the result's end"},
      {"I9", "SUM(B1:B3*B1:B3)", {"14"}, "one cell: ranges are arrays, not met by the row"},
      {"J9", "B1:B3*2", {"2"}, "one cell shows the first element and does not spill"},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " {=" + c.formula + "}: " + c.why);
    auto area = parse_area(c.area);
    ASSERT_TRUE(area);
    const std::string anchor = pos_text(area->r0, area->c0);
    // The file stores the formula's area and zeros for its other cells.
    std::string cells = "<c r='" + anchor + "'><f t='array' ref='" + c.area + "'>" + c.formula + "</f><v>0</v></c>";
    for (std::uint32_t col = area->c0 + 1; col <= area->c1; ++col) cells += "<c r='" + pos_text(8, col) + "'><v>0</v></c>";
    std::string below;
    for (std::uint32_t row = 9; row <= area->r1; ++row) {
      below += "<row r='" + std::to_string(row + 1) + "'>";
      for (std::uint32_t col = area->c0; col <= area->c1; ++col) below += "<c r='" + pos_text(row, col) + "'><v>0</v></c>";
      below += "</row>";
    }
    Book b = opened_and_calculated(file_with(cells + "</row>" + below + "<row r='99'>"));
    std::vector<std::string> shown;
    for (std::uint32_t row = area->r0; row <= area->r1; ++row)
      for (std::uint32_t col = area->c0; col <= area->c1; ++col) shown.push_back(b.shown(pos_text(row, col)));
    EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end()));

    auto parts = save_testing::unpack(saved(b));
    const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    EXPECT_TRUE(save_testing::contains(sheet, "<c r=\"" + anchor + "\"><f t=\"array\" ref=\"" + c.area + "\">"))
        << sheet;
    // The other cells of the area hold the results other programs show.
    const std::string last = pos_text(area->r1, area->c1);
    if (last != anchor) {
      EXPECT_TRUE(save_testing::contains(sheet, "<c r=\"" + last + "\"")) << sheet;
    }
    EXPECT_FALSE(parts.has("xl/metadata.xml"));

    // Opened again, the formula fills the same area.
    Book again = opened_and_calculated(saved(b));
    std::vector<std::string> reshown;
    for (std::uint32_t row = area->r0; row <= area->r1; ++row)
      for (std::uint32_t col = area->c0; col <= area->c1; ++col) reshown.push_back(again.shown(pos_text(row, col)));
    EXPECT_EQ(reshown, shown);
  }
}

// A formula its file marks as a dynamic array keeps the mark, also when its
// result is one cell: without it other programs would meet its ranges with
// the formula's row.
TEST(LegacyFormulas, DynamicArrayMarksAreKept) {
  struct MarkCase {
    const char* cell;
    const char* formula;
    const char* ref;  // as saved
  };
  const MarkCase cases[] = {
      {"D9", "SUM(B1:B3*2)", "D9"},
      {"E9", "MAX(B1:B3-1)", "E9"},
      {"F9", "B1:B3*3", "F9:F11"},
  };
  std::string cells;
  for (const MarkCase& c : cases)
    cells += std::string("<c r='") + c.cell + "' cm='1'><f t='array' ref='" + c.ref + "'>" + c.formula + "</f></c>";
  Book b = opened_and_calculated(file_with(cells));
  EXPECT_EQ(b.shown("D9"), "12");
  EXPECT_EQ(b.shown("E9"), "2");
  EXPECT_EQ(b.shown("F11"), "9");
  std::vector<std::uint8_t> bytes = saved(b);
  auto parts = save_testing::unpack(bytes);
  const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  for (const MarkCase& c : cases)
    EXPECT_TRUE(save_testing::contains(sheet, std::string("<c r=\"") + c.cell + "\" cm=\"1\"><f t=\"array\" ref=\"" +
                                                  c.ref + "\">" + c.formula + "</f>"))
        << c.cell << ": " << sheet;
  EXPECT_TRUE(parts.has("xl/metadata.xml"));
  // And again after a second opening.
  auto twice = save_testing::unpack(saved(opened_and_calculated(bytes)));
  EXPECT_EQ(twice["xl/worksheets/sheet1.xml"], sheet);
}

struct Ran {
  int status = -1;
  std::string output;
};

// Runs a command line built only from fixed program names and our own temp paths.
Ran run(const std::string& command) {
  Ran r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  r.status = pclose(pipe);
  return r;
}

TEST(LegacyFormulas, LibreOfficeComputesWhatWeDo) {
  if (run("command -v soffice >/dev/null").status != 0)
    GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
  Book b = sample();
  b.set("G1", "=SUM(A1:A3*B1:B3)");
  b.set("G2", "=SUM(A1:A3*B1:B3)");
  mark_legacy(b, "G2");
  b.set("G3", "=A1:A3*B1:B3");
  mark_legacy(b, "G3");
  b.set("H2", "=SUMPRODUCT(A1:A3*B1:B3)");
  mark_legacy(b, "H2");
  b.set("H3", "=ISNUMBER(A1:A3)");
  mark_legacy(b, "H3");
  // An older program's array formula over I1:I3 and one over J1:J3.
  for (const char* cell : {"I1", "J1"}) {
    b.set(cell, cell[0] == 'I' ? "=SUM(A1:A3*B1:B3)" : "=A1:A3*2");
    auto pos = parse_pos(cell);
    Formula area = *b.wb.sheets[0].content_at(pos->row, pos->col).formula();
    area.array = ArrayMark{3, 1, false};
    b.wb.sheets[0].set_content(pos->row, pos->col, CellContent(std::move(area)));
  }
  b.calc();
  ASSERT_EQ(b.shown("I3"), "140");
  ASSERT_EQ(b.shown("J3"), "6");
  // Wrong stored results: LibreOffice shows what it computes itself.
  RecalcResult stale = b.result;
  for (const char* cell : {"G1", "G2", "G3", "H2", "H3", "I1", "I2", "I3", "J1", "J2", "J3"}) {
    auto pos = parse_pos(cell);
    stale.values.insert_or_assign(CellKey{0, pos->row, pos->col}, Value::number(-1));
  }
  char dir_template[] = "/tmp/tabrix_legacy_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  fs::path dir(dir_template);
  fs::path path = dir / "legacy.xlsx";
  ASSERT_TRUE(save_testing::write_xlsx(path, b.wb, stale));
  // A profile that recalculates every formula on load.
  fs::create_directories(dir / "profile" / "user");
  std::ofstream(dir / "profile" / "user" / "registrymodifications.xcu")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
         "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
         "oor:op=\"fuse\"><value>0</value></prop></item>\n"
         "</oor:items>\n";
  Ran r = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
              " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' "
              "--outdir '" + dir.string() + "' '" + path.string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(dir / "legacy-Sheet1.csv");
  std::stringstream csv;
  csv << in.rdbuf();
  std::string expected;
  for (int row = 1; row <= 3; ++row) {
    std::string line;
    for (const char* col : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}) {
      if (!line.empty() || col[0] != 'A') line += ",";
      line += b.shown(std::string(col) + std::to_string(row));
    }
    expected += line + "\n";
  }
  EXPECT_EQ(csv.str(), expected) << r.output;
  if (csv.str() == expected) fs::remove_all(dir);
}

}  // namespace
}  // namespace tabrix_kern
