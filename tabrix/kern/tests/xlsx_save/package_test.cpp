/*
 * Saves small workbooks and checks the package around the sheets: which parts it holds, their
 * order, the relationship ids and content types that tie them together, and the bytes of the zip
 * archive itself. Most tests read the unpacked parts through save_and_unpack; the two about bytes
 * call save_xlsx directly, since unpacking would hide what they compare. Relationship ids are
 * handed out in a fixed order, sheets, styles, shared strings if there are some, then the theme,
 * so adding a kind of part moves the numbers expected here. The last test looks at layout.json,
 * the program's own part, which has to stay readable whatever sizes the model holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>

#include "shared/platform/files.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/tests/xlsx_save/save_util.hpp"
#include "tabrix/kern/workbook/layout.hpp"
#include "tabrix/kern/xlsx/package.hpp"

namespace tabrix_kern {
namespace {

using namespace save_testing;

// The declaration with its line break, 56 bytes, as it must open the XML parts.
constexpr std::string_view kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The list is the order in which the parts lie in the archive. There is no shared strings part, as
// no cell holds a text.
TEST(XlsxSavePackage, EmptySheetPartsInOrder) {
  Workbook wb = book({"Blatt 1"});
  Unpacked p = save_and_unpack(wb);
  std::vector<std::string> expected{"[Content_Types].xml", "xl/worksheets/sheet1.xml",   "xl/styles.xml",
                                    "xl/theme/theme1.xml", "xl/workbook.xml",            "xl/_rels/workbook.xml.rels",
                                    "tabrix/layout.json",  "docProps/app.xml",           "_rels/.rels"};
  EXPECT_EQ(p.names, expected);
  const std::string& rels = p["xl/_rels/workbook.xml.rels"];
  EXPECT_TRUE(contains(rels, "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/worksheet\" Target=\"worksheets/sheet1.xml\""));
  EXPECT_TRUE(contains(rels, "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/styles\" Target=\"styles.xml\""));
  // The theme other programs draw charts with comes last.
  EXPECT_TRUE(contains(rels, "Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/theme\" Target=\"theme/theme1.xml\""));
  // One sheet, styles and theme use up three ids; a fourth would mean a part had been added for an
  // empty workbook.
  EXPECT_FALSE(contains(rels, "rId4"));
  EXPECT_TRUE(contains(p["[Content_Types].xml"], "<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/"
                                                 "vnd.openxmlformats-officedocument.theme+xml\"/>"));
  // The lists are written even when they are empty.
  EXPECT_EQ(p["tabrix/layout.json"], "{\"sheets\":[{\"tables\":[],\"charts\":[],\"texts\":[]}]}");
  for (const auto& name : p.names) {
    // This part is JSON and has no declaration.
    if (name == "tabrix/layout.json") continue;
    EXPECT_TRUE(p[name].starts_with(kDecl)) << name;
    // A second declaration right after the first would make the part malformed XML.
    EXPECT_FALSE(p[name].substr(kDecl.size()).starts_with("<?xml")) << name;
  }
}

TEST(XlsxSavePackage, ThreeSheetsWithSharedStrings) {
  Workbook wb = book({"A", "B", "C"});
  // One text anywhere brings in the shared strings part. With three sheets the ids become 1 to 3
  // for the sheets, 4 for the styles and 5 for the strings.
  wb.sheets[1].set_content(0, 0, text("x"));
  Unpacked p = save_and_unpack(wb);
  const std::string& rels = p["xl/_rels/workbook.xml.rels"];
  EXPECT_TRUE(contains(rels, "Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/worksheet\" Target=\"worksheets/sheet3.xml\""));
  EXPECT_TRUE(contains(rels, "Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/styles\""));
  EXPECT_TRUE(contains(rels, "Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/sharedStrings\" Target=\"sharedStrings.xml\""));
  const std::string& book_xml = p["xl/workbook.xml"];
  EXPECT_TRUE(contains(book_xml, "<sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/>"));
  EXPECT_TRUE(contains(p["[Content_Types].xml"],
                       "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"));
}

// The sheet name with an ampersand has to be escaped both as an attribute and inside the formulas
// that refer to it. Without defined names the element is left out altogether, not written empty.
TEST(XlsxSavePackage, WorkbookPartNamesAndDefinedNames) {
  Workbook wb = book({"A&B"});
  Unpacked plain = save_and_unpack(wb);
  EXPECT_TRUE(contains(plain["xl/workbook.xml"], "<sheet name=\"A&amp;B\" sheetId=\"1\" r:id=\"rId1\"/>"));
  EXPECT_FALSE(contains(plain["xl/workbook.xml"], "definedNames"));

  // A name stores a parsed formula; it is written without its equals sign and in the order of the
  // list. The built-in print area name passes through unchanged.
  wb.names.push_back({"Steuer", *formula("='A&B'!$A$1").formula()});
  wb.names.push_back({"_xlnm.Print_Area", *formula("='A&B'!$A$1:$B$2").formula()});
  Unpacked named = save_and_unpack(wb);
  EXPECT_TRUE(contains(named["xl/workbook.xml"],
                       "</sheets><definedNames><definedName name=\"Steuer\">'A&amp;B'!$A$1</definedName>"
                       "<definedName name=\"_xlnm.Print_Area\">'A&amp;B'!$A$1:$B$2</definedName></definedNames>"
                       "<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/></workbook>"));
}

TEST(XlsxSavePackage, ContentTypesAndRootRelationships) {
  Workbook wb = book({"S"});
  // One note is enough to bring in the VML part, whose content type is checked below.
  wb.sheets[0].notes.insert_or_assign(Pos{0, 0}, SharedText("n"));
  Unpacked p = save_and_unpack(wb);
  const std::string& types = p["[Content_Types].xml"];
  EXPECT_TRUE(contains(types, "<Override PartName=\"/tabrix/layout.json\" ContentType=\"application/json\"/>"));
  EXPECT_TRUE(contains(types, "<Override PartName=\"/xl/drawings/vmlDrawing1.vml\" "
                              "ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"));
  // Relationship parts are covered by their extension and need no entry of their own. The dot in
  // the searched text matters: without it the entry for the extension rels would match too.
  EXPECT_FALSE(contains(types, ".rels\" ContentType"));
  const std::string& root = p["_rels/.rels"];
  EXPECT_TRUE(contains(root, "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/officeDocument\" Target=\"xl/workbook.xml\""));
  EXPECT_TRUE(contains(root, "Id=\"rId3\" Type=\"" + std::string(xlsx::kLayoutRelType) + "\" Target=\"tabrix/layout.json\""));
}

// Equal input must give equal bytes, so neither the time of saving nor the order of an unordered
// container may leak into the file. The loop gives the writer tables to fill: 7 distinct texts and
// 2 * 3 = 6 styles, used again and again over 50 rows.
TEST(XlsxSavePackage, SavingTwiceGivesTheSameBytes) {
  Workbook wb = book({"Eins", "Zwei"});
  for (std::uint32_t r = 0; r < 50; ++r) {
    wb.sheets[0].set_content(r, 0, text("t" + std::to_string(r % 7)));
    wb.sheets[0].set_content(r, 1, number(r * 1.5));
    CellStyle s;
    s.bold = r % 2;
    s.fill_color = Rgb{std::uint8_t(r % 3), 0, 0};
    wb.sheets[0].set_style(r, 1, s);
  }
  wb.sheets[1].notes.insert_or_assign(Pos{2, 1}, SharedText("Hinweis"));
  wb.sheets[1].charts.push_back(chart_at(Area{0, 0, 4, 1}));
  RecalcView view;
  auto a = save_xlsx(wb, view);
  auto b = save_xlsx(wb, view);
  // Both saves have to succeed before their bytes can be read.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->bytes, b->bytes);
}

TEST(XlsxSavePackage, EveryEntryIsDeflatedAndDated1980) {
  Workbook wb = book({"S"});
  wb.sheets[0].set_content(0, 0, text("x"));
  RecalcView view;
  auto saved = save_xlsx(wb, view);
  ASSERT_TRUE(saved);
  auto reader = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(saved->bytes));
  ASSERT_TRUE(reader);
  // Method 8 is deflate in the zip format; 0 would be a stored entry.
  for (const auto& e : reader->entries()) EXPECT_EQ(e.method, 8) << e.name;
  // Local headers: signature, version, flags, method, then DOS time 0 and date 0x0021.
  const auto& bytes = saved->bytes;
  std::size_t headers = 0;
  // The search runs over all bytes, compressed data included. The bound i + 14 keeps the date
  // field, bytes 12 and 13 of the header, inside the buffer. The central directory uses another
  // signature and is not counted.
  for (std::size_t i = 0; i + 14 <= bytes.size(); ++i) {
    if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 3 && bytes[i + 3] == 4) {
      ++headers;
      EXPECT_EQ(bytes[i + 10] | bytes[i + 11] << 8, 0);
      // Two bytes, low one first. A DOS date holds years since 1980, month and day as year * 512 +
      // month * 32 + day, so 0 * 512 + 1 * 32 + 1 = 0x21 is 1 January 1980.
      EXPECT_EQ(bytes[i + 12] | bytes[i + 13] << 8, 0x21);
    }
  }
  // Equal counts show that no entry was missed and that no compressed data was mistaken for a
  // header.
  EXPECT_EQ(headers, reader->entries().size());
}

// JSON has no way to write infinity or a value that is not a number, so one such number would make
// the whole part unreadable. The text box and the chart carry them in several fields at once.
TEST(XlsxSavePackage, LayoutPartHasOnlyFiniteNumbers) {
  Workbook wb = book({"S"});
  float inf = std::numeric_limits<float>::infinity();
  wb.sheets[0].text_boxes.push_back(TextBox{"t", {inf, nanf("")}, -inf, inf, false});
  Chart c = chart_at(Area{0, 0, 1, 1}, {inf, 10});
  c.at = FloatPair{inf, 1};
  wb.sheets[0].charts.push_back(c);
  Unpacked p = save_and_unpack(wb);
  const std::string& json = p["tabrix/layout.json"];
  EXPECT_FALSE(contains(json, "inf"));
  EXPECT_FALSE(contains(json, "nan"));
  EXPECT_FALSE(contains(json, "null,"));
  // Searching for words is not enough: the part also has to pass the program's own reader.
  EXPECT_TRUE(read_layout(json).has_value());
}

}  // namespace
}  // namespace tabrix_kern
