/*
 * Saves small workbooks and checks how cell texts and cell styles come out in the parts of the
 * file. The usual path is to fill a Workbook, run it through save_and_unpack and search a part for
 * an exact XML fragment, so attribute order and spacing count. The tests of escaping and of
 * built-in number formats call the writer's functions directly, and the last test opens a file
 * from disk, edits it, saves it and opens the result again. Shared strings and styles are numbered
 * by first use, so the order of the filled cells decides the indexes a test expects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tabrix/kern/tests/xlsx_save/save_util.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"
#include "tabrix/kern/workbook/result_format.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "tabrix/kern/xlsx/save/styles.hpp"

namespace tabrix_kern {
namespace {

using namespace save_testing;

TEST(XlsxSaveStrings, EscapingRules) {
  struct Row {
    std::string_view in;
    std::string_view shared;
    std::string_view plain;
  };
  // The two output forms differ only where the input already holds an escape sequence: the shared
  // form turns its leading underscore into _x005F_, so a reader that decodes such sequences gets
  // the literal text back. A control character such as \x07 is escaped in both.
  const Row rows[] = {
      {"a<b&c\"d'e", "a&lt;b&amp;c&quot;d'e", "a&lt;b&amp;c&quot;d'e"},
      {"x\ny", "x&#10;y", "x&#10;y"},
      {"bell\x07", "bell_x0007_", "bell_x0007_"},
      {"_x0041_", "_x005F_x0041_", "_x0041_"},          // a literal escape survives a decoding reader
      {"_x00G1_ _X0041_", "_x00G1_ _X0041_", "_x00G1_ _X0041_"},  // not escape sequences
      {"a_x00e9_b_x0041_", "a_x005F_x00e9_b_x005F_x0041_", "a_x00e9_b_x0041_"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(escape_shared_string(r.in), r.shared) << r.in;
    EXPECT_EQ(xml_escape(r.in), r.plain) << r.in;
  }
  // From index 1 the text is _x1aF9_, with four hex digits of either case between the underscores.
  // The second text lacks the closing underscore and so is no escape.
  EXPECT_TRUE(is_hex_escape_at("__x1aF9_", 1));
  EXPECT_FALSE(is_hex_escape_at("_x1aF9", 0));
}

TEST(XlsxSaveStrings, TableCountsRepeatsAndKeepsSpaces) {
  Workbook wb = book({"S"});
  wb.sheets[0].set_content(0, 0, text(" lead"));
  wb.sheets[0].set_content(1, 0, text(" lead"));
  wb.sheets[0].set_content(2, 0, text("a<b"));
  Unpacked p = save_and_unpack(wb);
  // count is the number of cells that refer to the table, 3, and uniqueCount the number of
  // distinct texts, 2. The comparison starts at <sst to skip what stands before it; without that
  // tag find would return npos and substr would throw.
  EXPECT_EQ(p["xl/sharedStrings.xml"].substr(p["xl/sharedStrings.xml"].find("<sst")),
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" uniqueCount=\"2\">"
            "<si><t xml:space=\"preserve\"> lead</t></si><si><t xml:space=\"preserve\">a&lt;b</t></si></sst>");
  // A1 and A2 hold the same text, so A2 points at entry 0 too.
  EXPECT_TRUE(contains(p["xl/worksheets/sheet1.xml"], "<c r=\"A2\" t=\"s\"><v>0</v></c>"));
}

TEST(XlsxSaveStrings, NoTextsNoSharedStringPart) {
  Workbook wb = book({"S"});
  wb.sheets[0].set_content(0, 0, number(1));
  Unpacked p = save_and_unpack(wb);
  // The part and its relationship must go together, since a relationship to an absent part would
  // point at nothing.
  EXPECT_FALSE(p.has("xl/sharedStrings.xml"));
  EXPECT_FALSE(contains(p["xl/_rels/workbook.xml.rels"], "sharedStrings"));
}

TEST(XlsxSaveStrings, LongTextIsCutInUtf16UnitsAndReported) {
  // 20000 characters outside the basic plane are 40000 UTF-16 units.
  std::string emoji;
  for (int i = 0; i < 20000; ++i) emoji += "\xF0\x9F\x98\x80";
  Workbook wb = book({"S"});
  wb.sheets[0].set_content(0, 0, text(emoji));
  wb.sheets[0].set_content(5, 2, text(emoji));
  // Exactly at the limit, so this text is stored whole and must not appear among the losses.
  wb.sheets[0].set_content(1, 0, text(std::string(32767, 'a')));
  std::vector<SaveLoss> losses;
  Unpacked p = save_and_unpack(wb, {}, &losses);
  const std::string& sst = p["xl/sharedStrings.xml"];
  // The two emoji texts are equal after the cut as well and share one entry; the run of a's is the
  // second.
  EXPECT_TRUE(contains(sst, "count=\"3\" uniqueCount=\"2\""));
  // 16383 whole characters fit in 32767 units; no half of a pair is left.
  std::size_t start = sst.find("preserve\">") + 10;
  std::size_t end = sst.find("</t>", start);
  // A character here takes 2 UTF-16 units and 4 UTF-8 bytes. 16383 of them use 32766 units, and
  // the one unit left cannot hold another, so the entry is 65532 bytes long.
  EXPECT_EQ(end - start, 16383u * 4);
  // Losses are reported by cell, not by shared entry: A1 and C6 are both listed although they use
  // the same string.
  EXPECT_EQ(losses, (std::vector<SaveLoss>{{SaveLossKind::TextCut, 0, Pos{0, 0}},
                                           {SaveLossKind::TextCut, 0, Pos{5, 2}}}));
  EXPECT_EQ(cut_to_utf16_units(std::string(32767, 'a'), kMaxCellTextUnits), std::nullopt);

  // A formula's text result is cut the same way.
  Workbook f = book({"S"});
  f.sheets[0].set_content(0, 0, formula("=REPT(\"x\",40000)"));
  FakeResults results;
  results.values[{0, 0, 0}] = Value::text(SharedText(std::string(40000, 'x')));
  // save_and_unpack assigns losses only on success, so clearing keeps the entries from above from
  // being taken for this save's.
  losses.clear();
  const std::string xml = save_and_unpack(f, results, &losses)["xl/worksheets/sheet1.xml"];
  EXPECT_TRUE(contains(xml, "<v>" + std::string(32767, 'x') + "</v>"));
  EXPECT_FALSE(contains(xml, std::string(32768, 'x')));
  EXPECT_EQ(losses, (std::vector<SaveLoss>{{SaveLossKind::TextCut, 0, Pos{0, 0}}}));
}

TEST(XlsxSaveStyles, DefaultStylesOnly) {
  Workbook wb = book({"S"});
  wb.sheets[0].set_content(0, 0, number(1));
  const std::string styles = save_and_unpack(wb)["xl/styles.xml"];
  EXPECT_TRUE(contains(styles, "<fonts count=\"1\">"));
  // Two fills are there before any cell asks for one, which is why the first custom fill gets id 2
  // in the tests below.
  EXPECT_TRUE(contains(styles, "<fills count=\"2\">"));
  EXPECT_TRUE(contains(styles, "<borders count=\"1\">"));
  EXPECT_TRUE(contains(styles, "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                               "xfId=\"0\"/></cellXfs>"));
  EXPECT_FALSE(contains(styles, "numFmts"));
  EXPECT_FALSE(contains(styles, "dxfs"));
}

// Applies edit to a default CellStyle and returns it, so that a table row names just the fields it
// changes.
CellStyle styled(auto&& edit) {
  CellStyle s;
  edit(s);
  return s;
}

TEST(XlsxSaveStyles, FontsFillsBordersFormatsAlignment) {
  struct Row {
    CellStyle style;
    std::string_view expected;  // a piece of the styles part
  };
  // A row is saved in a workbook of its own, so numbering starts afresh: a custom code gets id
  // 164, while 0.00% resolves to the built-in id 10. Colours are written with a leading FF for
  // alpha, so Rgb{255, 0, 0} becomes FFFF0000.
  const Row rows[] = {
      {styled([](CellStyle& s) { s.bold = true; }), "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"},
      {styled([](CellStyle& s) { s.font_size = 10.5f; }), "<sz val=\"10.5\"/>"},
      {styled([](CellStyle& s) { s.font_size = 12.0f; }), "<sz val=\"12\"/>"},
      {styled([](CellStyle& s) { s.font_name = SharedText("A&B"); }), "<name val=\"A&amp;B\"/>"},
      {styled([](CellStyle& s) { s.number_format = SharedText("0.00%"); }), "<xf numFmtId=\"10\" "},
      {styled([](CellStyle& s) { s.number_format = SharedText("0.000"); }),
       "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"},
      {styled([](CellStyle& s) { s.number_format = SharedText("#,##0.00 \"€\"&"); }),
       "formatCode=\"#,##0.00 &quot;€&quot;&amp;\""},
      {styled([](CellStyle& s) { s.fill_color = Rgb{255, 0, 0}; }),
       "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/><bgColor indexed=\"64\"/>"
       "</patternFill></fill>"},
      {styled([](CellStyle& s) { s.border_left = Border{2, Rgb{0, 0, 255}}; }),
       "<border><left style=\"thick\"><color rgb=\"FF0000FF\"/></left><right/><top/><bottom/><diagonal/></border>"},
      {styled([](CellStyle& s) {
         // Alignment 2 is written as center; 1 is written as left in the next test.
         s.h_align = 2;
         s.wrap = true;
       }),
       "applyAlignment=\"1\"><alignment horizontal=\"center\" wrapText=\"1\"/></xf>"},
  };
  for (const auto& r : rows) {
    Workbook wb = book({"S"});
    wb.sheets[0].put_cell(0, 0, SheetCell{number(1), r.style});
    const std::string styles = save_and_unpack(wb)["xl/styles.xml"];
    EXPECT_TRUE(contains(styles, r.expected)) << r.expected << "\n" << styles;
  }
}

TEST(XlsxSaveStyles, SharedPiecesAndFirstUseOrder) {
  Workbook wb = book({"S"});
  CellStyle red = styled([](CellStyle& s) { s.fill_color = Rgb{255, 0, 0}; });
  // Same fill as red but another alignment: this needs a cellXfs entry of its own while the fill
  // entry is shared.
  CellStyle red_left = red;
  red_left.h_align = 1;
  CellStyle bold = styled([](CellStyle& s) { s.bold = true; });
  wb.sheets[0].put_cell(0, 0, SheetCell{number(1), red});
  wb.sheets[0].put_cell(0, 1, SheetCell{number(2), red_left});
  wb.sheets[0].put_cell(1, 0, SheetCell{number(3), bold});
  wb.sheets[0].put_cell(1, 1, SheetCell{number(4), red});
  wb.sheets[0].put_cell(2, 0, SheetCell{number(5), CellStyle{}});
  Unpacked p = save_and_unpack(wb);
  const std::string& sheet = p["xl/worksheets/sheet1.xml"];
  // Style 0 is the default, so red in A1 becomes 1, red_left in B1 becomes 2 and bold in A2
  // becomes 3. B2 uses red again and gets 1, and the default style in A3 adds nothing, which
  // leaves four cellXfs entries.
  EXPECT_TRUE(contains(sheet, "<c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"2\"><v>2</v></c>"));
  EXPECT_TRUE(contains(sheet, "<c r=\"A2\" s=\"3\"><v>3</v></c><c r=\"B2\" s=\"1\"><v>4</v></c>"));
  const std::string& styles = p["xl/styles.xml"];
  // Two default fills and the red one, which is fill 2 for both red styles.
  EXPECT_TRUE(contains(styles, "<fills count=\"3\">"));
  EXPECT_TRUE(contains(styles, "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                               "xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" "
                               "applyFill=\"1\"/><xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"0\" "
                               "xfId=\"0\" applyFill=\"1\" applyAlignment=\"1\"><alignment horizontal=\"left\"/></xf>"
                               "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                               "applyFont=\"1\"/></cellXfs>"));
}

TEST(XlsxSaveStyles, ManyDistinctStylesKeepFirstUseIndexes) {
  // The lookup is hashed; the indexes must still be first-use positions.
  Workbook wb = book({"S"});
  for (std::uint32_t r = 0; r < 300; ++r) {
    CellStyle s;
    // Sizes run from 8 to 107 and then repeat, so 300 cells use 100 distinct styles. Row 4 sets
    // 11, the size a default font is written with, yet it still takes an index of its own;
    // otherwise A100 would not reach 100.
    s.font_size = float(8 + r % 100);
    wb.sheets[0].put_cell(r, 0, SheetCell{number(r), s});
  }
  const std::string sheet = save_and_unpack(wb)["xl/worksheets/sheet1.xml"];
  // A100 holds the hundredth new style, after the default at 0. A101 has size 8 again and returns
  // to index 1, and A300 has the same size as A100.
  EXPECT_TRUE(contains(sheet, "<c r=\"A100\" s=\"100\">"));
  EXPECT_TRUE(contains(sheet, "<c r=\"A101\" s=\"1\">"));
  EXPECT_TRUE(contains(sheet, "<c r=\"A300\" s=\"100\">"));
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

using namespace save_testing;

TEST(XlsxSaveStrings, IllFormedUtf8BecomesReplacementCharacters) {
  // The sheet name ends in a lead byte with nothing after it; the save must replace it with
  // U+FFFD, bytes EF BF BD.
  Workbook wb = book({"Blatt\xC3"});
  // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
  wb.sheets[0].set_content(0, 0, text("a\xFF" "b"));
  // These three bytes are a surrogate encoded as UTF-8, which is not well-formed although the byte
  // pattern looks like a normal sequence.
  wb.sheets[0].notes.insert_or_assign(Pos{0, 0}, SharedText("\xED\xA0\x80x"));
  Unpacked p = save_and_unpack(wb);
  EXPECT_TRUE(contains(p["xl/workbook.xml"], "name=\"Blatt\xEF\xBF\xBD\""));
  EXPECT_TRUE(contains(p["xl/sharedStrings.xml"], "a\xEF\xBF\xBD" "b"));
  EXPECT_FALSE(contains(p["xl/comments1.xml"], "\xED\xA0\x80"));
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

TEST(XlsxSaveStyles, BuiltinNumberFormatIds) {
  const std::pair<std::string_view, std::optional<std::uint32_t>> rows[] = {
      {"General", 0},  {"0", 1},           {"#,##0.00", 4},     {"0%", 9},    {"# ?\?/?\?", 13},
      {"DD.MM.YYYY", 14}, {"[h]:mm:ss", 46}, {"@", 49},         {"0.000", std::nullopt},
      {"#,##0 \u20ac;-#,##0 \u20ac", std::nullopt},  // a currency form is saved as a custom code
      {"general", std::nullopt},
      {"", 0},  // an empty code shows as General and is saved as General
  };
  for (const auto& [code, id] : rows) EXPECT_EQ(builtin_number_format_id(code), id) << code;
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

// A file of another program (tests/tools/general_formulas.py) whose formula
// cells are General over a euro amount and a date: the grid shows their
// results as the formulas imply, but a save, after an edit of one of them
// too, writes General back; only a formula typed into a cell of no format
// takes the implied format into the file.
TEST(XlsxSaveStyles, FormulaCellsKeepTheFilesGeneral) {
  // Binary mode and istreambuf_iterator give the bytes unchanged, with no newline translation and
  // no skipped whitespace; the zip container needs that.
  std::ifstream in(std::filesystem::path(QUENLOFT_TEST_DATA) / "xlsx" / "general_formulas.xlsx", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto wb = xlsx::open_xlsx(bytes);
  ASSERT_TRUE(wb) << wb.error();
  Sheet& sheet = wb->sheets[0];
  const std::string euro = "#,##0.00 [$€-407]";
  // Arguments after the workbook are sheet, row and column, so this asks for B1, and the next line
  // for B2.
  EXPECT_EQ(shown_number_format(*wb, 0, 0, 1, Value::number(10)), euro);
  EXPECT_EQ(shown_number_format(*wb, 0, 1, 1, Value::number(45353)), "DD.MM.YYYY");

  sheet.set_content(0, 1, save_testing::formula("A1+3"));  // edited
  sheet.set_content(0, 2, save_testing::formula("SUM(A1,4)"));  // typed where nothing was
  // No evaluator runs here; the results for B1, B2 and C1 are set by hand so that the save has a
  // value for each formula.
  save_testing::FakeResults results;
  results.values[CellKey{0, 0, 1}] = Value::number(15);
  results.values[CellKey{0, 1, 1}] = Value::number(45353);
  results.values[CellKey{0, 0, 2}] = Value::number(20);
  auto saved = save_xlsx(*wb, results.view());
  ASSERT_TRUE(saved);
  auto reopened = xlsx::open_xlsx(saved->bytes);
  ASSERT_TRUE(reopened) << reopened.error();
  const Sheet& back = reopened->sheets[0];
  // A cell without a number format counts as General here, so the checks hold whether the file
  // spells General out or leaves it off.
  auto code = [&](std::uint32_t row, std::uint32_t col) {
    const auto& c = back.style_at(row, col).number_format;
    return c ? std::string(c->view()) : std::string("General");
  };
  // B1 was edited and B2 was not, and both stay General. C1 had no format before its formula was
  // set, so it takes the euro format of A1, which itself is unchanged.
  EXPECT_EQ(code(0, 1), "General");
  EXPECT_EQ(code(1, 1), "General");
  EXPECT_EQ(code(0, 2), euro);
  EXPECT_EQ(code(0, 0), euro);
}

}  // namespace
}  // namespace tabrix_kern
