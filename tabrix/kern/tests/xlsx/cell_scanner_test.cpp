// The cell scanner against expat: the same events and outcome for every
// worksheet of the corpus and for the markup it must leave to expat, in
// pieces of any size; and whole workbooks opened both ways are equal.

#include "tabrix/kern/xlsx/cell_scanner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/tests/xlsx/scanned_events.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "tabrix/kern/xlsx/package.hpp"

namespace tabrix_kern::xlsx {
namespace {

using scan_testing::read_events;

// Wraps the rows in a small worksheet whose frame is the same for each caller. `before` lands
// between the worksheet start tag and sheetData, ahead of the rows; the mergeCells element behind
// them gives events that must still arrive after the last row.
std::string sheet(std::string_view rows, std::string_view before = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"main\">" + std::string(before) +
         "<sheetData>" + std::string(rows) + "</sheetData><mergeCells count=\"0\"/></worksheet>";
}

// `scanned` is compared with stats.rows > 0, so true asks for at least one row read by the
// scanner, not for all of them: the case with a comment in its second row still counts, through
// its first.
struct Case {
  const char* what;
  std::string part;
  bool scanned;  // the scanner reads its rows itself
};

TEST(CellScanner, GivesTheEventsExpatGives) {
  ScopedUiLanguage english(UiLanguage::English);
  const std::vector<Case> cases = {
      {"plain cells", sheet("<row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"2\"><v>1.5</v></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
                            "<c r=\"C1\"><f t=\"shared\" ref=\"C1:C9\" si=\"0\">A1*2</f><v>3</v></c></row>\n"
                            "<row r='2'><c r='C2'><f t='shared' si='0'/></c></row>"), true},
      {"empty rows and cells", sheet("<row r=\"1\"/><row r=\"2\"><c r=\"A2\"/></row>"), true},
      {"references", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><f>\"a&amp;b\"&lt;&gt;&#65;&#x42;&#x1F600;</f>"
                           "<v>a&quot;b&apos;</v></c></row>"), true},
      {"inline text with phonetics",
       sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> x </t><rPh sb=\"0\" eb=\"1\">"
             "<t>y</t></rPh></is></c></row>"), true},
      {"white space in attributes", sheet("<row r=\"1\"\n ht=\"20\"><c r=\"A1\" t=\"a\tb\nc\"><v>2</v></c></row>"), true},
      {"prefixed names", sheet("<row r=\"1\"><x:c x:r=\"A1\" xmlns:x=\"main\"><x:v>2</x:v></x:c></row>"), true},
      {"non-ASCII text", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>Größe €</v></c></row>"), true},
      {"a comment", sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><!-- x --><c r=\"A2\"/></row>"), true},
      {"CDATA", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[a<b]]></v></c></row>"), false},
      {"a carriage return", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a\r\nb</v></c></row>"), false},
      {"a processing instruction", sheet("<row r=\"1\"><?x y?><c r=\"A1\"/></row>"), false},
      {"a comment before the rows", sheet("<row r=\"1\"/>", "<!-- <sheetData> -->"), false},
      {"sheetData with attributes", "<worksheet><sheetData a=\"<row r='1'/>\"></sheetData></worksheet>", false},
      {"an unknown entity", sheet("<row r=\"1\"><c r=\"A1\"><v>&nbsp;</v></c></row>"), false},
      {"a character XML forbids", sheet("<row r=\"1\"><c r=\"A1\"><v>&#1;</v></c></row>"), false},
      {"a control byte", sheet("<row r=\"1\"><c r=\"A1\"><v>\x01</v></c></row>"), false},
      {"damaged UTF-8", sheet("<row r=\"1\"><c r=\"A1\"><v>\xC3\x28</v></c></row>"), false},
      {"an overlong sequence", sheet("<row r=\"1\"><c r=\"A1\"><v>\xE0\x80\xAF</v></c></row>"), false},
      {"U+FFFE", sheet("<row r=\"1\"><c r=\"A1\"><v>\xEF\xBF\xBE</v></c></row>"), false},
      {"]]> in text", sheet("<row r=\"1\"><c r=\"A1\"><v>a]]>b</v></c></row>"), false},
      {"a repeated attribute", sheet("<row r=\"1\" r=\"2\"/>"), false},
      {"attributes not apart", sheet("<row r=\"1\"ht=\"2\"/>"), false},
      {"a mismatched end", sheet("<row r=\"1\"><c r=\"A1\"></v></row>"), false},
      {"< in an attribute", sheet("<row r=\"<\"/>"), false},
      {"an unquoted attribute", sheet("<row r=1/>"), false},
      {"a row never closed", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>", false},
      {"text between rows", sheet("<row r=\"1\"/>x<row r=\"2\"/>"), true},
      {"a longer element name", "<worksheet><sheetDataX/><sheetData><row r=\"1\"/></sheetData></worksheet>", true},
      {"no sheetData", "<worksheet><cols/></worksheet>", false},
  };
  for (const Case& c : cases) {
    // The reference comes from expat alone with the part in one piece; each run below must give
    // this same string, whatever the piece size or threading.
    const std::string expat = read_events(c.part, 1 << 20, false);
    // Small pieces put borders inside tag names, references and multi-byte characters: &#x1F600;
    // is nine bytes long, so pieces of 1 or 3 must split it, and the result may not change.
    for (ScanThreading threading : {ScanThreading::OwnThread, ScanThreading::CallingThread})
      for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(17), std::size_t(1) << 20}) {
        CellScanStats stats;
        EXPECT_EQ(read_events(c.part, piece, true, &stats, threading), expat) << c.what << ", pieces of " << piece;
        // The part is far shorter than 1 << 20 bytes and so comes in one piece here. For smaller
        // pieces the events must agree, but how many rows the scanner takes itself is left open.
        if (piece == std::size_t(1) << 20) { EXPECT_EQ(stats.rows > 0, c.scanned) << c.what; }
      }
  }
}

TEST(CellScanner, StopsAtWhatTheHandlerRefuses) {
  // Refuses the second cell it sees and keeps counting. A cell event delivered after the refusal
  // would raise `seen` to 3, which the check at the end of the test would catch.
  struct Refuser final : XmlEventHandler {
    int seen = 0;
    Read<void> handle_event(const XmlEvent& e) override {
      // ++seen stands last in the condition, so other events leave the count alone. With one cell
      // a row, row 1 makes it 1 and row 2 makes it 2 and returns the error.
      if (e.kind == XmlEvent::Kind::Start && e.name == "c" && ++seen == 2) return std::unexpected("enough");
      return {};
    }
  };
  // Many rows, so that the scanning thread is still ahead when the handler stops.
  std::string rows;
  for (int i = 1; i <= 5000; ++i) rows += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) + "\"/></row>";
  const std::string part = sheet(rows);
  for (ScanThreading threading : {ScanThreading::OwnThread, ScanThreading::CallingThread})
    for (std::size_t piece : {std::size_t(64), part.size()}) {
      Refuser refuser;
      std::size_t at = 0;
      // Advances by the size of the view, not by `piece`, so `at` stops at the end of the part.
      // From there substr gives empty views instead of throwing, and the loop sees the end of the
      // input.
      auto next = [&]() -> std::string_view {
        const std::string_view out = std::string_view(part).substr(at, piece);
        at += out.size();
        return out;
      };
      CellScanStats stats;
      auto r = run_worksheet_event_loop(next, refuser, stats, threading);
      // An assertion rather than an expectation, since reading error() from a result that holds a
      // value is undefined.
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), "enough");
      EXPECT_EQ(refuser.seen, 2);
    }
}

// Looks beside the source directory first and one level higher second. The second path is returned
// even if it does not exist either, so callers test for a directory and skip.
std::filesystem::path corpus_dir() {
  std::filesystem::path root(QUENLOFT_SOURCE_DIR);
  std::filesystem::path dir = root / ".." / "shared" / "corpus" / "poi" / "xlsx";
  if (!std::filesystem::is_directory(dir)) dir = root / ".." / ".." / "shared" / "corpus" / "poi" / "xlsx";
  return dir;
}

// The default-constructed iterator marks the end of the stream. A file that cannot be opened gives
// an empty vector, not an error.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Every worksheet part of every corpus file, in the pieces reading gives and,
// for the smaller ones, in small pieces.
TEST(CellScanner, AgreesWithExpatOnEveryCorpusWorksheet) {
  const auto dir = corpus_dir();
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  ScopedUiLanguage english(UiLanguage::English);
  std::size_t parts = 0, rows = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const auto bytes = file_bytes(entry.path());
    auto package = Package::open(bytes);
    // Files that do not open as a package are passed over: there is no worksheet text to compare.
    if (!package) continue;
    for (const auto& e : package->entries()) {
      // The suffix keeps out the relationship parts, which share the prefix but end in .xml.rels.
      if (!e.name.starts_with("xl/worksheets/") || !e.name.ends_with(".xml")) continue;
      auto part = read_zip_part(*package, e.name);
      // Two failures are told apart by the result, an error while reading and no part of that
      // name; both are skipped. Past this line `text` may view the bytes, which `part` keeps alive
      // for the rest of the loop body.
      if (!part || !*part) continue;
      const std::string_view text = as_text(**part);
      const std::string expat = read_events(text, 1 << 16, false);
      for (std::size_t piece : {std::size_t(1) << 16, std::size_t(61)}) {
        // Pieces of 61 bytes are tried for parts up to 40,000 bytes, which keeps the run time
        // down.
        if (piece < 1000 && text.size() > 40'000) continue;
        CellScanStats stats;
        EXPECT_EQ(read_events(text, piece, true, &stats), expat) << entry.path().filename() << " " << e.name;
        // Rows are added for the large pieces alone, so a small part that is read twice is not
        // counted twice.
        if (piece == std::size_t(1) << 16) rows += stats.rows;
      }
      ++parts;
    }
  }
  // The loop skips whatever it cannot read, so without these floors the test would pass on an
  // empty directory, or with a scanner that leaves all rows to expat.
  EXPECT_GT(parts, 300u);
  EXPECT_GT(rows, 100'000u);  // the scanner reads most rows itself
}

// The workbooks opened with and without the scanner are the same.
TEST(CellScanner, CorpusWorkbooksOpenTheSameWithoutIt) {
  const auto dir = corpus_dir();
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  ScopedUiLanguage english(UiLanguage::English);
  std::size_t compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const auto bytes = file_bytes(entry.path());
    auto scanned = open_xlsx(bytes);
    auto expat = open_xlsx(bytes, OpenOptions{.scan_cells = false});
    // Both ways must open the file or both must refuse it. After this the test of `scanned` alone
    // is enough to know which of value and error `expat` holds.
    ASSERT_EQ(scanned.has_value(), expat.has_value()) << entry.path().filename();
    if (!scanned) {
      EXPECT_EQ(scanned.error(), expat.error()) << entry.path().filename();
      continue;
    }
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(scanned->sheets.size(), expat->sheets.size()) << entry.path().filename();
    for (std::size_t i = 0; i < scanned->sheets.size(); ++i) {
      const Sheet& a = scanned->sheets[i];
      const Sheet& b = expat->sheets[i];
      // The form of std::equal with both ends also compares lengths, so a cell missing at the end
      // of either sheet fails too.
      EXPECT_TRUE(std::equal(a.cells.begin(), a.cells.end(), b.cells.begin(), b.cells.end()))
          << entry.path().filename() << " sheet " << i;
      EXPECT_TRUE(std::equal(a.row_heights.begin(), a.row_heights.end(), b.row_heights.begin(), b.row_heights.end()));
      EXPECT_TRUE(std::equal(a.hidden_rows.begin(), a.hidden_rows.end(), b.hidden_rows.begin(), b.hidden_rows.end()));
    }
    EXPECT_EQ(scanned->import_codes, expat->import_codes) << entry.path().filename();
    EXPECT_EQ(scanned->unread_formula_cells, expat->unread_formula_cells) << entry.path().filename();
    ++compared;
  }
  EXPECT_GT(compared, 250u);
}

}  // namespace
}  // namespace tabrix_kern::xlsx
