// Saving and opening again gives back every field the model keeps.

#include <gtest/gtest.h>

#include <functional>

#include "tabrix/kern/tests/xlsx/xlsx_test_util.hpp"
#include "tabrix/kern/tests/xlsx_save/save_util.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace tabrix_kern {
namespace {

using namespace save_testing;

// Builds workbooks in code or from hand-written package parts, saves and opens them, and compares
// the outcome field by field, byte by byte or by pieces of XML. A table of labelled builders feeds
// two tests: one compares the reopened model with the built one, the other saves the reopened
// model and compares the bytes. The remaining tests stand alone and deal with charts read without
// the layout part, reported losses, and the settings, hidden sheets and note authors that a file
// brings along. A builder makes a new workbook on each call, so the tests share no changeable
// state.
template <class Map>
std::string keys_of(const Map& map) {
  std::string out;
  for (const auto& entry : map) {
    // The order of the branches matters: a map keyed by position has entry.first too, so the test
    // for row must come first, or std::to_string would be given a position and fail to compile.
    // The last branch takes sets, whose entries are plain numbers.
    if constexpr (requires { entry.first.row; }) {
      out += pos_text(entry.first.row, entry.first.col) + " ";
    } else if constexpr (requires { entry.first; }) {
      out += std::to_string(entry.first) + " ";
    } else {
      out += std::to_string(entry) + " ";
    }
  }
  return out;
}

// A field of the model is covered only if it is compared here, so a new one needs its own line.
// The ASSERT lines leave this function alone, not the calling test, which goes on after a mismatch
// in the counts.
void expect_same(const Workbook& a, const Workbook& b, const std::string& label) {
  ASSERT_EQ(a.sheets.size(), b.sheets.size()) << label;
  for (std::size_t i = 0; i < a.sheets.size(); ++i) {
    const Sheet& x = a.sheets[i];
    const Sheet& y = b.sheets[i];
    SCOPED_TRACE(label + ", sheet " + x.name);
    EXPECT_EQ(x.name, y.name);
    EXPECT_TRUE(x.cells == y.cells) << keys_of(x.cells) << "| " << keys_of(y.cells);
    // The comparison above already decides equality; this loop names the cells of the first book
    // that are missing or different in the second. A cell found only in the second shows up in the
    // key lists instead.
    for (const auto& [pos, cell] : x.cells) {
      const SheetCell* other = y.cell_at(pos.row, pos.col);
      if (!other || !(*other == cell)) ADD_FAILURE() << "cell " << pos_text(pos.row, pos.col) << " differs";
    }
    EXPECT_TRUE(x.col_widths == y.col_widths) << keys_of(x.col_widths) << "| " << keys_of(y.col_widths);
    EXPECT_TRUE(x.row_heights == y.row_heights) << keys_of(x.row_heights) << "| " << keys_of(y.row_heights);
    EXPECT_TRUE(x.auto_height_rows == y.auto_height_rows);
    EXPECT_TRUE(x.hidden_rows == y.hidden_rows) << keys_of(x.hidden_rows) << "| " << keys_of(y.hidden_rows);
    EXPECT_TRUE(x.hidden_cols == y.hidden_cols);
    EXPECT_TRUE(x.row_styles == y.row_styles) << keys_of(x.row_styles) << "| " << keys_of(y.row_styles);
    EXPECT_TRUE(x.col_styles == y.col_styles) << keys_of(x.col_styles) << "| " << keys_of(y.col_styles);
    EXPECT_TRUE(x.notes == y.notes) << keys_of(x.notes) << "| " << keys_of(y.notes);
    EXPECT_TRUE(x.links == y.links) << keys_of(x.links) << "| " << keys_of(y.links);
    EXPECT_EQ(x.merges, y.merges);
    EXPECT_EQ(x.tables, y.tables);
    EXPECT_EQ(x.charts, y.charts);
    EXPECT_EQ(x.text_boxes, y.text_boxes);
    EXPECT_EQ(x.validations, y.validations);
    EXPECT_EQ(x.conditional_formats, y.conditional_formats);
    EXPECT_EQ(x.filter, y.filter);
    EXPECT_EQ(x.frozen_rows, y.frozen_rows);
    EXPECT_EQ(x.frozen_cols, y.frozen_cols);
    EXPECT_EQ(x.show_gridlines, y.show_gridlines);
  }
  ASSERT_EQ(a.names.size(), b.names.size()) << label;
  // Names are compared place by place, so a changed order fails as well, and their formulas by
  // text.
  for (std::size_t i = 0; i < a.names.size(); ++i) {
    EXPECT_EQ(a.names[i].name, b.names[i].name) << label;
    EXPECT_EQ(a.names[i].formula.text(), b.names[i].formula.text()) << label;
  }
}

// This function returns a value, and the ASSERT macros need a void one, so a failure is recorded
// with EXPECT and an empty workbook is handed back. The check of the sheet count in expect_same
// then fails too, and no missing result is dereferenced.
Workbook reopened(const Workbook& wb) {
  RecalcView view;
  auto saved = save_xlsx(wb, view);
  EXPECT_TRUE(saved);
  if (!saved) return {};
  auto opened = xlsx::open_xlsx(saved->bytes);
  EXPECT_TRUE(opened) << (opened ? "" : opened.error());
  return opened ? std::move(*opened) : Workbook{};
}

// Starts from a default style and lets the caller change it, so that a style can be written inside
// the braces of a SheetCell and sets only the fields it is about.
CellStyle style_with(const std::function<void(CellStyle&)>& edit) {
  CellStyle s;
  edit(s);
  return s;
}

// Holds a function instead of a finished workbook: each test over the table builds its own. The
// label goes into the failure messages.
struct Case {
  const char* label;
  std::function<Workbook()> build;
};

// Each entry runs through both the model comparison and the byte comparison, so a new one must
// survive both. Rows and columns count from 0, and an Area gives first row, first column, last
// row, last column: Area{5, 2, 5, 4} is C6:E6.
const Case kCases[] = {
    {"empty sheet", [] { return book({"Blatt 1"}); }},
    {"formats of whole rows and columns, a cell of its own where they meet",
     [] {
       Workbook wb = book({"Zeilen"});
       Sheet& s = wb.sheets[0];
       CellStyle bold, filled, both;
       bold.bold = true;
       filled.fill_color = Rgb{255, 255, 0};
       both = bold;
       both.fill_color = filled.fill_color;
       // Every column up to and including kLastCol is bold, and the last row is filled as well, so
       // the far ends of the sheet are covered, not only its first cells.
       for (std::uint32_t c = 0; c <= kLastCol; ++c) s.col_styles.insert_or_assign(c, StyleRef(bold));
       s.row_styles.insert_or_assign(3, StyleRef(filled));
       s.row_styles.insert_or_assign(kLastRow, StyleRef(filled));
       // C4 lies where a filled row crosses a bold column. It holds both formats in a style of its
       // own, equal to the two combined, and must still come back as a cell.
       s.put_cell(3, 2, SheetCell{number(4), both});
       s.put_cell(3, 5, SheetCell{CellContent(), CellStyle()});  // explicitly unformatted in a formatted row
       s.col_widths.insert_or_assign(7, 120.0f);
       return wb;
     }},
    {"constants",
     [] {
       Workbook wb = book({"Werte", "A&B <2>"});
       Sheet& s = wb.sheets[0];
       s.set_content(0, 0, number(1.5));
       // This number and the next depend on the digits written: one is tiny, the other lies above
       // 2^53, where neighbouring doubles are 16 apart at this size. The text in the file must
       // lead back to the very same double.
       s.set_content(0, 1, number(-1e-300));
       s.set_content(0, 2, number(123456789012345680.0));
       s.set_content(1, 0, text("Text mit \"Quotes\" & <Zeichen>"));
       s.set_content(1, 1, text(" leading"));
       s.set_content(1, 2, text("_x0041_ literal"));
       s.set_content(1, 3, text("Zeile 1\nZeile 2\ttab"));
       // A stored false must come back as a boolean, neither as the number 0 nor as an empty cell.
       s.set_content(2, 0, CellContent(Value::boolean(false)));
       s.set_content(2, 1, CellContent(Value::error(ErrorCode::Div0)));
       s.set_content(2, 2, CellContent(Value::error(ErrorCode::NA)));
       s.set_content(3, 0, text("Ünïcödé 😀"));
       wb.sheets[1].set_content(5, 5, text("Werte"));
       return wb;
     }},
    {"formulas and names",
     [] {
       Workbook wb = book({"F"});
       Sheet& s = wb.sheets[0];
       s.set_content(0, 0, number(2));
       s.set_content(0, 1, formula("=A1*2+SUM(A1:A3)"));
       // LET, XLOOKUP and SORT are among the newer functions that xlsx files store under prefixed
       // names such as _xlfn.XLOOKUP. The formulas have to come back as typed here, without a
       // prefix.
       s.set_content(1, 1, formula("=LET(x,A1,x*x)"));
       s.set_content(2, 1, formula("=XLOOKUP(A1,A1:A3,A1:A3)"));
       s.set_content(3, 1, formula("=IF(A1>1,\"ja\",\"nein\")"));
       s.set_content(4, 1, formula("=SORT(A1:A3)"));
       // The helper gives cell content, so the formula() call on it gets at the formula inside,
       // and the star hands that over to the name.
       wb.names.push_back({"Zins", *formula("=F!$A$1").formula()});
       wb.names.push_back({"Bereich", *formula("=F!$A$1:$A$3").formula()});
       return wb;
     }},
    {"styles",
     [] {
       Workbook wb = book({"S"});
       Sheet& s = wb.sheets[0];
       s.put_cell(0, 0, SheetCell{number(1), style_with([](CellStyle& c) {
                                    c.bold = true;
                                    c.italic = true;
                                    c.underline = true;
                                    c.strike = true;
                                  })});
       s.put_cell(0, 1, SheetCell{number(2), style_with([](CellStyle& c) {
                                    c.font_size = 14.0f;
                                    c.font_name = SharedText("Liberation Sans");
                                    c.text_color = Rgb{10, 20, 30};
                                  })});
       s.put_cell(0, 2, SheetCell{number(3), style_with([](CellStyle& c) {
                                    c.fill_color = Rgb{255, 200, 0};
                                    c.h_align = 3;
                                    c.v_align = 2;
                                    c.wrap = true;
                                  })});
       s.put_cell(0, 3, SheetCell{number(0.25), style_with([](CellStyle& c) {
                                    c.number_format = SharedText("0.00%");
                                    c.border_top = Border{1, Rgb{255, 0, 0}};
                                    c.border_bottom = Border{3, Rgb{0, 0, 0}};
                                  })});
       s.put_cell(0, 4, SheetCell{number(45000), style_with([](CellStyle& c) {
                                    c.number_format = SharedText("DD.MM.YYYY");
                                  })});
       // A cell without content but with a format has to be written too, or its format would be
       // lost.
       s.put_cell(1, 0, SheetCell{CellContent(), style_with([](CellStyle& c) {
                                    c.number_format = SharedText("0.000");
                                  })});
       return wb;
     }},
    {"layout of the sheet",
     [] {
       Workbook wb = book({"L", "M"});
       Sheet& s = wb.sheets[0];
       s.set_content(0, 0, number(1));
       // Columns 1 and 2 share a width and column 3 differs, so a writer that joins equal
       // neighbours into one range has to stop after column 2.
       s.col_widths.insert_or_assign(1, 75.0f);
       s.col_widths.insert_or_assign(2, 75.0f);
       s.col_widths.insert_or_assign(3, 100.0f);
       s.row_heights.insert_or_assign(4, 30.0f);
       s.hidden_cols.insert(4);
       // Rows 3, 4 and 6 hold no cell, only a height or the hidden mark, so rows must be written
       // for their layout alone.
       s.row_heights.insert_or_assign(3, 40.0f);
       s.hidden_rows.insert(6);
       s.frozen_rows = 2;
       s.frozen_cols = 1;
       s.merges = {Area{0, 0, 1, 1}, Area{5, 2, 5, 4}};
       // The second sheet differs from the first in gridlines and frozen rows, so these settings
       // must be kept for each sheet by itself.
       wb.sheets[1].show_gridlines = false;
       wb.sheets[1].frozen_rows = 1;
       return wb;
     }},
    {"rules, lists, links, notes",
     [] {
       Workbook wb = book({"R"});
       Sheet& s = wb.sheets[0];
       // The cells hold 0 to 4, so the value 3 meets both rules on A1:A5 below: it is greater than
       // 2 and lies between 1 and 3. The rules are compared as a list, so their order must
       // survive.
       for (std::uint32_t r = 0; r < 5; ++r) s.set_content(r, 0, number(r));
       // The rules cover one operand and two, colours left out on either side, and colour scales
       // with and without a middle colour. The quote inside the searched text has to be doubled
       // wherever that text stands in a formula string.
       s.conditional_formats = {
           CondFormat{cond::CellIs{">", 2, 0}, DiffFormat{Rgb{255, 0, 0}, Rgb{0, 0, 255}, true}, Area{0, 0, 4, 0}},
           CondFormat{cond::CellIs{"between", 1, 3}, DiffFormat{Rgb{0, 255, 0}, std::nullopt, false},
                      Area{0, 0, 4, 0}},
           CondFormat{cond::ContainsText{"ab\"c"}, DiffFormat{std::nullopt, Rgb{1, 2, 3}, false}, Area{0, 1, 4, 1}},
           CondFormat{cond::DuplicateValues{}, DiffFormat{Rgb{9, 9, 9}, std::nullopt, false}, Area{0, 2, 4, 2}},
           CondFormat{cond::Top10{3, true}, DiffFormat{Rgb{9, 9, 9}, std::nullopt, false}, Area{0, 3, 4, 3}},
           CondFormat{cond::ColorScale{Rgb{0, 0, 0}, Rgb{1, 1, 1}, Rgb{2, 2, 2}}, {}, Area{0, 4, 4, 4}},
           CondFormat{cond::ColorScale{Rgb{0, 0, 0}, std::nullopt, Rgb{2, 2, 2}}, {}, Area{0, 5, 4, 5}},
           CondFormat{cond::DataBar{Rgb{99, 142, 198}}, {}, Area{0, 6, 4, 6}},
       };
       // One list has items, the other a source formula. The xlsx format keeps items as a single
       // quoted string separated by commas, so the quote in the third item needs doubling there.
       s.validations = {ListValidation{{"ja", "nein", "viel\"leicht"}, std::nullopt, Area{0, 7, 9, 7}},
                        ListValidation{{}, "=$A$1:$A$5", Area{0, 8, 0, 8}}};
       s.links.insert_or_assign(Pos{0, 0}, SharedText("https://example.org/?a=1&b=2"));
       // The leading # marks a place inside the workbook, here B2 on sheet R, and must still be
       // there after opening.
       s.links.insert_or_assign(Pos{1, 0}, SharedText("#R!B2"));
       s.notes.insert_or_assign(Pos{2, 0}, SharedText("Notiz\nmit _x0041_ & <"));
       s.notes.insert_or_assign(Pos{0, 3}, SharedText("zweite"));
       return wb;
     }},
    {"texts the file escapes",
     [] {
       // Characters XML cannot hold come back from their _xHHHH_ form; a
       // literal _xHHHH_ stays literal, in cells, results and notes.
       Workbook wb = book({"S_x0041_"});
       Sheet& s = wb.sheets[0];
       // The literal with \x01 is split because a hex escape takes in all hex digits that follow,
       // and d is one. The text x_x005F_y already contains the escaped form of an underscore, so
       // it comes back unchanged only if it is escaped once more.
       const char* texts[] = {"", "a\r\nb", "t\tx", "c\x01" "d", "_x0041_", " sp ", "x_x005F_y", "\xef\xbf\xbe"};
       std::uint32_t r = 0;
       for (const char* t : texts) s.set_content(r++, 0, text(t));
       // After eight texts r is 8, so the formula lands in A9. Its string literal looks like an
       // escape and must stay as typed.
       s.set_content(r, 0, formula("=\"_x0041_\"&\"q\""));
       s.notes.insert_or_assign(Pos{0, 1}, SharedText("_x0041_\x02"));
       s.links.insert_or_assign(Pos{1, 1}, SharedText("https://ex.org/\xc3\xa4 ?a=\"1\"&b=<2>"));
       return wb;
     }},
    {"filter",
     [] {
       Workbook wb = book({"F"});
       Sheet& s = wb.sheets[0];
       s.set_content(0, 0, text("Kopf"));
       const char* values[] = {"a", "b", "a", "c"};
       for (std::uint32_t r = 0; r < 4; ++r) s.set_content(r + 1, 0, text(values[r]));
       // The filter column lists the value that is filtered out, not the ones that stay: b is
       // values[1], so it stands in row 2, the one row hidden below.
       s.filter = AutoFilter{{FilterColumn{0, {"b"}}}, Area{0, 0, 4, 0}};
       s.hidden_rows.insert(2);  // the filter hides it; the model keeps that too
       return wb;
     }},
    {"tables, charts, text boxes",
     [] {
       Workbook wb = book({"T"});
       Sheet& s = wb.sheets[0];
       const char* heads[] = {"Name", "Menge", "Preis"};
       for (std::uint32_t c = 0; c < 3; ++c) {
         s.set_content(0, c, text(heads[c]));
         for (std::uint32_t r = 1; r < 4; ++r) s.set_content(r, c, number(r * (c + 1)));
       }
       Table t;
       t.name = "Tabelle 1";
       t.area = Area{0, 0, 3, 2};
       t.header_rows = 1;
       t.style = 3;
       t.banded = true;
       t.title = true;
       s.tables.push_back(t);
       // The copy takes over style, banding and title from the first table; it differs in name,
       // area, the lack of header rows and a position of its own.
       Table free = t;
       free.name = "Frei";
       free.area = Area{10, 0, 11, 1};
       free.header_rows = 0;
       free.at = FloatPair{12.5f, 40.0f};
       s.tables.push_back(free);
       Chart c;
       c.kind = ChartKind::Line;
       c.data = Area{0, 0, 3, 2};
       c.title = "Verlauf";
       c.legend = true;
       c.anchor = Pos{1, 5};
       c.size = {420.0f, 280.0f};
       s.charts.push_back(c);
       // push_back has stored a copy of the line chart, so c can be changed and used again. The
       // second chart keeps title, legend, anchor and size and has a value in at as well.
       c.kind = ChartKind::Donut;
       c.at = FloatPair{1.5f, 2.25f};
       s.charts.push_back(c);
       s.text_boxes.push_back(TextBox{"Hallo", {10.0f, 20.0f}, 200.0f, 14.0f, true});
       return wb;
     }},
};

TEST(XlsxSaveRoundTrip, OpenOfSaveGivesTheWorkbookBack) {
  for (const Case& c : kCases) {
    Workbook wb = c.build();
    Workbook back = reopened(wb);
    expect_same(wb, back, c.label);
    // expect_same does not look at import_codes, so they are checked here: reading back a file
    // just saved must report nothing as lost.
    EXPECT_TRUE(back.import_codes.empty()) << c.label;
  }
}

// The charts the program saves come back from its layout part without a
// loss, whatever their shape; read as another program's file (without the
// layout part) they are held as they are, except where a chart of lines of
// one point each runs along rows: read from the file alone it would run
// along columns, so those are named.
TEST(XlsxSaveRoundTrip, SavedChartsAreHeldWhenReadAgain) {
  Workbook wb = book({"Daten 1"});
  Sheet& s = wb.sheets[0];
  s.set_content(0, 1, text("Nord"));
  s.set_content(0, 2, text("Süd"));
  for (std::uint32_t r = 1; r <= 4; ++r) {
    s.set_content(r, 0, text("Q" + std::to_string(r)));
    s.set_content(r, 1, number(r * 2.0));
    s.set_content(r, 2, number(r * 3.0));
    // Column 3 stays empty, and columns 4 and 5 have no heading in row 0. A chart over E2:F5 thus
    // finds the numbers 2021 to 2024 in its first column, where A1:C5 has texts.
    s.set_content(r, 4, number(2020.0 + r));
    s.set_content(r, 5, number(r));
  }
  // The shapes run from a table with headings and labels (A1:C5) through bare numbers (B2:C5) and
  // single columns to a lone heading row, one cell, and two columns down to kLastRow.
  const Area areas[] = {Area{0, 0, 4, 2}, Area{1, 1, 4, 2}, Area{0, 1, 4, 1}, Area{1, 4, 4, 5},
                        Area{0, 0, 0, 2}, Area{1, 1, 1, 1}, Area{0, 0, 4, 0}, Area{0, 1, kLastRow, 2}};
  // Eight areas in two directions give 16 charts for each kind, all on the same sheet.
  for (std::uint8_t kind = 0; kind < kChartKindCount; ++kind)
    for (bool by_rows : {false, true})
      for (const Area& area : areas) {
        Chart c = chart_at(area);
        c.kind = ChartKind(kind);
        c.by_rows = by_rows;
        s.charts.push_back(c);
      }
  auto saved = save_xlsx(wb, RecalcView{});
  ASSERT_TRUE(saved);
  auto own = xlsx::open_xlsx(saved->bytes);
  ASSERT_TRUE(own) << own.error();
  EXPECT_TRUE(own->import_codes.empty());
  EXPECT_EQ(own->sheets[0].charts, s.charts);
  // The same package without the layout part and its relationship.
  Unpacked p = unpack(saved->bytes);
  platform::zip::Writer w;
  for (const std::string& name : p.names) {
    if (name == "tabrix/layout.json") continue;
    std::string text = p[name];
    if (name == "_rels/.rels") {
      // Cuts the element from its start through the closing />, whose two characters the + 2
      // covers. If no relationship has the id rId3, find gives npos and erase throws, so a changed
      // id cannot pass unnoticed.
      const auto at = text.find("<Relationship Id=\"rId3\"");
      text.erase(at, text.find("/>", at) + 2 - at);
    }
    ASSERT_TRUE(w.add(name, std::string_view(text)));
  }
  auto bytes = w.finish();
  ASSERT_TRUE(bytes);
  auto back = xlsx::open_xlsx(*bytes);
  ASSERT_TRUE(back) << back.error();
  // Each kind loses two of its 16 charts, those along rows over the two areas of one column and
  // five rows, so 14 of each kind remain.
  const std::size_t single_point_rows = 2 * kChartKindCount;  // B1:B5 and A1:A5 along rows
  EXPECT_EQ(back->sheets[0].charts.size(), s.charts.size() - single_point_rows);
  // The vector has a single entry although several charts are dropped: this loss is named once,
  // not once for each chart.
  EXPECT_EQ(back->import_codes, (std::vector<std::uint8_t>{std::uint8_t(xlsx::ImportLoss::Charts)}));
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

using namespace save_testing;

// Goes beyond the model comparison: bytes can also differ through something expect_same does not
// look at, such as a setting taken from the file that changes the next save. Both saves get the
// same view, so only the workbook can make the difference.
TEST(XlsxSaveRoundTrip, SavingTheReopenedWorkbookGivesTheSameBytes) {
  for (const Case& c : kCases) {
    Workbook wb = c.build();
    RecalcView view;
    auto first = save_xlsx(wb, view);
    ASSERT_TRUE(first);
    auto opened = xlsx::open_xlsx(first->bytes);
    ASSERT_TRUE(opened);
    auto second = save_xlsx(*opened, view);
    ASSERT_TRUE(second);
    EXPECT_TRUE(first->bytes == second->bytes) << c.label;
  }
}

TEST(XlsxSaveRoundTrip, ReportedLossesAreWhatComesBack) {
  Workbook wb = book({"S"});
  // 40000 characters are more than the 32767 that a cell can hold in an xlsx file.
  std::string long_text(40000, 'x');
  wb.sheets[0].set_content(0, 0, text(long_text));
  // 100 items of 7 letters and 99 commas make 799 characters, more than the 255 allowed for a list
  // written into the rule itself.
  std::vector<std::string> items(100, "Eintrag");
  wb.sheets[0].validations = {ListValidation{items, std::nullopt, Area{1, 0, 1, 0}},
                              ListValidation{{"a", "b"}, std::nullopt, Area{2, 0, 2, 0}}};
  RecalcView view;
  auto saved = save_xlsx(wb, view);
  ASSERT_TRUE(saved);
  // The order of the losses counts as well. The text is reported at its own cell A1, the list at
  // A2, the first cell of its area; the short list at A3 is not reported.
  EXPECT_EQ(saved->losses, (std::vector<SaveLoss>{{SaveLossKind::TextCut, 0, Pos{0, 0}},
                                                  {SaveLossKind::ListTooLong, 0, Pos{1, 0}}}));
  auto opened = xlsx::open_xlsx(saved->bytes);
  ASSERT_TRUE(opened);
  // The cut keeps the first 32767 characters and puts no mark at the end.
  EXPECT_EQ(opened->sheets[0].content_at(0, 0).value().as_text(), std::string(32767, 'x'));
  // The long list is left out whole, not shortened, so the short one moves up to index 0. The
  // count is asserted first because the next line reads that entry.
  ASSERT_EQ(opened->sheets[0].validations.size(), 1u);
  EXPECT_EQ(opened->sheets[0].validations[0].items, (std::vector<std::string>{"a", "b"}));
}

// What a file gives a sheet that the program does not show is written back
// as it was read by a save without an edit: other programs show the sheet
// as before. A sheet made in the program gets the writer's own defaults.
TEST(XlsxSaveRoundTrip, WhatTheFileGaveIsWrittenBack) {
  // Pairs the inside of a worksheet with pieces that must or must not occur in the saved part. The
  // input has attributes in single quotes and the expected pieces have double ones, because the
  // writer sets down the XML anew; a piece must match its output to the character, order of
  // attributes included.
  struct Kept {
    std::string body;                // inside <worksheet>
    std::vector<std::string> saved;  // in the saved worksheet part
    std::vector<std::string> not_saved;
    const char* why;
  };
  const std::string data = "<sheetData><row r='1'><c r='A1'><v>1</v></c></row></sheetData>";
  // A theme colour is saved as the colour it stands for, theme 4 as FF4472C4. A split pane must
  // not turn into a frozen one, and a file without a default column width must not be given
  // 11.2857, the width of a new sheet. A row height of 0 comes out as a hidden row, with or
  // without customHeight.
  const Kept cases[] = {
      {"<sheetPr><tabColor rgb='FFFF9900'/></sheetPr>" + data, {"<sheetPr><tabColor rgb=\"FFFF9900\"/></sheetPr><dimension"},
       {}, "a tab colour"},
      {"<sheetPr><tabColor theme='4'/></sheetPr>" + data, {"<tabColor rgb=\"FF4472C4\"/>"}, {}, "a theme tab colour"},
      {"<sheetViews><sheetView workbookViewId='0'><pane xSplit='2000' ySplit='900' topLeftCell='C5' "
       "activePane='bottomRight'/></sheetView></sheetViews>" + data,
       {"<pane xSplit=\"2000\" ySplit=\"900\" topLeftCell=\"C5\" activePane=\"bottomRight\"/>"}, {"frozen"},
       "a split window that is not frozen"},
      {"<sheetViews><sheetView topLeftCell='D21' workbookViewId='0'/></sheetViews>" + data,
       {"<sheetView tabSelected=\"1\" topLeftCell=\"D21\" workbookViewId=\"0\"/>"}, {}, "the first cell shown"},
      {"<sheetViews><sheetView workbookViewId='0'><pane ySplit='1' topLeftCell='A2' state='frozen'/></sheetView>"
       "</sheetViews>" + data,
       {"<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"}, {}, "frozen rows"},
      {"<sheetFormatPr baseColWidth='8' defaultRowHeight='12.75'/>" + data,
       {"<sheetFormatPr baseColWidth=\"8\" defaultRowHeight=\"12.75\"/>"}, {"11.2857"}, "the file's default sizes"},
      {"<sheetFormatPr defaultColWidth='9.140625' defaultRowHeight='15' customHeight='1'/>" + data,
       {"<sheetFormatPr defaultColWidth=\"9.140625\" defaultRowHeight=\"15\" customHeight=\"1\"/>"}, {},
       "a default width and a custom height"},
      {data, {"<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews><sheetData>"},
       {"sheetFormatPr", "sheetPr"}, "no default sizes: none written"},
      {"<sheetData><row r='3' ht='0' customHeight='1'><c r='A3'><v>1</v></c></row><row r='4' ht='0'/></sheetData>",
       {"<row r=\"3\" hidden=\"1\">", "<row r=\"4\" hidden=\"1\">"}, {}, "rows of no height are hidden rows"},
  };
  for (const Kept& c : cases) {
    SCOPED_TRACE(c.why);
    xlsx::testing::Book b;
    b.sheet("S", c.body);
    auto wb = xlsx::testing::open(b.bytes());
    ASSERT_TRUE(wb) << wb.error();
    Unpacked p = save_and_unpack(*wb);
    const std::string& sheet = p["xl/worksheets/sheet1.xml"];
    for (const auto& piece : c.saved) EXPECT_TRUE(contains(sheet, piece)) << piece << "\n" << sheet;
    for (const auto& piece : c.not_saved) EXPECT_FALSE(contains(sheet, piece)) << piece << "\n" << sheet;
    // And the same again from the saved file.
    auto again = xlsx::open_xlsx(save_xlsx(*wb, RecalcView{})->bytes);
    ASSERT_TRUE(again);
    // Compares the whole part, not only the pieces, so a setting that is read slightly differently
    // from our own output than from the first file would fail here.
    EXPECT_EQ(save_and_unpack(*again)["xl/worksheets/sheet1.xml"], sheet);
  }
  // A sheet made in the program.
  const std::string made = save_and_unpack(book({"Neu"}))["xl/worksheets/sheet1.xml"];
  // A new sheet states its default sizes, while the case above without sheetFormatPr must get
  // none, so the writer has to tell a sheet made in the program from one that was read.
  EXPECT_TRUE(contains(made, "<sheetFormatPr baseColWidth=\"10\" defaultColWidth=\"11.2857\" defaultRowHeight=\"16.5\" "
                             "customHeight=\"1\"/>"));
  // The piece with the closing bracket matches the start or end tag of sheetPr but not
  // sheetFormatPr, which a new sheet does have.
  EXPECT_FALSE(contains(made, "sheetPr>"));
}

// Sheets a file keeps hidden are shown in the program and saved hidden
// again, so they are named among no losses; the saved workbook opens on a
// shown sheet, and one sheet at least is saved shown.
TEST(XlsxSaveRoundTrip, HiddenSheetsAreSavedHidden) {
  const std::string data = "<sheetData/>";
  xlsx::testing::Book b;
  // The two hidden states are distinct and must not be merged into one. B, between them, is the
  // only shown sheet, so the first sheet is not the one to open on.
  b.sheet("A", data, "state='hidden'").sheet("B", data).sheet("C", data, "state='veryHidden'");
  auto wb = xlsx::testing::open(b.bytes());
  ASSERT_TRUE(wb) << wb.error();
  ASSERT_EQ(wb->sheets.size(), 3u);
  EXPECT_TRUE(wb->import_codes.empty()) << "nothing of a hidden sheet is lost";
  Unpacked p = save_and_unpack(*wb);
  const std::string& book_xml = p["xl/workbook.xml"];
  // activeTab counts from 0, so 1 means B, while sheetId counts from 1. The tabSelected mark in
  // the worksheet parts has to agree with it, as checked further down.
  EXPECT_TRUE(contains(book_xml, "<workbookView activeTab=\"1\"/>")) << book_xml;
  EXPECT_TRUE(contains(book_xml, "<sheet name=\"A\" sheetId=\"1\" state=\"hidden\" r:id=\"rId1\"/>")) << book_xml;
  EXPECT_TRUE(contains(book_xml, "<sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/>")) << book_xml;
  EXPECT_TRUE(contains(book_xml, "<sheet name=\"C\" sheetId=\"3\" state=\"veryHidden\" r:id=\"rId3\"/>"));
  EXPECT_FALSE(contains(p["xl/worksheets/sheet1.xml"], "tabSelected"));
  EXPECT_TRUE(contains(p["xl/worksheets/sheet2.xml"], "tabSelected=\"1\""));

  // With the shown sheet deleted, the first of the others is shown.
  Workbook only_hidden = *wb;
  // Erasing index 1 takes out B and leaves only hidden sheets; this happens on a copy, so wb keeps
  // its three.
  only_hidden.sheets.erase(only_hidden.sheets.begin() + 1);
  const std::string two = save_and_unpack(only_hidden)["xl/workbook.xml"];
  EXPECT_TRUE(contains(two, "<workbookView activeTab=\"0\"/>"));
  // A loses its hidden state, since a workbook needs a shown sheet, while C keeps its own. The ids
  // follow the new places, so C goes from 3 to 2.
  EXPECT_TRUE(contains(two, "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>")) << two;
  EXPECT_TRUE(contains(two, "<sheet name=\"C\" sheetId=\"2\" state=\"veryHidden\" r:id=\"rId2\"/>")) << two;
}

// Notes keep the authors their file gave them; notes without one (made in
// the program) are the program's.
TEST(XlsxSaveRoundTrip, NotesKeepTheirAuthors) {
  xlsx::testing::Book b;
  b.sheet("S", "<sheetData/>");
  // A comments part belongs to a sheet only through that sheet's relationships, so the
  // relationship is added along with the part.
  b.extra.emplace_back("xl/worksheets/_rels/sheet1.xml.rels",
                       xlsx::testing::rels({{"rId1", "t/comments|../comments1.xml"}}));
  // authorId is an index into the list of authors: A1 and C3 belong to the first, B2 to the
  // second. A1 alone has formatted runs, with the author's line in bold.
  b.extra.emplace_back(
      "xl/comments1.xml",
      "<comments><authors><author>Anna &amp; Ben</author><author>Cem</author></authors><commentList>"
      "<comment ref='A1' authorId='0'><text><r><rPr><b/></rPr><t>Anna &amp; Ben:</t></r><r><t>\nBitte prüfen</t></r>"
      "</text></comment><comment ref='B2' authorId='1'><text><t>Zweite</t></text></comment>"
      "<comment ref='C3' authorId='0'><text><t>Dritte</t></text></comment></commentList></comments>");
  auto wb = xlsx::testing::open(b.bytes());
  ASSERT_TRUE(wb) << wb.error();
  // Pos{3, 3} is D4. This note is added after opening and has no author from the file.
  wb->sheets[0].notes.insert_or_assign(Pos{3, 3}, SharedText("Neu"));
  const std::string comments = save_and_unpack(*wb)["xl/comments1.xml"];
  // The authors of the file stay in front and in their order, and the program's own name is
  // appended. The indexes read from the file thus remain valid, and D4 gets index 2.
  EXPECT_TRUE(contains(comments, "<authors><author>Anna &amp; Ben</author><author>Cem</author><author>Tabrix</author>"
                                 "</authors>"))
      << comments;
  // A note as read keeps its runs: the author's line in bold.
  EXPECT_TRUE(contains(comments, "<comment ref=\"A1\" authorId=\"0\"><text><r><rPr><b/></rPr><t>Anna &amp; Ben:</t></r>"))
      << comments;
  EXPECT_TRUE(contains(comments, "<comment ref=\"B2\" authorId=\"1\">"));
  // C3 points back to index 0, so an author with two notes is listed once.
  EXPECT_TRUE(contains(comments, "<comment ref=\"C3\" authorId=\"0\">"));
  EXPECT_TRUE(contains(comments, "<comment ref=\"D4\" authorId=\"2\">"));
}

}  // namespace
}  // namespace tabrix_kern
