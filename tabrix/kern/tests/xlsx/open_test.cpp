#include "tabrix/kern/xlsx/open.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/workbook/layout.hpp"
#include "tabrix/kern/xlsx/messages.hpp"
#include "tabrix/kern/xlsx/package.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"
#include "xlsx_test_util.hpp"

namespace tabrix_kern::xlsx {
namespace {

using namespace testing;

std::string message(const Bytes& bytes, UiLanguage language = UiLanguage::English) {
  ScopedUiLanguage scope(language);
  auto r = open_xlsx(bytes);
  EXPECT_FALSE(r);
  return r ? "" : r.error();
}

Bytes ole_with(std::string_view inside) {
  Bytes b{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  b.resize(512, 0);
  b.insert(b.end(), inside.begin(), inside.end());
  return b;
}

TEST(XlsxOpen, RefusalsByContent) {
  EXPECT_EQ(message(Bytes{'P', 'K', 3}), kDamaged);
  EXPECT_EQ(message(Bytes{}), kDamaged);
  EXPECT_EQ(message(Bytes{0xD0, 0xCF, 0x11, 0xE0}),
            "Tabrix cannot open the old Excel format .xls. Please save the file in Excel as .xlsx.");
  EXPECT_EQ(message(ole_with("EncryptedPackage")),
            "Tabrix cannot open the old Excel format .xls. Please save the file in Excel as .xlsx.");
  std::string wide;
  for (char c : std::string_view("EncryptedPackage")) wide += std::string{c, '\0'};
  EXPECT_EQ(message(ole_with("x" + wide)),
            "The file is protected with a password. Please remove the password in Excel and open the file again.");
  EXPECT_EQ(message(ole_with(wide), UiLanguage::German),
            "Die Datei ist mit einem Kennwort geschützt. Bitte entfernen Sie das Kennwort in Excel und öffnen Sie die "
            "Datei dann erneut.");
  EXPECT_EQ(message(Bytes{'P', 'K', 3}, UiLanguage::Turkish), "Dosya bozuk veya bir Excel dosyası (.xlsx) değil.");
  Book b;
  b.sheet("S", "<sheetData/>");
  Bytes good = b.bytes();
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  EXPECT_EQ(message(truncated), kDamaged);
}

TEST(XlsxOpen, WorkbookPartLookup) {
  Book b;
  b.sheet("S", "<sheetData><row r='1'><c r='A1'><v>1</v></c></row></sheetData>");
  Parts parts;
  // Without package relationships the workbook is found at its usual place.
  auto zip = zip_parts({{"xl/workbook.xml", "<workbook xmlns:r='r'><sheets><sheet name='A' r:id='rId1'/></sheets>"
                                            "</workbook>"},
                        {"xl/_rels/workbook.xml.rels", rels({{"rId1", "x/worksheet|worksheets/s.xml"}})},
                        {"xl/worksheets/s.xml", "<worksheet><sheetData/></worksheet>"}});
  auto wb = open(zip);
  ASSERT_TRUE(wb) << wb.error();
  EXPECT_EQ(wb->sheets[0].name, "A");
  auto pointing_nowhere = zip_parts({{"_rels/.rels", rels({{"rId1", "x/officeDocument|xl/none.xml"}})},
                                     {"xl/workbook.xml", "<workbook/>"}});
  EXPECT_EQ(message(pointing_nowhere), kDamaged);
  auto no_sheet_part = zip_parts({{"xl/workbook.xml", "<workbook xmlns:r='r'><sheets><sheet name='A' r:id='rId1'/>"
                                                      "</sheets></workbook>"},
                                  {"xl/_rels/workbook.xml.rels", rels({{"rId1", "x/worksheet|worksheets/s.xml"}})}});
  EXPECT_EQ(message(no_sheet_part), kDamaged);
}

Bytes sheets_book(std::string sheets_xml, std::vector<std::pair<std::string, std::string>> rel_list,
                  std::string extra = {}) {
  Parts parts{{"xl/workbook.xml", "<workbook xmlns:r='r'>" + extra + "<sheets>" + sheets_xml + "</sheets></workbook>"},
              {"xl/_rels/workbook.xml.rels", rels(rel_list)},
              {"xl/worksheets/s.xml", "<worksheet><sheetData/></worksheet>"},
              {"xl/chartsheets/c.xml", "<chartsheet/>"}};
  return zip_parts(parts);
}

TEST(XlsxOpen, ChartSheetsAndHiddenSheets) {
  auto only_chart = sheets_book("<sheet name='C' r:id='rId2' state='hidden'/>",
                                {{"rId2", "x/chartsheet|chartsheets/c.xml"}});
  EXPECT_NE(message(only_chart).find("only chart sheets"), std::string::npos) << message(only_chart);
  auto mixed = sheets_book("<sheet name='W' r:id='rId1' state='veryHidden'/><sheet name='C' r:id='rId2' "
                           "state='hidden'/><sheet name='X' r:id='rId9'/>",
                           {{"rId1", "x/worksheet|worksheets/s.xml"}, {"rId2", "x/chartsheet|chartsheets/c.xml"}});
  auto wb = open(mixed);
  ASSERT_TRUE(wb);
  EXPECT_EQ(wb->sheets.size(), 1u);
  // The chart sheet is lost; the hidden worksheet is kept hidden, so it is no loss.
  EXPECT_EQ(wb->import_codes, (std::vector<std::uint8_t>{2}));
  EXPECT_EQ(wb->sheets[0].file_settings.state, 2);
}

// Every text a cell holds is cut to the 32,767 UTF-16 units a cell holds,
// whether inline, shared (once for all its cells) or written with escapes,
// never inside a character; the workbook counts the cells cut, both readers
// of the rows (the scanner and expat) alike.
TEST(XlsxOpen, LongCellTextsAreCutToWhatACellHolds) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const std::string long_text = std::string(32766, 'a') + emoji + "tail";
  const std::string escaped = std::string(40000, 'b') + "_x0041_";
  Book b;
  b.sheet("S", "<sheetData><row r='1'><c r='A1' t='inlineStr'><is><t>" + long_text + "</t></is></c>"
               "<c r='B1' t='s'><v>0</v></c><c r='C1' t='s'><v>0</v></c><c r='D1' t='s'><v>1</v></c>"
               "<c r='E1' t='inlineStr'><is><t>" + escaped + "</t></is></c>"
               "<c r='F1' t='inlineStr'><is><t>" + std::string(32767, 'c') + "</t></is></c></row></sheetData>");
  b.shared_strings = "<sst><si><t>" + std::string(32000, 'd') + emoji + std::string(800, 'e') +
                     "</t></si><si><t>kurz</t></si></sst>";
  for (const bool scan : {true, false}) {
    OpenOptions options;
    options.scan_cells = scan;
    const Bytes bytes = b.bytes();
    auto wb = open_xlsx(bytes, options);
    ASSERT_TRUE(wb) << wb.error();
    const Sheet& s = wb->sheets[0];
    auto text = [&](std::uint32_t col) { return std::string(s.content_at(0, col).value().as_text()); };
    EXPECT_EQ(text(0), std::string(32766, 'a')) << "the emoji would make 32,768 units";
    EXPECT_EQ(text(1), std::string(32000, 'd') + emoji + std::string(765, 'e'));
    EXPECT_TRUE(s.content_at(0, 1).value().shared_text().shares_with(s.content_at(0, 2).value().shared_text()));
    EXPECT_EQ(text(3), "kurz");
    EXPECT_EQ(text(4), std::string(32767, 'b'));
    EXPECT_EQ(text(5), std::string(32767, 'c')) << "exactly what a cell holds stays";
    EXPECT_EQ(wb->cut_cell_texts, 4u) << "A1, B1, C1 and E1";
    EXPECT_TRUE(wb->import_codes.empty());
  }
}

// Formulas that cannot be read are named by their cells, the first four in
// sheet and file order, under the sheet names as the workbook shows them.
TEST(XlsxOpen, UnreadFormulasNameTheirCells) {
  Book b;
  b.sheet("Mein Blatt", "<sheetData><row r='3'><c r='B3'><f>SUM(</f><v>1</v></c><c r='C3'><f>1+1</f></c></row>"
                        "</sheetData>");
  b.sheet("S", "<sheetData><row r='1'><c r='A1'><f>((</f></c><c r='B1'><f>)(</f></c><c r='C1'><f>1+</f></c>"
               "</row></sheetData>");
  auto wb = open(b.bytes());
  ASSERT_TRUE(wb);
  EXPECT_EQ(wb->import_codes, (std::vector<std::uint8_t>{0}));
  EXPECT_EQ(wb->unread_formula_cells, (std::vector<std::string>{"'Mein Blatt'!B3", "S!A1", "S!B1", "S!C1"}));
  Book clean;
  clean.sheet("S", "<sheetData><row r='1'><c r='A1'><f>1+1</f></c></row></sheetData>");
  EXPECT_TRUE(open(clean.bytes())->unread_formula_cells.empty());
}

// Worksheets read at the same time land in file order with their own cells,
// losses and unread formulas; a damaged one in the middle refuses the file.
TEST(XlsxOpen, ManySheetsReadTogetherKeepTheirOrder) {
  auto build = [](bool damaged_middle) {
    Book b;
    for (int i = 0; i < 9; ++i) {
      std::string body = "<sheetData>";
      for (int r = 1; r <= 200; ++r)
        body += "<row r='" + std::to_string(r) + "'><c r='A" + std::to_string(r) + "'><v>" +
                std::to_string(i * 1000 + r) + "</v></c></row>";
      if (i == 7) body += "<row r='201'><c r='B201'><f>SUM(</f></c></row>";
      body += "</sheetData>";
      if (i == 3) body += "<sheetProtection sheet='1'/>";
      if (damaged_middle && i == 4) body = "<sheetData><row>";
      b.sheet("T" + std::to_string(i), body);
    }
    return b.bytes();
  };
  auto wb = open(build(false));
  ASSERT_TRUE(wb) << wb.error();
  ASSERT_EQ(wb->sheets.size(), 9u);
  for (std::uint32_t i = 0; i < 9; ++i) {
    const Sheet& s = wb->sheets[i];
    EXPECT_EQ(s.name, "T" + std::to_string(i));
    EXPECT_EQ(s.cells.size(), 200u) << i;
    EXPECT_EQ(s.content_at(0, 0).value().as_number(), double(i * 1000 + 1)) << i;
    EXPECT_EQ(s.content_at(199, 0).value().as_number(), double(i * 1000 + 200)) << i;
  }
  EXPECT_EQ(wb->unread_formula_cells, (std::vector<std::string>{"'T7'!B201"}));
  Book one;
  one.sheet("T", "<sheetData/><sheetProtection sheet='1'/>");
  auto protection = open(one.bytes());
  ASSERT_TRUE(protection);
  EXPECT_EQ(wb->import_codes.size(), protection->import_codes.size() + 1);  // formulas and protection
  EXPECT_EQ(message(build(true)), kDamaged);
  EXPECT_EQ(message(build(true), UiLanguage::German), "Die Datei ist beschädigt oder keine Excel-Datei (.xlsx).");
}

TEST(XlsxOpen, Protection) {
  struct Case {
    std::string_view xml;
    bool loss;
  };
  for (auto c : {Case{"<workbookProtection lockStructure='0'/>", false},
                 Case{"<workbookProtection workbookPassword='CC3D'/>", true},
                 Case{"<workbookProtection lockStructure='true'/>", true},
                 Case{"<workbookProtection lockWindows='1'/>", false}}) {
    Book b;
    b.sheet("S", "<sheetData/>");
    b.workbook_extra = std::string(c.xml);
    auto wb = open(b.bytes());
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->import_codes, c.loss ? std::vector<std::uint8_t>{9} : std::vector<std::uint8_t>{}) << c.xml;
  }
}

TEST(XlsxOpen, DefinedNames) {
  Book b;
  b.sheet("S", "<sheetData/>");
  b.workbook_extra =
      "<definedNames><definedName name='Total'>S!$A$1</definedName><definedName name='TOTAL'>S!$B$1</definedName>"
      "<definedName name='_xlnm._FilterDatabase' hidden='1'>S!$A$1:$B$2</definedName>"
      "<definedName name='Broken'>SUM(</definedName><definedName name=''>1</definedName>"
      "<definedName name='Fn' localSheetId='0'>=_xlfn.LET(_xlpm.a,1,_xlpm.a*2)</definedName></definedNames>";
  auto wb = open(b.bytes());
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->names.size(), 2u);
  EXPECT_EQ(wb->names[0].name, "Total");
  EXPECT_EQ(wb->names[0].formula.text().view(), "S!$A$1");
  EXPECT_EQ(wb->names[1].formula.text().view(), "LET(a,1,a*2)");
  EXPECT_EQ(wb->import_codes, (std::vector<std::uint8_t>{17}));

  // Many names: each kept once, a case variant of any earlier one dropped.
  b.workbook_extra = "<definedNames>";
  for (int i = 0; i < 20'000; ++i) b.workbook_extra += "<definedName name='N" + std::to_string(i) + "'>1</definedName>";
  b.workbook_extra += "<definedName name='n17'>2</definedName><definedName name='Broken'>SUM(</definedName>"
                      "<definedName name='BROKEN'>3</definedName></definedNames>";
  wb = open(b.bytes());
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->names.size(), 20'001u);
  EXPECT_EQ(wb->names.back().name, "BROKEN");  // the unreadable one was not kept
  EXPECT_EQ(wb->import_codes, (std::vector<std::uint8_t>{17}));

  // The file program's own names are kept apart, for the save.
  b.workbook_extra = "<definedNames><definedName name='_xlnm.Print_Area' localSheetId='0'>S!$A$1</definedName>"
                     "</definedNames>";
  wb = open(b.bytes());
  ASSERT_TRUE(wb);
  EXPECT_TRUE(wb->names.empty());
  EXPECT_TRUE(wb->import_codes.empty());
  ASSERT_EQ(wb->file_parts.built_in_names.size(), 1u);
  EXPECT_EQ(wb->file_parts.built_in_names[0].sheet, std::optional<std::string>("S"));
  EXPECT_EQ(wb->file_parts.built_in_names[0].text, "S!$A$1");
}

// Names are workbook-wide in the program: one that belongs to a sheet is
// kept workbook-wide and named as a name not read as it was; several
// sheets' names of one spelling keep the first.
TEST(XlsxOpen, SheetNamesOfDefinedNamesAreNamed) {
  Book b;
  b.sheet("Eins", "<sheetData/>").sheet("Zwei", "<sheetData/>");
  b.workbook_extra = "<definedNames><definedName name='Gesamt'>Eins!$A$1</definedName></definedNames>";
  auto wb = open(b.bytes());
  ASSERT_TRUE(wb);
  EXPECT_TRUE(wb->import_codes.empty());
  b.workbook_extra = "<definedNames><definedName name='Bar' localSheetId='1'>Zwei!$A$1</definedName></definedNames>";
  wb = open(b.bytes());
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->names.size(), 1u);
  EXPECT_EQ(wb->import_codes, (std::vector<std::uint8_t>{17}));
  b.workbook_extra = "<definedNames><definedName name='Bar' localSheetId='0'>Eins!$A$1</definedName>"
                     "<definedName name='Bar' localSheetId='1'>Zwei!$A$1</definedName></definedNames>";
  wb = open(b.bytes());
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->names.size(), 1u);
  EXPECT_EQ(wb->names[0].formula.text().view(), "Eins!$A$1");
  EXPECT_EQ(wb->import_codes, (std::vector<std::uint8_t>{17}));
}

TEST(XlsxOpen, LossesFromPartNamesAreSortedOnce) {
  Book b;
  b.sheet("S", "<sheetData/>");
  b.extra = {{"xl/media/image1.png", "x"}, {"xl/vbaProject.bin", "x"}, {"xl/media/image2.png", "x"},
             {"xl/media/image3.png", "x"}};
  auto wb = open(b.bytes());
  ASSERT_TRUE(wb);
  EXPECT_EQ(wb->import_codes, (std::vector<std::uint8_t>{3, 5}));
}

TEST(XlsxOpen, SheetNamesAreRepaired) {
  Book b;
  for (const char* name : {"Data", "data", "", "a[b]:c*?/\\", "0123456789012345678901234567890123456789", "Data"})
    b.sheet(name, "<sheetData/>");
  auto wb = open(b.bytes());
  ASSERT_TRUE(wb);
  std::vector<std::string> names;
  for (const auto& s : wb->sheets) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Data", "data (2)", "Sheet 1", "a_b__c____",
                                             "0123456789012345678901234567890", "Data (3)"}));
}

TEST(XlsxOpen, ManyRepeatedSheetNamesAreRepairedInTurn) {
  Book b;
  for (const char* name : {"sheet 1", "", "A", "A (2)", "a", "Ä", "ä", ""}) b.sheet(name, "<sheetData/>");
  for (int i = 0; i < 1500; ++i) b.sheet(i % 2 ? "" : "B", "<sheetData/>");
  auto wb = open(b.bytes());
  ASSERT_TRUE(wb);
  std::vector<std::string> first;
  for (std::size_t i = 0; i < 8; ++i) first.push_back(wb->sheets[i].name);
  EXPECT_EQ(first, (std::vector<std::string>{"sheet 1", "Sheet 2", "A", "A (2)", "a (3)", "Ä", "ä (2)", "Sheet 3"}));
  EXPECT_EQ(wb->sheets[8].name, "B");
  EXPECT_EQ(wb->sheets[10].name, "B (2)");
  EXPECT_EQ(wb->sheets.back().name, "Sheet 753");
  EXPECT_EQ(wb->sheets[wb->sheets.size() - 2].name, "B (750)");
}

std::string layout_json(int entries) {
  std::string out = "{\"sheets\":[";
  for (int i = 0; i < entries; ++i) {
    if (i) out += ",";
    out += i == 0 ? "{\"tables\":[{\"name\":\"L\",\"area\":{\"r0\":0,\"c0\":0,\"r1\":1,\"c1\":1},\"header_rows\":1,"
                    "\"header_cols\":0,\"footer_rows\":0,\"style\":2,\"banded\":false,\"title\":false,\"at\":null}],"
                    "\"charts\":[],\"texts\":[]}"
                  : "{}";
  }
  return out + "]}";
}

Bytes with_layout(int sheets, const std::string& json) {
  Book b;
  for (int i = 0; i < sheets; ++i)
    b.sheet("S" + std::to_string(i),
            "<sheetData/><tableParts><tablePart r:id='rId1'/></tableParts>");
  for (int i = 0; i < sheets; ++i)
    b.extra.emplace_back("xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels",
                         rels({{"rId1", "t/table|../tables/table1.xml"}}));
  b.extra.emplace_back("xl/tables/table1.xml", "<table name='FromFile' ref='C1:D4'/>");
  auto bytes = b.bytes();
  // Rebuild with the layout relationship in the package relationships.
  auto pkg = Package::open(bytes);
  Parts parts;
  for (const auto& e : pkg->entries()) {
    auto part = read_zip_part(*pkg, e.name);
    std::string text(as_text(**part));
    if (e.name == "_rels/.rels")
      text = rels({{"rId1", std::string(kRelNs) + "/officeDocument|xl/workbook.xml"},
                   {"rId3", std::string(kLayoutRelType) + "|tabrix/layout.json"}});
    parts.emplace_back(e.name, text);
  }
  parts.emplace_back("tabrix/layout.json", json);
  return zip_parts(parts);
}

TEST(XlsxOpen, LayoutPartReplacesObjectsWhenItFits) {
  auto fits = open(with_layout(2, layout_json(2)));
  ASSERT_TRUE(fits);
  ASSERT_EQ(fits->sheets[0].tables.size(), 1u);
  EXPECT_EQ(fits->sheets[0].tables[0].name, "L");
  EXPECT_TRUE(fits->sheets[1].tables.empty());
  auto mismatch = open(with_layout(2, layout_json(1)));
  ASSERT_TRUE(mismatch);
  EXPECT_EQ(mismatch->sheets[0].tables[0].name, "FromFile");
  auto unusable = open(with_layout(1, "{\"sheets\":[{\"charts\":[{\"kind\":\"Doughnut\"}]}]}"));
  ASSERT_TRUE(unusable);
  EXPECT_EQ(unusable->sheets[0].tables[0].name, "FromFile");
}

// A column of plain constants, each cell with the same full style, costs at
// most 40 bytes a cell once read: the cells share the style.
TEST(XlsxOpen, AConstantColumnTakesAtMostFortyBytesACell) {
  constexpr std::uint32_t kRows = 100'000;
  Workbook wb;
  wb.sheets.push_back(Sheet::named("S"));
  CellStyle style;
  style.bold = true;
  style.number_format = SharedText("0.00");
  style.fill_color = Rgb{0xEE, 0xEE, 0xEE};
  std::vector<std::pair<Pos, SheetCell>> cells;
  for (std::uint32_t r = 0; r < kRows; ++r) cells.emplace_back(Pos{r, 0}, SheetCell{CellContent(Value::number(r * 0.5)), style});
  wb.sheets[0].cells = CellMap::from_sorted(cells);
  auto saved = save_xlsx(wb, RecalcResult());
  ASSERT_TRUE(saved.has_value());
  auto opened = open(saved->bytes);
  ASSERT_TRUE(opened);
  const CellMap& read = opened->sheets[0].cells;
  ASSERT_EQ(read.size(), kRows);
  const CellStyle* shared = &read.begin()->second.style.get();
  for (const auto& [pos, cell] : read) {
    ASSERT_EQ(&cell.style.get(), shared) << pos.row;
    ASSERT_EQ(cell.content.value().as_number(), pos.row * 0.5);
  }
  EXPECT_TRUE(*shared == style);
  const double bytes = double(read.stats().node_bytes + sizeof(CellStyle)) / kRows;
  EXPECT_LE(bytes, 40.0);
  RecordProperty("bytes_per_cell", std::to_string(bytes));
}

}  // namespace
}  // namespace tabrix_kern::xlsx
